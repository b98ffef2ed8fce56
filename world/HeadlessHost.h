// Playing the game without a screen: a host that shows nothing, fights gang wars with the built-in
// player policy and prints one digest line per day; and the runner of the game's headless mode.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "world/GameHost.h"

class EventEngine;
class GangWar;
class GangWarPolicy;

class HeadlessHost : public GameHost
{
public:
    // Console lines go to the error stream, so the digest on the output stays clean.
    HeadlessHost(std::ostream& out, std::ostream& err);
    ~HeadlessHost() override;

    // The engine whose game this host plays; set before NewGame.
    void Attach(EventEngine* engine);

    void ConsoleLine(std::string_view text) override;
    void GameReplaced() override;
    int OpenGangWar() override;
    GangWar* GetGangWar() override { return war_.get(); }
    void ShowEndOfGame(int code) override;
    void LeaveGame() override { left_ = true; }

    // The built-in player's move before a turn ends: it talks to one citizen (the day picks which,
    // in list order) and starts the first activity of its type's group, or of a sub-group, that is
    // visible and enabled. Gives the activity's name, empty when it did nothing.
    std::u16string PlayDay();

    // One line for the day just played, in words: money and scores, the gang's size, what waits
    // (events, tasks, contacts, newspaper items; the newspaper is read, as its page would be) and
    // the police's suspicion against its limit, which ends the game when reached.
    std::string Digest();

    std::int32_t GangWars() const { return gangWars_; }
    bool LeftGame() const { return left_; }

private:
    std::ostream& out_;
    std::ostream& err_;
    EventEngine* engine_ = nullptr;
    std::unique_ptr<GangWar> war_;
    std::unique_ptr<GangWarPolicy> policy_;
    std::int32_t gangWars_ = 0;
    bool left_ = false;
};

// The choices of "korvane --headless".
struct HeadlessOptions
{
    static constexpr std::int32_t kDefaultTurns = 100;

    std::int32_t turns = kDefaultTurns;
    std::u16string playerName = u"Boss";
    std::int32_t difficulty = 0;
    std::optional<std::u16string> saveName; // saved after the last turn played
    std::optional<std::u16string> loadName; // loaded before the first turn
    std::u16string scenario = u"GameData\\Cities\\Tutorial";
    std::u16string languageFile = u"eng.lang";
    // The built-in player acts every day; off, the city plays on by itself.
    bool autoPlay = true;
};

// Starts a new game of the scenario with the options, plays it and prints the digest. Game errors
// (Exception) pass to the caller. Returns the end-of-game code (0 when the game still runs).
std::int32_t RunHeadlessGame(const HeadlessOptions& options, std::ostream& out, std::ostream& err);

// Where the saved game of that name is, and whether it is there (checked before a headless game
// loads it, so a mistyped name is said as such).
std::filesystem::path SavedGamePath(std::u16string_view name);
bool SavedGameExists(std::u16string_view name);

// The words of the digest for a gang war's result, an end-of-game code and a difficulty.
const char* GangWarResultWords(std::int32_t result);
const char* EndOfGameWords(std::int32_t code);
const char* DifficultyWord(std::int32_t difficulty);
