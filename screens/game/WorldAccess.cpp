// The pages' access to the running game.
#include "screens/game/WorldAccess.h"

#include <string>

#include "framework/app/Console.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "world/Activity.h"
#include "world/Citizen.h"
#include "world/EventEngine.h"
#include "world/GameItem.h"
#include "world/ItemRegistry.h"
#include "world/Player.h"

namespace gameworld {

namespace {

// Printed after most of the access codes; the trace, mood, save, load and skip commands don't use
// it.
constexpr std::string_view kCheatSuccess = "cheat success!!";
constexpr int kSkippedDays = 10;
constexpr int kSuspensionSlot = 11;

// An engine without a game counts as no engine here, so one null test in a caller covers both
// cases.
EventEngine* Engine()
{
    EventEngine* engine = EventEngine::Instance();
    return engine && engine->HasGame() ? engine : nullptr;
}

// Null without a game. A non-null result also proves that Engine() is non-null, which ReadLedger
// relies on.
Player* Human()
{
    EventEngine* engine = Engine();
    return engine ? engine->Human() : nullptr;
}

void Print(std::string_view text)
{
    if (Console* console = Console::Instance())
        console->Print(text);
}

// The day moves on without a turn being played. The day number wraps as the scripts' integers do.
void SkipDays(EventEngine& engine, int days)
{
    // The sum is made unsigned because signed overflow is undefined in C++: day 2147483647 plus 10
    // becomes -2147483639.
    engine.SetDay(static_cast<std::int32_t>(static_cast<std::uint32_t>(engine.Day()) +
                                            static_cast<std::uint32_t>(days)));
}

// The points go to both korvScore and wealthScore. All amounts are signed, so negative ones take
// away.
void AddScores(Player& player, int money, int points, int bonus)
{
    player.moneyScore += money;
    player.korvScore += points;
    player.wealthScore += points;
    player.bonusScore += bonus;
}

// Identifier 0 stands for no citizen and is not looked up. The cast also gives null when the
// identifier belongs to a state object that is not a Citizen.
Citizen* CitizenById(EventEngine& engine, std::int32_t id)
{
    if (id == 0)
        return nullptr;
    return dynamic_cast<Citizen*>(engine.States().Find(id));
}

} // namespace

bool HasGame()
{
    return Engine() != nullptr;
}

// Without a human player the record comes back with its defaults: present false and bossHitPoint
// -1. Callers must test present before they trust the zeros.
PlayerValues ReadPlayer(bool clampKorv)
{
    PlayerValues values;
    Player* player = Human();
    if (!player)
        return values;
    // This writes to the player itself, not only to the returned copy: a korvScore of -30 is 0 for
    // every later reader too.
    if (clampKorv && player->korvScore < 0)
        player->korvScore = 0;
    values.present = true;
    values.money = player->moneyScore;
    values.korv = player->korvScore;
    values.korvMax = player->korvMax;
    values.wealth = player->wealthScore;
    values.prevMoney = player->prevMoneyScore;
    values.prevKorv = player->prevKorvScore;
    values.prevWealth = player->prevWealthScore;
    values.taxCost = player->taxCost;
    values.suspension = player->GetInt(kSuspensionSlot);
    // Without a boss the default of -1 stays, so it can be told from a boss with 0 hit points.
    if (const Citizen* boss = player->Boss())
        values.bossHitPoint = boss->hitPoint;
    return values;
}

// The 0 returned without a game can also be a real day number; HasGame tells the two apart.
int Day()
{
    EventEngine* engine = Engine();
    return engine ? engine->Day() : 0;
}

int Difficulty()
{
    EventEngine* engine = Engine();
    return engine ? engine->Difficulty() : 0;
}

void EndTurn()
{
    if (EventEngine* engine = Engine())
        engine->EndTurn();
}

bool CheckEndOfGame()
{
    EventEngine* engine = Engine();
    return engine && engine->CheckEndOfGame();
}

int ContactCount()
{
    EventEngine* engine = Engine();
    return engine ? engine->Contacts().Count() : 0;
}

void RequestGangWar()
{
    if (EventEngine* engine = Engine())
        engine->SetGangWarRequest(1);
}

// Commands are matched in two steps: the list of known names first, then one branch for each. SKIP
// TURN has no test of its own and is what remains at the end, so a name added to the list without
// a branch would skip days.
CommandEffect RunWorldCommand(std::u16string_view line, std::int32_t partnerId)
{
    const std::string text = platform::Utf16ToUtf8(line);
    const auto is = [&text](std::string_view command) { return platform::EqualsNoCase(text, command); };
    // LOAD is compared exactly while the others ignore case: "save" is accepted, but "load"
    // returns NotAWorldCommand.
    const bool known = is("RED LANTERN") || is("GOLDEN HARPS") || is("TRACE ON") || is("TRACE OFF") ||
                       is("PRINT MOOD") || is("JOLT IN") || is("JOLT AWAY") || is("BLUE SKY FISH") ||
                       is("FLY4GREENPLUMS") || is("SAVE") || text == "LOAD" || is("LOOKAROUND") ||
                       is("SKIP TURN");
    if (!known)
        return CommandEffect::NotAWorldCommand;
    EventEngine* engine = Engine();
    // A known command typed without a game still counts as handled, so the caller doesn't take it
    // for an unknown one.
    if (!engine)
        return CommandEffect::Done;
    Player* human = engine->Human();
    // Null when no citizen is being talked to; the branches that need the partner test for it
    // themselves.
    Citizen* partner = CitizenById(*engine, partnerId);

    // The two codes are not exact opposites: using both once leaves 10000 more money, while korv,
    // wealth and bonus end where they began.
    if (is("RED LANTERN") || is("GOLDEN HARPS")) {
        if (!human)
            return CommandEffect::Done;
        if (is("RED LANTERN"))
            AddScores(*human, 20000, 1000, 200);
        else
            AddScores(*human, -10000, -1000, -200);
        Print(kCheatSuccess);
        return CommandEffect::RefreshToolbar;
    }
    if (is("TRACE ON") || is("TRACE OFF")) {
        engine->SetTraceWord(is("TRACE ON") ? 4 : 0);
        return CommandEffect::Done;
    }
    if (is("PRINT MOOD")) {
        // Without a partner or a console nothing is printed, yet the command is still done. The
        // converted name is a temporary that lives until the whole call ends, so its c_str() stays
        // valid for the formatting.
        if (partner)
            if (Console* console = Console::Instance())
                console->AddLine(platform::FormatWide(
                    "(%s) Synergy: %0.2f, Trust: %0.2f, Sense: %0.2f",
                    platform::Utf16ToUtf8(partner->citName).c_str(), static_cast<double>(partner->synergy),
                    static_cast<double>(partner->trust), static_cast<double>(partner->sense)));
        return CommandEffect::Done;
    }
    if (is("JOLT IN") || is("JOLT AWAY")) {
        if (!partner)
            return CommandEffect::Done;
        // Both commands share one path and differ only in the sign of the step. ShowPartnerAgain
        // is returned because the shown citizen's values have just changed.
        const float change = is("JOLT IN") ? 1.0f : -1.0f;
        partner->ChangeTrust(change);
        partner->ChangeSynergy(change);
        partner->ChangeSense(change);
        Print(kCheatSuccess);
        return CommandEffect::ShowPartnerAgain;
    }
    if (is("BLUE SKY FISH")) {
        if (!human)
            return CommandEffect::Done;
        // These are plain additions, so entering the code twice raises each value by 8.
        human->style += 4.0f;
        human->intellect += 4.0f;
        human->cruelty += 4.0f;
        human->skill += 4.0f;
        Print(kCheatSuccess);
        return CommandEffect::Done;
    }
    if (is("FLY4GREENPLUMS")) {
        if (!partner)
            return CommandEffect::Done;
        // availExp is set while citExp is added to: after two uses availExp is 5 and citExp has
        // grown by 10.
        partner->availExp = 5;
        partner->citExp += 5.0f;
        Print(kCheatSuccess);
        return CommandEffect::Done;
    }
    if (is("SAVE")) {
        // The message comes after the call, so a save that throws leaves the function without
        // reporting success.
        engine->SaveGame(u"default");
        Print("Game saved under 'default.sav'");
        return CommandEffect::Done;
    }
    if (text == "LOAD") {
        // human and partner were looked up before the load. The branch returns without using them
        // again, and code added after this call should look them up anew.
        engine->LoadGame(u"default");
        Print("Game loaded from 'default.sav'");
        return CommandEffect::Done;
    }
    if (is("LOOKAROUND")) {
        // Only clears the flag; no command here sets it again.
        if (CitizenType* mob = engine->Citizens().FindType(u"mob"))
            mob->hiddenCitType = false;
        Print(kCheatSuccess);
        return CommandEffect::RefreshShown;
    }
    // Only the day number moves, for example from 5 to 15. EndTurn is not called, so no turn is
    // processed for the skipped days.
    SkipDays(*engine, kSkippedDays);
    return CommandEffect::RefreshShown;
}

} // namespace gameworld

