// What the player can do: activity groups, activities and the running instances of lasting ones.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/Citizen.h"
#include "world/PersistState.h"

class ActivityGroup;
class EventRunner;
class Reply;
class ScriptBinder;

enum ActivityEvent : std::int32_t
{
    kActRun = 0,
    kActRunable = 1,
    kActEnable = 2,
    kActVisible = 3,
};

class Activity : public PersistState
{
public:
    static constexpr ObjectKind kKind = kKindActivity;
    using KindClass = Activity;
    static constexpr std::int32_t kSlots = 10;
    // An activity of this kind starts an instance that runs on the following days.
    static constexpr std::int32_t kLasting = 1;

    Activity();
    std::int32_t BindScriptEvents() override;

    // False unless learned; else the "visible" event's result (any non-zero is true, so an activity
    // without a script is visible once learned).
    bool IsVisible(EventRunner& events);
    bool IsEnabled(EventRunner& events);
    // Reads the activity's record of the scenario file and loads its script.
    void LoadFromScenario(kfile::FileLoader& file, ScriptBinder& scripts);
    // Lets the activity's reply choose a variant and gives it; none without a reply.
    Reply* ChooseReply();

    // Properties.
    std::u16string actID;
    std::u16string actName;
    std::u16string passiveName;
    bool learned = false;
    std::int32_t learnLevel = 0;

    std::int32_t kind = 4;
    std::u16string description;
    std::u16string replyName;
    std::u16string subGroupKey;
    bool repeat = false;
    // Links into the scenario data, which outlives its activities.
    ActivityGroup* group = nullptr;
    ActivityGroup* subGroup = nullptr;
    Reply* reply = nullptr;
};

class ActivityGroup
{
public:
    ActivityGroup() = default;
    ActivityGroup(const ActivityGroup&) = delete;
    ActivityGroup& operator=(const ActivityGroup&) = delete;
    ~ActivityGroup();

    // The first activity whose "ActID" equals the key ignoring case.
    Activity* FindActivity(std::u16string_view key) const;
    Activity& AddActivity(std::unique_ptr<Activity> activity);

    std::u16string key;
    std::u16string citizenTypeKey;
    std::int32_t scenarioValue = 0;
    std::u16string name;
    std::u16string description;
    std::vector<std::unique_ptr<Activity>> activities;
};

class ActInstance : public PersistState
{
public:
    static constexpr ObjectKind kKind = kKindActInstance;
    using KindClass = ActInstance;
    static constexpr std::int32_t kSlots = 10;
    static constexpr std::int32_t kMaxActors = 5;

    // An empty instance, for loading.
    ActInstance();
    ActInstance(Activity* activity, Citizen* leader);

    void Save(kfile::FileWriter& file) const override;
    void Load(kfile::FileLoader& file) override;

    Activity* GetActivity() const { return activity_.Get(); }
    // Slot 0 is the leader; the actors fill the slots from 0 without gaps.
    Citizen* Actor(std::int32_t slot) const;
    Citizen* Leader() const { return Actor(0); }
    std::int32_t ActorCount() const { return actorCount_; }
    bool HasActor(const PersistState* object) const;
    // Fills the next slot; false when all five are taken.
    bool AddActor(Citizen* citizen);
    // The actors after it move down by one; a citizen that is no actor changes nothing.
    void RemoveActor(const Citizen* citizen);

    void SetParamVector(std::int32_t n, std::vector<std::int32_t> values);
    // Value i of vector n; 0 outside.
    std::int32_t GetParam(std::int32_t n, std::int32_t i) const;

    // The task text: the actors' names and the activity's passive name (or its name).
    std::u16string Describe() const;

    std::int32_t index = 0;

private:
    std::int32_t actorCount_ = 0;
    ObjectRef<Activity> activity_;
    std::array<ObjectRef<Citizen>, kMaxActors> actors_;
    std::array<std::vector<std::int32_t>, 2> params_;
};
