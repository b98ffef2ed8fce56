// The controls' view of the 2D engine: measuring, drawing and clipping that do nothing (and
// measure zero) while no engine or no such font exists, so that control logic never depends on one.
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/graphic/Geometry.h"
#include "platform/gfx/Device.h"

namespace ui {

// The logical screen that panels and the manager's background cover: the device's back buffer.
constexpr int kScreenWidth = platform::gfx::kBackBufferWidth;
constexpr int kScreenHeight = platform::gfx::kBackBufferHeight;

// Alphas computed as 255 - reduction - fade are limited to 0..255: a negative alpha would wrap to
// an opaque colour in the engine's colour byte.
int ClampAlpha(int alpha);
// The colour with its alpha byte replaced by a clamped alpha.
std::uint32_t WithAlpha(std::uint32_t argb, int alpha);

// Text from outside the program (saves, typed names, scripts) is measured and drawn plain: its '~'
// is a glyph, never markup.
Size MeasureText(int font, std::u16string_view text, int style, bool plain = false);
// The picture's size; {0, 0} for none.
Size ImageSize(int image);

void DrawText(int font, std::u16string_view text, float x, float y, std::uint32_t argb, int style,
              bool plain = false);
void DrawImageRect(int image, const Rect& dst, int alpha);
void DrawImageRegion(int image, const Rect& dst, const Rect& src, int alpha);
void DrawImageRegionTinted(int image, const Rect& dst, const Rect& src, std::uint32_t argb);
void DrawImageAt(int image, float x, float y, int alpha);
void DrawImageAtTinted(int image, float x, float y, std::uint32_t argb);
// Null restores the whole screen.
void SetViewport(const Rect* rect);
void SetCursor(int index);

// Adds to an int without overflow, the result limited to the int range.
int SaturatingAdd(int a, long long b);

} // namespace ui
