// The small game controls: typing out, the label button's text area and mouse, the hot picture's
// movement and the tutorial pointer's aim and bounce.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "framework/media/VideoTexture.h"
#include "framework/ui/UITestData.h"
#include "screens/game/AvatarPanel.h"
#include "screens/game/GameCtrl.h"

namespace {

using namespace uitest;

// Drives the small game controls by calling their handlers directly, then compares what they show,
// the events they fire, the sounds they play and the quads the recording device collects. The
// fixture's panel stands at (10, 20) and controls are placed relative to it, while drawing adds
// the panel's offset, so a label button at (100, 100) appears at (110, 120). Records pile up, so
// tests clear them just before a step they count.
class GameCtrlTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        panel = manager->CreatePanel(u"p", 10, 20, 800, 600);
    }
    Panel* panel = nullptr;
};

// Update reveals two characters and sounds once per character. Hello goes 2, 4, 5, so the third
// frame adds a single one and drops the cursor, and a fourth changes neither the text nor the
// sound count.
TEST_F(GameCtrlTest, ChatTypesTwoCharactersAFrameWithTheCursorAfterThem)
{
    auto* chat = panel->Add(std::make_unique<ChatCtrl>(u"chat"));
    chat->SetCursorChar(u'_');
    SoundAll(*chat);
    chat->SetText(u"Hello");
    EXPECT_EQ(chat->ShownText(), u"");
    const char16_t* frames[] = {u"He_", u"Hell_", u"Hello", u"Hello"};
    const std::size_t sounds[] = {2, 4, 5, 5};
    for (int f = 0; f < 4; ++f) {
        chat->Update();
        EXPECT_EQ(chat->ShownText(), frames[f]) << f;
        EXPECT_EQ(sound.played.size(), sounds[f]) << f;
    }
    EXPECT_TRUE(chat->IsDone());
    EXPECT_EQ(sound.Ids().front(), 10 + kSoundSelect);
    // A new text restarts the typing, so IsDone turns false again. With an empty text an Update
    // must not leave a lone cursor.
    chat->SetText(u"Again");
    EXPECT_EQ(chat->ShownText(), u"");
    EXPECT_FALSE(chat->IsDone());
    chat->SetText(u"");
    chat->Update();
    EXPECT_EQ(chat->ShownText(), u"");
}

TEST_F(GameCtrlTest, LabelButtonPutsItsTextBesideTheButton)
{
    auto* lb = panel->Add(std::make_unique<LabelButton>(u"lbut"));
    lb->SetPos(100, 100);
    lb->SetSize(300, 10);
    lb->SetWrap(true);
    lb->SetText(u"Do it");
    lb->SetIcon(Image("btn.png", 96, 40)); // four 24-pixel frames
    EXPECT_EQ(lb->Height(), 40);
    EXPECT_EQ(lb->Width(), 300);
    const int th = lb->TextHeight();
    ASSERT_GT(th, 0);
    // The text starts after the 24-pixel frame and a default gap of 8, so at 132. It is centred in
    // the height of 40 and runs to the right edge, 100 + 300. With a gap of 4 the left becomes
    // 128.
    EXPECT_EQ(lb->GetTextRect(), (Rect{100 + 24 + 8, 100 + (40 - th) / 2, 400, 100 + (40 - th) / 2 + th}));
    lb->SetIconGap(4);
    EXPECT_EQ(lb->GetTextRect().left, 128);

    device->calls.clear();
    lb->Draw(10, 20, 0);
    const auto quads = Quads();
    ASSERT_GE(quads.size(), 2u);
    EXPECT_EQ(quads[0], (Rect{110, 120, 134, 160})); // the button's first frame
    EXPECT_EQ(quads[1].left, 138);                   // the text
    EXPECT_EQ(lb->Left(), 100);                      // the rectangle is restored

    RecordAll(*lb);
    SoundAll(*lb);
    lb->OnMouseEnter();
    EXPECT_EQ(lb->InnerButton().Frame(), Button::kFrameHover);
    lb->OnMouseDown(kMouseLeft, 115, 130);
    lb->OnMouseUp(kMouseLeft, 115, 130);
    EXPECT_EQ(Events(), (std::vector<int>{kEventClick}));
    lb->OnMouseLeave();
    EXPECT_EQ(lb->InnerButton().Frame(), Button::kFrameNormal);
}

