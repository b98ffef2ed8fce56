// The player info page and the wealth item page.
#include "screens/game/PlayerInfoPages.h"

#include <algorithm>

#include "core/StringTable.h"
#include "framework/graphic/Engine.h"
#include "framework/ui/Button.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/StatusBar.h"
#include "framework/ui/UIGraphics.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UISound.h"
#include "platform/Format.h"
#include "screens/game/GameCtrl.h"
#include "screens/game/GameUIManager.h"
#include "screens/game/WorldAccess.h"

namespace {

// Builds two player pages and fills them from figures read out of the running game. Build creates
// the controls once and keeps plain pointers to those that change; showing a page reads the
// figures anew, and hiding it unloads the background picture. Buying an item asks through a modal
// box, changes the game and then refreshes the page. Both pages close by the same path, which
// brings back the map before the toolbar and the tutorial.
constexpr std::uint32_t kLedgerColour = 0xFFFFFFFA;
constexpr std::uint32_t kCloseHoverColour = 0xFFFFFFFF;
constexpr int kAttributeMax = 10;
constexpr int kHealthMax = 100;
constexpr int kLargestGangLimit = 10;

const std::u16string& Text(int id)
{
    return StringTable::Instance().Get(id);
}

// A handler must cast the parameter back to the type passed in. OnBuy gets a WealthItemPanel; the
// close button passes a GameUI, which the close handlers here do not read.
std::uintptr_t AsParam(const void* page)
{
    return reinterpret_cast<std::uintptr_t>(page);
}

// A picture the page needs before it is first drawn (it sizes a control at once).
int LoadPictureNow(std::u16string_view path)
{
    graphic::Engine* engine = graphic::Engine::Instance();
    return engine ? engine->LoadImage(path, true) : -1;
}

void UnloadPicture(int id)
{
    graphic::Engine* engine = graphic::Engine::Instance();
    // A negative id means no picture was loaded.
    if (engine && id >= 0)
        engine->UnloadImage(id);
}

// A change since the previous day: a rise with its plus sign, a fall with printf's minus.
std::u16string Change(int now, int before)
{
    // From 100 to 120 gives +20, from 100 to 80 gives -20, and no change gives a plain 0.
    const int d = now - before;
    return d > 0 ? platform::FormatWide("%c%d", '+', d) : platform::FormatWide("%d", d);
}

std::u16string Number(int value)
{
    return platform::FormatWide("%d", value);
}

// The integer part of a player attribute, for bars that end at limit. A saved or scripted value far
// outside int's range (or not a number) must never reach the conversion.
int WholePart(float value, int limit)
{
    // Written as a negation because comparisons with NaN are false, so NaN ends here together with
    // zero and negative values.
    if (!(value > 0.0f))
        return 0;
    // The limit is compared as a float, before any conversion. With limit 10, 7.9 gives 7 and 1e20
    // gives 10.
    return value >= static_cast<float>(limit) ? limit : static_cast<int>(value);
}

// The close button of both pages; the map, the toolbar and the tutorial come back on closing.
CmdButton* MakeCloseButton(GameUI& page, std::u16string_view tooltip, EventHandler onClose)
{
    // The button takes its hover colour from the page when it is created, so the page's colour is
    // swapped for that one call and then restored for later controls.
    const std::uint32_t hover = page.hoverColour;
    page.hoverColour = kCloseHoverColour;
    CmdButton* close = page.CreateCmdButton(u"close", LoadPagePicture(u"menu\\button.pic"), Text(12), 850,
                                            700, LoadPageSound(ui::kPressSound), -1);
    page.hoverColour = hover;
    close->SetTooltip(tooltip);
    close->SetHandler(kEventClick, onClose, AsParam(&page));
    return close;
}

void ClosePageToMap(int page)
{
    GameUIManager* pages = GameUIManager::Instance();
    if (!pages)
        return;
    pages->ClosePage(page);
    if (GameUI* map = pages->Page(kMapPage))
        map->Show(true);
    // Toolbar and tutorial are raised after the map is shown, since the full-screen map could
    // otherwise end up above them.
    pages->RaiseToolbar();
    pages->RaiseTutorial();
}

} // namespace

