// The city map's scene on the 3D engine: every request of the map goes to the renderer or to the
// scene it names.
#include "screens/game/EngineCityScene.h"

#include "engine3d/DMS.h"
#include "engine3d/DeviceSceneHost.h"
#include "engine3d/DeviceWrapper.h"
#include "engine3d/Excep.h"
#include "engine3d/Picking.h"
#include "engine3d/Renderer.h"
#include "engine3d/SceneResources.h"
#include "engine3d/Singletons.h"
#include "engine3d/TextureLoader.h"
#include "framework/graphic/Engine.h"

namespace {

class EngineCityScene : public CityScene
{
public:
    ~EngineCityScene() override
    {
        // The scene's objects go before the renderer and the device they were drawn with.
        scene_.reset();
        renderer_.Release();
    }

    // The device wrapper on the 2D engine's device, the renderer on it and a
    // scene whose meshes, textures and lights live on that device.
    void CreateEngineObjects() override
    {
        if (wrapper_)
            return;
        graphic::Engine* engine = graphic::Engine::Instance();
        platform::gfx::Device* device = engine ? engine->GetDevice() : nullptr;
        if (!device)
            throw CExcep(u"D3D Device singleton does not exist", CExcep::kMemory, u"CSingleton");
        wrapper_ = std::make_unique<CDeviceWrapper>();
        wrapper_->Attach(device, D3DPRESENT_PARAMETERS());
        wrapper_->Create();
        // The renderer takes singletons 2 and 4 itself, and gives them back when it goes.
        renderer_.Init(*device, wrapper_->GetDeviceCap().stencil,
                       [device](std::u16string_view name) { return LoadTextureScaled(*device, name, 1.0f); });
        host_ = std::make_unique<CDeviceSceneHost>(*device);
        host_->SetFogBorderPlacer([this](float width, float depth, float border) {
            renderer_.PlaceFogBorder(width, depth, border);
        });
        scene_ = std::make_unique<CDMS>(host_.get());
        scene_->SetResourceFactory(MakeSceneResource);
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
        Render(renderer_);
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

    void OnLostDevice() override {}
    void OnResetDevice() override {}
    void Unload() override { scene_->Clear(); }

private:
    // The renderer's frame: draws what the scene queued, then empties the queue.
    static void Render(CRenderer& renderer) { renderer.Render(true); }

    std::unique_ptr<CDeviceWrapper> wrapper_;
    CRenderer renderer_;
    std::unique_ptr<CDeviceSceneHost> host_;
    // Made with the engine objects; a scene without a device until then, so that the map can be
    // asked about it before it loads.
    std::unique_ptr<CDMS> scene_ = std::make_unique<CDMS>();
};

} // namespace

std::unique_ptr<CityScene> MakeEngineCityScene()
{
    return std::make_unique<EngineCityScene>();
}
