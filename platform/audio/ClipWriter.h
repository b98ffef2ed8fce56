// Writes short video clips with FFmpeg's encoders, for the sample data and the tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/Wav.h"

namespace platform::audio {

struct ClipSpec
{
    int width = 0, height = 0;
    int framesPerSecond = 25;
    // 32-bit ARGB pictures, top row first, width x height each.
    std::vector<std::vector<std::uint32_t>> frames;
    // Sound to go with the pictures; none when it has no samples.
    PcmSound sound;
    // FFV1 keeps every pixel exactly (for tests); otherwise MPEG-4 part 2, small and lossy.
    bool lossless = false;
};

// Writes an AVI file whatever the name's extension. False, with the reason in error, on failure.
bool WriteClip(const std::filesystem::path& path, const ClipSpec& clip, std::string* error);

} // namespace platform::audio
