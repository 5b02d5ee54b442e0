#pragma once
// Small synthetic recordings for the result tests: frames holding a pressure spot whose
// centre of pressure is known, a rolling step footprint, and the frames of a plate type.
#include "model/geometry.h"
#include "model/plategeometry.h"
#include "model/sample.h"
#include "model/samplelist.h"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace rectest {

inline std::unique_ptr<TSample> blankFrame(int w, int h, float pitchX = 10.0f, float pitchY = 10.0f) {
    auto s = std::make_unique<TSample>();
    s->SetBuffer(std::uint16_t(w), std::uint16_t(h), pitchX, pitchY);
    return s;
}

inline void setCell(TSample& s, int x, int y, std::uint8_t v) {
    if (x >= 0 && y >= 0 && x < s.NbrCptX && y < s.NbrCptY) s.Buffer[std::size_t(x + y * s.NbrCptX)] = v;
}

inline void fillRect(TSample& s, int x0, int y0, int x1, int y1, std::uint8_t v) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            setCell(s, x, y, v);
}

// A spot of 2 x 2 equal cells with its top-left cell at (x, y): its centre of pressure is
// exactly (x + 0.5, y + 0.5).
inline void spot(TSample& s, int x, int y, std::uint8_t v = 200) {
    fillRect(s, x, y, x + 1, y + 1, v);
}

// A recording of n frames of the plate type's geometry (or w x h at 10 mm when the code has
// no geometry); paint(i, frame) draws frame i.
inline TSampleList recording(int n, std::uint16_t plate, std::uint16_t freq,
                             const std::function<void(int, TSample&)>& paint = {}, int w = 0, int h = 0) {
    TSampleList list;
    list.ID_Plate = plate;
    list.Freq = freq;
    const TPlateGeometry g = UnconnectedGeometry(plate);
    if (w == 0) w = g.NbCapX;
    if (h == 0) h = g.NbCapY;
    const float px = g.DimCapX > 0 ? g.DimCapX : 10.0f, py = g.DimCapY > 0 ? g.DimCapY : 10.0f;
    for (int i = 0; i < n; ++i) {
        auto f = blankFrame(w, h, px, py);
        if (paint) paint(i, *f);
        list.Add(std::move(f));
    }
    return list;
}

// One step of one foot, toes towards row 0: a foot-shaped footprint (forefoot, a narrow arch
// band on the lateral side, heel) on rows 2 .. h - 3 of a w x h frame, about 0.4 h wide,
// centred on the frame's middle column, loaded from the heel forwards as the frames go by;
// the heel lifts after mid-stance. The lateral side of a left foot is towards column 0; a
// right step is the exact mirror image of the left one.
inline TSampleList stepRecording(int n, int w, int h, TFoot foot, std::uint16_t freq = 100) {
    TSampleList list;
    list.Freq = freq;
    list.ID_Plate = 1521;
    const double cx = (w - 1) / 2.0, top = 2, bottom = h - 3, len = bottom - top;
    const double side = foot == tfLeft ? -1 : 1; // towards the lateral edge
    for (int i = 0; i < n; ++i) {
        auto f = blankFrame(w, h, 7.8f, 7.8f);
        const double t = n > 1 ? double(i) / (n - 1) : 0.5; // 0 .. 1 through the step
        const double front = bottom - t * 1.6 * len;        // roll-off front (row)
        const double heelLift = t < 0.6 ? bottom : bottom - (t - 0.6) / 0.4 * 0.9 * len;
        for (int y = int(top); y <= int(bottom); ++y) {
            if (y < front || y > heelLift) continue;
            const double ry = (y - top) / len; // 0 toes .. 1 heel
            const double half = (ry < 0.45 ? 0.2 : ry < 0.7 ? 0.08 : 0.15) * h;
            const double shift = ry >= 0.45 && ry < 0.7 ? 0.1 * h * side : 0;
            for (int x = 0; x < w; ++x) {
                const double dx = (x - (cx + shift)) / half;
                if (std::fabs(dx) > 1) continue;
                const double load = (ry > 0.75 || ry < 0.3 ? 230 : 120) * (1 - 0.5 * dx * dx);
                setCell(*f, x, y, std::uint8_t(int(load + 0.5)));
            }
        }
        list.Add(std::move(f));
    }
    return list;
}

} // namespace rectest
