// The page manager: page slots and slides, modal requests, select mode, shortcuts, the scripts'
// page identifiers, the host side of the event engine, and the per-frame sequences.
#include "screens/game/GameUIManager.h"

#include "core/StringTable.h"
#include "core/Trace.h"
#include "framework/app/Console.h"
#include "framework/app/GameApp.h"
#include "framework/graphic/Engine.h"
#include "framework/media/AmbientSounds.h"
#include "framework/media/Jukebox.h"
#include "framework/media/TrackPlayer.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UIGraphics.h"
#include "framework/ui/UIManager.h"
#include "platform/Format.h"
#include "screens/game/ActivityPanel.h"
#include "screens/game/AvatarPage.h"
#include "screens/game/BusinessDetail.h"
#include "screens/game/CitDirectory.h"
#include "screens/game/CitizenDetail.h"
#include "screens/game/CityMap.h"
#include "screens/game/ContactList.h"
#include "screens/game/EndGamePanel.h"
#include "screens/game/EndTurnScr.h"
#include "screens/game/GameToolbar.h"
#include "screens/game/GangWarView.h"
#include "screens/game/Inventory.h"
#include "screens/game/MapPage.h"
#include "screens/game/NewspaperPanel.h"
#include "screens/game/PlayerInfoPages.h"
#include "screens/game/QuestPanel.h"
#include "screens/game/ResourceBar.h"
#include "screens/game/TalkScreen.h"
#include "screens/game/TalkWorld.h"
#include "screens/game/TaskListPanel.h"
#include "screens/game/TransTablePage.h"
#include "screens/game/TutorialPage.h"
#include "screens/game/WorldAccess.h"
#include "world/EventEngine.h"
#include "world/PersistState.h"

namespace {

// What Instance returns: set by the constructor, null before that and again once that same object
// is destroyed.
GameUIManager* gInstance = nullptr;

// The order in which the pages are made and built.
constexpr int kBuildOrder[kPageCount] = {0, 1, 2, 3, 4, 6, 8, 7, 9, 5, 10, 11, 12, 13, 14, 15, 16};
// The pages that closing everything closes, in this order.
constexpr int kCloseOrder[] = {1, 3, 2, 4, 5, 6, 7, 8, 9, 12, 11, 16};

std::unique_ptr<GameUI> MakePage(int index)
{
    switch (index) {
    case kMapPage:
        return std::make_unique<MapPage>();
    case kTalkScreen:
        return std::make_unique<TalkScreen>();
    case kActivityPanel:
        return std::make_unique<ActivityPanel>();
    case kTransTablePage:
        return std::make_unique<TransTablePage>();
    case kCitDirectory:
        return std::make_unique<CitDirectory>();
    case kContactList:
        return std::make_unique<ContactList>();
    case kInventory:
        return std::make_unique<Inventory>();
    case kBusinessDetail:
        return std::make_unique<BusinessDetail>();
    case kCitizenDetail:
        return std::make_unique<CitizenDetail>();
    case kTaskList:
        return std::make_unique<TaskListPanel>();
    case kToolbar:
        return std::make_unique<GameToolbar>();
    case kWealthItems:
        return std::make_unique<WealthItemPanel>();
    case kPlayerInfo:
        return std::make_unique<PlayerInfoPage>();
    case kQuestPanel:
        return std::make_unique<QuestPanel>();
    case kNewspaper:
        return std::make_unique<NewspaperPanel>();
    case kEndGame:
        return std::make_unique<EndGamePanel>();
    // kResourceBar has no case of its own and lands here, as would a new page index added without
    // a case.
    default:
        return std::make_unique<ResourceBar>();
    }
}

// The scripts' page identifiers that open or close a page of the table in a side slot.
struct ScriptPage
{
    std::u16string_view id;
    int page;
};
constexpr ScriptPage kSidePages[] = {
    {u"directory", kCitDirectory},   {u"contact", kContactList},    {u"inventory", kInventory},
    {u"buzz_info", kBusinessDetail}, {u"cit_info", kCitizenDetail},
};

// No page index is negative, so ShowPage and HidePage take a result of 0 or more as a hit and
// otherwise go on to the identifiers they treat specially.
int FindSidePage(std::u16string_view id)
{
    for (const ScriptPage& entry : kSidePages)
        if (entry.id == id)
            return entry.page;
    return -1;
}

void ShowMouseCursor(bool show)
{
    if (graphic::Engine* engine = graphic::Engine::Instance())
        engine->ShowCursor(show);
}

} // namespace

