// The page manager: slots and slides, the map lock, script page identifiers, modal requests,
// select mode, refreshing, shortcuts.
#include "PagesFixture.h"

#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "screens/cards/CardGamePanel.h"
#include "screens/game/ActivityPanel.h"
#include "screens/game/BusinessDetail.h"
#include "screens/game/CitizenDetail.h"
#include "screens/game/CustListBox.h"
#include "screens/game/GangWarView.h"
#include "screens/game/MapPage.h"
#include "screens/game/QuestPanel.h"
#include "screens/game/TalkScreen.h"
#include "screens/game/TaskListPanel.h"
#include "screens/game/TransTablePage.h"

namespace screentest {
namespace {

// Each test starts with the pages created, the game UI visible and, unless WithGame() is
// overridden, no running game. Time passes only through Frame() and SettleSlides(), so a check
// placed right after a call sees the state before any update. Current(slot) and Shown(page) are
// checked separately because a closed page gives up its slot at once but stays visible while it
// slides out.
class PageManagerTest : public PagesFixture
{
};

TEST_F(PageManagerTest, SidePagesSlideInFromTheirEdgeAndRest)
{
    struct Case
    {
        int page, slot, startX, restX;
    };
    // A panel whose left edge is at -width ends exactly at x = 0, so the left start depends on the
    // page's own width, while the right start is the fixed 1025.
    const int leftWidth = pages->Page(kTaskList)->GetPanel()->Width();
    for (const Case& c :
         {Case{kTaskList, kLeftSlot, -leftWidth, 65}, Case{kCitDirectory, kRightSlot, 1025, 743}}) {
        pages->OpenPage(c.page, c.slot, false);
        EXPECT_TRUE(Shown(c.page));
        // No frame has run yet, so OpenPage itself must put the panel at its start; the updates
        // then only move it.
        EXPECT_EQ(PanelX(c.page), c.startX);
        EXPECT_EQ(pages->Page(c.page)->GetPanel()->Top(), 10);
        EXPECT_EQ(pages->Current(c.slot), c.page);
        Frame();
        EXPECT_NE(PanelX(c.page), c.startX) << "the page moves every frame";
        SettleSlides();
        EXPECT_EQ(PanelX(c.page), c.restX);
        EXPECT_EQ(pages->Page(c.page)->GetPanel()->Top(), 10);
    }
}

TEST_F(PageManagerTest, ClosingSlidesThePageOutAndHidesItOffScreen)
{
    pages->OpenPage(kContactList, kRightSlot, false);
    SettleSlides();
    pages->ClosePage(kContactList);
    // The slot is free as soon as ClosePage returns, not when the slide ends, so another page can
    // take it meanwhile.
    EXPECT_EQ(pages->Current(kRightSlot), -1);
    EXPECT_TRUE(Shown(kContactList)) << "still sliding out";
    SettleSlides();
    EXPECT_FALSE(Shown(kContactList));
    EXPECT_GT(PanelX(kContactList), 1024);
}

TEST_F(PageManagerTest, OpeningWhileAPageSlidesOutHidesTheLeavingPageAtOnce)
{
    pages->OpenPage(kTaskList, kLeftSlot, false);
    SettleSlides();
    pages->ClosePage(kTaskList);
    Frame();
    // Makes sure the page is still visible in mid-slide; had it already gone, the check that
    // opening another page hides it would pass without proving anything.
    ASSERT_TRUE(Shown(kTaskList));
    pages->OpenPage(kBusinessDetail, kLeftSlot, false);
    EXPECT_FALSE(Shown(kTaskList));
    EXPECT_TRUE(Shown(kBusinessDetail));
    EXPECT_EQ(pages->Current(kLeftSlot), kBusinessDetail);
}

TEST_F(PageManagerTest, ShowingTheCurrentPageAgainLeavesItInPlace)
{
    ASSERT_TRUE(pages->ShowPage(u"directory", 0));
    SettleSlides();
    ASSERT_TRUE(pages->ShowPage(u"directory", 0));
    // A page opened afresh would start off screen and be moving; standing still at 65 without a
    // frame in between shows that the second call did not restart the slide.
    EXPECT_FALSE(pages->Slide(kLeftSlot).moving);
    EXPECT_EQ(PanelX(kCitDirectory), 65);
}

TEST_F(PageManagerTest, ScriptIdentifiersOpenTheirPages)
{
    struct Case
    {
        std::u16string_view id;
        // The same mode number picks the side in ShowPage: 0 gives the left slot, 1 and 2 the
        // right one. The activity panel takes neither slot.
        int mode, page, slot; // slot -1: laid over, not in a slot
    };
    const Case cases[] = {
        {u"directory", 0, kCitDirectory, kLeftSlot},  {u"contact", 1, kContactList, kRightSlot},
        {u"inventory", 1, kInventory, kRightSlot},    {u"buzz_info", 0, kBusinessDetail, kLeftSlot},
        {u"cit_info", 2, kCitizenDetail, kRightSlot}, {u"task_list", 0, kTaskList, kLeftSlot},
        {u"act_panel", 0, kActivityPanel, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::Utf16ToUtf8(c.id));
        ASSERT_TRUE(pages->ShowPage(c.id, c.mode));
        EXPECT_TRUE(Shown(c.page));
        if (c.slot >= 0) {
            EXPECT_EQ(pages->Current(c.slot), c.page);
        }
        // This holds for the activity panel too, so the lock does not depend on a page sitting in
        // a slot.
        EXPECT_TRUE(Map().InputLocked());
        pages->CloseAllPages(true);
        // A closed page is still shown until its slide ends, so the frames must run before it can
        // be checked as hidden and before the next case opens its page.
        SettleSlides();
        EXPECT_FALSE(Shown(c.page));
        EXPECT_FALSE(Map().InputLocked());
    }
}

TEST_F(PageManagerTest, ScriptIdentifiersTheCallDoesNotKnowAreRefused)
{
    // The match is case-sensitive: "directory" opens a page but "Directory" does not. The talk
    // screen and the transaction table are refused here although HidePage knows them.
    for (std::u16string_view id : {u"talk_screen", u"trans_table", u"Directory", u"nothing"})
        EXPECT_FALSE(pages->ShowPage(id, 0)) << platform::Utf16ToUtf8(id);
    // The two calls know different identifiers: the first three of these open something through
    // ShowPage, yet HidePage refuses them.
    for (std::u16string_view id : {u"task_list", u"quest_list", u"card_game", u"nothing"})
        EXPECT_FALSE(pages->HidePage(id)) << platform::Utf16ToUtf8(id);
    // Neither page has been opened in this test, so true means that the identifier is known, not
    // that something was closed.
    EXPECT_TRUE(pages->HidePage(u"talk_screen"));
    EXPECT_TRUE(pages->HidePage(u"trans_table"));
}

TEST_F(PageManagerTest, QuestListIsRequestedModallyForTheNextFrame)
{
    ASSERT_TRUE(pages->ShowPage(u"quest_list", 0));
    EXPECT_EQ(pages->PendingRequest(), kQuestPanel);
    EXPECT_TRUE(pages->IsBusy());
    auto& quests = PageAs<QuestPanel>(kQuestPanel);
    int loops = 0;
    // This function replaces the loop that ShowModal runs, so it has to end the modal state
    // itself, here through Close(), before it returns.
    manager->SetMessageLoop([&] {
        ++loops;
        EXPECT_EQ(manager->Modal(), quests.GetPanel());
        // A frame inside the loop still finds the request: its second modal run is refused.
        Frame();
        EXPECT_EQ(pages->PendingRequest(), -1);
        quests.Close();
        return true;
    });
    Frame();
    EXPECT_EQ(loops, 1);
    // Both attempts count as openings: the one that became modal and the refused one from the
    // nested frame. The refused one never enters the loop, which is why loops stays at 1.
    EXPECT_EQ(quests.openings, 2);
    EXPECT_EQ(pages->PendingRequest(), -1);
    EXPECT_FALSE(pages->RequestActive());
    EXPECT_EQ(manager->Modal(), nullptr);
}

TEST_F(PageManagerTest, RequestWhileAnotherModalPanelIsShownIsDroppedButStaysActive)
{
    Panel* other = manager->CreatePanel(u"box", 0, 0, 10, 10);
    manager->SetMessageLoop([&] {
        // The request is made from inside the other panel's loop, so that panel is still modal
        // when the frame tries to run the newspaper.
        pages->RequestPanel(kNewspaper);
        Frame();
        EXPECT_EQ(pages->PendingRequest(), -1);
        manager->EndModal(1);
        return true;
    });
    EXPECT_EQ(manager->ShowModal(other), 1);
    // Dropping the request clears only the pending page. The active flag outlives it and is reset
    // by CloseAllPages, so PendingRequest() being -1 does not imply that RequestActive() is false.
    EXPECT_TRUE(pages->RequestActive());
    EXPECT_EQ(PageAs<NewspaperPanel>(kNewspaper).openings, 1);
    pages->CloseAllPages(true);
    EXPECT_FALSE(pages->RequestActive());
}

TEST_F(PageManagerTest, MapIsLockedWhilePagesCoverItAndFreedWhenTheLastCloses)
{
    // The hovered object and the popup are set first so that opening a page has something to
    // clear.
    Map().hoveredObject = &city.Add(u"Visual=Bar");
    PageAs<MapPage>(kMapPage).Popup().Show(true);
    pages->OpenPage(kTaskList, kLeftSlot, false);
    EXPECT_FALSE(Map().balloonsShown);
    EXPECT_TRUE(Map().InputLocked());
    EXPECT_EQ(Map().hoveredObject, nullptr);
    EXPECT_FALSE(PageAs<MapPage>(kMapPage).Popup().IsShown());

    pages->OpenPage(kContactList, kRightSlot, false);
    pages->ClosePage(kTaskList);
    EXPECT_TRUE(Map().InputLocked()) << "the contact list still covers the map";
    pages->ClosePage(kContactList);
    EXPECT_FALSE(Map().InputLocked()) << "pages sliding out do not hold the map";
    EXPECT_TRUE(Map().balloonsShown);
}

TEST_F(PageManagerTest, OpenPageKeepsTheToolbarOnTopUnlessAsked)
{
    // The last entry of VisiblePanels() is the topmost panel.
    const auto top = [&] { return manager->VisiblePanels().back(); };
    pages->OpenPage(kTaskList, kLeftSlot, false);
    EXPECT_EQ(top(), pages->Page(kToolbar)->GetPanel());
    // With true as the last argument the page stays above the toolbar; with false the toolbar is
    // raised over it again.
    pages->OpenPage(kActivityPanel, kOverlaySlot, true);
    EXPECT_EQ(top(), pages->Page(kActivityPanel)->GetPanel());
}

TEST_F(PageManagerTest, SelectModeReachesEveryPageAndClosesPickingPages)
{
    pages->OpenPage(kInventory, kRightSlot, false);
    pages->OpenPage(kCitDirectory, kLeftSlot, false);
    pages->SetSelectMode(true);
    // The flag must also reach pages that are not shown, so that one opened later already knows
    // the mode.
    for (int i = 0; i < kPageCount; ++i)
        EXPECT_TRUE(pages->Page(i)->selectMode) << i;
    EXPECT_EQ(pages->Current(kLeftSlot), -1);
    EXPECT_EQ(pages->Current(kRightSlot), -1);
}

TEST_F(PageManagerTest, RefreshShownRefreshesOnlyShownPages)
{
    pages->OpenPage(kTaskList, kLeftSlot, false);
    Label* day = PageAs<TaskListPanel>(kTaskList).DayLabel();
    day->SetText(u"stale");
    pages->RefreshShown();
    EXPECT_NE(std::u16string(day->GetText()), u"stale");
    EXPECT_EQ(PageAs<ContactList>(kContactList).refreshes, 0);
    pages->OpenPage(kContactList, kRightSlot, false);
    // The count is taken after the page is open, so the one extra refresh below can only come from
    // RefreshShown().
    const int onShow = PageAs<ContactList>(kContactList).refreshes; // showing rebuilds the rows
    pages->RefreshShown();
    EXPECT_EQ(PageAs<ContactList>(kContactList).refreshes, onShow + 1);
}

TEST_F(PageManagerTest, BusyWhilePagesOtherThanMapAndToolbarAreShown)
{
    // The fixture has already made the map and the toolbar visible, and these two do not count.
    EXPECT_FALSE(pages->IsBusy());
    pages->OpenPage(kTaskList, kLeftSlot, false);
    EXPECT_TRUE(pages->IsBusy());
    pages->CloseAllPages(true);
    SettleSlides();
    EXPECT_FALSE(pages->IsBusy());
}

// The blackjack table plays with the running game's money.
class PageManagerGameTest : public PageManagerTest
{
protected:
    // SetUp() asks this before it creates the pages, so the game already exists when CreatePages()
    // runs.
    bool WithGame() const override { return true; }
};

TEST_F(PageManagerGameTest, CardGameDisablesThePagesAndTheShortcuts)
{
    ASSERT_TRUE(pages->ShowPage(u"card_game", 0));
    EXPECT_TRUE(pages->CardGame()->IsShown());
    EXPECT_FALSE(Shown(kMapPage));
    EXPECT_FALSE(pages->KeysEnabled());
    EXPECT_FALSE(pages->Page(kToolbar)->GetPanel()->IsEnabled());
    // The same key is handled when no card game is open.
    EXPECT_FALSE(pages->HandleKey('T'));
    EXPECT_TRUE(pages->IsBusy());
}

TEST_F(PageManagerTest, HiddenGameUIShowsNothingAndComesBackWithMapAndToolbar)
{
    pages->OpenPage(kTaskList, kLeftSlot, false);
    pages->SetGameUIVisible(false);
    for (int i = 0; i < kPageCount; ++i)
        EXPECT_FALSE(Shown(i)) << i;
    pages->SetGameUIVisible(true);
    EXPECT_TRUE(Shown(kMapPage));
    EXPECT_TRUE(Shown(kToolbar));
    EXPECT_EQ(manager->VisiblePanels().back(), pages->Page(kToolbar)->GetPanel());
}

TEST_F(PageManagerTest, TutorialLiesOnTopOfTheToolbar)
{
    pages->ShowTutorial(true);
    ASSERT_NE(pages->Tutorial(), nullptr);
    EXPECT_EQ(manager->VisiblePanels().back(), pages->Tutorial()->GetPanel());
    // Opening a page this way raises the toolbar, so the tutorial has to be put back above it each
    // time.
    pages->OpenPage(kTaskList, kLeftSlot, false);
    EXPECT_EQ(manager->VisiblePanels().back(), pages->Tutorial()->GetPanel());
    pages->ShowTutorial(false);
    // The pointer becomes null on hiding, so callers must fetch it anew and check it.
    EXPECT_EQ(pages->Tutorial(), nullptr);
}

TEST_F(PageManagerTest, TutorialLeavesTheMapFreeAndAPageOverTheMapHoldsIt)
{
    // The window is small and lies over the city: the camera scrolls and the balloons show.
    pages->ShowTutorial(true);
    EXPECT_FALSE(Map().InputLocked());
    EXPECT_TRUE(Map().scrollingEnabled);
    EXPECT_TRUE(Map().balloonsShown);
    // The contacts of the day (opened at the start of a game) hold the map until they close.
    pages->OpenPage(kContactList, kRightSlot, false);
    EXPECT_TRUE(Map().InputLocked());
    pages->ClosePage(kContactList);
    EXPECT_FALSE(Map().InputLocked());
    EXPECT_TRUE(Map().scrollingEnabled);
    pages->ShowTutorial(false);
}

// ---- Shortcuts ----

TEST_F(PageManagerTest, TaskListKeyTogglesThePage)
{
    EXPECT_TRUE(pages->HandleKey('T'));
    EXPECT_EQ(pages->Current(kLeftSlot), kTaskList);
    SettleSlides();
    // Both keys drive the same toggle: T opened the page and F5 closes it.
    EXPECT_TRUE(pages->HandleKey(0x74)); // F5
    EXPECT_EQ(pages->Current(kLeftSlot), -1);
    SettleSlides();
    EXPECT_FALSE(Shown(kTaskList));
}

TEST_F(PageManagerTest, InventoryKeyInSelectModeKeepsTheInventoryAndRefillsIt)
{
    pages->HandleKey('I');
    auto& inventory = PageAs<Inventory>(kInventory);
    EXPECT_GE(inventory.fills, 1);
    SettleSlides();
    pages->SetSelectMode(true); // closes it
    pages->HandleKey('I');
    SettleSlides();
    const int fills = inventory.fills;
    // With the page already open in select mode, the second press fills it again instead of
    // closing it.
    pages->HandleKey('I');
    EXPECT_TRUE(Shown(kInventory));
    EXPECT_EQ(pages->Current(kRightSlot), kInventory);
    EXPECT_GT(inventory.fills, fills);
}

TEST_F(PageManagerTest, DirectoryKeyShowsCategoriesAndCategoryButtonFillsIt)
{
    auto& directory = PageAs<CitDirectory>(kCitDirectory);
    pages->HandleKey('D');
    EXPECT_EQ(pages->Current(kRightSlot), kCitDirectory);
    EXPECT_TRUE(directory.ShowingCategories());

    EventArgs args;
    args.param = 1;
    GameToolbar::OnDirectory(u"cit_1", args);
    EXPECT_FALSE(directory.ShowingCategories());
    EXPECT_EQ(directory.List()->Name(), u"*hgang") << "the list is named after the category filled";

    // F leads back from a filled list to the categories without closing the page.
    pages->HandleKey('F');
    EXPECT_TRUE(directory.ShowingCategories());
}

TEST_F(PageManagerTest, KeysOutsideTheTableAndKeysWithoutToolbarAreNotHandled)
{
    EXPECT_FALSE(pages->HandleKey('Q'));
    EXPECT_FALSE(pages->HandleKey(0x1B));
    EXPECT_TRUE(pages->HandleKey('F')) << "F is handled even without the directory";
    // LookAt() returns a reference into the camera, so the copy is essential: a reference would
    // follow the camera and make the comparisons below hold whatever the keys did.
    const D3DXVECTOR3 home = LookAt();
    // Moves the camera away first; otherwise a key that did nothing would pass as well.
    Map().MoveCamera(2.0f, 3.0f);
    EXPECT_TRUE(pages->HandleKey(0x09));
    EXPECT_EQ(LookAt(), home) << "no business of the player's: Tab centres on the home place";
    Map().MoveCamera(2.0f, 3.0f);
    EXPECT_TRUE(pages->HandleKey('H'));
    EXPECT_EQ(LookAt(), home);
    // The shortcuts depend on the toolbar being shown, so T, which works otherwise, is now
    // refused.
    pages->Page(kToolbar)->Show(false);
    EXPECT_FALSE(pages->HandleKey('T'));
}

} // namespace
} // namespace screentest