// The expected lefts follow a shift of -2 while hovered and +2 while pressed, added to the base of
// 50: hovered gives 48, hovered and pressed 50, pressed with the mouse outside 52. A shift made
// per event without regard to the state would drift on the stray release.
TEST_F(GameCtrlTest, HotPictureMovesByItsStatesAndNeverDrifts)
{
    auto* pic = panel->Add(std::make_unique<HotPicture>(u"hot"));
    auto* linked = panel->Add(std::make_unique<Control>(u"lnk"));
    EXPECT_FALSE(pic->IsMouseTransparent());
    pic->SetPos(50, 60);
    pic->SetLinked(linked);
    RecordAll(*pic);
    RecordAll(*linked);
    SoundAll(*pic);
    struct Step
    {
        char what;
        int left;
    } steps[] = {{'e', 48}, {'d', 50}, {'u', 48}, {'l', 50},  // hover, press, release, leave
                 {'u', 50},                                   // a release without a press
                 {'d', 52}, {'e', 50}, {'l', 52}, {'u', 50}}; // pressed, dragged out and back
    for (const Step& s : steps) {
        switch (s.what) {
        case 'e':
            pic->OnMouseEnter();
            break;
        case 'l':
            pic->OnMouseLeave();
            break;
        case 'd':
            pic->OnMouseDown(kMouseLeft, 0, 0);
            break;
        case 'u':
            pic->OnMouseUp(kMouseRight, 0, 0);
            break;
        }
        EXPECT_EQ(pic->Left(), s.left) << s.what;
        EXPECT_EQ(pic->Top() - pic->Left(), 10) << s.what;
    }
    // All three releases count as clicks, the one without a press included, and the linked control
    // gets a mouse enter for each of the two hovers.
    int clicks = 0, linkedEnters = 0;
    for (const auto& c : Calls()) {
        if (c.name == u"hot" && c.event == kEventClick) {
            ++clicks;
            EXPECT_EQ(c.args.button, kMouseRight);
        }
        linkedEnters += c.name == u"lnk" && c.event == kEventMouseEnter;
    }
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(linkedEnters, 2);
}

TEST_F(GameCtrlTest, PointerAimsByTheTargetAndBouncesWithinItsRange)
{
    PointerCtrl pointer(u"ptr");
    pointer.SetImage(Image("pointer.png", 160, 30)); // four 40 x 30 frames
    EXPECT_EQ(pointer.Width(), 40);
    EXPECT_EQ(pointer.Height(), 30);
    // Direction 0 puts the left edge at x and 1 the right edge, both centred on y; 2 puts the
    // bottom at y, centred on x. 940 already turns the pointer while 939.9 does not, and fractions
    // are cut, so 600.5 gives a top of 600 - 15 = 585.
    struct Case
    {
        float x, y;
        int direction;
        Rect placed; // with offset 0
    } cases[] = {
        {500, 300, 0, {500, 285, 540, 315}},
        {940, 300, 1, {900, 285, 940, 315}},
        {939.9f, 300, 0, {939, 285, 979, 315}},
        {950, 700, 2, {930, 670, 970, 700}}, // above wins over the right edge
        {100, 600.5f, 0, {100, 585, 140, 615}},
    };
    for (const Case& c : cases) {
        PointerCtrl p(u"ptr");
        p.SetImage(pointer.Image());
        p.SetTarget(c.x, c.y);
        EXPECT_EQ(p.Direction(), c.direction) << c.x << "," << c.y;
        // Place at offset 0: bounce up to the maximum and back down.
        for (int i = 0; i < 1000 && !(p.Sense() == 1 && p.Offset() == 0.0f && i > 0); ++i)
            p.Update();
        // The loop makes at least one Update before it accepts offset 0, so the rectangle read
        // below has been placed. Its cap of 1000 keeps a pointer that fails to return from hanging
        // the test.
        ASSERT_EQ(p.Offset(), 0.0f);
        EXPECT_EQ((Rect{p.Left(), p.Top(), p.Right(), p.Bottom()}), c.placed) << c.x << "," << c.y;
    }
    float highest = 0;
    for (int i = 0; i < 200; ++i) {
        pointer.Update();
        EXPECT_GE(pointer.Offset(), 0.0f);
        EXPECT_LE(pointer.Offset(), 40.0f);
        highest = std::max(highest, pointer.Offset());
    }
    EXPECT_EQ(highest, 40.0f);
    pointer.SetTarget(1e30f, -1e30f); // absurd script values must not overflow
    pointer.Update();

    pointer.SetTarget(500, 300);
    // With no control of the attached name, Draw gives no quad. Once the label exists on a shown
    // panel, the same call gives one.
    pointer.attachedName = u"missing";
    device->calls.clear();
    pointer.Draw(0, 0, 0);
    EXPECT_TRUE(Quads().empty());
    panel->Add(std::make_unique<Label>(u"missing"));
    manager->ShowPanel(panel);
    pointer.Draw(0, 0, 0);
    EXPECT_EQ(Quads().size(), 1u);
}

