// The controls' view of the 2D engine and the installed interface sound player.
#include "framework/ui/UIGraphics.h"

#include <algorithm>
#include <climits>
#include <string>

#include "framework/graphic/Engine.h"
#include "framework/graphic/Font.h"
#include "framework/ui/UISound.h"

namespace ui {

namespace {

// Forwards the controls' measuring, drawing and clipping to the 2D engine, and holds the sound
// player they share. Each call looks the engine up again instead of keeping a pointer, so the
// engine may appear or go away between calls. Without it, measuring gives zero and drawing does
// nothing.
UISound* soundPlayer = nullptr;

graphic::Engine* Gfx()
{
    return graphic::Engine::Instance();
}

} // namespace

void SetUISound(UISound* player)
{
    // Only the pointer is stored: the player must outlive its use here, and null removes it.
    soundPlayer = player;
}
UISound* GetUISound()
{
    return soundPlayer;
}

int ClampAlpha(int alpha)
{
    return std::clamp(alpha, 0, 255);
}

std::uint32_t WithAlpha(std::uint32_t argb, int alpha)
{
    // The old alpha is masked out first: 0xFF8C1919 with alpha 128 becomes 0x808C1919.
    return (argb & 0x00FFFFFFu) | std::uint32_t(ClampAlpha(alpha)) << 24;
}

Size MeasureText(int font, std::u16string_view text, int style, bool plain)
{
    graphic::Engine* engine = Gfx();
    if (!engine)
        return {};
    graphic::FontInfo* info = engine->GetFont(font);
    if (!info)
        return {};
    return plain ? info->Measure(graphic::PlainText(text), style) : info->Measure(text, style);
}

Size ImageSize(int image)
{
    graphic::Engine* engine = Gfx();
    // A negative number means no picture, here and in the image drawing functions below.
    if (!engine || image < 0)
        return {};
    const graphic::ImageRecord* record = engine->GetImage(image);
    if (!record)
        return {};
    return Size{record->width, record->height};
}

void DrawText(int font, std::u16string_view text, float x, float y, std::uint32_t argb, int style, bool plain)
{
    graphic::Engine* engine = Gfx();
    if (!engine || text.empty())
        return;
    // A string_view need not end in a zero, but the engine is given a bare pointer, so the text is
    // copied into a terminated string first.
    const std::u16string terminated = plain ? graphic::PlainText(text) : std::u16string(text);
    engine->DrawText(font, terminated.c_str(), Point{x, y}, argb, style);
}

void DrawImageRect(int image, const Rect& dst, int alpha)
{
    if (graphic::Engine* engine = Gfx(); engine && image >= 0)
        engine->DrawImageRect(image, dst, ClampAlpha(alpha));
}

void DrawImageRegion(int image, const Rect& dst, const Rect& src, int alpha)
{
    // A white tint leaves the picture's colours unchanged, so only the alpha takes effect.
    DrawImageRegionTinted(image, dst, src, WithAlpha(0xFFFFFFFFu, alpha));
}

void DrawImageRegionTinted(int image, const Rect& dst, const Rect& src, std::uint32_t argb)
{
    // The colour's alpha byte is passed on as it is; callers that compute an alpha must limit it
    // first, as StatusBar does with ClampAlpha.
    if (graphic::Engine* engine = Gfx(); engine && image >= 0)
        engine->DrawImageEx(image, dst, src, argb);
}

void DrawImageAt(int image, float x, float y, int alpha)
{
    if (graphic::Engine* engine = Gfx(); engine && image >= 0)
        engine->DrawImageAt(image, Point{x, y}, ClampAlpha(alpha));
}

void DrawImageAtTinted(int image, float x, float y, std::uint32_t argb)
{
    // The full picture size serves as the source region, so the whole picture is drawn.
    const Size size = ImageSize(image);
    if (graphic::Engine* engine = Gfx(); engine && image >= 0)
        engine->DrawImageRegionAtColor(image, Point{x, y}, 0, 0, size.width, size.height, argb);
}

void SetViewport(const Rect* rect)
{
    if (graphic::Engine* engine = Gfx())
        engine->SetViewport(rect);
}

void SetCursor(int index)
{
    if (graphic::Engine* engine = Gfx())
        engine->SetCursor(index);
}

int SaturatingAdd(int a, long long b)
{
    // The sum is formed in 64 bits, where two int-sized values cannot overflow, and then limited:
    // 2147483000 + 1000 gives 2147483647.
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b, INT_MIN, INT_MAX));
}

} // namespace ui
