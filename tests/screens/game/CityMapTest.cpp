// The city map control on a scene of plain objects: loading once, the camera's bands and
// centring, edge, key and drag scrolling, picking and its lock, the balloon's placing, the camera
// commands, the detail settings and the engine's errors.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FakeCityScene.h"
#include "core/Exception.h"
#include "framework/app/GameSettings.h"
#include "framework/graphic/PostProcess.h"
#include "framework/ui/Panel.h"

namespace screentest {
namespace {

namespace gfx = platform::gfx;

// Drives the city map control over a fake scene, so that camera moves, picking and drawing can be
// checked without a real city file. The fake notes what the map asks of it and can be told to
// fail, to name the object under the cursor, or to call back while loading or drawing. SetUp
// installs it as the scene factory before the map is made, and a scene appears only when a test
// loads a city. Move and pick events go into one static list that is emptied before each
// measurement. Most positions assume a 40 by 40 map on a 1024 by 768 screen.
class CityMapTest : public uitest::UIFixture
{
protected:
    void SetUp() override
    {
        uitest::UIFixture::SetUp();
        // The balloon tests depend on the size of these pictures, so they are written before the
        // map is made.
        WriteCityMapPictures(root, kBalloonWidth, kBalloonHeight);
        UseFakeCity(city);
        map = std::make_unique<CityMap>();
        // The last argument comes back as the event's parameter, so one handler serves both: 1
        // marks a camera move and 3 a pick.
        map->SetHandler(kEventValueChanged, &CityMapTest::OnEvent, 1);
        map->SetHandler(kEventPick, &CityMapTest::OnEvent, 3);
        // The list is static and would otherwise carry over from the test before.
        events.clear();
    }

    void TearDown() override
    {
        // The map goes first, because unloading its scene still needs the fake city and the
        // fixture's engine. Clearing the factory afterwards keeps later tests from reaching this
        // city.
        map.reset();
        CityMap::SetSceneFactory(nullptr);
        uitest::UIFixture::TearDown();
    }

    void Load()
    {
        map->LoadCity(u"Korv1");
        // Drops whatever loading reported, so that a test counts only its own events.
        events.clear();
    }
    CCamera& Camera() { return map->Scene()->Camera(); }
    const D3DXVECTOR3& At() { return Camera().GetLookAt(); }
    // The height stays at 1.2, the value at which the map keeps its look-at point, so only x and z
    // vary between cases.
    void LookAt(float x, float z) { Camera().SetLookAt(D3DXVECTOR3(x, 1.2f, z)); }
    int EventsOf(int event) const
    {
        int count = 0;
        for (const Fired& fired : events)
            count += fired.event == event;
        return count;
    }
    // Edge and key scrolling scale with the frame time, so the expected distance is asked of the
    // engine and not written as a constant.
    float Step() const { return engine->TimeStep(0.1f); }

    // A box around one world point that shows at this screen point under the camera.
    CBoundingBox BoxAtScreen(float x, float y)
    {
        D3DVIEWPORT9 viewport;
        D3DXMATRIX projection;
        Camera().GetProjection(projection, viewport);
        // Vectors are rows here, so the view comes before the projection. Inverting the product
        // leads from the screen back into the world.
        const D3DXMATRIX viewProjection = Camera().GetViewMatrix() * projection;
        D3DXMATRIX toWorld;
        D3DXMatrixInverse(&toWorld, nullptr, &viewProjection);
        // Turns pixels into the range -1 to 1: x 512 gives 0 and x 1024 gives 1, while y is
        // reversed, so 0 gives 1 and 768 gives -1. The depth 0.5 is any point between the near and
        // far planes.
        const D3DXVECTOR3 clip(2.0f * x / 1024.0f - 1.0f, 1.0f - 2.0f * y / 768.0f, 0.5f);
        D3DXVECTOR3 world;
        // This transform also divides by w, which undoing a perspective projection requires.
        D3DXVec3TransformCoord(&world, &clip, &toWorld);
        // Both corners are the same point, so the box has no extent that could shift its place on
        // the screen.
        return CBoundingBox(world, world);
    }