TEST_F(GameCtrlTest, ItemBoardHoversTheLastItemUnderThePointAndShowsItsTexts)
{
    const int lit = Image("lit.png", 40, 40, 0xFF00FF00);
    const int dark = Image("dark.png", 40, 40, 0xFF0000FF);
    std::vector<gameworld::WealthBoardItem> items = {
        {300, 300, lit, dark, u"Car", u"A fast car", false},
        {320, 320, lit, dark, u"Boat", u"A slow boat", false}, // over the car's corner
        {500, 100, lit, dark, u"House", u"Big", true},
    };
    auto* board = panel->Add(std::make_unique<ItemCtrl>(u"items"));
    board->SetItemSource(&items);
    RecordAll(*board);
    struct Case
    {
        // The Car covers 300 to 340 and the Boat 320 to 360 both ways. (330, 330) is in both and
        // goes to the later item, and the left edge x = 300 does not count as inside. The points
        // are compared with the items' own places, without the panel's offset.
        int x, y, hovered;
    } cases[] = {{310, 310, 0}, {330, 330, 1}, {350, 350, 1}, {300, 310, -1}, {361, 350, -1}, {520, 120, 2}};
    for (const Case& c : cases) {
        board->OnMouseMove(c.x, c.y);
        EXPECT_EQ(board->Hovered(), c.hovered) << c.x << "," << c.y;
    }
    board->OnMouseMove(330, 330);
    Calls().clear();
    board->OnMouseDown(kMouseLeft, 330, 330);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].event, kEventPick);
    EXPECT_EQ(Calls()[0].args.value, 1);
    EXPECT_TRUE(sound.played.empty());

    device->calls.clear();
    board->Draw(10, 20, 0);
    const auto colours = QuadColours();
    ASSERT_GE(colours.size(), 3u);
    // Drawn at their own places, without the panel's offset; the hovered and the bought lit.
    EXPECT_EQ(Quads()[0], (Rect{300, 300, 340, 340}));
    EXPECT_EQ(colours[0], 0xFFFFFFFFu);
    EXPECT_EQ(Utf8(board->NameLabel().GetText()), "Boat");
    EXPECT_EQ(board->NameLabel().Top(), 90);
    EXPECT_EQ(board->DescriptionLabel().Top(), board->NameLabel().Height() + 110);
    EXPECT_EQ(Utf8(board->DescriptionLabel().GetText()), "A slow boat");

    board->OnMouseMove(0, 0);
    Calls().clear();
    board->OnMouseDown(kMouseLeft, 0, 0);
    EXPECT_TRUE(Calls().empty());
    // The vector is local and ends before the panel's board does, so the source is taken away
    // here. Moving and drawing without a source must leave nothing hovered.
    board->UnloadPictures();
    board->SetItemSource(nullptr);
    board->OnMouseMove(330, 330);
    board->Draw(0, 0, 0);
    EXPECT_EQ(board->Hovered(), -1);
}

