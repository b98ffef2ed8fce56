// The toolbar page: its controls, its refresh from the human player, and its handlers.
#include "screens/game/GameToolbar.h"

#include "core/StringTable.h"
#include "framework/app/GameApp.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/StatusBar.h"
#include "framework/ui/UIGraphics.h"
#include "framework/ui/UIManager.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "screens/game/ActivityPanel.h"
#include "screens/game/CitDirectory.h"
#include "screens/game/GameUIManager.h"
#include "screens/game/Inventory.h"
#include "screens/game/MapPage.h"
#include "screens/game/TutorialPage.h"
#include "screens/game/WorldAccess.h"
#include "world/Player.h"

// Builds the toolbar page of the game screen, fills it with the human player's values and opens
// the other pages from its buttons. Build creates the controls once and keeps pointers to those
// that Refresh, SetExpanded and the hover handlers change later. The handlers get their choice
// through the event's param and reach the toolbar and the other pages through the page manager.
// Side pages slide into a slot beside the map, while full-screen pages hide both map and toolbar.
// Showing or hiding the toolbar does the same to the tutorial.
const std::array<std::u16string_view, 37> kFramePagePictures{
    u"menu\\ButDescBk.pic",         u"menu\\ToolBar4.pic",
    u"menu\\statusbar3.pic",        u"menu\\statusbar4.pic",
    u"menu\\show_but.pic",          u"menu\\hide_but.pic",
    u"menu\\Toolbar.pic",           u"menu\\Toolbar2.pic",
    u"menu\\Toolbar3.pic",          u"menu\\ViewInventory.pic",
    u"menu\\ViewTaskList.pic",      u"menu\\ViewDirectory.pic",
    u"menu\\ViewContactList.pic",   u"menu\\ViewNewspaper.pic",
    u"menu\\ViewPlayer.pic",        u"menu\\ViewWealthItem.pic",
    u"menu\\EndTurn.pic",           u"menu\\ViewOBuzz.pic",
    u"menu\\SpeakerBox.pic",        u"menu\\tooltip.pic",
    u"menu\\adv_icon.pic",          u"menu\\hgang_icon.pic",
    u"menu\\kv_icon.pic",           u"menu\\cit_icon.pic",
    u"menu\\obuzz_icon.pic",        u"menu\\buzz_icon.pic",
    u"menu\\pol_icon.pic",          u"menu\\smg_icon.pic",
    u"menu\\hptz_icon.pic",         u"menu\\jailed_icon.pic",
    u"menu\\ResBarBk.pic",          u"menu\\black.pic",
    u"menu\\EndGame_KillKV.pic",    u"menu\\EndGame_BuyBusiness.pic",
    u"menu\\EndGame_MaxWealth.pic", u"menu\\EndGame_Capture.pic",
    u"menu\\EndGame_Dead.pic",
};

namespace {

// The descriptions have consecutive text ids in the order of the tips, so tip 10 shows text 302.
constexpr int kTipFirstText = 292;
constexpr int kKorvText = 267;
constexpr int kNoTaxText = 284;
constexpr int kTipWidth = 200;
// The description labels' rows: 60 apart, with 50 more after the third of the lower ones.
constexpr std::array<int, GameToolbar::kTipCount> kTipRows{100, 100, 100, 100, 100, 100, 100, 100, 100, 100,
                                                           100, 160, 220, 330, 390, 450, 510, 570, 630, 690};

const std::u16string& Text(int id)
{
    return StringTable::Instance().Get(id);
}

// The manager must exist, since the result is used unchecked. Handlers that may run without it
// test Instance() themselves.
GameUIManager& Pages()
{
    return *GameUIManager::Instance();
}

// Event parameters are plain integers, so a page travels as its address.
std::uintptr_t AsParam(const void* page)
{
    return reinterpret_cast<std::uintptr_t>(page);
}

// The tutorial's step moves on when it waits for this trigger.
void OfferTrigger(std::u16string_view trigger)
{
    TutorialPage* tutorial = Pages().Tutorial();
    if (tutorial && tutorial->IsShown())
        tutorial->Advance(trigger);
}

// A side page toggled by its view button: shown, it closes; hidden, it slides in.
void TogglePage(int page, int slot, bool closeWhenShown)
{
    // With closeWhenShown false the page slides in even if it is already shown; OnInventory uses
    // this after deciding about closing itself.
    GameUIManager& pages = Pages();
    if (closeWhenShown && pages.IsPageShown(page)) {
        pages.ClosePage(page);
        return;
    }
    pages.LockMap();
    pages.SlidePage(page, pages.Current(slot), slot);
    // Raised after the slide, so that the new page does not cover the toolbar and the tutorial.
    pages.RaiseToolbar();
    pages.RaiseTutorial();
    PlayPageSound(pages.Toolbar()->ClickSound());
}

// A page that covers the whole screen alone: the map and the toolbar go until it closes.
void OpenFullScreen(int page)
{
    GameUIManager& pages = Pages();
    // Outside phase 0 the click is dropped, without even a sound.
    if (pages.Phase() != 0)
        return;
    PlayPageSound(pages.Toolbar()->ClickSound());
    pages.CloseAllPages(true);
    pages.LockMap();
    pages.Page(page)->Show(true);
    pages.RaiseTutorial();
    // This hides the tutorial too, because GameToolbar::Show passes its state on.
    pages.Toolbar()->Show(false);
    pages.Page(kMapPage)->Show(false);
}

} // namespace

