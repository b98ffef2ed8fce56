// The one way the game world reaches what lies above it: pages, newspaper, talk screen, directory,
// inventory page, music, the gang war, the end of the game and the loading progress. The game
// screens implement it; tests and the headless runner implement it without a screen.
#pragma once

#include <cstdint>
#include <string_view>

class Citizen;
class GameItem;
class GangWar;

// Every operation has a harmless default, so a host overrides only what it shows. The host must
// outlive the event engine that uses it. Calls come from the main thread, often from inside a
// running script (a host call of the script game API): a host that runs further script events
// from here must expect to be nested.
class GameHost
{
public:
    virtual ~GameHost() = default;

    // --- Loading and console -------------------------------------------------------------------

    // A new game reports 2, 10, 15, 18 and 20 while it reads the scenario; each report is meant to
    // draw one frame of the loading screen.
    virtual void SetLoadingProgress(int percent) { (void)percent; }
    // One line of the script engine's console output (reports of script errors, traces, "DOut").
    // 8-bit text of the system code page.
    virtual void ConsoleLine(std::string_view text) { (void)text; }

    // --- Pages ---------------------------------------------------------------------------------

    // Opens a page by the identifier scripts use ("citizen_directory", "card_game", ...); mode not 0
    // asks for the right-hand slot. False when the host does not know the identifier (the script
    // call then raises "Invalid page identifier"). "gangwar" never reaches the host: the engine
    // keeps it as a gang-war request.
    virtual bool ShowPage(std::u16string_view pageId, int mode)
    {
        (void)pageId;
        (void)mode;
        return true;
    }
    // Closes a page by identifier; false for an unknown identifier.
    virtual bool HidePage(std::u16string_view pageId)
    {
        (void)pageId;
        return true;
    }
    // Redraws every shown page from the game objects (after a turn, a load, a script's "UpdateUI").
    virtual void RefreshShown() {}
    // A new game starts or a saved game was loaded over the running one: whatever the pages hold
    // of the game before (a talk partner, activity tabs, a shown business) no longer applies.
    virtual void GameReplaced() {}
    virtual void ShowTutorial(bool show) { (void)show; }

    // --- Citizen directory and inventory page --------------------------------------------------

    virtual void SetDirectoryFilter(std::u16string_view categoryKey, bool lock)
    {
        (void)categoryKey;
        (void)lock;
    }
    virtual void AddToDirectory(Citizen& citizen) { (void)citizen; }
    virtual void ClearDirectory() {}
    // Rows of the inventory page that scripts fill ("ShowInvItem", "ClearInvItems").
    virtual void ShowInventoryItem(GameItem& item, std::int32_t count)
    {
        (void)item;
        (void)count;
    }
    virtual void ClearInventoryItems() {}
    // Fills the inventory page again from the player's inventory.
    virtual void RefillInventory() {}

    // --- Talk screen and activity panel ---------------------------------------------------------

    // The citizen's mood changed: a talk screen showing it redraws.
    virtual void CitizenChanged(Citizen& citizen) { (void)citizen; }
    // The citizen changed type: a shown talk screen is set to it again (which may run its
    // "contact" event and the activity panel's "visible" events: nested).
    virtual void CitizenTypeChanged(Citizen& citizen) { (void)citizen; }
    // The activity panel steps back one tab (nested: "visible" events run); when a reply is
    // current the talk screen shows it.
    virtual void GoToParent() {}

    // --- Music --------------------------------------------------------------------------------

    virtual void StopMusic() {}
    // The jukebox's play-state: 0 silent, 2 start a new track.
    virtual void SetJukeboxState(int state) { (void)state; }

    // --- Gang war and the end of the game -------------------------------------------------------

    // Fights the gang war that a script requested and returns when it has ended, with its result
    // (1 the player wins, 2 the enemy wins, 3 the player fled, 4 the enemy fled, 5 the police;
    // 0 when the host fought none).
    virtual int OpenGangWar() { return 0; }
    // The gang war model that the script calls "GW..." act on; none while the host has none.
    virtual GangWar* GetGangWar() { return nullptr; }
    // Shows the end-of-game code (1..5) on the end-game page. The page may clear the code again
    // (the player chose to play on) through EventEngine::SetEndOfGame(0).
    virtual void ShowEndOfGame(int code) { (void)code; }
    // The game has ended: the application clears its "game running" flag and returns to the menu.
    virtual void LeaveGame() {}
};
