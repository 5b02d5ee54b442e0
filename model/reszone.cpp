#include "model/reszone.h"

#include "model/bounded.h"
#include "model/helpers.h"
#include "model/sample.h"

#include <algorithm>
#include <cmath>

namespace {

// Cell (x, y) of an image; the caller keeps x and y inside the image.
inline std::uint8_t cell(const TSample& s, int x, int y) {
    return s.Buffer[std::size_t(x) + std::size_t(y) * s.NbrCptX];
}

// Zone number of a band (0 toes .. 3 heel) and a third (0 outer, 1 middle, 2 inner).
int zoneNumber(int band, int third) {
    static constexpr int base[4] = {10, 7, 4, 1};
    return base[band] + third;
}

TPoint rounded(TPointF p) {
    return TPoint{vantri::RoundToInt(p.X), vantri::RoundToInt(p.Y)};
}

} // namespace

TResZone::TResZone(const TSample& S2, TFoot theFoot) : RefSample(&S2), RefFoot(theFoot) {}

void TResZone::TreatBessou() {
    const TSample& s = *RefSample;
    const int halfX = s.NbrCptX / 2, halfY = s.NbrCptY / 2;
    const TRect quadrants[4] = {
        {0, 0, halfX - 1, halfY - 1},
        {halfX, 0, 2 * halfX - 1, halfY - 1},
        {0, halfY, halfX - 1, 2 * halfY - 1},
        {halfX, halfY, 2 * halfX - 1, 2 * halfY - 1},
    };
    for (int q = 1; q <= 4; ++q) {
        xyQuadrant[q] = s.CalculeCdp(quadrants[q - 1]);
        xyMax[q] = s.CalculeMax(quadrants[q - 1]);
    }
    const auto upper = std::uint16_t(1), lower = std::uint16_t(halfY + 1);
    const auto leftCol = std::uint16_t(1), rightCol = std::uint16_t(halfX + 1);
    const auto nbL = std::uint16_t(halfY), nbC = std::uint16_t(halfX);
    for (const std::uint16_t kind : {tgInterne, tgExterne}) {
        Array1<TPointF, 4>& tg = kind == tgInterne ? xyTgInterne : xyTgExterne;
        ScanExtremeBessou(tfLeft, kind, upper, leftCol, nbL, nbC, tg[1]);
        ScanExtremeBessou(tfRight, kind, upper, rightCol, nbL, nbC, tg[2]);
        ScanExtremeBessou(tfLeft, kind, lower, leftCol, nbL, nbC, tg[3]);
        ScanExtremeBessou(tfRight, kind, lower, rightCol, nbL, nbC, tg[4]);
    }
}

void TResZone::ScanExtremeBessou(TFoot Foot, std::uint16_t tgType, std::uint16_t LDeb, std::uint16_t CDeb,
                                 std::uint16_t NbL, std::uint16_t NbC, TPointF& MaxXY) const {
    MaxXY = TPointF{};
    const TSample& s = *RefSample;
    // Rows and columns count from 1 here; keep them within the image.
    int r0 = LDeb == 1 ? NbL - 7 : LDeb + 7;
    int r1 = LDeb == 1 ? NbL - 1 : LDeb + NbL - 1;
    r0 = std::max(r0, 1);
    r1 = std::min(r1, int(s.NbrCptY));
    const int c0 = std::max(int(CDeb), 1);
    const int c1 = std::min(CDeb + NbC - 1, int(s.NbrCptX));
    if (r0 > r1 || c0 > c1) return;
    // Scan from the side of the edge looked for: the inner edge of the left foot and the
    // outer edge of the right foot face the higher columns.
    const bool downwards =
        (Foot == tfLeft && tgType == tgInterne) || (Foot == tfRight && tgType == tgExterne);
    const int step = downwards ? -1 : 1;
    for (int c = downwards ? c1 : c0; downwards ? c >= c0 : c <= c1; c += step) {
        bool found = false;
        for (int r = r0; r <= r1; ++r)
            if (AtOrAboveFilter(cell(s, c - 1, r - 1))) {
                MaxXY = TPointF{float(c - 1), float(r - 1)};
                found = true;
            }
        if (found) return;
    }
}

