// The console on its own: line editing, the history's limits, its own commands and its drawing.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/app/Console.h"
#include "framework/app/FakeScreens.h"
#include "framework/app/GameApp.h"
#include "framework/graphic/GraphicTestData.h"
#include "platform/Text.h"
#include "platform/gfx/MessageQueue.h"

namespace {

namespace gfx = platform::gfx;

// An application that only records the lines handed to it.
class LineRecorder : public GameApp
{
public:
    bool Run() override { return true; }
    void OnKeyDown(int) override {}
    void OnConsoleCommand(std::u16string_view line) override { lines.emplace_back(line); }
    void Update() override {}
    void Render() override {}
    int Main(std::string_view) override { return 0; }

    std::vector<std::u16string> lines;
};

// Each test gets a shown console 250 high over a small picture, with fake effects, and with exits
// recorded so that no command ends the test program. The recorder is never handed to the console,
// yet command lines reach it, so it has to exist while commands run.
class ConsoleTest : public testdata::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        testdata::WritePicture(root / "console.pic", 16, 16, 0xFF303030);
        console.Init(u"console.pic", 250);
        console.SetShown(true);
        console.SetPostEffects(&effects);
        console.SetExitHandler([this](int code) { exits.push_back(code); });
    }

    // Feeds the console directly, without a message queue. The cast to unsigned char keeps a
    // character above 0x7F from arriving as a negative code.
    void Type(std::string_view text)
    {
        for (char c : text)
            console.OnChar(static_cast<unsigned char>(c));
    }
    void Enter(std::string_view text)
    {
        Type(text);
        console.OnKey(gfx::kVkReturn);
    }

    Console console;
    LineRecorder app;
    apptest::FakePostEffects effects;
    std::vector<int> exits;
};

TEST_F(ConsoleTest, TypingKeepsOnlyCommandCharactersInUpperCase)
{
    // Letters turn to upper case; digits, spaces and the hyphen stay. The dot and the slash
    // vanish, so "a.b/c-1 2" becomes "ABC-1 2", and the third case leaves nothing but the prompt.
    struct Case
    {
        const char* typed;
        const char16_t* input;
    } cases[] = {
        {"exit", u"> EXIT"},
        {"a.b/c-1 2", u"> ABC-1 2"},
        {"\t\x1b~", u"> "},
    };
    for (const Case& c : cases) {
        Type(c.typed);
        EXPECT_EQ(console.Input(), c.input) << c.typed;
        // The prompt "> " is part of the input and is two characters long, so stopping at 2
        // empties the line for the next case.
        while (console.Input().size() > 2)
            console.OnKey(gfx::kVkBack);
    }
    console.OnKey(gfx::kVkBack);
    EXPECT_EQ(console.Input(), u"> ") << "Backspace on the bare prompt changes nothing";
    // The limit counts the prompt as well, so fewer than kMaxInput of the 100 characters fit.
    Type(std::string(100, 'x'));
    EXPECT_EQ(console.Input().size(), Console::kMaxInput);
    console.SetShown(false);
    console.OnKey(gfx::kVkBack);
    console.OnChar('Y');
    EXPECT_EQ(console.Input().size(), Console::kMaxInput) << "a hidden console takes nothing";
}

TEST_F(ConsoleTest, OwnCommandsAndTheRestForTheApplication)
{
    Enter("exit");
    Enter("Quit");
    // "Quit" matches in mixed case because typing has already turned it into "QUIT". Both words
    // exit with code 0.
    EXPECT_EQ(exits, (std::vector<int>{0, 0}));
    Enter("VERSION");
    EXPECT_EQ(console.History().front(), u"Korvane 1.4");
    // Switched on by hand first, so that OFF has something to change.
    effects.enabled = true;
    Enter("POSTFILTER OFF");
    EXPECT_FALSE(effects.enabled);
    Enter("POSTFILTER ON");
    EXPECT_TRUE(effects.enabled);
    Enter("GINFO ON");
    Enter("TRACE ON");
    // The list holds just these two lines, which also proves that exit, quit, VERSION and
    // POSTFILTER were not passed on.
    EXPECT_EQ(app.lines, (std::vector<std::u16string>{u"GINFO ON", u"TRACE ON"}));
    EXPECT_EQ(console.History().front(), u"TRACE ON") << "every line is kept before it runs";
    // The line "CLS" goes into the history before it runs, so the command wipes its own entry too.
    Enter("cls");
    EXPECT_TRUE(console.History().empty());
    // "VERSION" and "POSTFILTER" are exact: lower case goes to the application.
    console.Execute(u"version");
    EXPECT_EQ(app.lines.back(), u"version");
}

TEST_F(ConsoleTest, HistoryKeepsTheNewest1024AndScrollStopsAtTheOldest)
{
    for (int i = 0; i < 1025; ++i)
        console.Print("line " + std::to_string(i));
    ASSERT_EQ(console.History().size(), Console::kMaxHistory);
    EXPECT_EQ(console.History().back(), u"line 1");
    EXPECT_EQ(console.History().front(), u"line 1024");
    // Key 0x21 moves one entry towards the oldest and 0x22 one back. 2000 presses stop at 1023,
    // the index of the last of 1024 entries.
    for (int i = 0; i < 2000; ++i)
        console.OnKey(0x21);
    EXPECT_EQ(console.Scroll(), 1023);
    console.OnKey(0x22);
    EXPECT_EQ(console.Scroll(), 1022);
    console.AddLine(u"new");
    EXPECT_EQ(console.Scroll(), 0) << "a new line shows the newest again";
    console.Print(std::string(300, 'z'));
    EXPECT_EQ(console.History().front().size(), Console::kMaxPrint);
}

TEST_F(ConsoleTest, LineBreaksCountAsLines)
{
    struct Case
    {
        const char16_t* text;
        // The count is the number of breaks plus one, so a lone break makes two lines and an empty
        // text still takes one.
        int lines;
    } cases[] = {{u"", 1}, {u"one", 1}, {u"a\nb\nc", 3}, {u"\n", 2}};
    for (const Case& c : cases)
        EXPECT_EQ(Console::CountLines(c.text), c.lines) << platform::Utf16ToUtf8(c.text);
}

TEST_F(ConsoleTest, DrawsThePictureThenLinesUpwardsUntilTheTop)
{
    console.SetShown(false);
    device->calls.clear();
    console.Draw();
    EXPECT_TRUE(Draws().empty()) << "hidden";
    console.SetShown(true);
    const int perEntry = testdata::kFontHeight * 3;
    // Whole entries of three lines that fit above the input line. Three more are added below, so
    // the drawing has to stop by itself at the panel's top.
    const int fitting = (250 - 10 - testdata::kFontHeight - 1) / perEntry; // entries above the input
    for (int i = 0; i < fitting + 3; ++i)
        console.AddLine(u"A\nB\nC");
    device->calls.clear();
    console.Draw();
    const auto draws = Draws();
    ASSERT_FALSE(draws.empty());
    // The picture is drawn first, so the largest y in the first draw is its lower edge.
    float bottom = 0;
    for (const auto& v : draws.front()->vertices)
        bottom = std::max(bottom, v.y);
    EXPECT_NEAR(bottom, 250.0f, 1.0f) << "the picture covers the panel's height";
    // Every glyph drawn lies inside the panel: the entries stop before the top.
    for (const auto* draw : draws)
        for (const auto& v : draw->vertices)
            EXPECT_GE(v.y, -1.0f);
}

} // namespace