GameUIManager::GameUIManager()
{
    // The newest manager becomes the one Instance returns.
    gInstance = this;
}

GameUIManager::~GameUIManager()
{
    // The gang war and the tutorial first: their pages may still look at the manager's pages.
    gangWar_.reset();
    tutorial_.reset();
    cardGame_.reset();
    endTurnScreen_.reset();
    for (auto& page : pages_)
        page.reset();
    // If a second manager was constructed before this one is destroyed, gInstance already points
    // to the second and must stay.
    if (gInstance == this)
        gInstance = nullptr;
}

GameUIManager* GameUIManager::Instance()
{
    return gInstance;
}

std::unique_ptr<GamePageManager> MakeGamePageManager()
{
    return std::make_unique<GameUIManager>();
}

// ---- Pages ----

void GameUIManager::CreatePages()
{
    // Each page is built right after it is made, so a Build that looks up another page finds only
    // those earlier in the order; page 8, for instance, exists before page 7. The order holds each
    // index from 0 to 16 once, so every entry of pages_ is filled afterwards, which later code
    // relies on when it uses pages without a null test.
    for (int index : kBuildOrder) {
        pages_[static_cast<std::size_t>(index)] = MakePage(index);
        pages_[static_cast<std::size_t>(index)]->Build();
    }
    // The bar has to start hidden because IsBusy and MapIsFree count it like any other open page.
    pages_[kResourceBar]->Show(false);
    cardGame_ = std::make_unique<CardGamePanel>();
    cardGame_->SetHost(this);
    cardGame_->Build();
    gangWar_ = std::make_unique<GangWarView>();
    gangWar_->CreatePages();
    endTurnScreen_ = std::make_unique<EndTurnScr>();
    endTurnScreen_->Build();
}

// Gives null for an index outside the table and for pages not created yet. The slides depend on
// this: they use -1 for "no page", and Page(-1) is null.
GameUI* GameUIManager::Page(int index) const
{
    if (index < 0 || index >= kPageCount)
        return nullptr;
    return pages_[static_cast<std::size_t>(index)].get();
}

bool GameUIManager::IsPageShown(int index) const
{
    const GameUI* page = Page(index);
    return page && page->IsShown();
}

// The casts here and in the getters below are unchecked; they hold because MakePage puts exactly
// this class at this index. Change the two together.
MapPage* GameUIManager::Map() const
{
    return static_cast<MapPage*>(Page(kMapPage));
}
CityMap* GameUIManager::GetCityMap() const
{
    return Map() ? Map()->GetCityMap() : nullptr;
}
TalkScreen* GameUIManager::Talk() const
{
    return static_cast<TalkScreen*>(Page(kTalkScreen));
}
ActivityPanel* GameUIManager::Activities() const
{
    return static_cast<ActivityPanel*>(Page(kActivityPanel));
}
CitDirectory* GameUIManager::Directory() const
{
    return static_cast<CitDirectory*>(Page(kCitDirectory));
}
::Inventory* GameUIManager::InventoryPage() const
{
    return static_cast<::Inventory*>(Page(kInventory));
}
GameToolbar* GameUIManager::Toolbar() const
{
    return static_cast<GameToolbar*>(Page(kToolbar));
}
ResourceBar* GameUIManager::Resources() const
{
    return static_cast<ResourceBar*>(Page(kResourceBar));
}
EndGamePanel* GameUIManager::EndGame() const
{
    return static_cast<EndGamePanel*>(Page(kEndGame));
}

