// The data tools' text files: UTF-8 sources in, the game's UTF-16LE files (with a byte-order
// mark) out. Shared by the language-file and tutorial writers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "platform/Text.h"

namespace tooltext {

// A UTF-8 source as UTF-16, its byte-order mark dropped; nothing (and a message on standard error,
// prefixed with the tool's name) when the file cannot be read.
inline std::optional<std::u16string> ReadUtf8Source(const char* tool, const char* path)
{
    const auto source = platform::ReadWholeFile(path);
    if (!source) {
        std::fprintf(stderr, "%s: cannot read %s\n", tool, path);
        return std::nullopt;
    }
    std::string_view utf8(reinterpret_cast<const char*>(source->data()), source->size());
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF")
        utf8.remove_prefix(3);
    return platform::Utf8ToUtf16(utf8);
}

// The bytes of a game text file: the mark FF FE, then each unit low byte first.
inline std::vector<std::uint8_t> Utf16LeWithBom(std::u16string_view text)
{
    std::vector<std::uint8_t> bytes = {0xFF, 0xFE};
    bytes.reserve(2 + 2 * text.size());
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return bytes;
}

// The 1-based line of a position in a text.
inline int LineOf(std::u16string_view text, std::size_t index)
{
    int line = 1;
    for (std::size_t i = 0; i < index && i < text.size(); ++i)
        line += text[i] == u'\n';
    return line;
}

} // namespace tooltext
