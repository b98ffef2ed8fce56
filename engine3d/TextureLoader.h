// Textures of the engine from picture files (PNG, JPEG, DDS), made on the device. Every texture
// the engine loads is scaled by the renderer's texture scale.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine3d/SceneHost.h"

namespace platform::gfx {
class Device;
}

// The picture at a game path, its width and height multiplied by scale and truncated (a side that
// comes to 0 keeps the file's size), with one level. A missing file, one that is no picture, and
// a texture the device cannot make throw CExcep code 5; nothing is made then.
std::shared_ptr<CTexture> LoadTextureScaled(platform::gfx::Device& device, std::u16string_view path,
                                            float scale);
// The same with the texture scale of the renderer singleton.
std::shared_ptr<CTexture> LoadTextureScaled(platform::gfx::Device& device, std::u16string_view path);

// The path of a texture that a mesh file names: "folder\\name", the name converted from the
// system code page. A name that would reach outside the data root (absolute, or with a ".."
// part) throws CExcep code 5 as a texture that is not there.
std::u16string TexturePathInFolder(std::u16string_view folder, std::string_view name);
