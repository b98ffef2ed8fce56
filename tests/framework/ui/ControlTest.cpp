// The control base and the simple controls: handler and sound rules, frames, captions, wrapping,
// bars, text boxes and animations.
#include <gtest/gtest.h>

#include "UITestData.h"
#include "framework/ui/AnimCtrl.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/Label.h"
#include "framework/ui/Spinner.h"
#include "framework/ui/StatusBar.h"
#include "framework/ui/TextBox.h"
#include "platform/Clipboard.h"

namespace {

using namespace uitest;

// Adds nothing to UIFixture, but gives the tests here a common name and ButtonTest a base. The
// recorded calls, sounds, tick counter and image helpers used below all come from UIFixture.
class ControlTest : public UIFixture
{
};

TEST_F(ControlTest, HandlerGetsFiringParameterOrElseRegisteredArgument)
{
    Control control(u"end_turn");
    control.SetHandler(kEventClick, &Record<0>, 77);
    struct Case
    {
        // A firing parameter of 0 means none was given, so the registered 77 is passed on; 5
        // replaces it. A caller therefore can't hand over 0 on purpose when something else was
        // registered.
        std::uintptr_t param, expected;
    } cases[] = {{0, 77}, {5, 5}};
    for (const Case& c : cases) {
        Calls().clear();
        EventArgs args;
        args.value = 9;
        control.FireEvent(kEventClick, args, c.param);
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].name, u"end_turn");
        EXPECT_EQ(Calls()[0].args.param, c.expected);
        EXPECT_EQ(Calls()[0].args.value, 9);
    }
    // Events without a handler, and numbers outside the table, do nothing.
    Calls().clear();
    control.FireEvent(kEventFocus, EventArgs{}, 1);
    // An event number equal to the count is one past the table. SetHandler must drop it instead of
    // writing there, and FireEvent must check both ends before it looks up a handler.
    control.SetHandler(kEventCount, &Record<0>, 1);
    control.FireEvent(kEventCount, EventArgs{});
    control.FireEvent(-1, EventArgs{});
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(control.HasHandler(kEventClick));
    EXPECT_FALSE(control.HasHandler(kEventFocus));
    EXPECT_FALSE(control.HasHandler(kEventCount));
}

TEST_F(ControlTest, PointerArgumentSurvivesTheRoundTrip)
{
    int page = 0;
    Control control(u"x");
    // Handler arguments travel as plain integers wide enough for a pointer, so callers may pass an
    // object this way. They must keep it alive for as long as the handler can fire.
    control.SetHandler(kEventClick, &Record<0>, reinterpret_cast<std::uintptr_t>(&page));
    control.FireEvent(kEventClick, EventArgs{});
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(reinterpret_cast<int*>(Calls()[0].args.param), &page);
}

TEST_F(ControlTest, BaseInputPlaysItsSoundsAndFiresItsEvents)
{
    // Sounds are the identifiers given out by SoundAll and events are the numbers of the handlers
    // set by RecordAll. In the base, a mouse press and a typed character only sound, a release
    // does nothing, and focus and hover changes do both.
    struct Case
    {
        const char* what;
        void (*act)(Control&);
        std::vector<int> sounds;
        std::vector<int> events;
    } cases[] = {
        {"down", [](Control& c) { c.OnMouseDown(0, 1, 1); }, {11}, {}},
        {"up", [](Control& c) { c.OnMouseUp(0, 1, 1); }, {}, {}},
        {"char", [](Control& c) { c.OnChar(u'a'); }, {12}, {}},
        {"focus", [](Control& c) { c.OnFocus(); }, {14}, {5}},
        {"focus lost", [](Control& c) { c.OnFocusLost(); }, {15}, {6}},
        {"enter", [](Control& c) { c.OnMouseEnter(); }, {16}, {7}},
        {"leave", [](Control& c) { c.OnMouseLeave(); }, {17}, {8}},
    };
    for (const Case& c : cases) {
        // A new control per case keeps focus or hover state from one action out of the next.
        Control control(u"c");
        RecordAll(control);
        SoundAll(control);
        sound.played.clear();
        Calls().clear();
        c.act(control);
        EXPECT_EQ(sound.Ids(), c.sounds) << c.what;
        EXPECT_EQ(Events(), c.events) << c.what;
        for (const auto& played : sound.played) {
            EXPECT_EQ(played.channel, 2);
            EXPECT_FALSE(played.loop);
        }
    }
    // A negative identifier is silent.
    Control quiet(u"q");
    sound.played.clear();
    // No sounds were assigned to this control, so its default identifiers are the negative ones.
    // The following call uses a sound number one past the table, which must be ignored as well.
    quiet.OnMouseDown(0, 1, 1);
    quiet.PlaySound(kSoundEventCount);
    EXPECT_TRUE(sound.played.empty());
}