// Starts replacing oldPage by newPage in a side slot; AdvanceSlides does the moving, frame by
// frame. Either page may be -1, so SlidePage(-1, page, slot) empties the slot. current_ takes the
// new value at once, while the old page stays shown until it has left the screen.
void GameUIManager::SlidePage(int newPage, int oldPage, int slot)
{
    if (ResourceBar* bar = Resources())
        bar->Show(false);
    const bool left = slot == kLeftSlot;
    // current_ is indexed by the slot values 0 and 2, but slides_ has one entry per side, 0 for
    // left and 1 for right.
    PageSlide& slide = slides_[left ? 0 : 1];
    // The page is already on its way in; starting over would throw it back to the edge. Closing a
    // slot that is already emptying, with -1 as the incoming page, ends here too.
    if (slide.moving && slide.incoming == newPage)
        return;
    // The page already rests in this slot, so there is nothing to move and it stays where it is.
    if (oldPage == newPage) {
        slide = PageSlide{-1, newPage, false};
        current_[static_cast<std::size_t>(slot)] = newPage;
        return;
    }
    // A new request can come before the last slide has ended. If A is leaving for B when C is
    // asked for, A is hidden at once, B becomes the page that leaves from wherever it stands, and
    // C waits outside. The test is true neither for -1 nor for the map page, index 0.
    if (slide.outgoing > 0)
        Page(slide.outgoing)->Show(false);
    slide = PageSlide{oldPage, newPage, true};
    if (GameUI* page = Page(newPage)) {
        Panel* panel = page->GetPanel();
        // A left page starts just outside the screen: with a width of 300 it is placed at x =
        // -300, so its right edge is at 0.
        panel->SetPos(left ? -panel->Width() : kRightOffScreenX, kSlideY);
        page->Show(true);
    }
    current_[static_cast<std::size_t>(slot)] = newPage;
}

void GameUIManager::AdvanceSlides()
{
    AdvanceSlide(slides_[0], true);
    AdvanceSlide(slides_[1], false);
}

// Runs a slide in two stages, one step per call: first the outgoing page moves off towards its own
// side, then the incoming page moves in. The slide counts as moving until the second stage has
// ended.
void GameUIManager::AdvanceSlide(PageSlide& slide, bool left)
{
    if (!slide.moving)
        return;
    const graphic::Engine* engine = graphic::Engine::Instance();
    // Without a graphics engine the page moves by the plain kSlideSpeed on each call.
    const int step = static_cast<int>(engine ? engine->TimeStep(kSlideSpeed) : kSlideSpeed);
    if (GameUI* leaving = Page(slide.outgoing)) {
        Panel* panel = leaving->GetPanel();
        const int x = left ? panel->Left() - step : panel->Left() + step;
        panel->SetPos(x, panel->Top());
        // One test serves both sides. A left page 300 wide at x = -290 with a step of 20 comes to
        // -310, which is below -300, so it is hidden and the outgoing entry is cleared.
        if (x > ui::kScreenWidth || x < -panel->Width()) {
            leaving->Show(false);
            slide.outgoing = -1;
        }
        // The incoming page does not move in this call, even when the old one has just gone; its
        // first step comes with the next frame.
        return;
    }
    GameUI* arriving = Page(slide.incoming);
    if (!arriving) {
        // Only a page leaving, and it has left: the slot is empty and still.
        slide.moving = false;
        return;
    }
    Panel* panel = arriving->GetPanel();
    int x = left ? panel->Left() + step : panel->Left() - step;
    // A step can carry the page past its resting place, so the position is set to exactly that
    // place before the slide ends.
    if (left && x >= kLeftRestX) {
        x = kLeftRestX;
        slide.moving = false;
    } else if (!left && x <= kRightRestX) {
        x = kRightRestX;
        slide.moving = false;
    }
    panel->SetPos(x, panel->Top());
}

void GameUIManager::HideAvatarPopup()
{
    if (MapPage* map = Map())
        map->Popup().Show(false);
}

// Used when a page opens over the map. The hovered object is cleared with the lock so that none
// stays marked while the map takes no input. ClosePage undoes the lock once no other page needs
// it.
void GameUIManager::LockMap()
{
    if (CityMap* map = GetCityMap()) {
        map->balloonsShown = false;
        map->SetInputLocked(true);
        map->hoveredObject = nullptr;
    }
    HideAvatarPopup();
}

