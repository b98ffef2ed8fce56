// Mixing voices into the device's buffer, format conversion and the ring buffer.
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::audio {

// Turns loaded sounds and decoder output into one clipped stereo buffer. Sounds are first brought
// to the mixer's rate and channel count, then held as voices in a table of slots whose index is
// the identifier. Control calls change a voice's flags, gain or position under the mixer's mutex,
// and Mix holds that same mutex while it adds the playing voices into a 32-bit sum. Streams take
// their samples from an AudioRing, which has its own lock, so a producer can write without
// touching the mixer.
float GainFromHundredthsDb(int hundredthsDb)
{
    if (hundredthsDb >= 0)
        return 1.0f;
    if (hundredthsDb <= -10000)
        return 0.0f;
    // Dividing by 2000 joins the hundredths (100) with the 20 of an amplitude decibel: -2000 gives
    // 10^-1 = 0.1, and -600 gives about 0.5.
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

PcmSound ConvertForMixer(const PcmSound& sound)
{
    PcmSound out;
    out.sampleRate = kMixRate;
    out.channels = kMixChannels;
    const std::size_t frames = sound.Frames();
    // An empty sound or one without a usable rate becomes an empty sound in the mixer's format;
    // past this point frames - 1 cannot wrap and step is above zero.
    if (frames == 0 || sound.sampleRate <= 0)
        return out;
    // Clamping the channel doubles mono, since channel 1 falls back to 0. Of a sound with more
    // than two channels, only the first two are used.
    auto sample = [&](std::size_t frame, int channel) {
        return float(sound.samples[frame * std::size_t(sound.channels) +
                                   std::size_t(std::min(channel, sound.channels - 1))]);
    };
    if (sound.sampleRate == kMixRate) {
        out.samples.resize(frames * 2);
        for (std::size_t f = 0; f < frames; ++f)
            for (int c = 0; c < 2; ++c)
                out.samples[f * 2 + std::size_t(c)] = static_cast<std::int16_t>(sample(f, c));
        return out;
    }
    // Source frames per output frame: at 22050 Hz the step is 0.5, so 3 frames become 6.
    const double step = double(sound.sampleRate) / kMixRate;
    const auto outFrames = static_cast<std::size_t>(std::ceil(double(frames) / step));
    out.samples.resize(outFrames * 2);
    for (std::size_t f = 0; f < outFrames; ++f) {
        const double at = double(f) * step;
        const auto i = std::min(static_cast<std::size_t>(at), frames - 1);
        // The last frame has no successor, so it is blended with itself. With 3 frames and a step
        // of 0.5, output frame 5 reads at 2.5, where i and j are both 2.
        const std::size_t j = std::min(i + 1, frames - 1);
        const float t = static_cast<float>(at - double(i));
        for (int c = 0; c < 2; ++c) {
            const float v = sample(i, c) + (sample(j, c) - sample(i, c)) * t;
            out.samples[f * 2 + std::size_t(c)] = static_cast<std::int16_t>(std::lround(v));
        }
    }
    return out;
}

// ---- AudioRing ----

AudioRing::AudioRing(std::size_t capacityFrames)
    : buffer_(std::max<std::size_t>(capacityFrames, 1) * kMixChannels),
      capacity_(std::max<std::size_t>(capacityFrames, 1))
{
}

std::size_t AudioRing::Write(std::span<const std::int16_t> samples)
{
    std::lock_guard lock(mutex_);
    // Counts whole frames only, so an odd trailing sample is not taken. What does not fit is left
    // to the caller, who learns it from the returned count.
    const std::size_t frames = std::min(samples.size() / kMixChannels, capacity_ - count_);
    for (std::size_t f = 0; f < frames; ++f) {
        // The free space starts count_ frames after head_ and wraps: with capacity 4, head_ 3 and
        // count_ 2, slots 3 and 0 are full and the next frame goes to slot 1.
        const std::size_t slot = (head_ + count_ + f) % capacity_;
        buffer_[slot * 2] = samples[f * 2];
        buffer_[slot * 2 + 1] = samples[f * 2 + 1];
    }
    count_ += frames;
    return frames;
}

std::size_t AudioRing::Read(std::span<std::int16_t> samples)
{
    std::lock_guard lock(mutex_);
    const std::size_t frames = std::min(samples.size() / kMixChannels, count_);
    for (std::size_t f = 0; f < frames; ++f) {
        const std::size_t slot = (head_ + f) % capacity_;
        samples[f * 2] = buffer_[slot * 2];
        samples[f * 2 + 1] = buffer_[slot * 2 + 1];
    }
    head_ = (head_ + frames) % capacity_;
    count_ -= frames;
    // Unlike head_, this total does not wrap at the capacity, so it measures how much has been
    // consumed since Clear.
    framesRead_ += frames;
    return frames;
}

std::size_t AudioRing::Available() const
{
    std::lock_guard lock(mutex_);
    return count_;
}

std::size_t AudioRing::Space() const
{
    std::lock_guard lock(mutex_);
    return capacity_ - count_;
}

void AudioRing::Clear()
{
    std::lock_guard lock(mutex_);
    head_ = 0;
    count_ = 0;
    framesRead_ = 0;
}

std::uint64_t AudioRing::FramesRead() const
{
    std::lock_guard lock(mutex_);
    return framesRead_;
}

// ---- Mixer ----

Mixer::Voice* Mixer::Find(VoiceId id)
{
    // Rejects kNoVoice and identifiers past the table; a removed voice gives null through its
    // empty slot. The callers hold mutex_, because the pointer is good only while no other thread
    // can reset the slot.
    if (id < 0 || std::size_t(id) >= voices_.size())
        return nullptr;
    return voices_[std::size_t(id)].get();
}

const Mixer::Voice* Mixer::Find(VoiceId id) const
{
    if (id < 0 || std::size_t(id) >= voices_.size())
        return nullptr;
    return voices_[std::size_t(id)].get();
}

// Takes the lock itself, and the mutex is not recursive, so it must not be called with mutex_
// held. An identifier given up by Remove can come back here for a new voice, so holders must
// forget it after removal.
VoiceId Mixer::Insert(Voice voice)
{
    std::lock_guard lock(mutex_);
    // Removed slots are reused so that a long session of videos and tracks stays small.
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i]) {
            voices_[i] = std::make_unique<Voice>(std::move(voice));
            return static_cast<VoiceId>(i);
        }
    voices_.push_back(std::make_unique<Voice>(std::move(voice)));
    return static_cast<VoiceId>(voices_.size() - 1);
}

