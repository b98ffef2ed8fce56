// The sound manager: identifiers, channel volumes, restarts, stopping and muting.
#include <gtest/gtest.h>

#include "MediaTestData.h"
#include "core/Exception.h"
#include "framework/media/SoundManager.h"

namespace {

using sound::SoundManager;

// Tests the sound manager by loading generated files into channels, starting and stopping them,
// and pulling frames by hand. Sounds advance only when Mix is called, so a test decides exactly
// how far one has played and reads the level from the first sample. The fixture sets up the output
// and data root first, then the files, then the single manager that all calls go through. A sound
// is named by identifier and channel together.
class SoundManagerTest : public mediatest::MediaFixture
{
protected:
    void SetUp() override
    {
        MediaFixture::SetUp();
        WriteFile("sound/click 2.wav", mediatest::ConstantWav(100));
        WriteFile("sound/long.wav", mediatest::ConstantWav(10000));
        manager = std::make_unique<SoundManager>();
    }

    std::unique_ptr<SoundManager> manager;
};

TEST(SoundVolumeTest, VolumeBecomesHundredthsOfADecibel)
{
    struct Case
    {
        int volume, hundredthsDb;
    };
    // Each step below 100 costs 25 hundredths: 60 gives (60 - 100) * 25 = -1000. Zero does not
    // follow that line to -2500 but drops to -10000, and values outside 0 to 100 are held at the
    // ends.
    const Case cases[] = {{0, -10000}, {100, 0},    {150, 0},  {-5, -10000},
                          {60, -1000}, {50, -1250}, {1, -2475}};
    for (const Case& c : cases)
        EXPECT_EQ(SoundManager::VolumeToHundredthsDb(c.volume), c.hundredthsDb) << c.volume;
}

TEST_F(SoundManagerTest, SecondManagerIsRefused)
{
    try {
        SoundManager second;
        FAIL() << "a second manager was made";
    } catch (const Exception& error) {
        EXPECT_EQ(
            error.Description(),
            u"sound::SoundManager class is singleton and instantiating of second instance is prohibited");
        EXPECT_EQ(error.SourceClass(), u"sound::SoundManager");
    }
    // The refused constructor must leave the first manager registered.
    EXPECT_EQ(SoundManager::Instance(), manager.get());
}

TEST_F(SoundManagerTest, IdentifiersCountPerChannelAndMissingFilesStillTakeOne)
{
    EXPECT_EQ(manager->Load(u"sound\\click 2.wav", 2), 0);
    // A missing file still uses up identifier 1, so the next load gets 2 and later numbers do not
    // shift.
    EXPECT_EQ(manager->Load(u"sound\\missing.wav", 2), 1);
    EXPECT_EQ(manager->Load(u"SOUND\\LONG.WAV", 2), 2); // found without regard to case
    EXPECT_EQ(manager->Load(u"sound\\long.wav", 1), 0);
    // Channels run from 0 to 2, so channel 3 is refused with -1.
    EXPECT_EQ(manager->Load(u"sound\\long.wav", 3), -1);
    manager->Play(1, 2, false); // the missing one plays nothing
    EXPECT_FALSE(manager->IsPlaying(1, 2));
    manager->Play(2, 2, false);
    EXPECT_TRUE(manager->IsPlaying(2, 2));
    EXPECT_FALSE(manager->IsPlaying(0, 1)) << "channels have their own identifiers";
}

TEST_F(SoundManagerTest, SoundPlaysAtTheChannelVolume)
{
    const int id = manager->Load(u"sound\\long.wav", 2);
    manager->SetVolume(60, 2); // -10 dB
    manager->Play(id, 2, false);
    // -10 dB is a factor of 10^(-10/20), about 0.316, which makes 8000 about 2528.
    EXPECT_NEAR(Mix(1)[0], 8000 * 0.316, 10);
    manager->SetVolume(100, 2); // applies to the playing sound at once
    EXPECT_EQ(Mix(1)[0], 8000);
}

TEST_F(SoundManagerTest, PlayingAPlayingSoundRestartsIt)
{
    const int id = manager->Load(u"sound\\long.wav", 2);
    manager->Play(id, 2, false);
    Mix(9000);
    manager->Play(id, 2, false);
    // The sound has 10000 frames. After the first 9000 only 1000 were left, so it can still be
    // playing only if the second Play went back to the start.
    Mix(9000); // would have ended without the restart
    EXPECT_TRUE(manager->IsPlaying(id, 2));
}

TEST_F(SoundManagerTest, OneShotEndsAndLoopGoesOn)
{
    const int click = manager->Load(u"sound\\click 2.wav", 2);
    // The same file on another channel is a separate sound. Both identifiers are 0 and only the
    // channel tells them apart.
    const int loop = manager->Load(u"sound\\click 2.wav", 1);
    manager->Play(click, 2, false);
    manager->Play(loop, 1, true);
    // 250 frames run past the 100-frame click twice, enough to end the one-shot and to take the
    // loop round.
    Mix(250);
    EXPECT_FALSE(manager->IsPlaying(click, 2));
    EXPECT_TRUE(manager->IsPlaying(loop, 1));
}

TEST_F(SoundManagerTest, NegativeIdentifierStopsTheWholeChannelOnly)
{
    const int a = manager->Load(u"sound\\long.wav", 2);
    const int b = manager->Load(u"sound\\long.wav", 2);
    const int other = manager->Load(u"sound\\long.wav", 1);
    for (auto [id, channel] : {std::pair{a, 2}, {b, 2}, {other, 1}})
        manager->Play(id, channel, true);
    manager->Stop(-1, 2);
    EXPECT_FALSE(manager->IsPlaying(a, 2));
    EXPECT_FALSE(manager->IsPlaying(b, 2));
    EXPECT_TRUE(manager->IsPlaying(other, 1));
    manager->Stop(7, 1); // ignored
    manager->Stop(other, 1);
    EXPECT_FALSE(manager->IsPlaying(other, 1));
}

TEST_F(SoundManagerTest, UnmutingRestoresTheVolumesBeforeMuting)
{
    manager->SetVolume(40, 1);
    manager->Mute(true);
    for (int channel = 0; channel < sound::kChannelCount; ++channel)
        EXPECT_EQ(manager->Volume(channel), 0);
    // A volume set while muted is not kept: channel 2 returns to 100, its value before muting, not
    // to 80.
    manager->SetVolume(80, 2);
    manager->Mute(true); // twice must not lose the kept volumes
    manager->Mute(false);
    EXPECT_EQ(manager->Volume(0), 100);
    EXPECT_EQ(manager->Volume(1), 40);
    EXPECT_EQ(manager->Volume(2), 100);
}

TEST_F(SoundManagerTest, MutedSoundIsSilent)
{
    const int id = manager->Load(u"sound\\long.wav", 2);
    manager->Play(id, 2, true);
    manager->Mute(true);
    EXPECT_EQ(Mix(1)[0], 0);
    manager->Mute(false);
    // Sound comes back without another Play, so muting silences the sound but does not stop it.
    EXPECT_EQ(Mix(1)[0], 8000);
}

TEST_F(SoundManagerTest, SegmentChannelRestartsItsSoundEveryTime)
{
    const int id = manager->Load(u"sound\\long.wav", 0);
    EXPECT_EQ(id, 0);
    manager->Play(id, 0, false);
    Mix(9000);
    // Stop must not act as a pause: resuming at frame 9000 would leave 1000 frames, and the next
    // 9000 would end the sound.
    manager->Stop(id, 0);
    manager->Play(id, 0, false);
    Mix(9000);
    EXPECT_TRUE(manager->IsPlaying(id, 0)) << "started from the beginning again";
}

} // namespace
