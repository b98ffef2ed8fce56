// The newspaper page's and the quest page's access to the running game: the news queue, the
// scenario's filler replies and the quest chains.
#include <string>

#include "screens/game/RunningGame.h"
#include "screens/game/WorldAccess.h"
#include "world/Citizen.h"
#include "world/EventEngine.h"
#include "world/NewsQueue.h"
#include "world/Quest.h"
#include "world/Reply.h"
#include "world/ScenarioData.h"

namespace gameworld {

namespace {

// What the page was last built from. The queue marks itself dirty at every end of the turn and
// at every new or loaded game, but it offers no way to take the mark back; until it does, the
// day and the game's queue tell a new page from the one already built.
struct BuiltPage
{
    const NewsQueue* queue = nullptr;
    int day = -1;
    bool built = false;
};
BuiltPage& LastBuilt()
{
    static BuiltPage page;
    return page;
}

template <class Q> constexpr bool kQueueTakesMark = requires(Q& queue)
{
    queue.MarkBuilt();
};

template <class Q> void MarkQueueBuilt(Q& queue)
{
    if constexpr (kQueueTakesMark<Q>)
        queue.MarkBuilt();
}

} // namespace

std::vector<NewsText> TakeNews()
{
    std::vector<NewsText> news;
    EventEngine* engine = RunningGame();
    if (!engine)
        return news;
    for (NewsItem& item : engine->GetNewsQueue().TakeItems()) {
        NewsText text;
        text.heading = std::move(item.text);
        text.picture = std::move(item.mediaName);
        text.kind = item.kind;
        // A subject deleted since it was queued, or one that is no citizen, gives no byline.
        if (item.subjectId != 0) {
            if (auto* citizen = dynamic_cast<Citizen*>(engine->States().Find(item.subjectId))) {
                text.hasSubject = true;
                text.subjectName = citizen->citName;
            }
        }
        news.push_back(std::move(text));
    }
    return news;
}

bool NewsPageStale()
{
    EventEngine* engine = RunningGame();
    const BuiltPage& last = LastBuilt();
    if (!engine)
        return !last.built || last.queue != nullptr;
    const NewsQueue& queue = engine->GetNewsQueue();
    if constexpr (kQueueTakesMark<NewsQueue>)
        return queue.IsDirty();
    return !last.built || last.queue != &queue || last.day != engine->Day() || !queue.Items().empty();
}

void NewsPageBuilt()
{
    BuiltPage& last = LastBuilt();
    EventEngine* engine = RunningGame();
    last.built = true;
    last.queue = engine ? &engine->GetNewsQueue() : nullptr;
    last.day = engine ? engine->Day() : -1;
    if (engine)
        MarkQueueBuilt(engine->GetNewsQueue());
}

bool ChooseNewsFiller(std::u16string_view replyName, int tries,
                      const std::function<bool(std::u16string_view)>& taken, NewsText& out)
{
    EventEngine* engine = RunningGame();
    Reply* reply = engine ? engine->Scenario().FindReply(replyName) : nullptr;
    if (!reply || reply->variants.empty())
        return false;
    std::u16string text;
    for (int i = 0; i < tries; ++i) {
        reply->Choose();
        text = reply->Format();
        if (!taken(text))
            break;
    }
    out = NewsText{};
    out.heading = std::move(text);
    if (const MessageText* chosen = reply->GetChosen())
        out.picture = chosen->mediaName;
    return true;
}

bool CurrentQuestTitle(std::u16string& title)
{
    EventEngine* engine = RunningGame();
    Quest* quest = engine ? engine->Quests().Current() : nullptr;
    if (!quest)
        return false;
    title = quest->text;
    return true;
}

bool NextOpenQuestTitle(int chain, std::u16string& title)
{
    EventEngine* engine = RunningGame();
    if (!engine || chain < 0 || chain >= QuestChains::kChains)
        return false;
    Quest* quest = engine->Quests().NextOpen(chain, *engine);
    if (!quest)
        return false;
    title = quest->text;
    return true;
}

bool AcceptQuest(int chain)
{
    EventEngine* engine = RunningGame();
    if (!engine || chain < 0 || chain >= QuestChains::kChains)
        return false;
    QuestChains& chains = engine->Quests();
    Quest* quest = chains.NextOpen(chain, *engine);
    if (!quest)
        return false;
    chains.SetCurrentChain(chain);
    engine->RunEvent(*quest, kQuestAccept);
    return true;
}

} // namespace gameworld
