// The tutorial reader and its step cursor: what the tag stream yields, paging across groups, and
// broken or hostile files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "screens/game/TutorialScript.h"
#include "support/TempDir.h"

namespace {

// Feeds tutorial text to the reader and checks the groups and steps it yields, then the order in
// which the cursor gives the steps out. Most tests pass a string straight to LoadText, while one
// goes through Load with real files under a temporary data root. SetCursor chooses a group, and
// the next call of NextStep gives the first step from there on; Walk turns a string of plus and
// minus signs into such calls and collects the texts. Both calls return null when there is no step
// in that direction.
std::u16string U(std::string_view text)
{
    return platform::Utf8ToUtf16(text);
}

// Null becomes "(none)", so a missing step can be told from a step with empty text.
std::string TextOf(const TutorialStep* step)
{
    return step ? platform::Utf16ToUtf8(step->text) : "(none)";
}

// Two groups of two and one steps, one step per line as the sample file writes them.
constexpr const char* kTwoGroups = "\xEF\xBB\xBF<tutorial>\r\n"
                                   "<group>First\r\n"
                                   "<p><pos_x>300<pos_y>200<skip_id>END_TURN<text>a1</text>\r\n"
                                   "<p><img>menu\\x.pic<img_x>10<img_y>20<text>a2</text>\r\n"
                                   "<group>Second\r\n"
                                   "<p><point_x>50<point_y>60<point_ctrl>end<text>b1</text>\r\n"
                                   "<end>\r\n";

class TutorialScriptTest : public ::testing::Test
{
protected:
    // Each call replaces what the script held before, which lets the table tests reuse one object.
    void Read(std::string_view text) { script.LoadText(U(text)); }
    // The texts that repeated calls of next (+) or previous (-) give out.
    std::vector<std::string> Walk(std::string_view moves)
    {
        std::vector<std::string> shown;
        for (char move : moves)
            shown.push_back(TextOf(move == '+' ? script.NextStep() : script.PrevStep()));
        return shown;
    }
    TutorialScript script;
};

TEST_F(TutorialScriptTest, ReadsGroupsStepsAndAttributes)
{
    Read(kTwoGroups);
    ASSERT_EQ(script.GroupCount(), 2);
    // A group name runs up to the next tag and keeps the line break in between.
    EXPECT_EQ(script.GroupName(0), u"First\r\n");
    // With two groups the valid indexes are 0 and 1; others give an empty name and no error.
    EXPECT_EQ(script.GroupName(2), u"");
    EXPECT_EQ(script.GroupName(-1), u"");
    const TutorialGroup& first = script.Group(0);
    ASSERT_EQ(first.steps.size(), 2u);
    const TutorialStep& a1 = *first.steps[0];
    EXPECT_EQ(a1.posX, 300);
    EXPECT_EQ(a1.posY, 200);
    EXPECT_EQ(a1.skipId, u"END_TURN");
    EXPECT_FALSE(a1.hasPoint);
    EXPECT_EQ(a1.number, 1);
    // The step points at the name stored in its group and holds no copy, so it depends on the
    // group staying where it is.
    EXPECT_EQ(a1.groupName, &first.name);
    // Without a position the step keeps the window where the step before put it.
    const TutorialStep& a2 = *first.steps[1];
    EXPECT_EQ(a2.posX, 300);
    EXPECT_EQ(a2.posY, 200);
    EXPECT_EQ(a2.img, u"menu\\x.pic");
    EXPECT_EQ(a2.imgX, 10);
    EXPECT_EQ(a2.imgY, 20);
    EXPECT_EQ(a2.number, 2);
    const TutorialStep& b1 = *script.Group(1).steps[0];
    // -1 marks a step for which no position is known.
    EXPECT_EQ(b1.posX, -1) << "positions do not carry over into the next group";
    EXPECT_TRUE(b1.hasPoint);
    EXPECT_FLOAT_EQ(b1.pointX, 50.0f);
    EXPECT_FLOAT_EQ(b1.pointY, 60.0f);
    EXPECT_EQ(b1.pointCtrl, u"end");
}

TEST_F(TutorialScriptTest, PagesAcrossGroupsAndBackFromThePastEnd)
{
    Read(kTwoGroups);
    // The cursor stands before the group's first step, so the first step forward gives a1 and does
    // not skip it.
    script.SetCursor(0);
    EXPECT_EQ(Walk("+++"), (std::vector<std::string>{"a1", "a2", "b1"}));
    // Back from the first step of a group: the last step of the group before.
    EXPECT_EQ(Walk("-"), (std::vector<std::string>{"a2"}));
    // The cursor is on b1, the last step, when the next walk starts. Two steps forward find
    // nothing, and the one back gives a2, not b1.
    EXPECT_EQ(Walk("+"), (std::vector<std::string>{"b1"}));
    // Past the very last step nothing new; one back then gives the step before the last.
    EXPECT_EQ(Walk("++-"), (std::vector<std::string>{"(none)", "(none)", "a2"}));
    // Before the first step nothing; forward again goes on after the step shown.
    EXPECT_EQ(Walk("--+"), (std::vector<std::string>{"a1", "(none)", "a2"}));
}

TEST_F(TutorialScriptTest, GroupsWithoutStepsArePassedOver)
{
    Read("<group>Empty<group>One<p><text>o1</text><group>Hollow<group>Two<p><text>t1</text><group>Last");
    ASSERT_EQ(script.GroupCount(), 5);
    EXPECT_TRUE(script.Group(0).steps.empty());
    EXPECT_TRUE(script.Group(4).steps.empty());
    script.SetCursor(0);
    // The walk starts in "Empty" and reaches o1, passes "Hollow" to t1, then runs off the end
    // because "Last" has no steps. One step back from there gives o1, the step before the last.
    EXPECT_EQ(Walk("+++-"), (std::vector<std::string>{"o1", "t1", "(none)", "o1"}));
    // Going back from o1 finds nothing, and forward then gives o1 again. This differs from a
    // script whose first group has steps: there a failed step back from a1 is followed by a2.
    EXPECT_EQ(Walk("-+"), (std::vector<std::string>{"(none)", "o1"}));
    // Picking the title of a group without steps shows the first step of the next one.
    script.SetCursor(2);
    EXPECT_EQ(Walk("+"), (std::vector<std::string>{"t1"}));
}

TEST_F(TutorialScriptTest, TagRules)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::vector<std::string> steps; // every step's text, group after group
        int groups;
    };
    // The steps of all groups are compared as one list, and the group count separately, because a
    // group may be kept without steps. "<group>A<p><text>" ends before the text has a value, so it
    // yields one group and no step, while "<group>A<p><text>a" still yields the step a.
    const Case cases[] = {
        {"a tutorial tag discards the groups before it",
         "<group>Old<p><text>old</text><tutorial><group>New<p><text>new</text>",
         {"new"},
         1},
        {"end stops reading", "<group>A<p><text>a</text><end><group>B<p><text>b</text>", {"a"}, 1},
        {"end before any group", "<tutorial><end><group>B<p><text>b</text>", {}, 0},
        {"tag names ignore case", "<GROUP>A<P><TEXT>a</TEXT><Text>b</Text>", {"a", "b"}, 1},
        {"a step may start with its text", "<group>A<text>a</text><text>b</text>", {"a", "b"}, 1},
        {"unknown tags take no value", "<group>A<p><bold><text>a</text>", {"a"}, 1},
        {"a step without /text ends at the end of the file", "<group>A<p><text>a", {"a"}, 1},
        {"no group, no step", "<tutorial>just words<end>", {}, 0},
        {"a group name at the very end", "<group>", {}, 0},
        {"an attribute without its value", "<group>A<p><text>", {}, 1},
        {"empty", "", {}, 0},
    };
    for (const Case& c : cases) {
        Read(c.text);
        std::vector<std::string> steps;
        // Reads the groups directly and not through the cursor, so a failure here points at the
        // reader.
        for (int g = 0; g < script.GroupCount(); ++g)
            for (const auto& step : script.Group(g).steps)
                steps.push_back(platform::Utf16ToUtf8(step->text));
        EXPECT_EQ(steps, c.steps) << c.name;
        EXPECT_EQ(script.GroupCount(), c.groups) << c.name;
    }
}

