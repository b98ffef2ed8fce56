// The jukebox's track list and its choice rules, over a recording player and the shared generator.
#include <gtest/gtest.h>

#include <set>

#include "MediaTestData.h"
#include "core/Timer.h"
#include "framework/media/Jukebox.h"
#include "framework/media/TrackPlayer.h"
#include "platform/Clock.h"

namespace {

// Plays nothing: records what it is asked to play and plays until the test ends the track.
class RecordingPlayer : public TrackPlayer
{
public:
    void Play(std::u16string_view path) override
    {
        // The view is copied into an owned string, so the record stays valid after the caller's
        // path is gone.
        played.emplace_back(path);
        playing = true;
    }
    void Stop() override { playing = false; }
    bool IsPlaying() const override { return playing; }

    std::vector<std::u16string> played;
    // Tests set this directly to end a track, because no time or mixing ever does.
    bool playing = false;
};

class JukeboxTest : public mediatest::MediaFixture
{
protected:
    void SetUp() override
    {
        MediaFixture::SetUp();
        platform::SetTickSource([this] { return now; });
        ResetRandom();
    }
    // The tick source reads `now` through this fixture and must not outlive it.
    void TearDown() override { platform::SetTickSource({}); }

    // A jukebox over a music folder holding empty files of these names.
    std::unique_ptr<Jukebox> Make(std::initializer_list<const char*> names)
    {
        // The content does not matter, since the recording player opens no file.
        for (const char* name : names)
            WriteFile(std::string("music/") + name, {0});
        // The jukebox gets a plain pointer to the fixture's player, which outlives each jukebox
        // made in a test body.
        auto jukebox = std::make_unique<Jukebox>(&player);
        jukebox->LoadFolder(u"music");
        return jukebox;
    }

    std::uint32_t now = 5000;
    RecordingPlayer player;
};

TEST_F(JukeboxTest, FileNamesGiveDefaultFlagAndNumber)
{
    struct Case
    {
        const char* name;
        bool isDefault;
        int number;
    };
    // The number is read from the digits right after an underscore and stops at the first other
    // character: "a_7b" gives 7 and "x_1_2" gives 1. Without a digit there, as in "night_x3" or
    // "plain", it is 0, and a huge value is held at 1000000. The default flag ignores case but
    // needs the whole word, so "defaul_5" is not a default track.
    const Case cases[] = {
        {"theme_2.mp3", false, 2},  {"default.wma", true, 0},   {"DEFAULT_12.WAV", true, 12},
        {"night_x3.mp3", false, 0}, {"a_7b.wav", false, 7},     {"plain.mp3", false, 0},
        {"x_1_2.mmm", false, 1},    {"defaul_5.wav", false, 5}, {"big_99999999999999.mp3", false, 1000000},
    };
    for (const Case& c : cases) {
        const JukeboxTrack track = Jukebox::MakeTrack(u"music", c.name);
        EXPECT_EQ(track.isDefault, c.isDefault) << c.name;
        EXPECT_EQ(track.number, c.number) << c.name;
    }
    EXPECT_EQ(Jukebox::MakeTrack(u"music", "theme_2.mp3").path, u"music\\theme_2.mp3");
}

TEST_F(JukeboxTest, FolderKeepsOnlyMusicFilesInListingOrder)
{
    // Extensions match in either case but must be complete and follow a dot, so "x.mp" and the
    // bare "mp3" are left out. The names are written out of order to show that the list does not
    // follow creation order.
    auto jukebox = Make({"theme_2.mp3", "default.wma", "notes.txt", "B.WAV", "x.mp", "tune.MMM", "mp3"});
    std::vector<std::u16string> paths;
    for (const auto& track : jukebox->Tracks())
        paths.push_back(track->path);
    EXPECT_EQ(paths, (std::vector<std::u16string>{u"music\\B.WAV", u"music\\default.wma",
                                                  u"music\\theme_2.mp3", u"music\\tune.MMM"}));
}

TEST_F(JukeboxTest, TrackNumberedZeroOrOneOutsideTheHistoryIsAlwaysTaken)
{
    auto jukebox = Make({"a_1.wav", "b_5.wav"});
    // Many seeds are tried because the result must not depend on the draw: index 0 is a_1, and b_5
    // never gets a turn.
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        ResetRandom(seed);
        EXPECT_EQ(jukebox->WeightedPick(), 0) << seed;
    }
}

