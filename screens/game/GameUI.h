// GameUI: the base of every in-game page, with the in-game control defaults, the select-mode flag
// and the three operations the page manager calls on every page; and the page table's indexes.
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/ui/UIFactory.h"

// The page manager's numbered pages.
enum GamePage : int
{
    kMapPage = 0,
    kTalkScreen = 1,
    kActivityPanel = 2, // laid over the talk screen
    kTransTablePage = 3,
    kCitDirectory = 4,
    kContactList = 5,
    kInventory = 6,
    kBusinessDetail = 7,
    kCitizenDetail = 8,
    kTaskList = 9,
    kToolbar = 10, // always shown during play, kept on top
    kWealthItems = 11,
    kPlayerInfo = 12,
    kQuestPanel = 13, // modal, through the page request
    kNewspaper = 14,  // modal, through the page request
    kEndGame = 15,    // modal, shown by the end-of-game check
    kResourceBar = 16,
    kPageCount = 17,
};

// Where a page is shown: sliding in at the left or right edge, or laid over the screen.
enum PageSlot : int
{
    kLeftSlot = 0,
    kRightSlot = 2,
    kOverlaySlot = 3,
};

class GameUI : public UIFactory
{
public:
    // The in-game defaults: font 3, black text, green hover colour.
    GameUI();

    // Every page learns when select mode changes; picks then fill the transaction table.
    virtual void SetSelectMode(bool on) { selectMode = on; }
    // Event 1: the page is about to be shown modally.
    virtual void OnEvent(int event) { (void)event; }
    // Redraws the page from the game objects.
    virtual void Refresh() {}

    bool selectMode = false;
};

// A picture by its path, for pages' controls; -1 without a graphics engine (a page built in a test
// without one). A missing file is fatal, as for every interface picture.
int LoadPagePicture(std::u16string_view path);
// The interface click sound on the interface channel; silent without an audio manager.
void PlayPageSound(int soundId);
// Loads a sound of the pages on the interface channel; -1 without an audio manager.
int LoadPageSound(std::u16string_view path);
