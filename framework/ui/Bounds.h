// The rectangle that a control (relative to its panel) or a panel (on the screen) takes: moving
// it keeps its size, and its far edges stop at the integer range instead of wrapping.
#pragma once

class Bounds
{
public:
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Right() const { return right_; }
    int Bottom() const { return bottom_; }
    int Width() const { return right_ - left_; }
    int Height() const { return bottom_ - top_; }

protected:
    void MoveTo(int x, int y);
    void Resize(int width, int height);
    // Whether the point, with the rectangle moved by (dx, dy), lies strictly inside it.
    bool StrictlyContains(int x, int y, int dx = 0, int dy = 0) const
    {
        return left_ + dx < x && x < right_ + dx && top_ + dy < y && y < bottom_ + dy;
    }

    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};