void GameToolbar::Build()
{
    // Set before the controls are created, so that it is in place for the labels.
    textColour = 0xFFFFFFFF;
    Panel* panel = CreatePanel(u"GToolbar", -1, 0, 0);
    panel->SetSize(ui::kScreenWidth, ui::kScreenHeight);

    const int tipBack = LoadPagePicture(u"menu\\ButDescBk.pic");
    // The descriptions start hidden, and the hover handlers show them by index. The first ones, up
    // to kCategoryCount, belong to the category buttons and are moved beside them further down.
    for (int i = 0; i < kTipCount; ++i) {
        Label* tip = CreateLabel(u"tip", 60, kTipRows[static_cast<std::size_t>(i)], kTipWidth,
                                 Text(kTipFirstText + i), false);
        tip->SetImage(tipBack);
        tip->textOffsetX = 10.0f;
        tip->textOffsetY = 10.0f;
        tip->Show(false);
        tips_[static_cast<std::size_t>(i)] = tip;
    }

    // Everything in expandable_ is shown and hidden together by SetExpanded. The tax label and the
    // two bars are also kept under their own names, because Refresh writes to them; the amount
    // given here only stands until then.
    expandable_[0] = CreatePicture(u"bk", LoadPagePicture(u"menu\\ToolBar4.pic"), 120, 650);
    tax_ = CreateLabel(u"tax", 190, 677, 200, u"$100", false);
    tax_->SetTooltip(Text(286));
    expandable_[1] = tax_;
    suspension_ = CreateStatusBar(u"suspension", LoadPagePicture(u"menu\\statusbar3.pic"), 319, 680, 100);
    suspension_->SetTooltip(Text(285));
    expandable_[2] = suspension_;
    health_ = CreateStatusBar(u"he", LoadPagePicture(u"menu\\statusbar4.pic"), 475, 680, 100);
    health_->SetTooltip(Text(287));
    expandable_[3] = health_;
    Label* sus = CreateLabel(u"sus", 322, 662, 100, Text(282), true);
    sus->SetTooltip(Text(285));
    expandable_[4] = sus;
    Label* he = CreateLabel(u"he", 485, 662, 100, Text(283), true);
    he->SetTooltip(Text(287));
    expandable_[5] = he;

    // Both buttons lie at the same place and only one is visible at a time. Their params, 1 and 0,
    // are the expanded state that OnToggle will set.
    showButton_ = CreateButton(u"but", LoadPagePicture(u"menu\\show_but.pic"), 65, 655, -1, -1);
    showButton_->SetHandler(kEventClick, &GameToolbar::OnToggle, 1);
    showButton_->Show(false);
    hideButton_ = CreateButton(u"but", LoadPagePicture(u"menu\\hide_but.pic"), 65, 655, -1, -1);
    hideButton_->SetHandler(kEventClick, &GameToolbar::OnToggle, 0);

    CreatePicture(u"bk1", LoadPagePicture(u"menu\\Toolbar.pic"), 0, 710);
    CreatePicture(u"bk2", LoadPagePicture(u"menu\\Toolbar2.pic"), 5, 60);
    CreatePicture(u"bk3", LoadPagePicture(u"menu\\Toolbar3.pic"), 967, 60);

    struct ViewButton
    {
        std::u16string_view name, picture;
        int x, y;
        EventHandler handler;
        // An index into tips_, not a text id.
        int tip; // -1: none
    };
    // The directory button lies off the screen, at -100, -100, and has no description; the
    // category buttons open the same page by way of the same handler.
    const ViewButton views[] = {
        {u"inventory", u"menu\\ViewInventory.pic", 5, 85, &GameToolbar::OnInventory, 10},
        {u"tasklist", u"menu\\ViewTaskList.pic", 5, 145, &GameToolbar::OnTaskList, 11},
        {u"directory", u"menu\\ViewDirectory.pic", -100, -100, &GameToolbar::OnDirectory, -1},
        {u"contact", u"menu\\ViewContactList.pic", 5, 205, &GameToolbar::OnContacts, 12},
        {u"newspaper", u"menu\\ViewNewspaper.pic", 5, 315, &GameToolbar::OnNewspaper, 13},
        {u"buzz", u"menu\\ViewPlayer.pic", 5, 375, &GameToolbar::OnPlayerInfo, 14},
        {u"wealth_item", u"menu\\ViewWealthItem.pic", 5, 435, &GameToolbar::OnWealthItems, 15},
    };
    for (const ViewButton& view : views) {
        Button* button = CreateButton(view.name, LoadPagePicture(view.picture), view.x, view.y, -1, -1);
        // The param is the page's address. OnDirectory reads a param below kCategoryCount as a
        // category, so an address means the directory without a chosen one.
        button->SetHandler(kEventClick, view.handler, AsParam(this));
        if (view.tip >= 0) {
            button->SetHandler(kEventMouseEnter, &GameToolbar::OnCategoryEnter,
                               static_cast<std::uintptr_t>(view.tip));
            button->SetHandler(kEventMouseLeave, &GameToolbar::OnCategoryLeave,
                               static_cast<std::uintptr_t>(view.tip));
        }
    }

    // Unlike the view buttons, these explain themselves with an ordinary tooltip, so tooltip is a
    // text id.
    struct ActionButton
    {
        std::u16string_view name, picture;
        int x, y, tooltip;
        EventHandler handler;
    };
    const ActionButton actions[] = {
        {u"end_turn", u"menu\\EndTurn.pic", 570, 700, 162, &GameToolbar::OnEndTurn},
        {u"obuzz", u"menu\\ViewOBuzz.pic", 70, 700, 164, &GameToolbar::OnOwnBusiness},
        {u"main_menu", u"menu\\SpeakerBox.pic", 3, 700, 165, &GameToolbar::OnMainMenu},
    };
    for (const ActionButton& action : actions) {
        Button* button =
            CreateButton(action.name, LoadPagePicture(action.picture), action.x, action.y, -1, -1);
        button->SetTooltip(Text(action.tooltip));
        button->SetHandler(kEventClick, action.handler, AsParam(this));
    }

    // The value labels are created empty, and Refresh fills them at the end of Build.
    money_ = CreateLabel(u"money", 175, 730, 0, u"", false);
    money_->SetTooltip(u"Money ($).");
    wealth_ = CreateLabel(u"wealth", 475, 730, 0, u"", false);
    wealth_->SetTooltip(u"Wealth Scores (#).");
    korv_ = CreateLabel(u"korv", 335, 730, 0, u"", false);
    korv_->SetTooltip(u"Korvane Points (*).");
    turn_ = CreateLabel(u"turn", 645, 725, 0, u"", false);
    turn_->SetFont(5, 0);
    turn_->SetTooltip(u"Show Current Turn.");

    // The label that tooltips appear in. Show hands it to the UI manager.
    tooltip_ = CreateLabel(u"tooltip", 725, 640, 200, u"", true);
    tooltip_->SetImage(LoadPagePicture(u"menu\\tooltip.pic"));
    tooltip_->SetColor(0xFFFFFFFF);
    tooltip_->SetHoverColor(false, 0xFFFFFFFF);
    tooltip_->textOffsetX = 5.0f;
    tooltip_->textOffsetY = 5.0f;

    for (int i = 0; i < kCategoryCount; ++i) {
        std::u16string_view key = kCategoryKeys[static_cast<std::size_t>(i)];
        // A leading star belongs to the key but not to the file name: "*abc" would load
        // menu\abc_icon.pic. OnDirectory passes the key on with its star.
        if (!key.empty() && key[0] == u'*')
            key.remove_prefix(1);
        const std::u16string picture = u"menu\\" + std::u16string(key) + u"_icon.pic";
        // The buttons stand 58 apart, so the third is at 80 + 116 = 196. The first one starts out
        // chosen.
        RadioButton* category = CreateRadioButton(platform::FormatWide("cit_%d", i), LoadPagePicture(picture),
                                                  965, 80 + 58 * i, u"", i == 0, -1);
        // Each category has two texts in a row, which become the two lines of its tooltip.
        const int t = kCategoryTexts[static_cast<std::size_t>(i)];
        category->SetTooltip(platform::FormatWide("%s \n%s ", platform::Utf16ToUtf8(Text(t)).c_str(),
                                                  platform::Utf16ToUtf8(Text(t + 1)).c_str()));
        // The same index selects the category, its key and its description, so the three tables
        // must keep one order.
        category->SetHandler(kEventValueChanged, &GameToolbar::OnDirectory, static_cast<std::uintptr_t>(i));
        category->SetHandler(kEventMouseEnter, &GameToolbar::OnCategoryEnter, static_cast<std::uintptr_t>(i));
        category->SetHandler(kEventMouseLeave, &GameToolbar::OnCategoryLeave, static_cast<std::uintptr_t>(i));
        categories_[static_cast<std::size_t>(i)] = category;
        // Replaces the row from kTipRows, so that the description sits 10 below the top of its
        // button.
        tips_[static_cast<std::size_t>(i)]->SetPos(825, 90 + 58 * i);
    }

    clickSound_ = LoadPageSound(u"sound\\paper.wav");
    SetExpanded(true);
    // Needs all the value controls, so it comes after their creation.
    Refresh();
}

