// The extent of a picture's visible texels, row by row.
#include "framework/graphic/PictureCoverage.h"

#include <algorithm>

namespace graphic {

// Scans a picture once for the first and last column with alpha above 0 in each row, so that the
// visible part of a source rectangle can be found without reading texels again.
PictureCoverage::PictureCoverage(int width, int height, std::span<const std::uint32_t> pixels)
{
    // Rejected input leaves both vectors empty and Known false; Covered indexes rows unchecked and
    // needs a known picture.
    if (width <= 0 || height <= 0 || pixels.size() < std::size_t(width) * std::size_t(height))
        return;
    first_.assign(std::size_t(height), width);
    last_.assign(std::size_t(height), -1);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x)
            if (row[x] >> 24) {
                first_[std::size_t(y)] = std::min(first_[std::size_t(y)], x);
                last_[std::size_t(y)] = x;
            }
    }
}

Rect PictureCoverage::Covered(const Rect& src) const
{
    int left = src.right, right = src.left - 1, top = src.bottom, bottom = src.top - 1;
    for (int y = src.top; y < src.bottom; ++y) {
        const int first = std::max(first_[std::size_t(y)], src.left);
        const int last = std::min(last_[std::size_t(y)], src.right - 1);
        if (first > last)
            continue;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (left > right)
        return Rect{src.left, src.top, src.left, src.top};
    // The right and bottom edges are exclusive, so 2 is one step past the last texel plus the
    // margin: columns 10 to 19 give 9 to 21 if src allows.
    return Rect{std::max(src.left, left - 1), std::max(src.top, top - 1), std::min(src.right, right + 2),
                std::min(src.bottom, bottom + 2)};
}

} // namespace graphic