// The stacking follows the order in which pages are shown, so hiding the toolbar and showing it
// again puts it above a page that was just opened.
void GameUIManager::RaiseToolbar()
{
    if (GameToolbar* toolbar = Toolbar()) {
        toolbar->Show(false);
        toolbar->Show(true);
    }
}

void GameUIManager::RaiseTutorial()
{
    if (tutorial_) {
        tutorial_->Show(false);
        tutorial_->Show(true);
    }
}

// Side pages replace whatever their slot holds, while overlay pages are simply shown and are not
// recorded in current_. The tutorial is raised after the toolbar so that it ends up above it.
void GameUIManager::OpenPage(int page, int slot, bool keepOrder)
{
    if (!Page(page))
        return;
    if (page != kMapPage && page != kToolbar)
        LockMap();
    if (slot == kOverlaySlot)
        Page(page)->Show(true);
    else
        SlidePage(page, current_[static_cast<std::size_t>(slot)], slot);
    if (!keepOrder)
        RaiseToolbar();
    RaiseTutorial();
}

// Tells whether the map can take input again once the page "closing" is gone. The map and the
// toolbar don't count, as they are up during normal play.
bool GameUIManager::MapIsFree(int closing) const
{
    for (int i = 0; i < kPageCount; ++i) {
        if (i == closing || i == kMapPage || i == kToolbar || !IsPageShown(i))
            continue;
        // A page sliding out is still shown until it leaves the screen, but it is as good as
        // closed and must not keep the map locked.
        if (i == slides_[0].outgoing || i == slides_[1].outgoing)
            continue;
        return false;
    }
    return true;
}

// Closes a page wherever it is: out of its side slot with a slide, or hidden at once if neither
// slot holds it, as with overlays. Closing a page that is not open is harmless, and CloseAllPages
// counts on that.
void GameUIManager::ClosePage(int page)
{
    if (!Page(page))
        return;
    if (current_[kLeftSlot] == page)
        SlidePage(-1, page, kLeftSlot);
    else if (current_[kRightSlot] == page)
        SlidePage(-1, page, kRightSlot);
    else
        Page(page)->Show(false);
    // With the directory closing on the left and the contact list still open on the right this is
    // false, so the map stays locked until the contact list closes as well.
    const bool free = MapIsFree(page);
    if (CityMap* map = GetCityMap()) {
        map->balloonsShown = free;
        map->SetInputLocked(!free);
        if (!free)
            map->hoveredObject = nullptr;
    }
    if (!free)
        HideAvatarPopup();
}

// With all set, closes the pages in kCloseOrder, select mode, the modal request and the card game.
// In both cases the map is then shown with the toolbar and the tutorial above it. Does nothing
// before the pages exist.
void GameUIManager::CloseAllPages(bool all)
{
    if (!Page(kMapPage))
        return;
    if (all) {
        for (int page : kCloseOrder)
            ClosePage(page);
        SetSelectMode(false);
        if (requestActive_) {
            if (UIManager* ui = UIManager::Instance())
                ui->EndModal(0);
            requestActive_ = false;
        }
        if (cardGame_)
            cardGame_->Show(false);
        // Set outright, because the last ClosePage may have left the map locked: the modal pages
        // 13 to 15 are not in kCloseOrder, yet MapIsFree counts them while they are shown.
        if (CityMap* map = GetCityMap()) {
            map->balloonsShown = true;
            map->SetInputLocked(false);
        }
    }
    Page(kMapPage)->Show(true);
    RaiseToolbar();
    RaiseTutorial();
}

// Passes the mode on to every page, then closes the directory or inventory on the left and the
// inventory on the right, so none stays open across a change of mode. The early return keeps a
// repeated call from closing pages the player has just opened.
void GameUIManager::SetSelectMode(bool on)
{
    if (on == selectMode_)
        return;
    selectMode_ = on;
    for (auto& page : pages_)
        if (page)
            page->SetSelectMode(on);
    const int left = current_[kLeftSlot];
    if (left == kCitDirectory || left == kInventory)
        ClosePage(left);
    if (current_[kRightSlot] == kInventory)
        ClosePage(kInventory);
}

// Only notes the request; Update shows the page in a later frame, when the pages take input.
// IsBusy is true from this moment on.
void GameUIManager::RequestPanel(int page)
{
    pendingRequest_ = page;
    requestActive_ = true;
}

