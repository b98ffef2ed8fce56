// The plain Direct3D 9 records that the engine's files and interfaces carry: colours, lights,
// materials, viewports and window points. Layouts match Direct3D's, since light and material
// records are stored in scene files byte for byte (little-endian).
#pragma once

#include <cstdint>

#include "engine3d/Math3D.h"

struct D3DCOLORVALUE
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    bool operator==(const D3DCOLORVALUE&) const = default;
};

enum D3DLIGHTTYPE : std::uint32_t
{
    D3DLIGHT_POINT = 1,
    D3DLIGHT_SPOT = 2,
    D3DLIGHT_DIRECTIONAL = 3,
};

struct D3DLIGHT9
{
    std::uint32_t Type = D3DLIGHT_POINT;
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Ambient;
    D3DXVECTOR3 Position;
    D3DXVECTOR3 Direction;
    float Range = 0.0f;
    float Falloff = 0.0f;
    float Attenuation0 = 0.0f;
    float Attenuation1 = 0.0f;
    float Attenuation2 = 0.0f;
    float Theta = 0.0f;
    float Phi = 0.0f;
};
static_assert(sizeof(D3DLIGHT9) == 104, "a light record is 104 bytes in scene files");

struct D3DMATERIAL9
{
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power = 0.0f;
};
static_assert(sizeof(D3DMATERIAL9) == 68, "a material record is 68 bytes in scene files");

struct D3DVIEWPORT9
{
    std::uint32_t X = 0, Y = 0, Width = 1024, Height = 768;
    float MinZ = 0.0f, MaxZ = 1.0f;
};

// A window point in the 1024 x 768 logical screen.
struct POINT
{
    std::int32_t x = 0, y = 0;
};
