// libFuzzer entry: any byte string as the language file, and as its character set (the ".code"
// file beside it), reads or fails with an Exception; every text read can be asked for, and every
// character maps to a glyph index the bitmap fonts can hold.
#include <cstddef>
#include <cstdint>

#include "core/Exception.h"
#include "core/StringTable.h"
#include "tools/fuzz/FuzzTarget.h"
#include "tools/fuzz/GameData.h"

namespace {

int ReadOne(const std::uint8_t* data, std::size_t size)
{
    CharSet& charSet = fuzz::TheCharSet();
    const auto path = fuzz::WriteScratch("fuzz.lang", data, size);
    fuzz::WriteScratch("fuzz.lang.code", data, size);
    StringTable& table = StringTable::Instance();
    table.Clear();
    try {
        table.Load(path);
    } catch (const Exception&) {
    }
    for (std::int32_t id : {0, 1, 2, 100, -1})
        (void)table.Get(id);
    try {
        charSet.Load(path);
    } catch (const Exception&) {
    }
    for (char16_t ch : {u'A', u'z', u'!', u' ', u'\u00e9', u'\uffff'}) {
        for (bool ascii : {false, true}) {
            const int glyph = charSet.GlyphIndex(ch, ascii);
            if (!ascii && charSet.HasCodeFile() && (glyph < 0 || glyph > int(charSet.Characters().size())))
                fuzz::Fail("lang", "a character maps outside the character set");
        }
    }
    table.Clear();
    return 0;
}

} // namespace

KORV_FUZZ_TARGET(lang, fuzz::NoSetup, ReadOne);
