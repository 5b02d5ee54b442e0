#pragma once
// Synthetic footprints for the static and step analyses.
//
// A foot is drawn row by row from the toes (its top row) to the heel; each row is a run of
// cells given in foot-local columns counted from the foot's outer edge. The left foot is
// drawn with its outer edge towards column 0, the right foot as its mirror image towards
// the last column, so a left foot and the same foot put on the right are exact mirrors.
#include "model/sample.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace footprint {

struct Run {
    int from = 0, to = -1; // foot-local columns, inclusive; from > to is an empty row
    std::uint8_t value = 100;
};

struct Foot {
    int top = 0; // image row of the first run
    std::vector<Run> rows;
    int bottom() const { return top + int(rows.size()) - 1; }
};

inline TSample Image(int cols, int rows, float dimX = 10, float dimY = 10) {
    TSample s;
    s.SetBuffer(std::uint16_t(cols), std::uint16_t(rows), dimX, dimY);
    return s;
}

inline void SetCell(TSample& s, int x, int y, std::uint8_t v) {
    s.Buffer.at(std::size_t(x) + std::size_t(y) * s.NbrCptX) = v;
}

// Draws the foot with its outer edge at image column `outer` (left foot) or at column
// NbrCptX - 1 - outer (right foot).
inline void Put(TSample& s, const Foot& f, TFoot side, int outer) {
    for (std::size_t k = 0; k < f.rows.size(); ++k) {
        const Run& r = f.rows[k];
        for (int c = r.from; c <= r.to; ++c) {
            const int x = side == tfRight ? s.NbrCptX - 1 - (outer + c) : outer + c;
            SetCell(s, x, f.top + int(k), r.value);
        }
    }
}

// The image with its columns reversed.
inline TSample Mirrored(const TSample& s) {
    TSample m = s;
    for (int y = 0; y < s.NbrCptY; ++y)
        std::reverse(m.Buffer.begin() + std::ptrdiff_t(y) * s.NbrCptX,
                     m.Buffer.begin() + std::ptrdiff_t(y + 1) * s.NbrCptX);
    return m;
}

// A foot whose rows start at its outer edge with the widths given (0: empty row).
inline Foot OfWidths(int top, const std::vector<int>& widths, std::uint8_t value = 100) {
    Foot f{top, {}};
    for (int w : widths)
        f.rows.push_back(Run{0, w - 1, value});
    return f;
}

// Widths of a 36-row foot (rows top .. top + 35) whose mid-foot band, the 10 rows from the
// 17th to the 26th, holds `mid` and whose 26 other rows hold `rest`: the band of a print
// starting at row 5 of an image is rows 21 .. 30 (first footprint row 10, last row 40).
inline std::vector<int> BandWidths(const std::vector<int>& mid, const std::vector<int>& rest) {
    std::vector<int> w(rest.begin(), rest.begin() + 16);
    w.insert(w.end(), mid.begin(), mid.end());
    w.insert(w.end(), rest.begin() + 16, rest.end());
    return w;
}

enum class Arch { Normal, Flat, Hollow };

// A plausible foot `length` rows long and `width` columns wide: toes, a full forefoot, a
// mid-foot along the outer edge (narrow for a normal arch, wide for a flat one, broken for
// a hollow one) and a heel. Pressures vary over the print so that centres and maxima are
// not on the middle of a run.
inline Foot Scaled(int top, int length, int width, Arch arch) {
    Foot f{top, {}};
    for (int k = 0; k < length; ++k) {
        const double p = double(k) / length;
        Run r;
        if (p < 0.14) {
            r = {width / 5, width - 1};
        } else if (p < 0.40) {
            r = {0, width - 1};
        } else if (p < 0.70) {
            const int w = arch == Arch::Flat ? width * 4 / 5 : std::max(1, width * 3 / 10);
            r = {0, w - 1};
            if (arch == Arch::Hollow && p >= 0.52 && p < 0.60) r = {0, -1};
        } else {
            r = {width / 8, width - 1 - width / 4};
        }
        r.value = std::uint8_t(90 + (k * 37 + 11) % 120);
        f.rows.push_back(r);
    }
    return f;
}

// A left foot on rows 5 .. 40 laid with its outer edge at column 4: toes on columns 6 .. 11,
// forefoot 4 .. 13 and wider (3 .. 14) on rows 13 and 14, mid-foot 4 .. 7, heel 5 .. 11.
// Row `wide`, when given, is widened on the inner side up to column `wideTo`.
inline Foot AxisFoot(int wide = -1, int wideTo = 0) {
    Foot f{5, {}};
    for (int r = 5; r <= 40; ++r) {
        Run run;
        if (r <= 9)
            run = {2, 7};
        else if (r == 13 || r == 14)
            run = {-1, 10};
        else if (r <= 19)
            run = {0, 9};
        else if (r <= 29)
            run = {0, 3};
        else
            run = {1, 7};
        if (r == wide) run.to = wideTo - 4;
        f.rows.push_back(run);
    }
    return f;
}

} // namespace footprint