    struct Fired
    {
        int event;
        std::uintptr_t object;
    };
    static void OnEvent(std::u16string_view, const EventArgs& args)
    {
        // A static function has no access to the fixture object, which is why the list it fills is
        // static too.
        events.push_back({int(args.param), args.object});
    }
    static inline std::vector<Fired> events;

    // The expected balloon positions are worked out from these sizes, so changing them means
    // changing those numbers.
    static constexpr int kBalloonWidth = 200, kBalloonHeight = 60;
    // Declared before the map so that it is destroyed after it, as the map's scene uses it.
    FakeCity city;
    std::unique_ptr<CityMap> map;
};

TEST_F(CityMapTest, LoadsTheNamedCityWithItsFoldersAndFillsTheScreen)
{
    EXPECT_FALSE(map->IsLoaded());
    map->LoadCity(u"Korv1");
    ASSERT_TRUE(map->IsLoaded());
    // The city's name is used twice, as the folder and as the file inside it.
    EXPECT_EQ(city.loadedPath, u"GameData\\Cities\\Korv1\\Korv1.dms");
    EXPECT_EQ(city.loadedRoot, u"GameData\\Cities\\Korv1\\");
    struct Slot
    {
        int slot;
        std::u16string_view folder;
    };
    // Each numbered slot must receive its own subfolder, and an empty text is the expected value
    // for some of them.
    for (const Slot& s : {Slot{1, u"Res\\"}, Slot{2, u"Res\\"}, Slot{3, u"Res\\"}, Slot{4, u""},
                          Slot{5, u"Terrain\\Heightmap\\"}, Slot{6, u"Terrain\\Tex\\"}, Slot{7, u""},
                          Slot{9, u"Data\\"}, Slot{11, u"Data\\"}, Slot{12, u""}, Slot{16, u"Terrain\\"}})
        EXPECT_EQ(city.folder(s.slot), s.folder) << s.slot;
    EXPECT_EQ(city.options, 0x284u);
    EXPECT_TRUE(city.fogBorder);
    EXPECT_EQ(city.shadowLight, D3DXVECTOR3(0.4f, 3.5f, 0.7f));
    EXPECT_FLOAT_EQ(city.animationSpeed, 0.95f);
    // The camera limits tested further down follow from this size: 40 - 1.5 gives the upper limit
    // of 38.5 on both axes.
    EXPECT_FLOAT_EQ(map->MapWidth(), 40.0f);
    EXPECT_FLOAT_EQ(map->MapDepth(), 40.0f);
    EXPECT_EQ(map->Left(), 0);
    EXPECT_EQ(map->Top(), 0);
    EXPECT_EQ(map->Width(), 1024);
    EXPECT_EQ(map->Height(), 768);
    EXPECT_TRUE(map->IsEnabled());
}

TEST_F(CityMapTest, SecondLoadChangesNothingEvenForAnotherCity)
{
    Load();
    LookAt(12.0f, 14.0f);
    // Wiped after the first load, so that a second load that set the scene up again would leave a
    // trace.
    city.options = 0;
    map->LoadCity(u"Other");
    map->LoadCity(u"Korv1");
    EXPECT_EQ(city.scenesMade, 1);
    EXPECT_EQ(city.loadedPath, u"GameData\\Cities\\Korv1\\Korv1.dms");
    EXPECT_EQ(city.options, 0u);
    // The camera stays where it was moved, so a repeated load does not centre it again either.
    EXPECT_EQ(At(), D3DXVECTOR3(12.0f, 1.2f, 14.0f));
}

TEST_F(CityMapTest, FramesDrawnWhileTheSceneLoadsLeaveTheMapOut)
{
    CDataObject& bar = city.Add(u"Visual=Bar");
    // Something to pick is placed under the cursor, otherwise the mouse move during loading would
    // prove nothing.
    city.underCursor = &bar;
    // Runs inside LoadCity, when the map has begun to load but does not yet count as loaded.
    city.duringLoad = [this] {
        map->Update();
        map->Draw(0, 0, 0);
        map->OnMouseMove(100, 100);
    };
    map->LoadCity(u"Korv1");
    EXPECT_EQ(city.draws, 0);
    EXPECT_EQ(city.animations, 0);
    EXPECT_EQ(map->hoveredObject, nullptr);
    map->Draw(0, 0, 0);
    EXPECT_EQ(city.draws, 1) << "drawn once loaded";
}

TEST_F(CityMapTest, LoadingProgressFillsTheBarFromTwentyFive)
{
    struct Case
    {
        int scene, bar;
    };
    // The scene's progress fills the remaining 75 points and the fraction is dropped: 5 gives 25 +
    // 3.75, shown as 28, and 50 gives 25 + 37.5, shown as 62.
    for (const Case& c : {Case{0, 25}, Case{1, 25}, Case{5, 28}, Case{50, 62}, Case{99, 99}, Case{100, 100}})
        EXPECT_EQ(CityMap::LoadingBarPercent(c.scene), c.bar) << c.scene;
}

TEST_F(CityMapTest, CentresOnTheHomePlaceOrTheMiddleOfTheMap)
{
    struct Case
    {
        std::u16string_view data;
        D3DXVECTOR3 home;
        D3DXVECTOR3 lookAt;
    };
    // The camera looks one unit beyond the chosen point in z: the middle 20 becomes 21, and the
    // home at 12 becomes 13.
    const Case cases[] = {
        {u"Place=shop", {10, 0, 12}, {20.0f, 1.2f, 21.0f}}, // no home object: the middle
        {u"Place=HOME", {10, 0, 12}, {10.0f, 1.2f, 13.0f}},
    };
    for (const Case& c : cases) {
        city = FakeCity();
        // Placed before the home object, so that taking simply the first object of the scene would
        // fail.
        city.Add(u"Visual=Bar", {3, 0, 3});
        city.Add(c.data, c.home);
        // A loaded map ignores further loads, so each case needs a new one.
        map = std::make_unique<CityMap>();
        Load();
        EXPECT_EQ(At(), c.lookAt) << platform::Utf16ToUtf8(c.data);
        // The start pose of the default view, zoomed out: the eye stays above and behind.
        EXPECT_GT(Camera().GetEye().y, 2.5f);
        EXPECT_GT(Camera().GetEye().z, c.lookAt.z + 1.2f);
        // Moves the camera away, so that the call below has something to undo.
        LookAt(30.0f, 30.0f);
        map->CentreOnHome();
        EXPECT_EQ(At(), c.lookAt);
    }
}

TEST_F(CityMapTest, CentringOnAnObjectKeepsTheLookAtInsideTheBands)
{
    Load();
    struct Case
    {
        D3DXVECTOR3 position;
        float x, z;
    };
    // One is added to z and then each axis is held within its limits. For the second case x 0.2
    // rises to 1.5 and z 50 + 1 falls to 38.5, and for the third z 0 + 1 rises to 6.5.
    for (const Case& c :
         {Case{{10, 0, 12}, 10.0f, 13.0f}, Case{{0.2f, 0, 50}, 1.5f, 38.5f}, Case{{45, 0, 0}, 38.5f, 6.5f}}) {
        const auto object = MakeSceneObject(u"Visual=Bar", c.position);
        map->CentreOnObject(object.get());
        EXPECT_FLOAT_EQ(At().x, c.x);
        EXPECT_FLOAT_EQ(At().z, c.z);
    }
    EXPECT_EQ(EventsOf(1), 0) << "centring is not a move";
}

TEST_F(CityMapTest, MovesOntoOrPastABandEdgeAreDroppedAndStillReported)
{
    Load();
    struct Case
    {
        D3DXVECTOR3 from;
        float dx, dz;
        D3DXVECTOR3 to;
    };
    // Unlike centring, a move is dropped and not shortened to fit, and the limits themselves are
    // out of reach. 2.5 - 1.0 lands on 1.5 and is refused, while 2.5 - 0.5 gives 2.0 and is taken.
    const Case cases[] = {
        {{2.5f, 1.2f, 10}, -1.0f, 0, {2.5f, 1.2f, 10}}, // x onto 1.5
        {{2.5f, 1.2f, 10}, -0.5f, 0, {2.0f, 1.2f, 10}},
        {{37.5f, 1.2f, 10}, 1.0f, 0, {37.5f, 1.2f, 10}},   // x onto width - 1.5
        {{20, 1.2f, 7.5f}, 0, -1.0f, {20, 1.2f, 7.5f}},    // z onto 6.5
        {{20, 1.2f, 37.5f}, 0, 1.0f, {20, 1.2f, 37.5f}},   // z onto depth - 1.5
        {{2.5f, 1.2f, 10}, -3.0f, 2.0f, {2.5f, 1.2f, 12}}, // each axis on its own
    };
    for (const Case& c : cases) {
        Camera().SetLookAt(c.from);
        events.clear();
        map->MoveCamera(c.dx, c.dz);
        EXPECT_EQ(At(), c.to) << c.from.x << " " << c.dx << " " << c.dz;
        // One event per call, even when neither axis moved, so a listener cannot take the event as
        // proof of a change.
        EXPECT_EQ(EventsOf(1), 1);
    }
}

TEST_F(CityMapTest, CursorInACornerScrollsBothAxesAndReportsTwice)
{
    Load();
    struct Case
    {
        int x, y;
        float dx, dz;
    };
    // The first two cases lie in corners and the others on a single edge. On a screen 768 high, y
    // 758 already counts as the bottom edge.
    for (const Case& c :
         {Case{5, 5, -1, -1}, Case{1020, 760, 1, 1}, Case{0, 400, -1, 0}, Case{500, 758, 0, 1}}) {
        LookAt(20.0f, 20.0f);
        events.clear();
        // Update reads the platform's cursor position, so no mouse message is needed to scroll.
        gfx::SetCursorPosition(c.x, c.y);
        map->Update();
        EXPECT_FLOAT_EQ(At().x, 20.0f + c.dx * Step()) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(At().z, 20.0f + c.dz * Step()) << c.x << "," << c.y;
        // Each axis is moved by its own call, so a corner reports 1 + 1 = 2 moves and a plain edge
        // reports 1.
        EXPECT_EQ(EventsOf(1), int(std::fabs(c.dx) + std::fabs(c.dz)));
    }
    // Off the edges, and with scrolling off, only the animation runs.
    LookAt(20.0f, 20.0f);
    events.clear();
    gfx::SetCursorPosition(500, 400);
    map->Update();
    gfx::SetCursorPosition(0, 0);
    map->scrollingEnabled = false;
    // Earlier updates have already advanced the animation, so only the difference counts.
    const int animations = city.animations;
    map->Update();
    EXPECT_EQ(city.animations, animations + 1);
    EXPECT_EQ(At(), D3DXVECTOR3(20.0f, 1.2f, 20.0f));
    EXPECT_TRUE(events.empty());
}

TEST_F(CityMapTest, ArrowKeysScrollWhileScrollingIsOn)
{
    Load();
    struct Case
    {
        int key;
        float dx, dz;
    };
    // Up lowers z and down raises it. The letter stands for keys that must not move the camera.
    for (const Case& c : {Case{gfx::kVkLeft, -1, 0}, Case{gfx::kVkUp, 0, -1}, Case{gfx::kVkRight, 1, 0},
                          Case{gfx::kVkDown, 0, 1}, Case{'A', 0, 0}}) {
        LookAt(20.0f, 20.0f);
        map->OnKeyDown(c.key);
        EXPECT_FLOAT_EQ(At().x, 20.0f + c.dx * Step()) << c.key;
        EXPECT_FLOAT_EQ(At().z, 20.0f + c.dz * Step()) << c.key;
    }
    LookAt(20.0f, 20.0f);
    // Locking the input also stops scrolling, so the same key that moved the camera above now does
    // nothing.
    map->SetInputLocked(true);
    map->OnKeyDown(gfx::kVkLeft);
    EXPECT_EQ(At(), D3DXVECTOR3(20.0f, 1.2f, 20.0f));
}

TEST_F(CityMapTest, RightDragMovesAgainstTheMouseOnlyWhileScrollingIsOn)
{
    Load();
    LookAt(20.0f, 20.0f);
    map->OnMouseDown(kMouseRight, 100, 100);
    map->OnMouseMove(150, 130);
    // A pixel counts as 0.01 units against the drag: 50 to the right gives 20 - 0.5, and 30 down
    // gives 20 - 0.3.
    EXPECT_FLOAT_EQ(At().x, 19.5f);
    EXPECT_FLOAT_EQ(At().z, 19.7f);
    // The anchor follows the mouse after each move, so the next one is measured from here and not
    // from where the button went down.
    EXPECT_EQ(map->DragAnchorX(), 150.0f);
    map->OnMouseUp(kMouseRight, 150, 130);
    EXPECT_FALSE(map->IsDragging());

    // Scrolling off: the drag starts but moves nothing and keeps its first anchor.
    LookAt(20.0f, 20.0f);
    map->scrollingEnabled = false;
    map->OnMouseDown(kMouseRight, 100, 100);
    EXPECT_TRUE(map->IsDragging());
    map->OnMouseMove(150, 130);
    map->OnMouseMove(180, 160);
    EXPECT_EQ(At(), D3DXVECTOR3(20.0f, 1.2f, 20.0f));
    EXPECT_EQ(map->DragAnchorX(), 100.0f);
    EXPECT_EQ(map->DragAnchorY(), 100.0f);
    // Releasing the button ends the drag, also on a disabled map.
    map->Enable(false);
    map->OnMouseUp(kMouseRight, 180, 160);
    EXPECT_FALSE(map->IsDragging());
    EXPECT_EQ(EventsOf(3), 0) << "the right button never picks";
}

TEST_F(CityMapTest, LeftClickReportsThePickableObjectWithTheSoundOrNothingSilently)
{
    CDataObject& bar = city.Add(u"Visual=Bar");
    CDataObject& stranger = city.Add(u"Citizen=Nobody"); // names no citizen
    Load();
    // Gives the map a sound for each of its sound events, numbered from 10, so a played number
    // tells which event caused it.
    uitest::SoundAll(*map);
    struct Case
    {
        CDataObject* under;
        bool locked;
        std::uintptr_t reported;
        bool sound;
    };
    const Case cases[] = {
        {&bar, false, reinterpret_cast<std::uintptr_t>(&bar), true},
        {&bar, true, 0, false},       // picking locked
        {nullptr, false, 0, false},   // empty ground
        {&stranger, false, 0, false}, // not pickable
    };
    for (const Case& c : cases) {
        city.underCursor = c.under;
        map->SetInputLocked(c.locked);
        events.clear();
        sound.played.clear();
        map->OnMouseDown(kMouseLeft, 300, 300);
        map->OnMouseUp(kMouseLeft, 300, 300);
        // A click is reported even when nothing was picked. The object is then 0, and a listener
        // has to expect that.
        ASSERT_EQ(EventsOf(3), 1);
        EXPECT_EQ(events.back().object, c.reported);
        EXPECT_EQ(!sound.played.empty(), c.sound);
        if (c.sound)
            EXPECT_EQ(sound.played.front().id, 10 + kSoundPress);
    }
}

TEST_F(CityMapTest, HoverKeepsTheFirstObjectUnderTheMousePickableOrNot)
{
    CDataObject& stranger = city.Add(u"Citizen=Nobody");
    Load();
    city.underCursor = &stranger;
    map->OnMouseMove(10, 10);
    // Hovering remembers an object even if it cannot be picked. Whether it gets a balloon is
    // decided later, when the map is drawn.
    EXPECT_EQ(map->hoveredObject, &stranger);
    city.underCursor = nullptr;
    map->Enable(false);
    map->OnMouseMove(12, 12);
    // A disabled map leaves the old object in place and does not clear it, so the hover can be out
    // of date until the map is enabled and the mouse moves again.
    EXPECT_EQ(map->hoveredObject, &stranger) << "a disabled map does not pick";
    map->Enable(true);
    map->OnMouseMove(12, 12);
    EXPECT_EQ(map->hoveredObject, nullptr);
}

TEST_F(CityMapTest, BalloonFlipsNearTheRightEdgeLiftsNearTheBottomAndStaysOnTheScreen)
{
    CDataObject& bar = city.Add(u"Visual=Bar");
    Load();
    // The map reports only the number of the picture it drew, so the numbers of both pictures are
    // looked up for comparison.
    const int normal = engine->LoadImage(CityMap::kBalloonPicture, true);
    const int flipped = engine->LoadImage(CityMap::kFlippedBalloonPicture, true);
    struct Case
    {
        float x, y;
        int picture;
        float balloonX, balloonY;
    };
    // The balloon stands on the point, its top being y - 60, so 300 gives 240. Flipped, it ends at
    // the point, so 900 - 200 gives 700. At the bottom its lower edge is held at 728, which puts
    // the top at 668.
    const Case cases[] = {
        {500, 300, normal, 500, 240},  {900, 300, flipped, 700, 240}, // 900 + 200 reaches the right edge
        {823, 300, normal, 823, 240},                                 // 823 + 200 stays short of it
        {500, 780, normal, 500, 668},                                 // lifted to 728 - height
        {900, 790, flipped, 700, 668}, {500, 30, normal, 500, 0}, // 30 - 60 would leave the screen at the top
        {-40, 300, normal, 0, 240},                               // an object half off the left edge
    };
    for (const Case& c : cases) {
        bar.GetWorldBox() = BoxAtScreen(c.x, c.y);
        // Set directly, so the placing is tested without a pick.
        map->hoveredObject = &bar;
        map->Draw(0, 0, 0);
        EXPECT_EQ(map->BalloonPictureDrawn(), c.picture) << c.x << "," << c.y;
        // The point went through an inverted matrix and back, so a small rounding error is
        // allowed.
        EXPECT_NEAR(map->BalloonX(), c.balloonX, 0.05f) << c.x << "," << c.y;
        EXPECT_NEAR(map->BalloonY(), c.balloonY, 0.05f) << c.x << "," << c.y;
    }
    // No balloon while the pages hide them, nor over an object that cannot be picked.
    map->balloonsShown = false;
    map->Draw(0, 0, 0);
    EXPECT_EQ(map->BalloonPictureDrawn(), -1);
    map->balloonsShown = true;
    const auto stranger = MakeSceneObject(u"Citizen=Nobody", {});
    map->hoveredObject = stranger.get();
    map->Draw(0, 0, 0);
    EXPECT_EQ(map->BalloonPictureDrawn(), -1);
}

TEST_F(CityMapTest, SceneIsDrawnInsideThePostProcessingCapture)
{
    // An engine whose device loads the effect chain, switched on.
    const std::filesystem::path effects = std::filesystem::path(KORV_TEST_SOURCE_DIR) / "data" / "effects";
    // The effect files have to be in the data root before the new engine's device loads them.
    std::filesystem::create_directories(root / "system");
    for (const char* name : graphic::kPostEffectFiles)
        std::filesystem::copy_file(effects / name, root / "system" / name);
    // What uses the engine is destroyed before the engine itself, and only then is the new one
    // made.
    map.reset();
    manager.reset();
    engine.reset();
    engine = std::make_unique<graphic::Engine>();
    auto recording = std::make_unique<platform::gfx::RecordingDevice>();
    // The plain pointer is taken before ownership moves into the engine, which leaves the unique
    // pointer empty.
    device = recording.get();
    engine->UseDevice(std::move(recording), true);
    engine->SetPostChainOn(true);
    // Drawing and capturing have to happen inside a frame, which EndFrame closes at the end of the
    // test.
    ASSERT_TRUE(engine->BeginFrame());
    map = std::make_unique<CityMap>();
    Load();
    ASSERT_NE(engine->Post(), nullptr);
    bool captured = false;
    // Runs in the middle of the scene's drawing, the moment at which capturing must be on. The
    // flag starts as false, so a scene that is never drawn fails the test as well.
    city.onDraw = [&] { captured = engine->Post()->Capturing(); };
    map->Draw(0, 0, 0);
    EXPECT_TRUE(captured);
    EXPECT_FALSE(engine->Post()->Capturing()) << "the pages are drawn over the chain's result";
    engine->EndFrame();
}

TEST_F(CityMapTest, OnlyTheThreeExactCameraCommandsChangeTheView)
{
    Load();
    struct Case
    {
        std::u16string_view line;
        int mode;
    };
    // The whole line must match, so lower case, a trailing space or a missing mode changes
    // nothing. The side view has no command either, although the camera knows it.
    const Case cases[] = {
        {u"CHASECAM TOP", CCamera::kTop},       {u"CHASECAM FRONT", CCamera::kFront},
        {u"CHASECAM NORMAL", CCamera::kBehind}, {u"chasecam top", CCamera::kSide},
        {u"CHASECAM SIDE", CCamera::kSide},     {u"CHASECAM TOP ", CCamera::kSide},
        {u"CHASECAM", CCamera::kSide},          {u"", CCamera::kSide},
    };
    for (const Case& c : cases) {
        // None of the commands leads to the side view, so starting from it makes each accepted
        // command visible.
        Camera().SetViewMode(CCamera::kSide);
        const D3DXVECTOR3 eye = Camera().GetEye();
        map->SetCameraMode(c.line);
        EXPECT_EQ(Camera().GetViewMode(), c.mode) << platform::Utf16ToUtf8(c.line);
        if (c.mode == CCamera::kSide)
            EXPECT_EQ(Camera().GetEye(), eye);
    }
}

TEST_F(CityMapTest, DetailSettingsReachTheRendererAndTheScene)
{
    // ApplySettings takes no argument and reads the current settings record, which this one
    // becomes when it is made.
    GameSettings settings;
    Load();
    struct Case
    {
        int texture, world, shadow;
        float scale, threshold;
        bool shadows;
        int passes;
    };
    // Each texture step halves the scale, from 1 down to 0.125 at step 3, and values outside 0 to
    // 3 fall back to full size. World detail outside 0 to 2 falls back to the threshold 0.
    const Case cases[] = {
        {0, 0, 0, 1.0f, 0.0f, false, 0},  {1, 1, 1, 0.5f, 2.0f, true, 1}, {2, 2, 6, 0.25f, 5.0f, true, 6},
        {3, 0, 1, 0.125f, 0.0f, true, 1}, {4, 3, 6, 1.0f, 0.0f, true, 6}, {-1, -1, 0, 1.0f, 0.0f, false, 0},
    };
    for (const Case& c : cases) {
        settings.textureDetail = c.texture;
        settings.worldDetail = c.world;
        settings.shadowDetail = c.shadow;
        map->ApplySettings();
        EXPECT_FLOAT_EQ(city.textureScale, c.scale) << c.texture;
        EXPECT_FLOAT_EQ(city.detailThreshold, c.threshold) << c.world;
        EXPECT_EQ(city.shadows, c.shadows) << c.shadow;
        // Strength and pass count are compared only while shadows are on, as they matter only
        // then.
        if (c.shadows) {
            EXPECT_FLOAT_EQ(city.shadowStrength, 0.3f);
            EXPECT_EQ(city.shadowPasses, c.passes);
        }
    }
}

TEST_F(CityMapTest, EngineErrorsBecomeTheMapsGraphicsError)
{
    struct Case
    {
        bool create, load, draw;
        int line;
        std::u16string_view parameters;
    };
    // One case for each stage at which the engine can fail. The expected text joins the engine's
    // message and its source, and the number tells the stages apart.
    const Case cases[] = {
        {true, false, false, 116, u"Error Msg: Cannot create the device<br>Source: CDevice"},
        {false, true, false, 154, u"Error Msg: Cannot open the scene file<br>Source: File Exception"},
        {false, false, true, 406, u"Error Msg: DrawSubset failed<br>Source: D3DError"},
    };
    for (const Case& c : cases) {
        city = FakeCity();
        city.failToCreate = c.create;
        city.failToLoad = c.load;
        city.failToDraw = c.draw;
        map = std::make_unique<CityMap>();
        // Loading and drawing share one block. When loading throws, drawing is skipped, and the
        // line that adds a failure is reached only if neither threw.
        try {
            map->LoadCity(u"Korv1");
            map->Draw(0, 0, 0);
            ADD_FAILURE() << "no error at line " << c.line;
        } catch (const CExcep&) {
            // The engine's own type must not leave the map, so catching it here counts as a
            // failure.
            ADD_FAILURE() << "the engine's own error escaped at line " << c.line;
        } catch (const Exception& error) {
            EXPECT_EQ(error.Description(), u"GFX Engine Error.");
            EXPECT_EQ(error.Parameters().value_or(u""), c.parameters);
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_EQ(error.File(), u".\\map");
        }
    }
}

TEST_F(CityMapTest, WithoutACityTheMapIgnoresLocksCommandsAndDraws)
{
    map->SetInputLocked(true);
    // A lock without a loaded city is ignored, not remembered, so a city loaded afterwards would
    // start unlocked.
    EXPECT_TRUE(map->scrollingEnabled);
    EXPECT_FALSE(map->InputLocked());
    map->SetCameraMode(u"CHASECAM TOP");
    map->CentreOnHome();
    map->Draw(0, 0, 0);
    map->Update();
    EXPECT_EQ(map->FindCitizenObject(u"Kim"), nullptr);
    // None of these calls may create a scene as a side effect, since only loading does that.
    EXPECT_EQ(city.scenesMade, 0);
}

TEST_F(CityMapTest, DestroyingTheMapUnloadsItsSceneOnce)
{
    Load();
    map->Unload();
    EXPECT_FALSE(map->IsLoaded());
    map.reset();
    // The explicit unload and the destructor together must unload the scene once, so the
    // destructor has to notice that it is already gone.
    EXPECT_EQ(city.unloads, 1);
}

TEST_F(CityMapTest, FindsTheFirstObjectOfACitizenWhateverTheLetterCase)
{
    city.Add(u"Visual=Bar");
    CDataObject& first = city.Add(u"Citizen=Kim");
    city.Add(u"Citizen=KIM");
    Load();
    // Both citizen objects match "kim" when case is ignored, so the order in the scene decides.
    // The object before them names no citizen and is passed over.
    EXPECT_EQ(map->FindCitizenObject(u"kim"), &first);
    EXPECT_EQ(map->FindCitizenObject(u"Otto"), nullptr);
}

} // namespace
} // namespace screentest
