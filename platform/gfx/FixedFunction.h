// The records and values of the device's 3D pipeline, shaped as Direct3D 9's fixed-function
// pipeline so that the 3D engine keeps its conventions: row vectors (v' = v x M), row-major
// matrices, clip depth 0..1, clockwise front faces, vertex layouts named by flexible vertex format
// bits, and material and light records laid out byte for byte as Direct3D's.
#pragma once

#include <bit>
#include <cstdint>

namespace platform::gfx {

// ---- Vertex layouts ----

// The parts of a 3D vertex, as Direct3D's flexible vertex format bits name them. A vertex holds
// the parts it has in this order: position (3 floats), normal (3 floats), diffuse colour (ARGB
// word), specular colour (ARGB word), then 0..8 texture coordinate pairs (2 floats each; the
// count in bits 8..11). A vertex without a diffuse colour is white, one without a specular colour
// black. Pretransformed vertices do not go through here (DrawScreenPrimitive).
enum FvfBits : std::uint32_t
{
    kFvfXyz = 0x002,
    kFvfNormal = 0x010,
    kFvfDiffuse = 0x040,
    kFvfSpecular = 0x080,
    kFvfTex1 = 0x100,
    kFvfTexCountMask = 0xF00,
};
constexpr int kFvfTexCountShift = 8;

// Bytes of one vertex of the format; 0 for a format the device does not draw (no position, a
// part it does not know, or more than 8 coordinate pairs).
std::uint32_t FvfVertexSize(std::uint32_t fvf);

// Where each part of a vertex of the format starts, in bytes; -1 for a part it lacks.
struct FvfLayout
{
    int position = -1, normal = -1, diffuse = -1, specular = -1, texCoord0 = -1;
    std::uint32_t stride = 0; // 0: the format cannot be drawn
};
FvfLayout LayoutOfFvf(std::uint32_t fvf);

// ---- Transforms ----

// A Direct3D matrix: sixteen floats row by row, used with row vectors, so the translation is in
// m[3][0..2]. Projections map depth to 0..1 in clip space, as Direct3D's do. Identity when made.
struct Matrix
{
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    bool operator==(const Matrix&) const = default;
};
static_assert(sizeof(Matrix) == 64);

enum class TransformState
{
    World,
    View,
    Projection,
    Count
};

// ---- Materials and lights (the layouts of D3DMATERIAL9 and D3DLIGHT9) ----

struct ColourValue
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    bool operator==(const ColourValue&) const = default;
};

struct Vector3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;

    bool operator==(const Vector3&) const = default;
};

struct Material
{
    ColourValue diffuse;
    ColourValue ambient;
    ColourValue specular;
    ColourValue emissive;
    float power = 0.0f;

    bool operator==(const Material&) const = default;
};
static_assert(sizeof(Material) == 68);

enum class LightType : std::uint32_t
{
    Point = 1,
    Spot = 2,
    Directional = 3,
};

// Position and direction are in world space. Point and spot lights reach `range` units and fade
// by 1 / (attenuation0 + attenuation1 d + attenuation2 d^2); a spot lights the cone of half angle
// phi / 2, fully inside theta / 2, with `falloff` shaping the edge between them.
struct Light
{
    LightType type = LightType::Point;
    ColourValue diffuse;
    ColourValue specular;
    ColourValue ambient;
    Vector3 position;
    Vector3 direction;
    float range = 0.0f;
    float falloff = 0.0f;
    float attenuation0 = 0.0f;
    float attenuation1 = 0.0f;
    float attenuation2 = 0.0f;
    float theta = 0.0f;
    float phi = 0.0f;

    bool operator==(const Light&) const = default;
};
static_assert(sizeof(Light) == 104);

// Lights that can be switched on at once; the device lights with the first of them by index.
constexpr int kMaxActiveLights = 8;
// Light indices 0 .. kMaxLightIndex - 1 can be set (the scenes keep one per table slot).
constexpr int kMaxLightIndex = 4096;

// ---- Values of the 3D render states ----

// Which faces are dropped: None, the faces that appear clockwise on screen, or counter-clockwise.
// Direct3D's front faces are clockwise, so Ccw (the default) drops back faces.
enum class Cull : std::uint32_t
{
    None,
    Cw,
    Ccw,
};

enum class StencilOp : std::uint32_t
{
    Keep,
    Zero,
    Replace,
    IncrSat,
    DecrSat,
    Invert,
    Incr, // wraps
    Decr, // wraps
};

// Where lighting takes a material colour from: the material, or the vertex's diffuse or specular
// colour (the material's when the vertex has none). Used only while ColorVertex is on.
enum class MaterialSource : std::uint32_t
{
    Material,
    Colour1, // the diffuse colour of the vertex
    Colour2, // the specular colour of the vertex
};

enum class FogMode : std::uint32_t
{
    None,
    Exp,
    Exp2,
    Linear,
};

enum ColourWriteBits : std::uint32_t
{
    kColourWriteRed = 1,
    kColourWriteGreen = 2,
    kColourWriteBlue = 4,
    kColourWriteAlpha = 8,
    kColourWriteAll = 0x0F,
};

// Render states that hold a float (fog start, end and density) take its bits, as Direct3D's do.
inline std::uint32_t FloatBits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}
inline float BitsToFloat(std::uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

// ---- Device capabilities that the 3D engine asks about (Direct3D's words and bits) ----

enum DeviceCapsBits : std::uint32_t
{
    kDevCapsHwTransformAndLight = 0x10000,
    kDevCapsHwRasterization = 0x80000,
};

enum class DepthStencilFormat
{
    D24S8,
    D24X8,
    D16,
};

// Shader version words as Direct3D encodes them.
constexpr std::uint32_t VertexShaderVersion(int major, int minor)
{
    return 0xFFFE0000u | (std::uint32_t(major) << 8) | std::uint32_t(minor);
}
constexpr std::uint32_t PixelShaderVersion(int major, int minor)
{
    return 0xFFFF0000u | (std::uint32_t(major) << 8) | std::uint32_t(minor);
}

} // namespace platform::gfx