TEST_F(TutorialScriptTest, NumbersAndFieldSizes)
{
    struct Case
    {
        const char* value;
        int expected;
    };
    // A number may have leading blanks and a sign, and reading stops at the first other character:
    // "12px" gives 12 and "x" gives 0. Values out of range are held at the limits of int. The
    // lowest is written as -2147483647 - 1 because 2147483648 itself does not fit an int.
    const Case cases[] = {{" 42", 42},
                          {"-7", -7},
                          {"12px", 12},
                          {"x", 0},
                          {"99999999999", 2147483647},
                          {"-99999999999", -2147483647 - 1},
                          {"+5", 5}};
    for (const Case& c : cases) {
        Read(std::string("<group>A<p><img_x>") + c.value + "<text>t</text>");
        // Must stop the test on failure, since the next line indexes the first step.
        ASSERT_EQ(script.Group(0).steps.size(), 1u) << c.value;
        EXPECT_EQ(script.Group(0).steps[0]->imgX, c.expected) << c.value;
    }
    Read("<group>A<p><skip_id>" + std::string(100, 's') + "<point_ctrl>" + std::string(100, 'c') +
         "<text>t</text>");
    // Both values are 100 characters long and are cut to their field's limit; the step itself is
    // kept.
    EXPECT_EQ(script.Group(0).steps[0]->skipId.size(), TutorialStep::kSkipIdLength);
    EXPECT_EQ(script.Group(0).steps[0]->pointCtrl.size(), TutorialStep::kPointCtrlLength);
}