class AvatarPanelTest : public GameCtrlTest
{
protected:
    void SetUp() override
    {
        GameCtrlTest::SetUp();
        avatar = Image("small.png", 30, 40);
        row = panel->Add(std::make_unique<AvatarPanel>(u"avatars"));
        row->SetPos(100, 200);
        RecordAll(*row);
    }
    // The row opens by being drawn: one Draw widens it by a quarter of its width, so eight are
    // more than enough.
    void Open()
    {
        for (int i = 0; i < 8; ++i)
            row->Draw(panel->Left(), panel->Top(), 0);
    }
    int avatar = -1;
    AvatarPanel* row = nullptr;
};

TEST_F(AvatarPanelTest, EmptyCategoryIsTheDefaultSizeAndPicksNothing)
{
    row->SetCitizenType(u"Thug"); // no game: no citizens
    EXPECT_EQ(row->Width(), 150);
    EXPECT_EQ(row->Height(), 70);
    Open();
    // (150, 250) lies inside the default area of 150 x 70 at screen (110, 220), so the miss comes
    // from the empty row, not from the point.
    EXPECT_EQ(row->HitTest(150, 250), -1);
    row->OnMouseUp(kMouseLeft, 150, 250);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(row->NthCitizen(0), 0);
}

TEST_F(AvatarPanelTest, RowOpensFromTheCornerAndPicksTheAvatarUnderThePoint)
{
    std::vector<gameworld::CategoryAvatar> avatars;
    for (int i = 0; i < 10; ++i)
        avatars.push_back({100 + i, avatar});
    row->SetAvatars(avatars);
    // Ten avatars of 30 with 5 between them, plus 20, give 370. A closed row is an empty rectangle
    // at its bottom left corner, at 200 + 50.
    EXPECT_EQ(row->Width(), 10 * (5 + 30) + 20);
    EXPECT_EQ(row->Height(), 40 + 10);
    EXPECT_EQ(row->DrawnArea(), (Rect{100, 250, 100, 250}));
    // Middle of the 10th avatar on the screen: panel (10, 20) + left 100 + margin 10 + 9 * 35 + 15.
    const int x = 10 + 100 + 10 + 9 * 35 + 15, y = 20 + 200 + 5 + 20;
    EXPECT_EQ(row->HitTest(x, y), -1); // still closed
    row->Draw(10, 20, 0);
    EXPECT_EQ(row->DrawnArea().right, 100 + row->Width() / 4);
    Open();
    EXPECT_EQ(row->DrawnArea(), (Rect{100, 200, row->Right(), 250}));
    row->OnMouseUp(kMouseRight, x, y);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].args.value, 9);
    EXPECT_EQ(Calls()[0].args.button, kMouseRight);
    EXPECT_EQ(row->NthCitizen(9), 109);
    // x is 152: the first avatar ends at 150 and the next begins at 155.
    EXPECT_EQ(row->HitTest(10 + 100 + 10 + 30 + 2, y), -1); // in the gap

    row->hoverPicture = Image("hover.png", 30, 40, 0xFF00FF00);
    // The highlight follows the cursor position set here; no mouse move is sent.
    gfx::SetCursorPosition(x, y);
    device->calls.clear();
    row->Draw(10, 20, 0);
    EXPECT_EQ(Quads().size(), 11u); // ten avatars and the highlight under the last
}

// A failed Open must leave the 64 x 48 size alone, and the calls after it have to work without a
// picture while the enabled and visible flags still follow what is set.
TEST_F(GameCtrlTest, VideoThatFailedToLoadKeepsItsSizeAndStaysQuiet)
{
    VideoCtrl video(u"vid", true, true);
    video.SetSize(64, 48);
    video.Open(u"GameData\\Movie\\missing.dat");
    EXPECT_TRUE(video.Texture().Failed());
    EXPECT_EQ(video.Width(), 64);
    EXPECT_EQ(video.Height(), 48);
    video.Update();
    video.Enable(false);
    EXPECT_FALSE(video.IsEnabled());
    video.Show(true);
    EXPECT_TRUE(video.IsVisible());
    video.Draw(0, 0, 0);
}

} // namespace
