// The visible extent of a picture, for leaving out its transparent border.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/graphic/PictureCoverage.h"

namespace {

using graphic::PictureCoverage;

TEST(PictureCoverageTest, CoveredIsTheVisiblePartOfTheSourceGrownByATexel)
{
    // 10 x 8, transparent but for a block at columns 3..5, rows 2..4, and one faint texel at (8, 6).
    std::vector<std::uint32_t> pixels(10 * 8, 0x00FFFFFF);
    for (int y = 2; y <= 4; ++y)
        for (int x = 3; x <= 5; ++x)
            pixels[std::size_t(y) * 10 + x] = 0xFF102030;
    pixels[6 * 10 + 8] = 0x01000000;
    const PictureCoverage coverage(10, 8, pixels);
    ASSERT_TRUE(coverage.Known());
    struct Case
    {
        Rect src, covered;
    };
    const Case cases[] = {
        {{0, 0, 10, 8}, {2, 1, 10, 8}}, // the faint texel counts; the margin stops at the edge
        {{0, 0, 7, 6}, {2, 1, 7, 6}},   // the block alone, a texel around it
        {{4, 3, 5, 4}, {4, 3, 5, 4}},   // inside the block: nothing to leave out
        {{0, 0, 3, 8}, {0, 0, 0, 0}},   // all transparent: empty
        {{6, 0, 10, 5}, {6, 0, 6, 0}},  // right of the block, above the faint texel: empty
        {{7, 5, 10, 8}, {7, 5, 10, 8}}, // around the faint texel, the margin reaching the edges
    };
    for (const Case& c : cases) {
        const Rect got = coverage.Covered(c.src);
        const bool empty = got.left >= got.right || got.top >= got.bottom;
        const bool expectEmpty = c.covered.left >= c.covered.right || c.covered.top >= c.covered.bottom;
        EXPECT_EQ(empty, expectEmpty) << c.src.left << "," << c.src.top;
        if (!expectEmpty) {
            EXPECT_EQ(got, c.covered) << c.src.left << "," << c.src.top << " gave " << got.left << ","
                                      << got.top << "," << got.right << "," << got.bottom;
        }
    }
}

TEST(PictureCoverageTest, TooFewPixelsLeaveItUnknown)
{
    const std::vector<std::uint32_t> pixels(5, 0xFFFFFFFF);
    EXPECT_FALSE(PictureCoverage(3, 2, pixels).Known());
    EXPECT_FALSE(PictureCoverage(0, 0, {}).Known());
}

} // namespace