TEST_F(ControlTest, NameIsCutToSixtyThreeCharacters)
{
    Control control(std::u16string(80, u'n'));
    EXPECT_EQ(control.Name().size(), 63u);
    control.SetName(u"short");
    EXPECT_EQ(control.Name(), u"short");
    // Null means that the control has no text at all, which callers must tell apart from an empty
    // string.
    EXPECT_EQ(control.GetText(), nullptr);
    EXPECT_EQ(control.GetTooltip(), nullptr);
}

TEST_F(ControlTest, BasePictureIsStretchedWithReducedAlphaNeverBelowZero)
{
    const int image = Image("base.png", 10, 10);
    Control control(u"c");
    control.SetImage(image);
    // Setting the image also sets the size to that of the image; a later SetSize overrides this
    // for the base control and stretches the picture.
    EXPECT_EQ(control.Width(), 10);
    control.SetSize(40, 20);
    control.SetPos(5, 6);
    EXPECT_EQ(control.Right(), 45);
    EXPECT_EQ(control.Bottom(), 26);
    control.alphaReduction = 50;
    // The control's own reduction and the panel's fade are both taken from full alpha: 255 - 50 -
    // 5 = 200, which is 0xC8.
    control.Draw(100, 200, 5);
    control.alphaReduction = 200;
    // 255 - 200 - 100 would be -45 and wrap to a nearly opaque value if it weren't held at 0. The
    // quad is still issued, only fully transparent.
    control.Draw(100, 200, 100);
    EXPECT_EQ(Quads(), (std::vector<Rect>{{105, 206, 145, 226}, {105, 206, 145, 226}}));
    EXPECT_EQ(QuadColours(), (std::vector<std::uint32_t>{0xC8FFFFFF, 0x00FFFFFF}));
    device->calls.clear();
    Control none(u"n");
    none.Draw(0, 0, 0);
    EXPECT_TRUE(Draws().empty());
}

class ButtonTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // Four frames side by side, each 100 by 40: normal, hovered, pressed and disabled.
        strip = Image("button.png", 400, 40);
    }
    int strip = -1;
};

TEST_F(ButtonTest, FramesFollowTheMouseAndReleaseClicks)
{
    Button button(u"ok");
    button.SetImage(strip);
    // A button takes its size from one frame of its strip, so this request has no effect.
    button.SetSize(999, 999);
    EXPECT_EQ(button.Width(), 100);
    EXPECT_EQ(button.Height(), 40);
    RecordAll(button);
    SoundAll(button);
    // The steps run in order on one button, each starting from the state the last one left. The
    // click fires on release, and the frame then goes back to 1 and not 0 because the mouse is
    // still over the button.
    struct Step
    {
        void (*act)(Button&);
        int frame;
        std::vector<int> sounds;
        std::vector<int> events;
    } steps[] = {
        {[](Button& b) { b.OnMouseEnter(); }, 1, {16}, {7}},
        {[](Button& b) { b.OnMouseDown(0, 5, 5); }, 2, {11}, {}},
        {[](Button& b) { b.OnMouseUp(0, 5, 5); }, 1, {}, {0}},
        {[](Button& b) { b.OnMouseLeave(); }, 0, {17}, {8}},
    };
    for (const Step& s : steps) {
        sound.played.clear();
        Calls().clear();
        s.act(button);
        EXPECT_EQ(button.Frame(), s.frame);
        EXPECT_EQ(sound.Ids(), s.sounds);
        EXPECT_EQ(Events(), s.events);
    }
    EXPECT_EQ(button.SourceRect(), (Rect{0, 0, 100, 40}));
}

