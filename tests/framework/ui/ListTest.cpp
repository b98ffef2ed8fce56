// Spinners, scroll bars and list boxes: limits, held-arrow repeat, thumb dragging, selection and
// scrolling at the edges.
#include <gtest/gtest.h>

#include "UITestData.h"
#include "framework/ui/ListBox.h"
#include "framework/ui/ScrollBar.h"
#include "framework/ui/Spinner.h"

namespace {

using namespace uitest;

// Puts spinners on a panel at (100, 100). The tests call the mouse handlers directly with screen
// points, so a spinner at the panel's origin has its first arrow at x 100..120.
class SpinnerTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        panel = manager->CreatePanel(u"p", 100, 100, 400, 400);
        arrows = Image("spinner.png", 80, 40); // frames 20 wide, arrows 20 x 20
    }
    // A vertical spinner at (0, 0) of the panel with a gap of 10: first arrow y 100..120, second
    // 130..150 on the screen.
    Spinner* Vertical(int sign)
    {
        auto spinner = std::make_unique<Spinner>(u"spin");
        spinner->SetImage(arrows);
        spinner->SetGap(10);
        // The upper limit comes first here, so the range is 0..10. The sign decides which arrow
        // adds.
        spinner->SetRange(10, 0, sign);
        return panel->Add(std::move(spinner));
    }
    static void ClickAt(Spinner& s, int y)
    {
        // x 110 is the middle of the 20-wide arrow column, so y alone picks the arrow. Press and
        // release share the point, since a vertical spinner steps on the release.
        s.OnMouseDown(0, 110, y);
        s.OnMouseUp(0, 110, y);
    }
    Panel* panel = nullptr;
    int arrows = -1;
};

TEST_F(SpinnerTest, GeometryOfBothOrientations)
{
    Spinner* vertical = Vertical(1);
    EXPECT_EQ(vertical->Width(), 20);
    // Two arrows of 20 plus the gap of 10.
    EXPECT_EQ(vertical->Height(), 50);
    // A negative gap counts as zero, so the arrows touch but don't overlap: 20 + 20 = 40.
    vertical->SetGap(-5);
    EXPECT_EQ(vertical->Height(), 40);
    HorizSpinner horizontal(u"h");
    horizontal.SetImage(arrows);
    horizontal.SetGap(5);
    // The gap now lies along x: 20 + 5 + 20 = 45. The SetSize call below can't change this,
    // because a spinner's size follows from its image and gap.
    EXPECT_EQ(horizontal.Width(), 45);
    EXPECT_EQ(horizontal.Height(), 20);
    horizontal.SetSize(1, 1);
    EXPECT_EQ(horizontal.Width(), 45);
    horizontal.Draw(0, 0, 0);
    EXPECT_EQ(Quads(), (std::vector<Rect>{{0, 0, 20, 20}, {25, 0, 45, 20}}));
}

TEST_F(SpinnerTest, ClicksStepTheBoundValueWithinItsLimits)
{
    struct Case
    {
        // With sign 1 the first arrow subtracts and the second adds, and sign -1 swaps that. The
        // event value names the arrow and not the change: the third case goes from 5 to 6 yet
        // reports -1. At a limit the value stays put and the event still fires.
        int sign, start, y, expectedValue, expectedEvent;
    } cases[] = {
        {1, 5, 110, 4, -1},  {1, 5, 140, 6, 1},  {-1, 5, 110, 6, -1},
        {1, 10, 140, 10, 1}, {1, 0, 110, 0, -1}, {1, 5, 125, 5, 0}, // the gap is no arrow
    };
    for (const Case& c : cases) {
        // Spinners from earlier passes stay on the panel at the same place. That does no harm,
        // because each click is sent straight to the new spinner and not through the panel's hit
        // test.
        Spinner* spinner = Vertical(c.sign);
        spinner->SetHandler(kEventClick, &Record<0>, 0);
        int value = c.start;
        spinner->Bind(&value);
        Calls().clear();
        ClickAt(*spinner, c.y);
        EXPECT_EQ(value, c.expectedValue) << c.sign << " " << c.start << " " << c.y;
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].args.value, c.expectedEvent);
        // The spinner keeps the address of a local that ends with this pass, while the panel keeps
        // the spinner, so the binding has to be undone first.
        spinner->Bind(nullptr);
    }
    // Without a bound value the arrows only fire events.
    Spinner* unbound = Vertical(1);
    unbound->SetHandler(kEventClick, &Record<0>, 0);
    Calls().clear();
    ClickAt(*unbound, 140);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].args.value, 1);
}

