/*
 * Measures elapsed milliseconds on a clock that never runs backwards and condenses lists of
 * samples. The lists come in by value, so sorting leaves the caller's order alone, and an empty
 * one gives zeros.
 */
#pragma once
// Clock and summaries shared by the frame-time benchmarks.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Stats {
    double mean = 0, p50 = 0, p99 = 0, max = 0;
};

inline Stats summarise(std::vector<double> ms) {
    Stats s;
    if (ms.empty()) return s;
    std::sort(ms.begin(), ms.end());
    for (double v : ms) s.mean += v;
    s.mean /= ms.size();
    s.p50 = ms[ms.size() / 2];
    // With 900 samples this is index 891 of 0 to 899.
    s.p99 = ms[std::min(ms.size() - 1, static_cast<size_t>(ms.size() * 0.99))];
    s.max = ms.back();
    return s;
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // {1, 2, 3, 10} gives 2.5, whereas p50 above would take 3.
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace bench
