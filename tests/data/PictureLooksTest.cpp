// What the sample pictures show where the pages put something on them: the places that hold text
// are light enough for the black captions, the places that wait for a clip are clear, and the
// tutorial's portraits show somebody.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "platform/gfx/Picture.h"

namespace {

const std::filesystem::path kGameData = std::filesystem::path(KORV_TEST_BINARY_DIR) / "gamedata";

std::optional<platform::gfx::Picture> Load(const char* name)
{
    return platform::gfx::LoadPicture(kGameData / name, 4096, 4096);
}

std::uint32_t PixelAt(const platform::gfx::Picture& picture, int x, int y)
{
    return picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.pixelWidth) +
                          static_cast<std::size_t>(x)];
}

int Alpha(std::uint32_t argb)
{
    return static_cast<int>(argb >> 24);
}

// 0 (black) .. 255 (white), as the eye weighs the channels.
int Lightness(std::uint32_t argb)
{
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return (r * 30 + g * 59 + b * 11) / 100;
}

// The relative luminance of an sRGB colour, 0 .. 1.
double Luminance(std::uint32_t argb)
{
    auto linear = [](std::uint32_t channel) {
        const double c = static_cast<double>(channel & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(argb >> 16) + 0.7152 * linear(argb >> 8) + 0.0722 * linear(argb);
}

// How far apart two colours stand for reading: 1 (the same) .. 21 (black on white).
double Contrast(std::uint32_t a, std::uint32_t b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class PictureLooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kGameData / "menu/CardGameBk.pic"))
            GTEST_SKIP() << "the sample data is not built (target gamedata)";
    }
};

TEST_F(PictureLooksTest, BlackjackButtonsReadOnTheirPlate)
{
    // The table's label buttons write black, and bright green under the mouse, from (345, 620) to
    // the last row at (345, 680).
    constexpr std::uint32_t kCaption = 0xFF000000, kHover = 0xFF3CFF41;
    const auto table = Load("menu/CardGameBk.pic");
    ASSERT_TRUE(table);
    for (int y = 618; y <= 700; y += 8)
        for (int x = 345; x <= 640; x += 15) {
            const std::uint32_t plate = PixelAt(*table, x, y);
            EXPECT_GE(Contrast(plate, kCaption), 4.0) << x << "," << y;
            EXPECT_GE(Contrast(plate, kHover), 3.0) << x << "," << y;
        }
}

TEST_F(PictureLooksTest, CitizenPageLeavesTheClipAreaClear)
{
    // Without a clip nothing covers the top of the page: no empty black box over the city.
    const auto page = Load("menu/CitDetailBk.pic");
    ASSERT_TRUE(page);
    for (int y = 5; y < 160; y += 10)
        for (int x = 5; x < 215; x += 10)
            EXPECT_EQ(Alpha(PixelAt(*page, x, y)), 0) << x << "," << y;
    // The name band stays light for the black name.
    EXPECT_GE(Lightness(PixelAt(*page, 100, 200)), 180);
}

TEST_F(PictureLooksTest, TutorialPortraitsShowSomebody)
{
    std::set<std::vector<std::uint32_t>> faces;
    for (const char* name : {"menu/TutAssistant.pic", "menu/TutOfficer.pic", "menu/TutVane.pic"}) {
        const auto portrait = Load(name);
        ASSERT_TRUE(portrait) << name;
        // A face in many colours, not a flat card with a silhouette.
        std::set<std::uint32_t> colours;
        for (int y = 0; y < portrait->pixelHeight; y += 3)
            for (int x = 0; x < portrait->pixelWidth; x += 3)
                colours.insert(PixelAt(*portrait, x, y));
        EXPECT_GT(colours.size(), 40u) << name;
        // The name band under the face is light.
        EXPECT_GE(Lightness(PixelAt(*portrait, 3 * portrait->pixelWidth / 4, portrait->pixelHeight - 4)), 180)
            << name;
        faces.insert(portrait->pixels);
    }
    EXPECT_EQ(faces.size(), 3u) << "each step's portrait is somebody else";
}

} // namespace