// ---- Player ledger, wealth items and running tasks ----

namespace gameworld {

// Fills a copy of the player's values, so later changes in the game don't reach a ledger already
// read. Without a human player present stays false.
PlayerLedger ReadLedger()
{
    PlayerLedger ledger;
    Player* player = Human();
    if (!player)
        return ledger;
    ledger.present = true;
    ledger.name = player->playerName;
    ledger.avatarPicture = player->avatarPicture;
    ledger.style = player->style;
    ledger.intellect = player->intellect;
    ledger.skill = player->skill;
    // Without a boss this stays 0, unlike the -1 that ReadPlayer gives.
    if (const Citizen* boss = player->Boss())
        ledger.bossHitPoint = boss->hitPoint;
    ledger.money = player->moneyScore;
    ledger.prevMoney = player->prevMoneyScore;
    ledger.wealth = player->wealthScore;
    ledger.prevWealth = player->prevWealthScore;
    ledger.korv = player->korvScore;
    ledger.korvMax = player->korvMax;
    ledger.prevKorv = player->prevKorvScore;
    ledger.bonus = player->bonusScore;
    ledger.prevBonus = player->prevBonusScore;
    // The ledger's array size sets the bound, so the player's counter arrays must hold at least as
    // many elements.
    for (std::size_t i = 0; i < ledger.today.size(); ++i) {
        ledger.today[i] = player->counters.today[i];
        ledger.total[i] = player->counters.total[i];
    }
    ledger.taxCost = player->taxCost;
    // Engine() can't be null here, since Human() found a player through it. The unsigned
    // subtraction wraps instead of overflowing, and the cast restores the sign: 3500 now against
    // 5000 at the start gives -1500.
    ledger.totalProfit = static_cast<int>(static_cast<std::uint32_t>(player->moneyScore) -
                                          static_cast<std::uint32_t>(Engine()->City().StartMoney()));
    return ledger;
}

namespace {

// The shared index check for reading and buying. With three items, 0 to 2 pass; -1 and 3 give
// null, as does a missing game.
WealthItem* WealthItemAt(int index)
{
    EventEngine* engine = Engine();
    if (!engine || index < 0 || static_cast<std::size_t>(index) >= engine->Items().wealthItems.size())
        return nullptr;
    return engine->Items().GetWealthItem(index);
}

} // namespace

// When the result is false, view is left as the caller passed it.
bool ReadWealthItem(int index, WealthItemView& view)
{
    const WealthItem* item = WealthItemAt(index);
    if (!item)
        return false;
    view.name = item->itemName;
    view.price = item->basePrice;
    view.bought = item->wiBought;
    return true;
}

void BuyWealthItem(int index)
{
    WealthItem* item = WealthItemAt(index);
    if (!item)
        return;
    // Marked before the event runs, so the event already sees the item as bought. This function
    // neither takes the price nor tests for an earlier purchase; a second call runs the event
    // again.
    item->wiBought = true;
    Engine()->RunItemEvent(*item, 0);
}

std::vector<TaskRow> RunningTasks()
{
    std::vector<TaskRow> rows;
    EventEngine* engine = Engine();
    if (!engine)
        return rows;
    // NextActInstance takes no argument, so the engine itself keeps the place in the walk. Don't
    // start another walk inside this loop.
    for (ActInstance* task = engine->BeginActInstances(); task; task = engine->NextActInstance())
        rows.push_back({task->Id(), task->Describe()});
    return rows;
}

void CancelTask(std::int32_t id)
{
    if (EventEngine* engine = Engine())
        engine->RemoveActInstance(id);
}

// --- Wealth item board ---

std::vector<WealthBoardItem> ReadWealthBoard()
{
    std::vector<WealthBoardItem> board;
    EventEngine* engine = Engine();
    if (!engine)
        return board;
    for (const auto& item : engine->Items().wealthItems) {
        // Empty slots are left out, so a board position can differ from the registry index: with
        // slots A, empty, B, item B is at board position 1 but has index 2 for BuyWealthItem.
        if (!item)
            continue;
        WealthBoardItem view;
        view.x = item->scenarioFloat1;
        view.y = item->scenarioFloat2;
        view.picture0 = item->GetPicture(0);
        view.picture2 = item->GetPicture(2);
        view.name = item->itemName;
        view.description = item->itemDesc;
        view.bought = item->wiBought;
        board.push_back(std::move(view));
    }
    return board;
}

// --- Avatar rows ---

std::vector<CategoryAvatar> CategoryAvatars(std::u16string_view typeKey)
{
    std::vector<CategoryAvatar> avatars;
    EventEngine* engine = Engine();
    if (!engine)
        return avatars;
    CitizenList& list = engine->Citizens();
    const CitizenType* category = list.FindType(typeKey);
    if (!category)
        return avatars;
    // Categories are compared by address, so a citizen matches only if it refers to the very type
    // object found above.
    for (const auto& citizen : list.Citizens())
        if (citizen && citizen->GetCategory() == category)
            avatars.push_back({PersistState::IdOf(citizen.get()), citizen->GetPicture(1)});
    return avatars;
}

} // namespace gameworld
