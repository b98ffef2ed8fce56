// Bitmap fonts on the recording device: measuring, glyph quads, colours, pictures, fallback, files.
#include <gtest/gtest.h>

#include <filesystem>

#include "GraphicTestData.h"
#include "core/Exception.h"
#include "core/StringTable.h"
#include "platform/Text.h"

namespace {

using namespace std::literals;
using Kind = platform::gfx::RecordedCall::Kind;
using testdata::CharWidth;

class FontTest : public testdata::EngineFixture
{
protected:
    // Gives the concrete font behind an identifier, because the tests call DrawEx() and Measure()
    // on it directly. Identifier 0 is the font the fixture has already loaded.
    graphic::FontGraphInfo& Font(int id = 0)
    {
        return *dynamic_cast<graphic::FontGraphInfo*>(engine->GetFont(id));
    }
};

// Each case gives the size of a text without drawing it. The width is that of the widest line. The
// height starts at one line of 16 times the scale argument and grows at each break, so an empty
// text still has a height and a scale code in the first line does not change it.
TEST_F(FontTest, MeasuresLinesScaleAndMarkup)
{
    const int a = CharWidth('A'), b = CharWidth('B'), c = CharWidth('C'), tilde = CharWidth('~');
    // A space advances by the width of glyph 12. By the rule of code minus 33 that is the glyph of
    // '-', whose code is 45.
    const int space = testdata::GlyphWidth(12);
    struct Case
    {
        // A view carries its length, so the case with an embedded null really hands over three
        // characters and shows that measuring stops at the null by itself.
        std::u16string_view text;
        float scale;
        Size expected;
    } cases[] = {
        {u""sv, 1.0f, {0, 16}},
        {u""sv, 2.0f, {0, 32}},
        {u"AB"sv, 1.0f, {a + b, 16}},
        {u"A\nABC\nB"sv, 1.0f, {a + b + c, 48}},
        {u"AB"sv, 2.0f, {2 * a + 2 * b, 32}},
        {u"A B"sv, 2.0f, {2 * a + space + 2 * b, 32}}, // spaces stay unscaled
        {u"~s2.0xA B~sC"sv, 1.0f, {2 * a + space + 2 * b + c, 16}},
        {u"~s2xA~nB"sv, 1.0f, {2 * a, 16 + 32}}, // a break adds the step in force
        {u"~~"sv, 1.0f, {tilde, 16}},            // the second '~' ends the text
        {u"~~cA"sv, 1.0f, {tilde, 16}},          // "~c" then reads "A" as a number
        {u"A~"sv, 1.0f, {a, 16}},
        {u"~zA"sv, 1.0f, {a, 16}}, // an unknown code eats its letter
        {u"A~h10xB"sv, 1.0f, {a + 10 + b, 16}},
        {u"A~h-3xB"sv, 1.0f, {a - 3 + b, 16}},
        {u"A~v5xB"sv, 1.0f, {a + b, 16}},
        {u"~c255x0x0xA~cB"sv, 1.0f, {a + b, 16}},
        {u"A~c"sv, 1.0f, {a, 16}},
        {u"A~c1x2"sv, 1.0f, {a, 16}},
        {u"A~s"sv, 1.0f, {a, 16}},
        {u"A\tB\x01"sv, 1.0f, {a + b, 16}}, // no shape, no glyph
        {u"A\0B"sv, 1.0f, {a, 16}},
    };
    for (const Case& k : cases) {
        // Starts from a size no text can have, so a call that fails to write its result is noticed
        // even where a width of 0 is expected.
        Size size{-1, -1};
        // The flag before the size asks for measuring alone. No frame has been begun here, and the
        // check after the loop makes sure that nothing reached the device.
        Font().DrawEx(k.text, Point{0, 0}, 0xFFFFFFFF, k.scale, true, &size);
        EXPECT_EQ(size, k.expected) << platform::Utf16ToUtf8(k.text) << " at " << k.scale;
    }
    EXPECT_TRUE(device->CallsOf(Kind::Draw).empty());
    EXPECT_EQ(Font().Measure(u"A\nABC\nB", 0), (Size{a + b + c, 48}));
}

// A colour code replaces red, green and blue and keeps the alpha of the caller: 255, 0, 0 on
// 0x80FFFFFF gives 0x80FF0000. A bare "~c" returns to the caller's colour. The "~t" code switches
// to a fixed colour with its own full alpha, and the next "~t" switches back.
TEST_F(FontTest, GlyphQuadsFollowTheMeasureAndColourCodesSwitchColours)
{
    ASSERT_TRUE(engine->BeginFrame());
    engine->DrawText(0, u"A~c255x0x0xB~cC~tA~tB", Point{10.5f, 20.0f}, 0x80FFFFFF, 0);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 5u);
    const std::uint32_t colours[] = {0x80FFFFFF, 0x80FF0000, 0x80FFFFFF, 0xFFBE1F1F, 0x80FFFFFF};
    const char glyphs[] = {'A', 'B', 'C', 'A', 'B'};
    // The left edge of the glyph after the last one is the width of the whole strip, which turns
    // pixel positions into texture coordinates.
    const float textureWidth = static_cast<float>(testdata::GlyphLeft(graphic::kGlyphCount));
    int x = 10;
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const auto& v = draws[i]->vertices;
        // Glyphs start at '!', code 33, so 'A' with code 65 is glyph 32.
        const int g = glyphs[i] - 33;
        EXPECT_EQ(v[0].diffuse, colours[i]) << i;
        EXPECT_FLOAT_EQ(v[0].x, x - 0.5f) << i;
        EXPECT_FLOAT_EQ(v[4].x, x + testdata::GlyphWidth(g) - 0.5f) << i;
        EXPECT_FLOAT_EQ(v[0].y, 19.5f);
        EXPECT_FLOAT_EQ(v[4].y, 35.5f);
        EXPECT_FLOAT_EQ(v[0].u, testdata::GlyphLeft(g) / textureWidth) << i;
        EXPECT_FLOAT_EQ(v[4].u, testdata::GlyphLeft(g + 1) / textureWidth) << i;
        // The codes between the letters take no room, so each glyph starts exactly where the one
        // before it ended.
        x += testdata::GlyphWidth(g);
    }
    Size measured;
    // Measuring the same markup must give the width that was drawn. The colour is 0 here to show
    // that it plays no part in the size.
    Font().DrawEx(u"A~c255x0x0xB~cC~tA~tB", Point{10.5f, 20.0f}, 0, 1.0f, true, &measured);
    EXPECT_EQ(measured.width, x - 10);
}

