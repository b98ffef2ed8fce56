// Type tag tables, conversions, literal classification and text forms of script values.
#include "script/Value.h"

#include <charconv>
#include <cstdio>

namespace vesk {

namespace {

// Indexed by tag number, so the order must follow ValueType: LookupTypeTag hands the found index
// back as the tag itself.
const char* const kAssemblyNames[kTypeCount] = {"INT", "W8",   "W16",   "W32",  "UINT", "LNG",  "ULNG", "FLT",
                                                "DBL", "BYTE", "UBYTE", "CHAR", "STR",  "BOOL", "REF",  "NA"};
// Some names appear twice: "int" at 0 and 4, "long" at 5 and 6, "byte" at 9 and 10.
// LookupSourceType stops at the first hit, so UINT is written as "int" and read back as INT.
const char* const kSourceNames[kTypeCount] = {"int",    "_w8",   "_w16",   "_w32", "int",  "long",
                                              "long",   "float", "double", "byte", "byte", "char",
                                              "string", "bool",  "object", "void"};

// The position is the opcode number, so "goto" must stay at 11. Inserting a name in the middle
// renumbers those after it.
const char* const kMnemonics[] = {
    "push_stack", "pop_stack",    "get_stack",     "put_stack",  "set_stack", "clear_stack",  "add_stack",
    "call",       "virtual_call", "external_call", "return",     "goto",      "if_goto",      "ifn_goto",
    "add",        "subtract",     "multiply",      "divide",     "modulus",   "greater_than", "greater_equal",
    "equal",      "not_equal",    "less_than",     "less_equal", "or",        "and",          "xor",
    "not",        "resize",       "alloc",         "free",       "set_ref",   "push_ref",     "pop_ref",
    "clear_add",  "inc_add",      "dec_add",       "dout",       "sleep"};
// GetMnemonic compares against a literal 40. This stops the build when the table grows or shrinks
// without that bound being changed too.
static_assert(sizeof(kMnemonics) / sizeof(kMnemonics[0]) == 40);

bool InTable(ValueType t)
{
    return TagToInt(t) >= 0 && TagToInt(t) < kTypeCount;
}

// Whether text is, ignoring case, a prefix of word (the empty text is a prefix of every word).
bool IsPrefixNoCase(std::string_view text, std::string_view word)
{
    // A longer text cannot be a prefix, and returning here keeps word[i] in range below.
    if (text.size() > word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Case is folded in text alone, so word has to be passed in lower case.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

} // namespace

int LookupTypeTag(std::string_view assemblyName)
{
    for (int i = 0; i < kTypeCount; ++i)
        if (assemblyName == kAssemblyNames[i])
            return i;
    return -1;
}

const char* GetTypeTagName(ValueType tag)
{
    // A tag can hold a number outside the enum, so the range test must come before the table is
    // indexed.
    return InTable(tag) ? kAssemblyNames[TagToInt(tag)] : "NA";
}

bool LookupSourceType(std::string_view sourceName, ValueType& out)
{
    for (int i = 0; i < kTypeCount; ++i) {
        if (sourceName == kSourceNames[i]) {
            out = TagFromInt(i);
            return true;
        }
    }
    return false;
}

const char* GetSourceTypeName(ValueType tag)
{
    return InTable(tag) ? kSourceNames[TagToInt(tag)] : "void";
}

const char* GetMnemonic(std::int32_t opcode)
{
    return opcode >= 0 && opcode < 40 ? kMnemonics[opcode] : "";
}

// Classifies in a fixed order: boolean prefix first, then the first character, then a scan that
// counts signs, points and exponent marks. "fal" is BOOL, "12" INT, "1.5" and "1e3" FLT, "12x"
// STR.
ValueType GuessLiteralType(std::string_view text)
{
    // The empty text is a prefix of "true" and leaves here as BOOL, so text[0] below has a
    // character to read.
    if (IsPrefixNoCase(text, "true") || IsPrefixNoCase(text, "false"))
        return ValueType::BOOL;
    const char first = text[0];
    // A number must open with a sign or a digit; ".5" is therefore a string.
    if (first != '+' && first != '-' && !(first >= '0' && first <= '9'))
        return ValueType::STR;
    int exponents = 0;
    int points = 0;
    int signs = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            continue;
        // 'd' and 'D' count as exponent marks too, matching ParseLeadingFloat, which rewrites them
        // to 'e'.
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
            if (++exponents > 1)
                return ValueType::STR;
        } else if (c == '.') {
            if (++points > 1)
                return ValueType::STR;
        } else if (c == '+' || c == '-') {
            ++signs;
            // A second sign is accepted after one exponent mark, as in "-1e-5". In "+1-2" no mark
            // has been seen, so the text is a string.
            if (signs == 2) {
                const bool isFloat = exponents + points > 0;
                if (!(isFloat && exponents == 1))
                    return ValueType::STR;
            } else if (signs > 2) {
                return ValueType::STR;
            }
        } else {
            return ValueType::STR;
        }
    }
    return exponents + points > 0 ? ValueType::FLT : ValueType::INT;
}

// Reads the word as a signed 32-bit integer n first, truncating a float source, then shapes n for
// the target tag. Float 3.7 to INT gives 3.
Word ConvertValue(Word value, ValueType from, ValueType to)
{
    const std::int32_t n =
        IsFloatTag(from) ? FloatToInt(WordToFloat(value)) : static_cast<std::int32_t>(value);
    const Word w = static_cast<Word>(n);
    switch (to) {
    case ValueType::INT:
    case ValueType::W32:
    case ValueType::LNG:
        return w;
    case ValueType::W8:
    case ValueType::BYTE:
    case ValueType::CHAR:
        // Keeps the low byte without sign extension: 300 (0x12C) becomes 44 and -1 becomes 255.
        return w & 0xFFu;
    case ValueType::UBYTE:
        // Negative numbers become 0 here instead of wrapping, but large ones still lose their high
        // bits: 300 gives 44.
        return n < 1 ? 0u : (w & 0xFFu);
    case ValueType::UINT:
    case ValueType::ULNG:
    case ValueType::STR:
    case ValueType::REF:
        return n > 0 ? w : 0u;
    case ValueType::BOOL:
        // The test is on the truncated integer, so float 0.5 gives 0 while float 1.5 gives 1.
        return n != 0 ? 1u : 0u;
    case ValueType::FLT:
    case ValueType::DBL:
        // Between the two float tags the bits pass through untouched; going through n would drop
        // the fraction.
        return IsFloatTag(from) ? value : FloatToWord(static_cast<float>(n));
    default:
        return value; // W16, NA and numbers outside the table
    }
}

std::string FormatInt(std::int32_t value)
{
    // The longest result, "-2147483648", has 11 characters, so 16 suffice and the error code needs
    // no check. to_chars writes no terminator, hence the pointer pair below.
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string FormatFixed(float value, int decimals)
{
    // to_chars never consults the locale, unlike printf's "%f".
    char buf[400];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, decimals);
    // The largest float has 39 digits before the point, so 400 characters leave room for over 350
    // decimals. A request beyond that fails in to_chars and yields "0".
    if (r.ec != std::errc())
        return "0";
    return std::string(buf, r.ptr);
}

void FormatValue(std::string& buffer, Word value, ValueType tag)
{
    switch (tag) {
    case ValueType::FLT:
    case ValueType::DBL:
        buffer += FormatFixed(WordToFloat(value), 6);
        break;
    case ValueType::BOOL:
        buffer += value != 0 ? "true" : "false";
        break;
    case ValueType::REF: {
        char buf[16];
        // Four digits is a minimum width: 10 prints as 0x000a, and a full word takes eight digits,
        // which still fits the buffer.
        std::snprintf(buf, sizeof buf, "0x%04x", static_cast<unsigned>(value));
        buffer += buf;
        break;
    }
    case ValueType::NA:
        buffer += '#';
        buffer += FormatInt(static_cast<std::int32_t>(value));
        break;
    // STR lands here as well, so a string value prints its handle number, not its text.
    default:
        buffer += FormatInt(static_cast<std::int32_t>(value));
        break;
    }
}

// Skips blanks, takes one sign, then gathers digits in 64 bits and checks the range at the end. "
// -12ab" gives -12.
std::optional<std::int64_t> ParseLeadingInt(std::string_view text, bool allowUnsigned)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Checking after each digit keeps the 64-bit sum from overflowing on long input: it can
        // reach at most 42949672959 before this returns.
        if (magnitude > 0xFFFFFFFFLL)
            return std::nullopt;
    }
    const std::int64_t v = negative ? -magnitude : magnitude;
    const std::int64_t hi = allowUnsigned ? 0xFFFFFFFFLL : 0x7FFFFFFFLL;
    // allowUnsigned raises the upper bound alone. -2147483648 passes either way, while 2147483648
    // passes just with the flag set.
    if (v < -0x80000000LL || v > hi)
        return std::nullopt;
    return v;
}

