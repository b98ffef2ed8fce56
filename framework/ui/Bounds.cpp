// Moving and sizing a rectangle without wrapping its far edges.
#include "framework/ui/Bounds.h"

#include "framework/ui/UIGraphics.h"

void Bounds::MoveTo(int x, int y)
{
    const int width = Width();
    const int height = Height();
    left_ = x;
    top_ = y;
    right_ = ui::SaturatingAdd(x, width);
    bottom_ = ui::SaturatingAdd(y, height);
}

void Bounds::Resize(int width, int height)
{
    right_ = ui::SaturatingAdd(left_, width);
    bottom_ = ui::SaturatingAdd(top_, height);
}
