// The fonts: system faces in four styles, and the bitmap fonts with their markup.
#include "framework/graphic/Font.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Exception.h"
#include "core/StringTable.h"
#include "framework/graphic/Engine.h"
#include "framework/graphic/GlyphAtlasFont.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace graphic {

namespace {

// Characters beyond the 49th are still consumed by ReadArg but dropped, so an overlong argument
// shifts nothing that follows it.
constexpr std::size_t kMaxMarkupArg = 49;
// Markup picture slots: never used yet, or used by a picture that could not be shown (the slot
// keeps that, so a bad name is reported once and not retried every frame).
constexpr int kNoPicture = -1;
constexpr int kFailedPicture = -2;

// A markup picture, found only inside the data root. One that is outside or cannot be read draws
// nothing: text is drawn every frame, and a bad picture name must not end the game.
int LoadMarkupPicture(Engine& engine, std::u16string_view file)
{
    const std::string name = platform::Utf16ToUtf8(file);
    if (!platform::IsConfinedPath(name)) {
        std::fprintf(stderr, "korvane: a text's picture \"%s\" is outside the game's data; not drawn\n",
                     name.c_str());
        return kFailedPicture;
    }
    try {
        // Loading at once makes a read failure surface inside this try rather than at a later
        // draw.
        return engine.LoadImage(file, true);
    } catch (const Exception& error) {
        std::fprintf(stderr, "korvane: a text's picture \"%s\" cannot be read; not drawn\n", name.c_str());
        return kFailedPicture;
    }
}

// A float turned into an int as the game's runtime does; NaN and out-of-range values give INT_MIN.
int Trunc(double v)
{
    // The test is written as a negation because comparisons with NaN are false, so NaN takes this
    // branch too. Both bounds are exact in a double: 2147483647.9 still passes and truncates to
    // INT_MAX.
    if (!(v >= -2147483648.0 && v < 2147483648.0))
        return INT_MIN;
    return static_cast<int>(v);
}

int ClampToInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

// The search is case-sensitive and covers the whole path, folders included.
bool ContainsEng(std::u16string_view name)
{
    return name.find(u"eng") != std::u16string_view::npos;
}

// Without the application's character set (tools, tests), glyphs follow the character codes.
int GlyphOf(char16_t c, bool forceAscii)
{
    // Without a character set '!' (33) becomes glyph 0, and lower codes come out negative, so
    // callers must check the range.
    return CharSet::Exists() ? CharSet::Instance().GlyphIndex(c, forceAscii) : static_cast<int>(c) - 33;
}

// Reading past the end gives a null character, which lets the markup parser look ahead without its
// own bounds checks.
char16_t At(std::u16string_view text, std::size_t i)
{
    return i < text.size() ? text[i] : u'\0';
}

} // namespace

// ---- system faces

FontInfo::FontInfo() = default;
FontInfo::~FontInfo() = default;

// Styles 1, 2 and 3 are italic, bold and bold italic. A style that was not created falls back to
// the plain face, so the result is null only while no plain face exists.
GlyphAtlasFont* FontInfo::FontForStyle(int style)
{
    GlyphAtlasFont* variant = nullptr;
    switch (style) {
    case 1:
        variant = italic_.get();
        break;
    case 2:
        variant = bold_.get();
        break;
    case 3:
        variant = boldItalic_.get();
        break;
    default:
        break;
    }
    return variant ? variant : plain_.get();
}

void FontInfo::Load(platform::gfx::Device* device, std::u16string_view name, int size, int flags)
{
    name_ = std::u16string(name);
    size_ = size;
    // Ownership passes to the caller only once Create has succeeded; a failure throws and leaves
    // the member being assigned as it was.
    auto make = [&](bool bold, bool italic) {
        auto font = std::make_unique<GlyphAtlasFont>(name_, size, bold, italic);
        if (!font->Create(device))
            KORV_THROW(u"Cannot create font. The typeface cannot be opened.", u"graphic::FontInfo",
                       FormatParams("Face: \"%s\"", platform::Utf16ToUtf8(name_).c_str()));
        return font;
    };
    plain_ = make(false, false);
    // With bit 0 set the other three faces stay unmade, and FontForStyle answers each style with
    // the plain one.
    if (flags & 1)
        return;
    bold_ = make(true, false);
    italic_ = make(false, true);
    boldItalic_ = make(true, true);
}

