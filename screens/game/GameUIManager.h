// GameUIManager: the in-game pages, where each is shown (sliding into the left or right slot, or
// laid over the screen), the city map's lock while a page covers it, modal page requests, select
// mode, the keyboard shortcuts, the scripts' page identifiers, the typed commands, and the
// end-of-turn and start-of-game sequences played frame by frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "framework/app/AppScreens.h"
#include "screens/cards/CardGamePanel.h"
#include "screens/game/GameUI.h"

class MapPage;
class CityMap;
class TalkScreen;
class ActivityPanel;
class CitDirectory;
class Inventory;
class GameToolbar;
class ResourceBar;
class EndTurnScr;
class EndGamePanel;
class TutorialPage;
class GangWarView;

// One side slot's slide: the page leaving and the page arriving.
struct PageSlide
{
    int outgoing = -1;
    int incoming = -1;
    bool moving = false;
};

class GameUIManager : public GamePageManager, public CardTableHost
{
public:
    // Where side pages rest once they have slid in, and the slide speed at 50 frames per second.
    static constexpr int kLeftRestX = 65;
    static constexpr int kRightRestX = 743;
    static constexpr int kRightOffScreenX = 1025;
    static constexpr int kSlideY = 10;
    static constexpr float kSlideSpeed = 110.0f;
    // The end-of-turn screen's fade per frame and the label ticks each day text stays.
    static constexpr int kFadeStep = 15;
    static constexpr int kTextTicks = 11;
    // Screen texts: "day %d is over" and "day %d begins".
    static constexpr int kDayEndText = 209;
    static constexpr int kDayStartText = 211;
    // The application's first phase of a started game.
    static constexpr int kStartOfGamePhase = 10;

    // Becomes the instance.
    GameUIManager();
    // Deletes every page it owns; their panels stay with the UI manager.
    ~GameUIManager() override;
    GameUIManager(const GameUIManager&) = delete;
    GameUIManager& operator=(const GameUIManager&) = delete;

    static GameUIManager* Instance();

    // --- The application's interface ----------------------------------------------------------

    void CreatePages() override;
    void Update() override;
    void OnKey(int virtualKey) override { HandleKey(virtualKey); }
    bool IsBusy() const override;
    void CloseAllPages(bool all) override;
    void SetGameUIVisible(bool visible) override;
    void ExecCommand(std::u16string_view line) override;
    bool IsEndOfTurnBusy() const override { return endTurnBusy_; }
    void SetPhase(int phase) override { phase_ = phase; }
    void SetCity(std::u16string_view cityName) override;

    // --- The event engine's host ------------------------------------------------------------

    void ConsoleLine(std::string_view text) override;
    bool ShowPage(std::u16string_view pageId, int mode) override;
    bool HidePage(std::u16string_view pageId) override;
    void RefreshShown() override;
    // The talk pages forget the partner, the tabs and the business they showed.
    void GameReplaced() override;
    void ShowTutorial(bool show) override;
    void SetDirectoryFilter(std::u16string_view categoryKey, bool lock) override;
    void AddToDirectory(Citizen& citizen) override;
    void ClearDirectory() override;
    void ShowInventoryItem(GameItem& item, std::int32_t count) override;
    void ClearInventoryItems() override;
    void RefillInventory() override;
    void CitizenChanged(Citizen& citizen) override;
    void CitizenTypeChanged(Citizen& citizen) override;
    void GoToParent() override;
    void StopMusic() override;
    void SetJukeboxState(int state) override;
    int OpenGangWar() override;
    GangWar* GetGangWar() override;
    void ShowEndOfGame(int code) override;
    void LeaveGame() override;

    // --- Pages and slots ---------------------------------------------------------------------

    // Slides newPage into slot 0 or 2 in place of oldPage; newPage -1 only slides oldPage out.
    void SlidePage(int newPage, int oldPage, int slot);
    // Shows a page in a side slot or laid over the screen; unless keepOrder the toolbar stays on
    // top. Every page but the map and the toolbar locks the city map.
    void OpenPage(int page, int slot, bool keepOrder);
    void ClosePage(int page);
    // The map lock of a page that opens: balloons off, input locked, nothing hovered, no popup.
    void LockMap();
    // The toolbar and then the tutorial page hidden and shown again, so they lie on top.
    void RaiseToolbar();
    void RaiseTutorial();
    void SetSelectMode(bool on);
    bool SelectMode() const { return selectMode_; }
    // The page is shown modally at the next frame.
    void RequestPanel(int page);
    // A modal page's close handler: its request is over.
    void EndRequest() { requestActive_ = false; }
    bool RequestActive() const { return requestActive_; }
    int PendingRequest() const { return pendingRequest_; }
    void SetPagesEnabled(bool enabled) override;
    void OpenCardGame();
    // Starts the end of the turn; ignored while a sequence runs.
    void BeginEndTurn();
    // true: the gang war runs in its nested loop (inside the end-of-turn phase that opened it) and
    // its result comes back; false: the end-of-turn screen comes back.
    int SwitchGangWarView(bool open);
    // The shortcuts; true for every key of the shortcut table.
    bool HandleKey(int virtualKey);

    int Phase() const { return phase_; }
    bool KeysEnabled() const { return keysEnabled_; }
    int Current(int slot) const { return current_[static_cast<std::size_t>(slot)]; }
    const PageSlide& Slide(int slot) const { return slides_[slot == kLeftSlot ? 0 : 1]; }

    GameUI* Page(int index) const;
    bool IsPageShown(int index) const;
    MapPage* Map() const;
    CityMap* GetCityMap() const;
    TalkScreen* Talk() const;
    ActivityPanel* Activities() const;
    CitDirectory* Directory() const;
    ::Inventory* InventoryPage() const;
    GameToolbar* Toolbar() const;
    ResourceBar* Resources() const;
    EndGamePanel* EndGame() const;
    EndTurnScr* EndTurnScreen() const { return endTurnScreen_.get(); }
    CardGamePanel* CardGame() const { return cardGame_.get(); }
    TutorialPage* Tutorial() const { return tutorial_.get(); }
    GangWarView* GangWarController() const { return gangWar_.get(); }

private:
    void AdvanceSlides();
    void AdvanceSlide(PageSlide& slide, bool left);
    void AdvanceEndTurn();
    // The day's contacts slide into the right slot when there are any.
    void ShowContactsOfDay();
    bool MapIsFree(int closing) const;
    void HideAvatarPopup();

    std::array<std::unique_ptr<GameUI>, kPageCount> pages_;
    std::unique_ptr<CardGamePanel> cardGame_;
    std::unique_ptr<EndTurnScr> endTurnScreen_;
    std::array<int, 3> current_{-1, -1, -1};
    std::array<PageSlide, 2> slides_{};
    int pendingRequest_ = -1;
    bool requestActive_ = false;
    bool selectMode_ = false;
    std::unique_ptr<GangWarView> gangWar_;
    int phase_ = 0;
    bool keysEnabled_ = true;
    bool endTurnBusy_ = false;
    std::unique_ptr<TutorialPage> tutorial_;
};

// The application's factory for the in-game pages: the page manager of the game screens.
std::unique_ptr<GamePageManager> MakeGamePageManager();
