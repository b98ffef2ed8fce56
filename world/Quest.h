// Quests and the three chains they lie in. Quests are registered so that scripts can name the
// quest under test by identifier, but they are never saved: a loaded game starts its chains anew.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/PersistState.h"

class EventRunner;
class QuestChains;
class ScriptBinder;
class StateManager;

enum QuestEvent : std::int32_t
{
    kQuestAccept = 0,
    kQuestTest = 1,
    kQuestFailed = 2,
    kQuestSucceeded = 3,
};

class Quest : public PersistState
{
public:
    static constexpr ObjectKind kKind = kKindQuest;
    using KindClass = Quest;
    static constexpr std::int32_t kSlots = 10;

    Quest();
    std::int32_t BindScriptEvents() override;

    std::u16string text;
    std::u16string description;
    std::u16string property;
    std::int32_t rewardValue = 0;
    float power = 0.0f;
    std::int32_t questTime = 0;
    std::int32_t timeUp = 1;
    bool failed = false;
    bool completed = false;

    std::u16string keyText;
    std::u16string furtherText;
    QuestChains* chains = nullptr;
};

class QuestChains
{
public:
    static constexpr std::int32_t kChains = 3;

    QuestChains() = default;
    QuestChains(const QuestChains&) = delete;
    QuestChains& operator=(const QuestChains&) = delete;
    ~QuestChains() { Clear(); }

    Quest& Add(std::int32_t chain, std::unique_ptr<Quest> quest);
    // The quest at the current chain's position; none without a current chain or past its end.
    Quest* Current() const;
    // From chain c's position on, tests each quest; gives the first that is not completed
    // afterwards, advancing the position past each completed one; none at the end.
    Quest* NextOpen(std::int32_t chain, EventRunner& events);
    void Clear();

    // Reads the three chains of the scenario file ("%s.act", last). Quests are not registered
    // here: RegisterAll does that after every other scenario object, so that no other identifier
    // depends on them.
    void Load(kfile::FileLoader& file, ScriptBinder& scripts);
    void RegisterAll(StateManager& states);

    const std::vector<std::unique_ptr<Quest>>& Chain(std::int32_t c) const { return chains_.at(c); }
    std::int32_t Position(std::int32_t c) const { return positions_.at(c); }
    void SetPosition(std::int32_t c, std::int32_t position) { positions_.at(c) = position; }
    std::int32_t CurrentChain() const { return current_; }
    void SetCurrentChain(std::int32_t c) { current_ = (c >= 0 && c < kChains) ? c : -1; }

private:
    std::array<std::vector<std::unique_ptr<Quest>>, kChains> chains_;
    std::array<std::int32_t, kChains> positions_{};
    std::int32_t current_ = -1;
};
