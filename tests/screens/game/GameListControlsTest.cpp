// The in-game lists on the recording device: counts and labels of the trade list, rows of the
// control list box, the label grid with its bullet and unfolding, and the directory row.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "framework/ui/ScrollBar.h"
#include "framework/ui/UITestData.h"
#include "screens/game/ActLabelList.h"
#include "screens/game/CustListBox.h"
#include "screens/game/DirectoryItem.h"
#include "screens/game/GameCtrl.h"
#include "screens/game/LabelList.h"
#include "screens/game/VLabelList.h"

namespace {

using namespace uitest;

// Checks the in-game lists by adding rows, sending mouse events and drawing to the recording
// device. Lists placed at (100, 100) in the panel at (10, 20) have their first shown row at screen
// y 120, while the positions the controls report stay relative to the panel. Events, sounds and
// draw calls pile up and are cleared before a step that counts them. The list types differ in what
// a miss or a scrolled start does, and the expected values pin that for each.
std::string U8(const std::u16string& s)
{
    return platform::Utf16ToUtf8(s);
}

class GameListTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        panel = manager->CreatePanel(u"p", 10, 20, 800, 600);
    }
    Panel* panel = nullptr;
};

// ---- VLabelList ----

TEST_F(GameListTest, TradeListCountsLabelsAndRemoval)
{
    auto* list = panel->Add(std::make_unique<VLabelList>(u"trade"));
    auto* bar = panel->Add(std::make_unique<ScrollBar>(u"sb"));
    bar->SetImage(Image("track.png", 16, 100));
    list->Attach(bar);

    // AddCount gives the entry's index and adds to an entry of the same name instead of making a
    // second. Gin gets 1 + 1 = 2 and keeps index 0 and its data 7, which is what GetText returns.
    EXPECT_EQ(list->AddCount(u"Gin", 7, 1), 0);
    EXPECT_EQ(list->AddCount(u"Rum", 8, 1), 1);
    EXPECT_EQ(list->AddCount(u"Gin", 99, 1), 0); // the existing entry keeps its data
    EXPECT_EQ(U8(list->ShownLabel(0)), "Gin (2)");
    EXPECT_EQ(list->GetText(0), 7u);
    EXPECT_EQ(list->GetItemCount(0), 2);
    EXPECT_EQ(bar->Max(), 1);
    const Size measured = Measure(u"Gin (2)");
    EXPECT_EQ(list->FindByName(u"gin"), -1); // names match exactly

    // A count of 1 is shown as the bare name, without the number in brackets.
    list->RemoveCount(0, 1);
    EXPECT_EQ(U8(list->ShownLabel(0)), "Gin");
    EXPECT_NE(Measure(u"Gin").width, measured.width);

    list->RemoveCount(5, 1); // past the end: only the range
    EXPECT_EQ(list->GetCount(), 2);

    list->AddCount(u"Rum", 8, 4);
    list->RemoveCount(1, -1); // whatever the count
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->FindByName(u"Rum"), -1);
    EXPECT_EQ(bar->Max(), 0);

    list->RemoveCount(0, 1); // down to 0: gone
    EXPECT_EQ(list->GetCount(), 0);
    // For a missing entry the name is a null pointer and the data 0, so callers must test the name
    // before using it.
    EXPECT_EQ(list->GetName(0), nullptr);
    EXPECT_EQ(list->GetText(3), 0u);
}

