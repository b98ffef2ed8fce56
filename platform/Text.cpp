// Windows-1252, UTF-8 and UTF-16 conversions.
#include "platform/Text.h"

#include <array>

namespace platform {
namespace {

// 0x80..0x9F of Windows-1252; the five bytes it leaves undefined map to the C1 controls of the
// same value, as Windows itself converts them, so every byte survives a round trip.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The lead byte tells the length and each later byte carries six bits. U+20AC takes three bytes:
// 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C, that is E2 82 AC. Surrogate values take the three-byte
// branch like other units, which is how lone ones get encoded.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Values above 0xFFFF become a surrogate pair of ten bits each: 0x1F600 less 0x10000 is 0xF600,
// giving 0xD83D and 0xDE00. The caller must keep cp at or below 0x10FFFF, or the high half would
// leave its range.
void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

} // namespace

char16_t CodePageToChar(unsigned char byte)
{
    // Outside 0x80..0x9F the code page agrees with Latin-1, so the byte is already the character's
    // number.
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return byte;
}

char CharToCodePage(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return static_cast<char>(ch);
    // The table is searched backwards from character to index: U+20AC sits at index 0 and gives
    // 0x80. U+0080 itself is not in the table and becomes '?'.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == ch)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

std::u16string CodePageToUtf16(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (char c : bytes)
        out += CodePageToChar(static_cast<unsigned char>(c));
    return out;
}

std::string Utf16ToCodePage(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t ch : text)
        out += CharToCodePage(ch);
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // No sequence yields more UTF-16 units than it has bytes, so this reservation is enough.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (b0 < 0x80) {
            // The lead byte sets how many continuation bytes must follow and leaves its own
            // payload bits in cp.
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            cp = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            cp = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3;
            cp = b0 & 0x07;
        } else {
            // A continuation byte with no lead, or a byte from 0xF8 up, is replaced alone and
            // reading resumes at the next byte.
            out += u'\uFFFD';
            ++i;
            continue;
        }
        int k = 1;
        // The loop also stops at the end of the text, so a cut-off sequence leaves k <= extra just
        // as a wrong byte does. For E2 82 41, k stops at 2: one U+FFFD is written, i moves by two,
        // and 41 is read as 'A'.
        for (; k <= extra && i + static_cast<std::size_t>(k) < text.size(); ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80)
                break;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (k <= extra) {
            // A broken sequence is one replacement; the byte that broke it starts anew.
            out += u'\uFFFD';
            i += static_cast<std::size_t>(k);
            continue;
        }
        // Four bytes can express values up to 0x1FFFFF, beyond what a surrogate pair can hold.
        if (cp > 0x10FFFF)
            cp = 0xFFFD;
        AppendUtf16(out, cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // Only a high half directly followed by a low half is joined, and the extra step over i
        // skips the low one. Other units go through as they are.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

char ToLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Bytes are compared unsigned, so those from 0x80 up sort after ASCII whatever the sign of
        // char. Folding to lower case also places '_' before the letters.
        const auto x = static_cast<unsigned char>(ToLowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(ToLowerAscii(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With an equal common part the shorter text sorts first, as "abc" before "abcd".
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::u16string_view BoundText(std::u16string_view text, std::size_t maxUnits)
{
    if (text.size() <= maxUnits)
        return text;
    std::size_t cut = maxUnits;
    const auto isHighSurrogate = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
    const auto isLowSurrogate = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
    // The text is longer than maxUnits here, so text[cut] exists. With 'a', 0xD83D, 0xDE00 and a
    // limit of 2, the cut would split the pair and moves back to 1.
    if (cut > 0 && isHighSurrogate(text[cut - 1]) && isLowSurrogate(text[cut]))
        --cut;
    return text.substr(0, cut);
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // The size test spares the comparison for texts that cannot be equal.
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

} // namespace platform
