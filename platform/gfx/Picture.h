// Pictures from PNG, JPEG and DDS files (the full-size level of a DDS), recognised by their
// content whatever the file is called, and PNG writing for screenshots and the picture tools.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace platform::gfx {

// Pictures above this many pixels are refused before anything is allocated.
constexpr std::int64_t kMaxPicturePixels = 64ll * 1024 * 1024;

struct PictureInfo
{
    int width = 0;
    int height = 0;
};

struct Picture
{
    int width = 0, height = 0;           // of the file
    int pixelWidth = 0, pixelHeight = 0; // of pixels: the file's size, or less when clamped
    std::vector<std::uint32_t> pixels;   // 32-bit ARGB, top row first
};

// The size from the file's header alone; nothing when the file is missing, not a PNG or JPEG, or
// claims an empty or absurd size (a DDS file also when it is shorter than its levels).
std::optional<PictureInfo> ReadPictureInfo(const std::filesystem::path& path);
std::optional<PictureInfo> ReadPictureInfo(std::span<const std::uint8_t> bytes);

// Decodes the whole picture. A dimension above its maximum is scaled down to it (an area average).
std::optional<Picture> LoadPicture(const std::filesystem::path& path, int maxWidth, int maxHeight);
std::optional<Picture> DecodePicture(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight);

// Scales ARGB pixels by averaging the source area under each target pixel.
std::vector<std::uint32_t> ScalePixels(std::span<const std::uint32_t> pixels, int width, int height,
                                       int newWidth, int newHeight);

// Writes 32-bit ARGB pixels, top row first, as a PNG with alpha. False on any failure.
bool WritePng(const std::filesystem::path& path, int width, int height,
              std::span<const std::uint32_t> pixels);

} // namespace platform::gfx
