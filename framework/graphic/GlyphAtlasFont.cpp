// The glyph-atlas font: the alphabet painted by the platform's rasteriser, drawn 50 quads at a time.
#include "framework/graphic/GlyphAtlasFont.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/graphic/Engine.h"
#include "platform/Text.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GlyphRasterizer.h"

namespace graphic {

namespace gfx = platform::gfx;

namespace {
// Turns one system face at one size and style into a square texture of characters 32 to 127, then
// measures and draws text from it. Create has to succeed before anything can be drawn: it searches
// for a texture width and scale at which Paint can place every glyph, and Paint leaves texture
// coordinates and on-screen widths in glyphs_. Extent and DrawText both read that table, so
// measured and drawn widths agree. Both stop at the first zero character and skip characters
// outside the painted range, apart from the newline.
constexpr int kFirstChar = 32;
constexpr int kLastChar = 127;
constexpr int kScreenDpi = 96;
constexpr int kVerticesPerFlush = 300;
} // namespace

GlyphAtlasFont::GlyphAtlasFont(std::u16string face, int size, bool bold, bool italic)
    : face_(std::move(face)), size_(size), bold_(bold), italic_(italic)
{
}

GlyphAtlasFont::~GlyphAtlasFont() = default;

// With null pixels this is a dry run that tests the fit and fills the glyph table; with a buffer
// it writes the texels too. A failed run can leave glyphs_ partly overwritten, and the next
// successful run replaces all of it.
bool GlyphAtlasFont::Paint(int textureWidth, int pixelHeight, std::vector<std::uint32_t>* pixels)
{
    const auto rasterizer = gfx::GlyphRasterizer::Open(
        gfx::FindFaceFile(platform::Utf16ToUtf8(face_), bold_, italic_), pixelHeight);
    if (!rasterizer)
        return false;
    const int lineHeight = rasterizer->LineHeight();
    if (lineHeight + 1 > textureWidth)
        return false;
    // The background is white with alpha 0, so filtering at a glyph's edge blends only alpha and
    // brings in no dark fringe.
    if (pixels)
        pixels->assign(static_cast<std::size_t>(textureWidth) * textureWidth, 0x00FFFFFF);
    int x = 0;
    int y = 0;
    for (int c = kFirstChar; c <= kLastChar; ++c) {
        const gfx::GlyphBitmap glyph = rasterizer->Render(static_cast<char32_t>(c));
        // The cell covers the advance or the ink's right edge, whichever is larger, so overhanging
        // glyphs are not cut, plus one column of spacing. An advance of 7 with left 1 and width 8
        // gives 9 + 1 = 10.
        const int cell = std::max(glyph.advance, glyph.left + glyph.width) + 1;
        if (cell > textureWidth)
            return false;
        if (x + cell > textureWidth) {
            x = 0;
            y += lineHeight + 1;
            if (y + lineHeight > textureWidth)
                return false;
        }
        if (pixels) {
            const int baseline = y + rasterizer->Ascent();
            for (int gy = 0; gy < glyph.height; ++gy)
                for (int gx = 0; gx < glyph.width; ++gx) {
                    // A negative left bearing counts as 0, because ink left of x would land in the
                    // previous cell.
                    const int px = x + std::max(0, glyph.left) + gx;
                    const int py = baseline - glyph.top + gy;
                    if (px < 0 || py < 0 || px >= textureWidth || py >= textureWidth)
                        continue;
                    const std::uint32_t a = glyph.coverage[static_cast<std::size_t>(gy) * glyph.width + gx];
                    (*pixels)[static_cast<std::size_t>(py) * textureWidth + px] = a << 24 | 0xFFFFFF;
                }
        }
        Glyph& g = glyphs_[static_cast<std::size_t>(c - kFirstChar)];
        g.u0 = static_cast<float>(x) / textureWidth;
        g.v0 = static_cast<float>(y) / textureWidth;
        g.u1 = static_cast<float>(x + cell - 1) / textureWidth;
        g.v1 = static_cast<float>(y + lineHeight) / textureWidth;
        // Dividing by the scale undoes any shrinking of the raster: a cell of 10 at scale 0.9 is
        // drawn 9 / 0.9 = 10 pixels wide.
        g.width = static_cast<int>(std::lround((cell - 1) / textScale_));
        x += cell;
    }
    glyphHeight_ = static_cast<int>(std::lround(lineHeight / textScale_));
    return true;
}

bool GlyphAtlasFont::Create(gfx::Device* device)
{
    device_ = device;
    // Without a device the layout is still computed, up to 2048 texels wide, so Extent works while
    // DrawText draws nothing.
    const int maxWidth = device ? device->GetCaps().maxTextureWidth : 2048;
    textureWidth_ = 128;
    textScale_ = 1.0f;
    // A face that cannot be opened would fail every attempt below, so it is ruled out first;
    // height 1 is enough for this test.
    if (!gfx::GlyphRasterizer::Open(gfx::FindFaceFile(platform::Utf16ToUtf8(face_), bold_, italic_), 1))
        return false;
    for (int attempt = 0; attempt < 64; ++attempt) {
        // Converts points to pixels: size 12 gives 12 * 96 / 72 = 16, and at scale 0.9 it gives
        // 14.4, rounded to 14.
        const int pixelHeight =
            std::max(1, static_cast<int>(std::lround(size_ * kScreenDpi * textScale_ / 72.0)));
        if (Paint(textureWidth_, pixelHeight, nullptr)) {
            std::vector<std::uint32_t> pixels;
            Paint(textureWidth_, pixelHeight, &pixels);
            if (device_)
                texture_ = device_->CreateTexture(textureWidth_, textureWidth_, pixels);
            return !device_ || texture_ != nullptr;
        }
        // Growing the texture comes first because it keeps full resolution. With a limit of 2048
        // the width goes 128, 256, 512, 1024, 2048, and only then does the scale drop to 0.9, 0.81
        // and so on.
        if (textureWidth_ * 2 <= maxWidth)
            textureWidth_ *= 2;
        else
            textScale_ *= 0.9f;
    }
    return false;
}

Size GlyphAtlasFont::Extent(std::u16string_view text) const
{
    int width = 0;
    int line = 0;
    // Counting starts at one, so an empty text is one line high and a trailing newline adds
    // another line.
    int lines = 1;
    for (char16_t c : text) {
        if (c == 0)
            break;
        if (c == u'\n') {
            width = std::max(width, line);
            line = 0;
            ++lines;
            continue;
        }
        if (c < kFirstChar || c > kLastChar)
            continue;
        line += glyphs_[static_cast<std::size_t>(c - kFirstChar)].width;
    }
    return Size{std::max(width, line), lines * glyphHeight_};
}

void GlyphAtlasFont::DrawText(float x, float y, std::uint32_t argb, std::u16string_view text, int flags)
{
    if (!device_ || !texture_)
        return;
    const gfx::Viewport viewport = device_->GetViewport();
    if (flags & (kCentreX | kCentreY)) {
        const Size size = Extent(text);
        if (flags & kCentreX)
            x = (viewport.width - size.width) / 2.0f;
        if (flags & kCentreY)
            y = (viewport.height - size.height) / 2.0f;
    }
    // Taken after centring, because each newline returns to this column; the block is centred as a
    // whole, not line by line.
    const float left = x;
    device_->SetTexture(0, texture_.get());
    const auto filter =
        static_cast<std::uint32_t>((flags & kFiltered) ? gfx::Filter::Linear : gfx::Filter::Point);
    device_->SetSamplerState(0, gfx::SamplerState::MinFilter, filter);
    device_->SetSamplerState(0, gfx::SamplerState::MagFilter, filter);

    std::vector<gfx::ScreenVertex> vertices;
    vertices.reserve(kVerticesPerFlush);
    auto flush = [&] {
        if (!vertices.empty())
            device_->DrawScreenPrimitive(gfx::PrimitiveType::TriangleList,
                                         static_cast<int>(vertices.size() / 3), vertices);
        vertices.clear();
    };
    for (char16_t c : text) {
        if (c == 0)
            break;
        if (c == u'\n') {
            x = left;
            y += glyphHeight_;
            continue;
        }
        if (c < kFirstChar || c > kLastChar)
            continue;
        const Glyph& g = glyphs_[static_cast<std::size_t>(c - kFirstChar)];
        const float x0 = x - 0.5f, y0 = y - 0.5f;
        const float x1 = x0 + g.width, y1 = y0 + glyphHeight_;
        const gfx::ScreenVertex quad[6] = {
            {x0, y0, 0, 1, argb, g.u0, g.v0}, {x1, y0, 0, 1, argb, g.u1, g.v0},
            {x0, y1, 0, 1, argb, g.u0, g.v1}, {x1, y0, 0, 1, argb, g.u1, g.v0},
            {x1, y1, 0, 1, argb, g.u1, g.v1}, {x0, y1, 0, 1, argb, g.u0, g.v1},
        };
        vertices.insert(vertices.end(), quad, quad + 6);
        // Quads arrive six vertices at a time and 300 is a multiple of six, so the reserved space
        // is never exceeded and no quad is split between two draws.
        if (vertices.size() >= kVerticesPerFlush)
            flush();
        x += g.width;
    }
    flush();
    // The 2D drawing states take linear filtering.
    device_->SetSamplerState(0, gfx::SamplerState::MinFilter,
                             static_cast<std::uint32_t>(gfx::Filter::Linear));
    device_->SetSamplerState(0, gfx::SamplerState::MagFilter,
                             static_cast<std::uint32_t>(gfx::Filter::Linear));
    // The texture was bound directly on the device, so the engine's record of the current texture
    // no longer holds.
    if (Engine* engine = Engine::Instance())
        engine->ForgetCurrentTexture();
}

} // namespace graphic