void GameToolbar::Show(bool show)
{
    UIFactory::Show(show);
    if (show) {
        // The manager has one tooltip label, so the toolbar puts its own in place each time it is
        // shown.
        if (UIManager* ui = UIManager::Instance())
            ui->tooltipLabel = tooltip_;
        // The values may have changed while the toolbar was hidden.
        Refresh();
    }
    if (GameUIManager* pages = GameUIManager::Instance())
        if (TutorialPage* tutorial = pages->Tutorial())
            tutorial->Show(show);
}

// Leaves out controls that are not created yet. The two buttons take opposite states, so the one
// on screen always offers the change that is possible.
void GameToolbar::SetExpanded(bool expanded)
{
    for (Control* control : expandable_)
        if (control)
            control->Show(expanded);
    if (showButton_)
        showButton_->Show(!expanded);
    if (hideButton_)
        hideButton_->Show(expanded);
}

// The hide button's visibility is the only record of the state, so anything that shows or hides
// that button directly changes the answer.
bool GameToolbar::IsExpanded() const
{
    return hideButton_ && hideButton_->IsVisible();
}

// Carries the same param as a click on a view button, so a handler called with it acts as if its
// button had been pressed.
EventArgs GameToolbar::ShortcutArgs() const
{
    EventArgs args;
    args.param = AsParam(this);
    return args;
}