void FontInfo::OnLostDevice()
{
    for (GlyphAtlasFont* font : {plain_.get(), bold_.get(), italic_.get(), boldItalic_.get()})
        if (font)
            font->InvalidateDeviceObjects();
}

void FontInfo::OnResetDevice()
{
    for (GlyphAtlasFont* font : {plain_.get(), bold_.get(), italic_.get(), boldItalic_.get()})
        if (font)
            font->RestoreDeviceObjects();
}

Size FontInfo::Measure(std::u16string_view text, int style)
{
    GlyphAtlasFont* font = FontForStyle(style);
    return font ? font->Extent(text) : Size{};
}

void FontInfo::Draw(std::u16string_view text, Point pos, std::uint32_t argb, int style)
{
    if (GlyphAtlasFont* font = FontForStyle(style))
        font->DrawText(pos.x, pos.y, argb, text, GlyphAtlasFont::kFiltered);
}

// ---- markup arguments

namespace markup {

// On entry pos stands on the character before the argument: the code letter, or the 'x' that ended
// the previous argument. On return it stands on the terminating 'x', a null character or the end.
// In "c255x0x0x", starting at 0, successive calls give "255", "0", "0" and leave pos at 4, 6 and
// 8.
std::u16string ReadArg(std::u16string_view text, std::size_t& pos)
{
    std::u16string arg;
    std::size_t i = pos + 1;
    while (i < text.size() && text[i] != 0 && text[i] != u'x') {
        if (arg.size() < kMaxMarkupArg)
            arg.push_back(text[i]);
        ++i;
    }
    // If pos was already at the end, i started one past it; the clamp brings it back into range.
    pos = std::min(i, text.size());
    return arg;
}

// Leading white space and one sign are accepted, and reading stops at the first non-digit. Text
// without digits gives 0.
int ToInt(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    std::int64_t value = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        // Capping at INT_MAX + 1 keeps the 64-bit product from overflowing on long digit strings,
        // yet leaves room for INT_MIN: "-2147483648" comes out exactly, while "2147483648" is
        // clamped to 2147483647.
        value = std::min<std::int64_t>(value * 10 + (text[i] - u'0'), std::int64_t(INT_MAX) + 1);
        ++i;
    }
    return ClampToInt(negative ? -value : value);
}

// strtod needs a null-terminated narrow string, so the leading ASCII part is copied first. Text
// that starts with no number gives 0.
float ToFloat(std::u16string_view text)
{
    std::string ascii;
    for (char16_t c : text) {
        if (c == 0 || c > 0x7F)
            break;
        ascii.push_back(static_cast<char>(c));
    }
    return static_cast<float>(std::strtod(ascii.c_str(), nullptr));
}

int ReadInt(std::u16string_view text, std::size_t& pos)
{
    return ToInt(ReadArg(text, pos));
}

float ReadFloat(std::u16string_view text, std::size_t& pos)
{
    return ToFloat(ReadArg(text, pos));
}

// Expects pos on the 'x' that ended the slot number and skips it and the opening quote without
// looking at them. In "g3x'a.png'" pos goes from 2 to 10, just after the closing quote. A name
// with no closing quote runs to the end of the text.
std::u16string ReadQuoted(std::u16string_view text, std::size_t& pos)
{
    std::u16string name;
    std::size_t i = std::min(pos + 2, text.size());
    while (i < text.size() && text[i] != 0 && text[i] != u'\'') {
        name.push_back(text[i]);
        ++i;
    }
    if (i < text.size() && text[i] == u'\'')
        ++i;
    pos = i;
    return name;
}

} // namespace markup