TEST_F(ButtonTest, DisabledButtonKeepsFrameThreeAndStaysSilent)
{
    Button button(u"ok");
    button.SetImage(strip);
    RecordAll(button);
    SoundAll(button);
    // Disabling switches to frame 3 at once, and the mouse handlers must return before they touch
    // frame, sound or event.
    button.Enable(false);
    button.OnMouseEnter();
    button.OnMouseDown(0, 5, 5);
    button.OnMouseUp(0, 5, 5);
    button.OnMouseLeave();
    EXPECT_EQ(button.Frame(), 3);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(sound.played.empty());
    button.Enable(true);
    EXPECT_EQ(button.Frame(), 0);
}

TEST_F(ButtonTest, DrawsItsFrameWithThePanelFadeOnly)
{
    Button button(u"ok");
    button.SetImage(strip);
    button.SetPos(10, 20);
    // A button ignores this field, unlike the base control. Only the panel's 55 counts, giving 255
    // - 55 = 200 or 0xC8; with both the alpha would be 100.
    button.alphaReduction = 100;
    button.OnMouseDown(0, 0, 0);
    button.Draw(100, 100, 55);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Quads()[0], (Rect{110, 120, 210, 160}));
    EXPECT_EQ(QuadColours()[0], 0xC8FFFFFFu);
    // Vertices 0 and 4 are the top left and bottom right corners, so u runs from 200 / 400 to 300
    // / 400.
    EXPECT_FLOAT_EQ(Draws()[0]->vertices[0].u, 0.5f); // frame 2 of 4
    EXPECT_FLOAT_EQ(Draws()[0]->vertices[4].u, 0.75f);
}

TEST_F(ButtonTest, CommandButtonSplitsCentresAndSwitchesColours)
{
    CmdButton button(u"cmd");
    button.SetImage(strip);
    // Carriage returns and line feeds both end a line, and the empty pieces between them are
    // dropped, which leaves two lines. The caption is as wide as its widest line.
    button.SetText(u"AB\r\n\nC");
    // The caption is kept as separate lines, so the general text query still answers null.
    EXPECT_EQ(button.GetText(), nullptr);
    ASSERT_EQ(button.CaptionLines(), (std::vector<std::u16string>{u"AB", u"C"}));
    EXPECT_EQ(button.CaptionWidth(), Measure(u"AB").width);
    EXPECT_EQ(button.CaptionHeight(), 2 * testdata::kFontHeight);
    button.SetText(std::u16string(300, u'A'));
    ASSERT_EQ(button.CaptionLines().size(), 1u);
    EXPECT_EQ(button.CaptionLines()[0].size(), 255u);
    button.SetText(u"");
    EXPECT_TRUE(button.CaptionLines().empty());

    button.SetText(u"C");
    // The first colour is the normal one and the second is used while hovered. A disabled button
    // stays with the first, because its mouse handlers do nothing.
    button.SetColors(0xFF111111, 0xFF222222);
    button.OnMouseEnter();
    EXPECT_EQ(button.Color(), 0xFF222222u);
    button.OnMouseLeave();
    EXPECT_EQ(button.Color(), 0xFF111111u);
    button.Enable(false);
    button.OnMouseEnter();
    EXPECT_EQ(button.Color(), 0xFF111111u);

    button.Enable(true);
    device->calls.clear();
    button.SetPos(0, 0);
    button.Draw(10, 20, 0);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 2u); // frame, then the glyph
    // The caption is centred in the frame of 100 by 40. For one line of height 16 the top is 20 +
    // (40 - 16) / 2 = 32.
    EXPECT_EQ(quads[1].left, 10 + (100 - testdata::CharWidth('C')) / 2);
    EXPECT_EQ(quads[1].top, 20 + (40 - 16) / 2);
    EXPECT_EQ(QuadColours()[1], 0xFF111111u);
}

