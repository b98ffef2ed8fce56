// The DDS reader: header checks first, then the pixels of each level.
#include "platform/gfx/DdsImage.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform::gfx {

namespace {

constexpr std::size_t kMagicSize = 4;
constexpr std::size_t kHeaderSize = 124;
// The pixels of the first level start at byte 128, right after the magic and the header.
constexpr std::size_t kDataStart = kMagicSize + kHeaderSize;

// Header flags, pixel-format flags and caps the reader looks at.
constexpr std::uint32_t kFlagPitch = 0x8;
constexpr std::uint32_t kFlagDepth = 0x800000;
constexpr std::uint32_t kPixelAlpha = 0x1; // the alpha mask is valid
constexpr std::uint32_t kPixelFourCC = 0x4;
constexpr std::uint32_t kPixelRgb = 0x40;
constexpr std::uint32_t kPixelLuminance = 0x20000;
constexpr std::uint32_t kCaps2CubeMap = 0x200;
constexpr std::uint32_t kCaps2Volume = 0x200000;

// Puts the first character in the lowest byte, the order in which ReadU32 delivers the file's
// bytes, so the two compare directly. The casts to uint8_t keep a negative char from spreading its
// sign over the higher bytes.
constexpr std::uint32_t FourCC(char a, char b, char c, char d)
{
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 |
           std::uint32_t(std::uint8_t(c)) << 16 | std::uint32_t(std::uint8_t(d)) << 24;
}

// Does no bounds check. ReadLayout calls IsDds before it reads header fields through this, and
// ColourBlock passes a span of exactly four bytes.
std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

enum class Encoding
{
    Masks, // uncompressed pixels of 16, 24 or 32 bits with channel masks
    Dxt1,
    Dxt3,
    Dxt5,
};

// What the header says, after it has been checked.
struct Layout
{
    int width = 0, height = 0, mipLevels = 1;
    Encoding encoding = Encoding::Masks;
    // Stays 0 for the block-compressed encodings, whose sizes are counted in blocks.
    int bitsPerPixel = 0;
    bool dwordRows = false; // uncompressed rows padded to four bytes (older writers)
    bool luminance = false;
    std::uint32_t masks[4] = {}; // red, green, blue, alpha; alpha 0 when there is none
};

// The constant false lets a check store its reason and return in one statement; error may be null.
bool Fail(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return false;
}

// Each level halves the side but stops at 1: level 3 of a 16 x 4 picture is 2 x 1.
int LevelSide(int side, int level)
{
    return std::max(1, side >> level);
}

// The bytes one level takes in the file. ReadLayout sums these to prove that the file holds its
// levels, and the decoders then read without further checks, so this must agree with the strides
// in DecodeMasks and DecodeBlocks.
std::uint64_t LevelBytes(const Layout& layout, int level)
{
    const std::uint64_t w = std::uint64_t(LevelSide(layout.width, level));
    const std::uint64_t h = std::uint64_t(LevelSide(layout.height, level));
    if (layout.encoding != Encoding::Masks) {
        const std::uint64_t block = layout.encoding == Encoding::Dxt1 ? 8 : 16;
        // Partly used blocks are stored whole: a 5 x 5 DXT1 level has 2 x 2 blocks, 32 bytes, and
        // a 1 x 1 level still takes 8.
        return ((w + 3) / 4) * ((h + 3) / 4) * block;
    }
    const std::uint64_t bits = w * std::uint64_t(layout.bitsPerPixel);
    // Three 24-bit pixels are 72 bits: 9 bytes when packed tight, 12 when padded.
    const std::uint64_t row = layout.dwordRows ? (bits + 31) / 32 * 4 : (bits + 7) / 8;
    return row * h;
}

bool ReadPixelFormat(std::span<const std::uint8_t> bytes, Layout& layout, std::string* error)
{
    constexpr std::size_t pf = kMagicSize + 72;
    if (ReadU32(bytes, pf) != 32)
        return Fail(error, "the pixel format record is not 32 bytes");
    const std::uint32_t flags = ReadU32(bytes, pf + 4);
    // A compression code wins over the colour and luminance flags; bit count and masks are then
    // not read.
    if (flags & kPixelFourCC) {
        const std::uint32_t code = ReadU32(bytes, pf + 8);
        // DXT2 and DXT4 share the block layouts of DXT3 and DXT5. Their colours are premultiplied
        // by alpha and are passed on as stored.
        if (code == FourCC('D', 'X', 'T', '1'))
            layout.encoding = Encoding::Dxt1;
        else if (code == FourCC('D', 'X', 'T', '3') || code == FourCC('D', 'X', 'T', '2'))
            layout.encoding = Encoding::Dxt3;
        else if (code == FourCC('D', 'X', 'T', '5') || code == FourCC('D', 'X', 'T', '4'))
            layout.encoding = Encoding::Dxt5;
        else
            return Fail(error, "the compression is not DXT1, DXT3 or DXT5");
        return true;
    }
    if (!(flags & (kPixelRgb | kPixelLuminance)))
        return Fail(error, "the pixels are neither colour nor luminance");
    layout.bitsPerPixel = int(ReadU32(bytes, pf + 12));
    if (layout.bitsPerPixel != 16 && layout.bitsPerPixel != 24 && layout.bitsPerPixel != 32)
        return Fail(error, "only 16-, 24- and 32-bit pixels are read");
    // A file that sets both flags is read as colour.
    layout.luminance = !(flags & kPixelRgb);
    for (int i = 0; i < 3; ++i)
        layout.masks[i] = ReadU32(bytes, pf + 16 + std::size_t(i) * 4);
    // Without the flag the field is ignored, and the 0 tells DecodeMasks to make the pixels
    // opaque.
    layout.masks[3] = (flags & kPixelAlpha) ? ReadU32(bytes, pf + 28) : 0;
    // The highest value a pixel can hold, 0xFFFF for 16 bits. A mask bit above it would select
    // bits that DecodeMasks leaves at zero.
    const std::uint64_t limit = layout.bitsPerPixel == 32 ? 0xFFFFFFFFull : (1ull << layout.bitsPerPixel) - 1;
    for (std::uint32_t mask : layout.masks)
        if (mask > limit)
            return Fail(error, "a channel mask lies outside the pixel");
    // Green and blue may be missing: Channel gives 0 for them in a colour file, and luminance
    // copies red instead.
    if (layout.masks[0] == 0)
        return Fail(error, "the pixels have no red (or luminance) channel");
    return true;
}

// `bytes` holds at least the header; the file is fileSize bytes long.
bool ReadLayout(std::span<const std::uint8_t> bytes, std::uint64_t fileSize, Layout& layout,
                std::string* error)
{
    // Must come first: it proves that the 128 header bytes read below are there.
    if (!IsDds(bytes))
        return Fail(error, "not a DDS file");
    const std::uint32_t flags = ReadU32(bytes, kMagicSize + 4);
    const std::uint32_t height = ReadU32(bytes, kMagicSize + 8);
    const std::uint32_t width = ReadU32(bytes, kMagicSize + 12);
    const std::uint32_t pitch = ReadU32(bytes, kMagicSize + 16);
    const std::uint32_t depth = ReadU32(bytes, kMagicSize + 20);
    const std::uint32_t mips = ReadU32(bytes, kMagicSize + 24);
    const std::uint32_t caps2 = ReadU32(bytes, kMagicSize + 108);
    // Tested while still unsigned, so that 0xFFFFFFFF is refused as too large and does not become
    // a negative int.
    if (width == 0 || height == 0 || width > std::uint32_t(kMaxDdsSide) ||
        height > std::uint32_t(kMaxDdsSide))
        return Fail(error, "the size is empty or too large");
    if ((caps2 & (kCaps2CubeMap | kCaps2Volume)) || ((flags & kFlagDepth) && depth > 1))
        return Fail(error, "cube maps and volume textures are not read");
    layout.width = int(width);
    layout.height = int(height);
    // Levels from the longer side down to 1: 256 gives 9, and so does 300. It also bounds the loop
    // over the levels and the shifts in LevelSide.
    const int fullChain = std::bit_width(std::max(width, height));
    if (mips > std::uint32_t(fullChain))
        return Fail(error, "more mip levels than the size allows");
    layout.mipLevels = mips == 0 ? 1 : int(mips);
    if (!ReadPixelFormat(bytes, layout, error))
        return false;

    if (layout.encoding == Encoding::Masks && (flags & kFlagPitch)) {
        // Rows are packed tight, or padded to four bytes by older writers; any other pitch
        // describes pixels that are not what the file holds.
        const std::uint64_t bits = std::uint64_t(width) * std::uint64_t(layout.bitsPerPixel);
        const std::uint64_t tight = (bits + 7) / 8, padded = (bits + 31) / 32 * 4;
        if (pitch != tight && pitch != padded)
            return Fail(error, "the pitch does not match the width");
        // The pitch describes the top level, but the choice made here applies to every level.
        // Three 24-bit pixels tell the two apart, 9 bytes against 12; with four both are 12, and
        // the rows count as tight.
        layout.dwordRows = pitch == padded && pitch != tight;
    }

    // Summed in 64 bits, which the side limit keeps far from overflowing: the largest level, 8192
    // x 8192 at 32 bits, is 256 MiB.
    std::uint64_t needed = 0;
    for (int level = 0; level < layout.mipLevels; ++level)
        needed += LevelBytes(layout, level);
    // fileSize comes from the caller and may be smaller than the header, so it is tested before
    // the subtraction can wrap. Extra bytes after the last level are accepted.
    if (fileSize < kDataStart || needed > fileSize - kDataStart)
        return Fail(error, "the file is shorter than its levels");
    return true;
}

// ---- Pixel decoding ----

std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask)
{
    // An empty mask would make max 0 and the division below fail.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const std::uint64_t max = std::uint64_t(mask) >> shift;
    const std::uint64_t value = std::uint64_t(pixel & mask) >> shift;
    // Scales to 0..255, rounded to nearest. With mask 0xF800 max is 31, so 31 becomes 255 and 16
    // becomes (4080 + 15) / 31 = 132. A 32-bit mask times 255 needs the 64-bit type.
    return std::uint32_t((value * 255 + max / 2) / max);
}