float ParseLeadingFloat(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    std::string s(text.substr(i));
    for (char& c : s)
        if (c == 'd' || c == 'D')
            c = 'e';
    bool negative = false;
    std::size_t start = 0;
    // from_chars does not accept a leading '+', so the sign is taken off here and a minus is put
    // back on the final result.
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        start = 1;
    }
    // from_chars does accept '-', so without this test "+-5" would be read as -5 instead of 0.
    if (start < s.size() && (s[start] == '+' || s[start] == '-'))
        return 0.0f;
    double v = 0.0;
    const char* first = s.data() + start;
    const char* last = s.data() + s.size();
    const auto r = std::from_chars(first, last, v, std::chars_format::general);
    // On a range error from_chars leaves v unchanged, so the result is chosen here: "1e999" gives
    // infinity and "1e-999" gives 0.
    if (r.ec == std::errc::result_out_of_range) {
        // The exponent decides: a huge one overflows, a very negative one underflows.
        std::string_view rest(first, static_cast<std::size_t>(last - first));
        const auto e = rest.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < rest.size() && rest[e + 1] == '-';
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (r.ec != std::errc()) {
        v = 0.0;
    }
    // v fits a double but perhaps not a float, and casting an out-of-range double is undefined.
    // "1e39" is therefore mapped to infinity explicitly.
    const float f = v > std::numeric_limits<float>::max() ? std::numeric_limits<float>::infinity()
                                                          : static_cast<float>(v);
    return negative ? -f : f;
}

} // namespace vesk
