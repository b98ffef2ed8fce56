// The one printf-style formatting helper, and the safe filler for format texts that come from data.
#pragma once

#include <cstdarg>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#define KORV_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

namespace platform {

// Formats an ASCII/UTF-8 printf format. There is no length limit.
std::string Format(const char* format, ...) KORV_PRINTF(1, 2);
std::string FormatV(const char* format, std::va_list args);

// As Format, with the UTF-8 result converted to UTF-16. Pass UTF-16 arguments through Utf16ToUtf8.
std::u16string FormatWide(const char* format, ...) KORV_PRINTF(1, 2);

// A format text from the language file or a scenario is never handed to printf. FillFormat replaces
// "%s" and "%d" (and "%02d", a number of at least two digits) with the caller's arguments in
// order, "%%" with '%', and prints any other
// specifier (or one whose argument is missing or of the other kind) as it stands.
using FormatArg = std::variant<int, std::u16string_view>;
std::u16string FillFormat(std::u16string_view format, std::initializer_list<FormatArg> args);

} // namespace platform
