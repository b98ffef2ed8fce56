// Ambient sounds: which files load, when they play and how many.
#include <gtest/gtest.h>

#include "MediaTestData.h"
#include "core/Timer.h"
#include "framework/media/AmbientSounds.h"
#include "framework/media/SoundManager.h"
#include "platform/Clock.h"

namespace {

// Drives ambient sounds with a hand-set clock and a real sound manager over generated files. A
// test builds a folder, switches the sounds on or off, moves `now` and calls Update, then counts
// what the manager reports as playing. Time passes only through `now`, and no test here mixes, so
// a started sound cannot run out by itself.
class AmbientSoundsTest : public mediatest::MediaFixture
{
protected:
    void SetUp() override
    {
        MediaFixture::SetUp();
        platform::SetTickSource([this] { return now; });
        ResetRandom();
        manager = std::make_unique<sound::SoundManager>();
    }
    // The tick source captures this fixture, so it must be cleared before the fixture is
    // destroyed.
    void TearDown() override { platform::SetTickSource({}); }

    std::unique_ptr<AmbientSounds> Make(int count)
    {
        for (int i = 0; i < count; ++i)
            WriteFile("sound/env_" + std::to_string(i) + ".wav", mediatest::ConstantWav(44100));
        WriteFile("sound/click 2.wav", mediatest::ConstantWav(10));
        auto ambient = std::make_unique<AmbientSounds>(nullptr);
        ambient->LoadFolder(u"sound");
        return ambient;
    }

    int Playing(const AmbientSounds& ambient) const
    {
        int playing = 0;
        for (int id : ambient.SoundIds())
            playing += manager->IsPlaying(id, kAmbientChannel);
        return playing;
    }

    std::uint32_t now = 1000;
    std::unique_ptr<sound::SoundManager> manager;
};

TEST_F(AmbientSoundsTest, OnlyEnvironmentFilesAreLoaded)
{
    auto ambient = Make(3);
    EXPECT_EQ(ambient->SoundIds(), (std::vector<int>{0, 1, 2}));
}

TEST_F(AmbientSoundsTest, EnabledSoundsPlayOneOrTwoAtEachInterval)
{
    auto ambient = Make(4);
    ambient->SetEnabled(true);
    // The clock goes from 1000 to 10999, one tick short of the interval; the next step lands
    // exactly on it.
    now += 9999;
    ambient->Update();
    EXPECT_EQ(Playing(*ambient), 0) << "the first interval is ten seconds";
    now += 1;
    ambient->Update();
    const int first = Playing(*ambient);
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 2);
    now += 4999; // the next interval is at least five seconds
    ambient->Update();
    EXPECT_EQ(Playing(*ambient), first);
}

TEST_F(AmbientSoundsTest, NothingPlaysWithFewerThanThreeSoundsOrWhenDisabled)
{
    struct Case
    {
        int sounds;
        bool enabled;
    };
    // Both cases share one data root, so the smaller folder must come first: files left by five
    // sounds would give the case of two more than two.
    for (const Case c : {Case{2, true}, Case{5, false}}) {
        auto ambient = Make(c.sounds);
        ambient->SetEnabled(c.enabled);
        for (int i = 0; i < 20; ++i) {
            now += 50000;
            ambient->Update();
        }
        EXPECT_EQ(Playing(*ambient), 0) << c.sounds;
    }
}

TEST_F(AmbientSoundsTest, DisablingStopsThePlayingSounds)
{
    auto ambient = Make(3);
    ambient->SetEnabled(true);
    now += 10000;
    ambient->Update();
    // Without a sound playing here, the zero after disabling would prove nothing.
    ASSERT_GT(Playing(*ambient), 0);
    ambient->SetEnabled(false);
    EXPECT_EQ(Playing(*ambient), 0);
}

} // namespace
