#pragma once
// The 60 s posture recording of the benchmarks: 6,000 frames of 64 x 48 at 100 Hz, two feet
// standing and swaying a little from frame to frame.
#include "model/sample.h"
#include "model/samplelist.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace bench_fixture {

constexpr int kPostureX = 64, kPostureY = 48, kPostureFrames = 6000;

inline void FillPosture(TSampleList& list) {
    constexpr int kX = kPostureX, kY = kPostureY;
    for (int f = 0; f < kPostureFrames; ++f) {
        auto s = std::make_unique<TSample>();
        s->SetBuffer(kX, kY, 7.5f, 7.5f);
        const double sway = std::sin(f * 0.01) * 1.5;
        for (int foot = 0; foot < 2; ++foot) {
            const double cx = (foot ? 44 : 20) + sway, cy = 24 + std::cos(f * 0.013);
            for (int y = 0; y < kY; ++y)
                for (int x = 0; x < kX; ++x) {
                    const double dx = (x - cx) / 7.0, dy = (y - cy) / 18.0, r = dx * dx + dy * dy;
                    if (r < 1.0)
                        s->Buffer[x + y * kX] = static_cast<std::uint8_t>(200 * (1.0 - r) + (x * y + f) % 7);
                }
        }
        list.Add(std::move(s));
    }
}

} // namespace bench_fixture
