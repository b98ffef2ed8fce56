// The lexer: texts against their tokens and lines, and the texts it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/compiler/CompileError.h"
#include "script/compiler/Lexer.h"

namespace vesk::vesk_compile {
namespace {

using K = TokenKind;
using S = tagSymbolCode;

struct Tok
{
    K kind;
    std::string text;
    S code;
    int line;
};

std::vector<Tok> Lex(const std::string& source)
{
    KeywordTable keywords;
    // Filled before the lexer uses it, since keywords are told from identifiers by this table.
    BuildKeywordTable(keywords);
    Lexer lexer(keywords);
    lexer.TokenizeText(source);
    std::vector<Tok> out;
    // The tokens are copied because the lexer ends with this function.
    for (const Token& t : lexer.Tokens())
        out.push_back({t.kind, t.text, t.code, t.line});
    return out;
}

Tok Id(std::string text, int line = 1)
{
    return {K::Identifier, std::move(text), S::None, line};
}
Tok Sym(S code, int line = 1)
{
    // A symbol token carries only its code; its text is empty, for keywords too.
    return {K::Symbol, "", code, line};
}
Tok Num(std::string text, int line = 1)
{
    // Numbers keep their spelling, so "10." stays "10." and is not turned into a value here.
    return {K::Number, std::move(text), S::None, line};
}
Tok Str(std::string text, int line = 1)
{
    // The text must include the surrounding quotes, so an empty literal is two characters long.
    return {K::StringLiteral, std::move(text), S::None, line};
}

TEST(Lexer, TextsGiveTheirTokensAndLines)
{
    struct Case
    {
        const char* source;
        std::vector<Tok> tokens;
    };
    const Case cases[] = {
        {"a<=b", {Id("a"), Sym(S::LessEqual), Id("b")}},
        {"a=-b", {Id("a"), Sym(S::Assign), Sym(S::Minus), Id("b")}},
        {"x+=1;", {Id("x"), Sym(S::PlusAssign), Num("1"), Sym(S::Semicolon)}},
        {"if else while repeat untill",
         {Sym(S::If), Sym(S::Else), Sym(S::While), Sym(S::Repeat), Sym(S::Untill)}},
        {"_a1 b_2 Class", {Id("_a1"), Id("b_2"), Id("Class")}},
        {"a||b^^c&&!d",
         {Id("a"), Sym(S::OrOr), Id("b"), Sym(S::XorXor), Id("c"), Sym(S::AndAnd), Sym(S::Not), Id("d")}},
        {"a!=b==c>=d",
         {Id("a"), Sym(S::NotEqual), Id("b"), Sym(S::EqualEqual), Id("c"), Sym(S::GreaterEqual), Id("d")}},
        {"3.25 7 10.", {Num("3.25"), Num("7"), Num("10.")}},
        {"12ab", {Num("12"), Id("ab")}},
        {"\"hi there\"", {Str("\"hi there\"")}},
        {"\"\"", {Str("\"\"")}},
        {"\"a // b\"", {Str("\"a // b\"")}},
        {"a // comment\nb", {Id("a"), Id("b", 2)}},
        {"a /* one\ntwo\n */ b", {Id("a"), Id("b", 3)}},
        {"a /* never closed\n b", {Id("a")}},
        {"x=/*c*/1", {Id("x"), Sym(S::Assign), Num("1")}},
        {"a\r\n\r\nb\tc", {Id("a"), Id("b", 3), Id("c", 3)}},
        {"a*/b", {Id("a"), Sym(S::Star), Sym(S::Slash), Id("b")}},
        {"{}()[].:;,@",
         {Sym(S::LBrace), Sym(S::RBrace), Sym(S::LParen), Sym(S::RParen), Sym(S::LBracket), Sym(S::RBracket),
          Sym(S::Dot), Sym(S::Colon), Sym(S::Semicolon), Sym(S::Comma), Sym(S::At)}},
        {"", {}},
        {"   \n\n // only a comment", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const std::vector<Tok> got = Lex(c.source);
        // Stops the test on a different count, because the loop indexes both lists with the same
        // i.
        ASSERT_EQ(got.size(), c.tokens.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].kind, c.tokens[i].kind);
            EXPECT_EQ(got[i].text, c.tokens[i].text);
            EXPECT_EQ(got[i].code, c.tokens[i].code);
            EXPECT_EQ(got[i].line, c.tokens[i].line);
        }
    }
}

TEST(Lexer, EveryKeywordAndSymbolTextGivesItsCode)
{
    // Goes through the codes by number, so a newly added code is covered without touching this
    // test. A code with an empty text would give no token and fail at the size check.
    for (int i = 0; i < kSymbolCount; ++i) {
        const auto code = static_cast<tagSymbolCode>(i);
        const std::string text(SymbolText(code));
        SCOPED_TRACE(text);
        const std::vector<Tok> got = Lex(text);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].kind, K::Symbol);
        EXPECT_EQ(got[0].code, code);
    }
}

TEST(Lexer, RefusedTextsGiveTheirMessageAndLine)
{
    const std::string unclosed = "Unexpected end of file found. Literal string required ending quote\".";
    struct Case
    {
        std::string source;
        std::string message;
        int line;
    };
    // Texts with a zero byte are built with an explicit length, since a plain C string would end
    // there. The number limits are checked on both forms: 2147483648 is one more than a 32-bit
    // integer holds, and fifty nines exceed the range of a 32-bit float even with a decimal point.
    // The size error belongs to no line and reports 0.
    const Case cases[] = {
        {"a\n\"broken\nliteral\"", unclosed, 2},
        {"\"no end", unclosed, 1},
        {"\"cr\r\n\"", unclosed, 1},
        {std::string("\"nul\0\"", 6), unclosed, 1},
        {"a\n\nb & c", "Invalid symbol found.", 3},
        {"a | b", "Invalid symbol found.", 1},
        {"a ^ b", "Invalid symbol found.", 1},
        {"#", "Invalid symbol found.", 1},
        {"caf\xe9", "Invalid symbol found.", 1},
        {std::string("a\0b", 3), "Invalid symbol found.", 1},
        {"\n1.2.3", "Invalid number found.", 2},
        {"2147483648", "Number out of range.", 1},
        {"99999999999999999999999", "Number out of range.", 1},
        {std::string(50, '9') + ".5", "Number out of range.", 1},
        {std::string(Lexer::kMaxSourceBytes + 1, ' '), "Source file is too large.", 0},
    };
    for (const Case& c : cases) {
        // Shortened because the last source is longer than the largest accepted file.
        SCOPED_TRACE(c.source.substr(0, 40));
        try {
            Lex(c.source);
            // Reached only when Lex returns normally, so a text that is wrongly accepted fails the
            // test.
            ADD_FAILURE() << "no error";
        } catch (const CompileError& error) {
            EXPECT_EQ(error.Text(), c.message);
            EXPECT_EQ(error.Line(), c.line);
        }
    }
}

TEST(Lexer, LargestIntegerIsAccepted)
{
    // The highest accepted value, one below the 2147483648 refused above, which fixes the limit
    // from both sides.
    const std::vector<Tok> got = Lex("2147483647");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text, "2147483647");
}

} // namespace
} // namespace vesk::vesk_compile
