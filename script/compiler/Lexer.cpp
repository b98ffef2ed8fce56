// The lexer: comments, whitespace, identifiers and keywords, numbers, string literals, symbols.
#include "script/compiler/Lexer.h"

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <limits>

#include "script/compiler/CompileError.h"
#include "script/compiler/SourceFiles.h"

namespace vesk::vesk_compile {

namespace {

// Turns a script source into a list of tokens in one pass from left to right. The main loop skips
// whitespace and comments, looks at one character and hands over to the scanner for that kind of
// token, which moves the shared position forward and appends a single token. Keywords and
// operators are both looked up in the keyword table and become symbol tokens known by their code,
// while identifiers, numbers and strings carry their text. The first fault throws and ends the
// scan. Tokens own their text, so the source need not outlive the call.
bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A character that may be part of an operator symbol.
bool IsSymbolChar(char c)
{
    // Defined by exclusion, so quotes, underscores and bytes above 127 count too; the keyword
    // table decides which of them form an operator.
    return c != '\0' && !IsLetter(c) && !IsDigit(c) && !IsSpace(c);
}

const char* const kUnclosedLiteral = "Unexpected end of file found. Literal string required ending quote\".";

} // namespace

void Lexer::Tokenize(const std::string& sourcePath)
{
    // The scanner keeps only a view of this string, so it has to live until TokenizeText returns.
    const std::string text = ReadSourceFile(sourcePath, kMaxSourceBytes);
    TokenizeText(text);
}

void Lexer::Clear()
{
    tokens_.clear();
    tokens_.shrink_to_fit();
    scratch_.clear();
    source_ = {};
    pos_ = 0;
    line_ = 1;
}

void Lexer::TokenizeText(std::string_view source)
{
    Clear();
    if (source.size() > kMaxSourceBytes)
        throw CompileError("Source file is too large.", 0);
    source_ = source;
    // The loop ends because a scanner either consumes at least one character or throws.
    for (;;) {
        SkipSpaceAndComments();
        if (AtEnd())
            break;
        const char c = source_[pos_];
        if (IsLetter(c) || c == '_')
            ScanIdentifier();
        else if (IsDigit(c))
            ScanNumber();
        else if (c == '"')
            ScanString();
        else
            ScanSymbol();
    }
    source_ = {};
}

void Lexer::SkipSpaceAndComments()
{
    for (;;) {
        // At gives a zero byte past the end, which matches none of the branches and so leaves the
        // loop.
        const char c = At(pos_);
        if (IsSpace(c)) {
            if (c == '\n')
                ++line_;
            ++pos_;
        } else if (c == '/' && At(pos_ + 1) == '/') {
            // Stops in front of the newline, so that the whitespace branch consumes it and counts
            // the line.
            while (!AtEnd() && source_[pos_] != '\n')
                ++pos_;
        } else if (c == '/' && At(pos_ + 1) == '*') {
            // An unclosed block comment runs to the end of the text.
            pos_ += 2;
            while (!AtEnd() && !(source_[pos_] == '*' && At(pos_ + 1) == '/')) {
                if (source_[pos_] == '\n')
                    ++line_;
                ++pos_;
            }
            if (!AtEnd())
                pos_ += 2;
        } else {
            return;
        }
    }
}

void Lexer::ScanIdentifier()
{
    const std::size_t start = pos_;
    while (!AtEnd() && (IsLetter(source_[pos_]) || IsDigit(source_[pos_]) || source_[pos_] == '_'))
        ++pos_;
    Token token;
    token.line = line_;
    const std::string_view text = source_.substr(start, pos_ - start);
    // The whole word is looked up, so a keyword cannot serve as an identifier, while a longer word
    // that merely starts with one can.
    if (keywords_.Find(text, token.code)) {
        token.kind = TokenKind::Symbol;
    } else {
        token.kind = TokenKind::Identifier;
        token.text = std::string(text);
    }
    tokens_.push_back(std::move(token));
}

void Lexer::ScanNumber()
{
    const std::size_t start = pos_;
    int points = 0;
    while (!AtEnd() && (IsDigit(source_[pos_]) || source_[pos_] == '.')) {
        // "1.5" and "5." pass, "1.2.3" fails at the second point. A number has to start with a
        // digit, so ".5" does not come here.
        if (source_[pos_] == '.' && ++points > 1)
            throw CompileError("Invalid number found.", line_);
        ++pos_;
    }
    const std::string_view text = source_.substr(start, pos_ - start);
    // The loader reads integers as signed 32-bit words and the rest as 32-bit floats; a literal
    // that does not fit would load as a different number.
    if (points == 0) {
        // Read in 64 bits so that 2147483648 parses and is then refused for exceeding 2147483647;
        // longer digit runs already fail in from_chars. A minus sign is a token of its own and
        // does not widen the range.
        std::int64_t value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() ||
            value > std::numeric_limits<std::int32_t>::max())
            throw CompileError("Number out of range.", line_);
    } else {
        double value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || value > FLT_MAX)
            throw CompileError("Number out of range.", line_);
    }
    Token token;
    token.kind = TokenKind::Number;
    token.text = std::string(text);
    token.line = line_;
    tokens_.push_back(std::move(token));
}

void Lexer::ScanString()
{
    const std::size_t start = pos_;
    ++pos_;
    // A literal ends on its own line; a zero byte would end the assembly text early, so it
    // counts as the end of the source.
    while (!AtEnd() && source_[pos_] != '"') {
        const char c = source_[pos_];
        // There are no escapes: a backslash is an ordinary character and the next quote ends the
        // literal.
        if (c == '\n' || c == '\r' || c == '\0')
            throw CompileError(kUnclosedLiteral, line_);
        ++pos_;
    }
    if (AtEnd())
        throw CompileError(kUnclosedLiteral, line_);
    ++pos_;
    Token token;
    token.kind = TokenKind::StringLiteral;
    // Both quotes are kept in the text.
    token.text = std::string(source_.substr(start, pos_ - start));
    token.line = line_;
    tokens_.push_back(std::move(token));
}

void Lexer::ScanSymbol()
{
    Token token;
    token.kind = TokenKind::Symbol;
    token.line = line_;
    const char first = source_[pos_];
    // Two characters are tried before one, so "<=" is not split into "<" and "=" when the table
    // holds the pair. If the pair is unknown, only the first character is matched and the second
    // is left for the next call.
    if (IsSymbolChar(first) && IsSymbolChar(At(pos_ + 1))) {
        scratch_.assign(source_.substr(pos_, 2));
        if (keywords_.Find(scratch_, token.code)) {
            pos_ += 2;
            tokens_.push_back(std::move(token));
            return;
        }
    }
    scratch_.assign(1, first);
    // Letters, digits and whitespace are handled before this point, so the only character
    // IsSymbolChar turns down here is a zero byte inside the source.
    if (!IsSymbolChar(first) || !keywords_.Find(scratch_, token.code))
        throw CompileError("Invalid symbol found.", line_);
    ++pos_;
    tokens_.push_back(std::move(token));
}

} // namespace vesk::vesk_compile
