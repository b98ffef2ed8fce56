// The OpenGL 3.3 core device, on whatever made its context current: the game window or a headless
// EGL context. Users see only Device.
#pragma once

#include <memory>
#include <string>

#include "platform/gfx/Device.h"

namespace platform::gfx {

// What the device needs of the place its context lives in.
class GlSurface
{
public:
    virtual ~GlSurface() = default;
    // False for a headless context: Present then shows nothing.
    virtual bool HasWindow() const = 0;
    virtual void DrawableSize(int& width, int& height) const = 0;
    virtual void SwapBuffers() = 0;
    virtual bool HasVSync() const = 0;
};

// Makes the device on the surface's current context; null (with the reason in error) when the
// context is not GL 3.3 core or the back buffer cannot be made. The surface lives as long as the
// device.
std::unique_ptr<Device> CreateGlDevice(std::unique_ptr<GlSurface> surface, std::string* error);

// A device on a surfaceless EGL context (Mesa's llvmpipe where there is no GPU), for pixel tests,
// benchmarks and screenshots without a display. Null with the reason when EGL cannot give one.
std::unique_ptr<Device> CreateHeadlessDevice(std::string* error);

} // namespace platform::gfx
