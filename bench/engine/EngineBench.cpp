// EndTurn, SaveGame and LoadGame on generated cities of 100, 1,000 and 10,000 citizens, with
// activity instances (one per ten citizens) and pending events (one per twenty) in proportion.
// The scripts are stand-ins that set the result slots the engine reads, so the figures are the
// engine's own cost per turn; the virtual machine's speed is measured by bench_vm_vs_lua.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "core/RecordFile.h"
#include "core/StringTable.h"
#include "platform/Text.h"
#include "tools/mkscenario/ScenarioWriter.h"
#include "world/EventEngine.h"
#include "world/GameHost.h"
#include "world/VeskScriptBinder.h"

namespace {

using nlohmann::json;

class QuietHost : public GameHost
{
};

// Every event of every class; "emote" answers with small mood changes, the rest leave the
// result flag as the engine set it (instances repeat, pending events stay).
class StandInScript : public EventScript
{
public:
    explicit StandInScript(EventEngine*& engine) : engine_(engine) {}
    std::optional<ScriptEntry> FindFunction(std::string_view name) override
    {
        if (name == "emote")
            return ScriptEntry{2};
        return ScriptEntry{1};
    }
    void Call(ScriptEntry entry) override
    {
        if (entry.handle == 2 && engine_) {
            engine_->SetFloat(EventEngine::kSynergySlot, 0.01f);
            engine_->SetFloat(EventEngine::kTrustSlot, -0.01f);
        }
    }

private:
    EventEngine*& engine_;
};

class StandInBinder : public ScriptBinder
{
public:
    explicit StandInBinder(EventEngine*& engine) : engine_(engine) {}
    std::unique_ptr<GameScript> LoadScript(std::u16string_view) override
    {
        return std::make_unique<StandInScript>(engine_);
    }

private:
    EventEngine*& engine_;
};

std::filesystem::path ScenarioFolder()
{
    return std::filesystem::temp_directory_path() / ("korv_bench_engine_" + std::to_string(::getpid()));
}

std::filesystem::path SaveFolder()
{
    return std::filesystem::temp_directory_path() / ("korv_bench_engine_saves_" + std::to_string(::getpid()));
}

// Writes the scenario of n citizens once per size; gives its base name.
std::u16string Scenario(int citizens)
{
    const std::filesystem::path folder = ScenarioFolder();
    std::filesystem::create_directories(folder);
    const std::filesystem::path base = folder / ("City" + std::to_string(citizens));
    if (!std::filesystem::exists(base.string() + ".city")) {
        const char* keys[] = {"ply", "*hgang", "pol", "kv"};
        json groups = json::array(), types = json::array();
        for (const char* key : keys) {
            json group = {{"key", key}, {"citizenType", key}};
            if (std::string(key) == "kv")
                group["activities"] = json::array(
                    {{{"ActID", "work"}, {"kind", 1}, {"script", "s"}, {"repeat", true}, {"reply", "Done"}}});
            groups.push_back(group);
            types.push_back({{"CitTypeID", key}, {"script", "s"}});
        }
        json events = json::array();
        for (int i = 0; i < citizens / 20; ++i)
            events.push_back({{"name", "e" + std::to_string(i)}, {"script", "s"}, {"mode", 3}});
        json act = {
            {"activityGroups", groups},
            {"citizenTypes", types},
            {"events", events},
            {"replies", json::array({{{"name", "Done"}, {"variants", json::array({{{"text", "done"}}})}}})}};
        json people = json::array();
        for (int i = 0; i < citizens; ++i)
            people.push_back({{"CitName", "c" + std::to_string(i)},
                              {"CitTypeStr", keys[1 + i % 3]},
                              {"CategoryStr", keys[1 + i % 3]},
                              {"SynergyRate", 1.0},
                              {"TrustRate", 1.0},
                              {"SenseRate", 1.0}});
        json city = {{"info", {{"startMoney", 1000}}}, {"citizens", people}};
        ScenarioWriter writer(10000);
        writer.WriteAct(act, base.string() + ".act");
        writer.WriteCity(city, base.string() + ".city");
    }
    return platform::Utf8ToUtf16(base.string());
}

// A started game of n citizens with its instances running.
struct Game
{
    explicit Game(int citizens)
    {
        engine = std::make_unique<EventEngine>(host);
        current = engine.get();
        engine->SetBinder(std::make_unique<StandInBinder>(current));
        engine->NewGame(Scenario(citizens), NewGameSettings{});
        Activity& work = *engine->Scenario().FindActivityGroup(u"kv")->FindActivity(u"work");
        for (int i = 0; i < citizens / 10; ++i) {
            engine->SetCurrentCitizen(engine->Citizens().CitizenAt(1 + i));
            engine->RunActivityEvent(work, kActRun);
        }
    }

    QuietHost host;
    EventEngine* current = nullptr;
    std::unique_ptr<EventEngine> engine;
};

void BM_EndTurn(benchmark::State& state)
{
    const int citizens = static_cast<int>(state.range(0));
    Game game(citizens);
    for (auto _ : state)
        game.engine->EndTurn();
    // Seconds per citizen and turn (printed with its prefix: "2u" is 2 microseconds); the time
    // column is the time per turn.
    state.counters["per_citizen"] =
        benchmark::Counter(static_cast<double>(citizens),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetComplexityN(citizens);
}
BENCHMARK(BM_EndTurn)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

void SaveDir()
{
    std::filesystem::create_directories(SaveFolder());
    ::setenv("KORV_SAVE_DIR", SaveFolder().c_str(), 1);
}

// The time the player waits for a save: the flush to disk and the rename that finish on another
// thread are waited for outside the timing (a player does not save twice in a few milliseconds).
void BM_SaveGame(benchmark::State& state)
{
    SaveDir();
    Game game(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        game.engine->SaveGame(u"bench");
        state.PauseTiming();
        game.engine->FinishSaving();
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(GetDataPath(u"bench.sav")));
}
BENCHMARK(BM_SaveGame)->Arg(10000)->Unit(benchmark::kMillisecond);

// The whole save until the file is on disk in place, for comparison.
void BM_SaveGameToDisk(benchmark::State& state)
{
    SaveDir();
    Game game(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        game.engine->SaveGame(u"bench");
        game.engine->FinishSaving();
    }
}
BENCHMARK(BM_SaveGameToDisk)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state)
{
    SaveDir();
    Game game(static_cast<int>(state.range(0)));
    game.engine->SaveGame(u"bench");
    game.engine->FinishSaving();
    for (auto _ : state)
        game.engine->LoadGame(u"bench");
}
BENCHMARK(BM_LoadGame)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The generated cities and the saves take tens of megabytes: leave nothing behind.
    std::error_code ignored;
    std::filesystem::remove_all(ScenarioFolder(), ignored);
    std::filesystem::remove_all(SaveFolder(), ignored);
    return 0;
}
