// The DDS reader: uncompressed and DXT pixels with their mip levels, and every file that claims
// more than it holds refused.
#include <cstring>

#include <gtest/gtest.h>

#include "platform/gfx/DdsImage.h"
#include "platform/gfx/Picture.h"

namespace {

namespace gfx = platform::gfx;

// A DDS file under construction: the header fields the reader looks at, then the data.
struct DdsFile
{
    // The pitch bit 0x8 is off here, so a case that sets a pitch must also turn that bit on.
    std::uint32_t flags = 0x1007; // caps, height, width, pixel format
    std::uint32_t width = 0, height = 0, pitch = 0, mips = 0, caps2 = 0;
    // 0x40 marks uncompressed RGB and 0x1 says the pixels carry alpha. 0x4 would mark a
    // four-character compression code instead.
    std::uint32_t pixelFlags = 0x41, fourCC = 0, bits = 32;
    // In the order red, green, blue, alpha, so a default pixel read as a 32-bit word is already
    // ARGB.
    std::uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    std::vector<std::uint8_t> data;

    // Lays out the 4-byte magic and the 124-byte header, then the data from 128. Offsets count
    // from the start of the file, magic included. Fields not put here stay zero, and nothing is
    // checked against the data, which lets the tests build headers that lie.
    std::vector<std::uint8_t> Bytes() const
    {
        std::vector<std::uint8_t> out(128 + data.size(), 0);
        auto put = [&](std::size_t at, std::uint32_t v) { std::memcpy(out.data() + at, &v, 4); };
        std::memcpy(out.data(), "DDS ", 4);
        put(4, 124);
        put(8, flags);
        put(12, height);
        put(16, width);
        put(20, pitch);
        put(28, mips);
        put(76, 32);
        put(80, pixelFlags);
        put(84, fourCC);
        put(88, bits);
        for (int i = 0; i < 4; ++i)
            put(92 + std::size_t(i) * 4, masks[i]);
        put(112, caps2);
        std::copy(data.begin(), data.end(), out.begin() + 128);
        return out;
    }
};

// The caller supplies whole blocks of 4 x 4 texels, 8 bytes each for DXT1 and 16 for DXT3 and
// DXT5. The code must have at least four characters.
DdsFile Dxt(const char* code, int width, int height, std::vector<std::uint8_t> blocks)
{
    DdsFile f;
    f.width = std::uint32_t(width);
    f.height = std::uint32_t(height);
    f.pixelFlags = 0x4;
    std::memcpy(&f.fourCC, code, 4);
    f.data = std::move(blocks);
    return f;
}

void AppendWords(std::vector<std::uint8_t>& out, std::initializer_list<std::uint32_t> words)
{
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(w >> (8 * i)));
}

