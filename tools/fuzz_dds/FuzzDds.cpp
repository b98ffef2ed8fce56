// libFuzzer entry: any byte string as a DDS file must either decode or be refused, never crash,
// read past its end or allocate more than the file can hold; what the header check accepts the
// decoder decodes, with every level of the size the header gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/gfx/DdsImage.h"
#include "platform/gfx/Picture.h"
#include "tools/fuzz/FuzzTarget.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

int DecodeOne(const std::uint8_t* data, std::size_t size)
{
    namespace gfx = platform::gfx;
    const std::span<const std::uint8_t> bytes(data, size);
    const auto info = gfx::ReadDdsInfo(bytes);
    const auto image = gfx::DecodeDds(bytes);
    Check(info.has_value() == image.has_value());
    if (image) {
        Check(int(image->levels.size()) == info->mipLevels);
        int width = info->width, height = info->height;
        for (const gfx::DdsLevel& level : image->levels) {
            Check(level.width == width && level.height == height);
            Check(level.pixels.size() == std::size_t(width) * std::size_t(height));
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
        }
    }
    // The picture path decodes only the full-size level and scales it down to a small maximum.
    if (const auto picture = gfx::DecodePicture(bytes, 64, 64))
        Check(picture->pixels.size() == std::size_t(picture->pixelWidth) * std::size_t(picture->pixelHeight));
    return 0;
}

} // namespace

KORV_FUZZ_TARGET(dds, fuzz::NoSetup, DecodeOne);