// ---- Player info ----

PlayerInfoPage::PlayerInfoPage()
{
    // Set before Build runs, so that the labels created there use it; the name label gets its own
    // black afterwards.
    textColour = kLedgerColour;
}

void PlayerInfoPage::Build()
{
    CreatePanel(u"PlayerInfo", LoadPagePicture(u"menu\\PlayerInfoBk.pic"), 0, 0);
    MakeCloseButton(*this, u"Close this page and return to main screen.", &PlayerInfoPage::OnClose);

    tooltip_ = CreateLabel(u"tooltip", 175, 100, 145, u"", true);
    tooltip_->SetHoverColor(false, hoverColour);
    // Loaded at once because the label takes its size from the picture.
    tooltip_->SetImage(LoadPictureNow(u"menu\\tooltip.pic"));

    avatar_ = CreatePicture(u"player", -1, 27, 11);

    name_ = CreateLabel(u"name", 180, 23, 230, Text(167), true);
    name_->SetColor(0xFF000000);
    name_->SetFont(2, 2);

    // The last member points to the page field that receives the new bar, so one loop can fill
    // four separately named fields.
    struct Bar
    {
        std::u16string_view name;
        int y, caption, tooltip, max;
        std::u16string_view picture;
        StatusBar** bar;
    };
    // The maximum of each attribute bar must agree with the limit Refresh passes to WholePart.
    const Bar bars[] = {
        {u"style", 273, 168, 169, kAttributeMax, u"menu\\LevelBarLong.pic", &style_},
        {u"intellect", 298, 170, 171, kAttributeMax, u"menu\\LevelBarLong.pic", &intellect_},
        {u"skill", 323, 172, 173, kAttributeMax, u"menu\\LevelBarLong.pic", &skill_},
        {u"health", 363, 174, 175, kHealthMax, u"menu\\HealthBar.pic", &health_},
    };
    for (const Bar& b : bars) {
        CreateLabel(b.name == u"health" ? u"healthlbl" : b.name, 105, b.y, 100, Text(b.caption), false);
        *b.bar = CreateStatusBar(b.name, LoadPagePicture(b.picture), 205, b.y, b.max);
        (*b.bar)->SetTooltip(Text(b.tooltip));
    }

    CreateLabel(u"mxglbl", 105, 398, 200, Text(176), false)->SetTooltip(Text(177));
    maxGang_ = CreateLabel(u"maxGang", 305, 398, 70, u"2", false);

    struct Score
    {
        std::u16string_view caption, value, change;
        int y, text, tooltip;
    };
    // The order is fixed: Refresh writes money, wealth, korv and bonus to indexes 0 to 3.
    const Score scores[] = {
        {u"moneylbl", u"money", u"maxmoney", 508, 178, 179},
        {u"wealthlbl", u"wealth", u"maxwealth", 533, 180, 181},
        {u"korvlbl", u"korv", u"maxkorv", 558, 182, 183},
        {u"bonuslbl", u"bonus", u"maxbonus", 583, 184, 185},
    };
    for (std::size_t i = 0; i < scores_.size(); ++i) {
        const Score& s = scores[i];
        CreateLabel(s.caption, 105, s.y, 150, Text(s.text), false)->SetTooltip(Text(s.tooltip));
        scores_[i] = CreateLabel(s.value, 255, s.y, 70, u"0", false);
        // These starting texts stand only until the first Refresh with a player present.
        changes_[i] =
            CreateLabel(s.change, 325, s.y, 70, i == 0 ? std::u16string_view(Text(120)) : u"0", false);
    }

    struct Row
    {
        std::u16string_view caption, value, total;
        int text, y;
    };
    // Refresh fills the rows by index from the ledger's today and total arrays, so a row may not
    // move without them.
    const Row rows[kCounterRows] = {
        {u"dailylbl", u"daily", u"dailyt", 186, 130},    {u"crimelbl", u"crime", u"crimet", 188, 162},
        {u"tradelbl", u"trade", u"tradet", 190, 194},    {u"otherlbl", u"other", u"othert", 192, 226},
        {u"repairlbl", u"repair", u"repairt", 194, 340}, {u"buzzlbl", u"buzz", u"buzzt", 196, 372},
        {u"wagelbl", u"wage", u"waget", 198, 404},       {u"itemlbl", u"item", u"itemt", 200, 436},
        {u"otherlbl", u"other", u"othert", 202, 468},
    };
    for (std::size_t i = 0; i < kCounterRows; ++i) {
        const Row& r = rows[i];
        // Each tooltip's text number follows its caption's: 186 is the first caption and 187 its
        // tooltip.
        CreateLabel(r.caption, 490, r.y, 240, Text(r.text), false)->SetTooltip(Text(r.text + 1));
        values_[i] = CreateLabel(r.value, 730, r.y, 150, u"0", false);
        totals_[i] = CreateLabel(r.total, 880, r.y, 150, u"0", false);
    }
    CreateLabel(u"taxlbl", 490, 550, 240, Text(204), false)->SetTooltip(Text(205));
    tax_ = CreateLabel(u"tax", 730, 550, 150, u"0", false);
    CreateLabel(u"profitlbl", 490, 582, 240, Text(206), false)->SetTooltip(Text(207));
    profit_ = CreateLabel(u"profit", 730, 582, 150, u"0", false);
    profitTotal_ = CreateLabel(u"profitt", 880, 582, 150, u"0", false);

    CreateLabel(u"cap", 115, 240, 200, Text(269), false);
    // The section titles are texts 272 to 274; the two column captions, 270 and 271, repeat in
    // each section.
    const int sectionRows[3] = {95, 300, 505};
    for (int i = 0; i < 3; ++i) {
        CreateLabel(u"cap", 515, sectionRows[i], 200, Text(272 + i), false);
        CreateLabel(u"cap", 710, sectionRows[i], 200, Text(270), false);
        CreateLabel(u"cap", 860, sectionRows[i], 200, Text(271), false);
    }
}

