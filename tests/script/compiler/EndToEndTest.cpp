// Compiled scripts loaded with strict directives and run: console output and exported variables.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CompileTestData.h"
#include "script/Streams.h"
#include "script/VirtualMachine.h"

namespace vesk::vesk_compile {
namespace {

using Strings = std::vector<std::string>;

// Compiles scripts, loads the assembly text into a virtual machine and checks what the run leaves
// behind. CaptureConsole replaces the console stream for each test, so script output, compiler
// messages and engine messages end up in one list. The fixture's CompileAndRun passes the compiled
// text to RunAssembly, which loads it, notes the stack height and runs main. Afterwards Int, Float
// and Text read exported variables from the script's memory, and a test can call public methods on
// the still loaded script.
class CaptureConsole : public ConsoleStream
{
public:
    // A script that reads gets an empty line at once instead of waiting for input. A buffer of
    // size 0 has no room even for the terminator, so nothing is written.
    void ReadLine(char* buffer, std::size_t size) override
    {
        if (size > 0)
            buffer[0] = '\0';
    }
    // The view is copied into a string of its own, so the list stays valid after the caller's
    // buffer is gone.
    void WriteLine(std::string_view text) override { lines.emplace_back(text); }

    // The lines a script wrote, without the compiler's and the engine's own "-->" lines.
    Strings ScriptLines() const
    {
        Strings out;
        for (const std::string& line : lines) {
            // rfind with position 0 can match only at the start of the line, so a script line with
            // an arrow further in is kept.
            if (line.rfind("-->", 0) != 0)
                out.push_back(line);
        }
        return out;
    }

    // Holds everything written, in order. Tests that run several scripts must clear it between
    // them.
    Strings lines;
};

class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override { SetConsoleStream(&console_); }
    // Runs before the fixture's members are destroyed, so the global stream no longer points to
    // console_ when it goes away.
    void TearDown() override { ResetStreams(); }

    // Static because it supplies the initial value of vm_ while the fixture is still being
    // constructed.
    static VMSettings Strict()
    {
        VMSettings settings;
        settings.strictDirectives = 1;
        settings.reportOnly = 0; // errors reach the test
        return settings;
    }

    // Compiles the source, loads it and runs main.
    void CompileAndRun(const std::string& source)
    {
        const auto compiled = testing::CompileSource(source);
        ASSERT_TRUE(compiled.ok) << compiled.message << " at line " << compiled.line;
        RunAssembly(compiled.text);
    }

    void RunAssembly(const std::string& text)
    {
        vm_.LoadProcess(script_, text, false, kSourceMemory);
        // Taken after loading and before running, so that whatever loading puts on the stack
        // belongs to the base and only entries left by the run count.
        baseHeight_ = vm_.SharedStack().Size();
        vm_.Run(script_);
        EXPECT_EQ(vm_.SharedStack().Size(), baseHeight_) << "the run left entries on the stack";
    }

    // The value of an exported (@var_map) variable, read as its type's width.
    std::int32_t Int(const std::string& name) const
    {
        Variable var;
        EXPECT_TRUE(script_.variables.Find(name, var)) << name;
        // Starts at zero because a BOOL fills only one byte of it; the other bytes must not hold
        // leftovers when the word is compared with 0 or 1.
        std::uint32_t word = 0;
        var.memory->Read(var.block, var.address, &word, ValueTypeSize(var.type));
        return static_cast<std::int32_t>(word);
    }
    float Float(const std::string& name) const
    {
        const std::int32_t word = Int(name);
        float f;
        // Copies the bits unchanged; a cast would convert the integer's value instead.
        std::memcpy(&f, &word, sizeof f);
        return f;
    }
    std::string Text(const std::string& name) const
    {
        Variable var;
        EXPECT_TRUE(script_.variables.Find(name, var)) << name;
        // A string variable holds an integer word that leads to its text in the script's memory,
        // not the characters themselves.
        return var.memory->ReadString(Int(name));
    }