void DecodeMasks(const Layout& layout, const std::uint8_t* data, DdsLevel& level)
{
    const std::size_t bytesPerPixel = std::size_t(layout.bitsPerPixel) / 8;
    const std::uint64_t bits = std::uint64_t(level.width) * std::uint64_t(layout.bitsPerPixel);
    // Worked out from this level's own width, since the pitch in the header fits the top level
    // alone.
    const std::size_t stride = std::size_t(layout.dwordRows ? (bits + 31) / 32 * 4 : (bits + 7) / 8);
    for (int y = 0; y < level.height; ++y) {
        const std::uint8_t* in = data + std::size_t(y) * stride;
        for (int x = 0; x < level.width; ++x, in += bytesPerPixel) {
            std::uint32_t pixel = 0;
            // The lowest byte comes first, as the masks expect; a 24-bit pixel leaves the top byte
            // 0.
            for (std::size_t b = 0; b < bytesPerPixel; ++b)
                pixel |= std::uint32_t(in[b]) << (8 * b);
            const std::uint32_t r = Channel(pixel, layout.masks[0]);
            const std::uint32_t g = layout.luminance ? r : Channel(pixel, layout.masks[1]);
            const std::uint32_t b = layout.luminance ? r : Channel(pixel, layout.masks[2]);
            const std::uint32_t a = layout.masks[3] ? Channel(pixel, layout.masks[3]) : 255;
            level.pixels[std::size_t(y) * std::size_t(level.width) + std::size_t(x)] =
                a << 24 | r << 16 | g << 8 | b;
        }
    }
}

