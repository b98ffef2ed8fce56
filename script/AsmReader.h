// Reading assembly text: lines, tokens, directives and instruction lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/Instruction.h"
#include "script/Process.h"

namespace vesk {

struct Function;
class Script;
class VirtualMachine;

// Splits one line into tokens at any of the delimiter characters. Unless '"' is itself a
// delimiter, a token that starts with a double quote and does not end with one runs on to the
// next double quote of the line and keeps its quotes and what is between them.
class Tokenizer
{
public:
    void Reset(std::string_view line, std::string_view delimiters, std::int32_t lineNumber,
               std::string_view fileName);
    // The next token; false at the end of the line. SyntaxError E22 for a quote never closed.
    bool Next();
    const std::string& Token() const { return token_; }
    // Whether the current token is, in any case, a prefix of "true".
    bool TokenIsTrue() const;

    std::int32_t Line() const { return lineNumber_; }
    const std::string& File() const { return file_; }
    [[noreturn]] void Fail(ErrorCode code) const;

private:
    std::string line_;
    std::string delimiters_;
    std::string token_;
    std::string file_;
    std::size_t pos_ = 0;
    std::int32_t lineNumber_ = 0;
};

// Delimiters of the text format.
inline constexpr std::string_view kDirectiveDelimiters = " \t";
inline constexpr std::string_view kInstructionDelimiters = " \t\r\n";
inline constexpr std::string_view kSignatureDelimiters = "\" \t(),";

// Operand readers shared by the directives and their strict check.
// A decimal integer (leading-number rules; an absent token is 0). E12 when it does not fit.
std::int32_t TokenAsInt(const Tokenizer& t, bool present);

// Reads one source for one LoadProcess and feeds its directives and instructions to the process
// and the script.
class AsmReader
{
public:
    enum class LineKind
    {
        Directive,
        Instruction,
        Empty,
    };

    // Source texts beyond this are refused with E3.
    static constexpr std::int64_t kMaxSourceBytes = 64 * 1024 * 1024;

    AsmReader(VirtualMachine& vm, Process& process, Script& script);

    // Open, then the directive section, then the instruction lines.
    void Load(std::string_view source, int kind);

    void Open(std::string_view source, int kind);
    // Advances to the next line that is not skipped (no token, or a first token starting with ';'
    // or '/'); false at the end of the text.
    bool NextLine();
    LineKind ClassifyLine() const;
    // The directive of the current line; leaves the tokenizer on its first operand.
    Directive ReadDirective(Tokenizer& tokens) const;
    // The strict operand check of one directive line.
    void CheckDirective(Directive directive) const;
    void ParseInstruction(Instruction& out) const;
    // Return type, name and parameter types of a @func_map signature; SyntaxError E34 for a
    // missing name or an unknown type. Returns the name.
    static std::string ParseSignatureTypes(std::string_view signature, Function& function, std::int32_t line,
                                           const std::string& file);

    std::int32_t LineNumber() const { return lineNumber_; }
    std::string_view CurrentLine() const { return line_; }

    // The strict check's @api_import counter: process-wide, restarted by every @version line.
    static void ResetImportCounter();

private:
    VirtualMachine& vm_;
    Process& process_;
    Script& script_;
    std::string text_;
    std::size_t next_ = 0;
    bool atEnd_ = false;
    std::string_view line_;
    std::int32_t lineNumber_ = 0;
};

} // namespace vesk
