// Picture files into device textures, checked and scaled on the way.
#include "engine3d/TextureLoader.h"

#include <algorithm>

#include "engine3d/DeviceTexture.h"
#include "engine3d/Excep.h"
#include "engine3d/Renderer.h"
#include "engine3d/Singletons.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Picture.h"

namespace gfx = platform::gfx;

namespace {

// Turns a picture file into a device texture: the path is resolved, the file probed, the target
// size worked out and clamped to the device's limits, and the pixels resampled when the decoded
// size differs. The steps rely on CheckD3DResult throwing for these codes, since the code after a
// check uses the result at once.
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x88760866u);
constexpr HRESULT kInvalidData = static_cast<HRESULT>(0x88760B59u);
constexpr HRESULT kOutOfVideoMemory = static_cast<HRESULT>(0x8876017Cu);

} // namespace

std::shared_ptr<CTexture> LoadTextureScaled(gfx::Device& device, std::u16string_view path, float scale)
{
    const std::filesystem::path real = platform::ResolvePath(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(real, error))
        CheckD3DResult(kNotFound);
    const std::optional<gfx::PictureInfo> info = gfx::ReadPictureInfo(real);
    if (!info)
        CheckD3DResult(kInvalidData);
    // Truncated as the engine always did; a side of 0 asks for the file's own size.
    int width = static_cast<int>(float(info->width) * scale);
    int height = static_cast<int>(float(info->height) * scale);
    // A 100 x 3 picture at scale 0.25 comes to 25 x 0; the height then returns to 3 while the
    // width stays 25.
    if (width <= 0)
        width = info->width;
    if (height <= 0)
        height = info->height;
    const gfx::Caps caps = device.GetCaps();
    width = std::min(width, caps.maxTextureWidth);
    height = std::min(height, caps.maxTextureHeight);

    std::optional<gfx::Picture> picture = gfx::LoadPicture(real, caps.maxTextureWidth, caps.maxTextureHeight);
    if (!picture)
        CheckD3DResult(kInvalidData);
    if (picture->pixelWidth != width || picture->pixelHeight != height)
        picture->pixels =
            gfx::ScalePixels(picture->pixels, picture->pixelWidth, picture->pixelHeight, width, height);
    std::unique_ptr<gfx::Texture> texture = device.CreateTexture(width, height, picture->pixels);
    if (!texture)
        CheckD3DResult(kOutOfVideoMemory);
    return std::make_shared<CDeviceTexture>(std::move(texture));
}

std::shared_ptr<CTexture> LoadTextureScaled(gfx::Device& device, std::u16string_view path)
{
    // Needs a registered renderer; without one the getter throws before the file is looked at.
    return LoadTextureScaled(device, path, GetRendererSingleton()->GetTextureScale());
}

std::u16string TexturePathInFolder(std::u16string_view folder, std::string_view name)
{
    const std::u16string wide = platform::CodePageToUtf16(name);
    std::string check = platform::Utf16ToUtf8(wide);
    // Backslashes become slashes just in the copy being tested, so that "..\" is seen as a parent
    // part. The returned path keeps the name's own separators.
    std::replace(check.begin(), check.end(), '\\', '/');
    if (!platform::IsConfinedPath(check))
        CheckD3DResult(kNotFound);
    return std::u16string(folder) + u"\\" + wide;
}