// Repeats the top bits of each channel in the low bits that the shift leaves empty, so the full
// range is reached: 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132.
std::uint32_t Expand565(std::uint16_t c)
{
    const std::uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return 0xFF000000u | ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
}

// (a * wa + b * wb) / (wa + wb) per colour channel, alpha opaque.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t wa, std::uint32_t wb)
{
    std::uint32_t out = 0xFF000000u;
    // Visits blue, green and red at shifts 0, 8 and 16. The division cuts off: 255 and 100 with
    // weights 2 and 1 give 610 / 3 = 203.
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= ((ca * wa + cb * wb) / (wa + wb)) << shift;
    }
    return out;
}

// The sixteen colours of a colour block; `threeColour` allows the mode with transparent black.
void ColourBlock(const std::uint8_t* block, bool threeColour, std::uint32_t out[16])
{
    const std::uint16_t c0 = std::uint16_t(block[0] | block[1] << 8),
                        c1 = std::uint16_t(block[2] | block[3] << 8);
    std::uint32_t palette[4] = {Expand565(c0), Expand565(c1), 0, 0};
    // The order of the two stored colours selects the mode, so the raw 16-bit values are compared.
    // Equal values select the three-colour mode where it is allowed; DXT3 and DXT5 pass false and
    // get four colours in either order.
    if (c0 > c1 || !threeColour) {
        palette[2] = Mix(palette[0], palette[1], 2, 1);
        palette[3] = Mix(palette[0], palette[1], 1, 2);
    } else {
        palette[2] = Mix(palette[0], palette[1], 1, 1);
        palette[3] = 0; // transparent black
    }
    // Two bits per texel, lowest first, row by row from the top left: texel 5, the second of the
    // second row, uses bits 10 and 11.
    const std::uint32_t indices = ReadU32(std::span(block + 4, 4), 0);
    for (int i = 0; i < 16; ++i)
        out[i] = palette[(indices >> (2 * i)) & 3];
}

// Four bits of alpha per texel, low half of each byte first; times 17 spreads 0..15 over 0..255. A
// first byte of 0xF3 gives texel 0 alpha 51 and texel 1 alpha 255. It replaces the alpha that
// ColourBlock wrote, so it has to run after it.
void ExplicitAlpha(const std::uint8_t* block, std::uint32_t colours[16])
{
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t nibble = (block[i / 2] >> ((i % 2) * 4)) & 0xF;
        colours[i] = (colours[i] & 0x00FFFFFFu) | (nibble * 17) << 24;
    }
}