void PlayerInfoPage::Show(bool show)
{
    GameUI::Show(show);
    if (show) {
        // Tooltips appear in this page's own label while it is shown.
        if (UIManager* ui = UIManager::Instance())
            ui->tooltipLabel = tooltip_;
        Refresh();
    } else if (panel_) {
        // The panel is null when the page is hidden before it was built.
        UnloadPicture(panel_->Background());
    }
}

void PlayerInfoPage::Refresh()
{
    const gameworld::PlayerLedger player = gameworld::ReadLedger();
    // A null name_ means Build has not run, so none of the controls below exist yet. Without a
    // player the old texts stay.
    if (!player.present || !name_)
        return;
    avatar_->SetImage(player.avatarPicture);
    name_->SetText(player.name);
    style_->SetValue(WholePart(player.style, kAttributeMax));
    intellect_->SetValue(WholePart(player.intellect, kAttributeMax));
    skill_->SetValue(WholePart(player.skill, kAttributeMax));
    health_->SetValue(player.bossHitPoint);
    // One more than the whole part of the intellect, up to 10: 3.7 gives 4, while 9 and 10 both
    // give 10.
    maxGang_->SetText(
        Number(std::min(WholePart(player.intellect, kLargestGangLimit) + 1, kLargestGangLimit)));

    scores_[0]->SetText(Number(player.money));
    scores_[1]->SetText(Number(player.wealth));
    scores_[2]->SetText(platform::FillFormat(Text(208), {player.korv, player.korvMax}));
    scores_[3]->SetText(Number(player.bonus));
    changes_[0]->SetText(Change(player.money, player.prevMoney));
    changes_[1]->SetText(Change(player.wealth, player.prevWealth));
    changes_[2]->SetText(Change(player.korv, player.prevKorv));
    changes_[3]->SetText(Change(player.bonus, player.prevBonus));

    for (std::size_t i = 0; i < kCounterRows; ++i) {
        values_[i]->SetText(Number(player.today[i]));
        totals_[i]->SetText(Number(player.total[i]));
    }
    tax_->SetText(Number(player.taxCost));
    // Today's profit is the change in money, not a sum of the rows above. It equals the money
    // score's change, shown without a plus sign.
    profit_->SetText(Number(player.money - player.prevMoney));
    profitTotal_->SetText(Number(player.totalProfit));
}