void GameToolbar::Refresh()
{
    const gameworld::PlayerValues player = gameworld::ReadPlayer(true);
    // Without a human player, or before Build has made the labels, nothing is written and the old
    // values stay.
    if (!player.present || !money_)
        return;
    money_->SetText(platform::FormatWide("%d", player.money));
    // The text is a pattern with places for the current points and their maximum.
    korv_->SetText(platform::FillFormat(Text(kKorvText), {player.korv, player.korvMax}));
    wealth_->SetText(platform::FormatWide("%d", player.wealth));
    turn_->SetText(platform::FormatWide("(%d)", gameworld::Day()));
    // A negative value means there is none to show, and the bar keeps its last one.
    if (player.bossHitPoint >= 0)
        health_->SetValue(player.bossHitPoint);
    const int difficulty = gameworld::Difficulty();
    // The limit depends on the difficulty, so it is set anew before the value that is measured
    // against it.
    suspension_->SetMax(SuspicionLimit(difficulty));
    suspension_->SetValue(player.suspension);
    // A cost of 250 shows as "-$250" in the tax colour. With nothing to pay, the colour has to be
    // set back to white, since an earlier refresh may have changed it.
    if (player.taxCost > 0) {
        tax_->SetText(platform::FormatWide("-$%d", player.taxCost));
        tax_->SetColor(kTaxColour);
    } else {
        tax_->SetText(Text(kNoTaxText));
        tax_->SetColor(0xFFFFFFFF);
    }
}

void GameToolbar::OnToggle(std::u16string_view, const EventArgs& args)
{
    // The param is the wanted state, not a request to flip, so a repeated event does no harm.
    if (GameUIManager* pages = GameUIManager::Instance())
        pages->Toolbar()->SetExpanded(args.param != 0);
}

