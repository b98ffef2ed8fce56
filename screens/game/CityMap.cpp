// The city map: loading the city, the camera's bands and moves, scrolling, picking, balloons, the
// detail settings and the drawing of the scene inside the post-processing capture.
#include "screens/game/CityMap.h"

#include <algorithm>
#include <cmath>

#include "core/Exception.h"
#include "core/Trace.h"
#include "engine3d/Excep.h"
#include "framework/app/GameApp.h"
#include "framework/app/GameSettings.h"
#include "framework/graphic/Engine.h"
#include "framework/ui/UIGraphics.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "platform/gfx/Input.h"
#include "platform/gfx/MessageQueue.h"
#include "screens/game/MapWorld.h"

namespace {

// Loads a city into a 3D scene, moves a camera over it, reports what the mouse picks and draws the
// scene with a balloon over the hovered object. SetSceneFactory has to supply the factory, which
// all maps share, before LoadCity can do anything. LoadCity then creates the scene, loads it and
// places the camera; until that is done, loading_ keeps Update, picking and Draw away from it.
// HoverPick stores the object under the mouse in hoveredObject, and Draw uses it for the balloon.
// That pointer belongs to the scene, so Unload clears it before the scene goes.
CitySceneFactory& SceneFactory()
{
    static CitySceneFactory factory;
    return factory;
}

// Where an engine error was met, as the error record names it.
constexpr int kLineCreate = 116;
constexpr int kLineLoad = 154;
constexpr int kLineDraw = 406;

// The 3D engine's error as the map reports it: the program ends through the error log.
Exception EngineError(const CExcep& error, int line)
{
    // Only builds the exception; the callers throw it. The texts become UTF-8 because the format
    // is narrow, and the temporaries behind c_str() live until the whole expression has been
    // evaluated.
    return Exception(u"GFX Engine Error.", u"class CityMap *",
                     platform::FormatWide("Error Msg: %s<br>Source: %s",
                                          platform::Utf16ToUtf8(error.GetDescription()).c_str(),
                                          platform::Utf16ToUtf8(error.GetSource()).c_str()),
                     line, ".\\map");
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b)
{
    return platform::EqualsNoCase(platform::Utf16ToUtf8(a), platform::Utf16ToUtf8(b));
}

// Strictly between the two limits.
bool InsideBand(float value, float low, float high)
{
    // A value exactly on a limit counts as outside.
    return low < value && value < high;
}

// The renderer's options for the map: meshes, ground, and objects only while shown.
constexpr std::uint32_t kRenderOptions = 0x284;
constexpr D3DXVECTOR3 kShadowLight{0.4f, 3.5f, 0.7f};
constexpr float kAnimationSpeed = 0.95f;
constexpr float kShadowStrength = 0.3f;
constexpr float kCentreZoom = 2.0f;
// The camera looks at a point this far before the one it centres on.
constexpr float kCentreAhead = 1.0f;

// A world point on the 1024 x 768 screen, as the device's view, projection and full-screen
// viewport place it.
D3DXVECTOR3 ProjectToScreen(const D3DXVECTOR3& point, const CCamera& camera)
{
    // The projected point runs from -1 to 1 on both axes with y upwards, while the screen counts y
    // downwards, hence the minus. (0, 0) lands at 512, 384 and (0.5, 0.5) at 768, 192.
    D3DVIEWPORT9 viewport;
    viewport.Width = ui::kScreenWidth;
    viewport.Height = ui::kScreenHeight;
    D3DXMATRIX projection;
    camera.GetProjection(projection, viewport);
    const D3DXMATRIX viewProjection = camera.GetViewMatrix() * projection;
    D3DXVECTOR3 clip;
    D3DXVec3TransformCoord(&clip, &point, &viewProjection);
    return D3DXVECTOR3((1.0f + clip.x) * 0.5f * ui::kScreenWidth, (1.0f - clip.y) * 0.5f * ui::kScreenHeight,
                       clip.z);
}

} // namespace

CityMap::CityMap() : Control(u"map") {}

