// The newspaper queue, filler replies and quest chains the newspaper and quest tests set up,
// reached without the world's headers (see TestGame.h): acts on the running small game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace screentest {

// A scenario reply whose variants have these texts (the first with the picture, if any).
void AddNewsReply(std::u16string_view name, const std::vector<std::u16string>& texts,
                  std::u16string_view picture = {});
// The reply chooses a variant and queues it as the scripts' AddNewspaper does.
void QueueNews(std::u16string_view replyName, int kind, std::int32_t subjectId);
int QueuedNewsCount();

// Appends a quest to the chain; its scripted events are recorded as "title:event".
void AddQuest(int chain, std::u16string_view title, bool completed);
int CurrentQuestChain();
const std::vector<std::string>& QuestEventsRun();

} // namespace screentest
