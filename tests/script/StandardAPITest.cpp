// The 28 standard functions, called through small in-memory scripts.
#include <variant>

#include "ScriptTestData.h"
#include "core/Timer.h"
#include "script/AuxAPI.h"
#include "script/LangAPI.h"

namespace vesk::test {
namespace {

// An argument as the script passes it.
using Arg = std::variant<int, float, std::string>;
// Chooses both the tag with which the script pops its result and the way the test decodes the word
// it finds at offset 4.
enum class Kind
{
    Int,
    Float,
    Text,
};

// The alternative held by expected has to match kind: the checks read it with std::get, which
// throws std::bad_variant_access on a mismatch. For example, a Kind::Float row needs 0.0f, not 0.
struct Case
{
    const char* name;
    std::vector<Arg> args;
    Kind kind;
    std::variant<int, float, std::string> expected;
};

class StandardAPITest : public EngineTest
{
protected:
    // Builds: string arguments as literals made by apiCreateStr, the call, its result stored at 4.
    std::string Program(const char* name, const std::vector<Arg>& args, Kind kind)
    {
        // Import numbers are the first operand of external_call, so apiCreateStr has to stay 0 and
        // the function under test 1.
        std::string text =
            "@asm_entry 1\r\n@api_import apiCreateStr 0\r\n@api_import " + std::string(name) + " 1\r\n";
        std::string code;
        // String arguments are placed 100 bytes apart, clear of the result word at 4. For {"ab",
        // "cd"} the texts go to 100 and 200; a literal of 100 characters or more would run into
        // the next one.
        int offset = 100;
        for (const Arg& a : args) {
            if (const auto* s = std::get_if<std::string>(&a)) {
                text += "@set_mem " + std::to_string(offset) + " \"" + *s + "\"\r\n";
                // The call takes the offset off the stack and leaves the new string's handle
                // there, which is then already in place as an argument of the tested call.
                code += "set_stack " + std::to_string(offset) + " STR\r\nexternal_call 0 1\r\n";
                offset += 100;
            } else if (const auto* i = std::get_if<int>(&a)) {
                code += "set_stack " + std::to_string(*i) + " INT\r\n";
            } else {
                // Six decimals are written, so 2.5f becomes "2.500000"; an argument that needs
                // more digits would reach the script rounded.
                code += "set_stack " + FormatFixed(std::get<float>(a), 6) + " FLT\r\n";
            }
        }
        code += "external_call 1 " + std::to_string(args.size()) + "\r\n";
        // With REF the word at 4 holds a reference to the returned string, which keeps that string
        // alive until the test reads it after the run.
        code += std::string("pop_stack 4 ") +
                (kind == Kind::Text    ? "REF"
                 : kind == Kind::Float ? "FLT"
                                       : "INT") +
                "\r\n";
        code += "set_stack 0 INT\r\nreturn\r\n";
        // Memory setup has to stand before @end and instructions after it. Both come from the same
        // loop over the arguments, hence the two separate buffers.
        return text + "@end\r\n" + code;
    }
};

TEST_F(StandardAPITest, CallsAgainstResults)
{
    // The edge rows fix these rules: apiStrToInt stops at the first character that is not a digit
    // and clamps to the int range; apiStrCmp compares bytes as unsigned, so 0xe9 (233) sorts after
    // 'a' (97); apiLeft and apiRight accept counts that are too large, zero or negative;
    // apiFindStr counts positions from 1, gives -1 for no match and 1 for an empty pattern; apiAbs
    // returns INT32_MIN unchanged, as 32 bits hold no positive counterpart.
    const Case cases[] = {
        {"apiStrCat", {"ab", "cd"}, Kind::Text, "abcd"},
        {"apiIntToStr", {-42}, Kind::Text, "-42"},
        {"apiFltToStr", {2.5f}, Kind::Text, "2.5000"},
        {"apiStrToInt", {"42x"}, Kind::Int, 42},
        {"apiStrToInt", {"-99999999999"}, Kind::Int, INT32_MIN},
        {"apiStrToFlt", {"2.5"}, Kind::Float, 2.5f},
        {"apiStrCmp", {"abc", "abd"}, Kind::Int, -1},
        {"apiStrCmp", {"abc", "abc"}, Kind::Int, 0},
        {"apiStrCmp", {"\xe9", "a"}, Kind::Int, 1},
        {"apiLeft", {"hello", 2}, Kind::Text, "he"},
        {"apiLeft", {"hello", 0}, Kind::Text, ""},
        {"apiLeft", {"hello", 99}, Kind::Text, "hello"},
        {"apiRight", {"hello", 3}, Kind::Text, "llo"},
        {"apiRight", {"hello", -1}, Kind::Text, ""},
        {"apiMid", {"hello", 4, 2}, Kind::Text, "el"},
        {"apiMid", {"hello", 9, 2}, Kind::Text, "he"},
        {"apiMid", {"hello", 2, 9}, Kind::Text, "lo"},
        {"apiUCase", {"aBc1"}, Kind::Text, "ABC1"},
        {"apiLCase", {"aBc1"}, Kind::Text, "abc1"},
        {"apiStrLen", {""}, Kind::Int, 0},
        {"apiStrLen", {"four"}, Kind::Int, 4},
        {"apiFindStr", {"hello", "ll"}, Kind::Int, 3},
        {"apiFindStr", {"hello", "z"}, Kind::Int, -1},
        {"apiFindStr", {"hello", ""}, Kind::Int, 1},
        {"apiTrim", {"  x "}, Kind::Int, 0},
        {"apiSin", {0.0f}, Kind::Float, 0.0f},
        {"apiCos", {0.0f}, Kind::Float, 1.0f},
        {"apiTan", {0.0f}, Kind::Float, 0.0f},
        {"apiExp", {0.0f}, Kind::Float, 1.0f},
        {"apiLog", {1.0f}, Kind::Float, 0.0f},
        {"apiAbs", {-7}, Kind::Int, 7},
        {"apiAbs", {INT32_MIN}, Kind::Int, INT32_MIN},
        {"apiRand", {0}, Kind::Int, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new machine for each row keeps strings left by one call out of the next row's
        // reference audit.
        VirtualMachine vm(Settings());
        Script script;
        vm.LoadProcess(script, Program(c.name, c.args, c.kind), false, kSourceMemory);
        vm.Run(script);
        const std::int32_t block = vm.GetProcess(script)->block;
        // The result arrives as a raw 32-bit word: an integer, the bits of a float, or a string
        // handle.
        const std::int32_t word = ReadWord(vm, block, 4);
        switch (c.kind) {
        case Kind::Int:
            EXPECT_EQ(word, std::get<int>(c.expected));
            break;
        case Kind::Float:
            EXPECT_FLOAT_EQ(WordToFloat(static_cast<Word>(word)), std::get<float>(c.expected));
            break;
        case Kind::Text:
            EXPECT_EQ(vm.Memory().ReadString(word), std::get<std::string>(c.expected));
            break;
        }
        // Argument strings are gone; only a returned string is still held (by the word at 4).
        AuditReferences(vm, *vm.GetProcess(script),
                        c.kind == Kind::Text ? std::vector<std::int32_t>{4} : std::vector<std::int32_t>{},
                        c.name);
    }
}

TEST_F(StandardAPITest, RandUsesTheSharedGenerator)
{
    // The expected first value holds only from a freshly reset generator, because its state is
    // shared beyond this machine.
    ResetRandom();
    VirtualMachine vm(Settings());
    Script script;
    vm.LoadProcess(script, Program("apiRand", {10}, Kind::Int), false, kSourceMemory);
    vm.Run(script);
    EXPECT_EQ(ReadWord(vm, vm.GetProcess(script)->block, 4), 1); // first raw value 41
    // Running the same loaded script again draws the next number each time. Both ends of the range
    // 0 to 10 are allowed.
    for (int i = 0; i < 200; ++i) {
        vm.Run(script);
        const std::int32_t v = ReadWord(vm, vm.GetProcess(script)->block, 4);
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 10);
    }
    // Undoes the 201 draws made here, so that a later test does not start in the middle of the
    // sequence.
    ResetRandom();
}

TEST_F(StandardAPITest, WriteLinesForEachTag)
{
    struct Case
    {
        const char* value; // set_stack operands
        // What apiWrite sends to the console; the newline of apiWriteLn is added to a copy of this
        // below.
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"5 INT", {"5"}},   {"1.5 FLT", {"1.500000"}}, {"1.5 DBL", {"1.500000"}}, {"true BOOL", {"1"}},
        {"-3 LNG", {"-3"}}, {"7 NA", {"7"}},           {"100 STR", {"hi there"}}, {"200 STR", {""}},
    };
    for (const bool ln : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.value);
            console.lines.clear();
            VirtualMachine vm(Settings());
            Script script;
            // STR values name string blocks: make them first so that the handles are known.
            std::string text = Asm({"@asm_entry 1", "@api_import apiCreateStr 0", "@api_import apiWrite 1",
                                    "@api_import apiWriteLn 2", "@set_mem 100 \"hi there\"", "@end"});
            std::string value = c.value;
            // Turns "100 STR" into a call of apiCreateStr with offset 100, whose handle stays on
            // the stack as the argument to write. Nothing is stored at 200, so that row yields an
            // empty string, which still has to produce one empty console entry.
            if (value == "100 STR" || value == "200 STR") {
                text += "set_stack " + value.substr(0, 3) + " INT\r\nexternal_call 0 1\r\n";
                value = "REF";
            } else {
                text += "set_stack " + value + "\r\n";
            }
            // The operand picks import 2, apiWriteLn, or import 1, apiWrite. A host call leaves a
            // result word even when it returns nothing, so clear_stack 1 drops it.
            text += std::string("external_call ") + (ln ? "2" : "1") + " 1\r\nclear_stack 1\r\n";
            text += "external_call 1 0\r\nset_stack 0 INT\r\nreturn\r\n"; // without an argument: nothing
            vm.LoadProcess(script, text, false, kSourceMemory);
            vm.Run(script);
            std::vector<std::string> expected = c.lines;
            // The newline reaches the console as an entry of its own, not joined to the text.
            if (ln)
                expected.push_back("\n");
            EXPECT_EQ(console.lines, expected);
            // The two blocks are the loaded script's own and one that the machine keeps even with
            // no script loaded.
            EXPECT_EQ(vm.Memory().LiveBlocks(), 2) << "a string literal's block outlived its call";
        }
    }
}

