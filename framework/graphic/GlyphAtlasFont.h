// A font of a system face at one size and style: the characters 32..127 painted into one texture
// and drawn as quads.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/graphic/Geometry.h"

namespace platform::gfx {
class Device;
class Texture;
} // namespace platform::gfx

namespace graphic {

class GlyphAtlasFont
{
public:
    enum Flags
    {
        kCentreX = 1,
        kCentreY = 2,
        kFiltered = 8,
    };

    GlyphAtlasFont(std::u16string face, int size, bool bold, bool italic);
    ~GlyphAtlasFont();

    // Paints the alphabet and makes its texture; false when the face cannot be opened.
    bool Create(platform::gfx::Device* device);
    // The texture is managed and survives a reset; only the drawing state is let go.
    void InvalidateDeviceObjects() {}
    void RestoreDeviceObjects() {}

    // The widest line and the number of lines times the glyph height.
    Size Extent(std::u16string_view text) const;
    void DrawText(float x, float y, std::uint32_t argb, std::u16string_view text, int flags);

    int TextureWidth() const { return textureWidth_; }
    float TextScale() const { return textScale_; }
    int GlyphHeight() const { return glyphHeight_; }

private:
    struct Glyph
    {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int width = 0; // on screen, in pixels
    };

    // Lays out the alphabet in a square texture of the given width; false when it does not fit.
    bool Paint(int textureWidth, int pixelHeight, std::vector<std::uint32_t>* pixels);

    std::u16string face_;
    int size_;
    bool bold_;
    bool italic_;
    platform::gfx::Device* device_ = nullptr;
    std::unique_ptr<platform::gfx::Texture> texture_;
    int textureWidth_ = 128;
    float textScale_ = 1.0f;
    int glyphHeight_ = 0;
    std::array<Glyph, 96> glyphs_{};
};

} // namespace graphic