TEST_F(GameListTest, TradeListPicksAndHoversTheEntryUnderThePoint)
{
    auto* list = panel->Add(std::make_unique<VLabelList>(u"trade"));
    list->SetPos(100, 100);
    list->SetSize(200, 200);
    EXPECT_EQ(list->Width(), 200); // the label's own layout never resizes the list
    for (const char16_t* name : {u"Aaa", u"Bbb", u"Ccc"})
        list->AddCount(name, 0, 1);
    RecordAll(*list);
    SoundAll(*list);
    const int h = Measure(u"Aaa").height;
    // Panel at (10, 20): entry k spans y 120 + k * h.
    struct Case
    {
        // Points at h / 2 hit the middle of an entry. Left-aligned entries begin near the list's
        // left edge at screen x 110, so 112 hits and 109 misses; right-aligned ones end near its
        // right edge at 310, so 305 hits and 112 misses the narrow text.
        int align, x, y, index;
    } cases[] = {
        {0, 112, 121 + h / 2, 0},
        {0, 112, 121 + h + h / 2, 1},
        {0, 112, 121 + 2 * h + 2, 2},
        {0, 112, 121 + 3 * h + 2, -1},
        {0, 109, 125, -1}, // left of the entries
        {1, 305, 125, 0},
        {1, 112, 125, -1}, // right alignment
    };
    for (const Case& c : cases) {
        list->SetAlign(c.align);
        Calls().clear();
        sound.played.clear();
        list->OnMouseDown(kMouseRight, c.x, c.y);
        if (c.index < 0) {
            EXPECT_TRUE(Calls().empty()) << c.x << "," << c.y;
        } else {
            ASSERT_EQ(Calls().size(), 1u) << c.x << "," << c.y;
            EXPECT_EQ(Calls()[0].event, kEventPick);
            EXPECT_EQ(Calls()[0].args.value, c.index);
            EXPECT_EQ(Calls()[0].args.button, kMouseRight);
        }
        // The press sounds even where no entry is hit, so it is checked outside the branches.
        EXPECT_EQ(sound.Ids().back(), 10 + kSoundPress);
        sound.played.clear();
        list->OnMouseMove(c.x, c.y);
        EXPECT_EQ(list->Hovered(), c.index);
        // The expected indices 0, 1, 2, -1, -1, 0, -1 hold no hit twice in a row, so a case that
        // stays on one entry would need its own expectation.
        EXPECT_EQ(sound.played.size(), c.index < 0 ? 0u : 1u);
    }
    list->OnMouseLeave();
    EXPECT_EQ(list->Hovered(), -1);
}

TEST_F(GameListTest, TradeListDrawsFromTheFirstShownEntryInTheHoverColour)
{
    auto* list = panel->Add(std::make_unique<VLabelList>(u"trade"));
    list->SetPos(100, 100);
    list->SetSize(200, 200);
    list->SetColor(0xFF112233);
    list->SetHoverColor(true, 0xFF00FF00);
    for (const char16_t* name : {u"A", u"B", u"C"})
        list->AddCount(name, 0, 1);
    list->SetSelection(1);
    EXPECT_EQ(list->FirstShown(), 1);
    list->SetSelection(50);
    EXPECT_EQ(list->FirstShown(), 2);
    list->SetSelection(1);
    list->OnMouseMove(112, 123); // entry 1, now first
    ASSERT_EQ(list->Hovered(), 1);
    device->calls.clear();
    list->Draw(10, 20, 0);
    const auto colours = QuadColours();
    ASSERT_EQ(colours.size(), 2u); // B and C, one glyph each
    EXPECT_EQ(colours[0], 0xFF00FF00u);
    EXPECT_EQ(colours[1], 0xFF112233u);
    EXPECT_EQ(Quads()[0].top, 120);
}

// ---- CustListBox ----

class CustListTest : public GameListTest
{
protected:
    // Eight rows of 30 pixels overfill the list's 100, so there is something to scroll. The data
    // 500 + i tell which row is which after a removal, and each row's ownership is moved into the
    // list.
    void SetUp() override
    {
        GameListTest::SetUp();
        bar = panel->Add(std::make_unique<ScrollBar>(u"sb"));
        bar->SetImage(Image("track.png", 16, 100));
        list = panel->Add(std::make_unique<CustListBox>(u"dir"));
        list->SetPos(100, 100);
        list->SetSize(200, 100);
        list->AttachScrollBar(bar);
        for (int i = 0; i < 8; ++i) {
            auto row = std::make_unique<DirectoryItem>(u"row");
            row->SetSize(200, 30);
            list->AddEntry(std::move(row), std::uintptr_t(500 + i));
        }
        RecordAll(*list);
        SoundAll(*list);
    }
    // The cast holds because SetUp adds DirectoryItem rows and no others. The index has to be in
    // range, as GetRowControl gives null for a missing row.
    DirectoryItem& Row(int i) const { return static_cast<DirectoryItem&>(*list->GetRowControl(i)); }
    ScrollBar* bar = nullptr;
    CustListBox* list = nullptr;
};