TEST_F(ControlTest, CheckBoxTogglesEvenWhenDisabled)
{
    CheckBox box(u"tut");
    // Five frames of 20 pixels. The steps below pass through all of them: 0 unchecked, 1 checked,
    // 2 unchecked and hovered, 3 checked and hovered, 4 checked and disabled.
    box.SetImage(Image("check.png", 100, 20));
    EXPECT_EQ(box.Width(), 20);
    RecordAll(box);
    SoundAll(box);
    box.OnMouseEnter();
    EXPECT_EQ(box.Frame(), 2);
    // The box toggles on the press, not on the release as a button does, and the event carries the
    // new state as 1 or 0.
    box.OnMouseDown(0, 1, 1);
    EXPECT_TRUE(box.IsChecked());
    EXPECT_EQ(box.Frame(), 3);
    box.OnMouseLeave();
    EXPECT_EQ(box.Frame(), 1);
    EXPECT_EQ(Events(), (std::vector<int>{7, 1, 8}));
    EXPECT_EQ(Calls()[1].args.value, 1);
    EXPECT_EQ(sound.Ids(), (std::vector<int>{16, 11, 17}));

    box.Enable(false);
    EXPECT_EQ(box.Frame(), 4);
    Calls().clear();
    // A disabled box still toggles and reports it. Unchecked and disabled has no frame of its own
    // and shares frame 2 with the hovered state.
    box.OnMouseDown(0, 1, 1);
    EXPECT_FALSE(box.IsChecked());
    EXPECT_EQ(box.Frame(), 2);
    ASSERT_EQ(Events(), (std::vector<int>{1}));
    EXPECT_EQ(Calls()[0].args.value, 0);
    box.Enable(true);
    EXPECT_EQ(box.Frame(), 0);
}

TEST_F(ControlTest, CheckBoxCaptionSitsRightOfTheBoxCentredOnIt)
{
    CheckBox box(u"tut");
    box.SetImage(Image("check.png", 100, 30));
    box.SetFont(0, 0);
    // The height comes from the font alone, so it is known before there is any text.
    EXPECT_EQ(box.CaptionHeight(), 16);
    box.SetText(u"A");
    box.SetPos(10, 10);
    box.Draw(100, 0, 0);
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    // The origin 100, the box position 10, the frame width 20 and a gap of 5 add up to 135.
    // Vertically the middle of the 30 high box is at 10 + 15, less half the text height of 16,
    // which gives 17.
    EXPECT_EQ(quads[1].left, 10 + 20 + 100 + 5);
    EXPECT_EQ(quads[1].top, 10 + 15 - 8);
}

TEST_F(ControlTest, RadioGroupKeepsExactlyOneChecked)
{
    const int image = Image("radio.png", 100, 20);
    auto group = std::make_shared<RadioGroup>();
    RadioButton a(u"a"), b(u"b"), c(u"c");
    for (RadioButton* r : {&a, &b, &c}) {
        r->SetImage(image);
        // The first button to join becomes the group's owner and is checked straight away, so a
        // group with members doesn't start out with nothing chosen.
        r->JoinGroup(group);
    }
    EXPECT_EQ(group->Owner(), &a);
    EXPECT_TRUE(a.IsChecked());
    EXPECT_FALSE(b.IsChecked());
    b.SetChecked(true);
    EXPECT_FALSE(a.IsChecked());
    EXPECT_EQ(a.Frame(), 0);
    EXPECT_TRUE(b.IsChecked());
    // Unchecking the chosen button is refused; the choice moves only by checking another one.
    b.SetChecked(false);
    EXPECT_TRUE(b.IsChecked());

    // A click on the checked button: refused by the group, hover frame, event with value 1.
    b.SetHandler(kEventValueChanged, &Record<1>, 0);
    b.OnMouseDown(0, 1, 1);
    EXPECT_TRUE(b.IsChecked());
    EXPECT_EQ(b.Frame(), 3);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].args.value, 1);
}

