// Pages and their creation helpers, and the message box: showing, defaults, radio groups, reuse
// and answers.
#include <gtest/gtest.h>

#include "UITestData.h"
#include "core/Exception.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/Label.h"
#include "framework/ui/ListBox.h"
#include "framework/ui/MsgBox.h"
#include "framework/ui/ScrollBar.h"
#include "framework/ui/Spinner.h"
#include "framework/ui/StatusBar.h"
#include "framework/ui/TextBox.h"
#include "framework/ui/UIFactory.h"

namespace {

using namespace uitest;

// Registers the two pictures the page tests share, a 300 x 200 background and a 400 x 40 button
// strip. Tests pass the handles to the creation helpers, which take a button's size from one frame
// of its strip and not from the whole picture.
class FactoryTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        background = Image("page.png", 300, 200);
        button = Image("button.png", 400, 40);
    }
    int background = -1, button = -1;
};

TEST_F(FactoryTest, ShowPutsThePanelOnTopOnlyWhenTheStateChanges)
{
    // VisiblePanels lists the panels from bottom to top, so the last entry is the topmost. Showing
    // a page appends its panel, and hiding it first is what lets the same page move back to the
    // end of the list.
    UIFactory first, second;
    first.CreatePanel(u"first", background, 0, 0);
    second.CreatePanel(u"second", background, 0, 0);
    EXPECT_EQ(first.GetPanel()->Width(), 300);
    first.Show(true);
    second.Show(true);
    first.Show(true); // already shown: not moved
    EXPECT_EQ(manager->VisiblePanels(), (std::vector<Panel*>{first.GetPanel(), second.GetPanel()}));
    first.Show(false);
    first.Show(true);
    EXPECT_EQ(manager->VisiblePanels(), (std::vector<Panel*>{second.GetPanel(), first.GetPanel()}));
    // A second CreatePanel keeps the first panel.
    Panel* kept = first.GetPanel();
    // The returned pointer is the old panel and the manager still owns two, so a repeated call
    // can't leave a page's earlier controls on an abandoned panel.
    EXPECT_EQ(first.CreatePanel(u"again", -1, 5, 5), kept);
    EXPECT_EQ(manager->Panels().size(), 2u);
}

TEST_F(FactoryTest, PagePanelOutlivesThePage)
{
    // The raw pointer is kept outside the inner scope, so it can be compared with the manager's
    // entry once the page object is destroyed. The manager owns the panel, and the button added
    // through the page survives with it.
    Panel* panel = nullptr;
    {
        UIFactory page;
        panel = page.CreatePanel(u"page", background, 10, 10);
        page.CreateButton(u"b", button, 1, 2, 3, 4);
    }
    ASSERT_EQ(manager->Panels().size(), 1u);
    EXPECT_EQ(manager->Panels()[0].get(), panel);
    EXPECT_EQ(panel->Controls().size(), 1u);
}

