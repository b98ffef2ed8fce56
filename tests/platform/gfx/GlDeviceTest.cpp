// The GL device on a headless EGL context: clears, alpha test, blending, clipping, read-back,
// draw batching, tailored programs.
#include <gtest/gtest.h>

#include "platform/gfx/GlDevice.h"

namespace {

namespace gfx = platform::gfx;

// Each test gets its own device from SetUp. Where no headless context can be made, the device is
// null and the test is skipped instead of failed, so the test bodies may use the pointer without
// checking it. Quad draws in whole pixels and At picks one pixel out of a read-back.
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
        // Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift lays the
        // edges between pixels. Quad(0, 0, 10, 10, ...) gets corners at -0.5 and 9.5 and covers
        // the centres 0 to 9, ten pixels each way. Without it the edges would run through pixel
        // centres.
        const gfx::ScreenVertex v[4] = {{x0 - 0.5f, y0 - 0.5f, 0, 1, argb, 0, 0},
                                        {x1 - 0.5f, y0 - 0.5f, 0, 1, argb, 1, 0},
                                        {x0 - 0.5f, y1 - 0.5f, 0, 1, argb, 0, 1},
                                        {x1 - 0.5f, y1 - 0.5f, 0, 1, argb, 1, 1}};
        // The 2 counts triangles, not vertices: a strip makes two of them from the four corners,
        // which must stay in the order top left, top right, bottom left, bottom right.
        device->DrawScreenPrimitive(gfx::PrimitiveType::TriangleStrip, 2, v);
    }

    std::uint32_t At(const std::vector<std::uint32_t>& p, int x, int y)
    {
        // Only right for pictures 1024 pixels wide with the top row first. Nothing checks the
        // range, so x and y must lie inside the picture.
        return p[std::size_t(y) * 1024 + x];
    }

    // Textures that a test makes are locals of its body, so they are destroyed before this member
    // and the device outlives them.
    std::unique_ptr<gfx::Device> device;
};

TEST_F(GlDeviceTest, ClearIgnoresMasksAndReadBackIsTopDown)
{
    device->SetRenderState(gfx::RenderState::ZWriteEnable, 0);
    device->Clear(gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, 0xFF102030, 1.0f, 0);
    // With the depth test off the quad lands whatever the depth buffer holds.
    device->SetRenderState(gfx::RenderState::ZEnable, 0);
    // One row high, so a read-back that started at the bottom would show the red in row 767
    // instead of row 0.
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
    // The checks below need the vertex alpha, 0x00, 0x80 or 0xFF, to reach both the alpha test and
    // the blend, so alpha is taken from the second argument alone.
    device->SetTextureStageState(0, gfx::TextureStageState::AlphaOp,
                                 static_cast<std::uint32_t>(gfx::StageOp::SelectArg2));
    device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(gfx::RenderState::SrcBlend, static_cast<std::uint32_t>(gfx::Blend::SrcAlpha));
    device->SetRenderState(gfx::RenderState::DestBlend, static_cast<std::uint32_t>(gfx::Blend::InvSrcAlpha));
    device->SetRenderState(gfx::RenderState::AlphaTestEnable, 1);
    // With GreaterEqual a reference of 1 drops alpha 0 and nothing else.
    device->SetRenderState(gfx::RenderState::AlphaRef, 1);
    device->SetRenderState(gfx::RenderState::AlphaFunc,
                           static_cast<std::uint32_t>(gfx::Compare::GreaterEqual));
    Quad(0, 0, 10, 10, 0x00FFFFFF);  // alpha 0 fails the test
    Quad(10, 0, 20, 10, 0x80FFFFFF); // half white over black
    // The viewport covers x 30 to 34 and y 0 to 4. The green quad spans x 20 to 39 and y 0 to 9
    // and must be cut to it, not moved or scaled into it: (25, 2) lies left of the cut, (32, 2)
    // inside and (32, 6) below.
    const gfx::Viewport clip{30, 0, 5, 5};
    device->SetViewport(clip);
    Quad(20, 0, 40, 10, 0xFF00FF00);
    const auto pixels = device->ReadBackBuffer();
    EXPECT_EQ(At(pixels, 5, 5), 0xFF000000u);
    // The low byte is blue: 255 * 128 / 255 over black is 128, with 2 either way left for
    // rounding.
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
    // A 2 x 2 texture needs four pixels. Three are refused while the same call with all four
    // succeeds, so the pixel count alone decides here.
    EXPECT_EQ(device->CreateTexture(2, 2, std::span(pixel).first(3)), nullptr);
    EXPECT_NE(device->CreateTexture(2, 2, pixel), nullptr);
}