namespace screentest {
namespace {

// Every identifier of the scripts' page table opens the page that really shows it: no page of the
// manager is a stand-in any more.
TEST_F(PageManagerGameTest, EveryScriptPageIdentifierOpensItsRealPage)
{
    struct Case
    {
        std::u16string_view id;
        int page;
        // The check uses dynamic_cast, which gives null for a page of another class. The fixture's
        // PageAs() casts statically and would not notice a wrong type.
        bool (*isReal)(GameUI*);
    };
    const Case cases[] = {
        {u"directory", kCitDirectory, [](GameUI* p) { return dynamic_cast<CitDirectory*>(p) != nullptr; }},
        {u"contact", kContactList, [](GameUI* p) { return dynamic_cast<ContactList*>(p) != nullptr; }},
        {u"inventory", kInventory, [](GameUI* p) { return dynamic_cast<Inventory*>(p) != nullptr; }},
        {u"buzz_info", kBusinessDetail,
         [](GameUI* p) { return dynamic_cast<BusinessDetail*>(p) != nullptr; }},
        {u"cit_info", kCitizenDetail, [](GameUI* p) { return dynamic_cast<CitizenDetail*>(p) != nullptr; }},
        {u"task_list", kTaskList, [](GameUI* p) { return dynamic_cast<TaskListPanel*>(p) != nullptr; }},
        {u"act_panel", kActivityPanel, [](GameUI* p) { return dynamic_cast<ActivityPanel*>(p) != nullptr; }},
        {u"quest_list", kQuestPanel, [](GameUI* p) { return dynamic_cast<QuestPanel*>(p) != nullptr; }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(pages->ShowPage(c.id, 0)) << platform::Utf16ToUtf8(c.id);
        EXPECT_TRUE(c.isReal(pages->Page(c.page))) << platform::Utf16ToUtf8(c.id);
        pages->CloseAllPages(true);
        SettleSlides();
    }
    EXPECT_TRUE(pages->HidePage(u"talk_screen"));
    EXPECT_NE(dynamic_cast<TalkScreen*>(pages->Page(kTalkScreen)), nullptr);
    EXPECT_NE(dynamic_cast<TransTablePage*>(pages->Page(kTransTablePage)), nullptr);
    EXPECT_NE(dynamic_cast<MapPage*>(pages->Page(kMapPage)), nullptr);
    // The card game comes last because it hides the map and disables the pages and shortcuts.
    ASSERT_TRUE(pages->ShowPage(u"card_game", 0));
    EXPECT_NE(pages->CardGame()->Table(), nullptr) << "the blackjack table itself";
    EXPECT_NE(pages->GangWarController()->Main(), nullptr) << "the gang war has its pages";
}

// A hand of blackjack played through the table's buttons, reached as a script reaches it.
TEST_F(PageManagerGameTest, BlackjackHandIsPlayedWithThePlayersMoney)
{
    game->SetScores({1000, 0, 0}, {1000, 0, 0});
    ASSERT_TRUE(pages->ShowPage(u"card_game", 0));
    CardGamePanel& table = *pages->CardGame();
    const auto click = [&](std::u16string_view name) {
        Control* control = table.GetPanel()->FindControl(name);
        // A failed ASSERT leaves only this lambda, not the test: the null control is not used, but
        // the following clicks still run.
        ASSERT_NE(control, nullptr) << platform::Utf16ToUtf8(name);
        control->FireEvent(kEventClick, EventArgs{});
    };
    click(u"new");
    click(u"chip100");
    EXPECT_EQ(game->Current().money, 900) << "the chip is the player's money";
    click(u"deal");
    // The cards are not fixed, and a deal may settle the round at once, in which case there is no
    // stay button to press.
    if (table.GetPanel()->FindControl(u"stay")->IsVisible())
        click(u"stay");
    EXPECT_TRUE(table.GetPanel()->FindControl(u"new")->IsVisible()) << "the round is settled";
    const int money = game->Current().money;
    // The stake of 100 has already left the 1000, so a loss stays at 900, a draw returns 100 for
    // 1000, and a win returns 200 for 1100. No other payout is accepted, even for a hand settled
    // on the deal.
    EXPECT_TRUE(money == 900 || money == 1000 || money == 1100) << money;
    click(u"close");
    EXPECT_FALSE(table.IsShown());
    // Closing the table must undo what opening it did, bringing back the map and the shortcuts.
    EXPECT_TRUE(Shown(kMapPage));
    EXPECT_TRUE(pages->KeysEnabled());
}

} // namespace
} // namespace screentest
