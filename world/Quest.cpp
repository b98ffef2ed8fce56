// Quests and quest chains.
#include "world/Quest.h"

#include "world/EventRunner.h"
#include "world/StateManager.h"

namespace {
// Keeps quests in chains, each with its own position, and walks a chain by testing its quests
// through the event runner. The chains own their quests; Add also gives each quest a pointer back
// to them. The event names stand in the order of the QuestEvent values, so "test" is at index 1.
constexpr std::array<const char*, 4> kQuestEvents = {"accept", "test", "failed", "succeeded"};
}

Quest::Quest() : PersistState(kSlots)
{
    AddKind(kKind);
    AddProperty(u"Text", text);
    AddProperty(u"Description", description);
    AddProperty(u"Property", property);
    AddProperty(u"RewardValue", rewardValue);
    AddProperty(u"Power", power);
    AddProperty(u"QuestTime", questTime);
    AddProperty(u"TimeUp", timeUp);
    AddProperty(u"Failed", failed);
    AddProperty(u"Completed", completed);
}

std::int32_t Quest::BindScriptEvents()
{
    return BindEvents(kQuestEvents);
}

// A chain number out of range makes at() throw. The returned reference survives later additions,
// because the vector moves its pointers and not the quests.
Quest& QuestChains::Add(std::int32_t chain, std::unique_ptr<Quest> quest)
{
    quest->chains = this;
    auto& list = chains_.at(chain);
    list.push_back(std::move(quest));
    return *list.back();
}

Quest* QuestChains::Current() const
{
    if (current_ < 0 || current_ >= kChains)
        return nullptr;
    const auto& list = chains_[current_];
    const std::int32_t position = positions_[current_];
    return position >= 0 && position < static_cast<std::int32_t>(list.size()) ? list[position].get()
                                                                              : nullptr;
}

Quest* QuestChains::NextOpen(std::int32_t chain, EventRunner& events)
{
    if (chain < 0 || chain >= kChains)
        return nullptr;
    auto& list = chains_[chain];
    std::int32_t& position = positions_[chain];
    // SetPosition accepts negative values, which must not be used as an index.
    if (position < 0)
        position = 0;
    while (position < static_cast<std::int32_t>(list.size())) {
        Quest& quest = *list[position];
        events.TestQuest(quest);
        if (!quest.completed)
            return &quest;
        // The position is kept between calls, so a completed quest is passed once and not tested
        // again.
        ++position;
    }
    return nullptr;
}

void QuestChains::Clear()
{
    for (auto& list : chains_) {
        for (auto& quest : list)
            DeletePersistent(std::move(quest));
        list.clear();
    }
    positions_.fill(0);
    current_ = -1;
}
