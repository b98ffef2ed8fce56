// CityMap: the control that shows the 3D city behind every in-game page. It loads one city,
// animates and draws it every frame between the post-processing capture's begin and end,
// scrolls the camera with the screen edges, the arrow keys and a right-button drag, reports the
// object under a left click as event 3, shows a balloon over the object under the mouse, centres
// the camera on the home place or on an object, and takes the typed camera commands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine3d/GFXFiles.h"
#include "framework/graphic/DeviceResource.h"
#include "framework/ui/Control.h"
#include "screens/game/CityScene.h"

class CityMap : public Control, public graphic::DeviceResource
{
public:
    // The edge strips of the screen (ui::kScreenWidth x kScreenHeight, all of which the map fills)
    // that scroll it, and the drag's speed.
    static constexpr int kEdge = 10;
    static constexpr float kDragSpeed = 0.01f;
    // World units per ground cell.
    static constexpr float kCellSize = 2.5f;
    // How far the look-at point keeps from the ground's edges: x, the near z edge, the far z edge.
    static constexpr float kBandX = 1.5f;
    static constexpr float kBandNearZ = 6.5f;
    static constexpr float kBandFarZ = 1.5f;
    // The balloon's pictures and where its content sits inside it.
    static constexpr std::u16string_view kBalloonPicture = u"menu\\BallonTip.pic";
    static constexpr std::u16string_view kFlippedBalloonPicture = u"menu\\BallonTipFlip.pic";
    static constexpr int kBalloonBottomLimit = 728;

    // A control named "map": scrolling on, balloons shown, picking unlocked, no city.
    CityMap();
    ~CityMap() override;

    // The engine objects of the first city load come from here (the 3D engine in the program, a
    // plain scene in tests). Without a factory no city is ever loaded.
    static void SetSceneFactory(CitySceneFactory factory);

    // Loads the city's scene file (ScenePath); nothing when a city is already loaded. An engine
    // error becomes the map's "GFX Engine Error." exception.
    void LoadCity(std::u16string_view city);
    // "GameData\Cities\<city>", the folder of the city's files, and "<folder>\<city>.dms" in it.
    static std::u16string CityFolder(std::u16string_view city);
    static std::u16string ScenePath(std::u16string_view city);
    bool IsLoaded() const { return scene_ != nullptr; }
    // Only with a city: scrolling and picking off while locked.
    void SetInputLocked(bool locked);
    bool InputLocked() const { return pickingLocked_; }

    // Whether a click or a balloon may show the object: a "Citizen" that exists and whose
    // category is not hidden, otherwise any object with a "Visual".
    static bool IsPickable(CDataObject* object);
    // The first object whose "Citizen" is this name (letter case aside); null without a city.
    CDataObject* FindCitizenObject(std::u16string_view name);

    void CentreOnHome();
    void CentreOnObject(CDataObject* object);
    // Pans by dx and moves forward by dz, each only when the look-at point stays strictly inside
    // its band; event 1 is fired in every case.
    void MoveCamera(float dx, float dz);
    // "CHASECAM TOP", "CHASECAM FRONT" and "CHASECAM NORMAL" (exactly) set the camera's view
    // mode; any other line changes nothing.
    void SetCameraMode(std::u16string_view command);
    // The detail settings into the renderer and the scene.
    void ApplySettings();
    // The detail of the options page while a game runs: shadows and the object detail threshold.
    void ApplyDetail(bool shadows, float shadowStrength, int shadowPasses, float detailThreshold);
    // Clears and deletes the scene and the renderer; the map shows nothing afterwards.
    void Unload();

    // The scene's loading progress 0..100 on the loading bar's 25..100.
    static int LoadingBarPercent(int scenePercent) { return 3 * scenePercent / 4 + 25; }
    static void OnLoadProgress(int percent);

    void Draw(int panelX, int panelY, int fade) override;
    void Update() override;
    void OnMouseDown(int button, int x, int y) override;
    void OnMouseUp(int button, int x, int y) override;
    void OnKeyDown(int virtualKey) override;
    void OnMouseMove(int x, int y) override;

    void OnLostDevice() override;
    void OnResetDevice() override;

    // The engine objects while a city is loaded; null before.
    CityScene* Scene() const { return scene_.get(); }
    float MapWidth() const { return mapWidth_; }
    float MapDepth() const { return mapDepth_; }
    float HomeX() const { return homeX_; }
    float HomeZ() const { return homeZ_; }
    bool IsDragging() const { return dragging_; }
    float DragAnchorX() const { return dragX_; }
    float DragAnchorY() const { return dragY_; }
    // Where the last balloon was drawn and with which picture.
    float BalloonX() const { return balloonX_; }
    float BalloonY() const { return balloonY_; }
    int BalloonPictureDrawn() const { return balloonDrawn_; }

    // Written directly by the page manager and the pages.
    bool balloonsShown = true;
    bool scrollingEnabled = true;
    CDataObject* hoveredObject = nullptr;

private:
    void CreateEngineObjects();
    void SetFolders();
    void SetupCamera();
    // The camera's start pose of its view mode, zoomed out, then panned by x and moved by z.
    void PlaceCamera(float x, float z);
    void HoverPick(int x, int y);
    void TraceHover(CDataObject* object);
    // This frame's scroll distance.
    float ScrollStep() const;
    void GetBalloonAnchor();
    void DrawBalloon();
    void DrawBalloonContent();

    std::unique_ptr<CityScene> scene_;
    bool loading_ = false;
    float mapWidth_ = 0.0f, mapDepth_ = 0.0f;
    float dragX_ = 0.0f, dragY_ = 0.0f;
    bool dragging_ = false;
    int balloonPicture_ = -1, flippedBalloonPicture_ = -1;
    float balloonX_ = 0.0f, balloonY_ = 0.0f;
    int balloonDrawn_ = -1;
    bool pickingLocked_ = false;
    float homeX_ = 0.0f, homeZ_ = 0.0f;
    CGFXFilesStruct folders_;
};