TEST_F(SpinnerTest, HeldArrowRepeatsEveryFrameAfterTheDelayUntilTheMouseMoves)
{
    struct Case
    {
        int sign, perFrame;
    } cases[] = {{1, -1}, {-1, 1}};
    for (const Case& c : cases) {
        Spinner* spinner = Vertical(c.sign);
        // The range is widened to 0..100 so that the limits can't hide a missing or extra step
        // from 50.
        spinner->SetRange(100, 0, c.sign);
        int value = 50;
        spinner->Bind(&value);
        spinner->OnMouseDown(0, 110, 110);
        // Frame 2 is the pressed arrow. The press itself leaves the value alone.
        EXPECT_EQ(spinner->FirstFrame(), 2);
        // The delay is 900 ticks. At 899 nothing happens, and the update that reaches 900 only
        // switches repeating on. The two updates after it step once each, so 50 becomes 48 with
        // sign 1 and 52 with sign -1.
        ticks += 899;
        spinner->Update();
        EXPECT_EQ(value, 50);
        ticks += 1;
        spinner->Update(); // the delay ends
        EXPECT_EQ(value, 50);
        spinner->Update();
        spinner->Update();
        EXPECT_EQ(value, 50 + 2 * c.perFrame);
        // The cursor is placed where the move event says it is, so both sources of the position
        // agree. The move stays on the same arrow and still stops the repeat, with the arrow back
        // in frame 1.
        gfx::SetCursorPosition(110, 110);
        spinner->OnMouseMove(110, 110);
        spinner->Update();
        EXPECT_EQ(value, 50 + 2 * c.perFrame);
        EXPECT_EQ(spinner->FirstFrame(), 1);
        spinner->Bind(nullptr);
    }
}

TEST_F(SpinnerTest, HorizontalSpinnerStepsOnPress)
{
    auto made = std::make_unique<HorizSpinner>(u"h");
    made->SetImage(arrows);
    made->SetRange(10, 0, 1);
    Spinner* spinner = panel->Add(std::move(made));
    SoundAll(*spinner);
    int value = 5;
    spinner->Bind(&value);
    // No gap was set, so the second arrow covers x 120..140. The horizontal spinner steps on the
    // press, and the release adds no second step.
    spinner->OnMouseDown(0, 130, 110);
    EXPECT_EQ(value, 6);
    spinner->OnMouseUp(0, 130, 110);
    EXPECT_EQ(value, 6);
    spinner->OnMouseDown(0, 110, 110);
    EXPECT_EQ(value, 5);
    spinner->OnMouseDown(0, 300, 300); // no arrow: still the press sound
    // One press sound for each of the three presses, and none from the releases.
    EXPECT_EQ(sound.Ids(), (std::vector<int>{11, 11, 11}));
    spinner->Enable(false);
    // A disabled spinner ignores the press and shows frame 3 on its arrows.
    spinner->OnMouseDown(0, 130, 110);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(spinner->SecondFrame(), 3);
}

// Sets up a bar at (10, 10) with 16-wide parts: a track 100 high, a thumb 20 high with two frames
// side by side, and arrows 16 high. The drag, step and drawing tests derive their numbers from
// these sizes.
class ScrollBarTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        panel = manager->CreatePanel(u"p", 0, 0, 400, 400);
        auto made = std::make_unique<ScrollBar>(u"sb");
        bar = panel->Add(std::move(made));
        bar->SetPos(10, 10);
        bar->SetImage(Image("track.png", 16, 100));
        bar->SetThumbImage(Image("thumb.png", 32, 20));  // 16 x 20
        bar->SetArrowImage(Image("arrows.png", 64, 32)); // arrows 16 x 16
        // The lower limit comes first here, unlike in the spinner's SetRange, and the last
        // argument is the step.
        bar->SetRange(0, 80, 1);
    }
    Panel* panel = nullptr;
    ScrollBar* bar = nullptr;
};

