// The renderer on the GL device of a headless EGL context: a small scene of boxes over a textured
// ground, probed where the ground, a shadow, the fog border and a pass-3 pane over a box land.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "MathTestData.h"
#include "SceneTestData.h"
#include "engine3d/DMS.h"
#include "engine3d/DeviceTexture.h"
#include "engine3d/Renderer.h"
#include "platform/gfx/GlDevice.h"

using scenefiles::ObjectRecord;
using scenefiles::SceneSource;
namespace gfx = platform::gfx;

namespace {

constexpr std::uint32_t kGround = 0xFF304050;
constexpr std::uint32_t kFog = 0xFF203040;
constexpr std::uint32_t kBox = 0xFFC02020;
constexpr std::uint32_t kPane = 0x8020C020; // half transparent
constexpr std::uint32_t kNight = 0xFF000000;

// A closed box 0..1 in its own space (stretched by the object's matrix), each face drawn with
// both windings so that it shows whatever the cull mode, in one colour.
class SolidBox : public scenefiles::CubeMesh
{
public:
    explicit SolidBox(std::shared_ptr<CTexture> colour) { textures = {std::move(colour)}; }

    void DrawSubset(gfx::Device& device, std::size_t) override
    {
        std::vector<D3DXVECTOR3> triangles;
        const D3DXVECTOR3 c[8] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                  {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
        const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        for (const auto& f : faces) {
            const int a = f[0], b = f[1], d = f[2], e = f[3];
            triangles.insert(triangles.end(), {c[a], c[b], c[d], c[a], c[d], c[e]});
            triangles.insert(triangles.end(), {c[a], c[d], c[b], c[a], c[e], c[d]});
        }
        device.SetFVF(gfx::kFvfXyz);
        device.DrawPrimitiveUP(gfx::PrimitiveType::TriangleList, static_cast<int>(triangles.size() / 3),
                               std::as_bytes(std::span<const D3DXVECTOR3>(triangles)), sizeof(D3DXVECTOR3));
    }
};

class RendererPixelTest : public ::testing::Test, public CSceneHost
{
protected:
    void SetUp() override
    {
        std::string why;
        device = gfx::CreateHeadlessDevice(&why);
        if (!device)
            GTEST_SKIP() << "no headless OpenGL 3.3 context (EGL surfaceless): " << why;
        renderer = std::make_unique<CRenderer>();
        renderer->Init(*device, true, [this](std::u16string_view name) {
            if (name == u"fog.dds")
                return Texture({0x00203040, kFog}, 1, 2); // clear at the ground, fog outside
            return Texture({0xFF000000}, 1, 1);
        });
        renderer->SetOptions(0x284);
        renderer->SetShadows(true);
        renderer->SetShadowPasses(1);
        renderer->SetShadowLightOffset(D3DXVECTOR3(0.4f, 3.5f, 0.7f));
        renderer->SetFogBorderEnabled(true);
        scene = std::make_unique<CDMS>(this);
        scene->SetResourceFactory([this](std::int32_t type) -> std::unique_ptr<CResource> {
            if (type != CResource::kTypeMesh)
                return nullptr;
            // Meshes are named after their colour: box.res and pane.res.
            return std::make_unique<SolidBox>(Texture({nextColour}, 1, 1));
        });
    }
    void TearDown() override
    {
        scene.reset();
        renderer.reset();
        textures.clear();
    }

    std::shared_ptr<CTexture> Texture(std::vector<std::uint32_t> pixels, int width, int height)
    {
        auto texture = std::make_shared<CDeviceTexture>(device->CreateTexture(width, height, pixels));
        textures.push_back(texture);
        return texture;
    }

    // ---- CSceneHost: the ground texture and the fog border come from the renderer's side ----
    std::shared_ptr<CTexture> LoadTextureScaled(std::u16string_view) override
    {
        return Texture({kGround}, 1, 1);
    }
    void PlaceFogBorder(float width, float depth, float border) override
    {
        renderer->PlaceFogBorder(width, depth, border);
    }
    void SetDeviceLight(int, const D3DLIGHT9&) override {}
    void EnableDeviceLight(int, bool) override {}
    std::unique_ptr<CResource> CreateLightModel(D3DLIGHTTYPE) override
    {
        return std::make_unique<CResource>();
    }
    CLightBody* AddLightObject(int, CResource&, const D3DXMATRIX&, std::u16string_view) override
    {
        return nullptr;
    }

    std::vector<std::uint32_t> RenderScene()
    {
        device->Clear(gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, kNight, 1.0f, 0);
        device->BeginScene();
        scene->Draw(*renderer);
        renderer->Render();
        device->EndScene();
        return device->ReadBackBuffer();
    }

    // The pixel a world point lands on.
    std::uint32_t At(const std::vector<std::uint32_t>& pixels, const D3DXVECTOR3& world) const
    {
        D3DXMATRIX projection, viewProjection;
        renderer->GetCamera().GetProjection(projection, D3DVIEWPORT9());
        const D3DXMATRIX view = renderer->GetCamera().GetViewMatrix();
        D3DXMatrixMultiply(&viewProjection, &view, &projection);
        D3DXVECTOR3 clip;
        D3DXVec3TransformCoord(&clip, &world, &viewProjection);
        const int x = static_cast<int>((clip.x + 1) * 512);
        const int y = static_cast<int>((1 - clip.y) * 384);
        return pixels[static_cast<std::size_t>(y) * 1024 + static_cast<std::size_t>(x)];
    }

