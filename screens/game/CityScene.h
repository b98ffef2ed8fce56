// The 3D city as the city map drives it: the device wrapper, the renderer with its camera and the
// scene behind one interface. The map keeps its own rules (camera bands, scrolling, picking,
// balloons) and leaves the drawing to this; tests put a scene of plain data objects in its place.
// The objects' custom data links them to the game ("Citizen", "CitizenGroup", "Visual", "Text",
// "Place").
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine3d/BoundingBox.h"
#include "engine3d/Camera.h"
#include "engine3d/DataObject.h"
#include "engine3d/GFXFiles.h"

class CityScene
{
public:
    virtual ~CityScene() = default;

    // Every operation below may throw CExcep; the map turns it into its own error.

    // The device wrapper on the 2D engine's device, the renderer initialised on it and an empty
    // scene.
    virtual void CreateEngineObjects() = 0;
    // Loads the scene file with its asset folders; progress gets 0..100.
    virtual void Load(std::u16string_view path, const CGFXFilesStruct& folders,
                      const std::function<void(int)>& progress) = 0;
    // The ground map's size in cells.
    virtual int GroundWidthCells() = 0;
    virtual int GroundHeightCells() = 0;

    // The renderer's settings.
    virtual void SetRenderOptions(std::uint32_t options) = 0;
    virtual void SetFogBorder(bool on) = 0;
    virtual void SetShadowLight(const D3DXVECTOR3& offset) = 0;
    virtual void SetTextureScale(float scale) = 0;
    // Shadows off, or on with their strength and soft-shadow passes.
    virtual void SetShadows(bool on, float strength, int passes) = 0;
    // The scene's detail threshold: objects of a lower detail value are not drawn.
    virtual void SetDetailThreshold(float threshold) = 0;
    // Restarts the animated objects and the paths, at this speed from now on.
    virtual void RestartAnimation(float speed) = 0;

    virtual CCamera& Camera() = 0;
    // One frame of the animated objects and of the objects on paths.
    virtual void Animate() = 0;
    // The scene queues its visible objects; the renderer draws the queue and empties it.
    virtual void Draw() = 0;
    // The first object under a point of the 1024 x 768 screen, pickable or not; null for none.
    virtual CDataObject* Pick(int x, int y) = 0;
    // The scene's objects in its order.
    virtual void ResetObjects() = 0;
    virtual bool NextObject(CDataObject*& object) = 0;

    // Around a reset of the device: the renderer lets go of its device objects and remakes them.
    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;
    // Clears the scene and releases the renderer's device objects.
    virtual void Unload() = 0;
};

// Makes the engine objects of one city map, on the first city load.
using CitySceneFactory = std::function<std::unique_ptr<CityScene>()>;
