/*
 * Turns a Cairo image surface into the bytes of a DDS file and saves them. DdsBytes appends the
 * header through Word, one 32-bit field at a time, then the pixels row by row; WriteDds builds
 * that whole buffer before it opens the file. The order of the Word calls is the file's layout, so
 * adding or dropping one shifts everything after it.
 */
#include "DdsFile.h"

#include <algorithm>
#include <fstream>

namespace pictures {

namespace {

void Word(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    // Lowest byte first whatever the host's byte order: 124 becomes 7C 00 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// DDS_HEADER flags and capabilities.
constexpr std::uint32_t kCaps = 0x1, kHeight = 0x2, kWidth = 0x4, kPitch = 0x8, kPixelFormat = 0x1000;
constexpr std::uint32_t kRgb = 0x40, kAlphaPixels = 0x1;
constexpr std::uint32_t kTexture = 0x1000;

} // namespace

std::vector<std::uint8_t> DdsBytes(cairo_surface_t* surface)
{
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    // Cairo may pad its rows, so they are found by stride; the file's rows are packed at w * 4
    // bytes.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);

    std::vector<std::uint8_t> out;
    for (char c : {'D', 'D', 'S', ' '})
        out.push_back(static_cast<std::uint8_t>(c));
    Word(out, 124);
    Word(out, kCaps | kHeight | kWidth | kPitch | kPixelFormat);
    Word(out, static_cast<std::uint32_t>(h));
    Word(out, static_cast<std::uint32_t>(w));
    Word(out, static_cast<std::uint32_t>(w) * 4); // bytes per row
    Word(out, 0);                                 // depth
    Word(out, 0);                                 // mip levels: the one
    for (int i = 0; i < 11; ++i)
        Word(out, 0);
    // The pixel format: 32-bit RGB with alpha, bytes B, G, R, A in memory.
    Word(out, 32);
    Word(out, kRgb | kAlphaPixels);
    Word(out, 0);
    Word(out, 32);
    // The masks must match the push order below: red, 0x00FF0000, is the third byte, channel(16).
    Word(out, 0x00FF0000);
    Word(out, 0x0000FF00);
    Word(out, 0x000000FF);
    Word(out, 0xFF000000);
    Word(out, kTexture);
    // These complete 31 words, the 124 bytes announced above.
    for (int i = 0; i < 4; ++i)
        Word(out, 0);

    for (int y = 0; y < h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            auto channel = [&](int shift) {
                const std::uint32_t c = (p >> shift) & 0xFF;
                // Half of a is added to round to nearest: c = 64 at a = 128 gives 16384 / 128 =
                // 128. Zero alpha would divide by zero, and the cap keeps the cast from wrapping
                // when c exceeds a.
                return static_cast<std::uint8_t>(
                    a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
            };
            out.push_back(channel(0));
            out.push_back(channel(8));
            out.push_back(channel(16));
            out.push_back(static_cast<std::uint8_t>(a));
        }
    }
    return out;
}

bool WriteDds(cairo_surface_t* surface, const std::filesystem::path& path)
{
    const std::vector<std::uint8_t> bytes = DdsBytes(surface);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also ends here as false, since writing to a failed stream does nothing.
    return static_cast<bool>(file);
}

} // namespace pictures