CityMap::~CityMap()
{
    // Does nothing if the city was already unloaded.
    Unload();
}

void CityMap::SetSceneFactory(CitySceneFactory factory)
{
    // An empty factory is allowed: LoadCity then returns without doing anything.
    SceneFactory() = std::move(factory);
}

// ---- Loading ----

std::u16string CityMap::CityFolder(std::u16string_view city)
{
    return u"GameData\\Cities\\" + std::u16string(city);
}

std::u16string CityMap::ScenePath(std::u16string_view city)
{
    // The scene file is named after its folder: Korvane gives GameData\Cities\Korvane\Korvane.dms.
    return CityFolder(city) + u"\\" + std::u16string(city) + u".dms";
}

void CityMap::LoadCity(std::u16string_view city)
{
    // A loaded city is never replaced; Unload has to come first, or the call is ignored.
    if (scene_ || !SceneFactory())
        return;
    try {
        // Creation and loading have separate try blocks so that the error record tells which of
        // the two failed.
        CreateEngineObjects();
    } catch (const CExcep& error) {
        throw EngineError(error, kLineCreate);
    }
    // The loading bar draws frames while the scene loads: the map stays out of them until the
    // scene is whole.
    loading_ = true;
    try {
        // The settings come before Load because the texture scale governs how textures are loaded.
        ApplySettings();
        // Replaces the default root that SetFolders put in; Load finds the city's files through
        // these folders.
        folders_.SetRoot(CityFolder(city));
        scene_->Load(ScenePath(city), folders_, &CityMap::OnLoadProgress);
        // Has to follow Load: it needs the ground size and the objects of the loaded scene.
        SetupCamera();
    } catch (const CExcep& error) {
        throw EngineError(error, kLineLoad);
    }
    loading_ = false;
}

void CityMap::CreateEngineObjects()
{
    if (graphic::Engine* engine = graphic::Engine::Instance()) {
        balloonPicture_ = engine->LoadImage(kBalloonPicture, true);
        flippedBalloonPicture_ = engine->LoadImage(kFlippedBalloonPicture, true);
    }
    // The scene stays in a local until its engine objects exist. If that step throws, scene_ is
    // still null and LoadCity can be called again.
    std::unique_ptr<CityScene> scene = SceneFactory()();
    if (!scene)
        return;
    scene->CreateEngineObjects();
    scene_ = std::move(scene);
    SetFolders();
}

void CityMap::SetFolders()
{
    struct Slot
    {
        int slot;
        std::u16string_view folder;
    };
    // Each entry ties a folder slot of the engine to a path; an empty path is set explicitly too,
    // and several slots may share one folder.
    static constexpr Slot kSlots[] = {
        {1, u"Res"},          {2, u"Res"}, {3, u"Res"},      {4, u""},     {5, u"Terrain\\Heightmap"},
        {6, u"Terrain\\Tex"}, {7, u""},    {8, u""},         {9, u"Data"}, {10, u"Data"},
        {11, u"Data"},        {12, u""},   {16, u"Terrain"},
    };
    for (const Slot& entry : kSlots)
        folders_.SetFolder(entry.folder, entry.slot);
    folders_.SetRoot(u"GameData\\Cities\\Korvane");
}

// A static callback without a map pointer, so it reaches the loading bar through the application
// instance.
void CityMap::OnLoadProgress(int percent)
{
    if (GameApp* app = GameApp::Instance())
        app->SetLoadingProgress(LoadingBarPercent(percent));
}

