// The bridge between the engine's own types and the device's: a texture that the device made,
// held as the engine's CTexture, and the engine's matrices as the device takes them.
#pragma once

#include <cstring>
#include <memory>

#include "engine3d/Math3D.h"
#include "engine3d/SceneHost.h"
#include "platform/gfx/Device.h"

class CDeviceTexture : public CTexture
{
public:
    explicit CDeviceTexture(std::unique_ptr<platform::gfx::Texture> texture) : texture_(std::move(texture)) {}
    platform::gfx::Texture* Get() const { return texture_.get(); }

private:
    std::unique_ptr<platform::gfx::Texture> texture_;
};

// The device texture behind an engine texture; null for none or one the device did not make.
inline platform::gfx::Texture* DeviceTextureOf(const CTexture* texture)
{
    const auto* held = dynamic_cast<const CDeviceTexture*>(texture);
    return held ? held->Get() : nullptr;
}

// Both are sixteen floats row by row, used with row vectors.
inline platform::gfx::Matrix ToDeviceMatrix(const D3DXMATRIX& m)
{
    platform::gfx::Matrix out;
    std::memcpy(out.m, m.m, sizeof out.m);
    return out;
}
