// The renderer on the recording device: what one frame draws, in which order, with which states.
#include <algorithm>
#include <string>
#include <vector>

#include "MathTestData.h"
#include "SceneTestData.h"
#include "engine3d/DMS.h"
#include "engine3d/DeviceTexture.h"
#include "engine3d/DeviceWrapper.h"
#include "engine3d/Excep.h"
#include "engine3d/Renderer.h"
#include "engine3d/Singletons.h"
#include "platform/Paths.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/RecordingDevice.h"

using platform::gfx::RecordedCall;
using platform::gfx::RenderState;
using scenefiles::ObjectRecord;
using scenefiles::SceneSource;
namespace gfx = platform::gfx;

namespace {

class RendererTest : public ::testing::Test
{
protected:
    RendererTest()
    {
        scene.SetResourceFactory(scenefiles::MakeCube);
        renderer.Init(device, true, [this](std::u16string_view name) {
            const std::uint32_t pixel = 0xFF000000u;
            auto texture = device.CreateTexture(1, 1, std::span(&pixel, 1));
            const int serial = static_cast<gfx::RecordedTexture&>(*texture).serial;
            (name == u"fog.dds" ? fogSerial : shadowSerial) = serial;
            return std::make_shared<CDeviceTexture>(std::move(texture));
        });
        renderer.SetOptions(0x284);
        renderer.SetShadows(true);
        renderer.SetShadowPasses(1);
    }

    void Load(const SceneSource& source)
    {
        scene.Load(source.Write(dir, files), files);
        CCamera& camera = renderer.GetCamera();
        camera.SetViewMode(CCamera::kTop);
        camera.SetEye(D3DXVECTOR3(source.Size() / 2, 3 * source.Size(), source.Size() / 2));
        camera.SetLookAt(D3DXVECTOR3(source.Size() / 2, 0, source.Size() / 2));
        camera.Update();
    }

    void Frame()
    {
        device.calls.clear();
        scene.Draw(renderer);
        renderer.Render();
    }

    // The x of the object each mesh draw was made for (the world's translation), in draw order;
    // stencil-counting draws are marked with an 's'.
    std::string MeshDraws() const
    {
        std::string out;
        for (const RecordedCall* call : device.Draws3D()) {
            if (call->kind != RecordedCall::Kind::DrawPrimitiveUP || call->stride != 12)
                continue;
            const auto& state = call->drawState;
            if (state.State(RenderState::ColorWriteEnable) == 0)
                out += 's';
            else
                out += static_cast<char>('0' + static_cast<int>(state.world.m[3][0]));
        }
        return out;
    }

    std::size_t StencilCalls() const
    {
        std::size_t count = 0;
        for (const RecordedCall* call : device.CallsOf(RecordedCall::Kind::SetRenderState))
            if (call->state == static_cast<int>(RenderState::StencilEnable) && call->value == 1)
                ++count;
        return count;
    }

    TempDir dir;
    CGFXFilesStruct files;
    gfx::RecordingDevice device;
    CRenderer renderer;
    CDMS scene;
    int fogSerial = 0;
    int shadowSerial = 0;
};

ObjectRecord Caster(float x, float z)
{
    ObjectRecord record;
    record.name = u"x" + std::u16string(1, static_cast<char16_t>(u'0' + static_cast<int>(x)));
    record.world = ObjectRecord::Translation(x, 0, z);
    record.shadow = 1;
    return record;
}

} // namespace

TEST_F(RendererTest, AnEmptyFrameClearsDepthDrawsNothingAndQueuesAgain)
{
    renderer.Render();
    const auto clears = device.CallsOf(RecordedCall::Kind::Clear);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0]->value, static_cast<std::uint32_t>(gfx::kClearZBuffer));
    EXPECT_TRUE(device.Draws3D().empty());
    EXPECT_EQ(StencilCalls(), 0u);
    EXPECT_TRUE(renderer.IsQueueMode());
    EXPECT_EQ(renderer.GetFrameNumber(), 1);
}