void TResZone::ScanExtreme(std::uint16_t tgType, std::uint16_t LDeb, std::uint16_t CDeb, std::uint16_t NbL,
                           std::uint16_t NbC) {
    const TSample& s = *RefSample;
    const int rows = s.NbrCptY, cols = s.NbrCptX;
    const int l0 = LDeb > 0 ? LDeb - 1 : LDeb;
    const int c0 = CDeb > 0 ? CDeb - 1 : CDeb;
    // One entry [value, column, row] per row of the image: the outermost active cell of the
    // row seen from the scan side.
    std::vector<std::array<int, 3>> tab(std::size_t(std::max(rows, 1)), std::array<int, 3>{0, 0, 0});
    const int rFirst = std::max(l0, 0), rLast = std::min(l0 + NbL - 1, rows - 1);
    auto scanColumn = [&](int c) {
        if (c < 0 || c >= cols) return;
        for (int r = rFirst; r <= rLast; ++r) {
            const std::uint8_t v = cell(s, c, r);
            if (AtOrAboveFilter(v) && tab[std::size_t(r)][IDvalue] == 0) tab[std::size_t(r)] = {v, c, r};
        }
    };
    if (tgType == tgInterne)
        for (int c = c0 + NbC - 1; c >= c0 + 1; --c)
            scanColumn(c);
    else
        for (int c = c0; c <= c0 + NbC - 2; ++c)
            scanColumn(c);

    const int h = NbL / 2;
    auto pointOf = [&](int r) {
        return TPointF{float(tab[std::size_t(r)][IDx]), float(tab[std::size_t(r)][IDy])};
    };
    auto inRange = [&](int r) { return r >= 0 && r < rows; };
    if (tgType == tgInterne) {
        // The innermost (largest) column of each half; the first row wins a tie.
        auto innermost = [&](int from, int to) {
            int best = 0, bestRow = 0;
            for (int r = from; r <= to; ++r)
                if (inRange(r) && tab[std::size_t(r)][IDx] > best) {
                    best = tab[std::size_t(r)][IDx];
                    bestRow = r;
                }
            return pointOf(bestRow);
        };
        xyTgInterne[1] = innermost(l0, l0 + h - 1);
        xyTgInterne[3] = innermost(l0 + h, l0 + NbL - 1);
    } else {
        // The outermost (smallest) column among the active rows, searched upwards.
        auto outermost = [&](int from, int downTo) {
            int best = 255, bestRow = 0;
            for (int r = from; r >= downTo; --r)
                if (inRange(r) && tab[std::size_t(r)][IDvalue] != 0 && tab[std::size_t(r)][IDx] < best) {
                    best = tab[std::size_t(r)][IDx];
                    bestRow = r;
                }
            return pointOf(bestRow);
        };
        xyTgExterne[1] = outermost(l0 + h - 1, l0);
        xyTgExterne[3] = outermost(l0 + NbL - 1, l0 + h - 1);
    }

    // The two points must make a tangent of the print across its two halves: one point in
    // each half (rows from LDeb + h on make the lower half) and, between them, no loaded cell
    // wholly beyond the line through them. On a print whose edge runs straight from the forefoot towards the
    // heel (the lateral edge of a normal foot, its midfoot in contact) the outermost cell of each half lies
    // at the middle row: the two points fall together, or stay on one side of the middle, or cut the print.
    // They are then replaced by the print's tangent across the middle: the edge of the print's convex hull on
    // the scanned side that joins a row of the upper half to a row of the lower half, its two ends the hull's
    // corners. A half without any loaded cell leaves the points as found.
    const int sign = tgType == tgInterne ? 1 : -1; // outwards: towards the scan's start
    struct TEdgePoint {
        int x, y;
    };
    std::vector<TEdgePoint> edge;
    for (int r = rFirst; r <= rLast; ++r)
        if (tab[std::size_t(r)][IDvalue] != 0) edge.push_back({tab[std::size_t(r)][IDx], r});
    const int split = l0 + h;
    const bool upper =
        std::any_of(edge.begin(), edge.end(), [&](const TEdgePoint& e) { return e.y < split; });
    const bool lower =
        std::any_of(edge.begin(), edge.end(), [&](const TEdgePoint& e) { return e.y >= split; });
    if (!upper || !lower) return;
    // How far q lies outwards of the line a-b (a above b) along its row, times (b.y - a.y):
    // above 0 beyond the line.
    const auto beyond = [sign](TEdgePoint a, TEdgePoint b, TEdgePoint q) {
        return sign * ((q.x - a.x) * (b.y - a.y) - (b.x - a.x) * (q.y - a.y));
    };
    TPointF& p1 = tgType == tgInterne ? xyTgInterne[1] : xyTgExterne[1];
    TPointF& p3 = tgType == tgInterne ? xyTgInterne[3] : xyTgExterne[3];
    const TEdgePoint a{int(p1.X), int(p1.Y)}, b{int(p3.X), int(p3.Y)};
    const bool found =
        std::any_of(edge.begin(), edge.end(),
                    [&](const TEdgePoint& e) { return e.x == a.x && e.y == a.y; }) &&
        std::any_of(edge.begin(), edge.end(), [&](const TEdgePoint& e) { return e.x == b.x && e.y == b.y; });
    // A cell between the two points lies wholly beyond the line when its centre is beyond it
    // by more than half a sensor along its row.
    if (found && a.y < split && b.y >= split &&
        std::none_of(edge.begin(), edge.end(), [&](const TEdgePoint& q) {
            return q.y >= a.y && q.y <= b.y && 2 * beyond(a, b, q) > b.y - a.y;
        }))
        return; // a tangent already
    // The hull's chain on the scanned side, rows downwards, corners only.
    std::vector<TEdgePoint> hull;
    for (const TEdgePoint& q : edge) {
        while (hull.size() >= 2 && beyond(hull[hull.size() - 2], q, hull.back()) <= 0)
            hull.pop_back();
        hull.push_back(q);
    }
    for (std::size_t k = 0; k + 1 < hull.size(); ++k)
        if (hull[k].y < split && hull[k + 1].y >= split) {
            p1 = TPointF{float(hull[k].x), float(hull[k].y)};
            p3 = TPointF{float(hull[k + 1].x), float(hull[k + 1].y)};
            return;
        }
}

