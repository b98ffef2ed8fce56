// The pages' door to the running game: page code reads and changes the event engine, the players
// and the citizens through these functions and plain value records; citizens cross it as
// identifiers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gameworld {

// The human player's values as the toolbar and the resource bar show them.
struct PlayerValues
{
    bool present = false;
    int money = 0, korv = 0, korvMax = 0, wealth = 0;
    int prevMoney = 0, prevKorv = 0, prevWealth = 0;
    int taxCost = 0;
    int suspension = 0;    // numbered value slot 11
    int bossHitPoint = -1; // -1 without a boss citizen
};

bool HasGame();
// With clampKorv a negative KorvScore is set to 0 in the player record before it is read.
PlayerValues ReadPlayer(bool clampKorv);
int Day();
int Difficulty();
// The whole turn of the event engine; nothing without a game.
void EndTurn();
// True when an end-of-game code is set (the engine has then shown the end-of-game page).
bool CheckEndOfGame();
int ContactCount();
// "ShowUI" "gangwar": the war opens at the end of the turn.
void RequestGangWar();

// What a typed command asks of the pages after it changed the game.
enum class CommandEffect
{
    NotAWorldCommand,
    Done,
    RefreshToolbar,
    ShowPartnerAgain,
    RefreshShown,
};

// Runs one of the typed commands that change the game (access codes, trace, mood, quick save and
// load, skipping days) on the human player and the talk screen's citizen (0: none). Messages go to
// the console. Save and load errors pass to the caller.
CommandEffect RunWorldCommand(std::u16string_view line, std::int32_t partnerId);

// ---- Player ledger, wealth items and running tasks ----

// Everything the player info page shows of the human player.
struct PlayerLedger
{
    bool present = false;
    std::u16string name;
    int avatarPicture = -1;
    float style = 0, intellect = 0, skill = 0;
    int bossHitPoint = 0; // 0 without a boss citizen
    int money = 0, prevMoney = 0, wealth = 0, prevWealth = 0;
    int korv = 0, korvMax = 0, prevKorv = 0, bonus = 0, prevBonus = 0;
    // The nine daily counters, "DailyIncome" first, and their game totals.
    std::array<int, 9> today{}, total{};
    int taxCost = 0;
    // The money made since the game began: the cash now against the city's starting money.
    int totalProfit = 0;
};
PlayerLedger ReadLedger();

// One wealth item of the item registry, by its index there.
struct WealthItemView
{
    std::u16string name;
    int price = 0;
    bool bought = false;
};
// False without a game or for an index outside the registry's wealth items.
bool ReadWealthItem(int index, WealthItemView& item);
// Marks the item bought and runs its "buy" event with it as the current item.
void BuyWealthItem(int index);

// A running activity instance as the task list shows it.
struct TaskRow
{
    std::int32_t id = 0;
    std::u16string text;
};
std::vector<TaskRow> RunningTasks();
// Deletes the running instance; an unknown identifier changes nothing.
void CancelTask(std::int32_t id);

// --- Newspaper and quest pages ---------------------------------------------------------------

// One item of the newspaper as the page lays it out.
struct NewsText
{
    std::u16string heading;     // the reply variant's formatted text
    std::u16string picture;     // the picture the article shows; empty for none
    bool hasSubject = false;    // a citizen the item is about
    std::u16string subjectName; // that citizen's name
    std::int32_t kind = 3;      // 0 headline, 1 article, 2 advertisement, 3 none
};

// The queued items, in queue order; the queue is empty afterwards. None without a game.
std::vector<NewsText> TakeNews();
// Whether the queue has changed, a turn has ended or another game runs since NewsPageBuilt.
bool NewsPageStale();
void NewsPageBuilt();
// The scenario's reply of that name chooses variants, up to tries times, until taken refuses
// its text; the last choice stays. False without a game or without such a reply.
bool ChooseNewsFiller(std::u16string_view replyName, int tries,
                      const std::function<bool(std::u16string_view)>& taken, NewsText& out);

// The "Text" of the quest that runs now; false when none runs.
bool CurrentQuestTitle(std::u16string& title);
// The "Text" of chain c's next open quest (its test events run); false when the chain is exhausted.
bool NextOpenQuestTitle(int chain, std::u16string& title);
// The chain becomes current and its next open quest's "accept" event runs; false when none.
bool AcceptQuest(int chain);

// --- Wealth item board (the wealth item page) -------------------------------------------------

// One wealth item as the item board draws it: its place (the scenario's two floats), pictures 0
// (hovered or bought) and 2 as engine identifiers (-1 for none), its texts.
struct WealthBoardItem
{
    float x = 0.0f, y = 0.0f;
    int picture0 = -1, picture2 = -1;
    std::u16string name, description;
    bool bought = false;
};
// Every wealth item of the registry, in its order, its pictures loaded. Empty without a game.
std::vector<WealthBoardItem> ReadWealthBoard();

// --- Avatar rows (the map page's avatar popup) ------------------------------------------------

// A citizen of one category: its identifier and its small avatar's picture (-1 for none).
struct CategoryAvatar
{
    std::int32_t citizen = 0;
    int smallAvatar = -1;
};
// The citizens whose category is the citizen type of that key (case-insensitive; the first type
// when absent), in the citizen list's order. Empty without a game or without types.
std::vector<CategoryAvatar> CategoryAvatars(std::u16string_view typeKey);

} // namespace gameworld
