// The post-processing effect files and chain: the reader on good and broken files, the passes
// and their order on the recording device, and one effect through the real GL code.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GraphicTestData.h"
#include "core/Exception.h"
#include "framework/graphic/PostProcess.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/gfx/GlDevice.h"

namespace {

namespace gfx = platform::gfx;
using graphic::ParsePostEffect;
using graphic::PostProcess;
using Kind = gfx::RecordedCall::Kind;

// Checks how effect files become techniques, passes and GLSL text, and how PostProcess runs them
// as a chain over a captured scene. The reader tests call ParsePostEffect on text directly. The
// chain tests copy the sample effects into a temporary root, build PostProcess with Make, add
// effects, turn chainOn on and put the scene between BeginPostCapture and EndPostCapture, inside
// an engine frame. The recording device then shows which targets, textures and quads were used,
// and in what order. The last test replaces that device with a real GL one and compares pixels.
const std::filesystem::path kEffects = std::filesystem::path(KORV_TEST_SOURCE_DIR) / "data" / "effects";

// Gives the reader's message for a text it rejects, taken from the exception's parameter, and an
// empty string for a text it accepts. Other kinds of exception pass through to the test.
std::string ErrorOf(const std::string& text)
{
    try {
        ParsePostEffect(text, "test.fx");
    } catch (const Exception& error) {
        return platform::Utf16ToUtf8(error.Parameters().value_or(u""));
    }
    return "";
}

TEST(PostEffectFileTest, ReadsAnnotationsPassesAndShaders)
{
    const auto effect = ParsePostEffect("# comment\n"
                                        "technique PostProcess\n"
                                        "nRenderTarget 2\n"
                                        "Parameter1 g_vTint\n"
                                        "Parameter1Desc Tint colour\n"
                                        "Parameter1Size 3\n"
                                        "Parameter1Def 0.5 1\n"
                                        "pass Down\n"
                                        "  fScaleX 0.25\n"
                                        "  output COLOR0\n"
                                        "  output COLOR2\n"
                                        "glsl\n"
                                        "void main() { COLOR0 = vec4(g_vTint, 1.0); COLOR2 = COLOR0; }\n"
                                        "endglsl\n"
                                        "pass Second\n"
                                        "output COLOR1\n"
                                        "glsl\nvoid main() { COLOR1 = vec4(1.0); }\nendglsl\n",
                                        "good.fx");
    const auto* technique = effect.Find("PostProcess");
    ASSERT_NE(technique, nullptr);
    EXPECT_EQ(technique->renderTarget, 2);
    // Parameters are stored by the number in the annotation, not in order of appearance, so slot 0
    // stays empty when only Parameter1 is given.
    EXPECT_TRUE(technique->parameters[0].name.empty());
    EXPECT_EQ(technique->parameters[1].name, "g_vTint");
    EXPECT_EQ(technique->parameters[1].description, u"Tint colour");
    EXPECT_EQ(technique->parameters[1].size, 3);
    // The file gives two defaults, 0.5 and 1; the components left out are 0.
    EXPECT_EQ(technique->parameters[1].defaults, (std::array<float, 4>{0.5f, 1, 0, 0}));
    ASSERT_EQ(technique->passes.size(), 2u);
    EXPECT_FLOAT_EQ(technique->passes[0].scaleX, 0.25f);
    // A scale that the pass does not mention is 1.
    EXPECT_FLOAT_EQ(technique->passes[0].scaleY, 1.0f);
    // One flag for each output; this pass names COLOR0 and COLOR2 but not COLOR1.
    EXPECT_EQ(technique->passes[0].writes, (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(technique->passes[0].glslLine, 13);
    const std::string shader = graphic::BuildPassShader(*technique, technique->passes[0]);
    // The parameter's size of 3 selects the type vec3.
    EXPECT_NE(shader.find("uniform vec3 g_vTint;"), std::string::npos);
    EXPECT_NE(shader.find("layout(location = 2) out vec4 COLOR2;"), std::string::npos);
    // The scene samplers are declared even though this shader uses none of them.
    EXPECT_NE(shader.find("uniform sampler2D g_txSceneVelocity;"), std::string::npos);
    EXPECT_NE(shader.find("#line 13\nvoid main()"), std::string::npos);
    EXPECT_EQ(effect.Find("Other"), nullptr);
}

TEST(PostEffectFileTest, BrokenFilesGiveTheLineAndTheFault)
{
    // A complete, valid pass. Appended to a text, it leaves the line before it as the only fault,
    // so the expected message cannot come from a missing pass or shader.
    const std::string pass = "pass P\noutput COLOR0\nglsl\nvoid main() { COLOR0 = vec4(1.0); }\nendglsl\n";
    struct Case
    {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"", "line 0: the file has no technique"},
        {"nRenderTarget 1\n", "line 1: 'nRenderTarget' comes before any technique"},
        {"technique PostProcess\n", "technique 'PostProcess' has no pass"},
        {"technique PostProcess\nnRenderTarget 3\n" + pass, "line 2: nRenderTarget must be 0, 1 or 2"},
        {"technique PostProcess\nnRenderTarget x1\n" + pass, "line 2: 'x1' is not a whole number"},
        {"technique PostProcess\nParameter0Size 5\n" + pass, "a parameter has 1 to 4 components"},
        {"technique PostProcess\nParameter2 g_x\n" + pass, "unknown annotation 'Parameter2'"},
        {"technique PostProcess\nParameter0 gl_Bad\n" + pass, "cannot name a parameter"},
        {"technique PostProcess\nParameter0 g_x\n" + pass, "parameter 'g_x' has no size"},
        {"technique PostProcess\nParameter0Def 1 2 3 4 5\n" + pass, "more than four default values"},
        {"technique PostProcess\npass P\nfScaleX 0\n", "line 3: fScaleX must be above 0"},
        {"technique PostProcess\npass P\nfScaleY nan\n", "'nan' is not a number"},
        {"technique PostProcess\npass P\noutput COLOR3\n", "outputs are COLOR0, COLOR1 or COLOR2"},
        {"technique PostProcess\npass P\noutput COLOR0\nglsl\nvoid main() {}\n",
         "line 4: the shader has no 'endglsl'"},
        {"technique PostProcess\npass P\noutput COLOR0\n", "pass 'P' has no shader"},
        {"technique PostProcess\npass P\nglsl\nvoid main() {}\nendglsl\n", "pass 'P' writes no output"},
        {"technique PostProcess\npass P\nglsl\n\nendglsl\n", "the pass's shader is empty"},
        {"technique PostProcess\npass P\nwobble 1\n", "unknown pass annotation 'wobble'"},
        {std::string(graphic::kMaxEffectFileSize + 1, '#'), "larger than 1 MB"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.text);
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
        // Every message must also name the file that was passed to the reader.
        EXPECT_NE(error.find("test.fx"), std::string::npos) << error;
    }
}

TEST(PostEffectFileTest, EverySampleEffectReads)
{
    for (const char* name : graphic::kPostEffectFiles) {
        // Reads straight from the source tree, as this test has no data root.
        const auto bytes = platform::ReadWholeFile(kEffects / name);
        ASSERT_TRUE(bytes) << name;
        const std::string text(bytes->begin(), bytes->end());
        // ErrorOf parses the text again only after a failure, to put the reader's message into the
        // report.
        EXPECT_NO_THROW(ParsePostEffect(text, name)) << ErrorOf(text);
    }
}

class PostChainTest : public testdata::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        std::filesystem::create_directories(root / "system");
        // The copies are made before any test calls Make, so a test can delete or damage one
        // without touching the source tree.
        for (const char* name : graphic::kPostEffectFiles)
            std::filesystem::copy_file(kEffects / name, root / "system" / name);
    }
    void TearDown() override
    {
        // PostProcess was built on the engine, so it must go before the base class destroys the
        // engine.
        post.reset();
        EngineFixture::TearDown();
    }
    // Kept out of SetUp so that a test can first change the device's capabilities or the effect
    // files. Building makes targets and shaders, and clearing the calls leaves those out of later
    // counts.
    void Make()
    {
        post = std::make_unique<PostProcess>(*engine);
        device->calls.clear();
    }
    std::vector<const gfx::RecordedCall*> Passes() const { return device->CallsOf(Kind::PostPass); }

