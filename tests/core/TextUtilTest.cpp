// Whole text files, code-page conversion and the clipboard.
#include <gtest/gtest.h>

#include "core/TextUtil.h"
#include "platform/Clipboard.h"
#include "support/TempDir.h"

namespace {

TEST(TextUtil, ReadTextFileInBothModes)
{
    TempDir dir;
    struct Case
    {
        const char* name;
        // Bytes with a zero inside need an explicit length; as a plain literal the 8-bit case
        // would lose the zero and the cd after it, and could not show that reading stops there.
        std::string bytes;
        bool eightBit;
        std::u16string expected;
    };
    const Case cases[] = {
        {"UTF-16 with only a mark", "\xFF\xFE", false, u""},
        {"UTF-16 text", Utf16LeBytes(u"A\u20AC\n"), false, u"A\u20AC\n"},
        {"UTF-16 odd trailing byte", Utf16LeBytes(u"AB") + "x", false, u"AB"},
        {"UTF-16 any first unit is the mark", std::string("ab", 2) + Utf16LeBytes(u"Z", false), false, u"Z"},
        {"8-bit up to the zero", std::string("ab\x80\0cd", 6), true, u"ab\u20AC"},
        {"empty file", "", false, u""},
    };
    for (const Case& c : cases) {
        const auto file = dir.Write("t.txt", c.bytes);
        EXPECT_EQ(ReadTextFile(file, c.eightBit), c.expected) << c.name;
    }
    // A missing file reads as empty text, just like an empty file, so FileExists is what tells the
    // two apart.
    EXPECT_EQ(ReadTextFile(dir / "missing", false), u"");
    EXPECT_TRUE(FileExists(dir / "t.txt"));
    EXPECT_FALSE(FileExists(dir / "missing"));
}

TEST(TextUtil, AnsiToWideConvertsTheCodePage)
{
    char16_t out[8];
    // The count of 4 leaves out the closing zero, which is written all the same: the next line
    // reads up to it.
    EXPECT_EQ(AnsiToWide(out, "a\x93q\x94"), 4u);
    EXPECT_EQ(std::u16string(out), u"a\u201Cq\u201D");
}

TEST(TextUtil, PasteFromClipboardCutsToCapacity)
{
    char16_t dest[5] = u"keep";
    PasteFromClipboard(dest, 5);
    EXPECT_EQ(std::u16string(dest), u"keep") << "no clipboard source leaves the text";
    platform::SetClipboardSource([] { return std::optional<std::string>("caf\xC3\xA9 latte"); });
    // Capacity 5 means four units and the closing zero. The last letter kept is two bytes in UTF-8
    // but one unit here, so the cut counts converted units.
    PasteFromClipboard(dest, 5);
    EXPECT_EQ(std::u16string(dest), u"caf\u00E9");
    // The source is global, so it is removed before other tests run.
    platform::SetClipboardSource({});
}

} // namespace