TEST_F(RendererTest, PassesDrawInTheirOrderWithTheShadowsBeforePassOne)
{
    SceneSource source;
    ObjectRecord decal = Caster(1, 1);
    decal.pass0 = 1;
    ObjectRecord last = Caster(3, 3);
    last.pass3 = 1;
    ObjectRecord plain = Caster(5, 5);
    ObjectRecord quiet = Caster(7, 7);
    quiet.shadow = 0;
    // Filed newest first: 7, 5, 3, 1.
    source.objects = {decal, last, plain, quiet};
    Load(source);
    Frame();
    // Pass 0 (the decal, casting nothing), the shadows of the casters of passes 1..3, pass 1,
    // then pass 3.
    EXPECT_EQ(MeshDraws(), "1ss75"
                           "3");

    // The ground first, then the meshes, then the four fog strips are not drawn (the border is
    // off); the shadow's ground quad is drawn with the shadow texture where the stencil counts.
    const auto draws = device.Draws3D();
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.front()->kind, RecordedCall::Kind::DrawPrimitive); // the ground
    int shadowQuads = 0;
    for (const RecordedCall* call : draws)
        if (call->kind == RecordedCall::Kind::DrawPrimitive &&
            call->drawState.State(RenderState::StencilEnable)) {
            ++shadowQuads;
            EXPECT_EQ(call->drawState.State(RenderState::StencilFunc),
                      static_cast<std::uint32_t>(gfx::Compare::Less));
            EXPECT_EQ(call->drawState.State(RenderState::StencilRef), 0u);
            EXPECT_EQ(call->drawState.textureSerial, shadowSerial);
            EXPECT_FLOAT_EQ(call->drawState.material.diffuse.a, 0.7f);
        }
    EXPECT_EQ(shadowQuads, 1);
}

TEST_F(RendererTest, SoftShadowsCountIntoTheStencilWithoutClearingBetweenPasses)
{
    SceneSource source;
    ObjectRecord once = Caster(2, 2);
    once.firstPassShadow = 1;
    source.objects = {Caster(4, 4), once};
    Load(source);
    renderer.SetShadowPasses(5);
    renderer.SetShadowAlpha(0.3f);
    Frame();
    // Five passes: both casters in the first, then only the one that casts in every pass.
    EXPECT_EQ(MeshDraws(), "ss"
                           "s"
                           "s"
                           "s"
                           "s"
                           "24");
    int quads = 0;
    std::vector<float> lightHeights;
    for (const RecordedCall* call : device.Draws3D())
        if (call->kind == RecordedCall::Kind::DrawPrimitive &&
            call->drawState.State(RenderState::StencilEnable)) {
            ++quads;
            EXPECT_NEAR(call->drawState.material.diffuse.a, 0.3f / 5, 1e-6f);
            // 0.06 of alpha is below the alpha test's reference: the test is off for the shadow.
            EXPECT_EQ(call->drawState.State(RenderState::AlphaTestEnable), 0u);
        }
    EXPECT_EQ(quads, 5);
    // The stencil is cleared by the 2D engine only: the frame clears depth alone.
    for (const RecordedCall* call : device.CallsOf(RecordedCall::Kind::Clear))
        EXPECT_EQ(call->value & gfx::kClearStencil, 0u);

    // Each pass lowers the shadow light a step: the flattened casters differ between passes.
    std::vector<gfx::Matrix> worlds;
    for (const RecordedCall* call : device.Draws3D())
        if (call->stride == 12 && call->drawState.State(RenderState::ColorWriteEnable) == 0 &&
            call->drawState.world.m[3][0] != 0)
            worlds.push_back(call->drawState.world);
    ASSERT_GE(worlds.size(), 2u);
    EXPECT_NE(worlds[0], worlds[1]);
}