TEST(DdsImageTest, UncompressedPixelsAndMipLevelsDecode)
{
    DdsFile f;
    f.width = 2;
    f.height = 2;
    // The mip-count bit in the flags stays off, so the two levels expected below rest on this
    // count alone.
    f.mips = 2;
    // Four words fill the 2 x 2 level and the fifth is the 1 x 1 level, which follows with no gap.
    AppendWords(f.data, {0x80FF0000, 0xFF00FF00, 0xFF0000FF, 0x00FFFFFF, 0xFF123456});
    const auto image = gfx::DecodeDds(f.Bytes());
    ASSERT_TRUE(image);
    ASSERT_EQ(image->levels.size(), 2u);
    EXPECT_EQ(image->levels[0].pixels,
              (std::vector<std::uint32_t>{0x80FF0000, 0xFF00FF00, 0xFF0000FF, 0x00FFFFFF}));
    EXPECT_EQ(image->levels[1].width, 1);
    EXPECT_EQ(image->levels[1].pixels, std::vector<std::uint32_t>{0xFF123456});

    // 24-bit pixels in blue-green-red byte order, rows padded to four bytes as the pitch says.
    DdsFile rgb;
    rgb.width = 3;
    rgb.height = 2;
    // Turns on the bit that says the pitch field is valid. Three pixels of 3 bytes take 9 bytes,
    // padded to 12.
    rgb.flags |= 0x8;
    rgb.pitch = 12;
    rgb.bits = 24;
    rgb.pixelFlags = 0x40;
    // The bytes 03 02 01 read as 0x010203, and alpha becomes FF because the pixel flags lack the
    // alpha bit. AA BB CC is padding: a reader that packed the rows tightly would take it for the
    // first pixel of the second row.
    rgb.data = {0x03, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0xAA, 0xBB, 0xCC,
                0x30, 0x20, 0x10, 0, 0, 0, 0, 0, 0, 0,    0,    0};
    const auto padded = gfx::DecodeDds(rgb.Bytes());
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->levels[0].pixels[0], 0xFF010203u);
    EXPECT_EQ(padded->levels[0].pixels[3], 0xFF102030u) << "the second row starts after the padding";

    // 16-bit 5-6-5 scales each channel up to 8 bits.
    DdsFile wide;
    wide.width = wide.height = 1;
    wide.bits = 16;
    wide.masks[0] = 0xF800, wide.masks[1] = 0x07E0, wide.masks[2] = 0x001F, wide.masks[3] = 0;
    // The bytes form 0xF81F: red 31, green 0, blue 31. Full 5-bit channels must reach 255, not
    // 248, and the zero alpha mask gives an opaque pixel.
    wide.data = {0x1F, 0xF8};
    EXPECT_EQ(gfx::DecodeDds(wide.Bytes())->levels[0].pixels[0], 0xFFFF00FFu);
}

TEST(DdsImageTest, DxtBlocksDecodeTheirPalettesAndAlpha)
{
    // DXT1, four-colour mode (c0 > c1): red, blue and the two thirds between them.
    std::vector<std::uint8_t> four = {0x00, 0xF8, 0x1F, 0x00};
    AppendWords(four, {0b11100100}); // texels 0..3 take palette entries 0, 1, 2, 3
    auto image = gfx::DecodeDds(Dxt("DXT1", 4, 4, four).Bytes());
    ASSERT_TRUE(image);
    const auto& p = image->levels[0].pixels;
    EXPECT_EQ(p[0], 0xFFFF0000u);
    EXPECT_EQ(p[1], 0xFF0000FFu);
    // Two thirds red and one third blue: 2 * 255 / 3 = 170 = 0xAA and 255 / 3 = 85 = 0x55.
    EXPECT_EQ(p[2], 0xFFAA0055u);
    EXPECT_EQ(p[3], 0xFF5500AAu);
    EXPECT_EQ(p[4], 0xFFFF0000u) << "the rest use entry 0";

    // Three-colour mode (c0 <= c1): entry 3 is transparent black. A 2 x 2 texture keeps the
    // block's top-left corner.
    std::vector<std::uint8_t> three = {0x1F, 0x00, 0x00, 0xF8};
    // Texel 0 takes entry 2, the midpoint 255 / 2 = 127 = 0x7F, and texel 1 takes entry 3. The
    // picture's second row comes from block texels 4 and 5, whose zero indices give blue. Copying
    // the first four texels in a line would also give blue there.
    AppendWords(three, {0b11 << 2 | 0b10});
    image = gfx::DecodeDds(Dxt("DXT1", 2, 2, three).Bytes());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->levels[0].pixels,
              (std::vector<std::uint32_t>{0xFF7F007Fu, 0x00000000u, 0xFF0000FFu, 0xFF0000FFu}));

    // DXT3: four explicit alpha bits per texel before the colour block.
    std::vector<std::uint8_t> dxt3 = {0xF0, 0x00, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x00, 0x00, 0, 0, 0, 0};
    image = gfx::DecodeDds(Dxt("DXT3", 4, 4, dxt3).Bytes());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->levels[0].pixels[0], 0x00FFFFFFu);
    EXPECT_EQ(image->levels[0].pixels[1], 0xFFFFFFFFu);

    // DXT5: alpha 255 and 0 with six steps between them; texel 1 takes step 2 (index 2).
    std::vector<std::uint8_t> dxt5 = {255, 0, 0b010000, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x00, 0x00, 0, 0, 0, 0};
    image = gfx::DecodeDds(Dxt("DXT5", 4, 4, dxt5).Bytes());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->levels[0].pixels[0] >> 24, 255u);
    EXPECT_EQ(image->levels[0].pixels[1] >> 24, (6u * 255) / 7);
}

