// The fonts: bitmap fonts from ".font" files with their text markup, and system-face fonts built
// into glyph atlases.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "framework/graphic/Geometry.h"

namespace platform::gfx {
class Device;
}

namespace graphic {

class GlyphAtlasFont;

// The base of every font, and itself the font of a system face in four styles.
class FontInfo
{
public:
    FontInfo();
    virtual ~FontInfo();
    FontInfo(const FontInfo&) = delete;
    FontInfo& operator=(const FontInfo&) = delete;

    // Style 1 italic, 2 bold, 3 bold italic, else plain; a missing variant gives plain.
    virtual GlyphAtlasFont* FontForStyle(int style);
    // For a system face, flags 1 makes the plain variant only.
    virtual void Load(platform::gfx::Device* device, std::u16string_view name, int size, int flags);
    virtual void OnLostDevice();
    virtual void OnResetDevice();
    virtual Size Measure(std::u16string_view text, int style);
    virtual void Draw(std::u16string_view text, Point pos, std::uint32_t argb, int style);

    const std::u16string& Name() const { return name_; }
    int FontSize() const { return size_; }

protected:
    std::u16string name_;
    int size_ = 0;
    std::unique_ptr<GlyphAtlasFont> plain_;
    std::unique_ptr<GlyphAtlasFont> bold_;
    std::unique_ptr<GlyphAtlasFont> italic_;
    std::unique_ptr<GlyphAtlasFont> boldItalic_;
};

constexpr std::size_t kFontFileSize = 660;
constexpr std::size_t kFontTextureNameSize = 256;
constexpr int kGlyphCount = 100;
constexpr int kMarkupPictureSlots = 100;
// The red of the "~t" markup.
constexpr std::uint32_t kMarkupRed = 0xFFBE1F1F;

// The ".font" header: the glyph picture's name and the right edge of every glyph.
struct FontFileHeader
{
    std::string textureName; // system code page, without its terminator
    std::array<std::int32_t, kGlyphCount + 1> x{};
};

// Text that starts with this mark is drawn as it stands: its '~' is a glyph, never markup. Texts
// from outside the program (saves, typed names, scripts) are drawn this way, so that no markup in
// them can move, recolour or load pictures.
constexpr char16_t kPlainTextMark = u'\uE000';
std::u16string PlainText(std::u16string_view text);

// Reads the 660-byte header; false when there are fewer bytes. A name that fills its field without
// a terminator ends at the field's end.
bool ParseFontFile(std::span<const std::uint8_t> bytes, FontFileHeader& header);

// A bitmap font: one picture holding a single row of glyphs.
class FontGraphInfo : public FontInfo
{
public:
    FontGraphInfo();

    GlyphAtlasFont* FontForStyle(int style) override { return nullptr; }
    void Load(platform::gfx::Device* device, std::u16string_view path, int size, int flags) override;
    void OnLostDevice() override {}
    void OnResetDevice() override {}
    Size Measure(std::u16string_view text, int style) override;
    void Draw(std::u16string_view text, Point pos, std::uint32_t argb, int style) override;

    // Draws or measures text with markup (none after kPlainTextMark); stops at the end of the view
    // or its first zero.
    void DrawEx(std::u16string_view text, Point pos, std::uint32_t argb, float scale, bool measureOnly,
                Size* out);

    void LoadFallbackFont();
    void SetEnglishFallback(bool on);

    bool IsEnglish() const;
    int Texture() const { return texture_; }
    int TextureHeight() const;
    int SpaceWidth() const { return header_.x[13] - header_.x[12]; }
    // The texture columns [left, right) of glyph g.
    int GlyphLeft(int g) const { return g == 0 ? 0 : header_.x[static_cast<std::size_t>(g)]; }
    int GlyphRight(int g) const { return header_.x[static_cast<std::size_t>(g) + 1]; }
    const FontFileHeader& Header() const { return header_; }
    int FallbackFont() const { return fallback_; }
    const std::u16string& FileName() const { return fileName_; }

private:
    FontGraphInfo* Fallback();

    int texture_ = -1;
    FontFileHeader header_;
    bool englishForced_ = false;
    int fallback_ = -1;
    std::array<int, kMarkupPictureSlots> pictures_;
    std::u16string fileName_;
};

// The readers of markup arguments. pos starts on the character before the argument (the code
// letter, or the 'x' that ended the previous argument).
namespace markup {
// The characters after pos up to the next 'x' or the end (at most 49 kept); pos ends on that 'x'.
std::u16string ReadArg(std::u16string_view text, std::size_t& pos);
int ReadInt(std::u16string_view text, std::size_t& pos);
float ReadFloat(std::u16string_view text, std::size_t& pos);
// Skips the 'x' and the opening quote, reads to the closing quote or the end; pos ends after the
// closing quote.
std::u16string ReadQuoted(std::u16string_view text, std::size_t& pos);
// The runtime's conversions of the argument text.
int ToInt(std::u16string_view text);
float ToFloat(std::u16string_view text);
} // namespace markup

// True for characters with a visible shape (not blanks, not controls).
bool IsGraphic(char16_t c);

} // namespace graphic
