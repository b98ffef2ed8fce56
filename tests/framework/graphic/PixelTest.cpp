// The 2D engine through the real GL code on a headless EGL context: where pixels land.
#include <gtest/gtest.h>

#include <filesystem>

#include "GraphicTestData.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/Input.h"

namespace {

namespace gfx = platform::gfx;

// Draws pictures and text through the engine on a headless GL device, reads the back buffer and
// compares single pixels or whole frames. The fixture makes the device first and skips the test
// when there is none; then it writes a temporary data root with the default font and hands the
// device to a new engine. A test draws between BeginFrame and EndFrame, then calls Read, which
// refreshes the copy that Pixel looks into. The clear colour differs from the colours the checks
// expect of pictures and text, so an untouched pixel can be told apart. The last test uses the
// built sample data instead and saves a screenshot.
constexpr std::uint32_t kBackground = 0xFF202040;

class PixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        auto device = gfx::CreateHeadlessDevice(&why);
        // The skip leaves SetUp before root and engine are set, and TearDown still runs, so it has
        // to cope with both being empty.
        if (!device)
            GTEST_SKIP() << "no headless OpenGL 3.3 context (EGL surfaceless): " << why;
        root = testdata::MakeRoot(::testing::UnitTest::GetInstance()->current_test_info()->name());
        platform::SetDataRoot(root);
        testdata::WriteFont(root, "normal_eng.font", "normal_eng.png");
        engine = std::make_unique<graphic::Engine>();
        engine->UseDevice(std::move(device));
        engine->SetClearColor(kBackground);
    }

    void TearDown() override
    {
        engine.reset();
        if (!root.empty())
            std::filesystem::remove_all(root);
    }

    // Pixels are stored row by row from the top, and the coordinates are not checked against the
    // buffer. Before the first Read the copy is empty.
    std::uint32_t Pixel(int x, int y) const { return pixels[std::size_t(y) * gfx::kBackBufferWidth + x]; }
    void Read() { pixels = engine->GetDevice()->ReadBackBuffer(); }

    std::filesystem::path root;
    std::unique_ptr<graphic::Engine> engine;
    std::vector<std::uint32_t> pixels;
};

// Column 0 red, the last column blue, the rest green; the top row yellow.
void WriteEdgePicture(const std::filesystem::path& path, int width, int height)
{
    std::vector<std::uint32_t> p(std::size_t(width) * height, 0xFF00FF00);
    for (int y = 0; y < height; ++y) {
        p[std::size_t(y) * width] = 0xFFFF0000;
        p[std::size_t(y) * width + width - 1] = 0xFF0000FF;
    }
    // Leaves out both ends, so the top corners keep the red and blue of their columns; the pixel
    // at (10, 20) in the first test relies on that.
    for (int x = 1; x < width - 1; ++x)
        p[std::size_t(x)] = 0xFFFFFF00;
    ASSERT_TRUE(gfx::WritePng(path, width, height, p));
}