TEST(DdsImageTest, FilesThatClaimMoreThanTheyHoldAreRefused)
{
    struct Case
    {
        const char* name;
        DdsFile file;
    };
    // A valid file whose 64 bytes exactly fill 4 x 4 pixels of 4 bytes, so taking away one byte is
    // enough to break it.
    auto base = [] {
        DdsFile f;
        f.width = 4;
        f.height = 4;
        f.data.assign(64, 0);
        return f;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, auto change) {
        DdsFile f = base();
        change(f);
        cases.push_back({name, f});
    };
    add("truncated", [](DdsFile& f) { f.data.resize(63); });
    // Levels of 4, 2 and 1 pixels need 64 + 16 + 4 = 84 bytes.
    add("mips beyond what the data holds", [](DdsFile& f) { f.mips = 3; });
    // A 4 x 4 picture has just three levels. The 1000 bytes are ample, so the refusal must come
    // from the count and not from a lack of data.
    add("mips beyond the chain", [](DdsFile& f) {
        f.mips = 4;
        f.data.assign(1000, 0);
    });
    add("a pitch that is not the width's", [](DdsFile& f) {
        f.flags |= 0x8;
        // Four pixels of 4 bytes need 16 bytes a row.
        f.pitch = 8;
    });
    // The header claims 8192 * 8192 * 4 bytes, or 256 MiB, against the 64 that base supplies.
    add("a huge size and no data", [](DdsFile& f) { f.width = f.height = 8192; });
    add("beyond the largest texture", [](DdsFile& f) { f.width = 8193; });
    add("empty", [](DdsFile& f) { f.height = 0; });
    add("a cube map", [](DdsFile& f) { f.caps2 = 0x200 | 0xFC00; });
    add("an unknown compression", [](DdsFile& f) {
        f.pixelFlags = 4;
        f.fourCC = 0x30315844;
    });
    add("a mask outside the pixel", [](DdsFile& f) {
        f.bits = 16;
        // Bit 16 lies just above the bits 0 to 15 of a 16-bit pixel.
        f.masks[0] = 0x10000;
    });
    add("eight-bit pixels", [](DdsFile& f) { f.bits = 8; });
    // 8 x 8 texels make four blocks of 8 bytes, 32 in all, and 24 are given.
    add("a DXT1 file one block short",
        [](DdsFile& f) { f = Dxt("DXT1", 8, 8, std::vector<std::uint8_t>(24, 0)); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = c.file.Bytes();
        std::string why;
        // The info reader, the decoder and the general picture entry must all refuse, so a caller
        // that only asks for the size is not misled about what will decode.
        EXPECT_FALSE(gfx::ReadDdsInfo(bytes, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(gfx::DecodeDds(bytes));
        EXPECT_FALSE(gfx::DecodePicture(bytes, 4096, 4096));
    }
    std::vector<std::uint8_t> header = base().Bytes();
    // Byte 4 is the low byte of the header size, which has to be 124 for the content to count as
    // DDS.
    header[4] = 123;
    EXPECT_FALSE(gfx::IsDds(header));
    // The unchanged base decodes, which shows that the refusals above come from each case's
    // change.
    EXPECT_TRUE(gfx::DecodeDds(base().Bytes()));
}

TEST(DdsImageTest, PicturesKnowDdsByContent)
{
    DdsFile f;
    f.width = 2;
    f.height = 1;
    AppendWords(f.data, {0xFF112233, 0xFF445566});
    const std::vector<std::uint8_t> bytes = f.Bytes();
    const auto info = gfx::ReadPictureInfo(bytes);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 2);
    const auto picture = gfx::DecodePicture(bytes, 1, 1);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth, 1) << "scaled down to the maximum like any picture";
    EXPECT_EQ(picture->pixels.size(), 1u);
}

} // namespace
