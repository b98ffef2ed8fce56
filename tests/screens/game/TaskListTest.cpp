// The task list page on the small game: its rows, cancelling a task with a click, the day label.
#include <string>

#include "LedgerWorld.h"
#include "PagesFixture.h"
#include "framework/graphic/Engine.h"
#include "framework/ui/Label.h"
#include "framework/ui/ScrollBar.h"
#include "screens/game/LabelList.h"
#include "screens/game/TaskListPanel.h"

namespace screentest {
namespace {

// Runs the task list page against a small running game and reads back the rows it builds. Tasks
// are started in the game first and the page is opened afterwards, so the list is filled when the
// page is shown. Clicks and scrolling are simulated by firing the control's event by hand, and the
// results are read both from the list and from the game's count of running tasks.
class TaskListTest : public PagesFixture
{
protected:
    bool WithGame() const override { return true; }

    void SetUp() override
    {
        PagesFixture::SetUp();
        // The page's font 4 exists, so rows have a height and a long list overflows.
        while (engine->FontCount() <= 4)
            engine->LoadFont(u"Font\\normal_eng.font", 10, 0);
        // Text 155 is the day label and 220 a task row. The row puts the citizen first although
        // StartTask takes the task first: StartTask(u"Burglary", u"Kim") is listed as "Kim:
        // Burglary".
        StringTable::Instance().LoadText(u"155 \"Day %d\" 220 \"%s: %s\"");
    }

    TaskListPanel& Tasks() const { return PageAs<TaskListPanel>(kTaskList); }
    std::u16string Row(int i) const { return Tasks().List()->RowControl(i)->GetText(); }
    void ClickRow(int i) const
    {
        EventArgs args;
        args.value = i;
        Tasks().List()->FireEvent(kEventClick, args);
    }
};

TEST_F(TaskListTest, WithoutTasksTheListIsEmptyAndTheDayStillShown)
{
    pages->OpenPage(kTaskList, kLeftSlot, false);
    EXPECT_EQ(Tasks().List()->RowCount(), 0);
    EXPECT_FALSE(Tasks().Scroll()->IsVisible());
    EXPECT_EQ(std::u16string(Tasks().DayLabel()->GetText()),
              platform::Utf8ToUtf16("Day " + std::to_string(game->Day())));
}

TEST_F(TaskListTest, ShowingListsTheRunningTasksInOrder)
{
    StartTask(u"Burglary", u"Kim");
    StartTask(u"Smuggling", u"Gina");
    pages->OpenPage(kTaskList, kLeftSlot, false);
    ASSERT_EQ(Tasks().List()->RowCount(), 2);
    EXPECT_EQ(Row(0), u"Kim: Burglary");
    EXPECT_EQ(Row(1), u"Gina: Smuggling");
}

TEST_F(TaskListTest, AClickCancelsTheTaskAtOnce)
{
    StartTask(u"Burglary", u"Kim");
    StartTask(u"Smuggling", u"Gina");
    pages->OpenPage(kTaskList, kLeftSlot, false);
    ClickRow(0);
    EXPECT_EQ(RunningTaskCount(), 1);
    // The page is not reopened after the click, so the click itself must have rebuilt the rows. A
    // stale list would still hold two.
    ASSERT_EQ(Tasks().List()->RowCount(), 1);
    EXPECT_EQ(Row(0), u"Gina: Smuggling");
    // A row index outside the list changes nothing.
    ClickRow(5);
    EXPECT_EQ(RunningTaskCount(), 1);
}

TEST_F(TaskListTest, ALongListShowsTheScrollBarAndFollowsIt)
{
    for (int i = 0; i < 40; ++i)
        StartTask(u"Burglary", u"Kim");
    pages->OpenPage(kTaskList, kLeftSlot, false);
    ScrollBar& scroll = *Tasks().Scroll();
    ASSERT_TRUE(scroll.IsVisible());
    // The bar's range is the full row count, not the count less the rows that fit.
    EXPECT_EQ(scroll.Max(), 40);
    scroll.ScrollBy(3);
    EventArgs args;
    scroll.FireEvent(kEventValueChanged, args);
    EXPECT_EQ(Tasks().List()->FirstShown(), scroll.GetPos());
    // Without this check the comparison above would also pass if neither the bar nor the list had
    // moved from 0.
    EXPECT_GT(Tasks().List()->FirstShown(), 0);
}

TEST_F(TaskListTest, TheDayLabelAlwaysEndsAtTheSameEdge)
{
    for (std::u16string_view format : {u"Day %d", u"It is now day number %d of the game"}) {
        // Text 155 is dropped first so that each round shows its own format.
        StringTable::Instance().Clear();
        StringTable::Instance().LoadText(u"155 \"" + std::u16string(format) + u"\"");
        Tasks().Refresh();
        const Label& day = *Tasks().DayLabel();
        // The two formats give texts of different width, so a fixed right edge means the label's
        // left side has to move.
        EXPECT_EQ(day.Right(), TaskListPanel::kDayRightEdge) << platform::Utf16ToUtf8(format);
        EXPECT_EQ(day.Top(), 45);
    }
}

} // namespace
} // namespace screentest
