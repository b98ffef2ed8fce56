// Code generation: layout of properties and literals, the directive lines, code patterns, and
// byte-exact assembly texts of whole sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "CompileTestData.h"
#include "script/compiler/Compiler.h"

namespace vesk::vesk_compile {
namespace {

using testing::CompileSource;
using testing::Directives;
using testing::Instructions;
using Strings = std::vector<std::string>;

// Compiles small scripts and compares the assembly text with exact expected lines, so a changed
// tab, address or order fails a test. The in-memory tests go through CompileSource and pick out
// directive or instruction lines from its result. The golden and naming tests use Compiler on real
// files, in temporary folders named after the process id so that test processes running together
// do not share one. Expected addresses depend on the declarations in each source: data offsets
// start at 4 and instruction numbers at 1.
std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps the CR LF line ends as stored; text mode could translate them on some
    // platforms and hide a difference.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // A file that cannot be opened gives an empty string here, which then fails the comparison
    // with a real assembly text.
    text << in.rdbuf();
    return text.str();
}

TEST(CodeGen, PropertiesAndLiteralsTakeOffsetsInDeclarationOrder)
{
    const auto result =
        CompileSource("class A {\n public property int a;\n public property bool b;\n"
                      " public property string c;\n method void main() { c = \"xy\"; a = 1; }\n}");
    ASSERT_TRUE(result.ok) << result.message;
    // Each offset is the previous one plus the width of its type: a at 4 takes 4 bytes, b at 8
    // takes 1, and c at 9 takes 4. The literal follows the properties, so "xy" lands at 13.
    EXPECT_EQ(Directives(result.text, "@var_map"),
              (Strings{"@var_map\t\t\ta\t\t4\t\tINT", "@var_map\t\t\tb\t\t8\t\tBOOL",
                       "@var_map\t\t\tc\t\t9\t\tSTR"}));
    EXPECT_EQ(Directives(result.text, "@set_mem"), (Strings{"@set_mem\t\t\t013\t\t\"xy\""}));
}

TEST(CodeGen, MemSizeIsWrittenOnlyWhenAsked)
{
    const std::string source = "class A {\n property int a;\n method void main() { a = \"abc\"; }\n}";
    const auto plain = CompileSource(source);
    ASSERT_TRUE(plain.ok);
    EXPECT_TRUE(Directives(plain.text, "@mem_size").empty());
    // a at 4, "abc" at 8 taking 6 bytes: next free offset 14, plus 4.
    const auto sized = CompileSource(source, true);
    ASSERT_TRUE(sized.ok);
    EXPECT_EQ(Directives(sized.text, "@mem_size"), (Strings{"@mem_size\t\t\t18"}));
}

TEST(CodeGen, PublicMethodsGetFunctionMapsWithTheirOwnSignatures)
{
    // The missing visibility on main and the protected h matter: both must stay out of the
    // function map, which lists public methods only. Parameter names are dropped from the
    // signature, and the last column is the parameter count.
    const auto result = CompileSource("class A {\n public method int f(int x, string s) { return 1; }\n"
                                      " public method void g() {}\n method void main() {}\n"
                                      " protected method void h() {}\n}");
    ASSERT_TRUE(result.ok) << result.message;
    // f: 6 instructions (return 1 is four, plus the closing set_stack and return); g: 2.
    EXPECT_EQ(Directives(result.text, "@func_map"),
              (Strings{"@func_map\t\t\t\"int f(int, string)\"\t\t001\t\t2",
                       "@func_map\t\t\t\"void g()\"\t\t007\t\t0"}));
    // f fills instructions 1 to 6 and g fills 7 and 8, so main, where the run starts, is at 9.
    EXPECT_EQ(Directives(result.text, "@asm_entry"), (Strings{"@asm_entry\t\t\t009"}));
}

TEST(CodeGen, PrivateMembersAreNotExported)
{
    // One property has no visibility word and the other says private, so the default is tested
    // along with the explicit form.
    const auto result = CompileSource("class A {\n property int hidden;\n private property int alsoHidden;\n"
                                      " method void main() {}\n}");
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(Directives(result.text, "@var_map").empty());
    EXPECT_TRUE(Directives(result.text, "@func_map").empty());
}

TEST(CodeGen, ImportsComeBeforeTheStandardCalls)
{
    const auto result =
        CompileSource("import apiLeft();\nimport GetTurn();\nclass A { method void main() {} }");
    ASSERT_TRUE(result.ok);
    const Strings imports = Directives(result.text, "@api_import");
    // Two imports of the script and fourteen standard calls. The size is asserted first because
    // the lines below index up to 15.
    ASSERT_EQ(imports.size(), 16u);
    EXPECT_EQ(imports[0], "@api_import\t\t\tapiLeft\t\t\t00");
    EXPECT_EQ(imports[1], "@api_import\t\t\tGetTurn\t\t\t01");
    // Script imports shift the standard calls: apiCreateStr is number 2 here but 0 in a script
    // without imports, and apiRand is 15 instead of 13. Calls are compiled to these numbers, so
    // the order is part of the output.
    EXPECT_EQ(imports[2], "@api_import\t\t\tapiCreateStr\t\t\t02");
    EXPECT_EQ(imports[15], "@api_import\t\t\tapiRand\t\t\t15");
    EXPECT_EQ(Directives(result.text, "@api_count"), (Strings{"@api_count\t\t\t16"}));
}

TEST(CodeGen, StatementsCompileToTheirPatterns)
{
    struct Case
    {
        const char* body;
        Strings code; // main's instructions without the closing set_stack 0 INT and return
    };
    // The class built below puts x at 4, y at 8, f at 12 and b at 16, and a string literal at 17.
    // Jump targets count main's instructions from 1: in the if case the condition and ifn_goto are
    // 1 to 4 and the assignment 5 to 8, so a false condition goes to 9. In the while case break is
    // instruction 5 and leaves to 7, past the goto at 6 that returns to the condition. The repeat
    // case jumps back to 1 as long as its condition is false.
    const Case cases[] = {
        {"x = -y;", {"set_stack \t\t0\tINT", "push_stack \t\t8\tINT", "subtract", "pop_stack \t\t4\tINT"}},
        {"x = y;", {"set_stack \t\t0\tINT", "push_stack \t\t8\tINT", "add", "pop_stack \t\t4\tINT"}},
        {"x += 2;",
         {"push_stack \t\t4\tINT", "set_stack \t\t0\tINT", "set_stack \t\t2\tINT", "add", "add",
          "pop_stack \t\t4\tINT"}},
        {"f = 2.5;", {"set_stack \t\t0\tINT", "set_stack \t\t2.5\tFLT", "add", "pop_stack \t\t12\tFLT"}},
        {"x = \"s\";", {"set_stack \t\t17\tSTR", "external_call \t\t0\t1", "pop_stack \t\t4\tINT"}},
        {"b = true;", {"set_stack \t\ttrue\tBOOL", "pop_stack \t\t16\tBOOL"}},
        {"b = !false;", {"set_stack \t\tfalse\tBOOL", "not", "pop_stack \t\t16\tBOOL"}},
        {"return;", {"set_stack \t\t0\tINT", "return"}},
        {"apiRand();", {"external_call \t\t13\t0", "clear_stack \t\t1"}},
        {"debug x;", {"set_stack \t\t0\tINT", "push_stack \t\t4\tINT", "add", "dout"}},
        {"if (b) { x = 1; }",
         {"set_stack \t\t0\tINT", "push_stack \t\t16\tBOOL", "add", "ifn_goto \t\t009",
          "set_stack \t\t0\tINT", "set_stack \t\t1\tINT", "add", "pop_stack \t\t4\tINT"}},
        {"while (b) { break; }",
         {"set_stack \t\t0\tINT", "push_stack \t\t16\tBOOL", "add", "ifn_goto \t\t007", "goto \t\t007",
          "goto \t\t001"}},
        {"repeat { } untill (b)",
         {"set_stack \t\t0\tINT", "push_stack \t\t16\tBOOL", "add", "ifn_goto \t\t001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const auto result =
            CompileSource("class A {\n property int x;\n property int y;\n property float f;\n"
                          " property bool b;\n method void main() { " +
                          std::string(c.body) + " }\n}");
        ASSERT_TRUE(result.ok) << result.message;
        Strings code = Instructions(result.text);
        // Without two entries the unsigned size() - 2 below would wrap round and index far outside
        // the vector.
        ASSERT_GE(code.size(), 2u);
        EXPECT_EQ(code[code.size() - 2], "set_stack \t\t0\tINT");
        EXPECT_EQ(code.back(), "return");
        // Only the closing pair is cut off, so the "return;" case still has the pair its own
        // statement produced.
        code.resize(code.size() - 2);
        EXPECT_EQ(code, c.code);
    }
}

TEST(CodeGen, EveryMethodEndsWithItsOwnReturn)
{
    const auto result = CompileSource("class A {\n method int f() { }\n method void main() { f(); }\n}");
    ASSERT_TRUE(result.ok);
    // The empty f still pushes a 0 before returning, so its caller finds a value on the stack. The
    // call names f's first instruction, 1, with 0 arguments, and clear_stack drops the value that
    // the statement does not use.
    EXPECT_EQ(Instructions(result.text), (Strings{"set_stack \t\t0\tINT", "return", "call \t\t1\t0",
                                                  "clear_stack \t\t1", "set_stack \t\t0\tINT", "return"}));
}

// The parameter is the base name shared by a stored .src file and its .asm file.
class GoldenFiles : public ::testing::TestWithParam<const char*>
{
};

TEST_P(GoldenFiles, CompileToTheStoredTextByteForByte)
{
    const std::filesystem::path golden =
        std::filesystem::path(KORV_TEST_SOURCE_DIR) / "tests/script/compiler/golden";
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("korv_golden_" + std::to_string(::getpid()));
    std::filesystem::create_directories(out);
    const std::string name = GetParam();

    Compiler compiler;
    compiler.SetOutputFolder(out.string());
    std::string outName;
    std::string memory;
    // The last argument asks for the file to be written. The text is also returned in memory, so
    // both outputs of one run can be held against the same stored text.
    ASSERT_TRUE(compiler.Compile((golden / (name + ".src")).string(), &outName, &memory, true));
    // The name comes back without the output folder.
    EXPECT_EQ(outName, name + ".asm");
    const std::string expected = ReadFile(golden / (name + ".asm"));
    EXPECT_EQ(ReadFile(out / (name + ".asm")), expected);
    EXPECT_EQ(memory, expected);
    std::filesystem::remove_all(out);
}

INSTANTIATE_TEST_SUITE_P(Sources, GoldenFiles, ::testing::Values("Loops", "Expressions", "Strings"));

TEST(Compile, SourceMustBeNamedAfterItsClassAndNothingIsWrittenOtherwise)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("korv_name_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the compiler opens it.
    std::ofstream(dir / "Other.src") << "class Demo { method void main() {} }";

    Compiler compiler;
    compiler.SetOutputFolder(dir.string());
    std::string outName;
    EXPECT_FALSE(compiler.Compile((dir / "Other.src").string(), &outName, nullptr, true));
    ASSERT_TRUE(compiler.LastError());
    EXPECT_EQ(compiler.LastError()->Text(), "Source and Assembly filenames must be the same.");
    EXPECT_EQ(compiler.LastError()->Line(), 0);
    // The output name comes from the class, not from the source file, and is filled in although
    // the compile fails.
    EXPECT_EQ(outName, "Demo.asm");
    EXPECT_FALSE(std::filesystem::exists(dir / "Demo.asm"));

    // Only the file name changes, and the same Compiler is used again, which shows that the name
    // alone caused the refusal and that an earlier error does not block a later compile.
    std::filesystem::rename(dir / "Other.src", dir / "Demo.src");
    EXPECT_TRUE(compiler.Compile((dir / "Demo.src").string(), &outName, nullptr, true));
    EXPECT_TRUE(std::filesystem::exists(dir / "Demo.asm"));
    std::filesystem::remove_all(dir);
}

TEST(Compile, MissingSourceIsAnErrorNotACrash)
{
    Compiler compiler;
    std::string memory;
    // The output name may be null when the caller does not want it, and no file is asked for.
    EXPECT_FALSE(compiler.Compile("/nonexistent/Nothing.src", nullptr, &memory, false));
    EXPECT_TRUE(memory.empty());
}

} // namespace
} // namespace vesk::vesk_compile
