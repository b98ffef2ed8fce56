// The city map's scene on the 3D engine: the renderer on the 2D engine's device, the scene drawing
// through it, and every request of the map going to the renderer or to the scene it names.
#include "screens/game/EngineCityScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine3d/DMS.h"
#include "engine3d/DeviceTexture.h"
#include "engine3d/Excep.h"
#include "engine3d/Picking.h"
#include "engine3d/Renderer.h"
#include "framework/graphic/Engine.h"
#include "platform/Paths.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Picture.h"

namespace {

namespace gfx = platform::gfx;

static_assert(sizeof(D3DLIGHT9) == sizeof(gfx::Light), "the device's light is Direct3D's");

gfx::Light ToDeviceLight(const D3DLIGHT9& light)
{
    gfx::Light out;
    std::memcpy(&out, &light, sizeof out);
    return out;
}

// What the scene's ground and lights ask of the drawing side, on the 2D engine's device.
class DeviceSceneHost : public CSceneHost
{
public:
    DeviceSceneHost(gfx::Device& device, CRenderer& renderer) : device_(device), renderer_(renderer) {}

    // A texture file at a game path, its size scaled by the renderer's texture scale. A missing
    // or unreadable file is the device error the engine reports for textures.
    std::shared_ptr<CTexture> LoadTextureScaled(std::u16string_view path) override
    {
        const std::filesystem::path file = platform::ResolvePath(path);
        const std::optional<gfx::PictureInfo> info = gfx::ReadPictureInfo(file);
        if (!info)
            throw CExcep(u"Cannot load a texture from file", CExcep::kDevice, u"CRenderer");
        const float scale = std::clamp(renderer_.GetTextureScale(), 0.0f, 1.0f);
        const int width = std::max(1, static_cast<int>(std::lround(info->width * scale)));
        const int height = std::max(1, static_cast<int>(std::lround(info->height * scale)));
        const std::optional<gfx::Picture> picture = gfx::LoadPicture(file, width, height);
        if (!picture)
            throw CExcep(u"Cannot load a texture from file", CExcep::kDevice, u"CRenderer");
        auto texture = device_.CreateTexture(picture->pixelWidth, picture->pixelHeight, picture->pixels);
        if (!texture)
            throw CExcep(u"Cannot create a texture", CExcep::kDevice, u"CRenderer");
        return std::make_shared<CDeviceTexture>(std::move(texture));
    }
    void PlaceFogBorder(float width, float depth, float border) override
    {
        renderer_.PlaceFogBorder(width, depth, border);
    }
    void SetDeviceLight(int slot, const D3DLIGHT9& light) override { device_.SetLight(slot, ToDeviceLight(light)); }
    void EnableDeviceLight(int slot, bool enable) override { device_.LightEnable(slot, enable); }
    // Lights are drawn by their light only: their objects show no model.
    std::unique_ptr<CResource> CreateLightModel(D3DLIGHTTYPE) override { return std::make_unique<CResource>(); }
    CLightBody* AddLightObject(int, CResource&, const D3DXMATRIX&, std::u16string_view) override { return nullptr; }

private:
    gfx::Device& device_;
    CRenderer& renderer_;
};

class EngineCityScene : public CityScene
{
public:
    void CreateEngineObjects() override
    {
        graphic::Engine* engine = graphic::Engine::Instance();
        gfx::Device* device = engine ? engine->GetDevice() : nullptr;
        if (!device)
            throw CExcep(u"The 2D engine has no device", CExcep::kDevice, u"CDevice");
        host_ = std::make_unique<DeviceSceneHost>(*device, renderer_);
        const bool stencil = device->GetCaps().depthStencilFormat == gfx::DepthStencilFormat::D24S8;
        renderer_.Init(*device, stencil, [this](std::u16string_view path) -> std::shared_ptr<CTexture> {
            try {
                return host_->LoadTextureScaled(path);
            } catch (const CExcep&) {
                return nullptr; // the renderer draws its shadow and fog without them
            }
        });
        scene_ = std::make_unique<CDMS>(host_.get());
    }

    void Load(std::u16string_view path, const CGFXFilesStruct& folders,
              const std::function<void(int)>& progress) override
    {
        scene_->Load(path, folders, progress);
    }
    int GroundWidthCells() override { return scene_->GetGeoMap().GetWidth(); }
    int GroundHeightCells() override { return scene_->GetGeoMap().GetHeight(); }

    void SetRenderOptions(std::uint32_t options) override { renderer_.SetOptions(options); }
    void SetFogBorder(bool on) override { renderer_.SetFogBorderEnabled(on); }
    void SetShadowLight(const D3DXVECTOR3& offset) override { renderer_.SetShadowLightOffset(offset); }
    void SetTextureScale(float scale) override { renderer_.SetTextureScale(scale); }
    void SetShadows(bool on, float strength, int passes) override
    {
        renderer_.SetShadows(on);
        if (!on)
            return;
        renderer_.SetShadowAlpha(strength);
        renderer_.SetShadowPasses(passes);
    }
    void SetDetailThreshold(float threshold) override { scene_->SetDetailThreshold(threshold); }
    void RestartAnimation(float speed) override
    {
        scene_->Reset();
        scene_->GetAnimationManager().SetSpeed(speed);
    }

    CCamera& Camera() override { return renderer_.GetCamera(); }
    void Animate() override { scene_->Animate(); }
    void Draw() override
    {
        scene_->Draw(renderer_);
        renderer_.Render(true);
    }
    CDataObject* Pick(int x, int y) override
    {
        CSelection selection;
        scene_->Pick(selection, POINT{x, y}, 0, false, renderer_);
        CPartitionItem* first = nullptr;
        selection.Reset();
        return selection.Next(first) ? static_cast<CDataObject*>(first) : nullptr;
    }
    void ResetObjects() override { scene_->ResetObjects(); }
    bool NextObject(CDataObject*& object) override { return scene_->NextObject(object); }

    void OnLostDevice() override { renderer_.OnLostDevice(); }
    void OnResetDevice() override { renderer_.OnResetDevice(); }
    void Unload() override
    {
        if (scene_)
            scene_->Clear();
        scene_.reset();
        renderer_.Release();
    }

private:
    CRenderer renderer_;
    std::unique_ptr<DeviceSceneHost> host_;
    std::unique_ptr<CDMS> scene_;
};

} // namespace

std::unique_ptr<CityScene> MakeEngineCityScene() { return std::make_unique<EngineCityScene>(); }
