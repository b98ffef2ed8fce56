// Writes a picture as an uncompressed DirectDraw Surface (".dds"): the standard 128-byte header
// ("DDS ", a DDS_HEADER with an A8R8G8B8 pixel format, one level) and 32-bit pixels, top row first.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace pictures {

// The file's bytes for a Cairo image surface (whose premultiplied colours are undone).
std::vector<std::uint8_t> DdsBytes(cairo_surface_t* surface);
bool WriteDds(cairo_surface_t* surface, const std::filesystem::path& path);

} // namespace pictures