TEST_F(ScrollBarTest, ArrowsFrameTheTrackAndStepThePosition)
{
    // The first arrow takes y 10..26 and pushes the track down to 26..126. The second arrow
    // follows at 126..142, which gives the bottom edge checked below.
    EXPECT_EQ(bar->TrackRect(), (Rect{10, 26, 26, 126}));
    EXPECT_EQ(bar->ThumbRect(), (Rect{10, 26, 26, 46}));
    EXPECT_EQ(bar->Bottom(), 142);
    ASSERT_NE(bar->GetArrows(), nullptr);
    EXPECT_EQ(bar->GetArrows()->Name(), u"scroll_button");
    // The position starts away from both ends, so a step in either direction shows. y 18 is in the
    // upper arrow and y 134 in the lower one.
    bar->ScrollBy(40);
    bar->OnMouseDown(0, 18, 18);
    bar->OnMouseUp(0, 18, 18);
    EXPECT_EQ(bar->GetPos(), 39);
    bar->OnMouseDown(0, 18, 134);
    bar->OnMouseUp(0, 18, 134);
    EXPECT_EQ(bar->GetPos(), 40);
    // Holding an arrow moves one per frame after the delay.
    bar->OnMouseDown(0, 18, 134);
    // The first update ends the delay and the other two move one each, from 40 to 42.
    ticks += 900;
    bar->Update();
    bar->Update();
    bar->Update();
    EXPECT_EQ(bar->GetPos(), 42);
    bar->OnMouseUp(0, 300, 300);
    // Setting the arrows again does not move the track twice; none removes them.
    bar->SetArrowImage(Image("arrows.png", 64, 32));
    EXPECT_EQ(bar->TrackRect(), (Rect{10, 26, 26, 126}));
    // Without arrows the track returns to the bar's own top at 10, and the bottom edge moves up to
    // 110.
    bar->SetArrowImage(-1);
    EXPECT_EQ(bar->GetArrows(), nullptr);
    EXPECT_EQ(bar->TrackRect(), (Rect{10, 10, 26, 110}));
    EXPECT_EQ(bar->Bottom(), 110);
}

TEST_F(ScrollBarTest, EmptyRangeKeepsThumbAtStartAndStillReports)
{
    bar->SetRange(0, 0, 1);
    bar->SetHandler(kEventValueChanged, &Record<1>, 0);
    // The move of 3 is clamped to 0 and the handler still gets its event. With an empty range
    // there is nothing to divide the thumb's travel by, so the thumb has to stay in its starting
    // rectangle.
    bar->ScrollBy(3);
    EXPECT_EQ(bar->GetPos(), 0);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].args.value, 0);
    EXPECT_EQ(bar->CurrentThumbRect(), bar->ThumbRect());
}

TEST_F(ScrollBarTest, DraggingTheThumbScrollsAndStopsAtTheEnds)
{
    // Track 100, thumb 20: 80 pixels of travel for the range 0..80.
    bar->OnMouseDown(0, 18, 30);
    EXPECT_TRUE(bar->IsDragging());
    EXPECT_EQ(panel->Captured(), bar);
    // The mouse moved 40 pixels, which is half the travel and so position 40. The thumb's top goes
    // from 26 to 66.
    bar->OnMouseMove(18, 70);
    EXPECT_EQ(bar->GetPos(), 40);
    EXPECT_EQ(bar->CurrentThumbRect(), (Rect{10, 66, 26, 86}));
    // The mouse may leave the bar during a drag. The position is clamped to 0 instead of going
    // negative.
    bar->OnMouseMove(18, -500);
    EXPECT_EQ(bar->GetPos(), 0);
    bar->OnMouseUp(0, 18, 30);
    EXPECT_FALSE(bar->IsDragging());
    EXPECT_EQ(panel->Captured(), nullptr);

    // Disabled while dragging (its list was emptied): the release still ends the drag.
    bar->OnMouseDown(0, 18, 30);
    // A release ignored here would leave the capture set, and the panel would go on sending the
    // mouse to a disabled bar.
    bar->Enable(false);
    bar->OnMouseUp(0, 18, 30);
    EXPECT_EQ(panel->Captured(), nullptr);
    // A press beside the thumb does not drag.
    bar->Enable(true);
    // The thumb is at the start and covers y 26..46, so y 100 is on the bare track.
    bar->OnMouseDown(0, 18, 100);
    EXPECT_FALSE(bar->IsDragging());
}

TEST_F(ScrollBarTest, DisabledThumbIsDrawnAtTheStartInItsSecondFrame)
{
    // The position is at its far end, so a thumb drawn at y 26 proves that the disabled bar
    // ignores the position when drawing.
    bar->ScrollBy(80);
    bar->Enable(false);
    bar->Draw(0, 0, 0);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 4u); // two arrows, track, thumb
    EXPECT_EQ(Quads()[3], (Rect{10, 26, 26, 46}));
    // The thumb picture holds two frames across its width, so the second begins at texture
    // coordinate 0.5.
    EXPECT_FLOAT_EQ(draws[3]->vertices[0].u, 0.5f);
}

