// Interval timers, the application clock, and the random numbers that every run draws alike.
#include "core/Timer.h"

#include "platform/Clock.h"

// Three independent services on shared state. A Timer adds up the milliseconds between polls of
// the platform tick count, so Start must come before the first Tick to give it a starting point.
// AppTimer runs one process-wide clock by commands: it reads real time in seconds, substitutes the
// stop time while stopped, then moves or answers from the stored marks. RandomRange draws through
// RandomRaw, so both advance the same generator state, and the order of calls across the program
// decides which values come out.
void Timer::SetInterval(std::uint32_t milliseconds)
{
    interval = milliseconds;
    elapsed = 0;
}

void Timer::Start(std::uint32_t milliseconds)
{
    SetInterval(milliseconds);
    lastPoll = platform::TickCount();
}

bool Timer::Tick()
{
    const std::uint32_t now = platform::TickCount();
    elapsed += now - lastPoll; // modulo 2^32, so the counter's wrap-around costs nothing
    lastPoll = now;
    // With an interval of 100 and polls at 60 and 130 ms after Start, the second poll fires and
    // the next is due at 230, not 200. An interval of 0 fires on every poll.
    if (elapsed >= interval) {
        elapsed = 0;
        return true;
    }
    return false;
}

// ---- AppTimer ----

namespace {

struct AppClock
{
    bool initialised = false;
    bool useCounter = false;
    double frequency = 0.0;
    double baseTime = 0.0;
    double lastElapsed = 0.0;
    double stopTime = 0.0;
    bool stopped = false;
};

AppClock& Clock()
{
    static AppClock clock;
    return clock;
}

double RealNow(AppClock& clock)
{
    std::int64_t count = 0;
    std::int64_t frequency = 0;
    if (!clock.initialised) {
        clock.initialised = true;
        // The source is chosen once and kept, since marks from two sources could not be compared.
        // The frequency check keeps the division below from dividing by zero.
        clock.useCounter = platform::HighResCounter(count, frequency) && frequency > 0;
        clock.frequency = static_cast<double>(frequency);
    }
    if (clock.useCounter && platform::HighResCounter(count, frequency))
        return static_cast<double>(count) / clock.frequency;
    return platform::TickCount() * 0.001;
}

} // namespace

double AppTimer(int command)
{
    AppClock& clock = Clock();
    const double real = RealNow(clock);
    // While stopped, the clock stands at the stop time for all but start and absolute time.
    const double now = clock.stopped ? clock.stopTime : real;
    switch (static_cast<AppTimerCommand>(command)) {
    case AppTimerCommand::Reset:
        clock.baseTime = now;
        clock.lastElapsed = now;
        clock.stopped = false;
        return 0.0;
    case AppTimerCommand::Start:
        // Shifting the base by the length of the stop makes application time resume where it
        // stood: base 10, stopped at 15, started at 20 gives base 15 and application time 5.
        if (clock.stopped)
            clock.baseTime += real - clock.stopTime;
        clock.stopped = false;
        clock.lastElapsed = real;
        return 0.0;
    case AppTimerCommand::Stop:
        // A second stop keeps the first stop time.
        if (!clock.stopped) {
            clock.stopTime = real;
            clock.lastElapsed = real;
            clock.stopped = true;
        }
        return 0.0;
    case AppTimerCommand::Advance:
        clock.stopTime += 0.1;
        return 0.0;
    case AppTimerCommand::AbsoluteTime:
        return real;
    case AppTimerCommand::ApplicationTime:
        return now - clock.baseTime;
    case AppTimerCommand::ElapsedTime: {
        // The query consumes the interval: each call measures from the previous one, whoever made
        // it.
        const double elapsed = now - clock.lastElapsed;
        clock.lastElapsed = now;
        return elapsed;
    }
    }
    return -1.0;
}

void ResetAppTimer()
{
    Clock() = AppClock{};
}

// ---- Random numbers ----

namespace {

std::uint32_t gRandomState = 1;
std::int32_t gLastRandom = 0;

} // namespace

int RandomRaw()
{
    // Unsigned arithmetic wraps modulo 2^32 by definition. From state 1 the new state is 2745024,
    // and the draw is 41.
    gRandomState = gRandomState * 214013u + 2531011u;
    return static_cast<int>((gRandomState >> 16) & 0x7FFF);
}

void ResetRandom(std::uint32_t state)
{
    gRandomState = state;
    gLastRandom = 0;
}

std::int32_t RandomRange(std::int32_t lo, std::int32_t hi)
{
    // Returns without drawing, which avoids a remainder by zero and leaves the generator state and
    // the last result untouched.
    if (hi == lo)
        return lo;
    // Widened first, because hi - lo can exceed 32 bits.
    const std::int64_t span = static_cast<std::int64_t>(hi) - lo;
    std::int32_t result = 0;
    // The limit ends the loop when no other value exists: RandomRange(3, 4) after a 3 uses ten
    // draws and still returns 3.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // The draw is never negative, so the remainder lies in [0, |span|).
        result = static_cast<std::int32_t>(lo + RandomRaw() % span);
        if (result != gLastRandom)
            break;
    }
    gLastRandom = result;
    return result;
}
