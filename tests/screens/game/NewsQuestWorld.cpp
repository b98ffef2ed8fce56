// The newspaper and quest tests' world set-up on the running small game.
#include "NewsQuestWorld.h"

#include <memory>

#include "platform/Text.h"
#include "world/EngineTestData.h"
#include "world/EventEngine.h"
#include "world/NewsQueue.h"
#include "world/Quest.h"
#include "world/Reply.h"
#include "world/ScenarioData.h"

namespace screentest {

using namespace enginetest;

namespace {

// Requires a running game; the instance is used without a check.
EventEngine& Engine()
{
    return *EventEngine::Instance();
}

// Outlives the quests' scripts: they report their calls to it.
FakeScriptBinder& Binder()
{
    static FakeScriptBinder binder;
    return binder;
}

// One record shared by all quests, kept in a static so that the scripts' actions can write to it
// whenever they run.
std::vector<std::string>& QuestEvents()
{
    static std::vector<std::string> events;
    return events;
}

} // namespace

void AddNewsReply(std::u16string_view name, const std::vector<std::u16string>& texts,
                  std::u16string_view picture)
{
    // The reply is built completely before it is moved into the scenario. An empty list of texts
    // gives a reply without variants.
    auto reply = std::make_unique<Reply>();
    reply->name = name;
    for (const std::u16string& text : texts) {
        MessageText variant;
        variant.firstText = text;
        variant.formatText = text;
        // True only for the first variant, as the list is still empty then; after the push_back
        // below it would be too late to tell.
        if (reply->variants.empty())
            variant.mediaName = picture;
        reply->variants.push_back(std::move(variant));
    }
    Engine().Scenario().replies.push_back(std::move(reply));
}

void QueueNews(std::u16string_view replyName, int kind, std::int32_t subjectId)
{
    Reply* reply = Engine().Scenario().FindReply(replyName);
    // Choosing comes before queueing, since the queue takes the variant chosen last. The reply
    // must exist.
    reply->Choose();
    Engine().GetNewsQueue().AddNews(*reply, kind, subjectId);
}

int QueuedNewsCount()
{
    return static_cast<int>(Engine().GetNewsQueue().Items().size());
}

void AddQuest(int chain, std::u16string_view title, bool completed)
{
    // The path contains the title, so each title has its own action: "Raid" gives quest_Raid.kvs
    // and records "Raid:" plus the event. Quests of the same title share both.
    const std::string path = "quest_" + platform::Utf16ToUtf8(title) + ".kvs";
    Binder().functions[path] = kQuestEvents;
    // The name is copied into the action, because the title is only a view and may be gone when
    // the script runs.
    Binder().actions[path] = [name = platform::Utf16ToUtf8(title)](const std::string& fn) {
        QuestEvents().push_back(name + ":" + fn);
    };
    // Drops the events of earlier quests too, so add all quests before causing events. It stands
    // before LoadScript, so events from loading or adding this quest are kept.
    QuestEvents().clear();
    auto quest = std::make_unique<Quest>();
    quest->text = title;
    quest->completed = completed;
    quest->LoadScript(Binder(), platform::Utf8ToUtf16(path));
    Engine().Quests().Add(chain, std::move(quest));
}

int CurrentQuestChain()
{
    return Engine().Quests().CurrentChain();
}

// Gives the live record, not a copy: later events appear in it and the next AddQuest empties it.
const std::vector<std::string>& QuestEventsRun()
{
    return QuestEvents();
}

} // namespace screentest
