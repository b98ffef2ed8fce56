// The software mixer behind the sound device: voices of 16-bit PCM, each with a gain, a loop flag
// and a play position, and streams fed by decoder threads through ring buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/audio/Wav.h"

namespace platform::audio {

// The mixer's own format: every sound is converted to it once, when it is loaded.
constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;

// Attenuation in hundredths of a decibel as a linear factor: 0 and above are full volume, -10000
// and below silence.
float GainFromHundredthsDb(int hundredthsDb);

// The sound at the mixer's rate, in stereo (linear interpolation; mono is doubled).
PcmSound ConvertForMixer(const PcmSound& sound);

// Stereo frames from one producer thread to one consumer thread. Neither side ever waits for
// the other; a full ring takes fewer frames, an empty one gives fewer.
class AudioRing
{
public:
    explicit AudioRing(std::size_t capacityFrames);

    // Interleaved stereo in, whole frames; returns the frames taken.
    std::size_t Write(std::span<const std::int16_t> samples);
    // Interleaved stereo out; returns the frames given.
    std::size_t Read(std::span<std::int16_t> samples);
    std::size_t Available() const;
    std::size_t Space() const;
    void Clear();
    // Frames the consumer has read since the last Clear.
    std::uint64_t FramesRead() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::int16_t> buffer_;
    std::size_t capacity_;
    std::size_t head_ = 0; // next frame to read
    std::size_t count_ = 0;
    std::uint64_t framesRead_ = 0;
};

using VoiceId = int;
constexpr VoiceId kNoVoice = -1;

// Voices are driven from the main thread and mixed on the device's thread; every call locks.
class Mixer
{
public:
    // The sound must be in the mixer's format (ConvertForMixer).
    VoiceId AddSound(std::shared_ptr<const PcmSound> sound);
    // A voice that plays whatever the ring holds, and silence while it holds nothing.
    VoiceId AddStream(std::shared_ptr<AudioRing> ring);
    void Remove(VoiceId id);

    // Plays from the current position; a sound that reaches its end without looping stops and
    // goes back to its start.
    void Play(VoiceId id, bool loop);
    void Stop(VoiceId id);
    void Rewind(VoiceId id);
    void SetGain(VoiceId id, int hundredthsDb);
    bool IsPlaying(VoiceId id) const;
    std::size_t Position(VoiceId id) const;
    std::size_t VoiceCount() const;

    // Adds every playing voice into the interleaved stereo buffer, which it first clears; sums
    // are clipped to 16 bits.
    void Mix(std::span<std::int16_t> out);

private:
    struct Voice
    {
        std::shared_ptr<const PcmSound> sound;
        std::shared_ptr<AudioRing> ring;
        float gain = 1.0f;
        std::size_t position = 0; // in frames
        bool playing = false;
        bool loop = false;
    };

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    VoiceId Insert(Voice voice);
    void MixVoice(Voice& voice, std::span<std::int32_t> sum);

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Voice>> voices_; // by identifier; removed voices leave null slots
    std::vector<std::int32_t> sum_;
    std::vector<std::int16_t> streamScratch_;
};

} // namespace platform::audio
