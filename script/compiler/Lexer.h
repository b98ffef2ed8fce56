// Splits a script source into tokens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "script/compiler/Symbols.h"

namespace vesk::vesk_compile {

enum class TokenKind : int
{
    StringLiteral = 1,
    Symbol = 2,
    Identifier = 3,
    Number = 4,
};

struct Token
{
    TokenKind kind = TokenKind::Symbol;
    std::string text; // empty for symbols; a string literal keeps its double quotes
    tagSymbolCode code = tagSymbolCode::None;
    int line = 0; // 1-based line where the token starts
};

class Lexer
{
public:
    // Sources larger than this are refused before they are scanned; a game script is a few
    // kilobytes, and the token list of a huge one would cost a huge allocation.
    static constexpr std::size_t kMaxSourceBytes = 1 << 20;

    explicit Lexer(const KeywordTable& keywords) : keywords_(keywords) {}

    // Reads the file through the engine's file stream and tokenizes it.
    void Tokenize(const std::string& sourcePath);
    // Tokenizes a source held in memory. Throws CompileError on the first fault.
    void TokenizeText(std::string_view source);
    void Clear();

    const std::vector<Token>& Tokens() const { return tokens_; }

private:
    void SkipSpaceAndComments();
    void ScanIdentifier();
    void ScanNumber();
    void ScanString();
    void ScanSymbol();
    bool AtEnd() const { return pos_ >= source_.size(); }
    char At(std::size_t i) const { return i < source_.size() ? source_[i] : '\0'; }

    const KeywordTable& keywords_;
    std::string_view source_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::string scratch_;
    std::vector<Token> tokens_;
};

} // namespace vesk::vesk_compile
