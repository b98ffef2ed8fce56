// The assembly text: instruction lines, directive lines, line structure and source kinds.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "ScriptTestData.h"
#include "script/AsmReader.h"

namespace vesk::test {
namespace {

// What one load gave, in the form the case tables use: -1 stands for no error, so a row holds the
// expected code directly. Each test feeds source text to the reader through a new virtual machine,
// compares the code and line recorded here, and after a load without error looks into the machine
// and script that the fixture still holds.
struct Outcome
{
    int code = -1; // error code, -1 when the load succeeded
    int line = -1; // SyntaxError line
};

class AsmReaderTest : public EngineTest
{
protected:
    // Replaces the fixture's machine and script, so that only process-wide state, such as the
    // import counter, carries over from one call to the next. Both stay alive after the return for
    // the test to examine.
    Outcome Load(const std::string& text, bool strict = false, int kind = kSourceMemory)
    {
        VMSettings s = Settings();
        s.strictDirectives = strict ? 1 : 0;
        vm = std::make_unique<VirtualMachine>(s);
        script = std::make_unique<Script>();
        Outcome out;
        // Handlers are tried in order, so the one that also records a line stands first. An error
        // that reaches the second handler leaves the line at -1.
        try {
            vm->LoadProcess(*script, text, false, kind);
        } catch (const SyntaxError& e) {
            out.code = e.code;
            out.line = e.line;
        } catch (const VeskExcep& e) {
            out.code = e.code;
        }
        return out;
    }
    // For use after a Load that gave -1: the pointer is dereferenced unchecked, and a failed load
    // leaves no process behind.
    Process& P() { return *vm->GetProcess(*script); }