TEST_F(GlDeviceTest, SimulatedLossFailsPresentUntilReset)
{
    device->SimulateDeviceLoss(1);
    EXPECT_FALSE(device->Present());
    // Asking moves the state on: the first call answers Lost and the second NotReset, with nothing
    // done between them. An extra call here would change what the next line sees.
    EXPECT_EQ(device->TestCooperativeLevel(), gfx::DeviceStatus::Lost);
    EXPECT_EQ(device->TestCooperativeLevel(), gfx::DeviceStatus::NotReset);
    // Reset comes only after NotReset has been reported, and it brings back both the Ok status and
    // a working Present.
    EXPECT_EQ(device->Reset(), gfx::DeviceStatus::Ok);
    EXPECT_EQ(device->TestCooperativeLevel(), gfx::DeviceStatus::Ok);
    EXPECT_TRUE(device->Present());
}

// Draws that share a texture and states are gathered into one; every change between them, and
// every call that reads, clears or changes what they drew with, must see them drawn in order.
// The same calls with batching off are the reference, pixel for pixel.
TEST_F(GlDeviceTest, BatchedDrawsGiveThePictureOfSingleDraws)
{
    // Cells are four texels wide. Texel (0, 0) has an even cell sum and takes b, texel (4, 0) has
    // sum 1 and takes a.
    auto checker = [](std::uint32_t a, std::uint32_t b) {
        std::vector<std::uint32_t> p(16 * 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                p[std::size_t(y) * 16 + x] = (x / 4 + y / 4) % 2 ? a : b;
        return p;
    };
    // Each texture mixes opaque cells with weaker ones, of alpha 128 in A and 0 in B, so the
    // reference of 200 used further down lies between the two kinds.
    const auto pixelsA = checker(0xFFFF0000, 0x80FFFF00), pixelsB = checker(0xFF0000FF, 0x00FFFFFF);
    // Two separate triangles as a list, where Quad uses a strip, so the frame mixes both primitive
    // types. The texture stays bound afterwards, which is why untextured draws must unbind it
    // first.
    auto textured = [&](gfx::Texture* texture, float x, float y, float size, std::uint32_t argb) {
        device->SetTexture(0, texture);
        const gfx::ScreenVertex v[6] = {{x - 0.5f, y - 0.5f, 0, 1, argb, 0, 0},
                                        {x + size - 0.5f, y - 0.5f, 0, 1, argb, 1, 0},
                                        {x - 0.5f, y + size - 0.5f, 0, 1, argb, 0, 1},
                                        {x + size - 0.5f, y - 0.5f, 0, 1, argb, 1, 0},
                                        {x + size - 0.5f, y + size - 0.5f, 0, 1, argb, 1, 1},
                                        {x - 0.5f, y + size - 0.5f, 0, 1, argb, 0, 1}};
        device->DrawScreenPrimitive(gfx::PrimitiveType::TriangleList, 2, v);
    };
    // Draws the whole scene and returns its pixels. Both runs share one device, so any state the
    // scene depends on must be set here or put back at the end. The textures are made afresh each
    // time because the scene overwrites one and destroys another.
    auto frame = [&](bool batching) {
        device->SetDrawBatching(batching);
        auto a = device->CreateTexture(16, 16, pixelsA);
        auto b = device->CreateTexture(16, 16, pixelsB);
        auto doomed = device->CreateTexture(16, 16, pixelsB);
        device->SetViewport(gfx::Viewport{});
        device->Clear(gfx::kClearTarget, 0xFF203040, 1.0f, 0);
        device->SetRenderState(gfx::RenderState::ZEnable, 0);
        device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
        device->SetRenderState(gfx::RenderState::SrcBlend, static_cast<std::uint32_t>(gfx::Blend::SrcAlpha));
        device->SetRenderState(gfx::RenderState::DestBlend,
                               static_cast<std::uint32_t>(gfx::Blend::InvSrcAlpha));
        for (int i = 0; i < 40; ++i) // overlapping, so that order shows
            textured(i % 5 < 3 ? a.get() : b.get(), float(i * 7), float((i * 13) % 60), 24.0f, 0xC0FFFFFF);
        device->SetTexture(0, nullptr);
        Quad(0, 100, 300, 110, 0x80FFFFFF); // a strip, untextured
        // Overlaps the white strip at x 50 to 99 and y 105 to 109, so the order of these two shows
        // as well.
        Quad(50, 105, 100, 130, 0xFF00FF00);
        device->SetRenderState(gfx::RenderState::AlphaTestEnable, 1);
        device->SetRenderState(gfx::RenderState::AlphaRef, 200);
        device->SetRenderState(gfx::RenderState::AlphaFunc,
                               static_cast<std::uint32_t>(gfx::Compare::GreaterEqual));
        textured(a.get(), 10, 140, 32, 0xFFFFFFFF);
        // The 16-texel picture just drawn is enlarged to 32 pixels, so it would look different if
        // this filter change reached it.
        device->SetSamplerState(0, gfx::SamplerState::MagFilter,
                                static_cast<std::uint32_t>(gfx::Filter::Point));
        textured(a.get(), 50, 140, 48, 0xFFFFFFFF);
        // The picture before spans x 50 to 97 and y 140 to 187. If it were still waiting and drawn
        // under this viewport, only a 20 x 20 piece of it would remain.
        device->SetViewport(gfx::Viewport{60, 150, 20, 20});
        textured(b.get(), 40, 130, 64, 0xFFFFFFFF);
        device->SetViewport(gfx::Viewport{});
        device->SetRenderState(gfx::RenderState::AlphaTestEnable, 0);
        textured(doomed.get(), 200, 140, 32, 0xFFFFFFFF);
        doomed.reset(); // drawn before it goes
        textured(a.get(), 240, 140, 32, 0xFFFFFFFF);
        // The draws on both sides use the same texture object and the same states, so comparing
        // those cannot tell them apart. The update itself has to end the batch.
        device->UpdateTexture(*a, pixelsB); // the draw before keeps the old picture
        textured(a.get(), 280, 140, 32, 0xFFFFFFFF);
        device->SetTextureStageState(0, gfx::TextureStageState::ColorOp,
                                     static_cast<std::uint32_t>(gfx::StageOp::SelectArg2));
        textured(a.get(), 320, 140, 32, 0xFF808080);
        // Clear keeps to the viewport, so only rows 60 to 79 turn black.
        device->SetViewport(gfx::Viewport{0, 60, 1024, 20});
        device->Clear(gfx::kClearTarget, 0xFF000000, 1.0f, 0); // a band through the pictures drawn so far
        device->SetViewport(gfx::Viewport{0, 0, 1024, 100});
        textured(a.get(), 400, 0, 32, 0xFFFFFFFF);
        // Put the defaults back for the next frame.
        device->SetViewport(gfx::Viewport{});
        // The start of the frame sets neither the colour operation nor the filter. Left as they
        // are, they would make the second frame differ for reasons that have nothing to do with
        // batching.
        device->SetTextureStageState(0, gfx::TextureStageState::ColorOp,
                                     static_cast<std::uint32_t>(gfx::StageOp::Modulate));
        device->SetSamplerState(0, gfx::SamplerState::MagFilter,
                                static_cast<std::uint32_t>(gfx::Filter::Linear));
        auto pixels = device->ReadBackBuffer();
        // The textures are destroyed when the lambda returns, so none may stay bound.
        device->SetTexture(0, nullptr);
        return pixels;
    };
    const auto single = frame(false);
    const auto batched = frame(true);
    // The loop below indexes both pictures by the size of the first.
    ASSERT_EQ(single.size(), batched.size());
    // Counting gives one failure with a number in it, not a message for every differing pixel.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < single.size(); ++i)
        differing += single[i] != batched[i];
    EXPECT_EQ(differing, 0u);
    // Two frames without any pictures would also be equal, so these checks look at the content
    // itself.
    EXPECT_NE(At(batched, 3, 3), 0xFF203040u) << "the pictures were drawn";
    // Picture 4 lies at (28, 52) and reaches to (51, 75), so it covers this pixel. A late draw of
    // it would show over the black.
    EXPECT_EQ(At(batched, 30, 65), 0xFF000000u) << "the band was cleared after the pictures under it";
    // The point is 12 pixels into a picture of 32, which is texel 6 and so an opaque cell: the
    // blend leaves nothing of the background.
    EXPECT_EQ(At(batched, 412, 3), 0xFFFFFFFFu) << "drawn after the clear, with the diffuse colour";
}

// Programs made for the stage states in use, and opaque draws made without blending, must give
// what the general program gives, for every operation and argument of colour and alpha, with an
// opaque texture, a translucent one and none, opaque and translucent colours, under each alpha
// test, into the back buffer and into a render target (whose rows run the other way).
TEST_F(GlDeviceTest, TailoredProgramsGiveThePictureOfTheGeneralOne)
{
    std::vector<std::uint32_t> pixels(8 * 8);
    // Alpha runs from 0 to 252 in steps of 4 and the colour changes with every texel. The last
    // one, i = 63, has colour 0x701F2B, so the sum stays within 24 bits and never spills into
    // alpha.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint32_t(i * 4) << 24 | std::uint32_t(0x3060F0 + i * 0x010305);
    auto texture = device->CreateTexture(8, 8, pixels);
    for (std::uint32_t& p : pixels)
        p |= 0xFF000000;
    auto opaque = device->CreateTexture(8, 8, pixels);
    // The grid needs 3 textures * 7 test settings * 2 colours = 42 quads across and 5 * 5 = 25
    // down. At 9 pixels each that is 378 x 225, which fits the target as well as the back buffer.
    auto target = device->CreateRenderTarget(768, 256);
    ASSERT_TRUE(texture && opaque && target);
    auto u = [](auto e) { return static_cast<std::uint32_t>(e); };
    struct Stage
    {
        gfx::StageOp op;
        gfx::StageArg arg1, arg2;
    };
    // Each entry serves once as the colour stage and once as the alpha stage, so the two loops
    // below make 25 pairs.
    const Stage stages[] = {
        {gfx::StageOp::Modulate, gfx::StageArg::Texture, gfx::StageArg::Diffuse},
        {gfx::StageOp::SelectArg1, gfx::StageArg::Texture, gfx::StageArg::Diffuse},
        {gfx::StageOp::SelectArg2, gfx::StageArg::Texture, gfx::StageArg::Diffuse},
        {gfx::StageOp::SelectArg1, gfx::StageArg::Diffuse, gfx::StageArg::Texture},
        {gfx::StageOp::Disable, gfx::StageArg::Texture, gfx::StageArg::Diffuse},
    };
    const gfx::Compare tests[] = {gfx::Compare::Never,    gfx::Compare::Less,         gfx::Compare::Equal,
                                  gfx::Compare::NotEqual, gfx::Compare::GreaterEqual, gfx::Compare::Always};
    auto frame = [&](bool tailored) {
        // The only difference between the two runs: false gives the reference picture, true the
        // one being tested.
        device->SetFastPaths(tailored);
        device->SetRenderState(gfx::RenderState::ZEnable, 0);
        device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
        device->SetRenderState(gfx::RenderState::SrcBlend, u(gfx::Blend::SrcAlpha));
        device->SetRenderState(gfx::RenderState::DestBlend, u(gfx::Blend::InvSrcAlpha));
        std::vector<std::uint32_t> picture;
        // Null stands for the back buffer. It comes first so that At, which counts in rows of
        // 1024, can still index the start of the joined picture.
        for (gfx::Texture* into : {static_cast<gfx::Texture*>(nullptr), target.get()}) {
            device->SetRenderTarget(0, into);
            device->SetViewport(gfx::Viewport{});
            device->Clear(gfx::kClearTarget, 0xFF402010, 1.0f, 0);
            float y = 0;
            for (const Stage& colour : stages)
                for (const Stage& alpha : stages) {
                    float x = 0;
                    // Test -1 means that the alpha test is off. The array size is cast to int
                    // because comparing -1 with an unsigned size would end the loop at once.
                    for (gfx::Texture* bound :
                         {texture.get(), opaque.get(), static_cast<gfx::Texture*>(nullptr)})
                        for (int test = -1; test < int(std::size(tests)); ++test)
                            for (std::uint32_t argb : {0x7CC08040u, 0xFFC08040u}) {
                                device->SetTexture(0, bound);
                                device->SetTextureStageState(0, gfx::TextureStageState::ColorOp,
                                                             u(colour.op));
                                device->SetTextureStageState(0, gfx::TextureStageState::ColorArg1,
                                                             u(colour.arg1));
                                device->SetTextureStageState(0, gfx::TextureStageState::ColorArg2,
                                                             u(colour.arg2));
                                device->SetTextureStageState(0, gfx::TextureStageState::AlphaOp, u(alpha.op));
                                device->SetTextureStageState(0, gfx::TextureStageState::AlphaArg1,
                                                             u(alpha.arg1));
                                device->SetTextureStageState(0, gfx::TextureStageState::AlphaArg2,
                                                             u(alpha.arg2));
                                device->SetRenderState(gfx::RenderState::AlphaTestEnable, test >= 0);
                                device->SetRenderState(gfx::RenderState::AlphaFunc,
                                                       u(test >= 0 ? tests[test] : gfx::Compare::Always));
                                // Both references are also vertex alphas. Never, Equal and
                                // GreaterEqual (0, 2, 4) use 0x7C; Less, NotEqual, Always and the
                                // disabled test use 0xFF, since -1 % 2 is -1 and counts as true.
                                // Values exactly on the reference are therefore tested.
                                device->SetRenderState(gfx::RenderState::AlphaRef, test % 2 ? 0xFF : 0x7C);
                                // Eight pixels for eight texels shows each texel once, so all 64
                                // alphas go through the test. The step of 9 leaves a gap of clear
                                // colour in which a quad drawn too large would show.
                                Quad(x, y, x + 8, y + 8, argb);
                                x += 9;
                            }
                    y += 9;
                }
            std::vector<std::uint32_t> drawn =
                into ? device->ReadRenderTarget(into) : device->ReadBackBuffer();
            picture.insert(picture.end(), drawn.begin(), drawn.end());
        }
        // The second frame and the end of the test, where the target is destroyed, must not find
        // it still bound.
        device->SetRenderTarget(0, nullptr);
        return picture;
    };
    const auto general = frame(false);
    const auto tailored = frame(true);
    ASSERT_EQ(general.size(), tailored.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < general.size(); ++i)
        differing += general[i] != tailored[i];
    EXPECT_EQ(differing, 0u);
    // The pixel belongs to the first quad: Modulate for both stages, the translucent texture and
    // no alpha test.
    EXPECT_NE(At(general, 3, 3), 0xFF402010u) << "the quads were drawn";
}

} // namespace
