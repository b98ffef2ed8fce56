// The screen's argument types: integer rectangles and sizes, float positions, all in pixels of the
// 1024 x 768 back buffer.
#pragma once

struct Rect
{
    int left = 0, top = 0, right = 0, bottom = 0;

    bool operator==(const Rect&) const = default;
};

struct Point
{
    float x = 0.0f, y = 0.0f;

    bool operator==(const Point&) const = default;
};

struct Size
{
    int width = 0, height = 0;

    bool operator==(const Size&) const = default;
};