void CityMap::SetupCamera()
{
    // The ground size comes in cells and is kept in world units, the same units as the camera
    // bands.
    mapWidth_ = static_cast<float>(scene_->GroundWidthCells()) * kCellSize;
    mapDepth_ = static_cast<float>(scene_->GroundHeightCells()) * kCellSize;
    scene_->SetRenderOptions(kRenderOptions);
    scene_->SetFogBorder(true);
    scene_->SetShadowLight(kShadowLight);
    scene_->RestartAnimation(kAnimationSpeed);

    // The middle of the map is the fallback when no object is marked as home.
    homeX_ = mapWidth_ * 0.5f;
    homeZ_ = mapDepth_ * 0.5f;
    scene_->ResetObjects();
    // The first object whose Place is "home", in any letter case, wins; later ones are not looked
    // at.
    for (CDataObject* object = nullptr; scene_->NextObject(object);) {
        const std::optional<std::u16string> place = object->GetCustomData().Get(u"Place");
        if (place && EqualsNoCase(*place, u"home")) {
            const D3DXVECTOR3 position = object->GetPosition();
            homeX_ = position.x;
            homeZ_ = position.z;
            break;
        }
    }
    CentreOnHome();
    // The control covers the whole screen, so mouse positions over the map are screen positions,
    // as Pick and the edge scrolling use them.
    SetPos(0, 0);
    SetSize(ui::kScreenWidth, ui::kScreenHeight);
    Enable(true);
}

void CityMap::Unload()
{
    if (!scene_)
        return;
    // The object dies with the scene, so the pointer is dropped before anything is unloaded.
    hoveredObject = nullptr;
    scene_->Unload();
    scene_.reset();
}

// ---- Settings ----

void CityMap::ApplySettings()
{
    const GameSettings* settings = GameSettings::Instance();
    if (!scene_ || !settings)
        return;
    // Textures are never loaded larger than their files.
    static constexpr float kTextureScales[] = {1.0f, 0.5f, 0.25f, 0.125f};
    const int texture = settings->textureDetail;
    // Level 2 loads textures at a quarter of their size; a level outside 0..3 falls back to full
    // size.
    scene_->SetTextureScale(texture >= 0 && texture < 4 ? kTextureScales[texture] : 1.0f);
    static constexpr float kThresholds[] = {0.0f, 2.0f, 5.0f};
    const int world = settings->worldDetail;
    // A level outside 0..2 gives threshold 0, the same as level 0.
    const float threshold = world >= 0 && world < 3 ? kThresholds[world] : 0.0f;
    const int shadows = settings->shadowDetail;
    // One setting serves twice: 0 turns shadows off, and any other value is also the number of
    // passes.
    ApplyDetail(shadows != 0, kShadowStrength, shadows, threshold);
}

void CityMap::ApplyDetail(bool shadows, float shadowStrength, int shadowPasses, float detailThreshold)
{
    if (!scene_)
        return;
    scene_->SetShadows(shadows, shadowStrength, shadowPasses);
    scene_->SetDetailThreshold(detailThreshold);
}

// ---- Camera ----

void CityMap::PlaceCamera(float x, float z)
{
    // Pan and Move are relative, so the look-at point is first put back to x = 0, z = 0; only then
    // do they end at exactly x and z. Without that, each call would add to the previous position.
    // Callers check that there is a scene.
    CCamera& camera = scene_->Camera();
    camera.SetLookAt(D3DXVECTOR3(0.0f, 1.2f, 0.0f));
    // The view mode places the eye and the look-at height of its start pose.
    camera.SetViewMode(camera.GetViewMode());
    camera.Zoom(kCentreZoom);
    camera.Pan(x);
    camera.Move(z);
}

void CityMap::CentreOnHome()
{
    // Unlike CentreOnObject, this does not hold the point within the camera bands.
    if (scene_)
        PlaceCamera(homeX_, homeZ_ + kCentreAhead);
}

void CityMap::CentreOnObject(CDataObject* object)
{
    if (!scene_ || !object)
        return;
    const D3DXVECTOR3 position = object->GetPosition();
    // A map narrower than its bands keeps the lower limit.
    const float x = std::fmax(kBandX, std::fmin(position.x, mapWidth_ - kBandX));
    // The offset is added before the limits are applied, so the final look-at point is what stays
    // in the band. A camera placed exactly on a limit can still move inward, because MoveCamera
    // tests the new position, not the current one.
    const float z = std::fmax(kBandNearZ, std::fmin(position.z + kCentreAhead, mapDepth_ - kBandFarZ));
    PlaceCamera(x, z);
}

