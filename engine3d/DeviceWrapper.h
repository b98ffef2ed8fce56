// The engine's device on a device that belongs to someone else (the 2D engine): it creates,
// releases, resets, begins, ends and presents nothing; its frame only clears the depth buffer.
#pragma once

#include "engine3d/Device.h"

class CDeviceWrapper : public CDevice
{
public:
    // Takes the owner's device and the parameters it was made with.
    void Attach(platform::gfx::Device* device, const D3DPRESENT_PARAMETERS& parameters);

    // Queries the caps, sets the viewport and registers singletons 0 and 1.
    void Create() override;
    void Release() override {}
    void BeginFrame() override;
    void EndFrame() override;
    // 1 when the owner's device can draw now, else 0; never resets it.
    int CheckDevice() override;

private:
    friend class CDevice;
    static void ResetCounter();
    static FrameCounter counter_;
};
