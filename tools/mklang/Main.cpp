// mklang: writes a language file and its character set from a UTF-8 source.
//
//   mklang OUTPUT.lang SOURCE.txt...
//
// Each source holds entries as the game reads them (`12 "text"`), in UTF-8; the sources are
// joined in the order given (a scenario's texts follow the screen texts). The output is
// UTF-16LE with a byte-order mark; beside it, OUTPUT.lang.code lists the fonts' glyphs in order:
// '!' to '~' first, so that English glyph indices equal the forced mapping (code - 33), then
// every other character the texts use, in code order. A source that the game would refuse
// fails here, with its line.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <span>
#include <string>

#include "core/Exception.h"
#include "core/StringTable.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "tools/common/Utf16Text.h"

namespace {

// Reads one UTF-8 source and checks it as the game would read it; prints the error and its line.
bool ReadSource(const char* path, std::u16string& text)
{
    auto source = tooltext::ReadUtf8Source("mklang", path);
    if (!source)
        return false;
    text = std::move(*source);
    try {
        StringTable check;
        check.LoadText(text);
    } catch (const Exception& error) {
        // The parameters start "Invalid index: N".
        const std::string params = platform::Utf16ToUtf8(error.Parameters().value_or(u""));
        const std::size_t index = std::strtoul(params.c_str() + params.find(':') + 1, nullptr, 10);
        std::fprintf(stderr, "%s:%d: %s\n", path, tooltext::LineOf(text, index),
                     platform::Utf16ToUtf8(error.Description()).c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: mklang OUTPUT.lang SOURCE.txt...\n");
        return 2;
    }
    std::u16string text;
    for (int i = 2; i < argc; ++i) {
        std::u16string source;
        if (!ReadSource(argv[i], source))
            return 1;
        if (!text.empty() && text.back() != u'\n')
            text += u"\r\n";
        text += source;
    }

    std::u16string glyphs;
    for (char16_t c = u'!'; c <= u'~'; ++c)
        glyphs += c;
    std::set<char16_t> others;
    for (char16_t c : text) {
        if (c > u'~' && c != 0xFEFF)
            others.insert(c);
    }
    glyphs.append(others.begin(), others.end());

    const std::string output = argv[1];
    if (!platform::WriteWholeFileAtomically(output, tooltext::Utf16LeWithBom(text)) ||
        !platform::WriteWholeFileAtomically(output + ".code", tooltext::Utf16LeWithBom(glyphs))) {
        std::fprintf(stderr, "mklang: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
