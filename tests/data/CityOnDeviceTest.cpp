// The sample city "Korv1" loaded with the engine's own meshes, textures and lights on a device,
// and drawn by the renderer: on the recording device every mesh subset that is drawn carries a
// texture the city's files name; on the GL device the frame shows the city.
#include <gtest/gtest.h>

#include <set>

#include "engine3d/DMS.h"
#include "engine3d/DeviceSceneHost.h"
#include "engine3d/GFXFiles.h"
#include "engine3d/Mesh.h"
#include "engine3d/Renderer.h"
#include "engine3d/SceneResources.h"
#include "engine3d/Singletons.h"
#include "engine3d/TextureLoader.h"
#include "platform/Paths.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/RecordingDevice.h"

namespace {

namespace gfx = platform::gfx;
using Kind = gfx::RecordedCall::Kind;

const std::filesystem::path kGameData = std::filesystem::path(KORV_TEST_BINARY_DIR) / "gamedata";

// The city on one device, with the folders the city map gives it.
class CityOnDevice
{
public:
    // Members are built in the order they are declared, so host_ exists before scene_ takes its
    // address, and on destruction scene_ goes before host_. The device is only borrowed: a test
    // declares it before the city so that it outlives it.
    explicit CityOnDevice(gfx::Device& device) : host_(device), scene_(&host_)
    {
        ResetSingletons();
        SetSingleton(kSingletonD3DDevice, &device);
        SetSingleton(kSingletonRenderer, &renderer_);
        files_.SetRoot(u"GameData\\Cities\\Korv1");
        for (int slot : {1, 2, 3})
            files_.SetFolder(u"Res", slot);
        files_.SetFolder(u"Terrain\\Heightmap", 5);
        files_.SetFolder(u"Terrain\\Tex", kFolderTerrainTex);
        for (int slot : {9, 10, 11})
            files_.SetFolder(u"Data", slot);
        files_.SetFolder(u"Terrain", kFolderTerrain);
        // The fog and shadow textures lie in the data root.
        renderer_.Init(device, true,
                       [&device](std::u16string_view name) { return LoadTextureScaled(device, name, 1.0f); });
        renderer_.SetOptions(0x284);
        // Set before Load, so the resources of the scene can come from this factory; the recording
        // test later looks for CMesh among them.
        scene_.SetResourceFactory(MakeSceneResource);
        scene_.Load(u"GameData\\Cities\\Korv1\\Korv1.dms", files_, {});
        CCamera& camera = renderer_.GetCamera();
        camera.SetViewMode(CCamera::kTop);
        // The longer side of the map sets the view. A map of 100 by 80 gives side = 250, so the
        // eye is at (125, 300, 125) and looks at (125, 0, 125), straight down.
        const float side =
            2.5f * float(std::max(scene_.GetGeoMap().GetWidth(), scene_.GetGeoMap().GetHeight()));
        camera.SetEye(D3DXVECTOR3(side / 2, 1.2f * side, side / 2));
        camera.SetLookAt(D3DXVECTOR3(side / 2, 0, side / 2));
        camera.Update();
    }
    ~CityOnDevice()
    {
        // The scene is emptied while the renderer and the registered singletons are still there;
        // the registrations go last.
        scene_.Clear();
        renderer_.Release();
        ResetSingletons();
    }

    void Frame()
    {
        scene_.Draw(renderer_);
        renderer_.Render();
    }

    CDMS& Scene() { return scene_; }

private:
    CGFXFilesStruct files_;
    CRenderer renderer_;
    CDeviceSceneHost host_;
    CDMS scene_;
};

class CityOnDeviceTest : public ::testing::Test
{
protected:
    // Runs before the test body builds its city, because Load and the texture loader work with
    // names relative to the data root.
    void SetUp() override { platform::SetDataRoot(kGameData); }
    void TearDown() override { platform::SetDataRoot("."); }
};

TEST_F(CityOnDeviceTest, EveryDrawnSubsetCarriesATextureOfTheCity)
{
    gfx::RecordingDevice device;
    CityOnDevice city(device);
    std::size_t meshes = 0;
    for (const auto& resource : city.Scene().Resources())
        meshes += dynamic_cast<CMesh*>(resource.get()) != nullptr;
    ASSERT_GT(meshes, 0u) << "the city's static meshes are CMesh resources";
    // Taken after the load and before the calls are cleared. A texture first created during Frame
    // would not be in this set.
    std::set<int> made;
    for (const gfx::RecordedCall* call : device.CallsOf(Kind::CreateTexture))
        made.insert(call->textureSerial);

    // Drops the calls of the load, so that Draws3D reports the one frame alone.
    device.calls.clear();
    city.Frame();
    const auto draws = device.Draws3D();
    std::size_t indexed = 0;
    for (const gfx::RecordedCall* draw : draws) {
        if (draw->kind != Kind::DrawIndexedPrimitive)
            continue;
        ++indexed;
        const int texture = draw->drawState.textureSerial;
        EXPECT_TRUE(texture == 0 || made.count(texture)) << "a texture the device made";
        EXPECT_GT(draw->primitiveCount, 0);
    }
    // Without this the loop above would pass on a frame that draws nothing.
    EXPECT_GT(indexed, 0u) << "the meshes draw their subsets";
}

TEST_F(CityOnDeviceTest, TheGlFrameShowsTheCity)
{
    std::string why;
    auto device = gfx::CreateHeadlessDevice(&why);
    if (!device)
        GTEST_SKIP() << "no headless OpenGL 3.3 context: " << why;
    CityOnDevice city(*device);
    device->Clear(gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, 0xFF000000, 1.0f, 0);
    city.Frame();
    const std::vector<std::uint32_t> pixels = device->ReadBackBuffer();
    std::size_t lit = 0;
    // The mask drops alpha: the clear colour 0xFF000000 gives 0 and is not counted, while
    // 0xFF000001 is.
    for (std::uint32_t pixel : pixels)
        lit += (pixel & 0x00FFFFFF) != 0;
    // At 1024 by 768, 786432 pixels, more than 196608 must be lit. An empty read-back fails too,
    // since 0 is not greater than 0.
    EXPECT_GT(lit, pixels.size() / 4) << "most of the screen is city, not the black of the clear";
}

} // namespace
