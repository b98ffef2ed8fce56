// The player info page and the wealth item page on the small game: what they show of the human
// player, buying wealth items, closing back to the map.
#include <deque>
#include <stdexcept>
#include <string>

#include "LedgerWorld.h"
#include "PagesFixture.h"
#include "framework/graphic/Engine.h"
#include "framework/ui/Button.h"
#include "framework/ui/Label.h"
#include "framework/ui/Panel.h"
#include "framework/ui/StatusBar.h"
#include "framework/ui/UIManager.h"
#include "platform/Format.h"
#include "screens/game/GameCtrl.h"
#include "screens/game/PlayerInfoPages.h"

namespace screentest {
namespace {

// Checks the two pages against a world state that the tests write through the LedgerWorld helpers,
// then read back from the pages' controls by name. A test sets the state first and refreshes or
// opens the page after it, since writing the world does not touch the labels. Buying goes through
// message boxes, which the loop installed in SetUp answers from one queue while it keeps each text
// in a list. Tests that buy therefore fill the answers before the pick and look at the texts after
// it.
class LedgerPagesTest : public PagesFixture
{
protected:
    bool WithGame() const override { return true; }

    void SetUp() override
    {
        // The base set-up comes first: engine, root and manager are used right below.
        PagesFixture::SetUp();
        // The pages' fonts (up to 6) exist, so labels have their measured widths.
        while (engine->FontCount() <= 6)
            engine->LoadFont(u"Font\\normal_eng.font", 10, 0);
        for (const char* picture :
             {"menu/DialogBoxBk.pic", "GameData/TaskIcons/ok.pic", "GameData/TaskIcons/close.pic"}) {
            // create_directories accepts a folder that already exists, so the second picture in
            // TaskIcons is no problem.
            std::filesystem::create_directories((root / picture).parent_path());
            testdata::WritePicture(root / picture, 32, 16, 0xFF000000);
        }
        // The expected texts of the tests follow from these formats: 149 gives "Buy Villa?", 150
        // "You need 10 points." and 208 "4 of 12".
        StringTable::Instance().LoadText(u"149 \"Buy %s?\" 150 \"You need %d points.\" 208 \"%d of %d\"");
        // Every message box is answered at once from the queue (OK when it runs dry); its text is kept.
        manager->SetMessageLoop([this] {
            // The text is read while the box is still modal, so this has to come before EndModal.
            // It counts on the text being the box's first control.
            asked.push_back(std::u16string(UIManager::Instance()->Modal()->Controls()[0]->GetText()));
            const bool ok = answers.empty() || answers.front();
            if (!answers.empty())
                answers.pop_front();
            UIManager::Instance()->EndModal(ok ? MsgBox::kOk : MsgBox::kCancel);
            return true;
        });
    }

    // As the toolbar opens a full-screen page: in place of the map and the toolbar.
    void OpenFullScreen(int page)
    {
        // Closing comes first, so that the page shown below is not closed with the others. The
        // lock and the two hidden pages are what the close button has to undo.
        pages->CloseAllPages(true);
        pages->LockMap();
        pages->Page(page)->Show(true);
        pages->Toolbar()->Show(false);
        pages->Page(kMapPage)->Show(false);
    }
    // The first control of that name and kind on the page (a caption and its bar share a name).
    template <class T = Label> T& On(int page, std::u16string_view name) const
    {
        // A control with the right name but another kind is passed over and the search goes on, so
        // a bar is found even behind its caption.
        for (const auto& control : pages->Page(page)->GetPanel()->Controls())
            if (control->Name() == name)
                if (T* found = dynamic_cast<T*>(control.get()))
                    return *found;
        ADD_FAILURE() << platform::Utf16ToUtf8(name);
        // The result is a reference, so there is nothing to return when the search fails; the
        // failure above has already recorded the name.
        throw std::runtime_error("no such control");
    }
    std::u16string TextOf(int page, std::u16string_view name) const
    {
        const char16_t* text = On(page, name).GetText();
        // A label may have no text at all, and a string must not be built from a null pointer, so
        // null reads as empty.
        return text ? text : u"";
    }
    void Pick(int item)
    {
        // Raises the board's event directly, with the item's index in the wealth list as its
        // value. The index is passed on unchecked, so tests can also pick items that do not exist.
        EventArgs args;
        args.value = item;
        PageAs<WealthItemPanel>(kWealthItems).Board()->FireEvent(kEventPick, args);
    }