    std::unique_ptr<VirtualMachine> vm;
    std::unique_ptr<Script> script;
};

TEST_F(AsmReaderTest, InstructionLines)
{
    struct Case
    {
        const char* line;
        // Compared only when error is -1; the error rows leave it empty.
        Instruction expected;
        int error;
    };
    const Word f25 = Bits(2.5f);
    // Expected instructions read opcode, operand, type tag, where INT is 0, UINT 4, FLT 7 and BOOL
    // 13. A leading number is dropped, yet "001" alone is E7. "call 019 2" gives 19, so a leading
    // zero does not mean octal, and its 2 lands in the type field. "resize FLT INT" has a tag, 7,
    // as its operand. Words after the type are ignored, and mnemonics are case sensitive: "Return"
    // is E8.
    const Case cases[] = {
        {"001 push_stack 8 INT", {0, 8, 0}, -1},
        {"push_stack 8 INT", {0, 8, 0}, -1},
        {"set_stack 2.5 FLT", {4, f25, 7}, -1},
        {"set_stack true BOOL", {4, 1, 13}, -1},
        {"set_stack F BOOL", {4, 0, 13}, -1},
        {"set_stack 4294967295 UINT", {4, 0xFFFFFFFFu, 4}, -1},
        {"set_stack -5 INT", {4, static_cast<Word>(-5), 0}, -1},
        {"call 019 2", {7, 19, 2}, -1},
        {"resize FLT INT", {29, 7, 0}, -1},
        {"return", {10, 0, 0}, -1},
        {"\tgoto\t5  INT junk", {11, 5, 0}, -1},
        {"set_stack XYZ", {}, E9},
        {"set_stack \"a b\" INT", {}, E9},
        {"set_stack \"abc INT", {}, E22},
        {"frobnicate 1", {}, E8},
        {"Return", {}, E8},
        {"001", {}, E7},
        {"set_stack 99999999999 INT", {}, E12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Outcome out = Load("@end\r\n" + std::string(c.line));
        EXPECT_EQ(out.code, c.error);
        if (c.error >= 0) {
            EXPECT_EQ(out.line, 2);
            EXPECT_FALSE(script->IsLoaded());
            continue;
        }
        // Fatal, because the next line indexes the vector.
        ASSERT_EQ(script->instructions.size(), 1u);
        const Instruction& in = script->instructions[0];
        EXPECT_EQ(in.opcode, c.expected.opcode);
        EXPECT_EQ(in.operand, c.expected.operand);
        EXPECT_EQ(in.type, c.expected.type);
    }
}

TEST_F(AsmReaderTest, DirectiveErrors)
{
    struct Case
    {
        const char* line;
        bool strict;
        int error;
    };
    // Several rows are pairs around a limit or around strict mode. "@mem_size 2" passes unless
    // strict. A four-byte word set at 996 ends at byte 1000 and fits the block that a source
    // without "@mem_size" gets, while one at 997 does not. As a type, 16 is E9, a number that is
    // no known tag, but 1.5 is E15.
    const Case cases[] = {
        {"@version 100000", false, -1},
        {"@version 100001", false, E11},
        {"@frob 1", false, E21},
        {"@mem_size -4", false, E17},
        {"@mem_size 2", false, -1},
        {"@mem_size 2", true, E17},
        {"@mem_size 1000000000", false, E17},
        {"@mem_size 99999999999", false, E12},
        {"@gstack_size -1", false, E17},
        {"@stack_size 4", true, -1},
        {"@api_count -1", false, E18},
        {"@api_count 0", true, E18},
        {"@asm_count -3", false, E12},
        {"@api_import Nope 0", false, E32},
        {"@func_map \"void ()\" 3 0", false, E34},
        {"@func_map \"int f(blob)\" 3 1", false, E34},
        {"@func_map \"void f()\" 3 -1", false, E12},
        {"@func_map g 3 0", true, E34}, // a name passes the strict check; the signature then fails
        {"@func_map f 3 0", true, E13}, // "f" is a boolean literal, not a text
        {"@var_map x 4 XYZ", false, E9},
        {"@var_map x 4 16", false, E9},
        {"@var_map x 4 1.5", false, E15},
        {"@var_map x 4 1.5", true, E15},
        {"@var_map 5 4 INT", true, E13},
        {"@var_map x 4", true, E12},
        {"@word_size 16", true, E16},
        {"@word_size 32", true, -1},
        {"@version abc", true, E12},
        {"@generator 5", true, E13},
        {"@generator \"vcompiler\"", true, -1},
        {"@thread_safe 5", true, E14},
        {"@debug_symbol FALSE", true, -1},
        {"@api_import apiStrLen 1", true, E19},
        {"@api_import apiStrLen", true, -1},
        {"@set_mem 996 5", false, -1},
        {"@set_mem 997 5", false, E25},
        {"@asm_entry x", true, E12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + (c.strict ? " (strict)" : ""));
        // The counter outlives the machine, so without this a strict "@api_import" row would
        // depend on the rows before it.
        AsmReader::ResetImportCounter();
        Outcome out = Load("@version 100000\r\n" + std::string(c.line) + "\r\n@end\r\nreturn", c.strict);
        EXPECT_EQ(out.code, c.error);
        if (out.code >= 0 && out.code != E32 && out.code != E25) {
            EXPECT_EQ(out.line, 2);
        }
    }
}

TEST_F(AsmReaderTest, DirectiveEffects)
{
    ASSERT_EQ(Load(Asm({"@version 100000",
                        "@generator \"vcompiler\"",
                        "@asm_count 3",
                        "@asm_entry 2",
                        "@thread_safe true",
                        "@mem_size 64",
                        "@gmem_size 32",
                        "@gstack_size 5000",
                        "@api_count 2",
                        "@api_import apiStrLen 0",
                        "@api_import apiWrite 1",
                        "@func_map \"int f(int, string)\" 3 2",
                        "@func_map \"void main()\" 1 0",
                        "@var_map x 4 INT",
                        "@var_map y 8 7",
                        "@set_mem 12 \"abc\"",
                        "@set_mem 20 2.5",
                        "@set_mem 24 -77",
                        "@set_mem 28 true",
                        "@set_mem 32 9",
                        "@set_uuid 32",
                        "@end",
                        "return",
                        "return",
                        "return"}))
                  .code,
              -1);
    Process& p = P();
    EXPECT_EQ(p.entryAddress, 2);
    EXPECT_TRUE(p.threadSafe);
    // The process block takes its size from "@mem_size"; block 0, checked next, takes its own from
    // "@gmem_size".
    EXPECT_EQ(vm->Memory().Lookup(p.block)->size, 64);
    EXPECT_EQ(vm->Memory().Lookup(0)->size, 32);
    // The directive asks for at least this much, so a larger stack is accepted too.
    EXPECT_GE(vm->SharedStack().Capacity(), 5000);
    ASSERT_EQ(p.apiTable.size(), 2u);
    EXPECT_EQ(p.apiTable[0], vm->FindAPI("apiStrLen"));
    const Function f = script->GetFunction("f");
    EXPECT_EQ(f.address, 3);
    EXPECT_EQ(f.argCount, 2);
    EXPECT_EQ(f.returnType, ValueType::INT);
    EXPECT_EQ(f.argTypes, (std::vector<ValueType>{ValueType::INT, ValueType::STR}));
    const Function m = script->GetFunction("main");
    EXPECT_TRUE(m.argTypes.empty());
    EXPECT_EQ(m.returnType, ValueType::NA);
    const Variable* y = script->variables.Lookup("y");
    ASSERT_NE(y, nullptr);
    // "@var_map y 8 7" gives the type as a tag number, and 7 is FLT.
    EXPECT_EQ(y->type, ValueType::FLT);
    EXPECT_EQ(y->address, 8);
    // Filled with ones so that any zero found after the read must have come from the block.
    char text[5] = {1, 1, 1, 1, 1};
    vm->Memory().Read(p.block, 12, text, 5);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(text[4], 0); // the block was zeroed, and nothing past the zero byte was written
    EXPECT_EQ(static_cast<Word>(ReadWord(*vm, p.block, 20)), Bits(2.5f));
    EXPECT_EQ(ReadWord(*vm, p.block, 24), -77);
    // "@set_mem 28 true" leaves 0 in the word, not 1.
    EXPECT_EQ(ReadWord(*vm, p.block, 28), 0);
    // "@set_uuid 32" comes after "@set_mem 32 9", and the word then reads 0 instead of 9.
    EXPECT_EQ(ReadWord(*vm, p.block, 32), 0);
    EXPECT_EQ(script->instructions.size(), 3u);
}

TEST_F(AsmReaderTest, LineStructure)
{
    struct Case
    {
        const char* name;
        std::string text;
        int error;
        int line;
        std::size_t instructions;
    };
    const Case cases[] = {
        {"LF-only text is one line", "@version 100000\n@end\nreturn", E8, 1, 0},
        {"LF-only instructions are one instruction", "set_stack 1 INT\nreturn", -1, -1, 1},
        {"comments count as lines", "@end\r\n; note\r\n// note\r\n\r\nfrob", E8, 5, 0},
        {"comments are not instructions", "@end\r\n;c\r\nreturn\r\n/c\r\nreturn", -1, -1, 2},
        {"text without a final CR LF keeps its last character", "@end\r\nset_stack 7 INT", -1, -1, 1},
        {"a source that ends inside the directive section", "@version 100000\r\n@asm_entry 1", E8, 2, 0},
        {"a directive after @end is an instruction", "@end\r\n@asm_entry 1", E8, 2, 0},
        {"@end alone", "@end", -1, -1, 0},
        {"instructions only", "return\r\nreturn\r\n", -1, -1, 2},
        {"empty source", "", E23, 0, 0},
        {"only comments", "; a\r\n   \r\n", E23, 0, 0},
        {"an instruction line inside the section", "@version 100000\r\nreturn\r\n@end", E21, 2, 0},
        {"text ends at a zero byte", std::string("@end\r\nreturn\0\r\nfrob", 17), -1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = Load(c.text);
        EXPECT_EQ(out.code, c.error);
        // Error rows check the line and ignore the instruction count; the others do the reverse.
        if (c.error >= 0) {
            EXPECT_EQ(out.line, c.line);
        } else {
            EXPECT_EQ(script->instructions.size(), c.instructions);
        }
    }
}

TEST_F(AsmReaderTest, ErrorsNameTheSourceAndTheLoadIsUndone)
{
    VirtualMachine machine(Settings(true));
    Script s;
    try {
        machine.LoadProcess(s, "@end\r\nreturn\r\nbogus", false, kSourceMemory);
        FAIL() << "no error";
    } catch (const SyntaxError& e) {
        EXPECT_EQ(e.file, "<memory>");
        EXPECT_EQ(e.line, 3);
        e.Report();
    }
    EXPECT_FALSE(s.IsLoaded());
    EXPECT_EQ(machine.LoadedProcesses(), 0);
    machine.Run(s); // nothing to run
    // One entry covers two things: Report wrote its message once, and Run on the unloaded script
    // wrote nothing.
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_EQ(console.lines[0], "\n--> file \"<memory>\" line no. (3) : error E8 (high) : Invalid or unknown "
                                "Assemblies instruction\n\n");
}

TEST_F(AsmReaderTest, SourceKinds)
{
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("vesk_asm_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto write = [&](const char* name, const std::string& text) {
        // Binary mode keeps each CR LF as written, and the temporary stream closes at the end of
        // the statement, so the file is complete before it is loaded.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    };
    const std::string good = write("good.asm", "@asm_entry 1\r\n@end\r\nset_stack 1 INT\r\nreturn\r\n");
    const std::string marked = write("marked.asm", "KSEV@end\r\nreturn");

    EXPECT_EQ(Load(good, false, kSourceFile).code, -1);
    EXPECT_EQ(script->sourceName, good);
    EXPECT_EQ(script->instructions.size(), 2u);
    EXPECT_EQ(Load(good, false, kSourceCheckedFile).code, -1);
    // The checked kind refuses the leading "KSEV" as E23. The plain kind takes the same bytes as
    // text, where "KSEV@end" is just an unknown instruction, E8.
    EXPECT_EQ(Load(marked, false, kSourceCheckedFile).code, E23);
    EXPECT_EQ(Load(marked, false, kSourceFile).code, E8);
    EXPECT_EQ(Load((dir / "missing.asm").string(), false, kSourceFile).code, E1);
    EXPECT_EQ(Load(good, false, 7).code, E23);
    std::filesystem::remove_all(dir);
}

TEST_F(AsmReaderTest, StrictImportCounterRestartsAtVersion)
{
    AsmReader::ResetImportCounter();
    const std::string text = Asm({"@version 100000", "@api_import apiStrLen 0", "@api_import apiWrite 1",
                                  "@version 100000", "@api_import apiStrCat 0", "@end", "return"});
    EXPECT_EQ(Load(text, true).code, -1);
    // The second "@version" restarted the count, so the last import of the text above left it at
    // 1. This source has no "@version", and its index 0 no longer matches, although Load made a
    // new machine.
    EXPECT_EQ(Load(Asm({"@api_import apiStrLen 0", "@end", "return"}), true).code, E19); // counter went on
}

TEST_F(AsmReaderTest, TokenizerKeepsQuotedText)
{
    Tokenizer t;
    t.Reset("@set_mem 12 \"a b, (c)\" tail", kDirectiveDelimiters, 1, "x");
    std::vector<std::string> tokens;
    while (t.Next())
        tokens.push_back(t.Token());
    // Spaces, commas and brackets inside quotes do not split a token, and the quotes stay part of
    // it.
    EXPECT_EQ(tokens, (std::vector<std::string>{"@set_mem", "12", "\"a b, (c)\"", "tail"}));
    t.Reset("TR", kDirectiveDelimiters, 1, "x");
    ASSERT_TRUE(t.Next());
    // A shortened "TR" counts as true, but "tree", which begins with the same two letters, does
    // not.
    EXPECT_TRUE(t.TokenIsTrue());
    t.Reset("tree", kDirectiveDelimiters, 1, "x");
    ASSERT_TRUE(t.Next());
    EXPECT_FALSE(t.TokenIsTrue());
}

} // namespace
} // namespace vesk::test
