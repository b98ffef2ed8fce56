// FreeType behind the glyph rasteriser.
#include "platform/gfx/GlyphRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <string>

namespace platform::gfx {

namespace {
const char* const kFontFolder = "/usr/share/fonts/truetype/dejavu/";

// Compares without regard to case by lowering copies of both. The cast to unsigned char is needed
// because tolower is undefined for negative values, which bytes above 127 can be in a plain char.
bool Contains(std::string_view haystack, std::string_view needle)
{
    std::string h(haystack), n(needle);
    for (char& c : h)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : n)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return h.find(n) != std::string::npos;
}
} // namespace

// Only builds the path and does not look whether the file exists; Open finds that out. "Courier
// New" in bold gives DejaVuSansMono-Bold.ttf, and an unknown face in bold italic gives
// DejaVuSans-BoldOblique.ttf.
std::filesystem::path FindFaceFile(std::string_view face, bool bold, bool italic)
{
    std::string family = "DejaVuSans";
    std::string slant = "Oblique";
    if (Contains(face, "mono") || Contains(face, "courier")) {
        family = "DejaVuSansMono";
    } else if (Contains(face, "serif") || Contains(face, "times") || Contains(face, "georgia")) {
        family = "DejaVuSerif";
        // The slanted serif files are named Italic, those of the other two families Oblique.
        slant = "Italic";
    }
    std::string style;
    if (bold && italic)
        style = "-Bold" + slant;
    else if (bold)
        style = "-Bold";
    else if (italic)
        style = "-" + slant;
    return std::filesystem::path(kFontFolder) / (family + style + ".ttf");
}

struct GlyphRasterizer::Impl
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    // The face belongs to the library, so it has to go first. Either may still be null when Open
    // gave up half way.
    ~Impl()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

GlyphRasterizer::~GlyphRasterizer() = default;

std::unique_ptr<GlyphRasterizer> GlyphRasterizer::Open(const std::filesystem::path& fontFile, int pixelHeight)
{
    if (pixelHeight <= 0 || pixelHeight > 1000)
        return nullptr;
    // make_unique cannot reach the private constructor. From here on each early return destroys r,
    // and with it whatever FreeType objects exist by then.
    std::unique_ptr<GlyphRasterizer> r(new GlyphRasterizer);
    r->impl_ = std::make_unique<Impl>();
    if (FT_Init_FreeType(&r->impl_->library) != 0)
        return nullptr;
    if (FT_New_Face(r->impl_->library, fontFile.c_str(), 0, &r->impl_->face) != 0)
        return nullptr;
    // A width of 0 tells FreeType to use the height for both.
    if (FT_Set_Pixel_Sizes(r->impl_->face, 0, static_cast<FT_UInt>(pixelHeight)) != 0)
        return nullptr;
    const FT_Size_Metrics& m = r->impl_->face->size->metrics;
    // Metrics are in 1/64 pixel, and adding 63 rounds up so that no row is cut off: an ascender of
    // 910 (14.2 pixels) gives 973 >> 6 = 15. The descender is negative below the baseline, so
    // subtracting it adds its depth.
    r->ascent_ = static_cast<int>((m.ascender + 63) >> 6);
    r->lineHeight_ = static_cast<int>((m.ascender - m.descender + 63) >> 6);
    return r;
}

GlyphBitmap GlyphRasterizer::Render(char32_t character) const
{
    GlyphBitmap out;
    FT_Face face = impl_->face;
    if (FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
        return out;
    // The slot belongs to the face and is overwritten by the next load, which is why the pixels
    // are copied out.
    const FT_GlyphSlot slot = face->glyph;
    // Rounds to the nearest pixel: 600/64 is 9.4, and 632 >> 6 gives 9.
    out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(slot->bitmap.width);
    out.height = static_cast<int>(slot->bitmap.rows);
    // A blank such as a space has no pixels: coverage stays empty and the loop does not run, but
    // the advance still counts.
    out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        // Rows in FreeType's buffer lie pitch bytes apart, which may be more than the width; the
        // copy packs them tightly.
        const unsigned char* row = slot->bitmap.buffer + static_cast<std::ptrdiff_t>(y) * slot->bitmap.pitch;
        std::copy(row, row + out.width, out.coverage.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
    }
    return out;
}

} // namespace platform::gfx
