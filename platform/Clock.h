// The millisecond counter and the high-resolution counter, both replaceable by tests.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds since an arbitrary start; wraps around after 2^32 ms.
std::uint32_t TickCount();

// The high-resolution counter and its frequency in counts per second; false when there is none.
bool HighResCounter(std::int64_t& count, std::int64_t& frequency);

void SleepMs(std::uint32_t milliseconds);

// Tests install fake clocks; an empty function restores the real one.
void SetTickSource(std::function<std::uint32_t()> source);
void SetHighResSource(std::function<bool(std::int64_t&, std::int64_t&)> source);

} // namespace platform