void GameUIManager::RefreshShown()
{
    for (auto& page : pages_)
        if (page && page->IsShown())
            page->Refresh();
}

// keysEnabled_ changes together with the panels because it also blocks the shortcuts in HandleKey
// and holds back modal requests in Update.
void GameUIManager::SetPagesEnabled(bool enabled)
{
    for (auto& page : pages_)
        if (page && page->GetPanel())
            page->GetPanel()->Enable(enabled);
    keysEnabled_ = enabled;
}

// Stricter than MapIsFree: a page that is still sliding out counts here, as does a modal request
// not yet shown.
bool GameUIManager::IsBusy() const
{
    for (int i = 0; i < kPageCount; ++i)
        if (i != kMapPage && i != kToolbar && IsPageShown(i))
            return true;
    return (cardGame_ && cardGame_->IsShown()) || requestActive_;
}

void GameUIManager::SetGameUIVisible(bool visible)
{
    if (!Page(kMapPage))
        return;
    if (!visible) {
        CloseAllPages(true);
        // This comes after CloseAllPages, which has just shown the map and the toolbar again. It
        // also hides at once the pages that were still sliding out.
        for (auto& page : pages_)
            page->Show(false);
        if (tutorial_)
            tutorial_->Show(false);
        return;
    }
    Page(kMapPage)->Show(true);
    RaiseToolbar();
    RaiseTutorial();
}

// Showing starts a fresh tutorial even if one is running. It must be built before CloseAllPages,
// since that call already raises, and so shows, the tutorial.
void GameUIManager::ShowTutorial(bool show)
{
    if (!show) {
        if (tutorial_)
            tutorial_->Show(false);
        tutorial_.reset();
        return;
    }
    if (tutorial_) {
        tutorial_->Show(false);
        tutorial_.reset();
    }
    tutorial_ = std::make_unique<TutorialPage>();
    tutorial_->Build();
    CloseAllPages(true);
    RaiseToolbar();
    RaiseTutorial();
}

// Silences the three music and sound sources, clears the screen including the map, and switches
// page input off so that only the card table is left to play with.
void GameUIManager::OpenCardGame()
{
    if (TrackPlayer* player = TrackPlayer::Instance())
        player->Stop();
    if (Jukebox* jukebox = Jukebox::Instance())
        jukebox->SetMode(static_cast<int>(JukeboxState::Off));
    if (AmbientSounds* ambient = AmbientSounds::Instance())
        ambient->SetEnabled(false);
    CloseAllPages(true);
    ClosePage(kMapPage);
    SetPagesEnabled(false);
    // The table plays with the human player's money; without a game there is nothing to bet.
    EventEngine* engine = EventEngine::Instance();
    if (cardGame_ && engine && engine->HasGame())
        cardGame_->Open(*engine);
}

// ---- The end of the turn ----

void GameUIManager::BeginEndTurn()
{
    // A second request during the sequence is ignored, so one turn can't be ended twice by
    // repeated presses.
    if (phase_ != 0)
        return;
    phase_ = 1;
    endTurnBusy_ = true;
    CloseAllPages(true);
    if (TalkScreen* talk = Talk())
        talk->ForgetPartner();
    SetPagesEnabled(false);
}

// Opening swaps the end-of-turn screen for the war and returns the result of the war; closing only
// brings the screen back, hides the cursor and returns 0.
int GameUIManager::SwitchGangWarView(bool open)
{
    if (!open) {
        ShowMouseCursor(false);
        if (endTurnScreen_)
            endTurnScreen_->Show(true);
        return 0;
    }
    if (endTurnScreen_)
        endTurnScreen_->Show(false);
    const int savedPhase = phase_;
    // While the war is open, Update may run again from inside Open. Phase 0 makes AdvanceEndTurn
    // idle during that time; left at 4, for instance, it would call EndTurn a second time. The
    // saved phase lets the sequence go on where it stopped.
    phase_ = 0;
    ShowMouseCursor(true);
    core::Trace("gangwar", "opened");
    const int result = gangWar_ ? gangWar_->Open(true) : 0;
    core::Trace("gangwar ended", static_cast<long>(result));
    phase_ = savedPhase;
    return result;
}