    std::unique_ptr<PostProcess> post;
};

TEST_F(PostChainTest, LoadsEveryEffectAndMakesTheTargets)
{
    Make();
    EXPECT_TRUE(post->ShadersSupported());
    EXPECT_EQ(post->LoadedEffects(), 20);
    EXPECT_TRUE(post->LoadError().empty());
    EXPECT_EQ(post->Effect(15).renderTarget, 1);
    EXPECT_TRUE(post->Effect(14).sceneHandles[0]);
    EXPECT_EQ(post->Effect(6).parameters[0].name, "g_fThreshold");
    EXPECT_TRUE(post->Effect(6).parameters[0].handle);
    EXPECT_EQ(post->CapturePasses(), 1);
    // With the default capabilities a single capture pass binds all three scene textures, each in
    // the slot of its own number.
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(post->CaptureSurfaces(0)[std::size_t(slot)], post->SceneTexture(slot));
}

TEST_F(PostChainTest, CaptureSlotsFollowTheSimultaneousTargets)
{
    struct Case
    {
        int targets, passes, used;
    };
    // Three scene textures are shared out over the targets available: one target needs three
    // passes, two need two, and four need one pass that uses only three. In a single pass texture
    // 2 sits in slot 2; otherwise the last pass has it alone in slot 0.
    for (const Case c : {Case{1, 3, 1}, Case{2, 2, 2}, Case{4, 1, 3}}) {
        post.reset();
        device->postCaps.simultaneousTargets = c.targets;
        Make();
        EXPECT_EQ(post->CapturePasses(), c.passes);
        EXPECT_EQ(post->SimultaneousTargets(), c.used);
        // Position is bound by the last capture pass.
        EXPECT_EQ(post->CaptureSurfaces(c.passes - 1)[c.passes == 1 ? 2 : 0], post->SceneTexture(2))
            << c.targets;
    }
}

