#pragma once
// Synthetic recordings of a known gait, on a walkway or on a plate under a treadmill belt.
//
// A footprint (see paintFoot) is FootLength long, its axis turned outwards by FootAngle from
// the walking direction (+x). Footprint i lands at
// frame LeadFrames + round(i * step frames) with its heel at FirstHeel + i * StepLength mm;
// left footprints lie above the middle row, right ones below it, the first footprint on the
// side FirstLeft says. During its StanceSteps * step frames of contact the load rolls from the
// heel (rear 35 % loaded at first contact) to the toes (front 30 % still loaded at the last
// frame). On a treadmill (BeltMmPerFrame > 0) the heel lands at FirstHeel and the foot moves
// backwards with the belt during its contact.
#include "model/samplelist.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace gaitfixture {

struct Gait {
    int X = 192, Y = 64; // cells
    float Pitch = 7.8f;  // mm
    int Freq = 200;      // frames per second
    int Frames = 0;      // 0: until the last contact ends, plus LeadFrames
    int LeadFrames = 6;  // empty frames before the first contact
    int Steps = 4;       // footprints
    bool FirstLeft = true;
    float StepLength = 600;   // mm
    float Cadence = 110;      // steps per minute
    float StanceSteps = 1.2f; // contact time in step times (above 1: double support)
    float FootAngle = 8;      // degrees, outwards
    float FootLength = 250;   // mm
    float BandOffset = 95;    // mm from the middle of the plate to a foot's axis at the heel
    float FirstHeel = 40;     // mm
    float BeltMmPerFrame = 0; // treadmill belt displacement per frame, mm
    std::uint8_t Value = 120;

    double StepFrames() const { return Freq * 60.0 / Cadence; }
    int Start(int i) const { return LeadFrames + int(std::lround(i * StepFrames())); }
    int StanceFrames() const { return int(std::lround(StanceSteps * StepFrames())); }
    bool Left(int i) const { return (i % 2 == 0) == FirstLeft; }
    int TotalFrames() const { return Frames > 0 ? Frames : Start(Steps - 1) + StanceFrames() + LeadFrames; }
};

// Paints footprint i of the gait as loaded at stance fraction p (0 .. 1) with its heel at
// (hx, hy) mm. The footprint: a heel disc and a forefoot of two discs of radius 0.17 x length
// on the foot's axis, joined on the lateral side only (the arch leaves the medial side
// hollow), so that the medial tangent of heel and forefoot is parallel to the axis.
inline void paintFoot(const Gait& g, TSample& s, int i, double p, double hx, double hy) {
    const double a = g.FootAngle * std::numbers::pi / 180.0;
    const double dx = std::cos(a), dy = g.Left(i) ? -std::sin(a) : std::sin(a);
    const double L = g.FootLength, r = 0.17 * L, ball = 0.62 * L, toe = L - r;
    const double uHi = L * std::min(1.0, 0.35 + p * 1.3);
    const double uLo = L * std::clamp((p - 0.55) * 1.6, 0.0, 0.7);
    const auto disc = [r](double u, double v, double c) { return (u - c) * (u - c) + v * v <= r * r; };
    for (int y = 0; y < g.Y; ++y)
        for (int x = 0; x < g.X; ++x) {
            const double px = (x + 0.5) * g.Pitch - hx, py = (y + 0.5) * g.Pitch - hy;
            const double u = px * dx + py * dy, v = -px * dy + py * dx;
            if (u < uLo || u > uHi) continue;
            const double lateral = g.Left(i) ? -v : v;
            const bool in = disc(u, v, r) || disc(u, v, ball) || disc(u, v, toe) ||
                            (u >= r && u <= ball && lateral >= 0 && lateral <= r) ||
                            (u >= ball && u <= toe && std::fabs(v) <= r);
            if (!in) continue;
            auto& cell = s.Buffer[std::size_t(x + y * g.X)];
            cell = std::max(cell, g.Value);
        }
}

inline double heelY(const Gait& g, int i) {
    const double mid = g.Y * g.Pitch / 2.0;
    return g.Left(i) ? mid - g.BandOffset : mid + g.BandOffset;
}

// Heel position (mm along x) of footprint i at frame f.
inline double heelX(const Gait& g, int i, int f) {
    if (g.BeltMmPerFrame > 0) return g.FirstHeel - g.BeltMmPerFrame * (f - g.Start(i));
    return g.FirstHeel + i * g.StepLength;
}

inline TSampleList record(const Gait& g) {
    TSampleList list;
    list.Freq = std::uint16_t(g.Freq);
    const int n = g.TotalFrames(), stance = g.StanceFrames();
    for (int f = 0; f < n; ++f) {
        auto s = std::make_unique<TSample>();
        s->SetBuffer(std::uint16_t(g.X), std::uint16_t(g.Y), g.Pitch, g.Pitch);
        for (int i = 0; i < g.Steps; ++i) {
            const int s0 = g.Start(i);
            if (f < s0 || f >= s0 + stance) continue;
            paintFoot(g, *s, i, double(f - s0) / std::max(stance - 1, 1), heelX(g, i, f), heelY(g, i));
        }
        list.Add(std::move(s));
    }
    return list;
}

} // namespace gaitfixture
