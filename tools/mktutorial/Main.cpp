// mktutorial: writes a tutorial file from its UTF-8 source.
//
//   mktutorial OUTPUT.txt SOURCE.txt CHARSET.code
//
// The output is UTF-16LE with a byte-order mark, as the game reads "tutorial_<language>.txt".
// The tutorial is drawn in the language's bitmap fonts, so every character beyond ASCII must be
// one the language's character set (the ".code" file beside the language file) holds; control
// characters other than line breaks and TAB are refused too. Faults are reported with their line.
#include <cstdio>
#include <string>

#include "platform/Files.h"
#include "platform/Text.h"
#include "tools/common/Utf16Text.h"

namespace {

// The characters a font can draw: printable ASCII, and whatever the character set lists.
bool Drawable(char16_t c, std::u16string_view charset)
{
    if (c == u'\r' || c == u'\n' || c == u'\t' || (c >= u' ' && c <= u'~'))
        return true;
    return c > u'~' && charset.find(c) != std::u16string_view::npos;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: mktutorial OUTPUT.txt SOURCE.txt CHARSET.code\n");
        return 2;
    }
    const auto text = tooltext::ReadUtf8Source("mktutorial", argv[2]);
    const auto charsetBytes = platform::ReadWholeFile(argv[3]);
    if (!text)
        return 1;
    if (!charsetBytes) {
        std::fprintf(stderr, "mktutorial: cannot read %s\n", argv[3]);
        return 1;
    }
    std::u16string charset;
    for (std::size_t i = 0; i + 1 < charsetBytes->size(); i += 2)
        charset += static_cast<char16_t>((*charsetBytes)[i] | ((*charsetBytes)[i + 1] << 8));

    for (std::size_t i = 0; i < text->size(); ++i) {
        if (!Drawable((*text)[i], charset)) {
            std::fprintf(stderr, "%s:%d: the character U+%04X is not in the character set %s\n", argv[2],
                         tooltext::LineOf(*text, i), static_cast<unsigned>((*text)[i]), argv[3]);
            return 1;
        }
    }
    if (!platform::WriteWholeFileAtomically(argv[1], tooltext::Utf16LeWithBom(*text))) {
        std::fprintf(stderr, "mktutorial: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