bool IsGraphic(char16_t c)
{
    if (c <= 0x20 || c == 0x7F || (c >= 0x80 && c <= 0xA0) || c == 0xAD)
        return false;
    if (c == 0x1680 || (c >= 0x2000 && c <= 0x200F) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
        c == 0x205F || c == 0x3000 || c == 0xFEFF)
        return false;
    // Text is handled one UTF-16 unit at a time, so the halves of a surrogate pair have no glyph
    // of their own.
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    return true;
}

// ---- bitmap fonts

bool ParseFontFile(std::span<const std::uint8_t> bytes, FontFileHeader& header)
{
    // Longer files are accepted and their extra bytes ignored. The header is untouched when this
    // fails.
    if (bytes.size() < kFontFileSize)
        return false;
    // The name may fill its whole field with no terminator, in which case the full field length is
    // used.
    const void* end = std::memchr(bytes.data(), 0, kFontTextureNameSize);
    const std::size_t length =
        end ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - bytes.data())
            : kFontTextureNameSize;
    header.textureName.assign(reinterpret_cast<const char*>(bytes.data()), length);
    // The bound is inclusive: the table holds one more x position than there are glyphs.
    // Assembling the bytes by hand reads little-endian values on any host and at any alignment.
    for (std::size_t g = 0; g <= kGlyphCount; ++g) {
        const std::uint8_t* p = bytes.data() + kFontTextureNameSize + 4 * g;
        header.x[g] = static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                                std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
    }
    return true;
}

FontGraphInfo::FontGraphInfo()
{
    // Zero would pass for a valid picture identifier in the slot tests of DrawEx, so the slots
    // must start negative.
    pictures_.fill(kNoPicture);
}

void FontGraphInfo::Load(platform::gfx::Device* device, std::u16string_view path, int size, int flags)
{
    fileName_ = std::u16string(path);
    name_ = fileName_;
    size_ = size;
    const auto bytes = platform::ReadWholeFile(platform::ResolvePath(path));
    if (!bytes || !ParseFontFile(*bytes, header_))
        KORV_THROW(u"Cannot load font from file. Access denied, file does not exist or is too short.",
                   u"graphic::FontGraphInfo",
                   FormatParams("Filename: \"%s\" (a font file holds %zu bytes)",
                                platform::Utf16ToUtf8(path).c_str(), kFontFileSize));
    texture_ =
        Engine::Instance()->LoadImage(u"Font\\" + platform::CodePageToUtf16(header_.textureName), true);
}

bool FontGraphInfo::IsEnglish() const
{
    return ContainsEng(fileName_);
}

// Gives 0 when the texture has no record; glyphs and line steps then have no height.
int FontGraphInfo::TextureHeight() const
{
    const ImageRecord* image = Engine::Instance()->GetImage(texture_);
    return image ? image->height : 0;
}

// Does nothing for an English font, which therefore never gets a fallback of its own, and nothing
// once a fallback is loaded.
void FontGraphInfo::LoadFallbackFont()
{
    if (IsEnglish() || fallback_ >= 0)
        return;
    // The English font of the same kind: "normal_ger.font" -> "normal_eng.font".
    constexpr std::u16string_view kExtension = u".font";
    // Requires room for the extension and the three letters before it, so that dot - 3 below
    // cannot wrap around.
    if (fileName_.size() < kExtension.size() + 3)
        return;
    const std::size_t dot = fileName_.size() - kExtension.size();
    std::u16string tail = fileName_.substr(dot);
    for (char16_t& c : tail)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    if (tail != kExtension)
        return;
    std::u16string name = fileName_;
    // For "normal_ger.font" dot is 10, so characters 7 to 9, "ger", become "eng".
    name.replace(dot - 3, 3, u"eng");
    fallback_ = Engine::Instance()->LoadFont(name, 12, 1);
}

// The flag lasts to the end of the current text at most, since DrawEx clears it at its start.
void FontGraphInfo::SetEnglishFallback(bool on)
{
    if (IsEnglish())
        return;
    englishForced_ = on;
    LoadFallbackFont();
}

// Never returns null: a font that has no fallback, or whose fallback is not a bitmap font, stands
// in for itself.
FontGraphInfo* FontGraphInfo::Fallback()
{
    LoadFallbackFont();
    if (fallback_ < 0)
        return this;
    auto* font = dynamic_cast<FontGraphInfo*>(Engine::Instance()->GetFont(fallback_));
    return font ? font : this;
}

