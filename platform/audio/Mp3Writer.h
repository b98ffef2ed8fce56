// Writes a sound as an MP3 file with FFmpeg's MP3 encoder, for the sample data's music.
#pragma once

#include <filesystem>
#include <string>

#include "platform/audio/Wav.h"

namespace platform::audio {

// False, with the reason in error, on failure.
bool WriteMp3(const std::filesystem::path& path, const PcmSound& sound, std::string* error);

} // namespace platform::audio