TEST_F(StandardAPITest, ConsoleInput)
{
    VirtualMachine vm(Settings());
    Script script;
    vm.LoadProcess(script,
                   Asm({"@asm_entry 1", "@api_import apiReadLn 0", "@api_import apiReadInt 1",
                        "@api_import apiReadFlt 2", "@end", "external_call 0 0", "pop_stack 4 REF",
                        "external_call 1 0", "pop_stack 8 INT", "external_call 2 0", "pop_stack 12 FLT",
                        "external_call 1 0", "pop_stack 16 INT", "set_stack 0 INT", "return"}),
                   false, kSourceMemory);
    // Three inputs for four reads, consumed in order, so the last apiReadInt finds none left.
    console.inputs = {std::string(100, 'w'), "12", "2.5"};
    vm.Run(script);
    const std::int32_t block = vm.GetProcess(script)->block;
    // A line is cut to 79 characters and the other 21 are dropped; if they stayed queued, the next
    // read would not see "12".
    EXPECT_EQ(vm.Memory().ReadString(ReadWord(vm, block, 4)), std::string(79, 'w'));
    EXPECT_EQ(ReadWord(vm, block, 8), 12);
    EXPECT_FLOAT_EQ(WordToFloat(static_cast<Word>(ReadWord(vm, block, 12))), 2.5f);
    EXPECT_EQ(ReadWord(vm, block, 16), 0); // no more input
}

