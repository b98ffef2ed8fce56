// The world side of the ledger tests' set-up.
#include "LedgerWorld.h"

#include <memory>

#include "world/Activity.h"
#include "world/Citizen.h"
#include "world/CitizenList.h"
#include "world/EngineTestData.h"
#include "world/EventEngine.h"
#include "world/GameItem.h"
#include "world/ItemRegistry.h"
#include "world/Player.h"
#include "world/ScenarioData.h"
#include "world/StateManager.h"

namespace screentest {

using namespace enginetest;

namespace {

// Looks up the running engine on every call instead of keeping a pointer. A game must be running,
// as the result is used without a check.
EventEngine& Engine()
{
    return *EventEngine::Instance();
}
Player& Human()
{
    return *Engine().Human();
}

// Outlives the scripts it made: they report their calls to it.
FakeScriptBinder& Binder()
{
    static FakeScriptBinder binder;
    return binder;
}

// One counter for all wealth items, since they share the script name wi.kvs.
int buyEvents = 0;

} // namespace

// Writes every field, including those the caller left at their defaults, so nothing of an earlier
// ledger stays in the player. Pages must be refreshed or opened afterwards.
void SetLedger(const LedgerState& s)
{
    Player& p = Human();
    p.playerName = s.name;
    p.style = s.style;
    p.intellect = s.intellect;
    p.skill = s.skill;
    // Without a boss the hit points are left out.
    if (Citizen* boss = p.Boss())
        boss->hitPoint = s.bossHitPoint;
    p.moneyScore = s.money;
    p.prevMoneyScore = s.prevMoney;
    p.wealthScore = s.wealth;
    p.prevWealthScore = s.prevWealth;
    p.korvScore = s.korv;
    p.korvMax = s.korvMax;
    p.prevKorvScore = s.prevKorv;
    p.bonusScore = s.bonus;
    p.prevBonusScore = s.prevBonus;
    for (std::size_t i = 0; i < s.today.size(); ++i) {
        p.counters.today[i] = s.today[i];
        p.counters.total[i] = s.total[i];
    }
    p.taxCost = s.tax;
}

int StartMoney()
{
    return EventEngine::Instance()->City().StartMoney();
}

// Changes only the current points; the previous score that SetLedger also writes stays.
void SetBonus(int bonus)
{
    Human().bonusScore = bonus;
}
int Bonus()
{
    return Human().bonusScore;
}

int AddWealthItem(std::u16string_view name, int price)
{
    // The binder learns the script's functions and action before LoadScript asks it for the
    // script.
    Binder().functions["wi.kvs"] = kItemEvents;
    Binder().actions["wi.kvs"] = [](const std::string& fn) {
        if (fn == "buy")
            ++buyEvents;
    };
    // The count starts again with each new item, so add all items before counting purchases.
    buyEvents = 0;
    auto item = std::make_unique<WealthItem>();
    item->itemName = name;
    item->basePrice = price;
    item->LoadScript(Binder(), u"wi.kvs");
    auto& items = Engine().Items().wealthItems;
    items.push_back(std::move(item));
    // The new item is last: as the third in the list it has index 2.
    return static_cast<int>(items.size()) - 1;
}

bool WealthBought(int index)
{
    // The index must come from AddWealthItem, as the item found is used without a check.
    return Engine().Items().GetWealthItem(index)->wiBought;
}
int BuyEventsRun()
{
    return buyEvents;
}

std::int32_t StartTask(std::u16string_view passiveName, std::u16string_view leader)
{
    Binder().functions["act.kvs"] = kActivityEvents;
    // The group must exist in the scenario, since the activity is added to it below.
    ActivityGroup* group = Engine().Scenario().FindActivityGroup(u"kv");
    auto activity = std::make_unique<Activity>();
    activity->actID = passiveName;
    activity->actName = passiveName;
    activity->passiveName = passiveName;
    activity->kind = Activity::kLasting;
    activity->LoadScript(Binder(), u"act.kvs");
    Engine().States().Register(*activity);
    // The group takes ownership here and the local pointer is empty afterwards, hence the
    // reference. The activity registered above stays at the same address.
    Activity& added = *group->activities.emplace_back(std::move(activity));
    // The citizen has to be current before the event runs, because that is how the new instance
    // gets its leader.
    Engine().SetCurrentCitizen(Engine().Citizens().FindCitizen(leader));
    Engine().RunActivityEvent(added, kActRun);
    // Relies on the event having added its instance at the end of the list.
    return Engine().ActInstanceAt(Engine().ActInstanceCount() - 1)->Id();
}

int RunningTaskCount()
{
    return Engine().ActInstanceCount();
}

} // namespace screentest
