// The engine's own device: the platform device behind a few operations (create, viewport, begin
// and end of a frame, loss check, frame rate). A CDevice makes a headless device of its own; the
// game uses CDeviceWrapper, which draws on the 2D engine's device and leaves its creation, reset,
// scene bracket and presentation to it.
#pragma once

#include <cstdint>
#include <memory>

#include "engine3d/DeviceCap.h"

namespace platform::gfx {
class Device;
class Window;
} // namespace platform::gfx

// Depth-stencil formats as Direct3D numbers them.
enum D3DFORMAT : std::uint32_t
{
    D3DFMT_UNKNOWN = 0,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,
    D3DFMT_D16 = 80,
};

// The fourteen words of creation and reset parameters, with the values this engine uses.
struct D3DPRESENT_PARAMETERS
{
    std::uint32_t BackBufferWidth = 1024;
    std::uint32_t BackBufferHeight = 768;
    std::uint32_t BackBufferFormat = D3DFMT_UNKNOWN;
    std::uint32_t BackBufferCount = 1;
    std::uint32_t MultiSampleType = 0;
    std::uint32_t MultiSampleQuality = 0;
    std::uint32_t SwapEffect = 3; // copy
    platform::gfx::Window* hDeviceWindow = nullptr;
    std::uint32_t Windowed = 1;
    std::uint32_t EnableAutoDepthStencil = 1;
    std::uint32_t AutoDepthStencilFormat = D3DFMT_D24S8;
    std::uint32_t Flags = 0;
    std::uint32_t FullScreen_RefreshRateInHz = 0;
    std::uint32_t PresentationInterval = 0;
};

class CDevice
{
public:
    CDevice();
    CDevice(const CDevice&) = delete;
    CDevice& operator=(const CDevice&) = delete;
    // Releases nothing of a device it did not make; empties the singleton slots that name it.
    virtual ~CDevice();

    // Makes the device (a null one throws "Cannot initialize a Direct3D object", code 5), queries
    // its caps, sets the viewport and registers singletons 0 and 1.
    virtual void Create();
    // 0, 0, 1024 x 768, depth 0..1, whatever the window.
    virtual void SetupViewport();
    virtual void Release();
    virtual platform::gfx::Device* GetD3DDevice() const { return device_; }
    virtual void QueryCaps();
    virtual void SetWindow(platform::gfx::Window* window) { window_ = window; }
    virtual platform::gfx::Window* GetWindow() const { return window_; }
    // The loss check, the camera's projection, the clear of target, depth and stencil and the
    // scene's begin. A device that cannot draw now is paused for this frame.
    virtual void BeginFrame();
    // The scene's end, presentation and the frame count; nothing while paused.
    virtual void EndFrame();
    // 0 while the device is lost; a device waiting for a reset is reset (1).
    virtual int CheckDevice();
    virtual std::int32_t GetFPS() const { return fps_; }
    virtual const CDeviceCap& GetDeviceCap() const { return cap_; }

    bool IsPaused() const { return paused_; }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return present_; }

    // The frame counters start again as at program start (tests only).
    static void ResetFrameCounters();

protected:
    // The frames counted since the start time, per class.
    struct FrameCounter
    {
        std::int32_t frames = 0;
        std::uint32_t startSeconds = 0;
    };
    // Counts a frame; every two whole seconds or more the rate is taken and the count restarts.
    void CountFrame(FrameCounter& counter);
    // The projection of the camera singleton for the device's viewport.
    void SetProjection();
    // Registers singletons 0 and 1.
    void Register();
    // Makes the device a CDevice draws on: a headless GL device.
    virtual std::unique_ptr<platform::gfx::Device> MakeDevice();

    platform::gfx::Device* device_ = nullptr;
    std::unique_ptr<platform::gfx::Device> ownDevice_;
    platform::gfx::Window* window_ = nullptr;
    D3DPRESENT_PARAMETERS present_;
    CDeviceCap cap_;
    bool paused_ = false;
    std::int32_t fps_ = 0;

private:
    static FrameCounter counter_;
};
