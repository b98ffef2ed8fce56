// What the engine's device found out about the device it draws on.
#pragma once

#include <cstdint>
#include <string>

class CDeviceCap
{
public:
    // How vertices are processed.
    enum VertexProcessing : std::int32_t
    {
        kSoftware = 1,        // not a hardware device
        kHardwareNoTnL = 2,   // hardware without hardware transform and lighting
        kHardwareWithTnL = 3, // hardware with it
    };

    virtual ~CDeviceCap() = default;

    std::int32_t vertexProcessing = kSoftware;
    // "Unknown Device" until the query, which leaves it empty.
    std::u16string adapterName = u"Unknown Device";
    bool pixelShader20 = false;           // pixel shader version at least 2.0
    std::uint32_t pixelShaderVersion = 0; // as Direct3D encodes it
    bool vertexShader11 = false;          // vertex shader version at least 1.1
    bool rtPatches = false;               // bit 22 of the device capabilities word
    bool stencil = false;                 // the depth buffer has stencil bits
};