void PlayerInfoPage::OnClose(std::u16string_view, const EventArgs&)
{
    ClosePageToMap(kPlayerInfo);
}

// ---- Wealth items ----

void WealthItemPanel::Build()
{
    CreatePanel(u"WealthPanel", LoadPagePicture(u"menu\\WealthBk.pic"), 0, 0);
    MakeCloseButton(*this, Text(151), &WealthItemPanel::OnClose);
    auto board = std::make_unique<ItemCtrl>(u"WI");
    board->SetSize(ui::kScreenWidth, ui::kScreenHeight);
    board->SetHandler(kEventPick, &WealthItemPanel::OnBuy, AsParam(this));
    // The panel owns the board from here on, and board_ is the pointer to use, since the local one
    // has been moved from.
    board_ = GetPanel()->Add(std::move(board));
    bonus_ = CreateLabel(u"bonus", 25, 40, 200, u"0", false);
    bonus_->SetTooltip(Text(152));
    bonus_->SetFont(6, 0);
}

void WealthItemPanel::Show(bool show)
{
    // Repeated calls do nothing, so the pictures are not unloaded twice. A page already on screen
    // is therefore updated through Refresh, not by showing it again.
    if (show == IsShown())
        return;
    GameUI::Show(show);
    if (show) {
        // Clears a label that another page, such as the player info page, may have set.
        if (UIManager* ui = UIManager::Instance())
            ui->tooltipLabel = nullptr;
        Refresh();
    } else if (panel_) {
        UnloadPicture(panel_->Background());
        board_->UnloadPictures();
    }
}

void WealthItemPanel::Refresh()
{
    if (!bonus_)
        return;
    const gameworld::PlayerLedger player = gameworld::ReadLedger();
    bonus_->SetText(Number(player.bonus));
    // Centres the text in a span of 195 from x = 5, so it must follow SetText. A width of 45 gives
    // 5 + 75 = 80.
    bonus_->SetPos(5 + (195 - bonus_->Width()) / 2, 35);
    items_ = gameworld::ReadWealthBoard();
    // The board gets the address of the member, so items_ must stay alive as long as the board
    // uses it.
    board_->SetItemSource(&items_);
}

MsgBox& WealthItemPanel::Box()
{
    // The box is built at the first purchase attempt and reused afterwards.
    if (!box_) {
        box_ = std::make_unique<MsgBox>();
        box_->Build();
    }
    return *box_;
}

void WealthItemPanel::OnBuy(std::u16string_view, const EventArgs& args)
{
    reinterpret_cast<WealthItemPanel*>(args.param)->Buy(args.value);
}

void WealthItemPanel::Buy(int index)
{
    gameworld::WealthItemView item;
    // An index that cannot be read and an item already bought both end here without a message.
    if (!gameworld::ReadWealthItem(index, item) || item.bought)
        return;
    MsgBox& box = Box();
    // The bonus is read again from the game, not taken from the label. A bonus equal to the price
    // is enough.
    if (gameworld::ReadLedger().bonus >= item.price) {
        box.SetText(platform::FillFormat(Text(149), {std::u16string_view(item.name)}));
        box.LayoutOkClose();
        // Declining leaves the game and the page unchanged.
        if (!box.ShowModal())
            return;
        gameworld::BuyWealthItem(index);
        // Reads bonus and board again, so that the page shows the state after the purchase.
        Refresh();
    } else {
        box.SetText(platform::FillFormat(Text(150), {item.price}));
        box.LayoutOk();
        box.ShowModal();
    }
}

void WealthItemPanel::OnClose(std::u16string_view, const EventArgs&)
{
    ClosePageToMap(kWealthItems);
}
