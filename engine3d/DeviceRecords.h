// The engine's Direct3D records as the device takes them: the layouts are the same byte for byte.
#pragma once

#include <cstring>

#include "engine3d/D3DTypes.h"
#include "platform/gfx/FixedFunction.h"

inline platform::gfx::Material ToDeviceMaterial(const D3DMATERIAL9& m)
{
    platform::gfx::Material out;
    static_assert(sizeof out == sizeof m);
    std::memcpy(static_cast<void*>(&out), &m, sizeof out);
    return out;
}

inline platform::gfx::Light ToDeviceLight(const D3DLIGHT9& l)
{
    platform::gfx::Light out;
    static_assert(sizeof out == sizeof l);
    std::memcpy(static_cast<void*>(&out), &l, sizeof out);
    return out;
}