TEST_F(FactoryTest, HelpersApplyThePageDefaults)
{
    UIFactory page;
    page.font = 0;
    page.textColour = 0xFF123456;
    page.hoverColour = 0xFF654321;
    // A page has nowhere to put a control before CreatePanel, so the helper throws instead of
    // returning null.
    EXPECT_THROW(page.CreateButton(u"early", button, 0, 0, -1, -1), Exception);
    page.CreatePanel(u"page", background, 100, 100);

    Button* b = page.CreateButton(u"b", button, 10, 20, 5, 6);
    // The 400-wide strip holds four frames, so the button is 100 x 40 and spans 10..110 by 20..60.
    // The panel's own position of (100, 100) is not in these numbers, because control rectangles
    // are relative to the panel.
    EXPECT_EQ((Rect{b->Left(), b->Top(), b->Right(), b->Bottom()}), (Rect{10, 20, 110, 60}));
    EXPECT_EQ(b->Sound(kSoundPress), 5);
    EXPECT_EQ(b->Sound(kSoundEnter), 6);

    // The page's text colour is the resting colour and its hover colour appears once the mouse
    // enters. The caption "Go" is not what GetText returns, which stays null here.
    CmdButton* cmd = page.CreateCmdButton(u"cmd", button, u"Go", 0, 0, -1, -1);
    EXPECT_EQ(cmd->Color(), 0xFF123456u);
    cmd->OnMouseEnter();
    EXPECT_EQ(cmd->Color(), 0xFF654321u);
    EXPECT_EQ(cmd->GetText(), nullptr);

    Label* label = page.CreateLabel(u"l", 5, 5, 120, u"AAAA AAAA", true);
    EXPECT_EQ(label->Width(), 120);
    EXPECT_EQ(label->Color(), 0xFF123456u);
    EXPECT_EQ(label->LaidOutText(), u"AAAA AAAA");

    // A null initial text becomes an empty string, so callers can read Text() without a null
    // check. The next box shows that an image of -1 is accepted too.
    TextBox* box = page.CreateTextBox(u"t", Image("tb.png", 100, 20), 0, 0, nullptr, 9);
    EXPECT_EQ(box->Text(), u"");
    EXPECT_EQ(box->Sound(kSoundCharacter), 9);
    EXPECT_EQ(page.CreateTextBox(u"t2", -1, 0, 0, u"name", -1)->Text(), u"name");

    StatusBar* bar = page.CreateStatusBar(u"sb", Image("bar.png", 100, 20), 0, 0, 10);
    EXPECT_EQ(bar->GetMax(), 10);

    // The 80 x 40 picture gives arrows of 20 x 20. Side by side they are 20 high, while stacked
    // they would need at least 40, so the height tells which orientation was built.
    Spinner* spinner = page.CreateSpinner(u"sp", Image("spin.png", 80, 40), 0, 0, 2, 8, -1, true, 4);
    EXPECT_EQ(
        (std::vector<int>{spinner->Min(), spinner->Max(), spinner->Sign(), spinner->Sound(kSoundPress)}),
        (std::vector<int>{2, 8, -1, 4}));
    EXPECT_EQ(spinner->Height(), 20); // horizontal

    // The step of 5 reaches the arrows negated, as a sign of -5. Each arrow is 16 high, so the
    // track of a bar placed at y 0 starts at 16, below the first arrow.
    ScrollBar* scroll = page.CreateScrollBar(u"sc", Image("track.png", 16, 100), Image("thumb.png", 32, 20),
                                             Image("arrows.png", 64, 32), 300, 0, 0, 50, 5, true);
    EXPECT_EQ(scroll->GetPanel(), page.GetPanel());
    EXPECT_EQ(scroll->GetArrows()->Sign(), -5);
    EXPECT_EQ(scroll->TrackRect().top, 16);

    // The page's hover colour serves as the highlight of the selected row. The list is given the
    // bar made above and takes over its enabled state from then on.
    ListBox* list = page.CreateListBox(u"lb", Image("list.png", 200, 100), 0, 0, scroll, 3);
    EXPECT_EQ(list->HighlightColor(), 0xFF654321u);
    EXPECT_EQ(list->PaddingX(), 10);
    EXPECT_EQ(list->GetScrollBar(), scroll);
    EXPECT_FALSE(scroll->IsEnabled()); // an empty list disables its bar
    EXPECT_EQ(page.GetPanel()->FindControl(u"lb"), list);
}

TEST_F(FactoryTest, RadioButtonsJoinTheCurrentGroupUnlessANewOneIsAsked)
{
    UIFactory page;
    page.CreatePanel(u"page", background, 0, 0);
    const int check = Image("check.png", 100, 20);
    // The flag before the last argument asks for a new group. No group exists yet, so "easy"
    // starts one despite passing false, and "hard" joins it. "on" passes true and starts the
    // second group, which "off" then joins.
    RadioButton* easy = page.CreateRadioButton(u"easy", check, 0, 0, u"Easy", false, -1);
    RadioButton* hard = page.CreateRadioButton(u"hard", check, 0, 30, u"Hard", false, -1);
    RadioButton* on = page.CreateRadioButton(u"on", check, 0, 60, u"On", true, -1);
    RadioButton* off = page.CreateRadioButton(u"off", check, 0, 90, u"Off", false, -1);
    // The first button of a group is checked on creation and later ones are not, so a group starts
    // with one choice made.
    EXPECT_TRUE(easy->IsChecked());
    EXPECT_FALSE(hard->IsChecked());
    EXPECT_EQ(easy->Group(), hard->Group());
    EXPECT_NE(on->Group(), easy->Group());
    EXPECT_EQ(on->Group(), off->Group());
    EXPECT_TRUE(on->IsChecked());
    // Pressing "off" unchecks "on", its group mate, and leaves "easy" alone because that button
    // belongs to the other group.
    off->OnMouseDown(0, 0, 0);
    EXPECT_FALSE(on->IsChecked());
    EXPECT_TRUE(easy->IsChecked());

    // After the group's owner is gone, the next button starts a group of its own.
    page.GetPanel()->DeleteControls();
    // The page remembers its current group between calls, and that group has just been destroyed
    // with its buttons. The new button must not join it, so it becomes the owner of a fresh group
    // and is checked as its first member.
    RadioButton* fresh = page.CreateRadioButton(u"fresh", check, 0, 0, u"Fresh", false, -1);
    EXPECT_TRUE(fresh->IsChecked());
    EXPECT_EQ(fresh->Group()->Owner(), fresh);
}