    static void ExpectColour(std::uint32_t actual, std::uint32_t expected, int tolerance = 3)
    {
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR(static_cast<int>((actual >> shift) & 0xFF),
                        static_cast<int>((expected >> shift) & 0xFF), tolerance)
                << std::hex << "pixel " << actual << " expected " << expected;
    }

    std::unique_ptr<gfx::Device> device;
    std::unique_ptr<CRenderer> renderer;
    std::unique_ptr<CDMS> scene;
    std::vector<std::shared_ptr<CTexture>> textures;
    std::uint32_t nextColour = kBox;
    TempDir dir;
    CGFXFilesStruct files;
};

D3DXMATRIX Box(float x, float z, float sx, float height, float sz, float y = 0)
{
    D3DXMATRIX scale, move, world;
    D3DXMatrixScaling(&scale, sx, height, sz);
    D3DXMatrixTranslation(&move, x, y, z);
    return *D3DXMatrixMultiply(&world, &scale, &move);
}

} // namespace

TEST_F(RendererPixelTest, GroundShadowFogBorderAndPassThreeLandWhereTheMathSays)
{
    // Two meshes: the box (red) and the pane (green, half transparent); the factory makes them
    // in the file's order.
    SceneSource source;
    source.cells = 8; // 20 x 20 units
    source.groundTexture = u"asphalt.png";
    source.meshes = {u"box.res", u"pane.res"};
    ObjectRecord tower;
    tower.name = u"tower";
    tower.resource = u"box";
    tower.world = Box(12, 12, 1, 2, 1);
    tower.shadow = 1;
    ObjectRecord low;
    low.name = u"low";
    low.resource = u"box";
    low.world = Box(3, 14, 2, 0.5f, 2);
    // A pane above the low box, drawn after every other mesh.
    ObjectRecord pane;
    pane.name = u"pane";
    pane.resource = u"pane";
    pane.world = Box(3.5f, 14.5f, 1, 0.05f, 1, 1.0f);
    pane.pass3 = 1;
    // Filed newest first: the pane would come before the low box without its pass.
    source.objects = {low, tower, pane};
    int made = 0;
    scene->SetResourceFactory([&](std::int32_t) -> std::unique_ptr<CResource> {
        return std::make_unique<SolidBox>(Texture({made++ == 0 ? kBox : kPane}, 1, 1));
    });
    scene->Load(source.Write(dir, files), files);

    CCamera& camera = renderer->GetCamera();
    camera.SetViewMode(CCamera::kTop);
    camera.SetEye(D3DXVECTOR3(10, 30, 10));
    camera.SetLookAt(D3DXVECTOR3(10, 0, 10));
    camera.Update();
    const auto pixels = RenderScene();

    // Open ground shows its texture.
    ExpectColour(At(pixels, D3DXVECTOR3(15, 0, 5)), kGround);
    // The box's top.
    ExpectColour(At(pixels, D3DXVECTOR3(12.5f, 2, 12.5f)), kBox);

    // The shadow of a point near the top's far corner, which falls beyond the tower as the
    // camera sees it: flattened from the light above the tower.
    const D3DXVECTOR4 light(12 + 0.4f, 3.5f, 12 + 0.7f, 1);
    const D3DXPLANE ground(0, 1, 0, 0);
    D3DXMATRIX flatten;
    D3DXMatrixShadow(&flatten, &light, &ground);
    const D3DXVECTOR3 top(12.9f, 2, 12.9f);
    D3DXVECTOR3 onGround;
    D3DXVec3TransformCoord(&onGround, &top, &flatten);
    // The shadow texture (black) laid with alpha 0.7 over the ground.
    const std::uint32_t shadowed =
        0xFF000000 | ((0x30 * 3 / 10) << 16) | ((0x40 * 3 / 10) << 8) | (0x50 * 3 / 10);
    ExpectColour(At(pixels, onGround), shadowed, 4);

    // The fog border: opaque fog at the outer edge of the west strip, the ground unfogged at its
    // inner edge, and the night beyond the strips.
    ExpectColour(At(pixels, D3DXVECTOR3(-1.4f, 0, 10)), kFog);
    ExpectColour(At(pixels, D3DXVECTOR3(1.5f, 0, 10)), kGround);
    ExpectColour(At(pixels, D3DXVECTOR3(-3.0f, 0, 10)), kNight);

    // The half-transparent pane over the low box: its top and bottom faces, green over red (over
    // the ground, had the box been drawn after it, red would be missing).
    const std::uint32_t mixed =
        0xFF000000 | ((0x20 * 3 / 4 + 0xC0 / 4) << 16) | ((0xC0 * 3 / 4 + 0x20 / 4) << 8) | 0x20;
    ExpectColour(At(pixels, D3DXVECTOR3(4, 1.05f, 15)), mixed, 4);
}
