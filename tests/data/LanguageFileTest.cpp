// The built language file reads as the game reads it, and its character set starts as the fonts expect.
#include <gtest/gtest.h>

#include "core/StringTable.h"

namespace {

const std::filesystem::path kGameData = std::filesystem::path(KORV_TEST_BINARY_DIR) / "gamedata";

TEST(SampleLanguageFile, LoadsWithItsCharacterSet)
{
    StringTable table;
    ASSERT_NO_THROW(table.Load(kGameData / "eng.lang"));
    EXPECT_GT(table.Count(), 0u);
    EXPECT_EQ(table.Get(2), u"Name") << "the new-game page's name label";

    CharSet charSet;
    charSet.Load(kGameData / "eng.lang");
    ASSERT_TRUE(charSet.HasCodeFile());
    // English glyphs sit where the forced mapping puts them.
    for (char16_t c = u'!'; c <= u'~'; ++c)
        EXPECT_EQ(charSet.GlyphIndex(c, false), charSet.GlyphIndex(c, true)) << static_cast<char>(c);
}

} // namespace
