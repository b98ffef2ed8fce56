// The millisecond and high-resolution counters, replaceable by tests.
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace platform {
namespace {

// Gives the time from a replaceable source, or from the steady clock when none is installed. Each
// source is a function-local static, built on first use, so it can be installed at any point of
// start-up.
std::function<std::uint32_t()>& TickSource()
{
    static std::function<std::uint32_t()> source;
    return source;
}

std::function<bool(std::int64_t&, std::int64_t&)>& HighResSource()
{
    static std::function<bool(std::int64_t&, std::int64_t&)> source;
    return source;
}

} // namespace

std::uint32_t TickCount()
{
    if (TickSource())
        return TickSource()();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits. Unsigned subtraction still gives the right interval across
    // one wrap: 5 - 0xFFFFFFFB is 10.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

bool HighResCounter(std::int64_t& count, std::int64_t& frequency)
{
    if (HighResSource())
        return HighResSource()(count, frequency);
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Counting nanoseconds fixes the frequency at 10^9: a difference of 2,000,000 counts is 2 ms.
    count = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    frequency = 1'000'000'000;
    return true;
}

void SleepMs(std::uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetTickSource(std::function<std::uint32_t()> source)
{
    TickSource() = std::move(source);
}

void SetHighResSource(std::function<bool(std::int64_t&, std::int64_t&)> source)
{
    HighResSource() = std::move(source);
}

} // namespace platform