int TResZone::FindFrontFoot() {
    const TSample& s = *RefSample;
    std::vector<int> count(std::size_t(std::max<int>(s.NbrCptY, 0)), 0);
    int top = -1, bottom = -1;
    for (int r = 0; r < s.NbrCptY; ++r) {
        for (int c = 0; c < s.NbrCptX; ++c)
            count[std::size_t(r)] += AtOrAboveFilter(cell(s, c, r));
        if (count[std::size_t(r)] > 0) {
            if (top < 0) top = r;
            bottom = r;
        }
    }
    if (top < 0) {
        FootBegin = s.NbrCptY - 1;
        return HEAD;
    }
    FootBegin = top;
    // The rows between the toes and the ball of the foot lie in the front part of the print:
    // the least loaded row there that has a more loaded row both in front of it (the toes)
    // and behind it (the metatarsal heads); the one nearest the heel among equals.
    const int last = std::min(bottom - 1, top + int(std::ceil(kFrontPart * (bottom - top + 1))));
    int result = -1;
    for (int r = top + 1; r <= last; ++r) {
        const int n = count[std::size_t(r)];
        const bool toes = std::any_of(count.begin() + top, count.begin() + r, [n](int v) { return v > n; });
        const bool ball =
            std::any_of(count.begin() + r + 1, count.begin() + last + 1, [n](int v) { return v > n; });
        if (toes && ball && (result < 0 || n <= count[std::size_t(result)])) result = r;
    }
    // Without toes in contact the forefoot starts with the print.
    return (result < 0 ? top : result) + 1;
}

