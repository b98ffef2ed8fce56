// The sample city "Korv1" rendered on the GL device of a headless EGL context as the city map
// shows it: probe pixels of its ground, a shadow, the fog at the edge and a pass-3 object over
// another (each against a frame with that part left out), and the whole frame against a small
// reference picture.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine3d/DMS.h"
#include "engine3d/DeviceWrapper.h"
#include "engine3d/Renderer.h"
#include "engine3d/Singletons.h"
#include "platform/Paths.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/Picture.h"

namespace gfx = platform::gfx;

namespace {

const std::filesystem::path kGameData = std::filesystem::path(KORV_TEST_BINARY_DIR) / "gamedata";
// The frame the test renders is left in the build tree; the committed reference is a quarter of
// its size. KORV_UPDATE_REFERENCE=1 writes a new reference from this run's frame.
const std::filesystem::path kFrame = std::filesystem::path(KORV_TEST_BINARY_DIR) / "Korv1-frame.png";
const std::filesystem::path kReference =
    std::filesystem::path(KORV_TEST_SOURCE_DIR) / "tests" / "engine3d" / "reference" / "Korv1.png";
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kReferenceWidth = kWidth / 4, kReferenceHeight = kHeight / 4;

struct Rgb
{
    int r, g, b;
};

Rgb ToRgb(std::uint32_t argb)
{
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
            static_cast<int>(argb & 0xFF)};
}

int Distance(std::uint32_t a, std::uint32_t b)
{
    const Rgb x = ToRgb(a), y = ToRgb(b);
    return std::max({std::abs(x.r - y.r), std::abs(x.g - y.g), std::abs(x.b - y.b)});
}

int Brightness(std::uint32_t argb)
{
    const Rgb c = ToRgb(argb);
    return c.r + c.g + c.b;
}

class SampleCityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        device = gfx::CreateHeadlessDevice(&why);
        if (!device)
            GTEST_SKIP() << "no headless OpenGL 3.3 context (EGL surfaceless): " << why;
        ResetSingletons();
        platform::SetDataRoot(kGameData);
        wrapper = std::make_unique<CDeviceWrapper>();
        wrapper->Attach(device.get(), D3DPRESENT_PARAMETERS());
        renderer = std::make_unique<CRenderer>();
        renderer->Init(nullptr, wrapper.get());
        scene = std::make_unique<CDMS>();

        // The city map's folders, settings and animation start.
        CGFXFilesStruct files;
        for (int slot : {1, 2, 3})
            files.SetFolder(u"Res", slot);
        files.SetFolder(u"Terrain\\Heightmap", 5);
        files.SetFolder(u"Terrain\\Tex", 6);
        for (int slot : {9, 10, 11})
            files.SetFolder(u"Data", slot);
        files.SetFolder(u"Terrain", 16);
        files.SetRoot(u"GameData\\Cities\\Korv1");
        scene->Load(u"GameData\\Cities\\Korv1\\Korv1.dms", files);
        renderer->SetOptions(0x284);
        renderer->SetFogBorderEnabled(true);
        renderer->SetShadowLightOffset(D3DXVECTOR3(0.4f, 3.5f, 0.7f));
        renderer->SetShadows(true);
        renderer->SetShadowAlpha(0.3f);
        renderer->SetShadowPasses(6);
        scene->Reset();
    }

    void TearDown() override
    {
        scene.reset();
        renderer.reset();
        wrapper.reset();
        device.reset();
        ResetSingletons();
    }

    // The camera as the city map centres it on a point: the start pose, zoomed by 2, panned and
    // moved forward.
    void CentreOn(float x, float z)
    {
        CCamera& camera = renderer->GetCamera();
        camera = CCamera();
        camera.Zoom(2.0f);
        camera.Pan(x);
        camera.Move(z + 1.0f);
    }

    // Straight down on the whole city and the border around it.
    void Overview()
    {
        CCamera& camera = renderer->GetCamera();
        camera.SetViewMode(CCamera::kTop);
        camera.SetEye(D3DXVECTOR3(20, 52, 20));
        camera.SetLookAt(D3DXVECTOR3(20, 0, 20));
        camera.Update();
    }

    std::vector<std::uint32_t> Frame()
    {
        device->Clear(gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        scene->Draw(*renderer);
        renderer->Render();
        device->EndScene();
        return device->ReadBackBuffer();
    }

    // The pixel index a world point lands on.
    std::size_t PixelOf(const D3DXVECTOR3& world) const
    {
        D3DXMATRIX projection, viewProjection;
        renderer->GetCamera().GetProjection(projection, D3DVIEWPORT9());
        const D3DXMATRIX view = renderer->GetCamera().GetViewMatrix();
        D3DXMatrixMultiply(&viewProjection, &view, &projection);
        D3DXVECTOR3 clip;
        D3DXVec3TransformCoord(&clip, &world, &viewProjection);
        const int x = std::clamp(static_cast<int>((clip.x + 1) * kWidth / 2), 0, kWidth - 1);
        const int y = std::clamp(static_cast<int>((1 - clip.y) * kHeight / 2), 0, kHeight - 1);
        return static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
    }

    CDataObject* Find(std::u16string_view name)
    {
        scene->ResetObjects();
        CDataObject* object = nullptr;
        while (scene->NextObject(object))
            if (object->GetName() == name)
                return object;
        return nullptr;
    }

    std::unique_ptr<gfx::Device> device;
    std::unique_ptr<CDeviceWrapper> wrapper;
    std::unique_ptr<CRenderer> renderer;
    std::unique_ptr<CDMS> scene;
};

} // namespace

