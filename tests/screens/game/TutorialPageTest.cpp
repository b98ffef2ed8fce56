// The tutorial window: what a step shows, the triggers that move it on, paging, the contents and
// closing, and broken or missing files.
#include <gtest/gtest.h>

#include <deque>

#include "PagesFixture.h"
#include "TutorialTestData.h"
#include "core/Exception.h"
#include "framework/ui/Label.h"
#include "framework/ui/MsgBox.h"
#include "screens/game/GameCtrl.h"
#include "screens/game/LabelList.h"
#include "screens/game/TutorialPage.h"

namespace screentest {
namespace {

// Drives the tutorial window through its page manager and checks what its named controls show.
// SetUp supplies the pictures, the texts and a message loop that answers the closing question, so
// no test waits for a user. A test opens the page, then moves it either with a trigger through
// Advance or by firing click events on its buttons, and reads the step text, window position and
// pointer afterwards. The tutorial file has to be changed or removed before the page is opened, as
// it is read during that call.
class TutorialPageTest : public PagesFixture
{
protected:
    void SetUp() override
    {
        PagesFixture::SetUp();
        for (const char* picture :
             {"menu/DialogBoxBk.pic", "GameData/TaskIcons/ok.pic", "GameData/TaskIcons/close.pic"}) {
            std::filesystem::create_directories((root / picture).parent_path());
            testdata::WritePicture(root / picture, 32, 16, 0xFF000000);
        }
        StringTable::Instance().LoadText(u"166 \"%d.\" 289 \"- \" 290 \"Contents\" 291 \"Close?\"");
        // Stands in for the user at a modal question: each pass takes the next entry of answers,
        // true for OK and false for Cancel. With no entry left it cancels, so an unexpected
        // question cannot close the page, and questions still counts it.
        manager->SetMessageLoop([this] {
            ++questions;
            const bool ok = !answers.empty() && answers.front();
            if (!answers.empty())
                answers.pop_front();
            UIManager::Instance()->EndModal(ok ? MsgBox::kOk : MsgBox::kCancel);
            return true;
        });
    }

    // The reference is good only while the page exists; after a confirmed close pages->Tutorial()
    // is null.
    TutorialPage& Open()
    {
        pages->ShowTutorial(true);
        return *pages->Tutorial();
    }
    Control& Find(std::u16string_view name) const
    {
        // The page must be open and the name must exist, since both results are used unchecked.
        return *pages->Tutorial()->GetPanel()->FindControl(name);
    }
    std::string TextOf(std::u16string_view name) const
    {
        const char16_t* text = Find(name).GetText();
        // A control without text may give null, which is read here as an empty string.
        return text ? platform::Utf16ToUtf8(text) : "";
    }
    void Click(std::u16string_view name) { Find(name).FireEvent(kEventClick, {}); }
    PointerCtrl& Pointer() const
    {
        // The pointer is searched for by type among the panel's controls, and the first match is
        // taken.
        for (const auto& control : pages->Tutorial()->GetPanel()->Controls())
            if (auto* pointer = dynamic_cast<PointerCtrl*>(control.get()))
                return *pointer;
        throw std::runtime_error("no pointer");
    }