TEST_F(PostChainTest, ApplicationChainRunsItsPassesInOrderWithScaledQuads)
{
    Make();
    for (int id : {9, 9, 0, 10, 14})
        post->AddPostEffect(id);
    post->chainOn = true;
    ASSERT_TRUE(engine->BeginFrame());
    post->BeginPostCapture();
    // Between the two capture calls the scene goes into the textures instead of the back buffer.
    EXPECT_EQ(device->GetRenderTarget(0), post->SceneTexture(0));
    EXPECT_EQ(device->GetRenderTarget(2), post->SceneTexture(2));
    post->EndPostCapture();
    const auto passes = Passes();
    ASSERT_EQ(passes.size(), 5u);
    struct Expected
    {
        float right, bottom; // of the quad drawn
        float s, t;          // where its first coordinates end
    };
    // The quads follow the picture's size on a 1024 x 768 target. The first pass shrinks it to 256
    // x 192, the second to 64 x 48, the third keeps that size, the fourth enlarges it to 256 x 192
    // and the last fills the screen. Each right and bottom edge is the size less half a pixel. A
    // pass reads only the part its predecessor filled: 256 / 1024 = 0.25 and 64 / 1024 = 0.0625.
    const Expected expected[] = {{255.5f, 191.5f, 1, 1},
                                 {63.5f, 47.5f, 0.25f, 0.25f},
                                 {63.5f, 47.5f, 0.0625f, 0.0625f},
                                 {255.5f, 191.5f, 0.0625f, 0.0625f},
                                 {1023.5f, 767.5f, 0.25f, 0.25f}};
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& v = passes[i]->postVertices;
        ASSERT_EQ(v.size(), 4u);
        EXPECT_EQ(passes[i]->primitive, gfx::PrimitiveType::TriangleStrip);
        // Vertex 3, the last of the strip, is the bottom right corner.
        EXPECT_FLOAT_EQ(v[3].x + 0.5f, expected[i].right + 0.5f) << i;
        EXPECT_FLOAT_EQ(v[3].y, expected[i].bottom) << i;
        EXPECT_FLOAT_EQ(v[3].s0, expected[i].s) << i;
        EXPECT_FLOAT_EQ(v[3].t0, expected[i].t) << i;
        // The second coordinate set spans the whole texture at every size.
        EXPECT_FLOAT_EQ(v[3].s1, 1.0f);
    }
    // The first pass reads the scene; each later one reads what the one before wrote.
    const auto source = [](const gfx::RecordedCall* call) { return call->postTextures[0].second; };
    EXPECT_EQ(source(passes[0]), static_cast<gfx::RecordedTexture*>(post->SceneTexture(0))->serial);
    for (std::size_t i = 1; i < 5; ++i) {
        // Here textureSerial is the texture a pass wrote to. Neighbouring passes must use
        // different targets, because a pass may not read the texture it is drawing into.
        EXPECT_EQ(source(passes[i]), passes[i - 1]->textureSerial) << i;
        EXPECT_NE(passes[i]->textureSerial, passes[i - 1]->textureSerial) << i;
    }
    // The result, the last pass's target, covers the back buffer.
    EXPECT_EQ(device->GetRenderTarget(0), nullptr);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // Vertex 4 is the bottom right corner in the order that ExpectQuad describes.
    EXPECT_FLOAT_EQ(draws[0]->vertices[4].x, 1023.5f);
    const auto textures = device->CallsOf(Kind::SetTexture);
    bool resultSet = false;
    for (const auto* call : textures)
        resultSet = resultSet || (call->stage == 0 && call->textureSerial == passes[4]->textureSerial);
    EXPECT_TRUE(resultSet);
}