TEST_F(FontTest, ScaledWordIsTwiceAsLarge)
{
    ASSERT_TRUE(engine->BeginFrame());
    engine->DrawText(0, u"~s2.0xA~s", Point{0, 0}, 0xFFFFFFFF, 0);
    const auto& v = Draws().at(0)->vertices;
    // Comparing the distances between opposite corners leaves out the position and the half-pixel
    // shift. The height of 16 becomes 32.
    EXPECT_FLOAT_EQ(v[4].x - v[0].x, 2.0f * CharWidth('A'));
    EXPECT_FLOAT_EQ(v[4].y - v[0].y, 32.0f);
}

TEST_F(FontTest, PictureSlotKeepsItsFirstPicture)
{
    testdata::WritePicture(root / "menu" / "a.png", 10, 8, 0xFF00FF00);
    testdata::WritePicture(root / "menu" / "b.png", 30, 30, 0xFF0000FF);
    ASSERT_TRUE(engine->BeginFrame());
    const int images = engine->ImageCount();
    // The first code fills slot 3 with a.png. The second names the same slot, so a.png is drawn
    // again and b.png is ignored. In both places the character after the closing quote is
    // swallowed: the B, then the final space.
    engine->DrawText(0, u"~g3x'menu\\a.png'BC~g3x'menu\\b.png' ", Point{100, 50}, 0x7FFFFFFF, 0);
    EXPECT_EQ(engine->ImageCount(), images + 1); // b.png is never loaded
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 3u); // picture, C (B after the quote is consumed), picture
    EXPECT_FLOAT_EQ(draws[0]->vertices[0].x, 99.5f);
    // A picture is centred on the line: (16 - 8) / 2 = 4 pixels down from 50, less the half pixel,
    // makes 53.5.
    EXPECT_FLOAT_EQ(draws[0]->vertices[0].y, 50.0f + (16 - 8) * 0.5f - 0.5f);
    EXPECT_EQ(draws[0]->vertices[0].diffuse, 0x7FFFFFFFu);
    // The second picture starts after the first one, 10 wide, and the C. Its own width of 10, not
    // 30, proves that it is a.png.
    EXPECT_FLOAT_EQ(draws[2]->vertices[0].x, 100 + 10 + CharWidth('C') - 0.5f);
    EXPECT_FLOAT_EQ(draws[2]->vertices[4].x - draws[2]->vertices[0].x, 10.0f);

    struct Case
    {
        const char16_t* text;
        int width;
    } cases[] = {
        {u"~g3x'menu\\b.png'", 10},                 // slot 3 already holds a.png
        {u"~g4x'menu\\a.png", 10},                  // no closing quote: the name runs to the end
        {u"~g100x'menu\\a.png' C", CharWidth('C')}, // no such slot: nothing
        {u"~g5x", 0},
        {u"~g", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Font().Measure(c.text, 0).width, c.width) << platform::Utf16ToUtf8(c.text);
}