TEST_F(JukeboxTest, TrackNumberedNIsTakenAboutOnceInNTries)
{
    auto jukebox = Make({"only_4.wav"});
    int taken = 0;
    // A pick that takes nothing returns a negative index and adds 0. One in four of 4000 tries is
    // about 1000, so the bounds of 800 and 1200 leave wide room for chance.
    for (int i = 0; i < 4000; ++i)
        taken += jukebox->WeightedPick() == 0;
    EXPECT_GT(taken, 4000 / 4 - 200);
    EXPECT_LT(taken, 4000 / 4 + 200);
}

TEST_F(JukeboxTest, HistoryMakesATrackRarer)
{
    auto jukebox = Make({"a_1.wav", "b_0.wav"});
    jukebox->PlayNext(); // a_1 taken and remembered: now weighed 11
    EXPECT_EQ(jukebox->Current(), 0);
    int again = 0;
    for (int i = 0; i < 1000; ++i)
        again += jukebox->WeightedPick() == 0;
    // One in 11 of 1000 picks is about 91. Without the history a_1 would be taken all 1000 times.
    EXPECT_LT(again, 200);
}

TEST_F(JukeboxTest, HistoryHoldsTheLastThreeNewestFirst)
{
    auto jukebox = Make({"default_1.wav", "default_2.wav", "default_3.wav", "other.wav"});
    std::vector<int> started;
    // Five plays overflow a history of three, so the first two must drop out. The expected list
    // comes from the tracks really started, so the test does not depend on which ones the
    // generator draws.
    for (int i = 0; i < 5; ++i) {
        jukebox->PlayRandomDefault();
        started.push_back(jukebox->Current());
        EXPECT_NE(jukebox->Current(), 3) << "only default tracks";
    }
    EXPECT_EQ(std::vector<int>(jukebox->History().begin(), jukebox->History().end()),
              (std::vector<int>{started[4], started[3], started[2]}));
    EXPECT_EQ(player.played.size(), 5u);
}

TEST_F(JukeboxTest, WithoutDefaultTracksRandomDefaultPlaysNothing)
{
    auto jukebox = Make({"theme_2.wav"});
    jukebox->PlayRandomDefault();
    EXPECT_TRUE(player.played.empty());
    // Current stays at -1, the value for no track chosen yet.
    EXPECT_EQ(jukebox->Current(), -1);
}

TEST_F(JukeboxTest, FailedPickStartsNothingAndTheJukeboxTriesAgain)
{
    auto jukebox = Make({"theme_2.wav", "theme_3.wav"});
    std::uint32_t seed = 1;
    // With numbers 2 and 3 the pick takes nothing about one time in three (1/2 times 2/3), so a
    // failing seed should turn up early.
    for (; seed < 100; ++seed) {
        ResetRandom(seed);
        if (jukebox->WeightedPick() < 0)
            break;
    }
    ASSERT_LT(seed, 100u) << "no seed lets the pick take nothing";
    // The trial pick used up draws, so the same seed is set again to make the pick inside Update
    // fail in the same way.
    ResetRandom(seed);
    jukebox->SetMode(static_cast<int>(JukeboxState::Next));
    jukebox->Update();
    EXPECT_TRUE(player.played.empty());
    // The mode moves on to Playing although nothing started. The idle player then makes later
    // updates treat the track as ended, which leads back to another pick.
    EXPECT_EQ(jukebox->Mode(), static_cast<int>(JukeboxState::Playing));
    // The loop stops at the first start, so exactly one play is expected after it.
    for (int i = 0; i < 100 && player.played.empty(); ++i)
        jukebox->Update();
    ASSERT_EQ(player.played.size(), 1u);
}

