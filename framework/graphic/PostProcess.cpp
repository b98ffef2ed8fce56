// The post-processing chain: effect loading, render targets, scene capture and the passes.
#include "framework/graphic/PostProcess.h"

#include <cstdio>

#include "core/Exception.h"
#include "framework/graphic/Engine.h"
#include "platform/Text.h"

namespace graphic {

namespace gfx = platform::gfx;

// Redraws a captured 3D scene through a list of full-screen shader passes and puts the result on
// the back buffer. The constructor compiles the effect files and then makes screen-sized targets;
// without shader support every later step does nothing. Each frame BeginPostCapture redirects
// drawing into the scene textures, and EndPostCapture runs the chain and draws its last colour
// output, or the plain scene. The passes share three pairs of textures, one being read while the
// other is written, with next and firstRender telling which.
const std::array<const char*, kPostEffectCount> kPostEffectFiles = {
    "PP_ColorMonochrome.fx", "PP_ColorInverse.fx",     "PP_ColorGBlurH.fx",     "PP_ColorGBlurV.fx",
    "PP_ColorBloomH.fx",     "PP_ColorBloomV.fx",      "PP_ColorBrightPass.fx", "PP_ColorToneMap.fx",
    "PP_ColorEdgeDetect.fx", "PP_ColorDownFilter4.fx", "PP_ColorUpFilter4.fx",  "PP_ColorDownFilter2.fx",
    "PP_ColorUpFilter2.fx",  "PP_ColorCombine.fx",     "PP_ColorCombine4.fx",   "PP_NormalEdgeDetect.fx",
    "PP_DofCombine.fx",      "PP_NormalMap.fx",        "PP_PositionMap.fx",     "PP_ColorScreen.fx"};

namespace {

// These are indexes into kPostEffectFiles, so reordering that table changes which effects
// BeginScene3D adds.
constexpr int kDownFilter4 = 9;
constexpr int kUpFilter4 = 10;

// Searches the passes' own code, not the text from BuildPassShader, whose prelude declares every
// sampler and would make each name match. It is a plain substring search.
bool Uses(const PostTechniqueSource& technique, const char* name)
{
    for (const PostPassSource& pass : technique.passes)
        if (pass.glsl.find(name) != std::string::npos)
            return true;
    return false;
}

} // namespace

PostProcess::PostProcess(Engine& engine) : engine_(engine), device_(*engine.GetDevice())
{
    LoadPostEffects();
    CreatePostTargets();
}

PostProcess::~PostProcess()
{
    // The targets go before the device does; the engine outlives its resources.
    if (capturing_)
        device_.SetRenderTarget(0, savedTarget_);
}

void PostProcess::LoadPostEffects()
{
    const gfx::PostCaps caps = device_.GetPostCaps();
    shaders_ = caps.shaders;
    if (!shaders_)
        return;
    // At most three targets are used, since a capture has only colour, normal and position to
    // write. A device reporting 4 still gets 3 targets and one pass.
    if (caps.simultaneousTargets >= 3) {
        simultaneousTargets_ = 3;
        capturePasses_ = 1;
    } else if (caps.simultaneousTargets == 2) {
        simultaneousTargets_ = 2;
        capturePasses_ = 2;
    } else {
        simultaneousTargets_ = 1;
        capturePasses_ = 3;
    }
    loadError_.clear();
    for (int id = 0; id < kPostEffectCount; ++id) {
        try {
            LoadPostEffect(id);
        } catch (const Exception& error) {
            // The effects after a broken one stay empty; the chain skips them.
            loadError_ = error.Summary();
            std::fprintf(stderr, "post-processing: %s\n", loadError_.c_str());
            return;
        }
    }
}

// Builds the record locally and stores it last, so a throw at any step leaves the table entry
// empty with loaded false.
void PostProcess::LoadPostEffect(int id)
{
    const std::string path = std::string("system\\") + kPostEffectFiles[std::size_t(id)];
    const PostEffectSource source = LoadPostEffectFile(path);
    // The pointer refers into source, which therefore has to stay alive until the record is
    // filled.
    const PostTechniqueSource* technique = source.Find("PostProcess");
    if (!technique)
        KORV_THROW(u"Post-processing effect has no technique PostProcess.", u"graphic::PostProcess",
                   FormatParams("Filename: \"%s\"", path.c_str()));
    PostEffect record;
    record.renderTarget = technique->renderTarget;
    for (const PostPassSource& pass : technique->passes) {
        std::string why;
        auto program = device_.CreatePostProgram(BuildPassShader(*technique, pass), &why);
        if (!program)
            KORV_THROW(u"Post-processing pass does not compile.", u"graphic::PostProcess",
                       FormatParams("Filename: \"%s\" pass \"%s\": %s", path.c_str(), pass.name.c_str(),
                                    why.c_str()));
        // Collects the outputs over all passes: one pass writing COLOR0 and another COLOR1 give
        // true, true, false.
        for (int i = 0; i < kPostOutputs; ++i)
            record.writes[std::size_t(i)] = record.writes[std::size_t(i)] || pass.writes[std::size_t(i)];
        record.passes.push_back(PostEffectPass{std::move(program), pass.scaleX, pass.scaleY});
    }
    // The name table holds the four source names first and the four scene names after them, hence
    // i and i + 4.
    for (std::size_t i = 0; i < 4; ++i) {
        record.sourceHandles[i] = Uses(*technique, kPostTextureNames[i]);
        record.sceneHandles[i] = Uses(*technique, kPostTextureNames[i + 4]);
    }
    for (std::size_t k = 0; k < 2; ++k) {
        const PostParameterSource& from = technique->parameters[k];
        PostEffectParameter& to = record.parameters[k];
        to.name = from.name;
        to.description = from.description;
        to.size = from.size;
        to.defaults = from.defaults;
        // The empty-name test matters because searching for an empty string always succeeds, which
        // would mark an unused parameter as used.
        to.handle = !from.name.empty() && Uses(*technique, from.name.c_str());
    }
    record.loaded = true;
    effects_[std::size_t(id)] = std::move(record);
}

// As loading stops at the first failure, the count is also the identifier of the effect that
// failed: 7 means 0 to 6 are usable.
int PostProcess::LoadedEffects() const
{
    int count = 0;
    for (const PostEffect& effect : effects_)
        count += effect.loaded ? 1 : 0;
    return count;
}

// Makes all nine textures or none. Calling it again while the targets exist does nothing, so
// existing textures are never replaced under a running capture.
void PostProcess::CreatePostTargets()
{
    if (!shaders_ || targetsReady_)
        return;
    for (int slot = 0; slot < kPostChains; ++slot) {
        sceneTextures_[std::size_t(slot)] =
            device_.CreateRenderTarget(gfx::kBackBufferWidth, gfx::kBackBufferHeight);
        for (auto& texture : chains_[std::size_t(slot)].textures)
            texture = device_.CreateRenderTarget(gfx::kBackBufferWidth, gfx::kBackBufferHeight);
        if (!sceneTextures_[std::size_t(slot)] || !chains_[std::size_t(slot)].textures[0] ||
            !chains_[std::size_t(slot)].textures[1]) {
            // Without every target the capture does nothing and the scene is drawn directly.
            targetsReady_ = true;
            // The flag is raised just before this call because ReleasePostTargets returns at once
            // when it is false; the release frees the textures made so far and lowers it again.
            ReleasePostTargets();
            return;
        }
    }
    captureSurfaces_ = {};
    for (int slot = 0; slot < kPostChains; ++slot) {
        // One pass binds all three; two passes bind colour and normal, then position.
        const int pass = capturePasses_ == 1 ? 0 : capturePasses_ == 2 ? (slot < 2 ? 0 : 1) : slot;
        // With two passes the slots 0, 1, 2 land at [0][0], [0][1] and [1][0]; with three passes
        // each slot is target 0 of its own pass.
        const int index = capturePasses_ == 1 ? slot : capturePasses_ == 2 ? (slot < 2 ? slot : 0) : 0;
        captureSurfaces_[std::size_t(pass)][std::size_t(index)] = sceneTextures_[std::size_t(slot)].get();
    }
    targetsReady_ = true;
}

void PostProcess::ReleasePostTargets()
{
    if (!shaders_ || !targetsReady_)
        return;
    if (capturing_) {
        // A reset in the middle of a capture: the back buffer is the target again.
        device_.SetRenderTarget(0, savedTarget_);
        for (int i = 1; i < simultaneousTargets_; ++i)
            device_.SetRenderTarget(i, nullptr);
        capturing_ = false;
        savedTarget_ = nullptr;
    }
    // These are plain pointers into sceneTextures_, so they are cleared together with the textures
    // they refer to.
    captureSurfaces_ = {};
    for (int slot = 0; slot < kPostChains; ++slot) {
        sceneTextures_[std::size_t(slot)].reset();
        for (auto& texture : chains_[std::size_t(slot)].textures)
            texture.reset();
    }
    targetsReady_ = false;
}

void PostProcess::AddPostEffect(int effectId)
{
    if (!shaders_ || effectId < 0 || effectId >= kPostEffectCount)
        return;
    PostEffectEntry entry;
    entry.effectId = effectId;
    chain_.push_back(entry);
}

void PostProcess::BeginScene3D()
{
    // The flag keeps the chain from growing by two steps with every frame.
    if (!scene3DEffectsAdded_) {
        scene3DEffectsAdded_ = true;
        AddPostEffect(kDownFilter4);
        AddPostEffect(kUpFilter4);
    }
    chainOn = true;
    BeginPostCapture();
}

void PostProcess::BeginPostCapture()
{
    if (!chainOn || !shaders_ || !targetsReady_ || capturing_)
        return;
    device_.EndScene();
    // Must be read before the loop below replaces target 0; EndPostCapture and ReleasePostTargets
    // restore the screen from it.
    savedTarget_ = device_.GetRenderTarget(0);
    device_.BeginScene();
    for (int i = 0; i < simultaneousTargets_; ++i)
        device_.SetRenderTarget(i, captureSurfaces_[0][std::size_t(i)]);
    capturing_ = true;
}

void PostProcess::EndPostCapture()
{
    // A capture that began is always ended, even when the chain was switched off meanwhile:
    // otherwise the interface would be drawn into the scene texture. The chain then does not run.
    if (!capturing_)
        return;
    capturing_ = false;
    // Closes the scene opened for the capture, because ApplyPostEffect opens and closes its own
    // for each effect.
    device_.EndScene();
    // The chains start each frame on the other texture of their pair. The starting index does not
    // affect the picture, as RunPostChain marks every chain as unwritten.
    for (PostTargetChain& chain : chains_)
        chain.next = 1 - chain.next;
    for (int i = 1; i < simultaneousTargets_; ++i)
        device_.SetRenderTarget(i, nullptr);
    const bool run = chainOn && !chain_.empty();
    if (run)
        RunPostChain();
    device_.SetRenderTarget(0, savedTarget_);
    savedTarget_ = nullptr;
    device_.BeginScene();
    // The chain's result is the colour chain's last written texture; a chain that never wrote
    // the colour chain leaves the captured scene.
    const PostTargetChain& colour = chains_[0];
    // firstRender may be left over from an earlier frame when the chain did not run, so run is
    // tested first. After a write, next has already moved on, and 1 - next is the texture just
    // written.
    gfx::Texture* result = run && !colour.firstRender ? colour.textures[std::size_t(1 - colour.next)].get()
                                                      : sceneTextures_[0].get();
    DrawResult(result);
}

void PostProcess::DrawResult(gfx::Texture* result)
{
    // The corners are shifted by half a pixel so that texel centres fall on pixel centres.
    const float right = float(gfx::kBackBufferWidth) - 0.5f, bottom = float(gfx::kBackBufferHeight) - 0.5f;
    const std::uint32_t white = 0xFFFFFFFF;
    const gfx::ScreenVertex quad[6] = {
        {-0.5f, -0.5f, 0, 1, white, 0, 0},  {right, -0.5f, 0, 1, white, 1, 0},
        {-0.5f, bottom, 0, 1, white, 0, 1}, {right, -0.5f, 0, 1, white, 1, 0},
        {right, bottom, 0, 1, white, 1, 1}, {-0.5f, bottom, 0, 1, white, 0, 1}};
    device_.SetTexture(0, result);
    for (int stage = 1; stage <= 3; ++stage)
        device_.SetTexture(stage, nullptr);
    // The result replaces the screen whatever alpha the scene left in it.
    device_.SetRenderState(gfx::RenderState::AlphaBlendEnable, 0);
    device_.SetRenderState(gfx::RenderState::AlphaTestEnable, 0);
    device_.DrawScreenPrimitive(gfx::PrimitiveType::TriangleList, 2, quad);
    // The texture was bound directly on the device, so the engine's own record of the current
    // texture no longer holds.
    engine_.ForgetCurrentTexture();
    // The interface is drawn on top with the 2D states.
    engine_.SetRenderStates(false);
}

void PostProcess::RunPostChain()
{
    const float w = float(gfx::kBackBufferWidth), h = float(gfx::kBackBufferHeight);
    std::array<gfx::PostVertex, 4> strip = {gfx::PostVertex{-0.5f, -0.5f, 1, 1, 0, 0, 0, 0},
                                            gfx::PostVertex{w - 0.5f, -0.5f, 1, 1, 1, 0, 1, 0},
                                            gfx::PostVertex{-0.5f, h - 0.5f, 1, 1, 0, 1, 0, 1},
                                            gfx::PostVertex{w - 0.5f, h - 0.5f, 1, 1, 1, 1, 1, 1}};
    for (PostTargetChain& chain : chains_)
        chain.firstRender = true;
    // The part of the source texture that holds the picture, as a fraction of its size. It and the
    // strip carry over from effect to effect. The scales of a whole chain should multiply to 1,
    // because DrawResult stretches the full texture over the screen.
    float extentX = 1.0f, extentY = 1.0f;
    for (const PostEffectEntry& entry : chain_) {
        if (entry.effectId < 0 || entry.effectId >= kPostEffectCount)
            continue;
        const PostEffect& record = effects_[std::size_t(entry.effectId)];
        // An effect that did not load is skipped.
        if (record.loaded)
            ApplyPostEffect(record, entry, strip, extentX, extentY);
    }
}

void PostProcess::ApplyPostEffect(const PostEffect& record, const PostEffectEntry& entry,
                                  std::array<gfx::PostVertex, 4>& strip, float& extentX, float& extentY)
{
    // Only parameters the shaders mention are passed on, with the values of this chain step, not
    // the file's defaults.
    std::vector<gfx::PostConstant> constants;
    for (std::size_t k = 0; k < 2; ++k) {
        const PostEffectParameter& parameter = record.parameters[k];
        if (parameter.handle)
            constants.push_back(gfx::PostConstant{parameter.name, parameter.size, entry.values[k]});
    }
    device_.BeginScene();
    for (const PostEffectPass& pass : record.passes) {
        // Texture coordinates take the extent left by the previous pass, before this pass changes
        // it. With scales 0.25 then 4, the first pass reads 0..1 and draws a quarter of the width;
        // the second reads 0..0.25 and draws the full width.
        if (strip[1].s0 != extentX)
            strip[1].s0 = strip[3].s0 = extentX;
        if (strip[2].t0 != extentY)
            strip[2].t0 = strip[3].t0 = extentY;
        // The half-pixel shift is removed before scaling and put back after: for width w and scale
        // 0.25 the right edge goes from w - 0.5 to w / 4 - 0.5.
        if (pass.scaleX != 1.0f)
            strip[1].x = strip[3].x = (strip[1].x + 0.5f) * pass.scaleX - 0.5f;
        if (pass.scaleY != 1.0f)
            strip[2].y = strip[3].y = (strip[2].y + 0.5f) * pass.scaleY - 0.5f;
        extentX *= pass.scaleX;
        extentY *= pass.scaleY;

        std::array<gfx::PostTextureBinding, 8> textures;
        for (std::size_t i = 0; i < 4; ++i) {
            gfx::Texture* source = nullptr;
            // Until a chain is first written in this run its source is the captured scene.
            // Velocity, index 3, has no chain and stays null.
            if (i < kPostChains) {
                const PostTargetChain& chain = chains_[i];
                source = chain.firstRender ? sceneTextures_[i].get()
                                           : chain.textures[std::size_t(1 - chain.next)].get();
            }
            textures[i] = {kPostTextureNames[i], source};
            textures[i + 4] = {kPostTextureNames[i + 4], i < kPostChains ? sceneTextures_[i].get() : nullptr};
        }
        // renderTarget indexes chains_ directly and must be 0 to 2. The pass writes [next] while
        // its source was [1 - next], so it never reads the texture it draws into.
        PostTargetChain& target = chains_[std::size_t(record.renderTarget)];
        device_.SetRenderTarget(0, target.textures[std::size_t(target.next)].get());
        target.firstRender = false;
        // A scaled quad covers only part of the target; clearing removes what an earlier pass or
        // frame left around it.
        device_.Clear(gfx::kClearTarget, 0x00000000, 1.0f, 0);
        device_.DrawPostPass(*pass.program, textures, constants, gfx::PrimitiveType::TriangleStrip, 2, strip);
        target.next = 1 - target.next;
    }
    device_.EndScene();
}

} // namespace graphic