// A dry run of DrawEx, so measuring and drawing parse the markup alike. It can still load markup
// pictures and the fallback font, because their widths count.
Size FontGraphInfo::Measure(std::u16string_view text, int style)
{
    Size size;
    DrawEx(text, Point{0.0f, 0.0f}, 0, 1.0f, true, &size);
    return size;
}

void FontGraphInfo::Draw(std::u16string_view text, Point pos, std::uint32_t argb, int style)
{
    DrawEx(text, pos, argb, 1.0f, false, nullptr);
}

// The leading mark makes DrawEx treat '~' as an ordinary character; line breaks still work. Marked
// text is returned unchanged, so applying this twice adds one mark.
std::u16string PlainText(std::u16string_view text)
{
    if (!text.empty() && text.front() == kPlainTextMark)
        return std::u16string(text);
    std::u16string plain(1, kPlainTextMark);
    plain += text;
    return plain;
}

// Walks the text once with a pen at x, y. Spaces, glyphs, pictures and codes move the pen, and the
// size is gathered on the way. A null character ends the text early.
void FontGraphInfo::DrawEx(std::u16string_view text, Point pos, std::uint32_t argb, float scale,
                           bool measureOnly, Size* out)
{
    Engine& engine = *Engine::Instance();
    const int textureHeight = TextureHeight();
    const bool english = IsEnglish();
    float x = pos.x;
    float y = pos.y;
    bool colourOn = false;
    std::uint32_t markupColour = 0;
    bool scaleOn = false;
    float markupScale = 1.0f;
    englishForced_ = false;
    int width = 0;
    // Starts at one line in the caller's scale; each break adds the step of the scale then in
    // force. With a 20-pixel texture at scale 1, two lines measure 40, or 50 if the break falls
    // inside "~s1.5x".
    std::int64_t height = Trunc(static_cast<double>(textureHeight) * scale);

    // Keeps the widest line. It must run before x returns to the left edge, and once more after
    // the last line.
    auto endLine = [&] { width = std::max(width, Trunc(static_cast<double>(x) - pos.x)); };

    const bool plain = !text.empty() && text.front() == kPlainTextMark;
    std::size_t i = plain ? 1 : 0;
    while (i < text.size() && text[i] != 0) {
        const char16_t c = text[i];
        // True for characters up to 255 in a non-English font, and for any character while "~e" is
        // on. 'A' in "normal_ger.font" thus comes from the English font, and a character above 255
        // from this one.
        const bool useFallback = !(!englishForced_ && (c > 255 || english));
        const float effectiveScale = scaleOn ? markupScale : scale;
        const int lineStep = Trunc(static_cast<double>(textureHeight) * effectiveScale);

        if (c == u' ') {
            x += static_cast<float>(SpaceWidth());
            ++i;
            continue;
        }
        auto lineBreak = [&] {
            endLine();
            x = pos.x;
            y += static_cast<float>(lineStep);
            height += lineStep;
        };
        if (c == u'\n') {
            lineBreak();
            ++i;
            continue;
        }
        if (c == u'~' && !plain && At(text, i + 1) != u'~') {
            ++i; // onto the code letter
            switch (At(text, i)) {
            case u'\0':
                break; // a lone '~' at the end
            case u'c':
                // The code is a toggle: the opening one carries three numbers, the closing one
                // none, so digits after a closing "~c" are drawn as text.
                colourOn = !colourOn;
                if (colourOn) {
                    // Each read advances i, so the three must stay separate statements in this
                    // order.
                    const int r = markup::ReadInt(text, i);
                    const int g = markup::ReadInt(text, i);
                    const int b = markup::ReadInt(text, i);
                    // Opacity comes from the caller's colour, and each component keeps its low 8
                    // bits: 255, 128, 0 gives FF8000, and 256 counts as 0.
                    markupColour = (argb & 0xFF000000u) | std::uint32_t(r & 0xFF) << 16 |
                                   std::uint32_t(g & 0xFF) << 8 | std::uint32_t(b & 0xFF);
                }
                break;
            case u't':
                // Shares its switch with "~c", so either code ends a colour begun by the other.
                colourOn = !colourOn;
                markupColour = kMarkupRed;
                break;
            case u's':
                // The markup scale replaces the caller's scale rather than multiplying it:
                // "~s1.5x" in a text drawn at 2 gives 1.5.
                scaleOn = !scaleOn;
                if (scaleOn)
                    markupScale = markup::ReadFloat(text, i);
                break;
            case u'h':
                x += static_cast<float>(markup::ReadInt(text, i));
                break;
            case u'v':
                // Moves the pen but leaves the measured height alone.
                y += static_cast<float>(markup::ReadInt(text, i));
                break;
            case u'n':
                lineBreak();
                break;
            case u'e':
                SetEnglishFallback(!englishForced_);
                break;
            case u'g': {
                // Both arguments are read before the slot is checked, so a bad slot number does
                // not spill the file name into the text.
                const int slot = markup::ReadInt(text, i);
                const std::u16string file = markup::ReadQuoted(text, i);
                // ReadQuoted leaves i after the quote; the step below consumes one more character.
                // A code cut off before its name draws nothing rather than asking for no file.
                if (slot >= 0 && slot < kMarkupPictureSlots &&
                    (pictures_[static_cast<std::size_t>(slot)] >= 0 || !file.empty())) {
                    int& picture = pictures_[static_cast<std::size_t>(slot)];
                    // Slots outlast the call. Once slot 3 holds a picture, a later "~g3x'...'"
                    // draws that one whatever name it gives.
                    if (picture == kNoPicture)
                        picture = LoadMarkupPicture(engine, file);
                    // The picture is centred on the unscaled text height: with 20 for the text and
                    // 32 for the picture, it starts 6 above the pen.
                    if (const ImageRecord* image = engine.GetImage(picture)) {
                        if (!measureOnly)
                            engine.DrawImageAt(
                                picture,
                                Point{x, y + static_cast<float>(textureHeight - image->height) * 0.5f},
                                static_cast<int>(argb >> 24));
                        x += static_cast<float>(image->width);
                    }
                }
                break;
            }
            default:
                break; // an unknown code: the letter is consumed
            }
            // Steps over the last character of the code, such as the closing 'x' of a number. The
            // clamp matters when the text ended inside the code.
            i = std::min(i + 1, text.size());
            continue;
        }
        // A glyph; a "~~" draws its first '~' here and goes on at the second.
        if (IsGraphic(c)) {
            FontGraphInfo* font = useFallback ? Fallback() : this;
            // Takes the same flag that chose the font, so index and font belong together.
            const int glyph = GlyphOf(c, useFallback);
            // A character outside the glyph table draws nothing and does not move the pen.
            if (glyph >= 0 && glyph < kGlyphCount) {
                const int left = font->GlyphLeft(glyph);
                const int right = font->GlyphRight(glyph);
                const int x0 = Trunc(x);
                const int y0 = Trunc(y);
                // The edges come straight from the font file, so the difference is taken in 64
                // bits, where it cannot overflow.
                const std::int64_t span = std::llabs(std::int64_t(right) - left);
                const int x1 =
                    ClampToInt(x0 + std::int64_t(Trunc(static_cast<double>(span) * effectiveScale)));
                const int y1 =
                    ClampToInt(y0 + std::int64_t(Trunc(static_cast<double>(textureHeight) * effectiveScale)));
                if (!measureOnly)
                    engine.DrawImageEx(font->Texture(), Rect{x0, y0, x1, y1},
                                       Rect{left, 0, right, textureHeight}, colourOn ? markupColour : argb);
                // The pen advances by the whole pixels drawn, not by the exact scaled width: a
                // glyph 11 wide at 1.5 gives 16, not 16.5.
                x += static_cast<float>(std::int64_t(x1) - x0);
            }
        }
        ++i;
    }
    endLine();
    if (out)
        *out = Size{width, ClampToInt(height)};
}

} // namespace graphic
