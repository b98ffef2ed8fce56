// The GL device on a headless EGL context: clears, alpha test, blending, clipping, read-back.
#include <gtest/gtest.h>

#include "platform/gfx/GlDevice.h"

namespace {

namespace gfx = platform::gfx;

class GlDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        device = gfx::CreateHeadlessDevice(&why);
        if (!device)
            GTEST_SKIP() << "no headless OpenGL 3.3 context (EGL surfaceless): " << why;
    }

    // A quad over [x0, x1) x [y0, y1) in Direct3D pixel terms, one colour, no texture.
    void Quad(float x0, float y0, float x1, float y1, std::uint32_t argb)
    {
        const gfx::ScreenVertex v[4] = {{x0 - 0.5f, y0 - 0.5f, 0, 1, argb, 0, 0},
                                        {x1 - 0.5f, y0 - 0.5f, 0, 1, argb, 1, 0},
                                        {x0 - 0.5f, y1 - 0.5f, 0, 1, argb, 0, 1},
                                        {x1 - 0.5f, y1 - 0.5f, 0, 1, argb, 1, 1}};
        device->DrawScreenPrimitive(gfx::PrimitiveType::TriangleStrip, 2, v);
    }

    std::uint32_t At(const std::vector<std::uint32_t>& p, int x, int y) { return p[std::size_t(y) * 1024 + x]; }

    std::unique_ptr<gfx::Device> device;
};

TEST_F(GlDeviceTest, ClearIgnoresMasksAndReadBackIsTopDown)
{
    device->SetRenderState(gfx::RenderState::ZWriteEnable, 0);
    device->Clear(gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, 0xFF102030, 1.0f, 0);
    device->SetRenderState(gfx::RenderState::ZEnable, 0);
    Quad(0, 0, 1024, 1, 0xFFFF0000); // the top row
    const auto pixels = device->ReadBackBuffer();
    EXPECT_EQ(At(pixels, 5, 0), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 5, 1), 0xFF102030u);
    EXPECT_EQ(At(pixels, 1023, 767), 0xFF102030u);
}

TEST_F(GlDeviceTest, AlphaTestDiscardsAndBlendingMixes)
{
    device->Clear(gfx::kClearTarget, 0xFF000000, 1.0f, 0);
    device->SetRenderState(gfx::RenderState::ZEnable, 0);
    device->SetTextureStageState(0, gfx::TextureStageState::AlphaOp, static_cast<std::uint32_t>(gfx::StageOp::SelectArg2));
    device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(gfx::RenderState::SrcBlend, static_cast<std::uint32_t>(gfx::Blend::SrcAlpha));
    device->SetRenderState(gfx::RenderState::DestBlend, static_cast<std::uint32_t>(gfx::Blend::InvSrcAlpha));
    device->SetRenderState(gfx::RenderState::AlphaTestEnable, 1);
    device->SetRenderState(gfx::RenderState::AlphaRef, 1);
    device->SetRenderState(gfx::RenderState::AlphaFunc, static_cast<std::uint32_t>(gfx::Compare::GreaterEqual));
    Quad(0, 0, 10, 10, 0x00FFFFFF);  // alpha 0 fails the test
    Quad(10, 0, 20, 10, 0x80FFFFFF); // half white over black
    const gfx::Viewport clip{30, 0, 5, 5};
    device->SetViewport(clip);
    Quad(20, 0, 40, 10, 0xFF00FF00);
    const auto pixels = device->ReadBackBuffer();
    EXPECT_EQ(At(pixels, 5, 5), 0xFF000000u);
    EXPECT_NEAR(int(At(pixels, 15, 5) & 0xFF), 128, 2);
    EXPECT_EQ(At(pixels, 25, 2), 0xFF000000u) << "outside the viewport";
    EXPECT_EQ(At(pixels, 32, 2) & 0x00FFFFFF, 0x0000FF00u);
    EXPECT_EQ(At(pixels, 32, 6) & 0x00FFFFFF, 0u);
}

TEST_F(GlDeviceTest, TexturesAboveTheMaximumAreRefused)
{
    const gfx::Caps caps = device->GetCaps();
    EXPECT_GE(caps.maxTextureWidth, 2048);
    EXPECT_EQ(device->CreateTexture(caps.maxTextureWidth + 1, 1, {}), nullptr);
    const std::vector<std::uint32_t> pixel(4, 0xFFFFFFFF);
    EXPECT_EQ(device->CreateTexture(2, 2, std::span(pixel).first(3)), nullptr);
    EXPECT_NE(device->CreateTexture(2, 2, pixel), nullptr);
}

TEST_F(GlDeviceTest, SimulatedLossFailsPresentUntilReset)
{
    device->SimulateDeviceLoss(1);
    EXPECT_FALSE(device->Present());
    EXPECT_EQ(device->TestCooperativeLevel(), gfx::DeviceStatus::Lost);
    EXPECT_EQ(device->TestCooperativeLevel(), gfx::DeviceStatus::NotReset);
    EXPECT_EQ(device->Reset(), gfx::DeviceStatus::Ok);
    EXPECT_EQ(device->TestCooperativeLevel(), gfx::DeviceStatus::Ok);
    EXPECT_TRUE(device->Present());
}

} // namespace
