// Where a picture is not fully transparent: for each row, the first and the last column whose
// texel has an alpha above 0. A picture drawn texel for texel needs no pixels beyond that, where
// the states make transparent texels draw nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "framework/graphic/Geometry.h"

namespace graphic {

class PictureCoverage
{
public:
    PictureCoverage() = default;
    // Pixels are ARGB, top row first, width x height of them.
    PictureCoverage(int width, int height, std::span<const std::uint32_t> pixels);

    bool Known() const { return !first_.empty(); }
    // The part of src (which must lie inside the picture) outside which every texel is fully
    // transparent, grown by one texel where src allows so that filtering at its edge reads what
    // it read before; an empty rectangle when all of src is transparent.
    Rect Covered(const Rect& src) const;

private:
    std::vector<std::int32_t> first_, last_; // a transparent row has first > last
};

} // namespace graphic
