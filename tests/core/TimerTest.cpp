// Timers on a fake clock, the application clock, and the random generator's exact sequence.
#include <gtest/gtest.h>

#include <set>

#include "core/Timer.h"
#include "platform/Clock.h"

namespace {

class FakeClock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both sources capture this fixture, so they must be removed in TearDown before it is
        // destroyed.
        platform::SetTickSource([this] { return ticks_; });
        platform::SetHighResSource([this](std::int64_t& count, std::int64_t& frequency) {
            count = counter_;
            // At 1000 counts a second, counter_ reads as milliseconds: 12'500 is 12.5 s.
            frequency = 1000;
            return true;
        });
        ResetAppTimer();
    }
    void TearDown() override
    {
        platform::SetTickSource({});
        platform::SetHighResSource({});
        ResetAppTimer();
    }

    std::uint32_t ticks_ = 0;
    std::int64_t counter_ = 0;
};

TEST_F(FakeClock, TimerFiresOncePerIntervalAcrossTheWrap)
{
    ticks_ = 0xFFFFFFF0u; // 16 ms before the counter wraps
    Timer timer;
    timer.Start(80);
    struct Step
    {
        std::uint32_t advance;
        bool fires;
    };
    // The first step takes the counter from 0xFFFFFFF0 past zero to 24, yet 40 ms have passed. The
    // polls then see 79 and 80 ms, and the timer fires at 80. Counting starts again from there: 79
    // is too early and 84 fires, late but once.
    const Step steps[] = {{40, false}, {39, false}, {1, true}, {79, false}, {5, true}, {0, false}};
    for (const Step& step : steps) {
        ticks_ += step.advance;
        EXPECT_EQ(timer.Tick(), step.fires) << "after +" << step.advance;
    }
}

TEST_F(FakeClock, ZeroIntervalFiresAtEveryPoll)
{
    Timer timer;
    timer.Start(0);
    // The clock stands still between these polls, so no time at all is enough for a zero interval.
    EXPECT_TRUE(timer.Tick());
    EXPECT_TRUE(timer.Tick());
}

TEST_F(FakeClock, AppTimerCommands)
{
    counter_ = 10'000; // 10 s
    EXPECT_EQ(AppTimer(AppTimerCommand::Reset), 0.0);
    counter_ = 12'500;
    EXPECT_DOUBLE_EQ(AppTimer(AppTimerCommand::ApplicationTime), 2.5);
    // Elapsed time runs from the last elapsed query or reset. The application time query just
    // above did not move that mark, so this is 2.5 and not 0; the next one, 500 ms later, gives
    // 0.5.
    EXPECT_DOUBLE_EQ(AppTimer(AppTimerCommand::ElapsedTime), 2.5);
    counter_ = 13'000;
    EXPECT_DOUBLE_EQ(AppTimer(AppTimerCommand::ElapsedTime), 0.5);
    AppTimer(AppTimerCommand::Stop);
    counter_ = 20'000;
    EXPECT_DOUBLE_EQ(AppTimer(AppTimerCommand::ApplicationTime), 3.0) << "stopped at 13 s";
    EXPECT_DOUBLE_EQ(AppTimer(AppTimerCommand::ElapsedTime), 0.0);
    // Advance moves the stopped clock on by a tenth of a second. That value has no exact binary
    // form, hence the comparison with a tolerance.
    AppTimer(AppTimerCommand::Advance);
    EXPECT_NEAR(AppTimer(AppTimerCommand::ApplicationTime), 3.1, 1e-9);
    // Absolute time is the raw counter and ignores the stop: 20'000 / 1000.
    EXPECT_DOUBLE_EQ(AppTimer(AppTimerCommand::AbsoluteTime), 20.0);
    AppTimer(AppTimerCommand::Start);
    EXPECT_NEAR(AppTimer(AppTimerCommand::ApplicationTime), 3.1, 1e-9) << "start resumes where it stopped";
    // An unknown command is answered with -1, not with an exception.
    EXPECT_EQ(AppTimer(9), -1.0);
}

TEST_F(FakeClock, AppTimerFallsBackToTheMillisecondCounter)
{
    platform::SetHighResSource([](std::int64_t&, std::int64_t&) { return false; });
    ResetAppTimer();
    ticks_ = 1500;
    EXPECT_DOUBLE_EQ(AppTimer(AppTimerCommand::AbsoluteTime), 1.5);
}

TEST(Random, RawSequenceMatchesTheRuntimeGenerator)
{
    ResetRandom();
    EXPECT_EQ(RandomRaw(), 41);
    EXPECT_EQ(RandomRaw(), 18467);
    EXPECT_EQ(RandomRaw(), 6334);
    EXPECT_EQ(RandomRaw(), 26500);
}

TEST(Random, RangeSequencesFromAFreshGenerator)
{
    struct Case
    {
        // The upper bound is excluded: 0..10 gives raw % 10, so 41 gives 1. With 5..2 the span is
        // 3 and is added to 5: 41 gives 7, 18467 would give 7 again and is dropped, 6334 gives 6.
        // In the widest range the span does not fit an int, and the raw draw is added whole to the
        // lower bound.
        int lo, hi;
        std::vector<int> expected;
    };
    // Raw draws: 41 18467 6334 26500 19169 15724 11478 29358 26962 24464.
    const Case cases[] = {
        {0, 10, {1, 7, 4, 0, 9, 4, 8, 2, 4}}, // 29358 would repeat 8, so 26962 gives 2
        {0, 1, {0, 0, 0}},
        {3, 3, {3, 3}},
        {5, 2, {7, 6, 7, 6}},
        {-2147483647 - 1, 2147483647, {-2147483607, -2147465181, -2147477314}},
    };
    for (const Case& c : cases) {
        ResetRandom();
        std::vector<int> got;
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            got.push_back(RandomRange(c.lo, c.hi));
        EXPECT_EQ(got, c.expected) << c.lo << ".." << c.hi;
    }
}

TEST(Random, RangeAvoidsRepeatingItsLastResult)
{
    // A repeat needs ten equal draws in a row, which this generator gives only rarely.
    ResetRandom();
    int previous = RandomRange(0, 2);
    int repeats = 0;
    for (int i = 0; i < 1000; ++i) {
        // With just the values 0 and 1 to choose from, avoiding a repeat makes the results
        // alternate.
        const int r = RandomRange(0, 2);
        repeats += r == previous;
        previous = r;
    }
    EXPECT_LE(repeats, 10);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i)
        seen.insert(RandomRange(5, 2));
    EXPECT_EQ(seen, (std::set<int>{5, 6, 7}));
}

TEST(Random, EqualBoundsKeepTheRememberedResult)
{
    ResetRandom();
    EXPECT_EQ(RandomRange(0, 10), 1);
    // Equal bounds return at once without using a raw draw. Had this call taken 18467, the next
    // would use 6334 and give 4.
    EXPECT_EQ(RandomRange(3, 3), 3);
    // Next raw draws 18467 % 10 = 7: different from the remembered 1.
    EXPECT_EQ(RandomRange(0, 10), 7);
}

} // namespace