// A markup picture outside the data root, or one that cannot be read, draws nothing and ends
// nothing; the slot stays spent, so the file is not tried again every frame.
TEST_F(FontTest, MarkupPicturesOutsideTheDataOrUnreadableDrawNothing)
{
    // A readable picture placed beside the data root, so its location is the reason it is not
    // drawn, not its content.
    const std::filesystem::path outside = root.string() + "-outside.png";
    testdata::WritePicture(outside, 10, 8, 0xFF00FF00);
    ASSERT_TRUE(engine->BeginFrame());
    const int images = engine->ImageCount();
    const std::u16string texts[] = {
        u"~g0x'" + platform::Utf8ToUtf16(outside.string()) + u"'A",
        u"~g1x'..\\outside.png'A",
        u"~g2x'menu\\missing.png'A",
        u"~g3x'/etc/passwd'A",
    };
    for (const std::u16string& text : texts) {
        EXPECT_NO_THROW(engine->DrawText(0, text.c_str(), Point{0, 0}, 0xFFFFFFFF, 0))
            << platform::Utf16ToUtf8(text);
        // The width is 0 although an 'A' follows, because that letter is the character swallowed
        // after the closing quote. The slot was already spent by the draw, so this also covers the
        // second pass over the same text.
        EXPECT_EQ(Font().Measure(text, 0).width, 0) << platform::Utf16ToUtf8(text);
    }
    EXPECT_EQ(engine->ImageCount(), images);
    EXPECT_TRUE(Draws().empty());
    std::filesystem::remove(outside);
}

// Plain text draws every '~' and letter as it stands: no colour, no move, no picture.
TEST_F(FontTest, PlainTextDrawsMarkupAsGlyphs)
{
    testdata::WritePicture(root / "menu" / "a.png", 10, 8, 0xFF00FF00);
    ASSERT_TRUE(engine->BeginFrame());
    const int images = engine->ImageCount();
    // The result has one marker character in front, which is neither drawn nor measured; the loops
    // below skip it with substr(1).
    const std::u16string text = graphic::PlainText(u"~c255x0x0xA~g0x'menu\\a.png'");
    EXPECT_EQ(graphic::PlainText(text), text) << "marking twice changes nothing";
    engine->DrawText(0, text.c_str(), Point{0, 0}, 0xFFFFFFFF, 0);
    EXPECT_EQ(engine->ImageCount(), images);
    const auto draws = Draws();
    std::size_t visible = 0;
    for (char16_t c : text.substr(1))
        visible += c > u' ' && c < 0x7F ? 1 : 0;
    // The text has 27 characters, none of them a space, so 27 quads are expected. Read as markup
    // it would give a red A and a picture.
    ASSERT_EQ(draws.size(), visible);
    for (const auto* draw : draws)
        EXPECT_EQ(draw->vertices[0].diffuse, 0xFFFFFFFFu);
    int width = 0;
    for (char16_t c : text.substr(1))
        width += CharWidth(static_cast<char>(c));
    EXPECT_EQ(Font().Measure(text, 0).width, width);
}

class FallbackFontTest : public FontTest
{
protected:
    // The base class has to run first, because it provides the data root and the engine used here.
    void SetUp() override
    {
        FontTest::SetUp();
        testdata::WriteFont(root, "normal_ger.font", "normal_ger.png");
        // The place in this list is the glyph index in the font. U+0410 stands sixth, so it is
        // glyph 5, the number the test looks for.
        charset.SetCharacters(u"\u0400\u0401\u0402\u0403\u0404\u0410");
        ger = engine->LoadFont(u"Font\\normal_ger.font", 10, 1);
        // Drops what was recorded during setup, so that the test sees just the texture changes of
        // its own text.
        device->calls.clear();
    }
    CharSet charset;
    int ger = -1;
};