TEST_F(PixelTest, PictureCoversExactlyTheDirect3DPixels)
{
    WriteEdgePicture(root / "menu" / "edges.png", 64, 32);
    const int id = engine->LoadImage(u"menu\\edges.png", true);
    ASSERT_TRUE(engine->BeginFrame());
    // The fraction of the position is dropped, not rounded: from (10.7, 20.2) the 64 x 32 picture
    // covers columns 10 to 73 and rows 20 to 51. The cases probe the pixels on both sides of each
    // edge.
    engine->DrawImageAt(id, Point{10.7f, 20.2f}, 255);
    engine->EndFrame();
    Read();
    struct Case
    {
        int x, y;
        std::uint32_t expected;
    } cases[] = {
        {9, 30, kBackground}, {10, 30, 0xFFFF0000},  {11, 30, 0xFF00FF00},  {72, 30, 0xFF00FF00},
        {73, 30, 0xFF0000FF}, {74, 30, kBackground}, {40, 19, kBackground}, {40, 20, 0xFFFFFF00},
        {40, 21, 0xFF00FF00}, {40, 51, 0xFF00FF00},  {40, 52, kBackground}, {10, 20, 0xFFFF0000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pixel(c.x, c.y), c.expected) << c.x << "," << c.y;
}

// A picture drawn texel for texel leaves out its transparent border: the frame must be the one
// drawn with every texel, for whole pictures and parts, at every alpha, overlapping.
TEST_F(PixelTest, TransparentBordersLeftOutKeepThePicture)
{
    // 37 x 23, a soft disc in a transparent border, and a second, empty frame below it.
    const int w = 37, h = 46;
    std::vector<std::uint32_t> p(std::size_t(w) * h, 0);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < w; ++x) {
            // Squared distance from the disc's centre at (20, 11). Below 64 the texel is visible,
            // with alpha falling from 255 at the centre to 72 at the rim (d2 = 61). Adding x to
            // the colour makes neighbouring columns differ, so a sideways shift of the texels
            // would show.
            const int d2 = (x - 20) * (x - 20) + (y - 11) * (y - 11);
            if (d2 < 64)
                p[std::size_t(y) * w + x] = std::uint32_t(255 - d2 * 3) << 24 | 0x80C040u + std::uint32_t(x);
        }
    ASSERT_TRUE(gfx::WritePng(root / "menu" / "puff.png", w, h, p));
    const int id = engine->LoadImage(u"menu\\puff.png", true);
    // Draws the same 60 overlapping pictures with the fast paths on or off and returns a copy of
    // the frame, so the second Read does not overwrite the first result.
    auto frame = [&](bool fast) {
        engine->GetDevice()->SetFastPaths(fast);
        EXPECT_TRUE(engine->BeginFrame());
        for (int i = 0; i < 60; ++i) {
            const Point at{float(i * 13 % 400), float(i * 7 % 200)};
            // Runs through many alphas, starting with 0, 37 and 74, so blending is compared at
            // faint and strong levels.
            const int alpha = i * 37 % 256;
            if (i % 3 == 0)
                engine->DrawImageAt(id, at, alpha);
            else
                engine->DrawImageRegionAt(id, at, Rect{i % 5, 0, w - i % 4, 23 + (i % 2) * 23}, alpha);
        }
        engine->EndFrame();
        Read();
        return pixels;
    };
    const auto whole = frame(false);
    const auto trimmed = frame(true);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < whole.size(); ++i)
        differing += whole[i] != trimmed[i];
    EXPECT_EQ(differing, 0u);
    // Two blank frames would also be equal, so this checks a pixel that must be covered: picture i
    // = 3 is drawn whole at (39, 21) with alpha 111, which puts its disc's centre at (59, 32).
    EXPECT_NE(whole[std::size_t(32) * gfx::kBackBufferWidth + 59], kBackground) << "the pictures were drawn";
}

TEST_F(PixelTest, ViewportClipsAndMirroringFlips)
{
    WriteEdgePicture(root / "menu" / "edges.png", 64, 32);
    const int id = engine->LoadImage(u"menu\\edges.png", true);
    const int flipped = engine->MirrorImage(id, true, false);
    ASSERT_TRUE(engine->BeginFrame());
    engine->DrawImageAt(flipped, Point{100, 100}, 255);
    // The viewport clips without moving the origin: the picture drawn at x 290 spans 290 to 353,
    // but only columns 300 to 319 appear, and pixel 300 shows its column 10. The right edge is
    // exclusive.
    const Rect clip{300, 100, 320, 200};
    engine->SetViewport(&clip);
    engine->DrawImageAt(id, Point{290, 100}, 255);
    engine->SetViewport(nullptr);
    engine->EndFrame();
    Read();
    // The mirrored picture covers columns 100 to 163 with blue now at the left and red at the
    // right. Row 110 lies below the yellow top row.
    EXPECT_EQ(Pixel(100, 110), 0xFF0000FFu);
    EXPECT_EQ(Pixel(163, 110), 0xFFFF0000u);
    EXPECT_EQ(Pixel(299, 110), kBackground);
    EXPECT_EQ(Pixel(300, 110), 0xFF00FF00u);
    EXPECT_EQ(Pixel(319, 110), 0xFF00FF00u);
    EXPECT_EQ(Pixel(320, 110), kBackground);
}

