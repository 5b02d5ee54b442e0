#pragma once
// A figure as a ratio to a reference measured in the same run: the median wall time of the
// measured iterations over the median of the reference's runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace benchratio {

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Milliseconds of one call.
inline double TimeMs(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The median of `runs` calls, after one call that warms up.
inline double MedianMs(const std::function<void()>& f, int runs = 5) {
    f();
    std::vector<double> t;
    for (int i = 0; i < runs; ++i)
        t.push_back(TimeMs(f));
    return Median(t);
}

// Sets the counters "ms", "reference_ms" and "ratio" (ms over the reference).
inline void SetRatio(benchmark::State& state, double ms, double referenceMs) {
    state.counters["ms"] = ms;
    state.counters["reference_ms"] = referenceMs;
    state.counters["ratio"] = referenceMs > 0 ? ms / referenceMs : 0;
}

// Times every iteration of `state` running `work`, and sets the counters "ms" (median),
// "reference_ms" and "ratio".
inline void RunWithRatio(benchmark::State& state, double referenceMs, const std::function<void()>& work) {
    std::vector<double> times;
    for (auto _ : state)
        times.push_back(TimeMs(work));
    SetRatio(state, Median(times), referenceMs);
}

} // namespace benchratio
