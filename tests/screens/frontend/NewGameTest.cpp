// The new-game pages: the record they fill, the attribute pool, the skills and the tutorial box.
#include <gtest/gtest.h>

#include "FrontEndTestData.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/Panel.h"
#include "framework/ui/StatusBar.h"
#include "framework/ui/TextBox.h"
#include "screens/frontend/NewGamePages.h"

namespace {

using namespace fetest;
namespace gfx = platform::gfx;

// Plays through the new-game pages as a player would and checks the record handed to the
// application when the game starts. The first page holds the name, avatar, difficulty and tutorial
// box, while the third holds the attributes and skills, and pressing next on the first page
// gathers both. SetUp stores known settings before the menu is built and lets the first page slide
// fully in, because some tests click at screen positions. Values() gives the third page's state as
// one list, which starts as 0, 1, 3, 2, 5, 1.
class NewGameTest : public FrontEndFixture
{
protected:
    void SetUp() override
    {
        FrontEndFixture::SetUp();
        // With the first-run switch on, showing the first page would check the tutorial box and
        // lock customising, so it is turned off before the menu is built.
        settings->firstRun = false;
        settings->playerName = u"Vito";
        // Written to the store as well, because tests that call Load later expect to find this
        // name there.
        settings->Save();
        BuildMenu();
        first = menu->PageAs<NewGame1>(MainMenuManager::kNewGame1);
        third = menu->PageAs<NewGame3>(MainMenuManager::kNewGame3);
        menu->SlideTo(MainMenuManager::kNewGame1);
        // Clicks go to where a control stands on the screen, so the page must have reached its
        // final place.
        while (menu->IsSliding())
            menu->Update();
    }
    TextBox* NameBox() const
    {
        // The cast is unchecked, so the name must belong to a text box.
        return static_cast<TextBox*>(first->GetPanel()->FindControl(u"txtPlayerName"));
    }
    CheckBox* Box(std::u16string_view name) const
    {
        // Radio buttons are check boxes too, so this serves the difficulty buttons as well as the
        // tutorial box.
        return static_cast<CheckBox*>(first->GetPanel()->FindControl(name));
    }
    // Clicks a check box or radio button where it stands on the screen.
    void ClickOn(const Control& control)
    {
        const auto [x, y] = Centre(control);
        Click(x, y);
    }
    // The direction travels as the event's value, 1 to raise and -1 to lower. The event is fired
    // at the control directly, so the third page need not be on the screen.
    void Spin(std::u16string_view name, int direction) { Press(*third, name, direction); }
    std::vector<int> Values() const
    {
        // The order is pool, style, intellect, skill, first skill, second skill, and the expected
        // lists below depend on it.
        return {third->Pool(),       third->StyleValue(), third->IntellectValue(),
                third->SkillValue(), third->FirstSkill(), third->SecondSkill()};
    }

