// The city map's scene on the 3D engine: the device wrapper on the 2D engine's device, the
// renderer on it, the scene drawing through it, and every request of the map going to the
// renderer or to the scene it names.
#include "screens/game/EngineCityScene.h"

#include "engine3d/DMS.h"
#include "engine3d/DeviceWrapper.h"
#include "engine3d/Excep.h"
#include "engine3d/Picking.h"
#include "engine3d/Renderer.h"
#include "framework/graphic/Engine.h"

namespace {

class EngineCityScene : public CityScene
{
public:
    void CreateEngineObjects() override
    {
        graphic::Engine* engine = graphic::Engine::Instance();
        if (!engine || !engine->GetDevice())
            throw CExcep(u"The 2D engine has no device", CExcep::kDevice, u"CDevice");
        wrapper_ = std::make_unique<CDeviceWrapper>();
        wrapper_->Attach(engine->GetDevice(), D3DPRESENT_PARAMETERS());
        renderer_ = std::make_unique<CRenderer>();
        renderer_->Init(nullptr, wrapper_.get());
        scene_ = std::make_unique<CDMS>();
    }

    void Load(std::u16string_view path, const CGFXFilesStruct& folders,
              const std::function<void(int)>& progress) override
    {
        scene_->Load(path, folders, progress);
    }
    int GroundWidthCells() override { return scene_->GetGeoMap().GetWidth(); }
    int GroundHeightCells() override { return scene_->GetGeoMap().GetHeight(); }

    void SetRenderOptions(std::uint32_t options) override { renderer_->SetOptions(options); }
    void SetFogBorder(bool on) override { renderer_->SetFogBorderEnabled(on); }
    void SetShadowLight(const D3DXVECTOR3& offset) override { renderer_->SetShadowLightOffset(offset); }
    void SetTextureScale(float scale) override { renderer_->SetTextureScale(scale); }
    void SetShadows(bool on, float strength, int passes) override
    {
        renderer_->SetShadows(on);
        if (!on)
            return;
        renderer_->SetShadowAlpha(strength);
        renderer_->SetShadowPasses(passes);
    }
    void SetDetailThreshold(float threshold) override { scene_->SetDetailThreshold(threshold); }
    void RestartAnimation(float speed) override
    {
        scene_->Reset();
        scene_->GetAnimationManager().SetSpeed(speed);
    }

    CCamera& Camera() override { return renderer_->GetCamera(); }
    void Animate() override { scene_->Animate(); }
    void Draw() override
    {
        scene_->Draw(*renderer_);
        renderer_->Render(true);
    }
    CDataObject* Pick(int x, int y) override
    {
        CSelection selection;
        scene_->Pick(selection, POINT{x, y}, 0, false, *renderer_);
        CPartitionItem* first = nullptr;
        selection.Reset();
        return selection.Next(first) ? static_cast<CDataObject*>(first) : nullptr;
    }
    void ResetObjects() override { scene_->ResetObjects(); }
    bool NextObject(CDataObject*& object) override { return scene_->NextObject(object); }

    void OnLostDevice() override { renderer_->OnLostDevice(); }
    void OnResetDevice() override { renderer_->OnResetDevice(); }
    // The scene goes first (its objects point at the renderer's device), then the renderer and the
    // wrapper, each leaving its engine singleton.
    void Unload() override
    {
        if (scene_)
            scene_->Clear();
        scene_.reset();
        if (renderer_)
            renderer_->Release();
        renderer_.reset();
        wrapper_.reset();
    }

private:
    std::unique_ptr<CDeviceWrapper> wrapper_;
    std::unique_ptr<CRenderer> renderer_;
    std::unique_ptr<CDMS> scene_;
};

} // namespace

std::unique_ptr<CityScene> MakeEngineCityScene() { return std::make_unique<EngineCityScene>(); }