int GameUIManager::OpenGangWar()
{
    // The end-of-turn screen comes back only when the war interrupted it.
    const bool inSequence = endTurnScreen_ && endTurnScreen_->IsShown();
    const int result = SwitchGangWarView(true);
    if (inSequence)
        SwitchGangWarView(false);
    return result;
}

GangWar* GameUIManager::GetGangWar()
{
    return gangWar_ ? &gangWar_->War() : nullptr;
}

// Slides the contact list in on the right, replacing what is there. With no contacts it leaves the
// map unlocked and the slots as they are.
void GameUIManager::ShowContactsOfDay()
{
    if (gameworld::ContactCount() == 0 || !Page(kContactList))
        return;
    LockMap();
    SlidePage(kContactList, current_[kRightSlot], kRightSlot);
    RaiseToolbar();
    RaiseTutorial();
}

// One frame of the interface. It returns early until the pages exist; beyond that it needs
// CreatePages to have finished, since the resource bar and the end-of-turn screen are used without
// a null test.
void GameUIManager::Update()
{
    if (!Page(kMapPage))
        return;
    AdvanceSlides();

    // A page asked for while the pages take no input (the end of the turn, the card game) waits
    // for them: shown at once, it would be modal yet deaf to the player's clicks.
    if (pendingRequest_ >= 0 && keysEnabled_) {
        GameUI* page = Page(pendingRequest_);
        if (page) {
            // The page gets its event before it is shown, so it can fill itself first.
            page->OnEvent(1);
            if (UIManager* ui = UIManager::Instance())
                ui->ShowModal(page->GetPanel());
        }
        pendingRequest_ = -1;
    }

    if (IsPageShown(kActivityPanel))
        Activities()->UpdateFrame();
    if (gangWar_ && gangWar_->IsOpen())
        gangWar_->Tick();
    Resources()->UpdateFade();
    AdvanceEndTurn();
}

// Runs at most one phase per frame: 1 waits for empty slots, 2 counts the fade value down, 3 shows
// the text for the day's end, 4 ends the turn, 6 shows the text for the new day, 7 counts the fade
// back up, 8 checks for the end of the game and 9 gives control back. Phase 0 has no case, so
// nothing happens outside the sequence.
void GameUIManager::AdvanceEndTurn()
{
    EndTurnScr& screen = *endTurnScreen_;
    // Reads the day when it is called, so the text made in phase 2 has the day before EndTurn and
    // the one made in phase 4 the day after it.
    const auto dayText = [](int text) {
        return platform::FillFormat(StringTable::Instance().Get(text), {gameworld::Day()});
    };
    // Counts firings of the label's timer, not frames, so the time a text stays up does not depend
    // on the frame rate.
    const auto countTicks = [&screen] {
        if (screen.labelTimer.Tick())
            ++screen.tickCount;
        return screen.tickCount >= kTextTicks;
    };

    switch (phase_) {
    case 1:
        ShowMouseCursor(false);
        screen.ShowLabel(false);
        // ClosePage empties a slot as soon as it is called, so this can pass while the page is
        // still sliding out; AdvanceSlides goes on moving it behind the scenes.
        if (current_[kLeftSlot] < 0 && current_[kRightSlot] < 0) {
            screen.Show(true);
            phase_ = 2;
        }
        break;
    case 2:
        screen.SetFade(screen.fadeValue - kFadeStep);
        // The last step may go below 0: from 2 with a step of 5 the value would be -3, so it is
        // set to exactly 0. Phase 7 does the same at 255.
        if (screen.fadeValue <= 0) {
            screen.SetFade(0);
            screen.SetText(dayText(kDayEndText));
            phase_ = 3;
        }
        break;
    case 3:
        screen.ShowLabel(true);
        if (countTicks())
            phase_ = 4;
        break;
    case 4:
        gameworld::EndTurn();
        screen.SetText(dayText(kDayStartText));
        phase_ = 6;
        break;
    case 6:
        screen.ShowLabel(true);
        if (countTicks())
            phase_ = 7;
        break;
    case 7:
        screen.ShowLabel(false);
        screen.SetFade(screen.fadeValue + kFadeStep);
        if (screen.fadeValue >= 255) {
            screen.SetFade(255);
            phase_ = 8;
        }
        break;
    case 8:
        // Phase 9 first: the frames inside the end-of-game page's modal loop finish the sequence.
        phase_ = 9;
        if (gameworld::CheckEndOfGame())
            break;
        // The contacts come first because SlidePage hides the resource bar; the other way round,
        // the bar would vanish again on a day with contacts.
        ShowContactsOfDay();
        Resources()->Show(true);
        break;
    case 9:
        screen.Show(false);
        // Also lets waiting modal requests through. Update checks for them before it calls this
        // method, so the first one appears in the next frame at the earliest.
        SetPagesEnabled(true);
        phase_ = 0;
        endTurnBusy_ = false;
        ShowMouseCursor(true);
        break;
    case 10:
        if (CityMap* map = GetCityMap()) {
            map->CentreOnHome();
            map->scrollingEnabled = false;
            map->Enable(false);
        }
        ShowContactsOfDay();
        phase_ = 11;
        break;
    case 11:
        if (CityMap* map = GetCityMap()) {
            map->scrollingEnabled = true;
            map->CentreOnHome();
            map->Enable(true);
        }
        phase_ = 9;
        break;
    default:
        break;
    }
}

