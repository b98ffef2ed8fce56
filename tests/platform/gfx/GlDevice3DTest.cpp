// The GL device's 3D pipeline on a headless EGL context: a textured cube seen through a look-at
// camera lands where Direct3D's math puts it, the stencil masks what is drawn, and lighting
// follows the material.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/gfx/GlDevice.h"

namespace {

namespace gfx = platform::gfx;

struct V3
{
    float x, y, z;
};
V3 operator+(V3 a, V3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator*(V3 a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
V3 Cross(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 Normal(V3 a)
{
    return a * (1.0f / std::sqrt(Dot(a, a)));
}

// The left-handed look-at view and perspective projection of Direct3D.
gfx::Matrix LookAtLH(V3 eye, V3 at, V3 up)
{
    const V3 z = Normal(at + eye * -1.0f), x = Normal(Cross(up, z)), y = Cross(z, x);
    gfx::Matrix m;
    const V3 axes[3] = {x, y, z};
    for (int c = 0; c < 3; ++c) {
        m.m[0][c] = axes[c].x;
        m.m[1][c] = axes[c].y;
        m.m[2][c] = axes[c].z;
        m.m[3][c] = -Dot(axes[c], eye);
    }
    return m;
}

gfx::Matrix PerspectiveFovLH(float fov, float aspect, float zn, float zf)
{
    gfx::Matrix m;
    const float yScale = 1.0f / std::tan(fov / 2.0f);
    m.m[0][0] = yScale / aspect;
    m.m[1][1] = yScale;
    m.m[2][2] = zf / (zf - zn);
    m.m[2][3] = 1.0f;
    m.m[3][2] = -zn * zf / (zf - zn);
    m.m[3][3] = 0.0f;
    return m;
}

struct TexturedVertex
{
    V3 position;
    float u, v;
};

// The cube of side 2 around the origin, each face seen from outside clockwise, its texture upright.
std::vector<TexturedVertex> Cube()
{
    const struct
    {
        V3 normal, right;
    } faces[] = {{{0, 0, -1}, {1, 0, 0}}, {{0, 0, 1}, {-1, 0, 0}}, {{-1, 0, 0}, {0, 0, -1}},
                 {{1, 0, 0}, {0, 0, 1}},  {{0, 1, 0}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}}};
    std::vector<TexturedVertex> out;
    for (const auto& face : faces) {
        const V3 down = Cross(face.normal, face.right);
        auto corner = [&](float u, float v) {
            return TexturedVertex{face.normal + face.right * (u * 2 - 1) + down * (v * 2 - 1), u, v};
        };
        for (auto [u, v] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}})
            out.push_back(corner(u, v));
    }
    return out;
}

class GlDevice3DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        device = gfx::CreateHeadlessDevice(&why);
        if (!device)
            GTEST_SKIP() << "no headless OpenGL 3.3 context (EGL surfaceless): " << why;
        device->Clear(gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, 0xFF000000, 1.0f, 0);
        device->SetRenderState(gfx::RenderState::Lighting, 0);
    }

    static std::uint32_t At(const std::vector<std::uint32_t>& p, int x, int y)
    {
        return p[std::size_t(y) * gfx::kBackBufferWidth + std::size_t(x)] & 0x00FFFFFF;
    }

    // A quad over the clip-space square [x0, x1] x [y0, y1] at depth z, with identity transforms.
    void ClipQuad(float x0, float y0, float x1, float y1, float z, std::uint32_t argb)
    {
        struct Vertex
        {
            float x, y, z;
            std::uint32_t colour;
        };
        const Vertex v[6] = {{x0, y1, z, argb}, {x1, y1, z, argb}, {x1, y0, z, argb},
                             {x0, y1, z, argb}, {x1, y0, z, argb}, {x0, y0, z, argb}};
        device->SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse);
        device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleList, 2, std::as_bytes(std::span(v)),
                                sizeof(Vertex));
    }

    std::unique_ptr<gfx::Device> device;
};

