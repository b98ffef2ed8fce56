// The graphics engine's own post-processing chain as the application, the console and the
// options page switch it.
#pragma once

#include <memory>

#include "framework/app/AppScreens.h"

namespace graphic {
class Engine;
}

class EngineEffectChain : public PostEffectChain
{
public:
    explicit EngineEffectChain(graphic::Engine& engine) : engine_(engine) {}
    // The chain of the running engine; null before the engine is made.
    static std::unique_ptr<PostEffectChain> OfRunningEngine();

    // Effects go into the engine's chain; an engine without shaders keeps none.
    void AppendEffect(int effect) override;
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override;

private:
    graphic::Engine& engine_;
};