bool TResZone::GetAxisPoints(std::uint8_t Keldroite, TPoint& pt1, TPoint& pt2) {
    const TSample& s = *RefSample;
    switch (Keldroite) {
    case tgIntGauche:
        pt1 = rounded(xyTgInterne[1]);
        pt2 = rounded(xyTgInterne[3]);
        break;
    case tgExtGauche:
        pt1 = rounded(xyTgExterne[1]);
        pt2 = rounded(xyTgExterne[3]);
        break;
    case AxeMeca: {
        float aI = 0, bI = 0, aE = 0, bE = 0;
        CalcEquationDroite(xyTgInterne[1], xyTgInterne[3], aI, bI);
        CalcEquationDroite(xyTgExterne[1], xyTgExterne[3], aE, bE);
        pt1.X = aE != aI ? vantri::TruncToInt((double(bI) - bE) / (double(aE) - aI)) : 1;
        pt1.Y = vantri::TruncToInt(double(pt1.X) * aE + bE);
        break;
    }
    case HorizTalon: {
        int r = 47;
        for (int row = s.NbrCptY - 1; row >= 0; --row)
            if (s.CheckRow(tfTwice, std::uint16_t(row))) {
                r = row + 1;
                break;
            }
        pt1 = TPoint{5, r};
        pt2 = TPoint{s.NbrCptX - 5, r};
        break;
    }
    case HorizAvant:
    case AvantOrteil: {
        int r = FindFrontFoot();
        if (Keldroite == AvantOrteil) r = FootBegin;
        if (r < 0) r = 2;
        pt1 = TPoint{5, r};
        pt2 = TPoint{s.NbrCptX - 5, r};
        break;
    }
    default:
        break;
    }
    return true;
}

int TResZone::BuildZone(TPointF AM1, TPointF AM2, TPointF B1, TPointF B2, int y0, int y1, int y2, int y3,
                        int y4) {
    const TSample& s = *RefSample;
    CaptZone.assign(NB_ZONES, TZone{});
    ZoneCells.assign(NB_ZONES, {});
    // Which side of the line p1-p2 the centre of cell (c, r) lies on, along its row: below 0
    // towards the first columns, 0 on the line. Exact for lines through cell centres, so that
    // a foot and its mirror image with mirrored lines put every cell in the mirrored zone.
    const auto side = [](double c, double r, TPointF p1, TPointF p2) {
        const double dy = double(p2.Y) - p1.Y;
        if (dy == 0) return c - p1.X; // no slope along the foot: the column of its first end
        const double d = (c - p1.X) * dy - (double(p2.X) - p1.X) * (r - p1.Y);
        return dy > 0 ? d : -d;
    };
    // Rows count from 1, as the band rows given.
    for (int r = 1; r <= s.NbrCptY; ++r) {
        int band;
        if (y0 <= r && r < y1)
            band = 0;
        else if (y1 <= r && r < y2)
            band = 1;
        else if (y2 <= r && r < y3)
            band = 2;
        else if (y3 <= r && r <= y4)
            band = 3;
        else
            continue;
        for (int c = 0; c < s.NbrCptX; ++c) {
            if (!AtOrAboveFilter(cell(s, c, r - 1))) continue;
            // Outwards is towards the first columns on the left foot, the last on the other.
            const double out = RefFoot == tfLeft ? -1 : 1;
            int third; // 0 outer, 1 middle, 2 inner
            if (out * side(c, r - 1, B1, B2) >= 0)
                third = 0;
            else if (out * side(c, r - 1, AM1, AM2) >= 0)
                third = 1;
            else
                third = 2;
            const std::size_t n = std::size_t(zoneNumber(band, third) - 1);
            const std::int32_t index = (r - 1) * s.NbrCptX + c;
            TZone& z = CaptZone[n];
            if (z.nbItem < NB_ITEM_IN_ZONE) z.liste[std::size_t(z.nbItem++)] = index;
            ZoneCells[n].push_back(index);
        }
    }
    return 1;
}