// ---- Shortcuts ----

bool GameUIManager::HandleKey(int virtualKey)
{
    GameToolbar* toolbar = Toolbar();
    const UIManager* ui = UIManager::Instance();
    if (!keysEnabled_ || !toolbar || !toolbar->IsShown() || (ui && ui->Modal()))
        return false;
    const EventArgs args = toolbar->ShortcutArgs();
    // Only the low byte counts: 0x143 is handled like 0x43.
    switch (static_cast<std::int8_t>(virtualKey & 0xFF)) {
    case 0x09:
        Map()->NextOwnBusiness();
        return true;
    case 0x43:
    case 0x63:
        GameToolbar::OnContacts({}, args);
        return true;
    case 0x44:
    case 0x64:
        GameToolbar::OnDirectory({}, args);
        return true;
    case 0x45:
    case 0x65:
        GameToolbar::OnEndTurn({}, args);
        return true;
    case 0x46:
    case 0x66:
        // The key counts as used even when the directory is closed or select mode is on and
        // nothing happens.
        if (IsPageShown(kCitDirectory) && !selectMode_)
            Directory()->ShowCategories(true);
        return true;
    case 0x48:
    case 0x68:
        if (CityMap* map = GetCityMap())
            map->CentreOnHome();
        return true;
    case 0x49:
    case 0x69:
        GameToolbar::OnInventory({}, args);
        return true;
    case 0x4E:
    case 0x6E:
        GameToolbar::OnNewspaper({}, args);
        return true;
    case 0x54:
    case 0x74:
        GameToolbar::OnTaskList({}, args);
        return true;
    case 0x57:
    case 0x77:
        GameToolbar::OnWealthItems({}, args);
        return true;
    default:
        return false;
    }
}

// ---- The event engine's host ----

bool GameUIManager::ShowPage(std::u16string_view pageId, int mode)
{
    if (!Page(kMapPage))
        return false;
    if (const int page = FindSidePage(pageId); page >= 0 || pageId == u"task_list") {
        OpenPage(page >= 0 ? page : kTaskList, mode != 0 ? kRightSlot : kLeftSlot, false);
    } else if (pageId == u"act_panel") {
        OpenPage(kActivityPanel, kOverlaySlot, false);
    } else if (pageId == u"quest_list") {
        RequestPanel(kQuestPanel);
    } else if (pageId == u"card_game") {
        OpenCardGame();
    } else if (pageId == u"gangwar") {
        gameworld::RequestGangWar();
    } else {
        return false;
    }
    return true;
}