void GameToolbar::OnCategoryEnter(std::u16string_view, const EventArgs& args)
{
    GameUIManager* pages = GameUIManager::Instance();
    // The param is unsigned, so this one comparison keeps out every index that has no description.
    if (pages && args.param < kTipCount)
        pages->Toolbar()->Tip(static_cast<int>(args.param))->Show(true);
}

void GameToolbar::OnCategoryLeave(std::u16string_view, const EventArgs& args)
{
    GameUIManager* pages = GameUIManager::Instance();
    if (pages && args.param < kTipCount)
        pages->Toolbar()->Tip(static_cast<int>(args.param))->Show(false);
}

void GameToolbar::OnEndTurn(std::u16string_view, const EventArgs&)
{
    // The turn's end starts before the tutorial hears of it, so the tutorial moves on with the
    // turn already ending.
    Pages().BeginEndTurn();
    OfferTrigger(u"end_turn");
}

void GameToolbar::OnOwnBusiness(std::u16string_view, const EventArgs&)
{
    GameUIManager& pages = Pages();
    // Jumps only in phase 0 with the map on screen, since the next business is shown on the map.
    if (pages.Phase() == 0 && pages.IsPageShown(kMapPage))
        pages.Map()->NextOwnBusiness();
}

void GameToolbar::OnMainMenu(std::u16string_view, const EventArgs&)
{
    if (GameApp* app = GameApp::Instance())
        app->EnterMenu();
}

void GameToolbar::OnNewspaper(std::u16string_view, const EventArgs&)
{
    PlayPageSound(Pages().Toolbar()->ClickSound());
    // The newspaper is asked for through the manager's panel request and is not toggled: a second
    // click asks again.
    Pages().RequestPanel(kNewspaper);
}

void GameToolbar::OnTaskList(std::u16string_view, const EventArgs&)
{
    // The task list takes the left slot and the contacts the right one, so both can be open
    // together. A click on an open page closes it.
    TogglePage(kTaskList, kLeftSlot, true);
}

void GameToolbar::OnContacts(std::u16string_view, const EventArgs&)
{
    TogglePage(kContactList, kRightSlot, true);
}

void GameToolbar::OnInventory(std::u16string_view, const EventArgs&)
{
    GameUIManager& pages = Pages();
    // In select mode an open inventory is not closed by its button; it slides in and is filled
    // again instead.
    if (pages.IsPageShown(kInventory) && !pages.SelectMode()) {
        pages.ClosePage(kInventory);
        return;
    }
    pages.Activities()->ShowRootTab();
    // Closing was settled above, so the page is only opened here. It is filled after it has been
    // brought in, and the tutorial is told only on this path, not when the page closes.
    TogglePage(kInventory, kRightSlot, false);
    pages.InventoryPage()->Fill();
    OfferTrigger(u"open_inventory");
}

// Serves the directory button and all the category buttons; args.param tells them apart. The
// category choice is turned on first and off again below if a category came with the event.
void GameToolbar::OnDirectory(std::u16string_view name, const EventArgs& args)
{
    GameUIManager& pages = Pages();
    CitDirectory* directory = pages.Directory();
    directory->ShowCategories(true);
    // The talk screen and the activity panel both use the overlay slot, so they are handled
    // together before the directory slides in.
    if (pages.IsPageShown(kTalkScreen)) {
        pages.OpenPage(kTalkScreen, kOverlaySlot, false);
        pages.OpenPage(kActivityPanel, kOverlaySlot, false);
        pages.Activities()->ShowRootTab();
    }
    pages.LockMap();
    pages.SlidePage(kCitDirectory, pages.Current(kRightSlot), kRightSlot);
    pages.RaiseToolbar();
    pages.RaiseTutorial();
    // Category 2 fills the directory with the third key. An address or any other large param
    // leaves the category choice showing.
    if (args.param < kCategoryCount) {
        directory->ShowCategories(false);
        directory->Fill(kCategoryKeys[args.param]);
        TutorialPage* tutorial = pages.Tutorial();
        // The trigger is the name of the button, such as "cit_2", so a tutorial step can wait for
        // one particular category.
        if (tutorial && tutorial->IsShown())
            tutorial->Advance(name);
    }
    PlayPageSound(pages.Toolbar()->ClickSound());
}

void GameToolbar::OnWealthItems(std::u16string_view, const EventArgs&)
{
    OpenFullScreen(kWealthItems);
}

void GameToolbar::OnPlayerInfo(std::u16string_view, const EventArgs&)
{
    OpenFullScreen(kPlayerInfo);
}
