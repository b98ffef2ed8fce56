// Picture decoding: recognised by content, sizes from the header, clamping, refusing bad files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <jpeglib.h>
#include <unistd.h>

#include "platform/gfx/Picture.h"

namespace {

namespace gfx = platform::gfx;

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A grey JPEG of the given size, encoded in memory.
std::vector<std::uint8_t> EncodeJpeg(int width, int height)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // libjpeg needs its error manager in place before the compressor is created, because creating
    // it can already report errors.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer and may replace it as the data grows, so buffer and size count
    // only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    // The component count and colour space must be set before jpeg_set_defaults, which derives its
    // settings from the colour space.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    // A single row of mid grey, three bytes to a pixel, is written again for each line.
    std::vector<unsigned char> row(std::size_t(width) * 3, 128);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    // Destroying the compressor does not free the output buffer. That is left to the caller, after
    // the bytes have been copied out.
    std::free(buffer);
    return out;
}

class PictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run side by side out of each other's directory.
        dir = std::filesystem::temp_directory_path() / ("korv-picture-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(PictureTest, PngRoundTripsArgbAndIsKnownByContent)
{
    const std::vector<std::uint32_t> pixels = {0xFFFF0000, 0x8000FF00, 0x000000FF,
                                               0xFF123456, 0x7F7F7F7F, 0xFFFFFFFF};
    const auto path = dir / "picture.pic"; // the name says nothing about the content
    ASSERT_TRUE(gfx::WritePng(path, 3, 2, pixels));
    const auto info = gfx::ReadPictureInfo(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 3);
    EXPECT_EQ(info->height, 2);
    const auto picture = gfx::LoadPicture(path, 2048, 2048);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels[0], 0xFFFF0000u);
    // Index 3 is the first pixel of the second row, so swapped rows would show here.
    EXPECT_EQ(picture->pixels[3], 0xFF123456u);
    EXPECT_EQ(picture->pixels[5], 0xFFFFFFFFu);
    EXPECT_EQ(picture->pixels[1] >> 24, 0x80u);
}

TEST_F(PictureTest, JpegSizeComesFromTheHeaderAndDecodes)
{
    const auto bytes = EncodeJpeg(37, 21);
    const auto info = gfx::ReadPictureInfo(bytes);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 37);
    EXPECT_EQ(info->height, 21);
    const auto path = dir / "photo.png"; // a JPEG with the wrong extension
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_EQ(gfx::ReadPictureInfo(path)->width, 37);
    // Only the width is over its limit: 37 shrinks to 16 while 21 stays, so the proportions are
    // not kept. width still tells the size in the file, pixelWidth that of the decoded pixels.
    const auto picture = gfx::LoadPicture(path, 16, 2048);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 37);
    EXPECT_EQ(picture->pixelWidth, 16);
    EXPECT_EQ(picture->pixelHeight, 21);
    // JPEG is lossy, so the grey may be off by a little. It has no alpha, and the pixels must come
    // out opaque.
    EXPECT_NEAR(int(picture->pixels[0] & 0xFF), 128, 3);
    EXPECT_EQ(picture->pixels[0] >> 24, 0xFFu);
}

TEST_F(PictureTest, BadFilesAreRefusedWithoutReadingPastThem)
{
    ASSERT_TRUE(gfx::WritePng(dir / "good.png", 4, 4, std::vector<std::uint32_t>(16, 0xFF000000)));
    const auto png = ReadAll(dir / "good.png");
    auto absurd = png;
    // After 8 bytes of signature, 4 of chunk length and 4 of chunk type, byte 16 is the top byte
    // of the width, so 4 becomes 0x7F000004.
    absurd[16] = 0x7F; // width 2^31-ish in IHDR
    const auto jpeg = EncodeJpeg(8, 8);
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"png signature only", std::vector<std::uint8_t>(png.begin(), png.begin() + 8)},
        {"png cut in the data", std::vector<std::uint8_t>(png.begin(), png.begin() + 40)},
        {"png of absurd width", absurd},
        {"jpeg cut before its frame", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 20)},
        {"jpeg cut in the data", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
    };
    for (const Case& c : cases) {
        const bool decodes = gfx::DecodePicture(c.bytes, 2048, 2048).has_value();
        const bool sized = gfx::ReadPictureInfo(c.bytes).has_value();
        // The expectation hangs on the case names, and the first letter tells PNG from JPEG.
        // Renaming a case means changing this too.
        if (std::string(c.name) == "png cut in the data" || std::string(c.name) == "jpeg cut in the data") {
            // The header is whole, so the size is known; a cut JPEG decodes with grey padding.
            EXPECT_TRUE(sized) << c.name;
            if (c.name[0] == 'p') {
                EXPECT_FALSE(decodes) << c.name;
            }
        } else {
            EXPECT_FALSE(sized) << c.name;
            EXPECT_FALSE(decodes) << c.name;
        }
    }
    EXPECT_FALSE(gfx::ReadPictureInfo(dir / "missing.png"));
    EXPECT_FALSE(gfx::ReadPictureInfo(dir));
}

TEST(ScalePixels, AveragesTheAreaUnderEachPixel)
{
    // Each target pixel covers one black and one white pixel: (0 + 255) / 2 = 127.5, rounded up to
    // 0x80, with alpha still full.
    const std::vector<std::uint32_t> pixels = {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF};
    const auto half = gfx::ScalePixels(pixels, 4, 1, 2, 1);
    ASSERT_EQ(half.size(), 2u);
    EXPECT_EQ(half[0], 0xFF808080u);
}

} // namespace