TEST_F(SampleCityTest, GroundAndFogBorderAtTheEdge)
{
    Overview();
    const auto full = Frame();
    renderer->SetFogBorderEnabled(false);
    const auto clear = Frame();
    renderer->SetOptions(CRenderer::kOptionGround);
    const auto groundOnly = Frame();

    // The ground far from the edge: the asphalt, lit by nothing but its texture, the same with
    // or without the border.
    const std::size_t inside = PixelOf(D3DXVECTOR3(20.6f, 0, 20.0f));
    EXPECT_GT(Brightness(groundOnly[inside]), 30) << std::hex << groundOnly[inside];
    EXPECT_LE(Distance(full[inside], clear[inside]), 2);
    // Beyond the west edge of the ground the night shows through without the border, the fog
    // with it.
    const std::size_t edge = PixelOf(D3DXVECTOR3(-1.3f, 0, 20));
    EXPECT_LE(Brightness(clear[edge]), 3) << std::hex << clear[edge];
    EXPECT_GT(Brightness(full[edge]), 24) << std::hex << full[edge];
    // Over the ground's own edge the border fades the ground towards the fog.
    const std::size_t rim = PixelOf(D3DXVECTOR3(0.3f, 0, 20));
    EXPECT_GT(Distance(full[rim], clear[rim]), 4);
}

TEST_F(SampleCityTest, ShadowsDarkenTheGroundBesideTheirCasters)
{
    CentreOn(22.0f, 25.6f);
    const auto lit = Frame();
    renderer->SetShadows(false);
    const auto unlit = Frame();
    // Six passes of alpha 0.3 / 6 over the shadow's core: about 0.74 of the light is left.
    int core = 0, brighter = 0;
    for (std::size_t i = 0; i < lit.size(); ++i) {
        const int a = Brightness(lit[i]), b = Brightness(unlit[i]);
        if (b < 60)
            continue;
        const double ratio = static_cast<double>(a) / b;
        core += ratio > 0.68 && ratio < 0.80;
        brighter += a > b + 6;
    }
    EXPECT_GT(core, 2000) << "shadow pixels";
    EXPECT_EQ(brighter, 0) << "a shadow only darkens";
}

