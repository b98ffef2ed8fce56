// The engine's effect chain behind the application's switch.
#include "framework/app/EngineEffectChain.h"

#include "framework/graphic/Engine.h"
#include "framework/graphic/PostProcess.h"

// Passes the application's effect and on/off calls to the graphics engine, which holds the switch,
// so two wrappers of one engine agree. A wrapper keeps only a reference, so the engine must
// outlive it.
std::unique_ptr<PostEffectChain> EngineEffectChain::OfRunningEngine()
{
    graphic::Engine* engine = graphic::Engine::Instance();
    return engine ? std::make_unique<EngineEffectChain>(*engine) : nullptr;
}

void EngineEffectChain::AppendEffect(int effect)
{
    if (graphic::PostProcess* post = engine_.Post())
        post->AddPostEffect(effect);
}

void EngineEffectChain::SetEnabled(bool enabled)
{
    engine_.SetPostChainOn(enabled);
}

bool EngineEffectChain::IsEnabled() const
{
    return engine_.PostChainOn();
}