TEST_F(CustListTest, ScrolledListHitTestsFromTheFirstShownRow)
{
    bar->ScrollBy(3);
    ASSERT_EQ(list->FirstRow(), 3);
    EXPECT_EQ(list->GetVisibleRows(), 4); // tops at 100, 130, 160, 190 of a list ending at 200
    EXPECT_EQ(U8(list->GetItemText(4)), "foo");
    EXPECT_EQ(list->GetItemData(4), 504u);
    struct Case
    {
        // On screen row 3 spans 120 to 150 and row 4 150 to 180. The edges miss, so 120 and 150
        // give -1 while 121 and 151 hit. Row 6 starts at 210 and can be picked at 215, but the
        // list ends at 220.
        int y, index;
    } cases[] = {{121, 3}, {151, 4}, {150, -1} /* between rows */, {120, -1}, {205, 5},
                 {215, 6}, {221, -1} /* below the list */};
    for (const Case& c : cases) {
        Calls().clear();
        sound.played.clear();
        list->OnMouseDown(kMouseLeft, 150, c.y);
        // Unlike the trade list, this one stays silent on a miss.
        if (c.index < 0) {
            EXPECT_TRUE(Calls().empty()) << c.y;
            EXPECT_TRUE(sound.played.empty()) << c.y;
        } else {
            ASSERT_EQ(Calls().size(), 1u) << c.y;
            EXPECT_EQ(Calls()[0].args.value, c.index) << c.y;
            EXPECT_EQ(sound.Ids(), (std::vector<int>{10 + kSoundPress}));
        }
    }
}

TEST_F(CustListTest, DrawsRowsFromTheFirstShownOneClipped)
{
    const int background = Image("row.png", 200, 30);
    for (int i = 0; i < 8; ++i)
        Row(i).SetImage(background);
    bar->ScrollBy(3);
    device->calls.clear();
    list->Draw(10, 20, 0);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 4u); // rows 3 to 6 start above the bottom
    EXPECT_EQ(quads[0], (Rect{110, 120, 310, 150}));
    // Row 6 is the fourth drawn, at 120 + 3 * 30 = 210; the viewport cuts what lies below 220.
    EXPECT_EQ(quads[3].top, 210);
    const auto viewports = device->CallsOf(platform::gfx::RecordedCall::Kind::SetViewport);
    ASSERT_EQ(viewports.size(), 2u);
    EXPECT_EQ(viewports[0]->viewport.y, 120);
}

TEST_F(CustListTest, HoverMovesFocusAndPlaysTheSelectSoundOncePerRow)
{
    // The six moves enter a row three times, 0, then 1, then 0 again, which is what the three
    // sounds count.
    for (int y : {125, 126, 127, 155, 156, 125}) // row 0 three times, row 1 twice, row 0 again
        list->OnMouseMove(150, y);
    EXPECT_EQ(sound.Ids(), (std::vector<int>(3, 10 + kSoundSelect)));
    EXPECT_TRUE(Row(0).IsHovered());
    EXPECT_FALSE(Row(1).IsHovered());
    EXPECT_EQ(list->HoveredRow(), &Row(0));

    // The hovered row is removed here, so the list must also forget its pointer to it, or
    // HoveredRow would refer to a control that is gone.
    list->RemoveItem(0);
    EXPECT_EQ(list->HoveredRow(), nullptr);
    EXPECT_EQ(list->GetCount(), 7);
    EXPECT_EQ(list->GetItemData(0), 501u);
    list->RemoveItem(7); // past the end
    EXPECT_EQ(list->GetCount(), 7);

    list->OnMouseMove(150, 125);
    list->OnMouseLeave();
    EXPECT_FALSE(Row(0).IsHovered());
    // With no rows left, moving and drawing have to find nothing instead of reaching for row 0.
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GetRowControl(0), nullptr);
    list->OnMouseMove(150, 125);
    list->Draw(0, 0, 0);
}

// ---- LabelList ----

class LabelListTest : public GameListTest
{
protected:
    void SetUp() override
    {
        GameListTest::SetUp();
        list = panel->Add(std::make_unique<LabelList>(u"acts"));
        list->SetPos(100, 100);
        list->SetSize(300, 100);
        RecordAll(*list);
        SoundAll(*list);
    }
    LabelList* list = nullptr;
};

