// Text conversions: the fixed Windows-1252 code page, UTF-8 and UTF-16, and case-insensitive compares.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The game's "system code page" is Windows-1252 everywhere (record files, scripts, assembly text),
// whatever the locale. Characters it cannot hold become '?'.
std::u16string CodePageToUtf16(std::string_view bytes);
std::string Utf16ToCodePage(std::u16string_view text);
char16_t CodePageToChar(unsigned char byte);
char CharToCodePage(char16_t ch);

// UTF-8 <-> UTF-16. Malformed input becomes U+FFFD; lone surrogates are encoded as they stand.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// The first maxUnits UTF-16 units of the text at most, one fewer when the cut would fall between
// the two halves of a surrogate pair: a bounded text never ends in half a character.
std::u16string_view BoundText(std::u16string_view text, std::size_t maxUnits);

// ASCII case folding only, as the game's file names and keys need.
char ToLowerAscii(char c);
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);

} // namespace platform