VoiceId Mixer::AddSound(std::shared_ptr<const PcmSound> sound)
{
    if (!sound)
        return kNoVoice;
    Voice voice;
    voice.sound = std::move(sound);
    return Insert(std::move(voice));
}

VoiceId Mixer::AddStream(std::shared_ptr<AudioRing> ring)
{
    if (!ring)
        return kNoVoice;
    Voice voice;
    voice.ring = std::move(ring);
    return Insert(std::move(voice));
}

void Mixer::Remove(VoiceId id)
{
    std::lock_guard lock(mutex_);
    // The slot is emptied, not erased, because erasing would shift the identifiers of the voices
    // after it.
    if (Find(id))
        voices_[std::size_t(id)].reset();
}

void Mixer::Play(VoiceId id, bool loop)
{
    std::lock_guard lock(mutex_);
    if (Voice* voice = Find(id)) {
        voice->playing = true;
        voice->loop = loop;
    }
}

void Mixer::Stop(VoiceId id)
{
    std::lock_guard lock(mutex_);
    // The position is kept, so a later Play goes on from here; Rewind is what returns to the
    // start.
    if (Voice* voice = Find(id))
        voice->playing = false;
}

void Mixer::Rewind(VoiceId id)
{
    std::lock_guard lock(mutex_);
    // For a stream this resets only the count of frames played; the ring's content is untouched.
    if (Voice* voice = Find(id))
        voice->position = 0;
}

void Mixer::SetGain(VoiceId id, int hundredthsDb)
{
    std::lock_guard lock(mutex_);
    if (Voice* voice = Find(id))
        voice->gain = GainFromHundredthsDb(hundredthsDb);
}

bool Mixer::IsPlaying(VoiceId id) const
{
    std::lock_guard lock(mutex_);
    const Voice* voice = Find(id);
    return voice && voice->playing;
}

std::size_t Mixer::Position(VoiceId id) const
{
    std::lock_guard lock(mutex_);
    const Voice* voice = Find(id);
    return voice ? voice->position : 0;
}

std::size_t Mixer::VoiceCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const auto& v) { return v != nullptr; }));
}

// Adds one voice to the sum, with mutex_ held by Mix. A stream gives what its ring holds and stays
// playing when that runs short; a sound is copied in runs that end at the buffer's end or the
// sound's end, whichever comes first.
void Mixer::MixVoice(Voice& voice, std::span<std::int32_t> sum)
{
    const std::size_t frames = sum.size() / kMixChannels;
    if (voice.ring) {
        streamScratch_.resize(frames * kMixChannels);
        const std::size_t got = voice.ring->Read(streamScratch_);
        for (std::size_t i = 0; i < got * kMixChannels; ++i)
            sum[i] += static_cast<std::int32_t>(float(streamScratch_[i]) * voice.gain);
        voice.position += got;
        return;
    }
    const std::vector<std::int16_t>& samples = voice.sound->samples;
    const std::size_t length = samples.size() / kMixChannels;
    // Without this a looping empty sound would never advance done, and the loop below would not
    // end.
    if (length == 0) {
        voice.playing = false;
        return;
    }
    std::size_t done = 0;
    while (done < frames) {
        if (voice.position >= length) {
            voice.position = 0;
            if (!voice.loop) {
                voice.playing = false;
                return;
            }
        }
        // A looping sound of 100 frames at position 90, mixed into 256 frames, gives runs of 10,
        // 100, 100 and 46, and is left at position 46.
        const std::size_t run = std::min(frames - done, length - voice.position);
        const std::int16_t* from = samples.data() + voice.position * kMixChannels;
        std::int32_t* to = sum.data() + done * kMixChannels;
        for (std::size_t i = 0; i < run * kMixChannels; ++i)
            to[i] += static_cast<std::int32_t>(float(from[i]) * voice.gain);
        voice.position += run;
        done += run;
    }
    // A one-shot sound that ends exactly at the buffer's end stops now, not one buffer later.
    if (voice.position >= length && !voice.loop) {
        voice.position = 0;
        voice.playing = false;
    }
}

void Mixer::Mix(std::span<std::int16_t> out)
{
    std::lock_guard lock(mutex_);
    // The sum is 32 bits wide so that loud voices can pass the 16-bit range before the clamp:
    // 30000 + 10000 is held as 40000 and leaves as 32767. An odd last output sample has no place
    // in the sum and is set to 0.
    sum_.assign(out.size() - out.size() % kMixChannels, 0);
    // Silenced voices are mixed too, so that they keep time and end when they would be heard to.
    for (const auto& voice : voices_)
        if (voice && voice->playing)
            MixVoice(*voice, sum_);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::int32_t v = i < sum_.size() ? sum_[i] : 0;
        out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(v, INT16_MIN, INT16_MAX));
    }
}

} // namespace platform::audio
