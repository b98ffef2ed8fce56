// The post-processing chain of the city map: twenty effect files, screen-sized render targets,
// the capture of the scene and the passes that run over it before the interface is drawn.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphic/DeviceResource.h"
#include "framework/graphic/PostEffectFile.h"
#include "platform/gfx/Device.h"

namespace graphic {

class Engine;

constexpr int kPostEffectCount = 20;
// The effect table: identifier = index, files under "system\".
extern const std::array<const char*, kPostEffectCount> kPostEffectFiles;

// The render-target chains and scene textures: colour, normal, position.
constexpr int kPostChains = 3;

struct PostEffectParameter
{
    std::string name;
    std::u16string description;
    bool handle = false; // the pass shaders use it
    int size = 0;
    std::array<float, 4> defaults = {0, 0, 0, 0};
};

struct PostEffectPass
{
    std::unique_ptr<platform::gfx::PostProgram> program;
    float scaleX = 1.0f, scaleY = 1.0f;
};

// One loaded effect file; an empty record (loaded false) for a file that was not loaded.
struct PostEffect
{
    bool loaded = false;
    std::vector<PostEffectPass> passes; // of the technique "PostProcess"
    int renderTarget = 0;               // the chain its passes write
    // Whether the shaders use the source (chain) and scene texture parameters, colour, normal,
    // position, velocity.
    std::array<bool, 4> sourceHandles = {}, sceneHandles = {};
    std::array<bool, kPostOutputs> writes = {}; // by any pass
    std::array<PostEffectParameter, 2> parameters;
};

// One step of the chain: the two parameter values and the effect's identifier.
struct PostEffectEntry
{
    std::array<std::array<float, 4>, 2> values = {};
    int effectId = 0;
};

// Two render-target textures written in turn: passes write [next] and read [1 - next].
struct PostTargetChain
{
    int next = 0;
    bool firstRender = true;
    std::array<std::unique_ptr<platform::gfx::Texture>, 2> textures;
};

class PostProcess : public DeviceResource
{
public:
    // Loads the effects from the engine's device and makes the render targets; the engine must
    // have its device.
    explicit PostProcess(Engine& engine);
    ~PostProcess() override;

    // Once, with the device: every effect file in table order until the first that fails.
    void LoadPostEffects();
    // After the device was made or reset / before it is reset.
    void CreatePostTargets();
    void ReleasePostTargets();
    void OnLostDevice() override { ReleasePostTargets(); }
    void OnResetDevice() override { CreatePostTargets(); }

    // Appends a step with zero parameter values; an identifier outside the table is refused.
    void AddPostEffect(int effectId);
    std::vector<PostEffectEntry>& Chain() { return chain_; }

    // Called by the city map around its scene, inside the frame the engine opened: the scene is
    // drawn into the scene textures, then the chain runs and its result covers the back buffer.
    void BeginPostCapture();
    void EndPostCapture();
    // Adds the down- and up-filter once, turns the chain on and begins the capture.
    virtual void BeginScene3D();
    virtual void EndScene3D() { EndPostCapture(); }

    // Switched by the settings and the console ("POSTFILTER ON" / "POSTFILTER OFF").
    bool chainOn = false;

    bool ShadersSupported() const { return shaders_; }
    int CapturePasses() const { return capturePasses_; }
    int SimultaneousTargets() const { return simultaneousTargets_; }
    const PostEffect& Effect(int id) const { return effects_[std::size_t(id)]; }
    int LoadedEffects() const;
    // Why loading stopped, empty when every file loaded.
    const std::string& LoadError() const { return loadError_; }
    bool Capturing() const { return capturing_; }
    // The surfaces a capture pass binds to targets 0, 1, ... (null where unused).
    const std::array<platform::gfx::Texture*, kPostChains>& CaptureSurfaces(int pass) const
    {
        return captureSurfaces_[std::size_t(pass)];
    }
    platform::gfx::Texture* SceneTexture(int slot) const { return sceneTextures_[std::size_t(slot)].get(); }
    const PostTargetChain& TargetChain(int slot) const { return chains_[std::size_t(slot)]; }

private:
    void LoadPostEffect(int id);
    void RunPostChain();
    void ApplyPostEffect(const PostEffect& record, const PostEffectEntry& entry,
                         std::array<platform::gfx::PostVertex, 4>& strip, float& extentX, float& extentY);
    void DrawResult(platform::gfx::Texture* result);

    Engine& engine_;
    platform::gfx::Device& device_;
    std::array<PostEffect, kPostEffectCount> effects_;
    std::array<PostTargetChain, kPostChains> chains_;
    int capturePasses_ = 1;
    int simultaneousTargets_ = 3;
    std::array<std::unique_ptr<platform::gfx::Texture>, kPostChains> sceneTextures_;
    std::array<std::array<platform::gfx::Texture*, kPostChains>, 3> captureSurfaces_ = {};
    std::vector<PostEffectEntry> chain_;
    bool shaders_ = false;
    bool targetsReady_ = false;
    // A capture is open: render target 0 is a scene texture until EndPostCapture.
    bool capturing_ = false;
    platform::gfx::Texture* savedTarget_ = nullptr;
    bool scene3DEffectsAdded_ = false;
    std::string loadError_;
};

} // namespace graphic
