// Broken sources against the exact compile error and its line.
#include <gtest/gtest.h>

#include <string>

#include "CompileTestData.h"
#include "script/compiler/CodeGen.h"

namespace vesk::vesk_compile {
namespace {

using testing::CompileSource;

// A class whose main holds the given statements, starting on line 3.
std::string Main(const std::string& body)
{
    return "class A\n{\n    method void main() {\n" + body + "\n    }\n}\n";
}

TEST(CompileErrors, BrokenSourcesGiveTheirMessageAndLine)
{
    struct Case
    {
        // Used only to mark a failing case in the test output.
        const char* name;
        std::string source;
        std::string message;
        // 0 stands for an error without a line, as when the source ends too early or a name is not
        // found.
        int line;
    };
    // 300 open parentheses go past the parser's depth limit, which must answer with an error
    // instead of using up the call stack.
    const std::string deep = "x = " + std::string(300, '(') + "1" + std::string(300, ')') + ";";
    const Case cases[] = {
        {"missing semicolon", Main("x = 1\n}"), "Expected ;", 5},
        {"missing closing brace", "class A {\n method void main() {\n }\n", "Unexpected end of file found.",
         0},
        {"empty source", "", "Unexpected end of file found.", 0},
        {"void property", "class A {\n property void x;\n}", "Expected Valid Data Type", 2},
        {"no class name", "class {", "Expected Valid class identifier", 1},
        {"no class keyword", "import apiX();\nA {}", "Expected class", 2},
        {"source starting with @", "@version\nclass A {}", "Expected class", 1},
        {"no property name", "class A {\n property int;\n}", "Expected Valid property identifier", 2},
        {"no method name", "class A {\n method int () {}\n}", "Expected Valid method identifier", 2},
        {"no parameter name", "class A {\n method void main(int) {}\n}", "Expected Valid identifier", 2},
        {"parameter without type", "class A {\n method void main(x) {}\n}", "Expected Valid Data Type", 2},
        {"member without kind", "class A {\n public int x;\n}", "Expected Property or method declaration", 2},
        {"break outside loop", Main("break;"), "Invalid Break statement.", 4},
        {"break directly in repeat", Main("while (true) { repeat {\n break; } untill (true) }"),
         "Invalid Break statement.", 5},
        {"for statement", Main("\nfor (x = 0; x < 3; x += 1) {}"),
         "The 'for' statement is not supported; use while.", 5},
        {"switch statement", Main("switch (x) { case 1: }"),
         "The 'switch' statement is not supported; use if and else.", 4},
        {"assignment to a number", Main("5 = x;"), "Expected Valid variable identifier", 4},
        {"comparison as statement", Main("x < 1;"), "Expected Valid assignment operator", 4},
        {"nothing to assign", Main("x = ;"), "Expected (", 4},
        {"string in an expression", Main("x = 1 + \"a\";"), "Expected (", 4},
        {"string then operator", Main("x = \"a\" + 1;"), "Expected ;", 4},
        {"true compared", Main("x = true == y;"), "Expected ;", 4},
        {"while without block", Main("while (x)\n x = 1;"), "Expected {", 5},
        {"if without parenthesis", Main("if x { }"), "Expected (", 4},
        {"repeat without untill", Main("repeat { x = 1; } while (x) {}"), "Expected untill", 4},
        {"unclosed call", Main("f(1,\n"), "Expected (", 6},
        {"import without parentheses", "import apiX;\nclass A {}", "Expected (", 1},
        {"duplicate property", "class A {\n property int x;\n property float x;\n}",
         "Variable name 'x' already exists.", 3},
        {"duplicate method", "class A {\n method void f() {}\n\n method int f() {}\n}",
         "Method name 'f' already declared", 4},
        {"parameter name in two methods", "class A {\n method void f(int n) {}\n method void g(bool n) {}\n}",
         "Parameter name 'n' already declared", 3},
        {"duplicate import", "import apiX();\nimport apiX();\nclass A {}", "API name 'apiX' already declared",
         2},
        {"import of a standard call", "import apiWriteLn();\nclass A { method void main() {} }",
         "API name 'apiWriteLn' already declared", 0},
        {"no main", "class A {\n method void f() {}\n}", "Required 'main' method.", 0},
        {"undefined variable", Main("x = y;"), "Variable 'y' not defined", 0},
        {"method used before its declaration",
         "class A {\n method void main() { g(); }\n method void g() {}\n}", "API 'g' not defined", 0},
        {"text after the class", "class A { method void main() {} }\nclass B {}", "Expected end of file", 2},
        {"two points in a number", Main("x = 1.2.3;"), "Invalid number found.", 4},
        {"unclosed literal", Main("x = \"abc;\n"),
         "Unexpected end of file found. Literal string required ending quote\".", 4},
        {"unknown symbol", Main("x = a & b;"), "Invalid symbol found.", 4},
        {"exported name read as a boolean", "class A {\n property int f;\n public property int Fa;\n}",
         "Public property name 'Fa' reads as true or false; choose another name.", 3},
        {"import read as a boolean", "import t();\nclass A {}",
         "API name 't' reads as true or false; choose another name.", 1},
        {"nesting too deep", Main(deep), "Statements or expressions nested too deeply.", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = CompileSource(c.source);
        EXPECT_FALSE(result.ok);
        // Message and line are compared separately, so a right message on a wrong line still
        // shows. A source that compiles by mistake leaves an empty message and line -1, which
        // match no case.
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.line, c.line);
    }
}

TEST(CompileErrors, DeeplyNestedStatementsAreRefused)
{
    // The blocks are never closed. A parser that read on to the end would report the missing end
    // of the source, so the expected message shows that it stopped at the depth limit on the way.
    std::string body;
    for (int i = 0; i < 500; ++i)
        body += "if (true) {\n";
    const auto result = CompileSource(Main(body));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "Statements or expressions nested too deeply.");
}

TEST(CompileErrors, ManyDeclarationsAreRefusedNotOverflowed)
{
    std::string source = "class A {\n";
    // The <= makes one property more than is allowed. Adding i to 100000 gives every property a
    // different name, so the duplicate check cannot answer first.
    for (int i = 0; i <= CodeGen::kMaxDeclarations; ++i)
        source += "property int p" + std::to_string(100000 + i) + ";\n";
    source += "}";
    const auto result = CompileSource(source);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "Too many properties in one script.");
    EXPECT_EQ(result.line, CodeGen::kMaxDeclarations + 2);
}

TEST(CompileErrors, ValidSnippetsCompile)
{
    // Each body is a near neighbour of a refused one: break is allowed through an if as long as
    // the innermost loop is a while, and a string may stand in parentheses although it may not be
    // added to a number. The scripts are only compiled, not run, so their loops do not have to
    // end.
    const char* const bodies[] = {
        "debug \"here\";",
        "debug x + 1;",
        "return;",
        "return 3;",
        "while (true) { if (x > 1) { break; } else { x += 1; } }",
        "while (x) { repeat { x -= 1; } untill (x < 0) }",
        "x = !(x < 1) && true || false ^^ x;",
        "x = -(-x);",
        "x = (\"text\");",
        "{ { x = 1; } }",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        // x is declared here, unlike in Main, because an undefined variable would be refused even
        // in a correct statement.
        const auto result = CompileSource("class A {\n property int x;\n method void main() {\n" +
                                          std::string(body) + "\n }\n}");
        EXPECT_TRUE(result.ok) << result.message << " at " << result.line;
    }
}

} // namespace
} // namespace vesk::vesk_compile