TEST_F(ControlTest, RadioButtonsMayBeDestroyedInAnyOrder)
{
    auto group = std::make_shared<RadioGroup>();
    std::weak_ptr<RadioGroup> watch = group;
    auto owner = std::make_unique<RadioButton>(u"a");
    auto member = std::make_unique<RadioButton>(u"b");
    owner->JoinGroup(group);
    member->JoinGroup(group);
    // After this only the buttons can keep the group alive, so the weak pointer shows whether the
    // owner alone does.
    group.reset();
    owner.reset(); // the group goes with its owner
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(member->Group(), nullptr);
    // With the owner gone the member has no group left to ask, and a change of its state must cope
    // with that.
    member->SetChecked(true);
    member.reset();
}

TEST_F(ControlTest, UnwrappedLabelTakesTheWidthOfItsText)
{
    Label label(u"l");
    label.SetPos(10, 10);
    label.SetText(u"ABC");
    EXPECT_EQ(label.Width(), Measure(u"ABC").width);
    EXPECT_EQ(label.Height(), 16);
    EXPECT_EQ(label.LaidOutText(), u"ABC");

    // An icon taller than the text sets the height and widens the label once per layout.
    const int icon = Image("icon.png", 20, 30);
    label.SetIcon(icon);
    label.SetIconGap(4);
    label.SetText(u"ABC");
    // SetText has already laid the label out. A layout that started from the current width would
    // add gap and icon again, making 48 extra pixels where 24 are right.
    label.Layout();
    EXPECT_EQ(label.Width(), Measure(u"ABC").width + 4 + 20);
    EXPECT_EQ(label.Height(), 30);
}

TEST_F(ControlTest, WrappedLabelBreaksBetweenWords)
{
    const int a = Measure(u"AAAA").width;
    // In turn: the third word doesn't fit and moves down; tabs and runs of spaces shrink to one
    // space; a line feed in the text is kept; a space just before a line feed is dropped.
    struct Case
    {
        const char16_t* text;
        int width;
        const char16_t* laidOut;
    } cases[] = {
        {u"AAAA AAAA AAAA", 2 * a + 2, u"AAAA AAAA\nAAAA"},
        {u"AAAA\tAAAA   AAAA", 10 * a, u"AAAA AAAA AAAA"},
        {u"AAAA AA\nAA AAAA", 10 * a, u"AAAA AA\nAA AAAA"},
        {u"AAAA \nAAAA", 10 * a, u"AAAA\nAAAA"},
    };
    for (const Case& c : cases) {
        Label label(u"l");
        label.SetSize(c.width, 100);
        label.SetWrap(true);
        label.SetText(c.text);
        // Converted to UTF-8 so that a failure prints readable text.
        EXPECT_EQ(platform::Utf16ToUtf8(label.LaidOutText()), platform::Utf16ToUtf8(c.laidOut))
            << Utf8(c.text);
        // A wrapped label keeps the width it was given, where an unwrapped one takes that of its
        // text.
        EXPECT_EQ(label.Width(), c.width);
    }
    // One word longer than the label: a break before it, the word kept whole.
    Label label(u"l");
    label.SetSize(200, 100);
    label.SetWrap(true);
    const std::u16string word(60, u'A');
    label.SetText(word);
    // The word doesn't fit on the first line either, so that line stays empty and the height
    // counts two lines of 16.
    EXPECT_EQ(label.LaidOutText(), u"\n" + word);
    EXPECT_EQ(label.Height(), 32);
}