bool GameUIManager::HidePage(std::u16string_view pageId)
{
    if (!Page(kMapPage))
        return false;
    if (const int page = FindSidePage(pageId); page >= 0) {
        ClosePage(page);
    } else if (pageId == u"act_panel") {
        ClosePage(kActivityPanel);
    } else if (pageId == u"talk_screen") {
        ClosePage(kTalkScreen);
    } else if (pageId == u"trans_table") {
        ClosePage(kTransTablePage);
    } else if (pageId == u"gangwar") {
        if (gangWar_)
            gangWar_->Open(false);
    } else {
        return false;
    }
    return true;
}

void GameUIManager::SetCity(std::u16string_view cityName)
{
    if (MapPage* map = Map())
        map->SetCity(cityName);
}

void GameUIManager::ConsoleLine(std::string_view text)
{
    if (Console* console = Console::Instance())
        console->Print(text);
}

void GameUIManager::GameReplaced()
{
    // The gang war's sides and leaders, and the directory's and inventory's rows, name the old game.
    if (gangWar_)
        gangWar_->ClearForNewGame();
    if (CitDirectory* directory = Directory())
        directory->Clear();
    if (::Inventory* inventory = InventoryPage())
        inventory->Clear();
    if (!Page(kMapPage))
        return;
    SetSelectMode(false);
    // These pages would go on showing citizens and businesses of the old game. They are closed
    // before the talk partner, the tabs and the business are forgotten, so no page is left open on
    // cleared data.
    for (int page : {kTalkScreen, kTransTablePage, kActivityPanel, kCitizenDetail, kBusinessDetail})
        ClosePage(page);
    Talk()->ForgetPartner();
    Activities()->ClearTabs();
    static_cast<BusinessDetail*>(Page(kBusinessDetail))->Forget();
}

void GameUIManager::CitizenChanged(Citizen& citizen)
{
    TalkScreen* talk = Talk();
    // A change to any other citizen leaves the conversation on screen as it is.
    if (talk && talk->IsShown() && talk->CurrentCitizen() == gameworld::IdOfCitizen(citizen))
        talk->Refresh();
}

void GameUIManager::CitizenTypeChanged(Citizen& citizen)
{
    if (TalkScreen* talk = Talk(); talk && talk->IsShown())
        talk->SetCitizen(gameworld::IdOfCitizen(citizen));
}

// Steps back one level in a conversation: the top activity tab goes first, then the talk screen
// shows the reply that is now current.
void GameUIManager::GoToParent()
{
    if (ActivityPanel* panel = Activities())
        panel->PopTab();
    if (TalkScreen* talk = Talk())
        talk->ShowReply(gameworld::CurrentReply());
}

void GameUIManager::RefillInventory()
{
    if (::Inventory* inventory = InventoryPage())
        inventory->Fill();
}

void GameUIManager::SetDirectoryFilter(std::u16string_view categoryKey, bool lock)
{
    if (CitDirectory* directory = Directory())
        directory->SetFilter(categoryKey, lock);
}

void GameUIManager::AddToDirectory(Citizen& citizen)
{
    // The row is added by the citizen's id, not by a pointer to the object.
    if (CitDirectory* directory = Directory())
        directory->AddCitizen(PersistState::IdOf(&citizen));
}

void GameUIManager::ClearDirectory()
{
    if (CitDirectory* directory = Directory())
        directory->Clear();
}

void GameUIManager::ShowInventoryItem(GameItem& item, std::int32_t count)
{
    if (::Inventory* inventory = InventoryPage())
        inventory->AddItem({PersistState::IdOf(&item), count});
}

void GameUIManager::ClearInventoryItems()
{
    if (::Inventory* inventory = InventoryPage())
        inventory->Clear();
}

void GameUIManager::StopMusic()
{
    if (TrackPlayer* player = TrackPlayer::Instance())
        player->Stop();
}

void GameUIManager::SetJukeboxState(int state)
{
    if (Jukebox* jukebox = Jukebox::Instance())
        jukebox->SetMode(state);
}

void GameUIManager::ShowEndOfGame(int code)
{
    if (EndGamePanel* page = EndGame())
        page->ShowResult(code);
}

void GameUIManager::LeaveGame()
{
    if (GameApp* app = GameApp::Instance()) {
        // The game is marked as stopped before the menu is entered, so the menu already finds it
        // not running.
        app->SetGameRunning(false);
        app->EnterMenu();
    }
}
