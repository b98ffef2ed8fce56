// The drawing side of a scene on the device: textures scaled by the renderer's texture scale,
// device lights and the visible models of the lights. The fog border belongs to the renderer,
// which tells the host how to place it; light objects belong to the scene.
#pragma once

#include <functional>

#include "engine3d/SceneHost.h"

namespace platform::gfx {
class Device;
}

class CDeviceSceneHost : public CSceneHost
{
public:
    using FogBorderPlacer = std::function<void(float width, float depth, float border)>;

    explicit CDeviceSceneHost(platform::gfx::Device& device) : device_(device) {}

    void SetFogBorderPlacer(FogBorderPlacer placer) { placeFogBorder_ = std::move(placer); }

    std::shared_ptr<CTexture> LoadTextureScaled(std::u16string_view path) override;
    void PlaceFogBorder(float width, float depth, float border) override;
    void SetDeviceLight(int slot, const D3DLIGHT9& light) override;
    void EnableDeviceLight(int slot, bool enable) override;
    // A CLightMesh: a sphere (point), a cone (spot) or a cylinder (directional) along z.
    std::unique_ptr<CResource> CreateLightModel(D3DLIGHTTYPE type) override;
    // The scene makes the objects of its lights; the drawing side makes none.
    CLightBody* AddLightObject(int slot, CResource& model, const D3DXMATRIX& world,
                               std::u16string_view name) override;

private:
    platform::gfx::Device& device_;
    FogBorderPlacer placeFogBorder_;
};
