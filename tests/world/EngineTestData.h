// Test doubles for the event engine's tests: a host that records what the world asked of it,
// scripts whose events run test code, and small scenarios written with the scenario writer.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "core/StringTable.h"
#include "platform/Text.h"
#include "tools/mkscenario/ScenarioWriter.h"
#include "world/EventEngine.h"
#include "world/GameHost.h"
#include "world/VeskScriptBinder.h"

namespace enginetest {

// Records every call as one line ("refresh", "gangwar", "progress 10", ...).
class RecordingHost : public GameHost
{
public:
    void SetLoadingProgress(int percent) override { Log("progress " + std::to_string(percent)); }
    void ConsoleLine(std::string_view text) override { console.emplace_back(text); }
    bool ShowPage(std::u16string_view pageId, int mode) override
    {
        Log("show " + platform::Utf16ToUtf8(pageId));
        return true;
    }
    void RefreshShown() override { Log("refresh"); }
    void GameReplaced() override { Log("game replaced"); }
    void ShowTutorial(bool show) override { Log(show ? "tutorial on" : "tutorial off"); }
    void RefillInventory() override { Log("inventory"); }
    void StopMusic() override { Log("music stop"); }
    void SetJukeboxState(int state) override { Log("jukebox " + std::to_string(state)); }
    int OpenGangWar() override
    {
        Log("gangwar");
        if (onGangWar)
            onGangWar();
        return 1;
    }
    void ShowEndOfGame(int code) override
    {
        Log("endgame " + std::to_string(code));
        if (onEndOfGame)
            onEndOfGame(code);
    }
    void LeaveGame() override { Log("leave"); }

    void Log(std::string line) { calls.push_back(std::move(line)); }
    // The calls that start with the prefix, in order.
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0)
                out.push_back(c);
        return out;
    }

    std::vector<std::string> calls;
    std::vector<std::string> console;
    std::function<void()> onGangWar;
    std::function<void(int)> onEndOfGame;
};

// What a fake script's event does: given the event function's name.
using ScriptAction = std::function<void(const std::string& function)>;

// A script that knows a set of functions and runs a test action for each call.
class FakeEventScript : public EventScript
{
public:
    FakeEventScript(std::set<std::string> functions, ScriptAction action)
        : functions_(functions.begin(), functions.end()), action_(std::move(action))
    {
    }
    std::optional<ScriptEntry> FindFunction(std::string_view name) override
    {
        for (std::size_t i = 0; i < functions_.size(); ++i)
            if (functions_[i] == name)
                return ScriptEntry{static_cast<std::int32_t>(i + 1)};
        return std::nullopt;
    }
    void Call(ScriptEntry entry) override
    {
        if (action_)
            action_(functions_.at(static_cast<std::size_t>(entry.handle - 1)));
    }

private:
    std::vector<std::string> functions_;
    ScriptAction action_;
};

// Scripts by path: each path loads a fake script with every event of the given class names and
// runs the action registered for the path (the action may be set after the load).
class FakeScriptBinder : public ScriptBinder
{
public:
    std::unique_ptr<GameScript> LoadScript(std::u16string_view path) override
    {
        const std::string key = platform::Utf16ToUtf8(path);
        auto known = functions.find(key);
        if (known == functions.end())
            return nullptr;
        // The action is looked up at call time, so tests may set it after NewGame.
        return std::make_unique<FakeEventScript>(known->second, [this, key](const std::string& fn) {
            calls.push_back(key + ":" + fn);
            auto action = actions.find(key);
            if (action != actions.end() && action->second)
                action->second(fn);
        });
    }

    std::map<std::string, std::set<std::string>> functions;
    std::map<std::string, ScriptAction> actions;
    std::vector<std::string> calls;
};

inline const std::set<std::string> kCitizenTypeEvents = {"contact", "idle", "emote", "change",
                                                         "alert",   "init", "dead"};
inline const std::set<std::string> kActivityEvents = {"run", "runable", "enable", "visible"};
inline const std::set<std::string> kEventEvents = {"run"};
inline const std::set<std::string> kItemEvents = {"buy", "sell", "use"};
inline const std::set<std::string> kQuestEvents = {"accept", "test", "failed", "succeeded"};

// A scenario in the test's own temporary folder, written from JSON by the scenario writer; its
// texts go into the string table.
class ScenarioFiles
{
public:
    ScenarioFiles()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id too: the same test may run in two builds at once on one machine.
        std::string name = std::string("korv_engine_") + std::to_string(::getpid()) + "_" +
                           info->test_suite_name() + "_" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        folder_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    ~ScenarioFiles()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Writes "<folder>/Test.act" and ".city"; gives the base name for NewGame.
    std::u16string Write(const nlohmann::json& act, const nlohmann::json& city)
    {
        ScenarioWriter writer(5000);
        writer.WriteAct(act, folder_ / "Test.act");
        writer.WriteCity(city, folder_ / "Test.city");
        StringTable::Instance().LoadText(platform::Utf8ToUtf16(writer.LanguageSource()));
        return platform::Utf8ToUtf16((folder_ / "Test").string());
    }
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// A small scenario: a group per type, the types "ply", "*hgang", "pol", "kv", citizens of each.
inline nlohmann::json SmallAct()
{
    using nlohmann::json;
    json groups = json::array();
    for (const char* key : {"ply", "*hgang", "pol", "kv"})
        groups.push_back({{"key", key}, {"citizenType", key}, {"name", std::string("Group ") + key}});
    json types = json::array();
    for (const char* key : {"ply", "*hgang", "pol", "kv"})
        types.push_back({{"CitTypeID", key}, {"CitTypeText", std::string("Type ") + key}});
    return {{"activityGroups", groups},
            {"citizenTypes", types},
            {"replies", json::array({{{"name", "Hello"}, {"variants", json::array({{{"text", "hi"}}})}}})},
            {"questChains", json::array({json::array(), json::array(), json::array()})}};
}

inline nlohmann::json SmallCity()
{
    using nlohmann::json;
    auto citizen = [](const char* name, const char* type) {
        return json{{"CitName", name},          {"CitTypeStr", type},   {"CategoryStr", type},
                    {"Ability", "old ability"}, {"Skill", "old skill"}, {"Trust", 0.5},
                    {"SynergyRate", 1.0},       {"TrustRate", 1.0},     {"SenseRate", 1.0}};
    };
    return {
        {"info", {{"text1", "Korv1"}, {"startMoney", 2000}, {"startWealth", 500}, {"startBonus", 7}}},
        {"citizens", json::array({citizen("Gina", "*hgang"), citizen("Otto", "pol"), citizen("Hal", "*hgang"),
                                  citizen("Kim", "kv"), citizen("Ivo", "*hgang")})}};
}

// The string table with the texts a new game reads by number (genders, the skill rows 0 and 3).
inline void ResetTexts()
{
    StringTable::Instance().Clear();
    StringTable::Instance().LoadText(u"213 \"male\" 214 \"female\" 241 \"Ability 0\" 242 \"Skill 0\" "
                                     u"247 \"Ability 3\" 248 \"Skill 3\"");
}

} // namespace enginetest