TEST_F(RendererTest, NoShadowPassWithoutTheShadowFlagOrAStencil)
{
    SceneSource source;
    source.objects = {Caster(2, 2), Caster(4, 4)};
    Load(source);
    struct Case
    {
        const char* name;
        bool shadows;
        bool stencil;
    };
    const Case cases[] = {{"shadows off", false, true}, {"no stencil", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CCamera camera = renderer.GetCamera();
        renderer.Init(device, c.stencil);
        renderer.GetCamera() = camera;
        renderer.SetShadows(c.shadows);
        Frame();
        EXPECT_EQ(StencilCalls(), 0u);
        EXPECT_EQ(MeshDraws(), "42");
    }
}

TEST_F(RendererTest, OptionsChooseWhatIsDrawn)
{
    SceneSource source;
    source.objects = {Caster(2, 2)};
    Load(source);
    renderer.SetShadows(false);
    scene.SetDebugBoxMode(CDMS::kBoxesAllNodes);
    struct Case
    {
        std::uint32_t options;
        bool ground, boxes;
        std::string meshes;
    };
    const Case cases[] = {
        {0x284, true, false, "2"},
        {0x284 | CRenderer::kOptionDebugBoxes, true, true, "2"},
        {0x04, false, false, "2"},
        {0x80, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        renderer.SetOptions(c.options);
        Frame();
        bool ground = false, boxes = false;
        for (const RecordedCall* call : device.Draws3D()) {
            ground |= call->kind == RecordedCall::Kind::DrawPrimitive;
            boxes |= call->primitive == gfx::PrimitiveType::LineList;
        }
        EXPECT_EQ(ground, c.ground);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(MeshDraws(), c.meshes);
    }
}

TEST_F(RendererTest, TheFogBorderIsDrawnLastAroundTheGround)
{
    SceneSource source;
    source.cells = 4;
    Load(source);
    renderer.PlaceFogBorder(10, 10, 3.5f);
    renderer.SetFogBorderEnabled(true);
    Frame();
    const auto draws = device.Draws3D();
    ASSERT_EQ(draws.size(), 5u); // the ground, then four strips: no mesh, so no shadow pass
    EXPECT_EQ(StencilCalls(), 0u);
    for (std::size_t i = 1; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i]->textureSerial, fogSerial);
        EXPECT_EQ(draws[i]->drawState.State(RenderState::ZEnable), 0u);
        EXPECT_EQ(draws[i]->primitiveCount, 2);
    }
    // West strip: 3.5 wide from x -1.5, as deep as the ground.
    const gfx::Matrix& west = draws[1]->drawState.world;
    EXPECT_FLOAT_EQ(west.m[0][0], 3.5f);
    EXPECT_FLOAT_EQ(west.m[2][2], 10.0f);
    EXPECT_FLOAT_EQ(west.m[3][0], -1.5f);
    const gfx::Matrix& north = draws[4]->drawState.world;
    EXPECT_FLOAT_EQ(north.m[3][2], 10.0f - 3.5f + 0.5f);
    // The filters are back to point sampling for the 2D drawing that follows.
    EXPECT_EQ(device.CallsOf(RecordedCall::Kind::SetSamplerState).back()->value,
              static_cast<std::uint32_t>(gfx::Filter::Point));
}

TEST(RendererOnTheEngineDevice, InitRegistersTheRendererAndDrawsNothingWhileTheDeviceIsLost)
{
    ResetSingletons();
    TempDir root;
    const std::filesystem::path saved = platform::DataRoot();
    platform::SetDataRoot(root.Path());
    // The fog texture is found by its content; the shadow texture is missing, which leaves the
    // shadows untextured instead of failing.
    const std::uint32_t fog[2] = {0x00000000, 0xFF203040};
    ASSERT_TRUE(gfx::WritePng(root / "fog.dds", 1, 2, fog));
    gfx::RecordingDevice device;
    {
        CDeviceWrapper wrapper;
        wrapper.Attach(&device, D3DPRESENT_PARAMETERS());
        CRenderer renderer;
        renderer.Init(nullptr, &wrapper);
        EXPECT_EQ(GetRendererSingleton(), &renderer);
        EXPECT_EQ(GetCameraSingleton(), &renderer.GetCamera());
        EXPECT_EQ(device.Count(RecordedCall::Kind::CreateTexture), 1u);

        device.calls.clear();
        renderer.Render();
        EXPECT_EQ(device.Count(RecordedCall::Kind::Clear), 1u); // the wrapper's depth clear
        device.SimulateDeviceLoss(2);
        device.calls.clear();
        renderer.Render();
        EXPECT_EQ(device.Count(RecordedCall::Kind::Clear), 0u);
        EXPECT_TRUE(device.Draws3D().empty());
        EXPECT_TRUE(renderer.IsQueueMode());
    }
    // A renderer that is gone leaves its slots empty.
    EXPECT_FALSE(HasSingleton(kSingletonRenderer));
    EXPECT_FALSE(HasSingleton(kSingletonCamera));

    // Without the fog texture the renderer cannot be made ready.
    std::filesystem::remove(root / "fog.dds");
    CDeviceWrapper wrapper;
    wrapper.Attach(&device, D3DPRESENT_PARAMETERS());
    CRenderer renderer;
    try {
        renderer.Init(nullptr, &wrapper);
        ADD_FAILURE() << "no error";
    } catch (const CExcep& e) {
        EXPECT_EQ(e.GetCode(), 5);
    }
    platform::SetDataRoot(saved);
    ResetSingletons();
}
