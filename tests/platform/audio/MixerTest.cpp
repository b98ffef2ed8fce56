// The mixer on buffers: gain, looping, rewinding, voices that end, streams and clipping.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/Mixer.h"

namespace {

using namespace platform::audio;
using Samples = std::vector<std::int16_t>;

// A stereo sound in the mixer's format whose frame i holds (1000 + i, -1000 - i).
std::shared_ptr<const PcmSound> Ramp(std::size_t frames)
{
    // The value tells which frame a mixed sample came from, and the opposite signs reveal swapped
    // channels.
    auto sound = std::make_shared<PcmSound>();
    sound->sampleRate = kMixRate;
    sound->channels = 2;
    for (std::size_t i = 0; i < frames; ++i) {
        sound->samples.push_back(static_cast<std::int16_t>(1000 + i));
        sound->samples.push_back(static_cast<std::int16_t>(-1000 - static_cast<int>(i)));
    }
    return sound;
}

// The buffer starts out filled with 12345, so a sample that the mixer fails to write cannot pass
// for silence.
Samples Mix(Mixer& mixer, std::size_t frames)
{
    Samples out(frames * 2, 12345);
    mixer.Mix(out);
    return out;
}

TEST(MixerTest, GainFollowsHundredthsOfADecibel)
{
    struct Case
    {
        int hundredthsDb;
        float gain;
    };
    // The gain is 10 to the power of value / 2000: -2000 is -20 dB or 0.1, and -602 is -6.02 dB or
    // about 0.5. Values above 0 are held at full gain, and from -10000 down the result counts as
    // silence.
    const Case cases[] = {{0, 1.0f},      {500, 1.0f},   {-10000, 0.0f},
                          {-20000, 0.0f}, {-2000, 0.1f}, {-602, 0.5f}};
    for (const Case& c : cases)
        EXPECT_NEAR(GainFromHundredthsDb(c.hundredthsDb), c.gain, 0.001f) << c.hundredthsDb;
}

TEST(MixerTest, PlayingSoundIsCopiedAtFullGainAndScaledBelowIt)
{
    Mixer mixer;
    const VoiceId id = mixer.AddSound(Ramp(8));
    mixer.Play(id, false);
    Samples out = Mix(mixer, 2);
    EXPECT_EQ(out, (Samples{1000, -1000, 1001, -1001}));
    // The gain applies from the next mix and does not move the position: frame 2 follows, so 1002
    // comes out near 501.
    mixer.SetGain(id, -602); // about half
    out = Mix(mixer, 1);
    EXPECT_NEAR(out[0], 1002 / 2, 2);
    EXPECT_NEAR(out[1], -1002 / 2, 2);
}

TEST(MixerTest, OneShotSoundEndsAndGoesBackToItsStart)
{
    Mixer mixer;
    const VoiceId id = mixer.AddSound(Ramp(3));
    mixer.Play(id, false);
    const Samples out = Mix(mixer, 5);
    // The rest of the buffer is filled with zeros, and the position returns to 0, ready for
    // another Play.
    EXPECT_EQ(out, (Samples{1000, -1000, 1001, -1001, 1002, -1002, 0, 0, 0, 0}));
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_EQ(mixer.Position(id), 0u);
}

TEST(MixerTest, SoundEndingExactlyAtTheBufferEndStopsAtOnce)
{
    Mixer mixer;
    const VoiceId id = mixer.AddSound(Ramp(4));
    mixer.Play(id, false);
    // The mix that takes the last frame must end the voice itself, not leave it to a later mix
    // that finds nothing to play.
    Mix(mixer, 4);
    EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST(MixerTest, LoopingSoundWrapsAroundUntilStopped)
{
    Mixer mixer;
    const VoiceId id = mixer.AddSound(Ramp(2));
    mixer.Play(id, true);
    // Five frames from a two-frame sound wrap twice within one buffer: frames 0, 1, 0, 1, 0.
    const Samples out = Mix(mixer, 5);
    EXPECT_EQ(out, (Samples{1000, -1000, 1001, -1001, 1000, -1000, 1001, -1001, 1000, -1000}));
    EXPECT_TRUE(mixer.IsPlaying(id));
    mixer.Stop(id);
    EXPECT_EQ(Mix(mixer, 1), (Samples{0, 0}));
}

TEST(MixerTest, RewindRestartsFromTheFirstFrame)
{
    Mixer mixer;
    const VoiceId id = mixer.AddSound(Ramp(10));
    mixer.Play(id, false);
    Mix(mixer, 4);
    // Without the rewind the next frame would be 1004. The voice keeps playing, so no new Play is
    // needed.
    mixer.Rewind(id);
    EXPECT_EQ(Mix(mixer, 1), (Samples{1000, -1000}));
}

TEST(MixerTest, SilencedVoiceStillKeepsTime)
{
    Mixer mixer;
    const VoiceId id = mixer.AddSound(Ramp(3));
    // At zero gain the position still advances: two of three frames pass in the first mix, and the
    // second mix reaches the end.
    mixer.SetGain(id, -10000);
    mixer.Play(id, false);
    EXPECT_EQ(Mix(mixer, 2), (Samples{0, 0, 0, 0}));
    EXPECT_EQ(mixer.Position(id), 2u);
    Mix(mixer, 2);
    EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST(MixerTest, VoicesAddUpAndClipToSixteenBits)
{
    Mixer mixer;
    auto loud = std::make_shared<PcmSound>(PcmSound{kMixRate, 2, {30000, -30000}});
    const VoiceId a = mixer.AddSound(loud);
    const VoiceId b = mixer.AddSound(loud);
    const VoiceId c = mixer.AddSound(Ramp(1));
    mixer.Play(a, false);
    mixer.Play(c, false);
    EXPECT_EQ(Mix(mixer, 1), (Samples{31000, -31000}));
    // Both sounds played before hold a single frame and have ended, so this Play starts again from
    // the beginning.
    mixer.Play(a, false);
    mixer.Play(b, false);
    // The sum of 60000 is held at 32767 and -60000 at -32768; plain 16-bit arithmetic would wrap
    // 60000 to -5536.
    EXPECT_EQ(Mix(mixer, 1), (Samples{32767, -32768}));
}

TEST(MixerTest, UnknownAndRemovedVoicesAreIgnored)
{
    Mixer mixer;
    const VoiceId id = mixer.AddSound(Ramp(4));
    mixer.Remove(id);
    // A removed identifier, the "no voice" value and one never handed out must all be ignored by
    // these calls.
    for (VoiceId bad : {id, kNoVoice, 99}) {
        mixer.Play(bad, true);
        mixer.SetGain(bad, 0);
        mixer.Rewind(bad);
        EXPECT_FALSE(mixer.IsPlaying(bad));
    }
    EXPECT_EQ(Mix(mixer, 1), (Samples{0, 0}));
    EXPECT_EQ(mixer.AddSound(nullptr), kNoVoice);
    // An identifier kept after Remove can therefore come to mean a different sound.
    EXPECT_EQ(mixer.AddSound(Ramp(1)), id); // the free slot is reused
}

TEST(MixerTest, StreamPlaysWhatTheRingHoldsThenSilence)
{
    Mixer mixer;
    // The ring's size and the results of Write and Read count stereo frames, so six samples are
    // three frames.
    auto ring = std::make_shared<AudioRing>(8);
    const Samples three{1, 2, 3, 4, 5, 6};
    ASSERT_EQ(ring->Write(three), 3u);
    const VoiceId id = mixer.AddStream(ring);
    mixer.Play(id, false);
    EXPECT_EQ(Mix(mixer, 4), (Samples{1, 2, 3, 4, 5, 6, 0, 0}));
    // An empty ring does not end a stream's voice, since more data may still arrive. The silence
    // that filled the fourth frame is not counted as read.
    EXPECT_TRUE(mixer.IsPlaying(id));
    EXPECT_EQ(ring->FramesRead(), 3u);
}

TEST(MixerTest, RingWrapsAroundAndRefusesWhatDoesNotFit)
{
    AudioRing ring(3);
    // The ring holds three frames. Two go in and one comes out, which leaves room for two of the
    // next three; the fifth value is turned away, and 2, 3, 4 remain in order across the wrap.
    EXPECT_EQ(ring.Write(Samples{1, 1, 2, 2}), 2u);
    Samples out(2);
    EXPECT_EQ(ring.Read(out), 1u);
    EXPECT_EQ(ring.Write(Samples{3, 3, 4, 4, 5, 5}), 2u); // one frame does not fit
    EXPECT_EQ(ring.Space(), 0u);
    Samples all(8);
    EXPECT_EQ(ring.Read(all), 3u);
    EXPECT_EQ(all, (Samples{2, 2, 3, 3, 4, 4, 0, 0}));
    ring.Clear();
    EXPECT_EQ(ring.Available(), 0u);
    // Clear also resets the count of frames read, not just the contents.
    EXPECT_EQ(ring.FramesRead(), 0u);
}

TEST(MixerTest, ConversionDoublesMonoAndResamplesToTheMixRate)
{
    // At half the mix rate each source frame yields two, so four become eight. Output frame 1 lies
    // between 0 and 1000 and gives 500; frame 2 is the source's 1000, written to both channels.
    const PcmSound mono{kMixRate / 2, 1, {0, 1000, 2000, 3000}};
    const PcmSound out = ConvertForMixer(mono);
    EXPECT_EQ(out.sampleRate, kMixRate);
    EXPECT_EQ(out.channels, 2);
    ASSERT_EQ(out.Frames(), 8u);
    EXPECT_EQ(out.samples[0], 0);
    EXPECT_EQ(out.samples[1], 0);
    EXPECT_EQ(out.samples[2], 500); // halfway between the first two
    EXPECT_EQ(out.samples[4], 1000);
    EXPECT_EQ(out.samples[5], 1000);
    // An empty sound stays empty; there is no frame to interpolate from.
    EXPECT_EQ(ConvertForMixer(PcmSound{kMixRate, 2, {}}).Frames(), 0u);
}

} // namespace
