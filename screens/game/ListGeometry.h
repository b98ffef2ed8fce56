// Rectangles of the in-game lists: a row's panel-relative rectangle moved to the screen, and the
// hit test the lists use (a point on the border is outside).
#pragma once

#include "framework/ui/UIGraphics.h"

namespace listgeometry {

// The panel-relative rectangle moved to the screen.
inline Rect Moved(int left, int top, int right, int bottom, int x, int y)
{
    return Rect{ui::SaturatingAdd(left, x), ui::SaturatingAdd(top, y), ui::SaturatingAdd(right, x),
                ui::SaturatingAdd(bottom, y)};
}

inline bool StrictlyInside(const Rect& r, int x, int y)
{
    return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

} // namespace listgeometry