TEST_F(GlDevice3DTest, TexturedCubeThroughALookAtCameraLandsWhereTheMathSays)
{
    const std::vector<std::uint32_t> texels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    auto texture = device->CreateTexture(2, 2, texels);
    const std::vector<TexturedVertex> cube = Cube();
    auto buffer = device->CreateVertexBuffer(cube.size() * sizeof(TexturedVertex),
                                             gfx::kFvfXyz | gfx::kFvfTex1, gfx::BufferUsage::Static);
    ASSERT_TRUE(buffer->WriteItems(0, std::span(cube)));
    std::vector<std::uint16_t> indices(cube.size());
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = std::uint16_t(i);
    auto indexBuffer =
        device->CreateIndexBuffer(indices.size() * 2, gfx::IndexFormat::Index16, gfx::BufferUsage::Static);
    ASSERT_TRUE(indexBuffer->WriteItems(0, std::span(indices)));

    // Eye 5 units in front: the near face (4 units away) spans +-1 / (4 tan 45 deg) in y and that
    // over the aspect in x, so x 416..608 and y 288..480 on the 1024 x 768 screen.
    device->SetTransform(gfx::TransformState::View, LookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0}));
    device->SetTransform(gfx::TransformState::Projection, PerspectiveFovLH(3.14159265f / 2, 4.0f / 3, 1, 10));
    device->SetTexture(0, texture.get());
    device->SetSamplerState(0, gfx::SamplerState::MinFilter, static_cast<std::uint32_t>(gfx::Filter::Point));
    device->SetSamplerState(0, gfx::SamplerState::MagFilter, static_cast<std::uint32_t>(gfx::Filter::Point));
    device->SetTextureStageState(0, gfx::TextureStageState::ColorOp,
                                 static_cast<std::uint32_t>(gfx::StageOp::SelectArg1));
    device->SetTextureStageState(0, gfx::TextureStageState::ColorArg1,
                                 static_cast<std::uint32_t>(gfx::StageArg::Texture));
    device->SetFVF(gfx::kFvfXyz | gfx::kFvfTex1);
    device->SetStreamSource(buffer.get(), 0, sizeof(TexturedVertex));
    device->SetIndices(indexBuffer.get());
    device->DrawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, int(cube.size()), 0, 12);

    auto pixels = device->ReadBackBuffer();
    struct Probe
    {
        int x, y;
        std::uint32_t rgb;
    };
    const Probe probes[] = {
        {417, 289, 0xFF0000}, {607, 289, 0x00FF00}, {417, 479, 0x0000FF}, {607, 479, 0xFFFFFF}, // corners
        {511, 383, 0xFF0000}, {512, 384, 0xFFFFFF},                                             // centre
        {414, 384, 0x000000}, {610, 384, 0x000000}, {512, 286, 0x000000}, {512, 482, 0x000000}, // outside
    };
    for (const Probe& p : probes)
        EXPECT_EQ(At(pixels, p.x, p.y), p.rgb) << "at " << p.x << ", " << p.y;

    // Culling the front faces instead shows the inside of the far face (6 units away): smaller,
    // and mirrored, since it is seen from behind.
    device->Clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
    device->SetRenderState(gfx::RenderState::CullMode, static_cast<std::uint32_t>(gfx::Cull::Cw));
    device->SetStreamSource(buffer.get(), 0, sizeof(TexturedVertex));
    device->DrawPrimitive(gfx::PrimitiveType::TriangleList, 6, 2);
    pixels = device->ReadBackBuffer();
    EXPECT_EQ(At(pixels, 420, 384), 0x000000u) << "the far face is smaller";
    EXPECT_EQ(At(pixels, 450, 330), 0x00FF00u) << "its texture seen from behind";
    EXPECT_EQ(At(pixels, 574, 330), 0xFF0000u);

    // A draw past the end of its buffers draws nothing.
    device->Clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
    device->SetRenderState(gfx::RenderState::CullMode, static_cast<std::uint32_t>(gfx::Cull::None));
    device->DrawPrimitive(gfx::PrimitiveType::TriangleList, 30, 3);
    device->DrawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 1, 0, 36, 0, 12);
    pixels = device->ReadBackBuffer();
    EXPECT_EQ(At(pixels, 512, 384), 0x000000u);
}

