// RIFF WAVE files of PCM samples: reading them for the sound manager, writing them for the tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::audio {

// Interleaved 16-bit samples.
struct PcmSound
{
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;

    std::size_t Frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
};

// A sound file larger than this is refused before it is read: the game's sounds are short.
constexpr std::uintmax_t kMaxWavFileBytes = 64u << 20;
// Rates outside this range are refused; converting them to the mixer's rate would blow a small
// file up to an absurd size.
constexpr int kMinWavRate = 4000;
constexpr int kMaxWavRate = 192000;

// Either a sound or the reason there is none.
struct WavResult
{
    std::optional<PcmSound> sound;
    std::string error;
};

// Accepts PCM (plain or WAVE_FORMAT_EXTENSIBLE) with 8 or 16 bits and 1 or 2 channels. Every chunk
// size is checked against the bytes that remain.
WavResult ParseWav(std::span<const std::uint8_t> bytes);
WavResult ReadWavFile(const std::filesystem::path& path);

// A canonical 44-byte-header PCM file of the sound.
std::vector<std::uint8_t> EncodeWav(const PcmSound& sound);

} // namespace platform::audio