    // The front answers the next box: true is OK, false is Cancel.
    std::deque<bool> answers;
    std::vector<std::u16string> asked;
};

TEST_F(LedgerPagesTest, ScoreChangesShowTheirSign)
{
    struct Case
    {
        int now, before;
        std::u16string expected;
    };
    for (const Case& c : {Case{120, 150, u"-30"}, Case{150, 150, u"0"}, Case{170, 150, u"+20"}}) {
        LedgerState state;
        // One value goes into all four scores, so a single expected text serves the four change
        // labels.
        state.money = state.wealth = state.korv = state.bonus = c.now;
        state.prevMoney = state.prevWealth = state.prevKorv = state.prevBonus = c.before;
        SetLedger(state);
        // Refresh reads the state without the page being opened.
        PageAs<PlayerInfoPage>(kPlayerInfo).Refresh();
        for (std::u16string_view change : {u"maxmoney", u"maxwealth", u"maxkorv", u"maxbonus"})
            EXPECT_EQ(TextOf(kPlayerInfo, change), c.expected) << platform::Utf16ToUtf8(change);
        // The profit label has no plus sign: 170 after 150 shows "20" here but "+20" in the change
        // labels. Losses and zero read the same in both.
        EXPECT_EQ(TextOf(kPlayerInfo, u"profit"), c.expected == u"+20" ? u"20" : c.expected);
    }
}

TEST_F(LedgerPagesTest, LargestGangIsIntellectPlusOneAtMostTen)
{
    struct Case
    {
        float intellect;
        std::u16string expected;
        int bar;
    };
    // The fraction is dropped before one is added: 8.99 gives 8 + 1 = 9 and 9.5 gives 9 + 1 = 10.
    // From there on the label stays at 10. 1e30 does not fit an int, so it shows that the limit
    // holds for such values too.
    for (const Case& c : {Case{2.0f, u"3", 2}, Case{8.99f, u"9", 8}, Case{9.5f, u"10", 9},
                          Case{12.0f, u"10", 12}, Case{1e30f, u"10", 10}}) {
        LedgerState state;
        state.intellect = c.intellect;
        SetLedger(state);
        PageAs<PlayerInfoPage>(kPlayerInfo).Refresh();
        EXPECT_EQ(TextOf(kPlayerInfo, u"maxGang"), c.expected) << c.intellect;
        // The bar ends at 10 as well, so the table's 12 is compared as 10.
        EXPECT_EQ(On<StatusBar>(kPlayerInfo, u"intellect").GetValue(), std::min(c.bar, 10)) << c.intellect;
    }
}

TEST_F(LedgerPagesTest, ShowsNameBarsScoresAndCounters)
{
    LedgerState state;
    state.korv = 4;
    state.korvMax = 12;
    state.money = 900;
    state.wealth = 77;
    state.bonus = 5;
    state.tax = 33;
    for (int i = 0; i < 9; ++i) {
        // Every counter gets its own number, 1 to 9 for today and 100 to 900 in total, so a label
        // that reads the wrong counter shows up.
        state.today[static_cast<std::size_t>(i)] = i + 1;
        state.total[static_cast<std::size_t>(i)] = 100 * (i + 1);
    }
    SetLedger(state);
    // There is no Refresh here: showing the page has to bring the new state into its controls.
    OpenFullScreen(kPlayerInfo);

    EXPECT_EQ(UIManager::Instance()->tooltipLabel, &On(kPlayerInfo, u"tooltip"));
    EXPECT_EQ(TextOf(kPlayerInfo, u"name"), u"Vera");
    // Bars show whole numbers: the default style of 3.7 gives 3 and the skill of 5.2 gives 5.
    EXPECT_EQ(On<StatusBar>(kPlayerInfo, u"style").GetValue(), 3);
    EXPECT_EQ(On<StatusBar>(kPlayerInfo, u"skill").GetValue(), 5);
    EXPECT_EQ(On<StatusBar>(kPlayerInfo, u"health").GetValue(), 80);
    EXPECT_EQ(TextOf(kPlayerInfo, u"money"), u"900");
    EXPECT_EQ(TextOf(kPlayerInfo, u"wealth"), u"77");
    EXPECT_EQ(TextOf(kPlayerInfo, u"korv"), u"4 of 12");
    EXPECT_EQ(TextOf(kPlayerInfo, u"bonus"), u"5");
    EXPECT_EQ(TextOf(kPlayerInfo, u"tax"), u"33");
    EXPECT_EQ(TextOf(kPlayerInfo, u"profitt"), platform::FormatWide("%d", 900 - StartMoney()))
        << "the money made since the game began";
    // The names stand in the order of the counters, index 0 to 7, and a trailing "t" names the
    // total. So "daily" shows 1 and "dailyt" shows 100. Index 8 is checked separately below.
    const std::u16string_view values[] = {u"daily",  u"crime", u"trade", u"other",
                                          u"repair", u"buzz",  u"wage",  u"item"};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(TextOf(kPlayerInfo, values[i]), platform::FormatWide("%d", int(i) + 1));
        EXPECT_EQ(TextOf(kPlayerInfo, std::u16string(values[i]) + u"t"),
                  platform::FormatWide("%d", 100 * (int(i) + 1)));
    }
    // The second "other" row is the other costs.
    int others = 0;
    // On() returns only the first control of a name, so the second row is reached by walking all
    // controls. It shows the ninth counter.
    for (const auto& control : pages->Page(kPlayerInfo)->GetPanel()->Controls())
        if (control->Name() == u"other" && ++others == 2) {
            EXPECT_EQ(std::u16string(control->GetText()), u"9");
        }
    // Without this count the check inside the loop could be skipped unnoticed.
    EXPECT_EQ(others, 2);
}

TEST_F(LedgerPagesTest, BuyingAsksWhenThePointsSufficeAndRunsTheBuyEventOnOk)
{
    struct Case
    {
        int bonus;
        bool ok;
        std::u16string question;
        bool bought;
    };
    // The price is 10, so exactly 10 points are enough. With 9 the box only tells what is needed,
    // and answering it with OK buys nothing.
    const Case cases[] = {
        {10, true, u"Buy Villa?", true},
        {10, false, u"Buy Villa?", false},
        {9, true, u"You need 10 points.", false},
    };
    for (const Case& c : cases) {
        // Each round appends a fresh item and thereby sets the buy count back to 0, so the count
        // below belongs to this case alone.
        const int villa = AddWealthItem(u"Villa", 10);
        SetBonus(c.bonus);
        asked.clear();
        answers = {c.ok};
        Pick(villa);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], c.question);
        EXPECT_EQ(WealthBought(villa), c.bought) << c.bonus << c.ok;
        EXPECT_EQ(BuyEventsRun(), c.bought ? 1 : 0);
        // The page takes no points itself: the item's script does.
        EXPECT_EQ(Bonus(), c.bonus);
    }
}

