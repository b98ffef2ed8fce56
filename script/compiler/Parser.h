// The recursive-descent parser: checks the grammar and drives the code generator as it reads.
#pragma once

#include <string>
#include <vector>

#include "script/compiler/CodeGen.h"
#include "script/compiler/Lexer.h"

namespace vesk::vesk_compile {

class Parser
{
public:
    // Deeper nesting of statements or parentheses is refused, so that no source can run the
    // parser out of stack.
    static constexpr int kMaxNesting = 200;

    Parser(CodeGen& codeGen, const Lexer& lexer);

    // Parses the whole token list; all output goes to the code generator.
    void Parse();

private:
    // Keeps track of the nesting depth of one recursive rule.
    class Nest
    {
    public:
        explicit Nest(Parser& parser);
        ~Nest() { --parser_.depth_; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;

    private:
        Parser& parser_;
    };

    void NextToken();
    const Token& PeekToken() const;
    void Expect(tagSymbolCode code);
    [[noreturn]] void ExpectError(const std::string& what) const;
    ValueType ParseDataType() const;

    bool IsSymbol(tagSymbolCode code) const;
    bool IsKind(TokenKind kind) const;
    int Line() const;
    const Token& Current() const;
    std::string TakeIdentifier(const char* expected);

    void ParseClass();
    void ParseMember();
    void ParseParameters(const std::string& method);
    void ParseStatement();
    void ParseBlock();
    void ParseIf();
    void ParseWhile();
    void ParseRepeat();
    void ParseSimpleStatement();
    void ParseAssignment();
    void ParseValue();
    void ParseStringLiteral();
    void ParseExpression();
    void ParseLogicTerm();
    void ParseLogicFactor();
    void ParseRelation();
    void ParseAdditive();
    void ParseTerm();
    void ParseSigned();
    void ParseFactor();
    void ParseCall();
    int ParseArguments();

    CodeGen& gen_;
    const Lexer& lexer_;
    const Token* current_ = nullptr; // none at the end
    std::size_t next_ = 0;
    int depth_ = 0;
    // The exit label of the innermost while loop; empty where break is not allowed.
    std::string breakLabel_;
};

} // namespace vesk::vesk_compile