TEST_F(SampleCityTest, PassThreeGlowBlendsOverTheCasino)
{
    CentreOn(22.0f, 20.0f);
    CDataObject* glow = Find(u"casino_glow");
    CDataObject* casino = Find(u"casino");
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(casino, nullptr);
    ASSERT_TRUE(glow->IsPass3());
    renderer->SetShadows(false);
    const CBoundingBox& box = glow->GetWorldBox();
    const std::size_t at = PixelOf(
        D3DXVECTOR3((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, (box.min.z + box.max.z) / 2));

    const auto both = Frame();
    glow->SetShown(false);
    const auto casinoAlone = Frame();
    glow->SetShown(true);
    casino->SetShown(false);
    const auto glowOverGround = Frame();
    // The glow is drawn after the casino and blends over it: it changes the casino's pixel, and
    // the result is not what it gives over the bare ground (which it would be, had the casino
    // been hidden behind the glow's depth).
    EXPECT_GT(Distance(both[at], casinoAlone[at]), 6) << std::hex << both[at] << " " << casinoAlone[at];
    EXPECT_GT(Distance(both[at], glowOverGround[at]), 6) << std::hex << both[at] << " " << glowOverGround[at];
}

// The city map picks under the cursor with the camera it draws with: the middle of a figure's
// box, projected to the screen, picks that figure (and the casino behind the square likewise).
TEST_F(SampleCityTest, PickingFindsTheObjectUnderItsProjectedMiddle)
{
    struct Case
    {
        const char16_t* name;
        float x, z;
    };
    for (const Case& c : {Case{u"Marta Quill", 22.0f, 25.6f}, Case{u"Nico Brandt", 22.0f, 25.6f},
                          Case{u"Lena Ward", 22.0f, 23.0f}, Case{u"casino", 22.0f, 20.0f}}) {
        const char16_t* name = c.name;
        CentreOn(c.x, c.z);
        Frame();
        SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
        CDataObject* object = Find(name);
        ASSERT_NE(object, nullptr);
        const CBoundingBox& box = object->GetWorldBox();
        const std::size_t pixel = PixelOf(D3DXVECTOR3(
            (box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, (box.min.z + box.max.z) / 2));
        const POINT point{static_cast<std::int32_t>(pixel % kWidth),
                          static_cast<std::int32_t>(pixel / kWidth)};
        ASSERT_TRUE(point.x > 0 && point.x < kWidth - 1 && point.y > 0 && point.y < kHeight - 1)
            << "off the screen";
        CSelection selection;
        scene->Pick(selection, point, 0, false, *renderer);
        CPartitionItem* picked = nullptr;
        selection.Reset();
        selection.Next(picked);
        EXPECT_EQ(picked, object) << "at " << point.x << "," << point.y << " picked "
                                  << (picked
                                          ? std::string(static_cast<CDataObject*>(picked)->GetName().begin(),
                                                        static_cast<CDataObject*>(picked)->GetName().end())
                                          : std::string("nothing"));
    }
}

TEST_F(SampleCityTest, FrameMatchesTheReference)
{
    CentreOn(22.0f, 25.6f);
    const auto pixels = Frame();
    ASSERT_TRUE(gfx::WritePng(kFrame, kWidth, kHeight, pixels));
    const auto small = gfx::ScalePixels(pixels, kWidth, kHeight, kReferenceWidth, kReferenceHeight);
    const char* update = std::getenv("KORV_UPDATE_REFERENCE");
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(kReference.parent_path());
        ASSERT_TRUE(gfx::WritePng(kReference, kReferenceWidth, kReferenceHeight, small));
        GTEST_SKIP() << "wrote " << kReference;
    }
    const auto reference = gfx::LoadPicture(kReference, kReferenceWidth, kReferenceHeight);
    ASSERT_TRUE(reference) << "no reference picture " << kReference;
    ASSERT_EQ(reference->pixels.size(), small.size());
    // Software and hardware GL differ by a few levels at edges; a lost or moved object differs
    // by far more over many pixels.
    long total = 0;
    int far = 0;
    for (std::size_t i = 0; i < small.size(); ++i) {
        const int d = Distance(small[i], reference->pixels[i]);
        total += d;
        far += d > 24;
    }
    EXPECT_LT(static_cast<double>(total) / static_cast<double>(small.size()), 2.0) << "see " << kFrame;
    EXPECT_LT(far, static_cast<int>(small.size() / 100)) << "see " << kFrame;
}