TEST_F(PostChainTest, WithoutShadersOrWithTheChainOffTheSceneIsDrawnDirectly)
{
    // Set before Make, because the effects are loaded when PostProcess is built; without shaders
    // none are.
    device->postCaps.shaders = false;
    Make();
    post->AddPostEffect(0);
    post->chainOn = true;
    EXPECT_EQ(post->LoadedEffects(), 0);
    ASSERT_TRUE(engine->BeginFrame());
    post->BeginPostCapture();
    post->EndPostCapture();
    // Nothing was redirected, so there is no captured scene to show and the pair of calls draws no
    // quad.
    EXPECT_EQ(device->Count(Kind::SetRenderTarget), 0u);
    EXPECT_TRUE(post->Chain().empty());
    EXPECT_TRUE(Draws().empty());
}

TEST_F(PostChainTest, SwitchingTheChainOffDuringACaptureStillRestoresTheBackBuffer)
{
    Make();
    post->AddPostEffect(1);
    post->chainOn = true;
    ASSERT_TRUE(engine->BeginFrame());
    post->BeginPostCapture();
    post->chainOn = false; // "POSTFILTER OFF"
    post->EndPostCapture();
    // The end of the capture must follow what the start did, not the switch as it is now.
    // Otherwise drawing would go on into the scene texture.
    EXPECT_EQ(device->GetRenderTarget(0), nullptr);
    EXPECT_TRUE(Passes().empty());
    // The captured scene is shown.
    bool sceneShown = false;
    // No pass ran, yet the scene exists only in its texture, so that texture has to be drawn to
    // the screen.
    for (const auto* call : device->CallsOf(Kind::SetTexture))
        sceneShown = sceneShown || call->texture == post->SceneTexture(0);
    EXPECT_TRUE(sceneShown);
    device->calls.clear();
    post->BeginPostCapture(); // the next frame draws straight to the back buffer
    EXPECT_EQ(device->Count(Kind::SetRenderTarget), 0u);
}

TEST_F(PostChainTest, BrokenEffectFileStopsLoadingTheRest)
{
    std::filesystem::remove(root / "system" / "PP_ColorBloomH.fx");
    // The file holds the single word "pass", with no technique before it, which the reader
    // rejects.
    testdata::WriteBytes(root / "system" / "PP_ColorGBlurV.fx", {'p', 'a', 's', 's'});
    Make();
    // Loading stops at the broken file: the three effects read before it stay usable and the last
    // one, 19, is never reached. The error names the broken file, not the removed one.
    EXPECT_EQ(post->LoadedEffects(), 3);
    EXPECT_FALSE(post->Effect(3).loaded);
    EXPECT_FALSE(post->Effect(19).loaded);
    EXPECT_NE(post->LoadError().find("PP_ColorGBlurV.fx"), std::string::npos) << post->LoadError();
    // A chain that names an empty effect skips it.
    post->AddPostEffect(5);
    post->AddPostEffect(1);
    post->chainOn = true;
    ASSERT_TRUE(engine->BeginFrame());
    post->BeginPostCapture();
    post->EndPostCapture();
    // Effect 5 was not loaded, so only effect 1 runs.
    EXPECT_EQ(Passes().size(), 1u);
}