TEST_F(JukeboxTest, StatesMoveAsThePlayerPlaysOrStops)
{
    struct Case
    {
        JukeboxState from;
        bool playing;
        JukeboxState to;
        std::size_t plays;
    };
    // The cases share one jukebox, so their order matters. Next is the first case that plays: with
    // an empty history, default_1 weighs 1 and is sure to be taken. An earlier play would be
    // remembered and could let that pick take nothing. The clock stands still, which keeps the
    // poll timer out of these results.
    const Case cases[] = {
        {JukeboxState::Off, false, JukeboxState::Off, 0},
        {JukeboxState::Playing, true, JukeboxState::Playing, 0},
        {JukeboxState::Playing, false, JukeboxState::TrackEnded, 0},
        {JukeboxState::Pause, false, JukeboxState::Next, 0},
        {JukeboxState::Next, false, JukeboxState::Playing, 1},
        {JukeboxState::DefaultsOnly, false, JukeboxState::DefaultsOnly, 1},
        {JukeboxState::DefaultsOnly, true, JukeboxState::DefaultsOnly, 0},
    };
    auto jukebox = Make({"default_1.wav"});
    for (const Case& c : cases) {
        player.played.clear();
        // Set for each case, because a play in the case before leaves the player reporting true.
        player.playing = c.playing;
        jukebox->SetMode(static_cast<int>(c.from));
        jukebox->Update();
        EXPECT_EQ(jukebox->Mode(), static_cast<int>(c.to)) << int(c.from) << " " << c.playing;
        EXPECT_EQ(player.played.size(), c.plays) << int(c.from) << " " << c.playing;
    }
}

TEST_F(JukeboxTest, PollTimerFrameCountsAsPlaying)
{
    auto jukebox = Make({"default_1.wav"});
    jukebox->SetMode(static_cast<int>(JukeboxState::Playing));
    // The player is idle throughout. The update on which the timer comes due still keeps Playing;
    // the next one, with no more time passed, sees the idle player and ends the track.
    now += 1000;
    jukebox->Update();
    EXPECT_EQ(jukebox->Mode(), static_cast<int>(JukeboxState::Playing));
    jukebox->Update();
    EXPECT_EQ(jukebox->Mode(), static_cast<int>(JukeboxState::TrackEnded));
}

TEST_F(JukeboxTest, EndedDefaultTrackPlaysAgainOrMovesOn)
{
    auto jukebox = Make({"default_1.wav", "theme_2.wav"});
    std::set<int> outcomes;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        ResetRandom(seed);
        jukebox->PlayRandomDefault();
        RandomRange(100, 1000); // the game draws meanwhile, so the last result is not a 0
        // Taken after PlayRandomDefault has added its own entry and before Update, so any
        // difference comes from the replay.
        const auto history = jukebox->History();
        // Drops the start made by PlayRandomDefault, so that only a replay by Update is counted.
        player.played.clear();
        player.playing = false;
        jukebox->SetMode(static_cast<int>(JukeboxState::TrackEnded));
        jukebox->Update();
        const int mode = jukebox->Mode();
        outcomes.insert(mode);
        if (mode == static_cast<int>(JukeboxState::Playing)) {
            ASSERT_EQ(player.played.size(), 1u);
            EXPECT_EQ(player.played[0], u"music\\default_1.wav");
            EXPECT_EQ(jukebox->History(), history) << "a replay is not remembered";
        } else {
            EXPECT_TRUE(player.played.empty());
        }
    }
    // Over the forty seeds each of these three modes must turn up at least once, and no other may.
    EXPECT_EQ(outcomes, (std::set<int>{1, 3, 4}));
}

TEST_F(JukeboxTest, EndedNonDefaultTrackAlwaysMovesOn)
{
    auto jukebox = Make({"theme_0.wav"});
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        ResetRandom(seed);
        jukebox->PlayNext();
        // Clears what PlayNext started, so anything recorded afterwards would be a replay, which a
        // track without the default flag must not get.
        player.played.clear();
        jukebox->SetMode(static_cast<int>(JukeboxState::TrackEnded));
        jukebox->Update();
        EXPECT_NE(jukebox->Mode(), static_cast<int>(JukeboxState::Playing));
        EXPECT_TRUE(player.played.empty());
    }
}

} // namespace