void CityMap::MoveCamera(float dx, float dz)
{
    if (scene_) {
        CCamera& camera = scene_->Camera();
        // The axes are tested separately, so a diagonal move against an edge still slides along
        // it. A step that would reach or cross a limit is dropped whole, not shortened: with a
        // limit of 90, a camera at 89.5 asked to move by 1 stays at 89.5.
        if (InsideBand(camera.GetLookAt().x + dx, kBandX, mapWidth_ - kBandX))
            camera.Pan(dx);
        if (InsideBand(camera.GetLookAt().z + dz, kBandNearZ, mapDepth_ - kBandFarZ))
            camera.Move(dz);
    }
    // Fires even when both steps were refused, so listeners cannot take it as proof that the
    // camera moved.
    FireEvent(kEventValueChanged, EventArgs{});
}

void CityMap::SetCameraMode(std::u16string_view command)
{
    struct Mode
    {
        std::u16string_view command;
        int mode;
    };
    static constexpr Mode kModes[] = {{u"CHASECAM TOP", CCamera::kTop},
                                      {u"CHASECAM FRONT", CCamera::kFront},
                                      {u"CHASECAM NORMAL", CCamera::kBehind}};
    if (!scene_)
        return;
    // The command must match exactly, including case; an unknown one leaves the view as it is.
    for (const Mode& entry : kModes)
        if (command == entry.command)
            scene_->Camera().SetViewMode(entry.mode);
}

void CityMap::SetInputLocked(bool locked)
{
    if (!scene_)
        return;
    // Locking stops scrolling and picking by click, but hovering still follows the mouse. Before a
    // city exists the call has no effect.
    scrollingEnabled = !locked;
    pickingLocked_ = locked;
}

// ---- Objects ----

bool CityMap::IsPickable(CDataObject* object)
{
    if (!object)
        return false;
    // A Citizen entry decides alone: if that citizen is not shown, the object is not pickable even
    // if it also has a Visual entry.
    CCustomData& data = object->GetCustomData();
    if (const std::optional<std::u16string> citizen = data.Get(u"Citizen"))
        return gameworld::IsCitizenShown(*citizen);
    return data.IndexOf(u"Visual") >= 0;
}

CDataObject* CityMap::FindCitizenObject(std::u16string_view name)
{
    if (!scene_)
        return nullptr;
    // The search starts from the first object on each call and returns the first match. The
    // pointer belongs to the scene and is valid only until Unload.
    scene_->ResetObjects();
    for (CDataObject* object = nullptr; scene_->NextObject(object);) {
        const std::optional<std::u16string> citizen = object->GetCustomData().Get(u"Citizen");
        if (citizen && EqualsNoCase(*citizen, name))
            return object;
    }
    return nullptr;
}

// ---- Input ----

float CityMap::ScrollStep() const
{
    const GameSettings* settings = GameSettings::Instance();
    // Without settings the speed is 0.1; without an engine the speed itself is the step.
    const float speed = settings ? settings->mapScrollSpeed : 0.1f;
    const graphic::Engine* engine = graphic::Engine::Instance();
    return engine ? engine->TimeStep(speed) : speed;
}

void CityMap::Update()
{
    if (!visible_ || !scene_ || loading_)
        return;
    // Runs before the scrolling check, so the city stays animated while input is locked.
    scene_->Animate();
    if (!scrollingEnabled)
        return;
    const float step = ScrollStep();
    // The cursor is polled instead of waiting for move events, so a mouse resting at the edge
    // keeps scrolling. The four tests are independent: in a corner both axes move, with one event
    // for each.
    const platform::gfx::MousePosition cursor = platform::gfx::CursorPosition();
    if (cursor.x <= kEdge)
        MoveCamera(-step, 0.0f);
    if (cursor.x >= ui::kScreenWidth - kEdge)
        MoveCamera(step, 0.0f);
    if (cursor.y <= kEdge)
        MoveCamera(0.0f, -step);
    if (cursor.y >= ui::kScreenHeight - kEdge)
        MoveCamera(0.0f, step);
}

