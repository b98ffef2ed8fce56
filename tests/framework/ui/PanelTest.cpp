// Panels and the UI manager: hit tests, focus and capture, top-down routing, modal loops and the
// message dropped after them, drag and drop, tooltips, cross-fades and drawing order.
#include <gtest/gtest.h>

#include "UITestData.h"
#include "framework/ui/Button.h"
#include "framework/ui/Label.h"

namespace {

using namespace uitest;

// A control that logs what reaches it.
class Probe : public Control
{
public:
    // The log belongs to the fixture and is shared by its probes, so entries from different
    // controls stay in the order they happened. Each entry is the control's name, a colon and the
    // event, such as "b:down".
    explicit Probe(std::u16string_view name, std::vector<std::string>* log) : Control(name), log_(log) {}
    void OnMouseDown(int b, int x, int y) override { Note("down"); }
    void OnMouseUp(int b, int x, int y) override { Note("up"); }
    void OnMouseMove(int x, int y) override { Note("move"); }
    void OnMouseEnter() override { Note("enter"); }
    void OnMouseLeave() override { Note("leave"); }
    void OnFocus() override { Note("focus"); }
    void OnFocusLost() override { Note("lost"); }
    void OnKeyDown(int key) override { Note("key" + std::to_string(key)); }
    void OnChar(char16_t c) override { Note("char" + std::to_string(int(c))); }
    int GetCursor(int, int) override { return 3; }

private:
    void Note(const std::string& what) { log_->push_back(platform::Utf16ToUtf8(Name()) + ":" + what); }
    std::vector<std::string>* log_;
};

// Drives panels and the manager with mouse and key messages and compares the shared log with the
// expected order of events. Shown makes a panel visible on top, and AddProbe puts logging controls
// on it.
class PanelTest : public UIFixture
{
protected:
    // A probe at (x, y) of the panel, size w x h.
    Probe* AddProbe(Panel& panel, std::u16string_view name, int x, int y, int w, int h)
    {
        auto probe = std::make_unique<Probe>(name, &log);
        probe->SetPos(x, y);
        probe->SetSize(w, h);
        // The panel takes ownership. The returned pointer stays valid until the panel deletes its
        // controls.
        return panel.Add(std::move(probe));
    }
    Panel* Shown(std::u16string_view name, int x, int y, int w, int h)
    {
        Panel* panel = manager->CreatePanel(name, x, y, w, h);
        // A newly created panel isn't shown yet. Modal tests call CreatePanel directly for that
        // reason.
        manager->ShowPanel(panel);
        return panel;
    }
    // Runs a modal loop over the messages queued so far; a loop that runs dry quits.
    int RunModal(Panel* panel)
    {
        // The third idle frame posts a quit, so a test whose messages fail to close the panel ends
        // with a wrong result instead of hanging.
        int idle = 0;
        manager->SetFrameFunction([&idle] {
            if (++idle == 3)
                gfx::PostQuitMessage(0);
        });
        return manager->ShowModal(panel);
    }
    static void Post(std::uint32_t message, int x, int y, std::uintptr_t wParam = 0)
    {
        gfx::PostMessage(message, wParam, gfx::PackPoint(x, y));
    }
    std::vector<std::string> log;
};

TEST_F(PanelTest, HitTestIsStrictAndTheEarlierControlWins)
{
    Panel panel(u"p");
    panel.SetPos(100, 100);
    panel.SetSize(300, 300);
    // On the screen "a" covers 110..160 and "b" covers 130..180 in both directions. Edges don't
    // count as hits: x 110 misses "a" while 111 hits it, and x 160 already belongs to "b".
    Probe* a = AddProbe(panel, u"a", 10, 10, 50, 50);
    Probe* b = AddProbe(panel, u"b", 30, 30, 50, 50);
    a->SetTooltip(u"tip a");
    b->SetTooltip(u"tip b");
    struct Case
    {
        int x, y;
        Control* hit;
    } cases[] = {
        {110, 130, nullptr}, {111, 130, a}, {159, 159, a},       {160, 140, b},
        {135, 135, a},       {170, 170, b}, {180, 140, nullptr}, {179, 179, b},
    };
    for (const Case& c : cases)
        EXPECT_EQ(panel.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    // Where they overlap the later control gives the tooltip.
    EXPECT_EQ(Utf8(panel.TooltipAt(135, 135)), "tip b");
    EXPECT_EQ(Utf8(panel.TooltipAt(115, 115)), "tip a");
    EXPECT_EQ(panel.TooltipAt(5, 5), nullptr);

    a->Enable(false);
    EXPECT_EQ(panel.HitTest(135, 135), a); // enabled does not matter
    // A hidden control is skipped, so the point falls through to the control it overlapped.
    a->Show(false);
    EXPECT_EQ(panel.HitTest(135, 135), b);
    // A picture takes its place among the controls, with index 2 as the third one added, but the
    // mouse passes through it and its tooltip isn't found either.
    auto picture = std::make_unique<Picture>(u"pic");
    picture->SetSize(300, 300);
    Picture* pic = panel.Add(std::move(picture));
    pic->SetTooltip(u"never");
    EXPECT_EQ(panel.HitTest(250, 250), nullptr);
    EXPECT_EQ(panel.TooltipAt(250, 250), nullptr);
    EXPECT_EQ(pic->Index(), 2);
    EXPECT_EQ(panel.FindControl(u"b"), b);
    // Names are compared with regard to case.
    EXPECT_EQ(panel.FindControl(u"B"), nullptr);

    // Mirrored rectangles are hit by their absolute size.
    Probe* c = AddProbe(panel, u"c", 200, 10, 0, 0);
    // The width of -20 counts as 20 to the right of the position, so the control covers x 300..320
    // on the screen and not 280..300.
    c->SetSize(-20, 20);
    EXPECT_EQ(panel.HitTest(310, 120), c);
}

TEST_F(PanelTest, ClicksMoveTheFocusAndConsumeOnlyOnAControlOrBackground)
{
    Panel* panel = Shown(u"p", 0, 0, 400, 400);
    Probe* a = AddProbe(*panel, u"a", 10, 10, 50, 50);
    AddProbe(*panel, u"b", 100, 10, 50, 50);
    // Adding the first control gives it the focus, and its OnFocus is not called.
    EXPECT_EQ(panel->Focused(), a); // the first control, without OnFocus
    EXPECT_TRUE(log.empty());

    EXPECT_TRUE(SendTo(*panel, gfx::kWmLButtonDown, 120, 20));
    // The control gets the press before the focus moves, so a press handler still runs under the
    // old focus. The old owner is told before the new one.
    EXPECT_EQ(log, (std::vector<std::string>{"b:down", "a:lost", "b:focus"}));
    log.clear();
    EXPECT_TRUE(SendTo(*panel, gfx::kWmRButtonDown, 120, 20));
    EXPECT_EQ(log, (std::vector<std::string>{"b:down", "b:focus"})); // focus again, nothing lost
    log.clear();
    // Empty space takes the focus from the control, but the press is not consumed and can go on to
    // a panel below.
    EXPECT_FALSE(SendTo(*panel, gfx::kWmLButtonDown, 300, 300));
    EXPECT_EQ(log, (std::vector<std::string>{"b:lost"}));
    EXPECT_EQ(panel->Focused(), nullptr);
    EXPECT_FALSE(SendTo(*panel, gfx::kWmLButtonUp, 300, 300));
    // The panel's border is outside it.
    EXPECT_FALSE(SendTo(*panel, gfx::kWmLButtonDown, 0, 20));
    EXPECT_FALSE(SendTo(*panel, gfx::kWmLButtonUp, 400, 20));

    // With a background the whole panel is solid, so the same point is now consumed. Disabling the
    // panel makes it let go of presses even over a control.
    panel->SetBackground(Image("bk.png", 400, 400), false);
    EXPECT_TRUE(SendTo(*panel, gfx::kWmLButtonDown, 300, 300));
    EXPECT_TRUE(SendTo(*panel, gfx::kWmLButtonUp, 300, 300));
    panel->Enable(false);
    EXPECT_FALSE(SendTo(*panel, gfx::kWmLButtonDown, 120, 20));
}

TEST_F(PanelTest, CaptureTakesTheMouseUntilAReleaseInsideThePanel)
{
    Panel* panel = Shown(u"p", 0, 0, 400, 400);
    Probe* a = AddProbe(*panel, u"a", 10, 10, 50, 50);
    AddProbe(*panel, u"b", 100, 10, 50, 50);
    panel->SetCaptured(a);
    SendTo(*panel, gfx::kWmMouseMove, 120, 20);
    // The hover follows the real position, so "b" is entered, while the move itself goes to the
    // captured "a".
    EXPECT_EQ(log, (std::vector<std::string>{"b:enter", "a:move"}));
    log.clear();
    // The point hits no control. The capture delivers the press to "a", and the focus rule for
    // empty space still applies, so "a" loses the focus.
    EXPECT_TRUE(SendTo(*panel, gfx::kWmLButtonDown, 300, 300));
    EXPECT_EQ(log, (std::vector<std::string>{"a:down", "a:lost"}));
    log.clear();
    // The panel doesn't deal with points outside it, capture or not. The control can miss a
    // release this way and has to wait for one inside.
    EXPECT_FALSE(SendTo(*panel, gfx::kWmLButtonUp, 500, 500)); // outside: not delivered
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(SendTo(*panel, gfx::kWmLButtonUp, 120, 20));
    EXPECT_EQ(log, (std::vector<std::string>{"a:up"}));
    log.clear();
    // "a" receives the key although it lost the focus to the press on empty space.
    SendTo(*panel, gfx::kWmKeyDown, 0, 0, 65);
    EXPECT_EQ(log, (std::vector<std::string>{"a:key65"}));
    // A hidden captured control loses the capture.
    a->Show(false);
    log.clear();
    SendTo(*panel, gfx::kWmMouseMove, 120, 20);
    EXPECT_EQ(panel->Captured(), nullptr);
    // "b" was hovered since the first move, so it gets the move without another enter.
    EXPECT_EQ(log, (std::vector<std::string>{"b:move"}));
}

TEST_F(PanelTest, MouseMovesEnterAndLeaveAndSetTheCursor)
{
    Panel* panel = Shown(u"p", 0, 0, 400, 400);
    AddProbe(*panel, u"a", 10, 10, 50, 50);
    SendTo(*panel, gfx::kWmMouseMove, 20, 20);
    SendTo(*panel, gfx::kWmMouseMove, 25, 25);
    SendTo(*panel, gfx::kWmMouseMove, 200, 200);
    // The first move both enters and moves, and the second only moves. The third is outside the
    // control, so it brings a leave and no move.
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:move", "a:move", "a:leave"}));
    EXPECT_EQ(panel->Hovered(), nullptr);
}

TEST_F(PanelTest, HiddenFocusedControlLosesTheFocusSilently)
{
    Panel* panel = Shown(u"p", 0, 0, 400, 400);
    Probe* a = AddProbe(*panel, u"a", 10, 10, 50, 50);
    // "a" holds the focus as the first control. The panel notices that it is hidden when the next
    // character arrives, clears the focus without calling OnFocusLost and delivers nothing.
    a->Show(false);
    SendTo(*panel, gfx::kWmChar, 0, 0, 'x');
    EXPECT_EQ(panel->Focused(), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(PanelTest, MessagesGoTopDownUntilOneIsConsumed)
{
    Panel* bottom = Shown(u"bottom", 0, 0, 400, 400);
    Panel* top = Shown(u"top", 0, 0, 400, 400);
    AddProbe(*bottom, u"low", 10, 10, 50, 50);
    AddProbe(*top, u"high", 100, 100, 50, 50);
    // Keys are not consumed by a control, so each panel's focused control gets them, from the top
    // panel down.
    Send(gfx::kWmKeyDown, 0, 0, 13);
    Send(gfx::kWmChar, 0, 0, 'a');
    EXPECT_EQ(log, (std::vector<std::string>{"high:key13", "low:key13", "high:char97", "low:char97"}));
    log.clear();
    Click(20, 20); // outside the top panel's controls, and it has no background
    // The press on empty space costs the top panel's control its focus before the bottom panel
    // handles the same press.
    EXPECT_EQ(log, (std::vector<std::string>{"high:lost", "low:down", "low:focus", "low:up"}));
    log.clear();
    Click(120, 120);
    EXPECT_EQ(log, (std::vector<std::string>{"high:down", "high:focus", "high:up"}));
    // Clicking a panel does not bring it to the top.
    EXPECT_EQ(manager->VisiblePanels(), (std::vector<Panel*>{bottom, top}));
}

TEST_F(PanelTest, PanelHiddenWhileHandlingEndsTheRouting)
{
    Panel* bottom = Shown(u"bottom", 0, 0, 400, 400);
    Panel* top = Shown(u"top", 0, 0, 400, 400);
    // The probe fills the bottom panel, so a release passed on after the top panel was hidden
    // would show up in the log.
    AddProbe(*bottom, u"low", 0, 0, 400, 400);
    auto closer = std::make_unique<Button>(u"close");
    closer->SetImage(Image("b.png", 400, 40));
    closer->SetPos(100, 100);
    // The handler is a lambda without captures, so it reaches the panel through a static.
    static Panel* toHide;
    toHide = top;
    closer->SetHandler(
        kEventClick, [](std::u16string_view, const EventArgs&) { UIManager::Instance()->HidePanel(toHide); },
        0);
    top->Add(std::move(closer));
    // Key-downs are not consumed, but the hidden panel's routing stops.
    Send(gfx::kWmLButtonUp, 120, 120);
    EXPECT_FALSE(manager->IsShown(top));
    EXPECT_TRUE(log.empty());
    // With the top panel gone, the next message goes straight to the bottom one.
    Send(gfx::kWmKeyDown, 0, 0, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"low:key1"}));
}

TEST_F(PanelTest, ControlsDeletedByAHandlerAreNotTouchedAgain)
{
    Panel* panel = Shown(u"p", 0, 0, 400, 400);
    static Panel* rebuilt;
    rebuilt = panel;
    AddProbe(*panel, u"a", 200, 200, 50, 50);
    auto button = std::make_unique<Button>(u"rebuild");
    button->SetImage(Image("b.png", 400, 40));
    button->SetPos(10, 10);
    // The handler deletes the button it is running for, along with the focused probe. After it
    // returns, the panel must not deliver the move to the button or keep it as focused or hovered.
    button->SetHandler(
        kEventMouseEnter, [](std::u16string_view, const EventArgs&) { rebuilt->DeleteControls(); }, 0);
    panel->Add(std::move(button));
    Send(gfx::kWmMouseMove, 20, 20);
    EXPECT_TRUE(panel->Controls().empty());
    EXPECT_EQ(panel->Focused(), nullptr);
    EXPECT_EQ(panel->Hovered(), nullptr);
    // The click lands where the button was. Any pointer still kept to a deleted control would be
    // used here.
    Click(20, 20);
}

TEST_F(PanelTest, ModalPanelAloneGetsInputAndTheNextMessageIsDropped)
{
    Panel* page = Shown(u"page", 0, 0, 1024, 768);
    Probe* pageControl = AddProbe(*page, u"page", 0, 0, 1024, 768);
    Panel* box = manager->CreatePanel(u"box", 300, 300, 400, 200);
    auto ok = std::make_unique<Button>(u"ok");
    ok->SetImage(Image("ok.png", 400, 40));
    ok->SetPos(10, 10);
    ok->SetHandler(
        kEventClick, [](std::u16string_view, const EventArgs&) { UIManager::Instance()->EndModal(7); }, 0);
    box->Add(std::move(ok));
    // Gives the page a hovered control before the box opens, so the log can show what opening a
    // modal panel takes away.
    Send(gfx::kWmMouseMove, 500, 500); // the page's control is hovered and focused
    log.clear();

    // The key would reach the page if the box didn't shut it out. The button covers 310..410 by
    // 310..350 on the screen, so the two mouse messages click it and EndModal passes 7 to
    // ShowModal.
    Post(gfx::kWmKeyDown, 0, 0, 65);
    Post(gfx::kWmLButtonDown, 320, 320);
    Post(gfx::kWmLButtonUp, 320, 320);
    EXPECT_EQ(RunModal(box), 7);
    // The page's control is told that it lost the focus and the mouse, and the queued key is
    // missing from the log.
    EXPECT_EQ(log, (std::vector<std::string>{"page:lost", "page:leave"}));
    EXPECT_EQ(manager->Modal(), nullptr);
    EXPECT_TRUE(manager->SwallowsNextMessage());
    gfx::Message left;
    EXPECT_FALSE(gfx::PeekMessage(left)); // the loop took its WM_USER+10

    log.clear();
    // The first message after a modal run is swallowed, whatever it is, so the page doesn't react
    // to what remains of the closing click.
    Send(gfx::kWmMouseMove, 500, 500); // dropped
    EXPECT_TRUE(log.empty());
    Send(gfx::kWmMouseMove, 501, 500);
    // A move without an enter: the control was sent a leave when the box opened, but the page
    // still holds it as hovered.
    EXPECT_EQ(log, (std::vector<std::string>{"page:move"}));
    EXPECT_EQ(page->Hovered(), pageControl); // the panel kept its reference
}

TEST_F(PanelTest, SecondModalPanelAndQuitInsideTheLoop)
{
    Panel* box = manager->CreatePanel(u"box", 0, 0, 100, 100);
    Panel* other = manager->CreatePanel(u"other", 0, 0, 100, 100);
    int nested = 0;
    manager->SetMessageLoop([&] {
        // The first panel is still modal, so this call is refused with -1 at once and the running
        // loop is left alone.
        nested = manager->ShowModal(other);
        return false; // as if the loop took WM_QUIT
    });
    EXPECT_EQ(manager->ShowModal(box), -1);
    EXPECT_EQ(nested, -1);
    EXPECT_EQ(manager->Modal(), nullptr);
    gfx::Message quit;
    // The loop used up the quit, so the manager posts it again for the loop outside. Taking it
    // here empties the queue for the last check.
    ASSERT_TRUE(gfx::PeekMessage(quit));
    EXPECT_EQ(quit.message, gfx::kWmQuit);
    // EndModal without a modal panel posts nothing.
    manager->EndModal(3);
    EXPECT_FALSE(gfx::PeekMessage(quit));
}

TEST_F(PanelTest, FramesKeepRunningInsideTheModalLoop)
{
    Panel* box = manager->CreatePanel(u"box", 0, 0, 100, 100);
    int frames = 0;
    manager->SetFrameFunction([&] {
        // No message is queued, so the idle frames are what ends the loop. The result 0 is a real
        // answer, distinct from the -1 of a quit or a refusal.
        if (++frames == 2)
            UIManager::Instance()->EndModal(0);
    });
    EXPECT_EQ(manager->ShowModal(box), 0);
    EXPECT_EQ(frames, 2);
}

TEST_F(PanelTest, DropReachesTheFirstControlWithADropHandlerAboveTheConsumingPanel)
{
    Panel* bottom = Shown(u"bottom", 0, 0, 400, 400);
    Panel* top = Shown(u"top", 0, 0, 400, 400);
    AddProbe(*bottom, u"target", 0, 0, 200, 100)->SetHandler(kEventDrop, &Record<4>, 1);
    AddProbe(*top, u"cover", 100, 0, 100, 100); // no drop handler, and it consumes the release
    AddProbe(*top, u"plain", 200, 200, 100, 100);
    const int item = Image("item.png", 10, 10);

    manager->StartDrag(item, 0xABCDEF);
    // The top panel has no control at (50, 50) and lets the release through to the target below.
    // The handler gets the image as the value and the payload as the parameter, and the drag is
    // over.
    Send(gfx::kWmLButtonUp, 50, 50);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].name, u"target");
    EXPECT_EQ(Calls()[0].args.value, item);
    EXPECT_EQ(Calls()[0].args.param, 0xABCDEFu);
    EXPECT_EQ(manager->DragImage(), -1);