TEST_F(ControlTest, LabelHoverAndClick)
{
    Label label(u"l");
    label.SetText(u"A");
    RecordAll(label);
    SoundAll(label);
    // Hovering is tracked only once a hover colour has been switched on, so this first entry
    // leaves no mark.
    label.OnMouseEnter();
    EXPECT_FALSE(label.IsHovered());
    label.SetHoverColor(true, 0xFF00FF00);
    label.OnMouseEnter();
    EXPECT_TRUE(label.IsHovered());
    label.Draw(0, 0, 0);
    EXPECT_EQ(QuadColours().at(0), 0xFF00FF00u);
    label.OnMouseLeave();
    EXPECT_FALSE(label.IsHovered());
    label.OnMouseUp(0, 0, 0);
    label.Enable(false);
    label.OnMouseUp(0, 0, 0);
    // Of all these actions only the release on the enabled label fires. Its enter and leave
    // handlers change the colour but pass on neither events nor sounds, although both were set up.
    EXPECT_EQ(Events(), (std::vector<int>{0}));
    EXPECT_TRUE(sound.played.empty());
}

TEST_F(ControlTest, StatusBarFillFollowsUnclampedValueTintStopsAtFull)
{
    StatusBar bar(u"bar");
    bar.SetImage(Image("bar.png", 100, 20));
    // The bar is half as high as its picture. Drawing issues two quads of this height, the
    // background first and the fill over it.
    EXPECT_EQ(bar.Height(), 10);
    bar.SetColors(0xFF000000, 0xFFFF0000, true);
    bar.SetHandler(kEventValueChanged, &Record<1>, 0);
    // The value may exceed the maximum of 100, and the fill grows with it to 150 pixels, past the
    // background. The tint is held at the full colour, since mixing beyond it would overflow the
    // colour channels.
    bar.SetValue(150);
    EXPECT_EQ(bar.GetValue(), 150);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].args.value, 150);
    bar.Draw(0, 0, 55);
    auto quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0], (Rect{0, 0, 100, 10}));
    EXPECT_EQ(quads[1], (Rect{0, 0, 150, 10}));
    EXPECT_EQ(QuadColours()[1], 0xC8FF0000u);

    device->calls.clear();
    bar.SetValue(50);
    bar.Draw(0, 0, 0);
    EXPECT_EQ(Quads().at(1), (Rect{0, 0, 50, 10}));
    // Half of the way from black to red is 127.5, rounded up to 0x80.
    EXPECT_EQ(QuadColours().at(1), 0xFF800000u);

    // A zero maximum draws nothing; a negative value draws no fill.
    device->calls.clear();
    bar.SetMax(0);
    bar.Draw(0, 0, 0);
    EXPECT_TRUE(Draws().empty());
    bar.SetMax(100);
    bar.SetValue(-5);
    bar.Draw(0, 0, 0);
    EXPECT_EQ(Draws().size(), 1u);
}

TEST_F(ControlTest, StatusBarSpinnerEditsTheValueWithinTheMaximum)
{
    StatusBar bar(u"bar");
    Spinner spinner(u"spin");
    // A bar by itself accepts 120. Attaching the spinner copies the maximum to it and pulls the
    // value into range, and later changes of the maximum do the same.
    bar.SetValue(120);
    bar.AttachSpinner(&spinner);
    EXPECT_EQ(bar.GetValue(), 100); // the refresh limits it
    EXPECT_EQ(spinner.Max(), 100);
    bar.SetMax(10);
    EXPECT_EQ(bar.GetValue(), 10);
    // The step is made on the spinner, which writes the result back to the bar: 10 - 1 = 9.
    spinner.Step(-1);
    EXPECT_EQ(bar.GetValue(), 9);
}

