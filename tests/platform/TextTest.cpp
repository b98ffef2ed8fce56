// The code page, UTF-8 and the format helpers.
#include <gtest/gtest.h>

#include "platform/Format.h"
#include "platform/Text.h"

namespace {

// Checks text conversion and formatting purely by input and expected output; the tests share no
// state. The conversions go between UTF-16 and either a single-byte code page or UTF-8, including
// input that has no counterpart. FillFormat takes its arguments as a typed list and leaves in the
// text whatever specifier does not fit them.
TEST(CodePage, EveryByteSurvivesARoundTrip)
{
    // The string includes byte 0, so both conversions must go by length and not stop at a
    // terminator.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(platform::Utf16ToCodePage(platform::CodePageToUtf16(all)), all);
}

TEST(CodePage, ConvertsTheWindowsCharacters)
{
    struct Case
    {
        std::u16string text;
        std::string bytes;
    };
    // The euro sign, curly quotes and trade mark sign sit at 0x80 to 0x99 in Windows-1252, while
    // U+00E9 and U+00FF keep their own value as the byte.
    const Case cases[] = {
        {u"plain", "plain"},
        {u"\u20AC\u201C\u201D\u2122", "\x80\x93\x94\x99"},
        {u"\u00E9\u00FF", "\xE9\xFF"},
        {u"\u4E00\U0001F600", "???"}, // a surrogate pair is two units, each unmappable
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::Utf16ToCodePage(c.text), c.bytes);
}

TEST(Utf8, ConvertsBothWaysAndReplacesMalformedInput)
{
    EXPECT_EQ(platform::Utf8ToUtf16("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), u"a\u00E9\u20AC\U0001F600");
    EXPECT_EQ(platform::Utf16ToUtf8(u"a\u00E9\u20AC\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // FF can never begin a UTF-8 sequence, so it alone is replaced and the y after it survives.
    EXPECT_EQ(platform::Utf8ToUtf16("x\xFFy"), u"x\uFFFDy");
    EXPECT_EQ(platform::Utf8ToUtf16("x\xC3"), u"x\uFFFD");
    // A sequence cut short becomes one U+FFFD, however many of its bytes were there, and the z
    // that broke it is kept.
    EXPECT_EQ(platform::Utf8ToUtf16("\xE2\x82z"), u"\uFFFDz");
    EXPECT_EQ(platform::Utf8ToUtf16("\xE2z"), u"\uFFFDz");
    EXPECT_EQ(platform::Utf8ToUtf16("\xE2\x82"), u"\uFFFD");
}

TEST(Format, HasNoLengthLimit)
{
    const std::string big(10000, 'q');
    EXPECT_EQ(platform::Format("<%s>%d", big.c_str(), 5), "<" + big + ">5");
    // The narrow argument is read as UTF-8: two bytes become one UTF-16 unit.
    EXPECT_EQ(platform::FormatWide("%s", "\xC3\xA9"), u"\u00E9");
}

TEST(FillFormat, SubstitutesOnlyWhatTheCallerDeclares)
{
    struct Case
    {
        const char* name;
        std::u16string format;
        std::u16string expected;
    };
    // Each row gets the same arguments, a text and then 12. A specifier of the wrong kind uses up
    // no argument: in "%d then %s" the %d stays and %s still receives Vito.
    const Case cases[] = {
        {"in order", u"%s has %d men", u"Vito has 12 men"},
        {"percent", u"100%% sure, %s", u"100% sure, Vito"},
        {"hostile specifiers stay", u"%n%x%p %s", u"%n%x%p Vito"},
        {"kind mismatch stays", u"%d then %s", u"%d then Vito"},
        {"too many", u"%s %d %s %d", u"Vito 12 %s %d"},
        {"trailing percent", u"50%", u"50%"},
        {"width is not supported", u"%5s", u"%5s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::FillFormat(c.format, {std::u16string_view(u"Vito"), 12}), c.expected) << c.name;
}

// Saved games show their time as a clock does: "4:09", not "4:9".
TEST(FillFormat, ZeroPadsTwoDigitNumbersForClockTimes)
{
    EXPECT_EQ(platform::FillFormat(u"%d:%02d", {4, 9}), u"4:09");
    EXPECT_EQ(platform::FillFormat(u"%d:%02d", {23, 45}), u"23:45");
    // Two digits are a minimum, so a longer number is not cut.
    EXPECT_EQ(platform::FillFormat(u"%02d", {123}), u"123");
    EXPECT_EQ(platform::FillFormat(u"%02d", {std::u16string_view(u"x")}), u"%02d") << "a text is no number";
}

TEST(BoundText, NeverEndsInHalfACharacter)
{
    // "a", then U+1F600 as a surrogate pair, then "b".
    const std::u16string text = u"a\xD83D\xDE00"
                                u"b";
    struct Case
    {
        std::size_t bound;
        std::u16string expected;
    };
    // The text is four units long. A bound of 2 would fall between D83D and DE00, so the result
    // shrinks to one unit; a bound of 3 takes the whole pair.
    const Case cases[] = {
        {0, u""}, {1, u"a"}, {2, u"a"}, {3, u"a\xD83D\xDE00"}, {4, text}, {100, text},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::u16string(platform::BoundText(text, c.bound)), c.expected) << c.bound;
    // A lone high surrogate at the cut is no pair: it is kept as it stands.
    EXPECT_EQ(platform::BoundText(u"a\xD83Dz", 2), u"a\xD83D");
}

} // namespace