// Fills a list with ten items whose data is 1000 plus the index. Rows are 16 high with 3 of
// padding above and below, so the list shows three rows and the bar's range ends at 10 - 3 = 7.
class ListBoxTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        panel = manager->CreatePanel(u"p", 0, 0, 400, 400);
        bar = panel->Add(std::make_unique<ScrollBar>(u"sb"));
        bar->SetImage(Image("track.png", 16, 100));
        list = panel->Add(std::make_unique<ListBox>(u"list"));
        list->SetPos(100, 100);
        list->SetSize(200, 3 * 16 + 6); // room for three rows
        // The bar is attached before the items are added, so its range and enabled state follow
        // the list as it fills.
        list->AttachScrollBar(bar);
        for (int i = 0; i < 10; ++i)
            list->AddItem(platform::Utf8ToUtf16("item " + std::to_string(i)), std::uintptr_t(1000 + i));
        // The handler and sounds are set after filling, so tests start with no recorded calls from
        // the set-up.
        list->SetHandler(kEventValueChanged, &Record<1>, 0);
        SoundAll(*list);
    }
    Panel* panel = nullptr;
    ScrollBar* bar = nullptr;
    ListBox* list = nullptr;
};

TEST_F(ListBoxTest, SelectScrollsTheItemIntoView)
{
    EXPECT_EQ(list->GetVisibleRows(), 3);
    EXPECT_EQ(bar->Max(), 7);
    struct Case
    {
        // The cases run in order on one list, each starting from the last one's state. Selecting
        // scrolls as little as possible: item 5 becomes the bottom row at position 3, and item 1
        // the top row at position 1. Item 7 is already in view at position 7. Indices 10 and -1
        // change nothing and fire no event.
        int index, selected, position;
    } cases[] = {{5, 5, 3}, {1, 1, 1}, {9, 9, 7}, {10, 9, 7}, {-1, 9, 7}, {7, 7, 7}, {0, 0, 0}};
    for (const Case& c : cases) {
        Calls().clear();
        list->Select(c.index);
        EXPECT_EQ(list->Selected(), c.selected) << c.index;
        EXPECT_EQ(bar->GetPos(), c.position) << c.index;
        const bool valid = c.index >= 0 && c.index < 10;
        ASSERT_EQ(Calls().size(), valid ? 1u : 0u);
        if (valid) {
            EXPECT_EQ(Calls()[0].args.value, c.index);
        }
    }
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndAlwaysPlayTheSelectSound)
{
    // Item 0 is already the first, so Up leaves the selection alone and fires no event, yet the
    // select sound plays.
    list->OnKeyDown(gfx::kVkUp);
    EXPECT_EQ(list->Selected(), 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(sound.Ids(), (std::vector<int>{13}));
    list->OnKeyDown(gfx::kVkDown);
    EXPECT_EQ(list->Selected(), 1);
    sound.played.clear();
    // Keys that don't move the selection play nothing.
    list->OnKeyDown('A');
    EXPECT_TRUE(sound.played.empty());
}

TEST_F(ListBoxTest, ClickSelectsTheRowUnderThePoint)
{
    list->Select(5); // rows 3, 4, 5 shown
    struct Case
    {
        // The rows cover y 103..119, 119..135 and 135..151, which hold items 3, 4 and 5 at scroll
        // position 3. Edges are excluded, so y 103 misses the first row. A miss keeps item 5
        // selected.
        int x, y, selected;
    } cases[] = {
        {150, 104, 3}, {150, 120, 4}, {150, 145, 5}, {150, 152, 5}, // below the last whole row
        {102, 120, 5},                                              // in the padding
        {150, 103, 5},                                              // on the first row's top
    };
    for (const Case& c : cases) {
        // Selecting item 5 again undoes the previous case. It stays in view, so the scroll
        // position remains 3 and the row numbers hold.
        list->Select(5);
        sound.played.clear();
        list->OnMouseDown(0, c.x, c.y);
        EXPECT_EQ(list->Selected(), c.selected) << c.x << "," << c.y;
        // The select sound comes before the press sound, and both play even when the point hits no
        // row.
        EXPECT_EQ(sound.Ids(), (std::vector<int>{13, 11}));
    }
}

TEST_F(ListBoxTest, ItemsDataAndRemovalEdges)
{
    EXPECT_EQ(list->GetItemData(3), 1003u);
    // Indices out of range read as 0 or null, and writing to one is ignored, so callers needn't
    // check the count first.
    EXPECT_EQ(list->GetItemData(10), 0u);
    list->SetItemData(10, 5);
    list->SetItemData(2, 77);
    EXPECT_EQ(list->GetItemData(2), 77u);
    EXPECT_EQ(Utf8(list->GetItemText(1)), "item 1");
    EXPECT_EQ(list->GetItemText(-1), nullptr);

    list->Select(9);
    list->RemoveItem(9);
    EXPECT_EQ(list->GetCount(), 9);
    // Removing an item does not adjust the selection, so index 9 now equals the count. Code that
    // reads the selection has to allow for an index without an item.
    EXPECT_EQ(list->Selected(), 9); // past the end now
    EXPECT_EQ(bar->Max(), 6);
    // Earlier drawing calls are dropped so that the colours below come from this draw alone. No
    // row matches the stale selection, so none is highlighted.
    device->calls.clear();
    list->Draw(0, 0, 0);
    for (std::uint32_t colour : QuadColours())
        EXPECT_NE(colour, list->HighlightColor());
    list->RemoveItem(20);
    EXPECT_EQ(list->GetCount(), 9);
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_FALSE(bar->IsEnabled());
    list->AddItem(u"again", 1);
    // One item is enough to enable the bar again, even though there is nothing to scroll.
    EXPECT_TRUE(bar->IsEnabled());
}

TEST_F(ListBoxTest, FewItemsGiveAnEmptyRangeAndTinyListsStopScrolling)
{
    ListBox few(u"few");
    few.SetSize(200, 10 * 16 + 6);
    ScrollBar fewBar(u"fb");
    few.AttachScrollBar(&fewBar);
    EXPECT_FALSE(fewBar.IsEnabled());
    for (int i = 0; i < 3; ++i)
        few.AddItem(u"x", 0);
    // The visible rows are limited by the item count, so this is 3 and not the 10 that fit. The
    // range becomes 3 - 3 = 0 rather than negative.
    EXPECT_EQ(few.GetVisibleRows(), 3);
    EXPECT_EQ(fewBar.Max(), 0);

    // The height of 10 leaves 4 after the paddings, less than one row. Select must still set the
    // index and fire its single event without trying to scroll to a row that can't be shown.
    list->SetSize(200, 10); // no row fits
    list->Select(8);
    EXPECT_EQ(list->Selected(), 8);
    ASSERT_EQ(Calls().size(), 1u);
}

TEST_F(ListBoxTest, DrawsFromTheScrollPositionClippedToThePaddings)
{
    // Selecting item 5 scrolls to position 3, so items 3, 4 and 5 are drawn and the selected one
    // comes last.
    list->Select(5);
    list->SetHighlightColor(0xFF00FF00);
    device->calls.clear();
    list->Draw(10, 20, 0);
    const auto quads = Quads();
    ASSERT_FALSE(quads.empty());
    // The list's position of 100 plus the drawing offset of 10 gives 110, and the padding adds 3.
    EXPECT_EQ(quads[0].left, 110 + 3);
    EXPECT_EQ(quads[0].top, 120 + 3);
    const auto viewports = device->CallsOf(platform::gfx::RecordedCall::Kind::SetViewport);
    ASSERT_EQ(viewports.size(), 2u);
    EXPECT_EQ(viewports[0]->viewport.x, 113);
    // The clip height is the list's 54 less both paddings, which is exactly three rows of 16.
    EXPECT_EQ(viewports[0]->viewport.height, 48);
    // The third row drawn is the selected one.
    int rowsSeen = 0;
    // Text is drawn as several quads with the same top, so a change of y marks a new row. No row
    // is drawn at -1, so the first quad counts as a change.
    float lastY = -1;
    for (const auto* draw : Draws()) {
        if (draw->vertices[0].y != lastY) {
            lastY = draw->vertices[0].y;
            ++rowsSeen;
        }
        // Checks both directions: quads of the third row have the highlight colour, and quads of
        // the other two don't.
        EXPECT_EQ(draw->vertices[0].diffuse == 0xFF00FF00u, rowsSeen == 3);
    }
    EXPECT_EQ(rowsSeen, 3);
}

} // namespace