TEST_F(PixelTest, GlyphsLandWhereTheMeasureSays)
{
    ASSERT_TRUE(engine->BeginFrame());
    // The ~c code turns the rest of the text red and takes no width. The glyphs are 6, 4 and 5
    // pixels wide, so they start at 100, 106 and 110 and the text ends at 115.
    engine->DrawText(0, u"AB~c255x0x0xC", Point{100, 200}, 0xFFFFFFFF, 0);
    engine->EndFrame();
    Read();
    const Size size = engine->GetFont(0)->Measure(u"AB~c255x0x0xC", 0);
    ASSERT_EQ(size.width, testdata::CharWidth('A') + testdata::CharWidth('B') + testdata::CharWidth('C'));
    // Each glyph cell is white except its last column and its two top and bottom rows.
    int x = 100;
    for (char c : {'A', 'B', 'C'}) {
        const std::uint32_t ink = c == 'C' ? 0xFFFF0000 : 0xFFFFFFFF;
        const int w = testdata::CharWidth(c);
        EXPECT_EQ(Pixel(x, 208), ink) << c;
        EXPECT_EQ(Pixel(x + w - 2, 208), ink) << c;
        EXPECT_EQ(Pixel(x + w - 1, 208), kBackground) << c;
        EXPECT_EQ(Pixel(x, 201), kBackground) << c;
        EXPECT_EQ(Pixel(x, 202), ink) << c;
        EXPECT_EQ(Pixel(x, 213), ink) << c;
        EXPECT_EQ(Pixel(x, 214), kBackground) << c;
        x += w;
    }
    EXPECT_EQ(x, 100 + size.width);
    EXPECT_EQ(Pixel(x, 208), kBackground);
}

// One frame of the sample game's own pictures, fonts and cursors, for anyone to look at.
TEST_F(PixelTest, ReferenceFrameIsWrittenToTheBuildTree)
{
    const std::filesystem::path gamedata = std::filesystem::path(KORV_TEST_BINARY_DIR) / "gamedata";
    if (!std::filesystem::exists(gamedata / "Font" / "normal_eng.font") ||
        !std::filesystem::exists(gamedata / "Cursors.cif"))
        GTEST_SKIP() << "the sample data is not built (target gamedata)";
    // The fixture's engine was set up over the temporary root, so it is replaced by one made after
    // the data root has changed.
    engine.reset();
    platform::SetDataRoot(gamedata);
    std::string why;
    engine = std::make_unique<graphic::Engine>();
    engine->UseDevice(gfx::CreateHeadlessDevice(&why));
    const char16_t* fonts[] = {u"Font\\hard_eng.font",      u"Font\\hard_eng.font",
                               u"Font\\normal_eng.font",    u"Font\\Writing_eng.font",
                               u"Font\\Clock_eng.font",     u"Font\\stroke_eng.font",
                               u"Font\\NPHeading_eng.font", u"Font\\NPColumnHeading_eng.font"};
    // The texts below choose their fonts by number, so the order of this list decides which face
    // each one shows.
    for (const char16_t* font : fonts)
        engine->LoadFont(font, 10, 1);
    engine->LoadCursors(u"Cursors.cif");
    engine->ShowCursor(true);
    const int background = engine->LoadImage(u"menu\\Back.pic", true);
    const int dialog = engine->LoadImage(u"menu\\DialogBoxBk.pic", true);
    const int console = engine->LoadImage(u"console.pic", true);

    ASSERT_TRUE(engine->BeginFrame());
    // Later pictures cover earlier ones: the background fills the screen, the dialog and console
    // lie over it slightly transparent, and the texts come last.
    engine->DrawImageRect(background, Rect{0, 0, 1024, 768}, 255);
    engine->DrawImageAt(dialog, Point{312, 200}, 230);
    engine->DrawImageRect(console, Rect{0, 600, 1024, 768}, 200);
    engine->DrawText(7, u"THE KORVANE HERALD", Point{340, 220}, 0xFFFFFFFF, 0);
    engine->DrawText(3,
                     u"Plain text, ~c255x200x64xcoloured~c, ~s1.5xscaled~s and ~tred~t.~nA second line "
                     u"after ~~n, a ~h20xgap and a picture ~g0x'menu\\icon_money.pic' here.",
                     Point{330, 270}, 0xFFE0E0E0, 0);
    for (int font = 1; font <= 8; ++font)
        engine->DrawText(font, u"Font sample: The quick brown fox jumps over the lazy dog 0123456789",
                         Point{330, 320 + 24.0f * font}, 0xFFFFFFFF, 0);
    for (int cursor = 0; cursor < static_cast<int>(engine->Cursors().size()); ++cursor) {
        engine->SetCursor(cursor);
        // Places the cursors side by side, 60 pixels apart: cursor 0 at x 80, cursor 1 at 140.
        // DrawCursor takes no position, so it is set before each call.
        gfx::SetCursorPosition(80 + 60 * cursor, 700);
        engine->DrawCursor();
    }
    engine->EndFrame();
    const auto out = std::filesystem::path(KORV_TEST_BINARY_DIR) / "reference-frame.png";
    // Only the writing of the file is checked; how the frame looks is left to the eye.
    ASSERT_TRUE(engine->SaveScreenshot(out.string()));
    EXPECT_TRUE(std::filesystem::exists(out));
}

} // namespace
