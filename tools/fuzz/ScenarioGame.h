// The headless game over the build's sample data, for the harnesses of the scenario readers: one
// of the scenario's two files is the input, the other the sample's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "core/Exception.h"
#include "core/StringTable.h"
#include "platform/Paths.h"
#include "tools/fuzz/FuzzTarget.h"
#include "tools/fuzz/GameData.h"
#include "world/EventEngine.h"
#include "world/HeadlessHost.h"
#include "world/NewGameSettings.h"

namespace fuzz {

class ScenarioGame
{
public:
    ScenarioGame()
    {
        UseGameData();
        QuietConsole();
        const HeadlessOptions options;
        sample_ = platform::ResolvePath(options.scenario);
        StringTable::Instance().Clear();
        StringTable::Instance().Load(platform::ResolvePath(options.languageFile));
        host_ = std::make_unique<HeadlessHost>(out_, err_);
        engine_ = std::make_unique<EventEngine>(*host_);
        host_->Attach(engine_.get());
    }

    // Starts a new game whose `inputExtension` file (".act" or ".city") is the input; the other
    // file is the sample scenario's. Scenario errors are Exceptions; anything else is a fault.
    void Play(const std::uint8_t* data, std::size_t size, const std::string& inputExtension)
    {
        const std::string other = inputExtension == ".act" ? ".city" : ".act";
        WriteScratch("fuzz" + inputExtension, data, size);
        std::error_code error;
        std::filesystem::copy_file(std::filesystem::path(sample_) += other,
                                   ScratchFolder() / ("fuzz" + other),
                                   std::filesystem::copy_options::skip_existing, error);
        NewGameSettings settings;
        settings.playerName = u"Boss";
        settings.difficulty = -1;
        try {
            engine_->NewGame((ScratchFolder() / "fuzz").u16string(), settings);
        } catch (const Exception&) {
        }
        out_.str({});
        err_.str({});
    }

private:
    std::filesystem::path sample_;
    std::ostringstream out_;
    std::ostringstream err_;
    std::unique_ptr<HeadlessHost> host_;
    std::unique_ptr<EventEngine> engine_;
};

} // namespace fuzz
