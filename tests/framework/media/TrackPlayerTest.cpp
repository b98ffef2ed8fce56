// The track player on a generated WAV track, decoded by FFmpeg and pulled through the mixer.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "MediaTestData.h"
#include "framework/media/TrackPlayer.h"

namespace {

using namespace std::chrono_literals;

// Plays a short generated track through the real decoder while the test pulls frames from the
// mixer. Decoding runs alongside the test, so the first frames after Play may be silent, and the
// tests wait in bounded loops with short sleeps. The track holds one constant non-zero level, so a
// zero sample means that no track data was mixed.
class TrackPlayerTest : public mediatest::MediaFixture
{
protected:
    void SetUp() override
    {
        MediaFixture::SetUp();
        WriteFile("music/default_1.wav", mediatest::ConstantWav(4410, 10000));
        player = std::make_unique<TrackPlayer>();
    }

    // Mixes until the decoder has filled the ring, then returns the next frame's left sample.
    std::int16_t NextSample()
    {
        // Waits about a second at most; a result of 0 means that no sound arrived.
        for (int i = 0; i < 200; ++i) {
            const auto out = Mix(1);
            if (out[0] != 0)
                return out[0];
            std::this_thread::sleep_for(5ms);
        }
        return 0;
    }

    std::unique_ptr<TrackPlayer> player;
};

TEST_F(TrackPlayerTest, TrackPlaysUntilItsLastSampleIsMixed)
{
    EXPECT_EQ(TrackPlayer::Instance(), player.get());
    player->Play(u"Music\\default_1.wav");
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(NextSample(), 10000);
    bool ended = false;
    // Ten rounds of 441 frames cover the 4410-frame track. The many extra rounds and the sleep
    // allow for a decoder that falls behind.
    for (int i = 0; i < 400 && !ended; ++i) {
        Mix(441);
        std::this_thread::sleep_for(2ms);
        ended = !player->IsPlaying();
    }
    EXPECT_TRUE(ended);
}

TEST_F(TrackPlayerTest, VolumeAppliesToThePlayingTrackAndTheNextOne)
{
    player->SetVolume(60);
    player->Play(u"music\\default_1.wav");
    EXPECT_NEAR(NextSample(), 10000 * 0.316, 10);
    player->SetVolume(250); // counts as 100
    EXPECT_EQ(Mix(1)[0], 10000);
    // The value is kept as given, and only the level is limited.
    EXPECT_EQ(player->Volume(), 250);
}

TEST_F(TrackPlayerTest, StoppedTrackIsSilentAndNotPlaying)
{
    player->Play(u"music\\default_1.wav");
    ASSERT_NE(NextSample(), 0);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    // Silence on the very next frame shows that samples already decoded are dropped too.
    EXPECT_EQ(Mix(1)[0], 0);
}

TEST_F(TrackPlayerTest, TracksThatCannotBePlayedPlayNothing)
{
    WriteFile("music/broken.mp3", std::vector<std::uint8_t>(100, 0x11));
    // This path is 6 + 250 + 4 = 260 characters long.
    const std::u16string tooLong = u"music\\" + std::u16string(250, u'a') + u".wav";
    for (const std::u16string& path :
         {std::u16string(u"music\\none.wav"), std::u16string(u"music\\broken.mp3"), tooLong}) {
        player->Play(path);
        // Checked with no wait, so Play itself must find the failure. The path is still remembered
        // as the last one.
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_EQ(player->LastPath(), path);
        player->Stop(); // harmless
    }
}

} // namespace
