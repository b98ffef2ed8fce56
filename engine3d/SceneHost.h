// What the scene's data (ground, lights) needs of the drawing side: textures, the fog border,
// device lights and the scene objects that show the lights. The renderer and the scene implement
// it; tests record the calls.
#pragma once

#include <memory>
#include <string_view>

#include "engine3d/D3DTypes.h"
#include "engine3d/Math3D.h"

class CResource;

// A texture made by the device; the engine only holds it.
class CTexture
{
public:
    virtual ~CTexture() = default;
};

// The scene object that shows a light. The scene owns it; the light manager keeps a pointer until
// the object tells it that it is gone (CLightManager::ReleaseSlot).
class CLightBody
{
public:
    virtual ~CLightBody() = default;
    // Places the object's model without moving its light.
    virtual void PlaceModel(const D3DXMATRIX& world) = 0;
};

class CSceneHost
{
public:
    virtual ~CSceneHost() = default;

    // A texture scaled by the renderer's texture scale. Failures throw CExcep code 5.
    virtual std::shared_ptr<CTexture> LoadTextureScaled(std::u16string_view path) = 0;
    // Places the fog border around a ground of width x depth world units.
    virtual void PlaceFogBorder(float width, float depth, float border) = 0;

    virtual void SetDeviceLight(int slot, const D3DLIGHT9& light) = 0;
    virtual void EnableDeviceLight(int slot, bool enable) = 0;
    // The visible model of a light of this type (a small sphere or cylinder).
    virtual std::unique_ptr<CResource> CreateLightModel(D3DLIGHTTYPE type) = 0;
    // Makes the scene object of a light (highlighted, casting shadows, detail 9.0) and adds it to
    // the scene, which owns it.
    virtual CLightBody* AddLightObject(int slot, CResource& model, const D3DXMATRIX& world,
                                       std::u16string_view name) = 0;
};
