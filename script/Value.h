// Script values: the sixteen type tags, the stack entry, conversions, arithmetic and text forms.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// A value word. Its meaning depends on the tag that travels with it.
using Word = std::uint32_t;

// Tags are numbers in the assembly text and in instruction fields; any 32-bit number can reach an
// entry through a hand-written script, so every table lookup on a tag is bounds-checked.
enum class ValueType : std::int32_t
{
    INT = 0,
    W8 = 1,
    W16 = 2,
    W32 = 3,
    UINT = 4,
    LNG = 5,
    ULNG = 6,
    FLT = 7,
    DBL = 8, // also a 32-bit float: no 64-bit values exist
    BYTE = 9,
    UBYTE = 10,
    CHAR = 11,
    STR = 12, // handle of a string block
    BOOL = 13,
    REF = 14, // handle of a reference-counted block; a REF entry owns one reference
    NA = 15,  // no value; also the tag reported for a missing entry
};

constexpr int kTypeCount = 16;

struct StackEntry
{
    Word value = 0;
    ValueType type = ValueType::NA;
};

constexpr ValueType TagFromInt(std::int32_t n)
{
    return static_cast<ValueType>(n);
}
constexpr std::int32_t TagToInt(ValueType t)
{
    return static_cast<std::int32_t>(t);
}
constexpr bool IsFloatTag(ValueType t)
{
    return t == ValueType::FLT || t == ValueType::DBL;
}

// Bytes that move between a memory block and the stack; unknown tags move a whole word.
inline constexpr std::uint8_t kValueTypeWidths[kTypeCount] = {4, 1, 2, 4, 4, 4, 4, 4, 4, 1, 1, 1, 4, 1, 4, 4};
constexpr int ValueTypeSize(ValueType t)
{
    const auto i = static_cast<std::uint32_t>(t);
    return i < static_cast<std::uint32_t>(kTypeCount) ? kValueTypeWidths[i] : 4;
}

// Assembly name -> tag (exact, case matters), or -1.
int LookupTypeTag(std::string_view assemblyName);
// The tag's assembly name; "NA" for a number outside the table.
const char* GetTypeTagName(ValueType tag);
// Source name -> first tag bearing it ("int" 0, "long" 5, "byte" 9).
bool LookupSourceType(std::string_view sourceName, ValueType& out);
const char* GetSourceTypeName(ValueType tag);
// Name of opcode 0..39; "" outside.
const char* GetMnemonic(std::int32_t opcode);

// Literal kinds of the loader and the compiler: BOOL, FLT, INT or STR.
ValueType GuessLiteralType(std::string_view text);

inline float WordToFloat(Word w)
{
    return std::bit_cast<float>(w);
}
inline Word FloatToWord(float f)
{
    return std::bit_cast<Word>(f);
}

// Truncation toward zero; NaN and values outside the 32-bit range give INT32_MIN.
inline std::int32_t FloatToInt(double f)
{
    if (!(f > -2147483649.0 && f < 2147483648.0))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(f);
}

Word ConvertValue(Word value, ValueType from, ValueType to);

inline float ValueAsFloat(Word value, ValueType tag)
{
    return IsFloatTag(tag) ? WordToFloat(value) : static_cast<float>(static_cast<std::int32_t>(value));
}

// Comparisons read each operand by its own tag. Two integers compare as signed 32-bit integers;
// with a float on either side both become doubles, which hold every 32-bit integer and every
// float exactly (a 32-bit float would round integers above 2^24 and compare them wrong).
inline double ValueAsDouble(Word value, ValueType tag)
{
    return IsFloatTag(tag) ? static_cast<double>(WordToFloat(value))
                           : static_cast<double>(static_cast<std::int32_t>(value));
}
template <class Order> inline bool CompareValues(Word a, ValueType tagA, Word b, ValueType tagB, Order order)
{
    if (!IsFloatTag(tagA) && !IsFloatTag(tagB))
        return order(static_cast<std::int32_t>(a), static_cast<std::int32_t>(b));
    return order(ValueAsDouble(a, tagA), ValueAsDouble(b, tagB));
}

// Arithmetic decided by one tag for both operands: 32-bit floats for FLT/DBL, else wrapping
// signed integers. Division by a zero word is the caller's check.
inline Word AddValues(Word a, Word b, ValueType tag)
{
    return IsFloatTag(tag) ? FloatToWord(WordToFloat(a) + WordToFloat(b)) : a + b;
}
inline Word SubtractValues(Word a, Word b, ValueType tag)
{
    return IsFloatTag(tag) ? FloatToWord(WordToFloat(a) - WordToFloat(b)) : a - b;
}
inline Word MultiplyValues(Word a, Word b, ValueType tag)
{
    if (IsFloatTag(tag))
        return FloatToWord(WordToFloat(a) * WordToFloat(b));
    return static_cast<Word>(static_cast<std::uint64_t>(a) * b);
}
// INT32_MIN / -1 gives INT32_MIN.
inline Word DivideValues(Word a, Word b, ValueType tag)
{
    if (IsFloatTag(tag))
        return FloatToWord(WordToFloat(a) / WordToFloat(b));
    const auto x = static_cast<std::int32_t>(a);
    const auto y = static_cast<std::int32_t>(b);
    if (y == -1)
        return 0u - a;
    return static_cast<Word>(x / y);
}
// Signed remainder with the sign of the dividend; INT32_MIN % -1 gives 0.
inline Word ModulusValues(Word a, Word b)
{
    const auto x = static_cast<std::int32_t>(a);
    const auto y = static_cast<std::int32_t>(b);
    if (y == -1)
        return 0;
    return static_cast<Word>(x % y);
}

// Appends the text form: "%f" for floats, true/false, "0x%04x" for REF, "#%ld" for NA, else "%ld".
void FormatValue(std::string& buffer, Word value, ValueType tag);

// Locale-independent number texts shared by the loader and the standard functions.
std::string FormatInt(std::int32_t value);
std::string FormatFixed(float value, int decimals);

// Reads a leading decimal integer like the runtime's reader: optional blanks, sign, digits; stops
// at the first other character. nullopt when the value does not fit 32 bits (signed, or unsigned
// when allowUnsigned is set). No digits at all gives 0.
std::optional<std::int64_t> ParseLeadingInt(std::string_view text, bool allowUnsigned);
// As the runtime's decimal float reader: the longest leading number, 'd'/'D' read as exponent
// marks; 0 when there is none; out-of-range values become infinities or zero.
float ParseLeadingFloat(std::string_view text);

} // namespace vesk
