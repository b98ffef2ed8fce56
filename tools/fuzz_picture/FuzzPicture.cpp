// libFuzzer entry: any byte string as a picture (PNG, JPEG or DDS, told by its content) decodes or
// is refused, never crashes or allocates beyond the limits; what decodes has the size its header
// gave, scaled down to the asked maximum. The decoder may take more than the header reader: libjpeg
// passes over stray bytes between segments, which the header reader refuses.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/gfx/Picture.h"
#include "tools/fuzz/FuzzTarget.h"

namespace {

int DecodeOne(const std::uint8_t* data, std::size_t size)
{
    namespace gfx = platform::gfx;
    const std::span<const std::uint8_t> bytes(data, size);
    const auto info = gfx::ReadPictureInfo(bytes);
    const auto picture = gfx::DecodePicture(bytes, 256, 256);
    if (picture) {
        if (info && (info->width != picture->width || info->height != picture->height))
            fuzz::Fail("picture", "a decoded picture's size differs from its header's");
        if (picture->pixels.size() != std::size_t(picture->pixelWidth) * std::size_t(picture->pixelHeight))
            fuzz::Fail("picture", "a decoded picture's pixels do not fill its size");
        if (picture->pixelWidth > 256 || picture->pixelHeight > 256)
            fuzz::Fail("picture", "a decoded picture is larger than the asked maximum");
    }
    return 0;
}

} // namespace

KORV_FUZZ_TARGET(picture, fuzz::NoSetup, DecodeOne);
