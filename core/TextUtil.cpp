// Code page to wide text, whole text files, file tests and the clipboard.
#include "core/TextUtil.h"

#include <cstdio>
#include <cstring>

#include "platform/Clipboard.h"
#include "platform/Files.h"
#include "platform/Text.h"

// Brings text from files, the clipboard and the 8-bit code page into UTF-16. A file that cannot be
// opened gives an empty text or false, so callers cannot tell it from an empty one by the text
// alone.
std::size_t AnsiToWide(char16_t* dest, const char* text)
{
    std::size_t n = 0;
    for (; text[n] != '\0'; ++n)
        dest[n] = platform::CodePageToChar(static_cast<unsigned char>(text[n]));
    dest[n] = u'\0';
    return n;
}

std::u16string ReadTextFile(const std::filesystem::path& path, bool eightBit)
{
    const auto bytes = platform::ReadWholeFile(path);
    if (!bytes)
        return {};
    if (eightBit) {
        std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        return platform::CodePageToUtf16(text.substr(0, text.find('\0')));
    }
    std::u16string text;
    const std::size_t units = bytes->size() / 2;
    if (units > 0)
        text.reserve(units - 1);
    // Unit 0 is skipped unseen as the byte-order mark. Pairs are low byte first, so 41 00 becomes
    // 'A', and an odd last byte is ignored.
    for (std::size_t i = 1; i < units; ++i)
        text += static_cast<char16_t>((*bytes)[2 * i] | ((*bytes)[2 * i + 1] << 8));
    return text;
}

bool FileExists(const std::filesystem::path& path)
{
    // A file counts as existing only if it can be opened for reading.
    std::FILE* file = platform::OpenForReading(path);
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

void PasteFromClipboard(char16_t* dest, std::size_t capacity)
{
    if (capacity == 0)
        return;
    const auto text = platform::ClipboardText();
    if (!text)
        return;
    std::u16string wide = platform::Utf8ToUtf16(*text);
    // One place is kept for the terminator; capacity 0 has already returned, so the subtraction
    // cannot wrap.
    if (wide.size() > capacity - 1)
        wide.resize(capacity - 1);
    std::memcpy(dest, wide.data(), wide.size() * sizeof(char16_t));
    dest[wide.size()] = u'\0';
}