TEST_F(LedgerPagesTest, ABoughtItemOrAnUnknownIndexIsPickedWithoutEffect)
{
    const int villa = AddWealthItem(u"Villa", 1);
    SetBonus(5);
    // The answer queue is empty here, so the question is answered with OK and the item is bought.
    Pick(villa);
    ASSERT_TRUE(WealthBought(villa));
    asked.clear();
    // The bought item, one past the end of the list, and a negative index.
    for (int item : {villa, villa + 1, -1})
        Pick(item);
    EXPECT_TRUE(asked.empty());
    // The one event is from the first purchase.
    EXPECT_EQ(BuyEventsRun(), 1);
}

TEST_F(LedgerPagesTest, WealthPageShowsTheBonusCentredAndNoTooltips)
{
    SetBonus(1234);
    OpenFullScreen(kWealthItems);
    Label& bonus = *PageAs<WealthItemPanel>(kWealthItems).BonusLabel();
    EXPECT_EQ(std::u16string(bonus.GetText()), u"1234");
    // Centred in a field 195 wide that starts at 5, with whole-number division: a label 35 wide
    // would stand at 5 + 160 / 2 = 85.
    EXPECT_EQ(bonus.Left(), 5 + (195 - bonus.Width()) / 2);
    EXPECT_EQ(bonus.Top(), 35);
    // An unmeasured label of width 0 would pass the centring check too, so the width is checked by
    // itself.
    EXPECT_GT(bonus.Width(), 0);
    // The player info page sets its own tooltip label here; this page leaves none.
    EXPECT_EQ(UIManager::Instance()->tooltipLabel, nullptr);
}

TEST_F(LedgerPagesTest, ClosingEitherPageBringsBackMapAndToolbar)
{
    for (int page : {kPlayerInfo, kWealthItems}) {
        OpenFullScreen(page);
        ASSERT_TRUE(Shown(page));
        // The click is fired on the button itself, so the handler bound to it does the closing.
        On<CmdButton>(page, u"close").FireEvent(kEventClick, EventArgs{});
        EXPECT_FALSE(Shown(page)) << page;
        EXPECT_TRUE(Shown(kMapPage)) << page;
        EXPECT_TRUE(Shown(kToolbar)) << page;
        // OpenFullScreen locked the map, and a lock left behind would keep the player from using
        // it.
        EXPECT_FALSE(Map().InputLocked()) << page;
    }
}

} // namespace
} // namespace screentest
