// A city scene of plain data objects for the map's tests: a real camera, objects with custom data
// and boxes, a pick that returns what the test chose, and a record of what the map asked for.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/Excep.h"
#include "framework/ui/UITestData.h"
#include "screens/game/AvatarPage.h"
#include "screens/game/CityMap.h"

namespace screentest {

// A data object of the scene with its custom data, standing at a point, with a world box.
inline std::unique_ptr<CDataObject> MakeSceneObject(std::u16string_view data, D3DXVECTOR3 at = {},
                                                    CBoundingBox worldBox = {})
{
    auto object = std::make_unique<CDataObject>();
    object->GetCustomData().Parse(data);
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, at.x, at.y, at.z);
    object->SetMatrix(world);
    object->GetWorldBox() = worldBox;
    return object;
}

// What the next scene is made of, and what the map did with the scene it made.
struct FakeCity
{
    int widthCells = 16, heightCells = 16;
    std::vector<std::unique_ptr<CDataObject>> objects; // in the scene's order
    CDataObject* underCursor = nullptr;                // what every pick finds
    std::vector<int> progressSteps = {0, 50, 100};
    bool failToCreate = false, failToLoad = false, failToDraw = false;
    std::function<void()> onDraw, duringLoad;

    int scenesMade = 0;
    std::u16string loadedPath, loadedRoot;
    std::u16string folder(int slot) const { return folders.Folder(slot); }
    CGFXFilesStruct folders;
    std::uint32_t options = 0;
    bool fogBorder = false;
    D3DXVECTOR3 shadowLight{};
    float textureScale = -1.0f;
    bool shadows = false;
    float shadowStrength = 0.0f;
    int shadowPasses = -1;
    float detailThreshold = -1.0f;
    float animationSpeed = 0.0f;
    int animations = 0, draws = 0, unloads = 0;

    CDataObject& Add(std::u16string_view data, D3DXVECTOR3 at = {}, CBoundingBox box = {})
    {
        objects.push_back(MakeSceneObject(data, at, box));
        return *objects.back();
    }
};

class FakeCityScene : public CityScene
{
public:
    explicit FakeCityScene(FakeCity& city) : city_(city) { ++city_.scenesMade; }

    void CreateEngineObjects() override
    {
        if (city_.failToCreate)
            throw CExcep(u"Cannot create the device", CExcep::kDevice, u"CDevice");
    }
    void Load(std::u16string_view path, const CGFXFilesStruct& folders,
              const std::function<void(int)>& progress) override
    {
        city_.loadedPath = path;
        city_.folders = folders;
        city_.loadedRoot = folders.Root();
        if (city_.failToLoad)
            throw CFileExcep(u"Cannot open the scene file");
        for (int step : city_.progressSteps) {
            progress(step);
            if (city_.duringLoad)
                city_.duringLoad();
        }
    }
    int GroundWidthCells() override { return city_.widthCells; }
    int GroundHeightCells() override { return city_.heightCells; }
    void SetRenderOptions(std::uint32_t options) override { city_.options = options; }
    void SetFogBorder(bool on) override { city_.fogBorder = on; }
    void SetShadowLight(const D3DXVECTOR3& offset) override { city_.shadowLight = offset; }
    void SetTextureScale(float scale) override { city_.textureScale = scale; }
    void SetShadows(bool on, float strength, int passes) override
    {
        city_.shadows = on;
        city_.shadowStrength = strength;
        city_.shadowPasses = passes;
    }
    void SetDetailThreshold(float threshold) override { city_.detailThreshold = threshold; }
    void RestartAnimation(float speed) override { city_.animationSpeed = speed; }
    CCamera& Camera() override { return camera_; }
    void Animate() override { ++city_.animations; }
    void Draw() override
    {
        ++city_.draws;
        if (city_.onDraw)
            city_.onDraw();
        if (city_.failToDraw)
            throw CExcep(u"DrawSubset failed", CExcep::kDevice, u"D3DError");
    }
    CDataObject* Pick(int, int) override { return city_.underCursor; }
    void ResetObjects() override { cursor_ = 0; }
    bool NextObject(CDataObject*& object) override
    {
        if (cursor_ >= city_.objects.size()) {
            object = nullptr;
            return false;
        }
        object = city_.objects[cursor_++].get();
        return true;
    }
    void OnLostDevice() override {}
    void OnResetDevice() override {}
    void Unload() override { ++city_.unloads; }

private:
    FakeCity& city_;
    CCamera camera_;
    std::size_t cursor_ = 0;
};

// The map's pictures written into a test's data root.
inline void WriteCityMapPictures(const std::filesystem::path& root, int balloonWidth = 200,
                                 int balloonHeight = 60)
{
    std::filesystem::create_directories(root / "menu");
    testdata::WritePicture(root / "menu" / "BallonTip.pic", balloonWidth, balloonHeight, 0xFFFFFFFF);
    testdata::WritePicture(root / "menu" / "BallonTipFlip.pic", balloonWidth, balloonHeight, 0xFFEEEEEE);
    testdata::WritePicture(root / "menu" / "AvatarPageBk.pic", 160, 70, 0xFF101020);
    testdata::WritePicture(root / "menu" / "AvatarHotTrack.pic", 48, 60, 0xFFFFC040);
}

// Every map made from now on gets a scene of this city.
inline void UseFakeCity(FakeCity& city)
{
    CityMap::SetSceneFactory([&city] { return std::make_unique<FakeCityScene>(city); });
}

} // namespace screentest