class MsgBoxTest : public FactoryTest
{
protected:
    void SetUp() override
    {
        FactoryTest::SetUp();
        // The pictures are written before Build runs, because the box takes its background and
        // button images from these paths. The 400 x 300 background also sets the size of the
        // panel.
        testdata::WritePicture(root / "menu" / "DialogBoxBk.pic", 400, 300, 0xFF202040);
        std::filesystem::create_directories(root / "GameData" / "TaskIcons");
        testdata::WritePicture(root / "GameData" / "TaskIcons" / "ok.pic", 320, 40, 0xFF00FF00);
        testdata::WritePicture(root / "GameData" / "TaskIcons" / "close.pic", 320, 40, 0xFFFF0000);
        box.Build();
    }
    // Queues a click at a panel-relative point, then runs the box.
    bool ClickThrough(int x, int y)
    {
        const Panel* panel = box.GetPanel();
        // Mouse messages carry screen coordinates, so the panel's corner is added to the given
        // point.
        const std::intptr_t at = gfx::PackPoint(panel->Left() + x, panel->Top() + y);
        gfx::PostMessage(gfx::kWmLButtonDown, 0, at);
        gfx::PostMessage(gfx::kWmLButtonUp, 0, at);
        // If the click hits neither button, nothing ends the modal loop. The third idle frame then
        // posts a quit, and the test fails on the answer instead of hanging.
        int idle = 0;
        manager->SetFrameFunction([&idle] {
            if (++idle == 3)
                gfx::PostQuitMessage(0);
        });
        return box.ShowModal();
    }
    MsgBox box;
};

TEST_F(MsgBoxTest, BuildCentresTheBoxOnce)
{
    const Panel* panel = box.GetPanel();
    // Centred on the 1024 x 768 screen: (1024 - 400) / 2 = 312 and (768 - 300) / 2 = 234.
    EXPECT_EQ((Rect{panel->Left(), panel->Top(), panel->Right(), panel->Bottom()}),
              (Rect{312, 234, 712, 534}));
    EXPECT_EQ(Utf8(box.TextLabel()->GetText()), "Message box text goes here");
    EXPECT_EQ(box.OkButton()->Left(), 70);
    // Building again adds nothing: the label and the two buttons stay the three controls of one
    // panel.
    box.Build();
    EXPECT_EQ(panel->Controls().size(), 3u);
    EXPECT_EQ(manager->Panels().size(), 1u);
    box.SetText(u"Quit the game?");
    EXPECT_EQ(Utf8(box.TextLabel()->GetText()), "Quit the game?");
}

TEST_F(MsgBoxTest, AnswersFollowTheButtonAndTheBoxIsReused)
{
    box.LayoutOkClose();
    EXPECT_EQ((std::vector<int>{box.OkButton()->Left(), box.CancelButton()->Left()}),
              (std::vector<int>{60, 235}));
    // x 70 falls just inside the OK button, which starts at 60, and x 240 just inside the other,
    // which starts at 235. The answer is true for OK and false for close.
    EXPECT_TRUE(ClickThrough(70, 140));
    EXPECT_FALSE(ClickThrough(240, 140));
    EXPECT_EQ(manager->Panels().size(), 1u);

    // The same box changes layout after two modal runs. The cancel button is hidden rather than
    // deleted, so LayoutOkClose can bring it back.
    box.LayoutOk();
    EXPECT_EQ(box.OkButton()->Left(), 150);
    EXPECT_FALSE(box.CancelButton()->IsVisible());
    EXPECT_TRUE(ClickThrough(160, 140));
}

TEST_F(MsgBoxTest, QuitAndASecondModalPanelAnswerNo)
{
    // The loop runs dry and quits: nobody answered.
    int idle = 0;
    manager->SetFrameFunction([&idle] {
        if (++idle == 2)
            gfx::PostQuitMessage(0);
    });
    EXPECT_FALSE(box.ShowModal());
    // The modal loop consumed the quit, so ShowModal posts it again for the outer loop. Peeking
    // removes it from the queue.
    gfx::Message reposted;
    ASSERT_TRUE(gfx::PeekMessage(reposted));
    EXPECT_EQ(reposted.message, gfx::kWmQuit);

    MsgBox second;
    // Starts as true so that the false checked at the end can come only from the nested call.
    bool nested = true;
    static MsgBox* inner;
    inner = &second;
    // This loop runs inside box.ShowModal. The nested ShowModal returns at once without touching
    // the outer box, and EndModal then gives the outer box its OK answer.
    manager->SetMessageLoop([&] {
        nested = inner->ShowModal(); // a box is already modal
        UIManager::Instance()->EndModal(MsgBox::kOk);
        return true;
    });
    second.Build();
    EXPECT_TRUE(box.ShowModal());
    EXPECT_FALSE(nested);
}

} // namespace