TEST_F(ControlTest, TextBoxTakesPrintableCharactersUpToItsMaximum)
{
    TextBox box(u"name");
    RecordAll(box);
    SoundAll(box);
    EXPECT_NE(box.GetText(), nullptr);
    // The cases form one typing session on the same box, so each expected text builds on the one
    // before. Characters from space to tilde are accepted. Backspace counts as an edit even when
    // the text is already empty, so the last case still fires.
    struct Case
    {
        char16_t typed;
        const char16_t* after;
        bool fires;
    } cases[] = {
        {u'A', u"A", true},   {u' ', u"A ", true},  {9, u"A ", false},    {13, u"A ", false},
        {0x15, u"A ", false}, {0x7F, u"A ", false}, {u'~', u"A ~", true}, {8, u"A ", true},
        {8, u"A", true},      {8, u"", true},       {8, u"", true},
    };
    for (const Case& c : cases) {
        Calls().clear();
        sound.played.clear();
        box.OnChar(c.typed);
        EXPECT_EQ(box.Text(), c.after) << int(c.typed);
        EXPECT_EQ(Calls().size(), c.fires ? 1u : 0u) << int(c.typed);
        if (c.fires) {
            EXPECT_EQ(Calls()[0].args.character, c.typed);
            // The typed character travels in its own field and value stays 0, unlike the other
            // controls here, which report their new value.
            EXPECT_EQ(Calls()[0].args.value, 0);
            EXPECT_EQ(sound.Ids(), (std::vector<int>{12}));
        }
    }
    // Without a limit of its own the box holds 250 characters, and text set from code is cut to
    // that as well as typed text.
    box.SetText(std::u16string(300, u'x'));
    EXPECT_EQ(box.Text().size(), 250u);
    Calls().clear();
    box.OnChar(u'y');
    EXPECT_EQ(box.Text().size(), 250u);
    EXPECT_TRUE(Calls().empty());
    // A full box refuses further characters without an event but must still let the user delete.
    box.OnChar(8);
    EXPECT_EQ(box.Text().size(), 249u);
    // A lower limit applies at once to text already in the box.
    box.SetMaxLength(5);
    EXPECT_EQ(box.Text(), u"xxxxx");
    box.Enable(false);
    box.OnChar(8);
    EXPECT_EQ(box.Text(), u"xxxxx");
}

TEST_F(ControlTest, PasteReplacesTheTextCutAndWithoutControlCharacters)
{
    std::optional<std::string> clipboard;
    // The source refers to the local variable, so later assignments to it are seen by the box. It
    // is installed for the whole program and has to be removed before the variable goes out of
    // scope.
    platform::SetClipboardSource([&] { return clipboard; });
    TextBox box(u"name");
    box.SetMaxLength(6);
    box.SetText(u"old");
    box.SetHandler(kEventValueChanged, &Record<1>, 0);
    // Control characters are removed first, giving abcdefgh, and the cut to 6 follows. Cutting
    // first would keep only a, b and c.
    clipboard = "a\tb\r\ncdefgh";
    box.OnChar(0x16);
    EXPECT_EQ(box.Text(), u"abcdef");
    // A paste changes the text without firing the value event, so a handler that follows typing
    // doesn't learn of it.
    EXPECT_TRUE(Calls().empty());
    // An empty clipboard lets Ctrl+V go on as a character, which is not printable.
    clipboard.reset();
    box.OnChar(0x16);
    EXPECT_EQ(box.Text(), u"abcdef");
    platform::SetClipboardSource({});
}