    CaptureConsole console_;
    // Declared before script_, so it is destroyed after it.
    VirtualMachine vm_{Strict()};
    Script script_;
    std::int32_t baseHeight_ = 0;
};

TEST_F(EndToEnd, WhileBreakIfElseAndRepeat)
{
    CompileAndRun("class Loops {\n public property int total;\n public property int steps;\n"
                  " method void main() {\n total = 0; steps = 0;\n"
                  " while (true) {\n steps += 1;\n if (steps > 10) { break; }\n"
                  " if (steps % 2 == 0) { total += steps; } else { total -= 1; }\n }\n"
                  " repeat { steps -= 3; } untill (steps <= 0)\n }\n}");
    // steps runs from 1 to 11 and the break comes before total is touched at 11. The even steps 2
    // to 10 add 30 and the five odd ones take away 1 each.
    EXPECT_EQ(Int("total"), 30 - 5);
    // The repeat loop goes from 11 through 8, 5 and 2 to -1, the first value that meets its
    // condition.
    EXPECT_EQ(Int("steps"), -1);
}

TEST_F(EndToEnd, IntegerAndFloatArithmetic)
{
    CompileAndRun("class A {\n public property int i;\n public property int j;\n public property int k;\n"
                  " public property float h;\n public property float g;\n public property bool b;\n"
                  " public property bool c;\n"
                  " method void main() {\n"
                  " i = -7 + 3 * (2 - 5) / 2 % 4;\n" // 3 * -3 = -9, / 2 = -4, % 4 = 0
                  " j = 17 % 5 - -2;\n"
                  " k = 7 / 2;\n"
                  " h = 7.0 / 2.0;\n"
                  " g = 1.5; g *= -g;\n"
                  " b = !(i < 0) || j == 4 && k != 3;\n"
                  " c = i <= -7 ^^ false;\n"
                  " }\n}");
    // Integer division drops the fraction towards zero, so -9 / 2 is -4; rounding down to -5 would
    // give -1 after % 4 and -8 in the end.
    EXPECT_EQ(Int("i"), -7);
    // 17 % 5 is 2, and subtracting -2 gives 4, so the second minus must be read as a sign.
    EXPECT_EQ(Int("j"), 4);
    EXPECT_EQ(Int("k"), 3);
    EXPECT_FLOAT_EQ(Float("h"), 3.5f);
    // The right side is worked out before the multiplication: 1.5 times -1.5.
    EXPECT_FLOAT_EQ(Float("g"), -2.25f);
    // i is -7, so the negated part is false; j == 4 is true but k != 3 is false, which leaves the
    // whole false.
    EXPECT_EQ(Int("b"), 0);
    EXPECT_EQ(Int("c"), 1);
}

TEST_F(EndToEnd, LoopBoundsAboveTwoToTheTwentyFourRunEveryIteration)
{
    // 16777217 and above have no exact 32-bit float: a comparison through floats stops early.
    CompileAndRun("class A {\n public property int i;\n public property int count;\n"
                  " public property bool same;\n"
                  " method void main() {\n i = 16777200; count = 0;\n"
                  " while (i < 16777220) { i += 1; count += 1; }\n"
                  " same = 16777217 == 16777216;\n }\n}");
    EXPECT_EQ(Int("i"), 16777220);
    // As a float 16777219 rounds to 16777220, so such a comparison would end the loop after 19
    // rounds.
    EXPECT_EQ(Int("count"), 20);
    EXPECT_EQ(Int("same"), 0);
}

TEST_F(EndToEnd, AssigningStringsAgainAndAgainHoldsConstantMemory)
{
    CompileAndRun(
        "class A {\n public property string s;\n public property string copy;\n"
        " public property string kept;\n public property int n;\n"
        " method void main() {\n kept = \"abc\"; copy = kept; kept = \"def\"; kept = kept;\n }\n"
        " public method void churn() {\n n = 0;\n"
        " while (n < 1000) { s = apiIntToStr(n); copy = s; s = apiStrCat(s, \"x\"); n += 1; }\n }\n}");
    EXPECT_EQ(Text("copy"), "abc"); // a copy keeps its string when the original is overwritten
    EXPECT_EQ(Text("kept"), "def");
    // One round is run before measuring, because s has no string yet and copy still holds the
    // short "abc" from main. Every round ends with the same two texts, so later rounds must give
    // the same block and byte counts.
    vm_.CallFunction(script_, script_.GetFunction("churn"));
    const std::int32_t live = vm_.Memory().LiveBlocks();
    const std::int64_t bytes = vm_.Memory().TotalBytes();
    for (int round = 0; round < 3; ++round)
        vm_.CallFunction(script_, script_.GetFunction("churn"));
    EXPECT_EQ(vm_.Memory().LiveBlocks(), live);
    EXPECT_EQ(vm_.Memory().TotalBytes(), bytes);
    // In the last pass n is 999: copy takes "999" before s is replaced by the longer text, and
    // must not follow it.
    EXPECT_EQ(Text("s"), "999x");
    EXPECT_EQ(Text("copy"), "999");
}

TEST_F(EndToEnd, StringBuildingAndHostCalls)
{
    // apiStrLen has to be imported by the script, while the other calls used here are standard
    // ones that the compiler adds itself.
    CompileAndRun(
        "import apiStrLen();\nclass A {\n public property string name;\n public property int length;\n"
        " public property int same;\n"
        " method void main() {\n name = \"Korv\";\n name = apiStrCat(name, \"ane\");\n"
        " length = apiStrLen(name);\n same = apiStrCmp(name, \"Korvane\");\n"
        " apiWriteLn(apiStrCat(\"Hello, \", name));\n apiWrite(length);\n debug \"done\";\n }\n}");
    EXPECT_EQ(Text("name"), "Korvane");
    EXPECT_EQ(Int("length"), 7);
    EXPECT_EQ(Int("same"), 0);
    // apiWriteLn reaches the console as two writes, the text and then a line break, while apiWrite
    // and debug give one entry each.
    EXPECT_EQ(console_.ScriptLines(), (Strings{"Hello, Korvane", "\n", "7", "done"}));
}

TEST_F(EndToEnd, MethodsCallMethodsAndBareReturnsComeBackCleanly)
{
    CompileAndRun("class A {\n public property int x;\n public property int calls;\n"
                  " method int three() { return 3; }\n"
                  " method void early() {\n calls += 1;\n if (x > 0) { return; }\n x = 100;\n }\n"
                  " method void main() {\n x = three() + three();\n early();\n early();\n x += 1;\n }\n}");
    // x is 6 before the first call, so both calls of early return at the bare return. If that
    // return did not leave the method, x would be set to 100 and end as 101.
    EXPECT_EQ(Int("x"), 7);
    EXPECT_EQ(Int("calls"), 2);
}

TEST_F(EndToEnd, PublicFunctionsAreCalledByNameAndPrivateOnesAreHidden)
{
    CompileAndRun("class A {\n public property int count;\n"
                  " public method void bump() { count += 10; }\n"
                  " method void secret() { count = -1; }\n"
                  " method void main() { count = 1; }\n}");
    EXPECT_EQ(Int("count"), 1);
    vm_.CallFunction(script_, script_.GetFunction("bump"));
    vm_.CallFunction(script_, script_.GetFunction("bump"));
    // The script keeps its memory after main has ended, so the two calls build on the 1 left
    // there: 1 + 10 + 10.
    EXPECT_EQ(Int("count"), 21);
    EXPECT_EQ(vm_.SharedStack().Size(), baseHeight_);
    // Only public methods are written to the function map, so a private name cannot be looked up
    // in the loaded script.
    EXPECT_THROW(script_.GetFunction("secret"), VMExcep);
}

TEST_F(EndToEnd, GoldenAndSampleSourcesLoadStrictlyAndRun)
{
    struct Case
    {
        const char* path;
        Strings lines;
    };
    const Case cases[] = {
        {"tests/script/compiler/golden/Strings.src", {"Hello, Korvane", "\n", "starts with Kor"}},
        {"tests/script/compiler/golden/Expressions.src", {"-7"}},
        {"data/scripts/Hello.src", {"Hello", "\n", "line 1", "\n", "line 2", "\n", "line 3", "\n"}},
        {"data/scripts/Tally.src", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Cleared for each script, since all of them write to the same console.
        console_.lines.clear();
        Compiler compiler;
        std::string text;
        ASSERT_TRUE(compiler.Compile((std::filesystem::path(KORV_TEST_SOURCE_DIR) / c.path).string(), nullptr,
                                     &text, false));
        Script script;
        vm_.LoadProcess(script, text, false, kSourceMemory);
        vm_.Run(script);
        EXPECT_EQ(console_.ScriptLines(), c.lines);
        // Unloaded while the local Script still exists, as vm_ goes on to the next case and
        // outlives it.
        vm_.UnloadProcess(script);
    }
}

TEST_F(EndToEnd, SampleTallyComputesItsResults)
{
    Compiler compiler;
    std::string text;
    ASSERT_TRUE(compiler.Compile(std::string(KORV_TEST_SOURCE_DIR) + "/data/scripts/Tally.src", nullptr,
                                 &text, false));
    // Runs through the fixture's own script_, because Int and Float look up variables only there.
    RunAssembly(text);
    EXPECT_EQ(Int("sum"), 55);
    EXPECT_EQ(Int("evens"), 5);
    EXPECT_FLOAT_EQ(Float("average"), 5.5f);
    EXPECT_EQ(Int("done"), 1);
}

TEST_F(EndToEnd, CompileErrorsGoToTheConsoleAndTheRethrowSwitchIsRestored)
{
    // With rethrow on, an engine error would normally leave as an exception. CompileText must
    // still return false, and must leave the switch as it found it.
    SetRethrow(true);
    Compiler compiler;
    std::string text;
    EXPECT_FALSE(compiler.CompileText("class A {\n method void main() { x = 1 }\n}", text));
    EXPECT_TRUE(GetRethrow());
    // Compares the raw list, because ScriptLines would hide the first entry. Source held in memory
    // is announced as <memory>.
    EXPECT_EQ(console_.lines,
              (Strings{"--> Compiling Script: <memory>", "Error at line no. 2: Expected ;\n"}));
}

TEST_F(EndToEnd, MissingSourceIsReportedAsTheEngineReportsIt)
{
    Compiler compiler;
    std::string text;
    EXPECT_FALSE(compiler.Compile("/nonexistent/A.src", nullptr, &text, false));
    ASSERT_TRUE(compiler.LastError());
    EXPECT_EQ(compiler.LastError()->Text(), ErrorMessage(E1));
    // Checked with ASSERT because the next line reads the second entry; the first is the
    // announcement of the compile.
    ASSERT_EQ(console_.lines.size(), 2u);
    EXPECT_NE(console_.lines[1].find("E1"), std::string::npos);
}

} // namespace
} // namespace vesk::vesk_compile