TEST_F(TutorialScriptTest, EmptyScriptGivesNoStepEitherWay)
{
    Read("nothing here");
    script.SetCursor(0);
    // With no groups at all, neither direction may look for one, and repeated calls change
    // nothing.
    EXPECT_EQ(Walk("+-+-"), (std::vector<std::string>{"(none)", "(none)", "(none)", "(none)"}));
}

TEST_F(TutorialScriptTest, LoadsUtf16FileAndRefusesMissingOrHugeOnes)
{
    TempDir dir;
    // The data root is shared by the whole process and Load finds its files under it. It is set
    // back at the end so that later tests do not look in this temporary directory.
    platform::SetDataRoot(dir.Path());
    std::string bytes = Utf16LeBytes(U(kTwoGroups));
    dir.Write("tutorial_eng.txt", bytes + "\x01"); // an odd last byte is no character
    script.Load(u"tutorial_eng.txt");
    EXPECT_EQ(script.GroupCount(), 2);

    try {
        script.Load(u"tutorial_xyz.txt");
        // Reached only if Load returns normally, which would otherwise let the test pass without
        // checking the error.
        ADD_FAILURE() << "a missing file must throw";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Description(), u"Cannot open a tutorial file. File does not exist or access denied!");
        EXPECT_EQ(error.Parameters(), u"Filename: tutorial_xyz.txt");
        // The reported file and line are compared as fixed values, so they are part of the
        // expected error like its text.
        EXPECT_EQ(error.File(), u".\\TutorialCtrl");
        EXPECT_EQ(error.Line(), 243);
    }

    {
        // The inner block closes the stream, so the file has its full size before Load opens it.
        std::ofstream huge(dir / "tutorial_big.txt", std::ios::binary);
        // Seeking past the limit and writing one byte gives a file of kMaxFileBytes + 3 bytes
        // without writing the content in between.
        huge.seekp(static_cast<std::streamoff>(TutorialScript::kMaxFileBytes) + 2);
        huge.put('\0');
    }
    EXPECT_THROW(script.Load(u"tutorial_big.txt"), Exception);
    platform::SetDataRoot(".");
}

// Broken files of every shape read without a fault: random tag soup never crashes or reads a step
// out of its group.
TEST_F(TutorialScriptTest, TagSoupNeverBreaksTheCursor)
{
    const char16_t* pieces[] = {u"<",       u">",        u"\t",  u"group", u"p",  u"text",
                                u"/text",   u"tutorial", u"end", u"pos_x", u"-3", u"img",
                                u"skip_id", u"point_x",  u"x",   u"\r\n"};
    // A fixed start value makes the same 200 texts on each run, so a failure can be repeated.
    std::uint32_t state = 1;
    for (int round = 0; round < 200; ++round) {
        std::u16string soup;
        for (int k = 0; k < 60; ++k) {
            // The unsigned arithmetic wraps by definition. The piece is chosen from the upper bits
            // because the low bits of such a generator repeat after a short cycle.
            state = state * 214013u + 2531011u;
            soup += pieces[(state >> 16) % std::size(pieces)];
        }
        script.LoadText(soup);
        // Gives -1 to 3, so the cursor is also set before the first group and, in texts with few
        // groups, past the last.
        script.SetCursor(static_cast<int>(state % 5) - 1);
        for (char move : std::string("++-+++---++-")) {
            const TutorialStep* step = move == '+' ? script.NextStep() : script.PrevStep();
            // Null is a proper result here. Only a step that is given out has to carry a number
            // from 1 up and a link to its group's name.
            if (step) {
                ASSERT_GE(step->number, 1);
                ASSERT_NE(step->groupName, nullptr);
            }
        }
    }
}

} // namespace
