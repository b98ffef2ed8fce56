// Interval timers, the application clock and the game's random numbers.
#pragma once

#include <cstdint>

// A millisecond interval timer, polled once per frame by its owner.
struct Timer
{
    std::uint32_t elapsed = 0;
    std::uint32_t interval = 0;
    std::uint32_t lastPoll = 0;

    void SetInterval(std::uint32_t milliseconds);
    void Start(std::uint32_t milliseconds);
    // True once per interval; the time beyond the interval is dropped.
    bool Tick();
};

enum class AppTimerCommand
{
    Reset = 0,
    Start = 1,
    Stop = 2,
    Advance = 3,
    AbsoluteTime = 4,
    ApplicationTime = 5,
    ElapsedTime = 6,
};

// The application clock in seconds. Any unknown command answers -1.
double AppTimer(int command);
inline double AppTimer(AppTimerCommand command)
{
    return AppTimer(static_cast<int>(command));
}
// Forgets the clock source and the clock's state, so that a test's fake counter takes effect.
void ResetAppTimer();

// The runtime's generator: state = state * 214013 + 2531011, result (state >> 16) & 0x7FFF.
// Shared by RandomRange and the scripts; the state starts at 1 in every run.
int RandomRaw();
void ResetRandom(std::uint32_t state = 1);

// A random integer in [lo, hi) that avoids repeating the previous result (see the .cpp).
std::int32_t RandomRange(std::int32_t lo, std::int32_t hi);