TEST_F(StandardAPITest, CloneCopiesHeaderAndData)
{
    VirtualMachine vm(Settings());
    Script script;
    // The script allocates 12 bytes, 8 of header and 4 of data, writes 5 at offset 0 and 9 at
    // offset 8, then clones the block. The original's handle goes to word 4 of the script's block
    // and the copy's to word 8.
    vm.LoadProcess(script,
                   Asm({"@asm_entry 1", "@api_import apiClone 0", "@end", "alloc 12", "pop_stack 4 REF",
                        "push_stack 4 REF", "set_ref", "set_stack 5 INT", "pop_ref 0 INT", "set_stack 9 INT",
                        "pop_ref 8 INT", "push_stack 4 REF", "external_call 0 1", "pop_stack 8 REF",
                        "set_stack 0 INT", "return"}),
                   false, kSourceMemory);
    vm.Run(script);
    const std::int32_t block = vm.GetProcess(script)->block;
    const std::int32_t copy = ReadWord(vm, block, 8);
    // With equal handles the checks below would only read the original back, so the test stops
    // here.
    ASSERT_NE(copy, ReadWord(vm, block, 4));
    ObjectRef ref(copy, vm.Memory());
    EXPECT_EQ(ref.header0, 5u);
    EXPECT_EQ(ref.dataSize, 4);
    EXPECT_EQ(ReadWord(vm, copy, 8), 9);
    AuditReferences(vm, *vm.GetProcess(script), {4, 8}, "clone");
}

