#pragma once
// Recordings of realistic size shared by the model benchmarks, and the process's resident
// sizes for the memory counters.
#include "model/samplelist.h"
#include "tests/model/gaitfixture.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

namespace benchrec {

// 10 s at 200 Hz on a 192 x 64 walkway: four steps in the first 2.5 s, then an empty walkway.
inline TSampleList Walkway10s() {
    gaitfixture::Gait g;
    g.X = 192;
    g.StepLength = 380;
    g.Frames = 2000;
    return gaitfixture::record(g);
}

// 30 s at 200 Hz on a 128 x 64 plate under a belt at 4 km/h, 105 steps a minute.
inline TSampleList Treadmill30s() {
    gaitfixture::Gait g;
    g.X = 128;
    g.Frames = 6000;
    g.Cadence = 105;
    g.Steps = 52;
    g.StanceSteps = 1.2f;
    g.FirstHeel = 720;
    g.BeltMmPerFrame = 4.0f / 3.6f * 1000.0f / 200.0f;
    return gaitfixture::record(g);
}

// One step rolling from the heel to the toes on 64 x 64 cells, 200 frames (2 s at 100 Hz): an
// elongated footprint whose loaded rows follow a front that runs up the plate, the heel
// lifting in the second half; `mirrored` gives the other foot.
inline TSampleList Step(bool mirrored = false) {
    constexpr int kSide = 64, n = 200;
    TSampleList l;
    l.ID_Plate = 1521;
    l.Freq = 100;
    for (int i = 0; i < n; ++i) {
        auto s = std::make_unique<TSample>();
        s->SetBuffer(kSide, kSide, 7.8f, 7.8f);
        const double t = double(i) / (n - 1);
        const double front = 60 - t * 100, heel = t < 0.6 ? 64 : 60 - (t - 0.6) / 0.4 * 50;
        for (int y = 4; y < 61; ++y) {
            if (y < front || y > heel) continue;
            const double half = y < 26 ? 11 : y < 42 ? 5 : 8;
            const double cx = 32 + (y >= 26 && y < 42 ? -4 : 0) + 0.1 * (y - 32);
            for (int x = 0; x < kSide; ++x) {
                const double d = (x - cx) / half;
                if (std::fabs(d) <= 1)
                    s->Buffer[std::size_t((mirrored ? kSide - 1 - x : x) + y * kSide)] =
                        std::uint8_t(40 + 180 * (1 - d * d));
            }
        }
        l.Add(std::move(s));
    }
    return l;
}

// Resets the process's peak resident size (VmHWM) to the current one.
inline void ResetPeak() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

// A size of /proc/self/status ("VmHWM:", "VmRSS:") in MB.
inline double StatusMB(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::string(key).size())) / 1024.0;
    return 0;
}
inline double PeakMB() {
    return StatusMB("VmHWM:");
}
inline double ResidentMB() {
    return StatusMB("VmRSS:");
}

} // namespace benchrec
