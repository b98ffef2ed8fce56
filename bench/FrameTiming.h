// What the frame benchmarks share: a Google Benchmark loop that reports frames per second, the
// time of frames drawn in a row, and the median of interleaved rounds.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

template <void (*Frame)()> void RunFrames(benchmark::State& state)
{
    for (auto _ : state)
        Frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The average time of one of that many frames drawn in a row.
inline double MillisecondsPerFrame(void (*frame)(), int frames)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        frame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
           frames;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace bench
