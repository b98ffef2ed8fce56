// The pages' one door to the running game. The world's headers and the interface toolkit's both
// name a type Picture, so page code reaches the event engine, the players and the citizens only
// through these functions, in a file that includes no interface header; citizens cross it as
// identifiers.
#pragma once

#include <cstdint>
#include <string_view>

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

} // namespace gameworld
