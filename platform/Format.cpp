// printf-style formatting into std::string, and the filler for format texts from data.
#include "platform/Format.h"

#include <cstdio>

#include "platform/Text.h"

namespace platform {

// Formats in two ways: FormatV and its wrappers hand a format to vsnprintf, while FillFormat
// parses the text itself and checks each argument's kind before using it. Both convert UTF-8 to
// UTF-16 through the text helpers where needed.
std::string FormatV(const char* format, std::va_list args)
{
    std::va_list copy;
    // vsnprintf uses up its argument list, and the list is needed twice: once to measure and once
    // to write.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative length is a formatting error; it gives an empty string, just as an empty result
    // does.
    if (length <= 0)
        return {};
    std::string out(static_cast<std::size_t>(length), '\0');
    // The extra byte is the terminating zero, which lands on the string's own terminator.
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

std::string Format(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::string out = FormatV(format, args);
    va_end(args);
    return out;
}

std::u16string FormatWide(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::string out = FormatV(format, args);
    va_end(args);
    return Utf8ToUtf16(out);
}

std::u16string FillFormat(std::u16string_view format, std::initializer_list<FormatArg> args)
{
    std::u16string out;
    out.reserve(format.size());
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char16_t c = format[i];
        // A '%' as the last character has no specifier and is copied.
        if (c != u'%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        // "%02d": a number of at least two digits, as clock times are written ("4:09").
        if (format.substr(i + 1, 3) == u"02d" && next != args.end() && std::holds_alternative<int>(*next)) {
            const int value = std::get<int>(*next);
            std::string digits = std::to_string(value);
            // 7 becomes "07", while 12 and -3 stay as they are.
            if (value >= 0 && digits.size() < 2)
                digits.insert(0, 1, '0');
            out += Utf8ToUtf16(digits);
            ++next;
            // Three here and one from the loop step over the four characters of "%02d".
            i += 3;
            continue;
        }
        const char16_t specifier = format[i + 1];
        if (specifier == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        const bool wantsText = specifier == u's';
        const bool wantsNumber = specifier == u'd';
        if ((wantsText || wantsNumber) && next != args.end()) {
            if (wantsText && std::holds_alternative<std::u16string_view>(*next)) {
                out += std::get<std::u16string_view>(*next);
                ++next;
                ++i;
                continue;
            }
            if (wantsNumber && std::holds_alternative<int>(*next)) {
                out += Utf8ToUtf16(std::to_string(std::get<int>(*next)));
                ++next;
                ++i;
                continue;
            }
        }
        // Only the '%' is copied; the next round copies the letter after it. The argument is not
        // used up, so "%d of %s" with the single text "x" gives "%d of x".
        out += c;
    }
    return out;
}

} // namespace platform
