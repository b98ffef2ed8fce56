// Textures in DirectDraw Surface files (".dds"): uncompressed 16-, 24- and 32-bit pixels of any
// channel masks and the block-compressed DXT1, DXT3 and DXT5, with their mip levels, decoded on
// the CPU into 32-bit ARGB so that every GL can use them.
//
// Nothing in a file is trusted: the size, the mip count and the pitch are checked against the
// bytes the file holds before anything is allocated, and a file that does not fit is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::gfx {

// Either side above this is refused (Direct3D 9's largest texture).
constexpr int kMaxDdsSide = 8192;

struct DdsLevel
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels; // 32-bit ARGB, top row first
};

struct DdsImage
{
    std::vector<DdsLevel> levels; // the full-size picture first, then each mip level
};

struct DdsInfo
{
    int width = 0, height = 0;
    int mipLevels = 1;
};

// Whether the bytes start as a DDS file does ("DDS " and the header's size).
bool IsDds(std::span<const std::uint8_t> bytes);

// The size and mip count from the header, once the whole file has been checked to hold them.
// Nothing (with the reason in error when given) for any file that DecodeDds would refuse.
std::optional<DdsInfo> ReadDdsInfo(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
// The same from the first kDdsHeaderBytes of a file of fileSize bytes.
constexpr std::size_t kDdsHeaderBytes = 128;
std::optional<DdsInfo> ReadDdsInfo(std::span<const std::uint8_t> header, std::uint64_t fileSize,
                                   std::string* error = nullptr);

// Decodes the first `maxLevels` levels (0: all of them).
std::optional<DdsImage> DecodeDds(std::span<const std::uint8_t> bytes, int maxLevels = 0,
                                  std::string* error = nullptr);

} // namespace platform::gfx
