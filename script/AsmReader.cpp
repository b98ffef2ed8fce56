// Lines, tokens, the directive section and instruction lines of the assembly text.
#include "script/AsmReader.h"

#include <cstring>

#include "script/Script.h"
#include "script/Streams.h"
#include "script/VirtualMachine.h"

namespace vesk {

namespace {

// A name's position is its Directive value: ReadDirective casts the index it finds straight to the
// enum. The order must follow the enum's, and a new directive needs its name at the matching
// place.
const char* const kDirectiveNames[kDirectiveCount] = {
    "@version",      "@generator",   "@asm_count", "@asm_entry",  "@thread_safe",
    "@debug_symbol", "@throw_excep", "@word_size", "@stack_size", "@gstack_size",
    "@mem_size",     "@gmem_size",   "@api_count", "@api_import", "@func_map",
    "@var_map",      "@set_mem",     "@set_uuid",  "@end"};

int gImportsChecked = 0;

bool IsDelimiter(char c, std::string_view delimiters)
{
    return delimiters.find(c) != std::string_view::npos;
}

// The first token of a line at spaces and tabs (what decides whether it is skipped).
std::string_view FirstToken(std::string_view line)
{
    const auto start = line.find_first_not_of(kDirectiveDelimiters);
    if (start == std::string_view::npos)
        return {};
    const auto end = line.find_first_of(kDirectiveDelimiters, start);
    return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

} // namespace

// Line, delimiters and file name are copied, so a tokenizer stays usable after the reader moves
// on. Token() is empty until the first Next.
void Tokenizer::Reset(std::string_view line, std::string_view delimiters, std::int32_t lineNumber,
                      std::string_view fileName)
{
    line_.assign(line);
    delimiters_.assign(delimiters);
    file_.assign(fileName);
    token_.clear();
    pos_ = 0;
    lineNumber_ = lineNumber;
}

void Tokenizer::Fail(ErrorCode code) const
{
    throw SyntaxError(code, lineNumber_, file_);
}

// Resumes at pos_ and skips delimiters first, so repeated ones give no empty tokens. After a true
// result the token has at least one character, which ReadDirective relies on when it reads
// name[0].
bool Tokenizer::Next()
{
    while (pos_ < line_.size() && IsDelimiter(line_[pos_], delimiters_))
        ++pos_;
    if (pos_ >= line_.size()) {
        token_.clear();
        return false;
    }
    const std::size_t start = pos_;
    std::size_t end = start;
    while (end < line_.size() && !IsDelimiter(line_[end], delimiters_))
        ++end;
    const bool quoteIsDelimiter = IsDelimiter('"', delimiters_);
    // The cut may have fallen on a delimiter inside the quotes. With spaces as delimiters, "a b" 7
    // is first cut to "a, so the end moves past the closing quote and the token becomes "a b",
    // quotes included. The length test keeps a lone quote character from passing as its own
    // closing one.
    if (!quoteIsDelimiter && line_[start] == '"' && !(end - start >= 2 && line_[end - 1] == '"')) {
        const auto close = line_.find('"', start + 1);
        if (close == std::string::npos)
            Fail(E22);
        end = close + 1;
    }
    token_.assign(line_, start, end - start);
    pos_ = end;
    return true;
}

// The size test comes first because kTrue is indexed by each position of the token. "T" and "tr"
// count as true, "trues" is too long, and an empty token is false.
bool Tokenizer::TokenIsTrue() const
{
    static constexpr std::string_view kTrue = "true";
    if (token_.empty() || token_.size() > kTrue.size())
        return false;
    for (std::size_t i = 0; i < token_.size(); ++i) {
        char c = token_[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kTrue[i])
            return false;
    }
    return true;
}

std::int32_t TokenAsInt(const Tokenizer& t, bool present)
{
    // A missing operand is accepted as 0 here; under the strict check requireInt has already
    // refused it with E12.
    if (!present)
        return 0;
    const auto v = ParseLeadingInt(t.Token(), false);
    if (!v)
        t.Fail(E12);
    return static_cast<std::int32_t>(*v);
}

void AsmReader::ResetImportCounter()
{
    gImportsChecked = 0;
}

AsmReader::AsmReader(VirtualMachine& vm, Process& process, Script& script)
    : vm_(vm), process_(process), script_(script)
{
}

// The reader owns its text because line_ is a view into text_. After opening another source, the
// old view must not be used until NextLine has set it again.
void AsmReader::Open(std::string_view source, int kind)
{
    const std::string& file = script_.sourceName;
    if (kind == kSourceMemory) {
        text_.assign(source);
    } else if (kind == kSourceFile || kind == kSourceCheckedFile) {
        FileStream* files = GetFileStream();
        FileStream::Handle h = files->Open(std::string(source), FileStream::kRead);
        try {
            // The size is checked before the buffer is made, so an oversized file costs no memory.
            // The normal Close stands outside the try, so the handle is closed once on either
            // path.
            const std::int64_t size = files->GetSize(h);
            if (size < 0 || size > kMaxSourceBytes)
                throw VMExcep(E3);
            text_.resize(static_cast<std::size_t>(size));
            // The second resize drops the tail when Read delivers fewer bytes than GetSize
            // reported.
            text_.resize(files->Read(h, text_.data(), text_.size()));
        } catch (...) {
            files->Close(h);
            throw;
        }
        files->Close(h);
        // Only the checked kind refuses a text that starts with these four letters; kSourceFile
        // goes on to read it as assembly.
        if (kind == kSourceCheckedFile && text_.compare(0, 4, "KSEV") == 0)
            throw SyntaxError(E23, 0, file);
    } else {
        throw SyntaxError(E23, 0, file);
    }
    // The text ends at its first zero byte, as a terminated buffer would.
    if (const auto zero = text_.find('\0'); zero != std::string::npos)
        text_.resize(zero);
    next_ = 0;
    atEnd_ = false;
    lineNumber_ = 0;
}

// Only a carriage return followed by a line feed ends a line; a lone line feed stays inside it.
// What follows the last such pair is the final line, even when empty. Skipped lines are counted
// too, so errors carry the line's true number in the source.
bool AsmReader::NextLine()
{
    while (!atEnd_) {
        const std::string_view text(text_);
        const auto crlf = text.find("\r\n", next_);
        if (crlf == std::string_view::npos) {
            line_ = text.substr(next_);
            atEnd_ = true;
        } else {
            line_ = text.substr(next_, crlf - next_);
            next_ = crlf + 2;
        }
        ++lineNumber_;
        const std::string_view first = FirstToken(line_);
        if (first.empty() || first[0] == ';' || first[0] == '/')
            continue;
        return true;
    }
    // The current line stays: a source that ends inside the directive section reads it again.
    return false;
}

AsmReader::LineKind AsmReader::ClassifyLine() const
{
    const std::string_view first = FirstToken(line_);
    if (first.empty())
        return LineKind::Empty;
    return first[0] == '@' ? LineKind::Directive : LineKind::Instruction;
}

// An instruction line inside the directive section ends here with E21, since its first token lacks
// the '@'. On success the tokenizer stands just behind the name, so its next token is the first
// operand.
Directive AsmReader::ReadDirective(Tokenizer& tokens) const
{
    tokens.Reset(line_, kDirectiveDelimiters, lineNumber_, script_.sourceName);
    if (!tokens.Next())
        tokens.Fail(E24);
    const std::string& name = tokens.Token();
    if (name[0] != '@')
        tokens.Fail(E21);
    for (int i = 0; i < kDirectiveCount; ++i)
        if (name == kDirectiveNames[i])
            return static_cast<Directive>(i);
    tokens.Fail(E21);
}

// Uses its own tokenizer, so the one Load hands to ApplyDirective still stands before the first
// operand. Each kind() or requireInt() consumes one operand, so their order is the order on the
// line. A missing operand has kind NA and fails, except for the index of @api_import.
void AsmReader::CheckDirective(Directive directive) const
{
    Tokenizer t;
    ReadDirective(t);
    const auto kind = [&] { return t.Next() ? GuessLiteralType(t.Token()) : ValueType::NA; };
    const auto requireInt = [&]() -> std::int32_t {
        if (kind() != ValueType::INT)
            t.Fail(E12);
        return TokenAsInt(t, true);
    };
    switch (directive) {
    case Directive::Version:
        requireInt();
        ResetImportCounter();
        break;
    case Directive::Generator:
        if (kind() != ValueType::STR)
            t.Fail(E13);
        break;
    case Directive::AsmCount:
    case Directive::AsmEntry:
    case Directive::SetMem:
    case Directive::SetUuid:
        requireInt();
        break;
    case Directive::ThreadSafe:
    case Directive::DebugSymbol:
    case Directive::ThrowExcep:
        if (kind() != ValueType::BOOL)
            t.Fail(E14);
        break;
    case Directive::WordSize:
        if (requireInt() != 32)
            t.Fail(E16);
        break;
    case Directive::StackSize:
    case Directive::GStackSize:
    case Directive::MemSize:
    case Directive::GMemSize:
        if (requireInt() < 4)
            t.Fail(E17);
        break;
    case Directive::ApiCount:
        if (requireInt() < 1)
            t.Fail(E18);
        break;
    case Directive::ApiImport: {
        if (kind() != ValueType::STR)
            t.Fail(E13);
        const ValueType indexKind = kind();
        // The index may be left out. When given, it must equal the number of imports checked since
        // the last reset: 0 for the first after @version, then 1. Lines without an index count
        // too.
        if (indexKind != ValueType::NA &&
            (indexKind != ValueType::INT || TokenAsInt(t, true) != gImportsChecked))
            t.Fail(E19);
        ++gImportsChecked;
        break;
    }
    case Directive::FuncMap:
        if (kind() != ValueType::STR)
            t.Fail(E13);
        requireInt();
        requireInt();
        break;
    case Directive::VarMap: {
        if (kind() != ValueType::STR)
            t.Fail(E13);
        requireInt();
        const ValueType typeKind = kind();
        if (typeKind == ValueType::NA)
            t.Fail(E12);
        if (typeKind == ValueType::INT) {
            const std::int32_t n = TokenAsInt(t, true);
            if (n < 0 || n >= kTypeCount)
                t.Fail(E9);
        } else if (typeKind == ValueType::STR) {
            if (LookupTypeTag(t.Token()) < 0)
                t.Fail(E9);
        } else {
            t.Fail(E15);
        }
        break;
    }
    case Directive::End:
        break;
    }
}

// Writes to out only once the whole line has parsed, so a failure leaves it untouched. In "12
// set_stack 0 INT" the leading 12 is skipped, set_stack gives the opcode, 0 the operand and INT
// the type tag. Operands left out stay 0, and tokens after the second are not read.
void AsmReader::ParseInstruction(Instruction& out) const
{
    Tokenizer t;
    t.Reset(line_, kInstructionDelimiters, lineNumber_, script_.sourceName);
    if (!t.Next())
        t.Fail(E7);
    if (GuessLiteralType(t.Token()) == ValueType::INT && !t.Next())
        t.Fail(E7);
    int opcode = -1;
    for (int i = 0; i < kOpcodeCount; ++i) {
        if (t.Token() == GetMnemonic(i)) {
            opcode = i;
            break;
        }
    }
    if (opcode < 0)
        t.Fail(E8);
    Word operands[2] = {0, 0};
    for (Word& operand : operands) {
        if (!t.Next())
            break;
        switch (GuessLiteralType(t.Token())) {
        case ValueType::INT: {
            const auto v = ParseLeadingInt(t.Token(), true);
            if (!v)
                t.Fail(E12);
            operand = static_cast<Word>(*v);
            break;
        }
        case ValueType::FLT:
            operand = FloatToWord(ParseLeadingFloat(t.Token()));
            break;
        case ValueType::BOOL:
            operand = t.TokenIsTrue() ? 1u : 0u;
            break;
        default: {
            const int tag = LookupTypeTag(t.Token());
            if (tag < 0)
                t.Fail(E9);
            operand = static_cast<Word>(tag);
            break;
        }
        }
    }
    out.opcode = opcode;
    out.operand = operands[0];
    out.type = static_cast<std::int32_t>(operands[1]);
}

// Quotes are delimiters here, so a signature may arrive still quoted. "R F(A, B)" splits into R,
// F, A and B: return type, name and two parameter types. Types are appended to argTypes, so the
// function must come with an empty list.
std::string AsmReader::ParseSignatureTypes(std::string_view signature, Function& function, std::int32_t line,
                                           const std::string& file)
{
    Tokenizer t;
    t.Reset(signature, kSignatureDelimiters, line, file);
    ValueType type;
    if (!t.Next() || !LookupSourceType(t.Token(), type))
        t.Fail(E34);
    function.returnType = type;
    if (!t.Next())
        t.Fail(E34);
    std::string name = t.Token();
    while (t.Next()) {
        if (!LookupSourceType(t.Token(), type))
            t.Fail(E34);
        function.argTypes.push_back(type);
    }
    return name;
}

// Directives take effect on the process as they are read and instructions are appended as they are
// parsed, so an error midway leaves the earlier ones in place. A text with no leading directive
// goes straight to the instructions; once those begin, a later '@' line is parsed as one too.
void AsmReader::Load(std::string_view source, int kind)
{
    Open(source, kind);
    if (!NextLine())
        throw SyntaxError(E23, 0, script_.sourceName);
    if (ClassifyLine() == LineKind::Directive) {
        const bool strict = vm_.Settings().strictDirectives != 0;
        for (;;) {
            Tokenizer operands;
            const Directive directive = ReadDirective(operands);
            if (directive == Directive::End) {
                if (!NextLine())
                    return;
                break;
            }
            // The check comes before ApplyDirective, so a line it rejects does not reach the
            // process.
            if (strict)
                CheckDirective(directive);
            process_.ApplyDirective(directive, operands);
            // A source that ends inside the section has its last directive read as an
            // instruction below, which fails: the section must be closed by @end.
            if (!NextLine())
                break;
        }
    }
    do {
        Instruction in;
        ParseInstruction(in);
        script_.instructions.push_back(in);
    } while (NextLine());
}

} // namespace vesk
