// Vertex layouts of the flexible vertex formats.
#include "platform/gfx/FixedFunction.h"

namespace platform::gfx {

// The parts are laid out by walking the format bits in their fixed order with a running offset.
// For example 0x112 (position, normal, one coordinate pair) gives position 0, normal 12, texCoord0
// 24 and stride 32.
FvfLayout LayoutOfFvf(std::uint32_t fvf)
{
    constexpr std::uint32_t known = kFvfXyz | kFvfNormal | kFvfDiffuse | kFvfSpecular | kFvfTexCountMask;
    FvfLayout layout;
    const std::uint32_t texCount = (fvf & kFvfTexCountMask) >> kFvfTexCountShift;
    // A refused format returns the untouched layout, whose stride of 0 tells callers not to draw.
    if ((fvf & ~known) != 0 || !(fvf & kFvfXyz) || texCount > 8)
        return layout;
    int offset = 0;
    layout.position = offset;
    offset += 12;
    if (fvf & kFvfNormal) {
        layout.normal = offset;
        offset += 12;
    }
    if (fvf & kFvfDiffuse) {
        layout.diffuse = offset;
        offset += 4;
    }
    if (fvf & kFvfSpecular) {
        layout.specular = offset;
        offset += 4;
    }
    if (texCount > 0)
        layout.texCoord0 = offset;
    offset += 8 * int(texCount);
    layout.stride = std::uint32_t(offset);
    return layout;
}

std::uint32_t FvfVertexSize(std::uint32_t fvf)
{
    return LayoutOfFvf(fvf).stride;
}

} // namespace platform::gfx