TEST_F(LabelListTest, RowDataFollowTheRowsThroughRemoval)
{
    // The data are 10, 11, 12. Removing index 1 leaves 10, 12, and the new row puts 99 at index 2.
    // Data that did not move with their rows would still give 11 at index 1.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->AddRow(u"row", std::uintptr_t(10 + i), -1), i);
    list->RemoveRow(1);
    EXPECT_EQ(list->AddRow(u"new", 99, -1), 2);
    EXPECT_EQ(list->GetRow(2), 99u);
    EXPECT_EQ(list->GetRow(1), 12u);
    EXPECT_EQ(list->GetRow(3), 0u);
    EXPECT_EQ(U8(list->RowControl(0)->Name()), "item");
    list->RemoveRow(-1);
    EXPECT_EQ(list->RowCount(), 3);

    // Rows stack by their heights; two columns put rows side by side.
    const int h = list->RowControl(0)->Height();
    EXPECT_EQ(list->RowControl(1)->Top(), 100 + h);
    EXPECT_EQ(list->RowControl(1)->Width(), 290);
    // Relayout follows SetColumns to place the rows anew: the second column starts at 100 + 300 /
    // 2 = 250, and row 2 begins the next line.
    list->SetColumns(2);
    list->Relayout(0);
    EXPECT_EQ(list->RowControl(1)->Top(), 100);
    EXPECT_EQ(list->RowControl(1)->Left(), 250);
    EXPECT_EQ(list->RowControl(2)->Top(), 100 + h);

    list->ScrollTo(7); // past the end: ignored
    EXPECT_EQ(list->FirstShown(), 0);
    list->ScrollTo(2);
    EXPECT_TRUE(list->Overflows());
    // The first shown row was 2, so clearing has to set it back to 0 for the rows added next.
    list->ClearRows();
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_EQ(list->FirstShown(), 0);
}

TEST_F(LabelListTest, BulletStopsDrawingAtTheFirstRowBelowTheBottom)
{
    for (int i = 0; i < 10; ++i)
        list->AddRow(u"ab", 0, -1); // 2 glyphs a row, 16 pixels high: 7 rows start inside
    EXPECT_TRUE(list->RowBelowBottom());
    device->calls.clear();
    list->Draw(10, 20, 0);
    EXPECT_EQ(Quads().size(), 20u); // every row, clipped by the viewport

    list->SetBullet(u"*");
    list->Relayout(0);
    EXPECT_EQ(list->RowControl(0)->Left(), 100 + list->BulletWidth());
    device->calls.clear();
    list->Draw(10, 20, 0);
    // Rounding 100 / 16 up gives the 7 rows that start inside. Each draws the bullet and two
    // letters, 21 quads in all, where ten rows with bullets would give 30.
    const int inside = (100 + 15) / 16; // tops 100, 116, ... 196
    EXPECT_EQ(Quads().size(), std::size_t(inside * 3));
}

TEST_F(LabelListTest, UnfoldingGrowsTheGapEvery30Milliseconds)
{
    list->unfold = true;
    list->AddRow(u"first", 1, -1);
    list->AddRow(u"second", 2, -1);
    const int h = list->RowControl(1)->Height();
    // The gap starts at minus the row height, which lays the second row over the first, and rises
    // by 6 a tick until it is 0.
    EXPECT_EQ(list->CurrentGap(), -h);
    list->Update(); // the first poll ticks
    EXPECT_EQ(list->CurrentGap(), -h + 6);
    std::vector<int> gaps;
    for (int i = 0; i < 5; ++i) {
        // One round takes 40 milliseconds: the first Update comes at least 30 after the last step
        // and moves the gap, the second just 10 after that and must not.
        ticks += 30;
        list->Update();
        ticks += 10;
        list->Update(); // between ticks: nothing
        gaps.push_back(list->CurrentGap());
    }
    std::vector<int> expected;
    // With h = 16 the gap is -10 after the first tick. The next step gives -4, and then min turns
    // 2 into 0, so the list is -4, 0, 0, 0, 0.
    for (int gap = -h + 6, i = 0; i < 5; ++i)
        expected.push_back(gap = std::min(gap + 6, 0));
    EXPECT_EQ(gaps, expected);
    EXPECT_EQ(list->RowControl(1)->Top(), 100 + h);
}