void InterpolatedAlpha(const std::uint8_t* block, std::uint32_t colours[16])
{
    const std::uint32_t a0 = block[0], a1 = block[1];
    std::uint32_t palette[8] = {a0, a1};
    // The order of the end values selects the mode: six steps between them, or four steps plus
    // fixed 0 and 255. With 210 and 0, entry 2 is 6 * 210 / 7 = 180; with 0 and 100 it is 100 / 5
    // = 20.
    if (a0 > a1) {
        for (std::uint32_t i = 1; i <= 6; ++i)
            palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (std::uint32_t i = 1; i <= 4; ++i)
            palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    // The 3-bit indices cross byte borders (texel 2 uses bits 6 to 8), so the six bytes are joined
    // into one number first.
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= std::uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        colours[i] = (colours[i] & 0x00FFFFFFu) | palette[(bits >> (3 * i)) & 7] << 24;
}

void DecodeBlocks(const Layout& layout, const std::uint8_t* data, DdsLevel& level)
{
    const std::size_t blockBytes = layout.encoding == Encoding::Dxt1 ? 8 : 16;
    const int blocksX = (level.width + 3) / 4, blocksY = (level.height + 3) / 4;
    std::uint32_t texels[16];
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx) {
            const std::uint8_t* block =
                data + (std::size_t(by) * std::size_t(blocksX) + std::size_t(bx)) * blockBytes;
            if (layout.encoding == Encoding::Dxt1) {
                ColourBlock(block, true, texels);
            } else {
                // In these 16-byte blocks the alpha half comes first and the colour half starts at
                // byte 8.
                ColourBlock(block + 8, false, texels);
                if (layout.encoding == Encoding::Dxt3)
                    ExplicitAlpha(block, texels);
                else
                    InterpolatedAlpha(block, texels);
            }
            for (int i = 0; i < 16; ++i) {
                const int x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // Blocks at the right and bottom edges can hang over the level: at width 5 the
                // second block supplies one column, and the rest is dropped.
                if (x < level.width && y < level.height)
                    level.pixels[std::size_t(y) * std::size_t(level.width) + std::size_t(x)] = texels[i];
            }
        }
}

} // namespace

bool IsDds(std::span<const std::uint8_t> bytes)
{
    // The length is tested first because the comparisons after it read from the bytes.
    return bytes.size() >= kDataStart && std::memcmp(bytes.data(), "DDS ", 4) == 0 &&
           ReadU32(bytes, kMagicSize) == kHeaderSize;
}

std::optional<DdsInfo> ReadDdsInfo(std::span<const std::uint8_t> bytes, std::string* error)
{
    return ReadDdsInfo(bytes, bytes.size(), error);
}

// Just the header bytes are read; the check that the levels fit rests on the fileSize given.
std::optional<DdsInfo> ReadDdsInfo(std::span<const std::uint8_t> header, std::uint64_t fileSize,
                                   std::string* error)
{
    Layout layout;
    if (!ReadLayout(header, fileSize, layout, error))
        return std::nullopt;
    return DdsInfo{layout.width, layout.height, layout.mipLevels};
}

std::optional<DdsImage> DecodeDds(std::span<const std::uint8_t> bytes, int maxLevels, std::string* error)
{
    Layout layout;
    // Checks every level of the file, so one cut short in its small levels is refused even when
    // maxLevels is 1.
    if (!ReadLayout(bytes, bytes.size(), layout, error))
        return std::nullopt;
    // Zero or a negative number means every level, and a number above the file's count is cut down
    // to it.
    const int levels = maxLevels > 0 ? std::min(maxLevels, layout.mipLevels) : layout.mipLevels;
    DdsImage image;
    image.levels.resize(std::size_t(levels));
    const std::uint8_t* data = bytes.data() + kDataStart;
    for (int i = 0; i < levels; ++i) {
        DdsLevel& level = image.levels[std::size_t(i)];
        level.width = LevelSide(layout.width, i);
        level.height = LevelSide(layout.height, i);
        // Sized before decoding, because both decoders write the pixels by index.
        level.pixels.assign(std::size_t(level.width) * std::size_t(level.height), 0);
        if (layout.encoding == Encoding::Masks)
            DecodeMasks(layout, data, level);
        else
            DecodeBlocks(layout, data, level);
        // Moves on by the level's size in the file, which differs from that of the decoded pixels.
        data += LevelBytes(layout, i);
    }
    return image;
}

} // namespace platform::gfx
