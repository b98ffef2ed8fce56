// The activity groups and replies of the scenario, and the city record.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "world/Activity.h"
#include "world/Reply.h"

class ScriptBinder;

class ScenarioData
{
public:
    ScenarioData() = default;
    ScenarioData(const ScenarioData&) = delete;
    ScenarioData& operator=(const ScenarioData&) = delete;
    ~ScenarioData() { Clear(); }

    // The group whose key equals the key ignoring case.
    ActivityGroup* FindActivityGroup(std::u16string_view key) const;
    // The group of a citizen type (by its key, ignoring case); throws when the scenario has none.
    ActivityGroup& GetActivityGroup(std::u16string_view citizenTypeKey) const;
    // The reply whose name equals the name exactly.
    Reply* FindReply(std::u16string_view name) const;
    // Links every activity to its sub-group and its reply.
    void ResolveTypes();

    // Scenario readers ("%s.act"): the activity groups with their activities, and the replies.
    // Every object is registered with the state manager as it is created.
    void LoadActivityGroups(kfile::FileLoader& file, ScriptBinder& scripts);
    void LoadReplies(kfile::FileLoader& file);
    void Clear();

    std::vector<std::unique_ptr<ActivityGroup>> groups;
    std::vector<std::unique_ptr<Reply>> replies;
};

// The record at the start of the city file.
struct CityInfo
{
    std::array<std::u16string, 7> texts;
    std::array<bool, 3> present{};
    std::array<std::int32_t, 5> values{8, 0, 0, 0, 0};

    std::int32_t StartMoney() const { return values[1]; }
    std::int32_t StartWealth() const { return values[2]; }
    std::int32_t StartBonus() const { return values[4]; }

    void Load(kfile::FileLoader& file);
};