void CityMap::OnKeyDown(int virtualKey)
{
    namespace gfx = platform::gfx;
    if (!scrollingEnabled)
        return;
    const float step = ScrollStep();
    switch (virtualKey) {
    case gfx::kVkLeft:
        MoveCamera(-step, 0.0f);
        break;
    case gfx::kVkUp:
        MoveCamera(0.0f, -step);
        break;
    case gfx::kVkRight:
        MoveCamera(step, 0.0f);
        break;
    case gfx::kVkDown:
        MoveCamera(0.0f, step);
        break;
    default:
        break;
    }
}

void CityMap::OnMouseDown(int button, int x, int y)
{
    // No press sound here: a click sounds only when it picks something.
    if (button != kMouseRight || !enabled_)
        return;
    // Only the right button starts a drag; the left one acts on release.
    dragging_ = true;
    dragX_ = static_cast<float>(x);
    dragY_ = static_cast<float>(y);
}

void CityMap::OnMouseMove(int x, int y)
{
    if (!enabled_)
        return;
    if (dragging_ && scrollingEnabled) {
        // The signs are reversed so that the ground follows the mouse: dragging from x 400 to 410
        // moves the camera left by 10 times the drag speed.
        MoveCamera(-(static_cast<float>(x) - dragX_) * kDragSpeed,
                   -(static_cast<float>(y) - dragY_) * kDragSpeed);
        // The start point moves along with the mouse, so each distance is counted once.
        dragX_ = static_cast<float>(x);
        dragY_ = static_cast<float>(y);
    }
    // Also runs during a drag, since the moving camera brings other objects under the cursor.
    HoverPick(x, y);
}

void CityMap::OnMouseUp(int button, int x, int y)
{
    // Handled before the enabled check, so a drag ends even if the map was disabled while the
    // button was down.
    if (button == kMouseRight) {
        dragging_ = false;
        return;
    }
    if (!enabled_)
        return;
    EventArgs args;
    if (!pickingLocked_ && scene_ && !loading_) {
        CDataObject* picked = scene_->Pick(x, y);
        if (IsPickable(picked)) {
            // The object travels as an integer and is good only while this scene is loaded.
            args.object = reinterpret_cast<std::uintptr_t>(picked);
            PlaySound(kSoundPress);
        }
    }
    // Fires for a click on nothing too, with the object field left at its default, so listeners
    // have to check it.
    FireEvent(kEventPick, args);
}

void CityMap::HoverPick(int x, int y)
{
    // The hovered object may be one that cannot be picked; Draw filters it. Without a scene or
    // during loading it becomes null.
    CDataObject* picked = scene_ && !loading_ ? scene_->Pick(x, y) : nullptr;
    if (picked != hoveredObject && core::TraceEnabled())
        TraceHover(picked);
    hoveredObject = picked;
}

// The checks find a citizen on the map by moving the mouse: each new object under it is one line,
// its citizen's name or its business's text.
void CityMap::TraceHover(CDataObject* object)
{
    if (!object) {
        core::Trace("hover", "nothing");
        return;
    }
    CCustomData& data = object->GetCustomData();
    struct Kind
    {
        const char16_t* key;
        const char* word;
    };
    static constexpr Kind kKinds[] = {
        {u"Citizen", "hover citizen"}, {u"CitizenGroup", "hover group"}, {u"Text", "hover business"}};
    // The order of the keys matters: the first one present names the object, so a citizen with a
    // Text entry is traced as a citizen.
    for (const Kind& kind : kKinds)
        if (const std::optional<std::u16string> value = data.Get(kind.key)) {
            core::Trace(IsPickable(object) ? kind.word : "hover unpickable", platform::Utf16ToUtf8(*value));
            return;
        }
    core::Trace("hover", "scenery");
}

// ---- Drawing ----