TEST_F(FallbackFontTest, LatinLettersAndForcedTextUseTheEnglishFont)
{
    // This reference is held across a DrawText() call that loads another font, so loading must not
    // move fonts that exist already.
    graphic::FontGraphInfo& font = Font(ger);
    EXPECT_EQ(font.FallbackFont(), -1);
    ASSERT_TRUE(engine->BeginFrame());
    // The first letter comes from the English font and the second from this one. The first "~e"
    // forces the English font, where U+0410 gives 1040 - 33 = 1007, past the last glyph, so
    // nothing is drawn. The second "~e" ends the forcing. That leaves three quads for four
    // letters.
    engine->DrawText(ger, u"A\u0410~e\u0410~e\u0410", Point{0, 0}, 0xFFFFFFFF, 0);
    // The fallback was -1 before the draw: it is loaded when a text first needs it, and so gets a
    // later identifier than this font.
    ASSERT_GT(font.FallbackFont(), ger);
    EXPECT_EQ(platform::Utf16ToUtf8(Font(font.FallbackFont()).FileName()), "Font\\normal_eng.font");

    const auto* english = engine->GetImage(Font(font.FallbackFont()).Texture())->texture.get();
    const auto* own = engine->GetImage(font.Texture())->texture.get();
    ASSERT_NE(english, own);
    // 'A' from the English font (glyph 'A' - 33); U+0410 from this font (glyph 5) unless forced,
    // and forced it maps to code - 33, which is no glyph.
    std::vector<const void*> textures;
    for (const auto& call : device->calls)
        if (call.kind == Kind::SetTexture)
            textures.push_back(call.texture);
    // Two changes are enough, since the forced letter has no glyph and sets no texture, and the
    // last letter finds its own texture still in place.
    EXPECT_EQ(textures, (std::vector<const void*>{english, own}));
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 3u);
    const float width = static_cast<float>(testdata::GlyphLeft(graphic::kGlyphCount));
    EXPECT_FLOAT_EQ(draws[0]->vertices[0].u, testdata::GlyphLeft('A' - 33) / width);
    EXPECT_FLOAT_EQ(draws[1]->vertices[0].u, testdata::GlyphLeft(5) / width);
    EXPECT_FLOAT_EQ(draws[2]->vertices[0].u, testdata::GlyphLeft(5) / width);
}

TEST_F(FontTest, FontFilesThatAreShortOrMissingAreRefused)
{
    // The contents do not matter here: 659 bytes are refused for their length, before the name of
    // a texture is of any use.
    testdata::WriteBytes(root / "Font" / "short.font", std::vector<std::uint8_t>(659, 0));
    for (const char16_t* name : {u"Font\\short.font", u"Font\\absent.font"}) {
        try {
            engine->LoadFont(name, 10, 1);
            ADD_FAILURE() << platform::Utf16ToUtf8(name);
        } catch (const Exception& e) {
            EXPECT_NE(platform::Utf16ToUtf8(e.Description()).find("Cannot load font from file"),
                      std::string::npos);
        }
    }
    // A load that fails must not leave an empty font behind, so just the font of the fixture is
    // counted.
    EXPECT_EQ(engine->FontCount(), 1);

    std::vector<std::uint8_t> bytes(700, 'n'); // a name without terminator, extra bytes after
    graphic::FontFileHeader header;
    ASSERT_TRUE(graphic::ParseFontFile(bytes, header));
    // Without a terminator the name ends with its field, after 256 bytes, instead of running on
    // into the numbers.
    EXPECT_EQ(header.textureName.size(), 256u);
    // The letter 'n' is 0x6E, so a four-byte number made of it reads 0x6E6E6E6E. The bytes left
    // over at the end of the file are ignored.
    EXPECT_EQ(header.x[100], 0x6E6E6E6E);
}

// Reading starts at the code letter, skips it and stops on the 'x' or at the end of the text. For
// "c255x" that is position 4, for "h12" the length 3. A missing number counts as 0, a leading
// space is passed over, and an integer that is too large stays at the highest int, while the float
// keeps its size.
TEST(MarkupArguments, ReadAsTheRuntimeConvertsThem)
{
    struct Case
    {
        const char16_t* text;
        int asInt;
        float asFloat;
        std::size_t end;
    } cases[] = {
        {u"c255x", 255, 255.0f, 4},
        {u"s1.5x", 1, 1.5f, 4},
        {u"h-12x", -12, -12.0f, 4},
        {u"h 7x", 7, 7.0f, 3},
        {u"hx", 0, 0.0f, 1},
        {u"h12", 12, 12.0f, 3},
        {u"h99999999999x", 2147483647, 1e11f, 12},
    };
    for (const Case& c : cases) {
        std::size_t pos = 0;
        EXPECT_EQ(graphic::markup::ReadInt(c.text, pos), c.asInt) << platform::Utf16ToUtf8(c.text);
        EXPECT_EQ(pos, c.end);
        pos = 0;
        EXPECT_FLOAT_EQ(graphic::markup::ReadFloat(c.text, pos), c.asFloat);
    }
    std::size_t pos = 0;
    // At most 49 characters of an argument are kept, but the position still moves past all 60
    // digits to the 'x' at 61. Stopping at the limit would leave the other digits to be drawn as
    // text.
    EXPECT_EQ(graphic::markup::ReadArg(u"a" + std::u16string(60, u'1') + u"x", pos).size(), 49u);
    EXPECT_EQ(pos, 61u);
    // Starts on the 'x' that ended the number. The name lies between the quotes at 3 and 11, and
    // the position ends at 12, on the character after the closing quote.
    pos = 2;
    EXPECT_EQ(graphic::markup::ReadQuoted(u"g1x'pic.png'Z", pos), u"pic.png");
    EXPECT_EQ(pos, 12u);
}

} // namespace