    struct Case
    {
        int x, y;
    } cancelled[] = {{150, 50}, {250, 250}, {600, 600}};
    // "cover" consumes the release although the target lies under it, "plain" has no drop handler,
    // and (600, 600) is outside both panels. A release that finds no taker still ends the drag and
    // clears its image and payload.
    for (const Case& c : cancelled) {
        Calls().clear();
        manager->StartDrag(item, 5);
        Send(gfx::kWmLButtonUp, c.x, c.y);
        EXPECT_TRUE(Calls().empty()) << c.x;
        EXPECT_EQ(manager->DragImage(), -1);
        EXPECT_EQ(manager->DragPayload(), 0u);
    }
}

TEST_F(PanelTest, CrossfadeIsLimitedTo255FramesAndEndsAsTheBackground)
{
    const int first = Image("first.png", 8, 8);
    const int second = Image("second.png", 8, 8);
    // With 0 frames the background changes at once, so the fade below has an image to start from.
    manager->SetBackground(first, 0);
    manager->SetBackground(second, 300);
    EXPECT_EQ(manager->Background(), first);
    EXPECT_EQ(manager->CrossfadeFrames(), 255);
    manager->Draw();
    // The old background is drawn opaque and the new one over it starts fully transparent. Both
    // are tinted white, so only the alpha differs.
    EXPECT_EQ(QuadColours(), (std::vector<std::uint32_t>{0xFFFFFFFF, 0x00FFFFFF}));
    EXPECT_EQ(Quads()[1], (Rect{0, 0, 1024, 768}));
    // Each update uses up one frame. After 254 of the 255 the old background is still in place,
    // and the last update makes the new image the background and clears the fade.
    for (int i = 0; i < 254; ++i)
        manager->Update();
    EXPECT_EQ(manager->CrossfadeFrames(), 1);
    manager->Update();
    EXPECT_EQ(manager->Background(), second);
    EXPECT_EQ(manager->CrossfadeImage(), -1);
}