    std::deque<bool> answers;
    int questions = 0;
};

TEST_F(TutorialPageTest, BuildShowsTheFirstStep)
{
    TutorialPage& page = Open();
    EXPECT_TRUE(page.IsShown());
    EXPECT_EQ(TextOf(u"tut"), "s1");
    EXPECT_EQ(TextOf(u"tut_index"), "1.");
    EXPECT_EQ(TextOf(u"title"), "Start\r\n");
    EXPECT_EQ(page.GetPanel()->Left(), 300);
    EXPECT_EQ(page.GetPanel()->Top(), 200);
    EXPECT_EQ(page.awaitedTrigger, u"END_TURN");
    EXPECT_FALSE(page.ContentsShown());
    EXPECT_FALSE(Find(u"lbl").IsVisible());
    // The point lies low on the screen: the pointer stands above it, attached to its control.
    EXPECT_TRUE(Pointer().IsVisible());
    EXPECT_EQ(Pointer().Direction(), 2);
    EXPECT_EQ(Pointer().attachedName, u"end_turn");
}

TEST_F(TutorialPageTest, OnlyTheAwaitedTriggerMovesOnIgnoringCase)
{
    TutorialPage& page = Open();
    struct Case
    {
        const char16_t* trigger;
        bool moves;
        const char* shown;
    };
    // The rows run in order on one page, each starting from the step the row before left. The
    // second "end_turn" fails because s2 is then showing and waits for the inventory trigger
    // instead.
    const Case cases[] = {
        {u"open_inventory", false, "s1"}, {u"", false, "s1"},
        {u"end_turn", true, "s2"},        {u"end_turn", false, "s2"},
        {u"OPEN_INVENTORY", true, "p1"},  {u"open_inventory", false, "p1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(page.Advance(c.trigger), c.moves) << platform::Utf16ToUtf8(c.trigger);
        EXPECT_EQ(TextOf(u"tut"), c.shown) << platform::Utf16ToUtf8(c.trigger);
    }
    // The second step had no position: the window stayed where the first put it; the next group's
    // step moved it.
    EXPECT_EQ(page.GetPanel()->Left(), 100);
}

TEST_F(TutorialPageTest, PagingPassesEmptyGroupsAndSkipsMissingPictures)
{
    TutorialPage& page = Open();
    Click(u"next");
    EXPECT_EQ(TextOf(u"tut"), "s2");
    EXPECT_EQ(page.GetPanel()->Left(), 300) << "a step without a position keeps the window's place";
    EXPECT_FALSE(Pointer().IsVisible());
    Click(u"next");
    EXPECT_EQ(TextOf(u"tut"), "p1");
    EXPECT_EQ(TextOf(u"title"), "Pictures\r\n");
    // A step picture that was loaded has an index of 0 or more; -1 means there is none.
    ASSERT_GE(page.StepPicture(), 0);
    // The picture's screen place in the window's coordinates.
    EXPECT_EQ(Find(u"img").Left(), 50);
    EXPECT_EQ(Find(u"img").Top(), 40);
    Click(u"next");
    EXPECT_EQ(TextOf(u"tut"), "p2");
    EXPECT_EQ(page.StepPicture(), -1) << "a missing step picture is skipped";
    // The number counts within the group: p2 is the fourth step in the file but the second of
    // "Pictures".
    EXPECT_EQ(TextOf(u"tut_index"), "2.");
    Click(u"next");
    EXPECT_EQ(TextOf(u"tut"), "p2") << "past the end nothing new";
    // The failed step forward left p2 on show, yet one click back gives p1 at once and does not
    // repeat p2.
    Click(u"prev");
    EXPECT_EQ(TextOf(u"tut"), "p1");
    Click(u"prev");
    EXPECT_EQ(TextOf(u"tut"), "s2");
}

TEST_F(TutorialPageTest, ContentsListTheGroupsAndAPickShowsItsFirstStep)
{
    TutorialPage& page = Open();
    Click(u"rewind");
    EXPECT_TRUE(page.ContentsShown());
    EXPECT_TRUE(Find(u"lbl").IsVisible());
    EXPECT_FALSE(Find(u"tut").IsVisible());
    EXPECT_FALSE(Pointer().IsVisible());
    auto* contents = dynamic_cast<LabelList*>(&Find(u"tut_title"));
    ASSERT_NE(contents, nullptr);
    // The group without steps has a row too, so row numbers and group numbers agree.
    EXPECT_EQ(contents->RowCount(), 3);
    // The group without steps: the first step of the group after it.
    EventArgs pick;
    // The event value is the row picked. Row 1 is the empty group, so p1 from group 2 appears.
    pick.value = 1;
    contents->FireEvent(kEventClick, pick);
    EXPECT_FALSE(page.ContentsShown());
    EXPECT_TRUE(Find(u"tut").IsVisible());
    EXPECT_EQ(TextOf(u"tut"), "p1");
    EXPECT_FALSE(Pointer().IsVisible()) << "the step points nowhere";
    // A pick past the last group finds no step: the step view comes back as it was.
    Click(u"rewind");
    // Only rows 0 to 2 exist. The contents still close, although no new step is found.
    pick.value = 7;
    contents->FireEvent(kEventClick, pick);
    EXPECT_FALSE(page.ContentsShown());
    EXPECT_EQ(TextOf(u"tut"), "p1");
    EXPECT_FALSE(Pointer().IsVisible());
}

TEST_F(TutorialPageTest, CloseAsksAndOnlyOkDeletesThePage)
{
    Open();
    answers = {false};
    Click(u"close");
    EXPECT_EQ(questions, 1);
    // An assertion that stops the test, because the next click goes through this pointer.
    ASSERT_NE(pages->Tutorial(), nullptr);
    // The first question used up its answer, so the second needs a new one.
    answers = {true};
    Click(u"close");
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(pages->Tutorial(), nullptr);
}

TEST_F(TutorialPageTest, AFileWithoutGroupsShowsAnEmptyWindow)
{
    // Replaces the tutorial file before Open reads it.
    WriteTutorialData(root, u"\uFEFFno tags at all");
    TutorialPage& page = Open();
    // No step is a valid state: the window opens, and the paging clicks and the trigger below must
    // cope with it.
    EXPECT_EQ(page.Shown(), nullptr);
    Click(u"next");
    Click(u"prev");
    EXPECT_EQ(page.Shown(), nullptr);
    EXPECT_EQ(TextOf(u"tut"), "");
    EXPECT_FALSE(page.Advance(u"end_turn"));
}

TEST_F(TutorialPageTest, AMissingFileIsFatal)
{
    std::filesystem::remove(root / "tutorial_eng.txt");
    // A file without tags gives an empty window, but a file that cannot be opened makes the call
    // throw.
    EXPECT_THROW(pages->ShowTutorial(true), Exception);
}

} // namespace
} // namespace screentest