TEST_F(StandardAPITest, BadStringHandlesAndOffsets)
{
    struct Case
    {
        const char* name;
        std::string code;
    };
    // 77 is a handle the script never obtained. For offset 996, the header fills that word with
    // -1, four 0xFF bytes, so a string read from there meets no terminating zero in them.
    const Case cases[] = {
        {"apiStrLen of a freed handle", "set_stack 77 INT\r\nexternal_call 1 1"},
        {"apiCreateStr past the block", "set_stack 996 INT\r\nexternal_call 0 1"},
        {"apiCreateStr negative offset", "set_stack -1 INT\r\nexternal_call 0 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        console.lines.clear();
        // In report-only mode the error becomes a console line and Run returns normally, which
        // lets the test inspect the text.
        VirtualMachine vm(Settings(true));
        Script script;
        vm.LoadProcess(
            script,
            "@asm_entry 1\r\n@api_import apiCreateStr 0\r\n@api_import apiStrLen 1\r\n@set_mem 996 "
            "-1\r\n@end\r\n" +
                c.code,
            false, kSourceMemory);
        vm.Run(script);
        ASSERT_EQ(console.lines.size(), 1u);
        EXPECT_NE(console.lines[0].find("error E25"), std::string::npos);
    }
}

TEST_F(StandardAPITest, Names)
{
    EXPECT_STREQ(LangAPI::GetStandardName(0), "apiCreateStr");
    EXPECT_STREQ(LangAPI::GetStandardName(13), "apiRand");
    EXPECT_EQ(LangAPI::GetStandardName(14), nullptr);
    VirtualMachine vm(Settings());
    ASSERT_EQ(vm.APIList().size(), 28u);
    // The list holds the 14 LangAPI functions first and the 14 AuxAPI functions after them, so
    // AuxAPI's function i sits at i + 14. Import lookups aside, a change of order shows up here.
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(vm.APIList()[static_cast<std::size_t>(i)]->GetName(), LangAPI::GetStandardName(i));
        EXPECT_EQ(vm.APIList()[static_cast<std::size_t>(i) + 14]->GetName(), AuxAPI::GetStandardName(i));
    }
    VMSettings bare;
    bare.registerStandardAPIs = 0;
    VirtualMachine empty(bare);
    EXPECT_TRUE(empty.APIList().empty());
}

} // namespace
} // namespace vesk::test
