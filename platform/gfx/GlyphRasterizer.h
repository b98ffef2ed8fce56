// Glyphs of a system typeface rendered to alpha coverage, for the atlas fonts and the font maker.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace platform::gfx {

struct GlyphBitmap
{
    int advance = 0;       // pen advance in whole pixels
    int left = 0, top = 0; // bitmap origin relative to the pen on the baseline (top is upward)
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage; // width x height, rows top to bottom
};

// The font file that stands for a face name: the DejaVu family, chosen by the name's look
// ("Courier"/"Mono" -> mono, "Times"/"Serif" -> serif, anything else sans).
std::filesystem::path FindFaceFile(std::string_view face, bool bold, bool italic);

class GlyphRasterizer
{
public:
    // Null when the file cannot be opened as a typeface.
    static std::unique_ptr<GlyphRasterizer> Open(const std::filesystem::path& fontFile, int pixelHeight);
    ~GlyphRasterizer();
    GlyphRasterizer(const GlyphRasterizer&) = delete;
    GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;

    int Ascent() const { return ascent_; }
    int LineHeight() const { return lineHeight_; }
    // A character the face lacks renders as the face's missing-glyph shape.
    GlyphBitmap Render(char32_t character) const;

private:
    GlyphRasterizer() = default;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    int ascent_ = 0;
    int lineHeight_ = 0;
};

} // namespace platform::gfx