TEST_F(ControlTest, TextBoxCaretBlinksWhileFocusedAndScrollsLongText)
{
    TextBox box(u"name");
    box.SetImage(Image("textbox.png", 60, 24));
    RecordAll(box);
    box.OnFocus();
    EXPECT_TRUE(box.IsFocused());
    // The caret starts hidden when focus arrives and first appears after a full period of 600
    // ticks.
    box.Update();
    EXPECT_FALSE(box.IsCaretShown());
    ticks += 600;
    box.Update();
    EXPECT_TRUE(box.IsCaretShown());
    // The period is counted from the last change: 599 ticks leave the caret as it is and one more
    // hides it.
    ticks += 599;
    box.Update();
    EXPECT_TRUE(box.IsCaretShown());
    ticks += 1;
    box.Update();
    EXPECT_FALSE(box.IsCaretShown());
    // One more period shows the caret again, so the draw below has it as its last quad.
    ticks += 600;
    box.Update();

    box.SetText(u"AAAAAAAAAAAAAAAA");
    box.Draw(0, 0, 0);
    const int width = Measure(u"AAAAAAAAAAAAAAAA").width;
    // Text, caret and a margin of 3 on either side have to fit into 60 pixels. What is left over
    // moves the text to the left, which keeps its end and the caret in view.
    const int excess = width + 6 + Measure(u"|").width - 60;
    const auto quads = Quads();
    ASSERT_GE(quads.size(), 2u);
    EXPECT_EQ(quads[1].left, 3 - excess);
    EXPECT_EQ(quads.back().left, 3 - excess + width); // the caret after the text
    const auto viewports = device->CallsOf(platform::gfx::RecordedCall::Kind::SetViewport);
    // The first viewport clips the scrolled text to the inside of the box, 60 - 6 by 24 - 6. The
    // second ends the clipping, so that later drawing isn't cut off.
    ASSERT_EQ(viewports.size(), 2u);
    EXPECT_EQ(viewports[0]->viewport.x, 3);
    EXPECT_EQ(viewports[0]->viewport.width, 54);
    EXPECT_EQ(viewports[0]->viewport.height, 18);
    box.OnFocusLost();
    EXPECT_FALSE(box.IsFocused());
    EXPECT_EQ(Events(), (std::vector<int>{5, 6}));
}

TEST_F(ControlTest, AnimationFramesAndStrips)
{
    const int sheet = Image("anim.png", 120, 60);
    // With strips across, a frame is 120 / 4 by 60 / 2, and frame 2 of strip 1 starts at (2 * 30,
    // 1 * 30). With strips down, it is 120 / 2 by 60 / 4 and starts at (1 * 60, 2 * 15).
    struct Case
    {
        bool across;
        int frameWidth, frameHeight;
        Rect strip1Frame2;
    } cases[] = {
        {true, 30, 30, {60, 30, 90, 60}},   // 2 rows of 4 frames
        {false, 60, 15, {60, 30, 120, 45}}, // 2 columns of 4 frames
    };
    for (const Case& c : cases) {
        AnimCtrl anim(u"a");
        anim.SetImage(sheet);
        anim.SetAnimation(2, 4, c.across);
        EXPECT_EQ(anim.FrameWidth(), c.frameWidth);
        EXPECT_EQ(anim.FrameHeight(), c.frameHeight);
        EXPECT_EQ(anim.Width(), c.frameWidth);
        anim.Play(1, false);
        for (int i = 0; i < 2; ++i) {
            // The animation moves on by one frame per update once 10 ticks have passed, so the
            // clock has to advance before each call.
            ticks += 10;
            anim.Update();
        }
        EXPECT_EQ(anim.SourceRect(), c.strip1Frame2);
    }
    AnimCtrl anim(u"a");
    anim.SetImage(sheet);
    anim.SetAnimation(0, 0, true); // counts raised to 1
    EXPECT_EQ(anim.FrameWidth(), 120);
    anim.SetAnimation(2, 3, true);
    // Strip 5 doesn't exist among two, and strip 0 is played in its place.
    anim.Play(5, false);
    EXPECT_EQ(anim.Strip(), 0);
    anim.Update(); // no tick yet
    EXPECT_EQ(anim.Frame(), 0);
    // Three frames: the updates reach 1, then 2, then return to 0. Since looping is off, the
    // animation stops there, on its first frame and not its last.
    for (int i = 0; i < 3; ++i) {
        ticks += 10;
        anim.Update();
    }
    EXPECT_EQ(anim.Frame(), 0);
    EXPECT_FALSE(anim.IsPlaying());
    anim.Play(1, true);
    ticks += 10;
    anim.Update();
    anim.SetHandler(kEventClick, &Record<0>, 0);
    anim.OnMouseUp(0, 0, 0);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].args.value, 1);
}

} // namespace