TEST_F(PanelTest, DrawOrderPanelsThenModalThenDragImageOnTheCursor)
{
    Panel* low = Shown(u"low", 0, 0, 10, 10);
    low->SetBackground(Image("low.png", 10, 10), false);
    Panel* high = Shown(u"high", 20, 0, 10, 10);
    high->SetBackground(Image("high.png", 10, 10), true);
    high->SetSize(30, 30);
    // The value is clamped to 255. It works as a fade, so the largest value makes the panel fully
    // transparent and its quad gets alpha 0.
    high->SetAlpha(400);
    EXPECT_EQ(high->Fade(), 255);
    manager->StartDrag(Image("drag.png", 11, 7), 1);
    gfx::SetCursorPosition(100, 100);
    manager->Draw();
    // The low panel keeps its picture's size, and the high one stretches its picture to 30 x 30.
    // The drag image comes last, centred on the cursor with halves rounded down: 100 - 5 = 95 and
    // 100 - 3 = 97.
    EXPECT_EQ(Quads(), (std::vector<Rect>{{0, 0, 10, 10}, {20, 0, 50, 30}, {95, 97, 106, 104}}));
    EXPECT_EQ(QuadColours()[1], 0x00FFFFFFu);
}

TEST_F(PanelTest, TooltipLabelShowsTheLowestTooltipUnderTheCursor)
{
    Panel* bottom = Shown(u"bottom", 0, 0, 400, 400);
    Panel* top = Shown(u"top", 0, 0, 400, 400);
    AddProbe(*bottom, u"a", 0, 0, 100, 100)->SetTooltip(u"bottom tip");
    AddProbe(*top, u"b", 0, 0, 100, 100)->SetTooltip(u"top tip");
    auto label = std::make_unique<Label>(u"tooltip");
    // The top panel owns the label, and the manager only holds a pointer to it, which it fills on
    // mouse moves.
    manager->tooltipLabel = top->Add(std::move(label));
    Send(gfx::kWmMouseMove, 50, 50);
    EXPECT_EQ(Utf8(manager->tooltipLabel->GetText()), "bottom tip");
    EXPECT_TRUE(manager->tooltipLabel->IsVisible());
    // With no tooltip under the cursor the text is cleared and the label hidden, so no old tip
    // stays on the screen.
    Send(gfx::kWmMouseMove, 300, 300);
    EXPECT_EQ(Utf8(manager->tooltipLabel->GetText()), "");
    EXPECT_FALSE(manager->tooltipLabel->IsVisible());

    Panel* found = nullptr;
    // The search covers the manager's panels, and the optional second argument receives the panel
    // that holds the control.
    EXPECT_EQ(manager->FindControl(u"b", &found), top->FindControl(u"b"));
    EXPECT_EQ(found, top);
    EXPECT_EQ(manager->FindControl(u"missing"), nullptr);
}

TEST_F(PanelTest, ShowingAShownPanelChangesNothing)
{
    Panel* a = Shown(u"a", 0, 0, 10, 10);
    Panel* b = Shown(u"b", 0, 0, 10, 10);
    manager->ShowPanel(a);
    EXPECT_EQ(manager->VisiblePanels(), (std::vector<Panel*>{a, b}));
    manager->HidePanel(a);
    // Hiding a hidden panel does nothing, so the next show adds "a" once, on top of "b".
    manager->HidePanel(a);
    manager->ShowPanel(a);
    EXPECT_EQ(manager->VisiblePanels(), (std::vector<Panel*>{b, a}));
}

} // namespace