TEST_F(PostChainTest, PassThatDoesNotCompileStopsLoading)
{
    device->failingProgramText = "kLuminance";
    // The shaders are compiled while PostProcess is built, so the failure has to be arranged
    // first. It hits early enough that no effect counts as loaded.
    Make();
    EXPECT_EQ(post->LoadedEffects(), 0);
    EXPECT_NE(post->LoadError().find("does not compile"), std::string::npos) << post->LoadError();
}

TEST_F(PostChainTest, ChainRendersAsBeforeAfterDeviceLossAndReset)
{
    Make();
    post->AddPostEffect(1);
    post->chainOn = true;
    device->SimulateDeviceLoss(1);
    // The loss costs one frame: the first BeginFrame fails and the next one succeeds with the
    // targets in place again. Make cleared the calls, so the count below covers only the targets
    // made after the reset.
    EXPECT_FALSE(engine->BeginFrame());
    ASSERT_TRUE(engine->BeginFrame());
    // Released before the reset and made again after it: three scene and six chain textures.
    EXPECT_EQ(device->Count(Kind::CreateRenderTarget), 9u);
    ASSERT_NE(post->SceneTexture(0), nullptr);
    device->calls.clear();
    post->BeginPostCapture();
    post->EndPostCapture();
    EXPECT_EQ(Passes().size(), 1u);
}

TEST_F(PostChainTest, SceneThreeDAddsTheFiltersOnce)
{
    Make();
    ASSERT_TRUE(engine->BeginFrame());
    post->BeginScene3D();
    post->EndScene3D();
    // A second 3D scene in the same frame must not add the filters again. The first one also
    // turned the chain on without the test asking for it.
    post->BeginScene3D();
    post->EndScene3D();
    ASSERT_EQ(post->Chain().size(), 2u);
    EXPECT_EQ(post->Chain()[0].effectId, 9);
    EXPECT_EQ(post->Chain()[1].effectId, 10);
    EXPECT_TRUE(post->chainOn);
}

TEST_F(PostChainTest, InversePassOnGlInvertsTheCapturedScene)
{
    std::string why;
    auto headless = gfx::CreateHeadlessDevice(&why);
    if (!headless)
        GTEST_SKIP() << "no headless OpenGL 3.3 context (EGL surfaceless): " << why;
    // The recording device goes with the old engine, so the fixture's device pointer must not be
    // used from here on. No PostProcess exists yet that could still refer to that engine.
    engine.reset();
    engine = std::make_unique<graphic::Engine>();
    engine->UseDevice(std::move(headless));
    post = std::make_unique<PostProcess>(*engine);
    // On this device the sample shaders go through a real GLSL compiler, so this also proves that
    // all twenty compile.
    ASSERT_EQ(post->LoadedEffects(), 20) << post->LoadError();
    testdata::WritePicture(root / "menu" / "red.png", 8, 8, 0xFFFF4010);
    const int red = engine->LoadImage(u"menu\\red.png", true);
    post->AddPostEffect(1);
    post->chainOn = true;
    ASSERT_TRUE(engine->BeginFrame());
    post->BeginPostCapture();
    // Comes after the capture has begun, so it clears the scene texture and not the back buffer.
    engine->GetDevice()->Clear(gfx::kClearTarget, 0xFF000000, 1.0f, 0);
    engine->DrawImageRect(red, Rect{0, 0, 512, 384}, 255);
    post->EndPostCapture();
    const auto pixels = engine->GetDevice()->ReadBackBuffer();
    const auto at = [&](int x, int y) {
        // Drops the alpha, which is not part of what is compared.
        return pixels[std::size_t(y) * gfx::kBackBufferWidth + x] & 0xFFFFFF;
    };
    // Inverting FF4010 channel by channel gives 00, BF and EF.
    EXPECT_EQ(at(100, 100), 0x00BFEFu); // the red quad, inverted, at the top left
    EXPECT_EQ(at(800, 600), 0xFFFFFFu); // the black background, inverted
    // The last pixel inside the quad and the first one outside it, diagonally. Together they show
    // that capture and pass neither shift the picture by a pixel nor turn it upside down.
    EXPECT_EQ(at(511, 383), 0x00BFEFu);
    EXPECT_EQ(at(512, 384), 0xFFFFFFu);
}

} // namespace