void CityMap::Draw(int, int, int)
{
    // Reset first, so that any early return reports a frame without a balloon.
    balloonDrawn_ = -1;
    graphic::Engine* engine = graphic::Engine::Instance();
    if (!scene_ || loading_ || !engine || engine->IsDeviceLost())
        return;
    try {
        // The effects work on the 3D picture only; the pages are drawn over their result.
        engine->SetRenderStates(true);
        engine->BeginPostCapture();
        scene_->Draw();
        engine->EndPostCapture();
        engine->SetRenderStates(false);
        // The 3D engine sets textures behind the 2D engine's back.
        engine->ForgetCurrentTexture();
    } catch (const CExcep& error) {
        throw EngineError(error, kLineDraw);
    }
    if (balloonsShown && IsPickable(hoveredObject)) {
        // The anchor is worked out anew each frame because the camera may have moved. It must come
        // directly before DrawBalloon, which shifts the same two fields in place.
        GetBalloonAnchor();
        DrawBalloon();
    }
}

void CityMap::GetBalloonAnchor()
{
    // The hovered object is not null here: Draw calls this only after IsPickable accepted it.
    const CBoundingBox box = hoveredObject->GetWorldBox();
    const CCamera& camera = scene_->Camera();
    const D3DXVECTOR3 pmin = ProjectToScreen(box.min, camera);
    const D3DXVECTOR3 pmax = ProjectToScreen(box.max, camera);
    balloonX_ = pmin.x + std::fabs(pmin.x - pmax.x) * 0.5f;
    balloonY_ = pmin.y + std::fabs(pmin.y - pmax.y) * 0.5f;
}

void CityMap::DrawBalloon()
{
    int picture = balloonPicture_;
    const Size size = ui::ImageSize(picture);
    const float width = static_cast<float>(size.width), height = static_cast<float>(size.height);
    // Lifts the picture by its own height so that its lower edge rests on the anchor.
    balloonY_ -= height;
    // A balloon 200 wide at x 900 would end at 1100, past 1024, so the flipped picture is drawn
    // from 700 instead. The size of the normal picture is used for both.
    if (balloonX_ + width >= ui::kScreenWidth) {
        picture = flippedBalloonPicture_;
        balloonX_ -= width;
    }
    if (balloonY_ + height >= ui::kScreenHeight)
        balloonY_ = kBalloonBottomLimit - height;
    // An object near the top or left edge would push the balloon, and the name in it, off the
    // screen: it stays at the edge instead.
    balloonX_ = std::max(balloonX_, 0.0f);
    balloonY_ = std::max(balloonY_, 0.0f);
    ui::DrawImageAt(picture, balloonX_, balloonY_, 255);
    balloonDrawn_ = picture;
    DrawBalloonContent();
}

void CityMap::DrawBalloonContent()
{
    CCustomData& data = hoveredObject->GetCustomData();
    gameworld::BalloonContent content;
    // Citizen is tested before Visual, in the same order as in IsPickable, so the balloon
    // describes what made the object pickable.
    if (const std::optional<std::u16string> citizen = data.Get(u"Citizen"))
        content = gameworld::CitizenBalloon(*citizen);
    else if (const std::optional<std::u16string> visual = data.Get(u"Visual"))
        content = gameworld::VisualBalloon(*visual, data.Get(u"Text", u"Custom Text").value_or(u""));
    // The empty balloon has been drawn by now; only its picture and text are left out.
    if (!content.present)
        return;
    ui::DrawImageAt(content.picture, balloonX_ + 20.0f, balloonY_ + 5.0f, 255);
    // The text starts 20 pixels after the picture: with one 32 wide, that is 72 from the balloon's
    // left edge.
    const float textX = balloonX_ + 20.0f + static_cast<float>(ui::ImageSize(content.picture).width) + 20.0f;
    // Names come from the scenario and the saves: never markup.
    ui::DrawText(font_, content.text, textX, balloonY_ + 10.0f, colour_, static_cast<int>(style_), true);
}

// ---- Device ----

void CityMap::OnLostDevice()
{
    // The device can be lost before a city is loaded, hence the check; with a scene, the call is
    // passed on.
    if (scene_)
        scene_->OnLostDevice();
}

void CityMap::OnResetDevice()
{
    if (scene_)
        scene_->OnResetDevice();
}