    NewGame1* first = nullptr;
    NewGame3* third = nullptr;
};

TEST_F(NewGameTest, NextFillsTheRecordFromThePagesAndStartsTheGame)
{
    // Typing goes through the UI manager: the box keeps printable characters only.
    ClickOn(*NameBox());
    // "Vito" plus "!" makes five characters, and the five backspaces (code 8) remove them all.
    // Code 7 is a control character and is dropped, so "L" and "i" are what remains.
    for (std::uintptr_t c :
         {std::uintptr_t('!'), std::uintptr_t(8), std::uintptr_t(8), std::uintptr_t(8), std::uintptr_t(8),
          std::uintptr_t(8), std::uintptr_t('L'), std::uintptr_t(7), std::uintptr_t('i')})
        Send(gfx::kWmChar, 0, 0, c);
    EXPECT_EQ(NameBox()->Text(), u"Li");
    ClickOn(*Box(u"easy"));
    // Checking the tutorial box resets the attributes, so this click has to come before the spins
    // below.
    ClickOn(*Box(u"tut"));
    EXPECT_TRUE(Box(u"tut")->IsChecked());
    Press(*first, u"Avatarr");
    Spin(u"StyleAtt", -1);    // Style 1 -> 0, one point in the pool
    Spin(u"IntellectAtt", 1); // Intellect 3 -> 4 takes it
    Spin(u"ski1spin", 1);     // 5 -> 6
    Spin(u"ski2spin", -1);    // 1 -> 0

    Press(*first, u"cmdNext");
    ASSERT_EQ(app.started.size(), 1u);
    // Refers into the application's list, so it stays valid only while no other game is added or
    // cleared.
    const NewGameSettings& record = app.started[0];
    EXPECT_EQ(record.playerName, u"Li");
    EXPECT_TRUE(record.tutorial);
    EXPECT_EQ(record.difficulty, -1);
    EXPECT_EQ(record.avatarPicture, first->AvatarPictures()[1]);
    EXPECT_EQ(engine->GetImage(record.smallAvatarPicture)->path, u"GameData\\AvatarSmall\\player2.pic");
    // One point moved from style to intellect and skill was left alone, so the total is still 6,
    // as in the defaults 1, 3 and 2.
    EXPECT_EQ((std::vector<int>{record.style, record.intellect, record.skill}), (std::vector<int>{0, 4, 2}));
    EXPECT_EQ((std::vector<int>{record.firstSkill, record.secondSkill}), (std::vector<int>{6, 0}));
    // Rows 6 (1, 1, 0, 2) and 0 (0, 1, 2, 1), column by column.
    EXPECT_EQ(record.skillValues,
              (std::array<std::array<std::int32_t, 2>, 4>{{{1, 0}, {1, 1}, {0, 2}, {2, 1}}}));

    // The settings were written; the third page is back at its defaults, controls included.
    settings->playerName.clear();
    // The values in memory are spoiled first, so what is checked after Load can only have come
    // from the store.
    settings->firstRun = true;
    settings->Load();
    EXPECT_EQ(settings->playerName, u"Li");
    EXPECT_FALSE(settings->firstRun);
    // The page has been reset while the record still holds 0, 4 and 2, so the record does not
    // depend on the page's later state.
    EXPECT_EQ(Values(), (std::vector<int>{0, 1, 3, 2, 5, 1}));
    // The bar is found by its place among the controls, so the index follows the order in which
    // the page builds them.
    EXPECT_EQ(static_cast<StatusBar*>(third->GetPanel()->Controls()[7].get())->GetValue(), 1);
}

TEST_F(NewGameTest, DifficultyFollowsTheRadioButtons)
{
    struct Case
    {
        const char16_t* button;
        int difficulty;
    };
    // Hard and easy are the ends at 1 and -1 with normal between them. Each click must also
    // release the button chosen on the pass before.
    for (const Case& c : {Case{u"hard", 1}, Case{u"normal", 0}, Case{u"easy", -1}}) {
        ClickOn(*Box(c.button));
        app.started.clear();
        Press(*first, u"cmdNext");
        ASSERT_EQ(app.started.size(), 1u);
        EXPECT_EQ(app.started[0].difficulty, c.difficulty) << uitest::Utf8(c.button);
        EXPECT_EQ(app.started[0].playerName, u"Vito");
    }
}

TEST_F(NewGameTest, AnEmptyNameIsRefusedWithoutSaving)
{
    NameBox()->SetText(u"");
    Press(*first, u"cmdNext");
    EXPECT_EQ(asked, (std::vector<std::string>{"Type a name"}));
    EXPECT_TRUE(app.started.empty());
    // Reads the store again. Had the empty name been saved, it would replace the "Vito" written in
    // SetUp.
    settings->Load();
    EXPECT_EQ(settings->playerName, u"Vito");
}

TEST_F(NewGameTest, ThePoolLimitsRaisesAndTheSkillsStopAtTheTableEnds)
{
    Spin(u"SkillAtt", 1); // no point in the pool
    EXPECT_EQ(Values(), (std::vector<int>{0, 1, 3, 2, 5, 1}));
    Spin(u"StyleAtt", -1);
    Spin(u"StyleAtt", -1); // already 0
    // The second lowering is refused at 0 and earns no point, so the pool holds 1 and not 2.
    EXPECT_EQ(Values(), (std::vector<int>{1, 0, 3, 2, 5, 1}));
    Spin(u"IntellectAtt", 1);
    Spin(u"IntellectAtt", 1); // the pool is empty again
    EXPECT_EQ(Values(), (std::vector<int>{0, 0, 4, 2, 5, 1}));
    EXPECT_EQ(uitest::Utf8(third->GetPanel()->Controls()[4]->GetText()), "0");

    // From 5 the first three raises give 6, 7 and 8. The last two are dropped at the end of the
    // table.
    for (int i = 0; i < 5; ++i)
        Spin(u"ski1spin", 1);
    Spin(u"ski2spin", -1);
    Spin(u"ski2spin", -1);
    EXPECT_EQ(third->FirstSkill(), 8);
    EXPECT_EQ(third->SecondSkill(), 0);
    // The picture follows the chosen row, and row 8 shows the spy.
    EXPECT_EQ(engine->GetImage(third->GetPanel()->FindControl(u"sk1")->Image())->path,
              u"GameData\\AvatarSmall\\Spy.pic");

    Press(*third, u"cmdDefault");
    EXPECT_EQ(Values(), (std::vector<int>{0, 1, 3, 2, 5, 1}));
    EXPECT_EQ(engine->GetImage(third->GetPanel()->FindControl(u"sk2")->Image())->path,
              u"GameData\\AvatarSmall\\Lock_picking.pic");
}

TEST_F(NewGameTest, TheTutorialBoxLocksCustomisingAndResetsTheAttributes)
{
    Control* customise = first->GetPanel()->FindControl(u"cmdCuz");
    EXPECT_FALSE(Box(u"tut")->IsChecked());
    EXPECT_TRUE(customise->IsEnabled());
    // Moves the attributes off their defaults, so that the reset made by the tutorial box can be
    // seen.
    Spin(u"StyleAtt", -1);
    ClickOn(*Box(u"tut"));
    EXPECT_FALSE(customise->IsEnabled());
    EXPECT_EQ(Values(), (std::vector<int>{0, 1, 3, 2, 5, 1}));

    // With the first-run switch on, every showing checks the box and locks customising.
    settings->firstRun = true;
    // Cleared by hand so that only the next showing can have checked it again.
    Box(u"tut")->SetChecked(false);
    first->Show(false);
    first->Show(true);
    EXPECT_TRUE(Box(u"tut")->IsChecked());
    EXPECT_FALSE(customise->IsEnabled());
}

TEST_F(NewGameTest, AvatarsStopAtBothEndsAndSubPagesSwapWithoutSliding)
{
    ASSERT_EQ(first->AvatarNames(), (std::vector<std::u16string>{u"player1.pic", u"player2.pic"}));
    Press(*first, u"Avatarl");
    EXPECT_EQ(first->CurrentAvatar(), 0);
    Press(*first, u"Avatarr");
    // There are two avatars, so the second press finds the last one already chosen and leaves the
    // index at 1.
    Press(*first, u"Avatarr");
    EXPECT_EQ(first->CurrentAvatar(), 1);

    Press(*first, u"cmdCuz");
    EXPECT_FALSE(first->IsShown());
    EXPECT_TRUE(third->IsShown());
    // The third page takes over the avatar chosen on the first, and it must do so when it is
    // shown.
    EXPECT_EQ(third->GetPanel()->FindControl(u"pavt")->Image(), first->AvatarPictures()[1]);
    Press(*third, u"cmdBack");
    EXPECT_TRUE(first->IsShown());
    Press(*first, u"cmdWC");
    Press(*menu->Page(MainMenuManager::kNewGame2), u"cmdBack");
    EXPECT_TRUE(first->IsShown());
    EXPECT_FALSE(menu->Page(MainMenuManager::kNewGame2)->IsShown());
    // After both round trips the menu again holds the first page as its current sub-page, although
    // nothing slid.
    EXPECT_EQ(menu->Entering(), MainMenuManager::kNewGame1);
}

} // namespace