TEST_F(LabelListTest, MouseUpClicksAndHoverPicksTheRow)
{
    for (int i = 0; i < 3; ++i)
        list->AddRow(u"row", 0, -1);
    const int h = list->RowControl(0)->Height();
    const int y1 = 120 + h + h / 2; // row 1 on the screen
    list->OnMouseUp(kMouseLeft, 115, y1);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].event, kEventClick);
    EXPECT_EQ(Calls()[0].args.value, 1);
    EXPECT_EQ(sound.Ids(), (std::vector<int>{10}));
    Calls().clear();
    // The second move stays in row 1, so it must not fire a second pick.
    list->OnMouseMove(115, y1);
    list->OnMouseMove(116, y1);
    EXPECT_EQ(list->Hovered(), 1);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].event, kEventPick);
    list->SetRowTooltip(1, u"tip");
    list->SetTooltip(u"own");
    // The tooltip depends on where the cursor is at the time of the call: over row 1 it is that
    // row's, over row 0, which has none, the list's own.
    gfx::SetCursorPosition(115, y1);
    EXPECT_EQ(Utf8(list->GetTooltip()), "tip");
    gfx::SetCursorPosition(115, 120 + h / 2);
    EXPECT_EQ(Utf8(list->GetTooltip()), "own");
    list->OnMouseLeave();
    EXPECT_EQ(list->Hovered(), -1);
}

TEST_F(GameListTest, ActivityListRowsAreLabelButtons)
{
    auto* list = panel->Add(std::make_unique<ActLabelList>(u"acts"));
    list->SetSize(300, 100);
    list->AddRow(u"go", 1, Image("btn.png", 64, 24));
    auto* row = dynamic_cast<LabelButton*>(list->RowControl(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(U8(row->Name()), "lbut");
    EXPECT_EQ(row->Height(), 24);
    // Without an icon a row is as high as its text, so the next one starts below it.
    list->AddRow(u"plain", 2, -1);
    list->AddRow(u"next", 3, -1);
    const Label* plain = list->RowControl(1);
    EXPECT_EQ(plain->Height(), Measure(u"plain").height);
    EXPECT_EQ(list->RowControl(2)->Top(), plain->Bottom());
}

// ---- DirectoryItem ----

TEST_F(GameListTest, DirectoryItemDrawsPictureTitleAndSubtitleAndSwapsItsBackground)
{
    DirectoryItem item(u"row");
    const int background = Image("bg.png", 200, 40, 0xFF0000FF);
    const int hot = Image("hot.png", 200, 40, 0xFF00FF00);
    item.SetImage(background);
    item.SetHotTrackImage(hot);
    item.SetPicture(Image("face.png", 32, 32));
    item.SetFont(0, 0);
    EXPECT_EQ(item.TitleLineHeight(), Measure(u"Hg").height);
    item.SetTitle(u"T");
    item.SetSubtitle(u"S");
    // The item's corner is on screen at (15, 26). The picture sits 4 right and 2 down of it, the
    // title starts 32 + 4 further right at y 30, and the subtitle is one title line below.
    item.SetPos(5, 6);
    device->calls.clear();
    item.Draw(10, 20, 0);
    auto quads = Quads();
    ASSERT_EQ(quads.size(), 4u); // background, picture, title, subtitle
    EXPECT_EQ(quads[0].left, 15);
    EXPECT_EQ(quads[1].left, 19);
    EXPECT_EQ(quads[1].top, 28);
    EXPECT_EQ(quads[2].left, 19 + 32 + 4);
    EXPECT_EQ(quads[2].top, 30);
    EXPECT_EQ(quads[3].top, 30 + item.TitleLineHeight());
    item.OnFocus();
    device->calls.clear();
    item.Draw(10, 20, 0);
    EXPECT_EQ(QuadColours()[0] & 0x00FFFFFF, 0xFFFFFFu); // untinted: the hot-track picture is drawn
    EXPECT_TRUE(item.IsHovered());
    item.OnFocusLost();
    EXPECT_FALSE(item.IsHovered());
}

} // namespace
