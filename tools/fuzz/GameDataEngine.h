// The 2D engine on the recording device over the build's sample data, for the harnesses of the
// readers that need one (fonts, cursors, font markup).
#pragma once

#include <memory>

#include "framework/graphic/Engine.h"
#include "platform/gfx/RecordingDevice.h"
#include "tools/fuzz/GameData.h"

namespace fuzz {

// A new engine drawing into a recording device; it loads font 0 of the sample data.
inline std::unique_ptr<graphic::Engine> MakeEngine()
{
    auto engine = std::make_unique<graphic::Engine>();
    engine->UseDevice(std::make_unique<platform::gfx::RecordingDevice>());
    return engine;
}

} // namespace fuzz