TEST_F(GlDevice3DTest, StencilMasksTheQuadToWhereItWasSet)
{
    device->SetRenderState(gfx::RenderState::ZEnable, 0);
    // The mask: a quad over the left half of the screen writes 1 into the stencil and no colour.
    device->SetRenderState(gfx::RenderState::StencilEnable, 1);
    device->SetRenderState(gfx::RenderState::StencilFunc, static_cast<std::uint32_t>(gfx::Compare::Always));
    device->SetRenderState(gfx::RenderState::StencilRef, 1);
    device->SetRenderState(gfx::RenderState::StencilPass,
                           static_cast<std::uint32_t>(gfx::StencilOp::IncrSat));
    device->SetRenderState(gfx::RenderState::ColorWriteEnable, 0);
    ClipQuad(-1, -1, 0, 1, 0.5f, 0xFFFF0000);
    // Then a green quad over the whole screen, passing only where 0 < stencil.
    device->SetRenderState(gfx::RenderState::ColorWriteEnable, gfx::kColourWriteAll);
    device->SetRenderState(gfx::RenderState::StencilFunc, static_cast<std::uint32_t>(gfx::Compare::Less));
    device->SetRenderState(gfx::RenderState::StencilRef, 0);
    device->SetRenderState(gfx::RenderState::StencilPass, static_cast<std::uint32_t>(gfx::StencilOp::Keep));
    ClipQuad(-1, -1, 1, 1, 0.5f, 0xFF00FF00);
    device->SetRenderState(gfx::RenderState::StencilEnable, 0);

    const auto pixels = device->ReadBackBuffer();
    EXPECT_EQ(At(pixels, 10, 10), 0x00FF00u);
    EXPECT_EQ(At(pixels, 511, 700), 0x00FF00u);
    EXPECT_EQ(At(pixels, 512, 10), 0x000000u) << "no stencil here";
    EXPECT_EQ(At(pixels, 1000, 700), 0x000000u);
}

TEST_F(GlDevice3DTest, LightingFollowsTheMaterialAndTheLight)
{
    struct Vertex
    {
        float x, y, z;
        float nx, ny, nz;
    };
    // A square facing -z, lit by a white directional light at 60 degrees to its normal: diffuse
    // = material x cos 60 = half, plus the material's ambient under the global ambient.
    const Vertex v[6] = {{-1, 1, 0.5f, 0, 0, -1}, {0, 1, 0.5f, 0, 0, -1},  {0, -1, 0.5f, 0, 0, -1},
                         {-1, 1, 0.5f, 0, 0, -1}, {0, -1, 0.5f, 0, 0, -1}, {-1, -1, 0.5f, 0, 0, -1}};
    gfx::Light light;
    light.type = gfx::LightType::Directional;
    light.diffuse = {1, 1, 1, 1};
    light.direction = {std::sin(3.14159265f / 3), 0, std::cos(3.14159265f / 3)};
    device->SetLight(5, light);
    device->LightEnable(5, true);
    gfx::Material material;
    material.diffuse = {1, 0, 0, 1};
    material.ambient = {0, 0, 1, 1};
    device->SetMaterial(material);
    device->SetRenderState(gfx::RenderState::Ambient, 0xFF404040);
    device->SetRenderState(gfx::RenderState::Lighting, 1);
    device->SetRenderState(gfx::RenderState::ZEnable, 0);
    device->SetFVF(gfx::kFvfXyz | gfx::kFvfNormal);
    device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleList, 2, std::as_bytes(std::span(v)), sizeof(Vertex));
    // With lighting off the same square shows its (missing, so white) vertex colour.
    device->SetRenderState(gfx::RenderState::Lighting, 0);
    ClipQuad(0, -1, 1, 1, 0.5f, 0xFFFFFFFF);

    const auto pixels = device->ReadBackBuffer();
    const std::uint32_t lit = At(pixels, 256, 384);
    EXPECT_NEAR(int(lit >> 16), 128, 2) << "red: cos 60";
    EXPECT_EQ((lit >> 8) & 0xFF, 0u);
    EXPECT_NEAR(int(lit & 0xFF), 0x40, 2) << "blue: the ambient";
    EXPECT_EQ(At(pixels, 768, 384), 0xFFFFFFu);
}

} // namespace
