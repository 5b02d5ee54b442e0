/*
 * Judges each foot of one pressure image and derives its geometry from the cells that pass a
 * threshold. Almost everything rests on a foot's first and last rows, and the band limits are
 * percentages of the distance between them, measured up from the last row. The arch type needs
 * only those rows. CalculAxeMeca fills the per-foot arrays, and CalculCPEIindex calls it itself,
 * while CalculGasc reads what it left behind. Both of these overwrite the shared line members such
 * as aMeca and aForeF, so those hold the values of the latest call only.
 */
#include "model/cushion.h"

#include "model/bounded.h"
#include "model/helpers.h"
#include "model/sample.h"

#include <algorithm>
#include <cmath>

namespace {

double distance(TPointF a, TPointF b) {
    return std::hypot(double(a.X) - b.X, double(a.Y) - b.Y);
}

// Index into the per-foot arrays; -1 for tfTwice.
int sideOf(TFoot Foot) {
    return Foot == tfLeft ? 0 : (Foot == tfRight ? 1 : -1);
}

} // namespace

// Keeps the address of S2, so the image must outlive this object. dimImage can be computed from
// NbCapX and NbCapY because the class declares them before it.
TCushion::TCushion(const TSample& S2, int fSize)
    : NbCapX(S2.NbrCptX), NbCapY(S2.NbrCptY), dimImage(NbCapX * NbCapY), pointure(fSize), RefSample(&S2) {}

bool TCushion::rowActive(TFoot tf, int row, std::uint8_t filter) const {
    // The range test must come before the cast: row -1 would otherwise become 65535.
    return row >= 0 && row < NbCapY && RefSample->CheckRow(tf, std::uint16_t(row), filter);
}

std::uint8_t TCushion::FootprintFilter(TFoot tf) const {
    const TRect half = RefSample->FootRect(tf);
    int top = 0;
    for (int row = 0; row < NbCapY; ++row) {
        const std::uint8_t* p = RefSample->Buffer.data() + std::size_t(row) * NbCapX;
        for (int c = half.Left; c <= half.Right; ++c)
            top = std::max<int>(top, p[c]);
    }
    if (top > locFilter) return locFilter;
    // A maximum of 51 gives 51 * 80 / 255 = 16, and an empty half gives 0.
    return std::uint8_t(top * locFilter / kRawFullScale);
}

// Walks down from the toes until the print is confirmed. With rows 10 to 15 active it returns 15.
// With rows 10 and 11 active, 12 empty and 13 active it returns 13, the first row after the gap.
int TCushion::GetFirstActiveLine(TFoot tf) {
    const std::uint8_t filter = FootprintFilter(tf);
    int first = -1, gapEnd = -1, row = 0;
    bool found = false;
    while (row < NbCapY && !found) {
        if (rowActive(tf, row, filter)) {
            if (first < 0) first = row;
            if (gapEnd > 0 || (first > 0 && first + 4 < row)) found = true;
        } else if (first > 0) {
            // gapEnd trails the current empty row by one. If row 10 is active and rows 11 to 16
            // are empty, gapEnd reaches 15 at row 16, the difference exceeds 4 and the search goes
            // back to row 10.
            gapEnd = row - 1;
            if (gapEnd - first > 4) {
                row = first;
                found = true;
            }
        }
        if (!found) ++row;
    }
    return row;
}

int TCushion::GetLastActiveLine(TFoot tf) {
    // Uses the run's threshold CurFilter, not the FootprintFilter value that finds the first row.
    for (int row = NbCapY - 1; row >= 1; --row)
        if (rowActive(tf, row, CurFilter)) return row;
    return -1;
}

int TCushion::CalculRapportSurfMedio(TFoot Foot) {
    const int f = GetFirstActiveLine(Foot), l = GetLastActiveLine(Foot);
    // The band lies strictly between b and a. For rows 10 to 110, a = 110 - 30 = 80 and b = 110 -
    // 65 = 45, so rows 46 to 79 count as mid-foot.
    const int a = l - vantri::RoundToInt((l - f) * 30 / 100.0);
    const int b = l - vantri::RoundToInt((l - f) * 65 / 100.0);
    const int half = NbCapX / 2;
    // Both halves are NbCapX / 2 columns wide; with an odd width the last column belongs to
    // neither.
    const int c0 = Foot == tfLeft ? 0 : half, c1 = Foot == tfLeft ? half - 1 : 2 * half - 1;
    const TSample& s = *RefSample;
    int total = 0, mid = 0;
    for (int k = 0; k < NbCapY; ++k) {
        const std::uint8_t* row = s.Buffer.data() + std::size_t(k) * NbCapX;
        const bool inBand = b < k && k < a;
        for (int c = c0; c <= c1; ++c)
            if (AboveFilter(row[c])) {
                ++total;
                mid += inBand;
            }
    }
    // The zero test avoids a division by zero; 42 band cells out of 200 give 21.
    return total == 0 ? 0 : vantri::RoundToInt(mid * 100.0 / total);
}

// Type of one foot; tcNone when its print has no usable first and last rows.
std::uint16_t TCushion::footArch(TFoot tf, float& ratio) {
    const int f = GetFirstActiveLine(tf), l = GetLastActiveLine(tf);
    // Also catches a first row of NbCapY, the answer when the search confirms nothing, since the
    // last row is at most NbCapY - 1.
    if (f < 0 || l < 0 || l <= f) return tcNone;
    int gaps = 0;
    for (int row = f; row <= l; ++row)
        gaps += !rowActive(tf, row, CurFilter);
    // A broken print is hollow whatever its mid-foot share, so ratio is not written here.
    if (gaps > 0) return tcCavus;
    const int r = CalculRapportSurfMedio(tf);
    ratio = float(r);
    // The same rule for both feet: a share of exactly SeuilPiedPlat is still normal.
    return r > SeuilPiedPlat ? tcFlat : tcNormal;
}

std::uint16_t TCushion::GetTypeArchFromStatic(float& rMedioPG, float& rMedioPD) {
    // footArch writes a share only for an unbroken print, so both are cleared first and stay 0 for
    // a hollow or unjudged foot.
    rMedioPG = 0;
    rMedioPD = 0;
    // Each foot is judged on its own: an empty half does not hide the other foot's print.
    const std::uint16_t left = footArch(tfLeft, rMedioPG);
    const std::uint16_t right = footArch(tfRight, rMedioPD);
    // A hollow left foot (1) and a normal right foot (2) give 1 * 256 + 2 = 258.
    return std::uint16_t(left * 256 + right);
}

TTypePied TCushion::GetGlobalArchRecomandation(std::uint16_t lrResult) {
    const int L = lrResult >> 8, R = lrResult & 0xFF;
    // The order of the tests is the priority: 258 unpacks to hollow and normal, and the pair is
    // reported as normal.
    if (L == tcFlat || R == tcFlat) return tcFlat;
    if (L == tcNormal || R == tcNormal) return tcNormal;
    if (L == tcCavus || R == tcCavus) return tcCavus;
    return tcNone;
}

TTypePied TCushion::GetFootArchRecomandation(TFoot tf, std::uint16_t lrResult) {
    return static_cast<TTypePied>(tf == tfLeft ? lrResult >> 8 : lrResult & 0xFF);
}

TPoint TCushion::getInflexion(TFoot Foot, TTrait side, int /*ligneMax*/) {
    const TSample& s = *RefSample;
    const int half = NbCapX / 2;
    // An image whose maximum is 5 or less, or one too narrow to split, gets the image centre
    // instead of a search.
    if (s.getMax() <= 5 || half < 1) return TPoint{half, NbCapY / 2};
    int start, end, step, extreme;
    if (Foot == tfLeft) {
        if (side == tExterne) {
            // The scan runs from start towards end, with end excluded. extreme begins at the worst
            // possible column for the direction, so that the first real edge replaces it.
            start = 0, end = half - 1, step = 1, extreme = NbCapX - 1;
        } else {
            start = half - 1, end = 0, step = -1, extreme = 0;
        }
    } else if (side == tExterne) {
        start = NbCapX - 1, end = half, step = -1, extreme = 0;
    } else {
        start = half, end = NbCapX - 1, step = 1, extreme = NbCapX - 1;
    }
    // Edge of the print on each row, seen from the scan side; 0 is "no edge".
    const int rows = NbCapY;
    std::vector<int> E(std::size_t(std::max(rows, 1)), 0);
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* row = s.Buffer.data() + std::size_t(r) * NbCapX;
        for (int c = start; c != end; c += step)
            if (AboveFilter(row[c])) {
                E[std::size_t(r)] = c;
                break;
            }
    }
    int f = 0, l = 0;
    for (int r = 0; r < rows; ++r)
        if (E[std::size_t(r)] != 0) {
            f = r;
            break;
        }
    for (int r = rows - 1; r >= 1; --r)
        if (E[std::size_t(r)] != 0) {
            l = r;
            break;
        }
    // Only rows up to the middle of the edge rows matter, so that the heel cannot supply the
    // point: f = 10 and l = 111 give mid = 60.
    const int mid = f + (l - f) / 2;
    // The outermost edge of the front half, then the last row before mid where it occurs.
    for (int r = 0; r <= mid; ++r) {
        const int e = E[std::size_t(r)];
        // Scanning rightwards, the smallest column is outermost, so the \"no edge\" value 0 must
        // be skipped. Scanning leftwards, the largest wins and 0 can never beat extreme.
        if (step > 0 ? (e != 0 && e < extreme) : e > extreme) extreme = e;
    }
    for (int r = 0; r <= mid; ++r) {
        int& e = E[std::size_t(r)];
        // Clears the rows that miss the extreme, so the upward search below stops at the last one
        // that reaches it. Edges 8, 6, 6, 7 on rows 10 to 13, scanned rightwards, give column 6
        // and row 12.
        if (step > 0 ? e > extreme : e < extreme) e = 0;
    }
    for (int r = mid; r < rows; ++r)
        E[std::size_t(r)] = 0;
    // When the extreme lies on the middle row alone no earlier row keeps it: that row is mid.
    int row = mid;
    for (int r = mid; r >= 0; --r)
        if (E[std::size_t(r)] != 0) {
            row = r;
            break;
        }
    return TPoint{extreme, row};
}

bool TCushion::CalculAxeMeca(TFoot Foot) {
    const int s = sideOf(Foot);
    if (s < 0) return false;
    const int f = GetFirstActiveLine(Foot);
    if (f <= 0) return false;
    // The rows are stored before the last check, so a foot without a last row returns false with
    // firstLine and lastLine already changed and its other entries as they were.
    firstLine[s] = f;
    lastLine[s] = GetLastActiveLine(Foot);
    if (lastLine[s] == -1) return false;
    const int first = firstLine[s], last = lastLine[s];
    limitForefoot[s] = last - vantri::RoundToInt((last - first) * 65 / 100.0);

    TPoint in = getInflexion(Foot, tInterne, 0);
    TPoint ex = getInflexion(Foot, tExterne, 0);
    // The inflexion search covers the whole front half and may land above the first footprint row,
    // so both points are brought down to it.
    in.Y = std::max(in.Y, first);
    ex.Y = std::max(ex.Y, first);
    // Keeps the outer point from lying nearer the toes than the inner one: inner row 40 and outer
    // row 35 move the outer point to row 41.
    if (in.Y > ex.Y) ex.Y = in.Y + 1;
    pt_Int[s] = TPointF{float(in.X), float(in.Y)};
    pt_Ext[s] = TPointF{float(ex.X), float(ex.Y)};
    pt_FF[s] = TPointF{float((in.X + ex.X) / 2.0 + 0.5), float((in.Y + ex.Y) / 2.0)};

    TRect heel;
    // The heel is the last 30 % of the print: rows 80 to 110 for a print from 10 to 110.
    heel.Top = last - vantri::RoundToInt((last - first) * 30 / 100.0);
    heel.Bottom = last;
    const TSample& smp = *RefSample;
    auto activeCol = [&](int c) {
        return smp.CheckCol(std::uint16_t(c), std::uint16_t(heel.Top), heel.Bottom);
    };
    const int half = NbCapX / 2;
    if (Foot == tfLeft) {
        heel.Left = 0;
        while (heel.Left <= half - 1 && !activeCol(heel.Left))
            ++heel.Left;
        heel.Right = 0;
        for (int c = half - 1; c >= 1; --c)
            if (activeCol(c)) {
                heel.Right = c;
                break;
            }
    } else {
        heel.Left = half;
        while (heel.Left <= NbCapX - 1 && !activeCol(heel.Left))
            ++heel.Left;
        // Starting from heel.Left makes a heel one column wide end where it begins.
        heel.Right = heel.Left;
        for (int c = NbCapX - 1; c >= heel.Left + 1; --c)
            if (activeCol(c)) {
                heel.Right = c;
                break;
            }
    }
    rc_Heel[s] = heel;
    pt_Heel[s] = TPointF{float((heel.Left + heel.Right) / 2.0), float((heel.Top + heel.Bottom) / 2.0)};
    return true;
}

bool TCushion::CalculCPEIindex(TFoot Foot, std::span<const TPointF> copLst, std::int32_t& cpeiIndex) {
    if (!CalculAxeMeca(Foot)) return false;
    const int s = sideOf(Foot);
    // The path needs a first point and a last point that was measured.
    // Frames without load have no centre: the path runs from the first to the last centre
    // (a point on column 0 counts as not measured, as it always has).
    const auto measured = [](TPointF p) { return HasCdp(p) && p.X != 0; };
    auto firstMeasured = std::find_if(copLst.begin(), copLst.end(), measured);
    auto lastMeasured = std::find_if(copLst.rbegin(), copLst.rend(), measured);
    // One test is enough, because the forward and backward searches look for the same condition
    // and fail together.
    if (lastMeasured == copLst.rend()) return false;
    const TPointF pt1 = *firstMeasured, pt0 = *lastMeasured;
    // From here aMeca and bMeca describe the line between the path's two ends, not the foot's
    // axis; CalculGasc sets them anew.
    CalcEquationDroite(pt0, pt1, aMeca, bMeca);

    TPointF foot;
    const TPointF ext = pt_Ext[s], in = pt_Int[s];
    CalcEquationDroiteOrtho(aMeca, bMeca, TPointF{float(vantri::RoundToInt(ext.X)), float(limitForefoot[s])},
                            aForeF, bForeF, foot);
    CalcEquationDroiteOrtho(
        aMeca, bMeca, TPointF{float(vantri::RoundToInt((double(ext.X) + in.X) / 2)), float(firstLine[s])},
        aOrteil, bOrteil, foot);
    CalcEquationDroiteOrtho(aMeca, bMeca,
                            TPointF{float(vantri::RoundToInt(double(in.X) + 2)), float(rc_Heel[s].Top)},
                            aTalon, bTalon, foot);

    // The point of the path nearest the forefoot line within 3 rows of the forefoot centre.
    std::size_t index = std::size_t(firstMeasured - copLst.begin());
    // Starting from the first measured point leaves a valid index when no centre falls within the
    // 3 rows.
    double best = 1000;
    for (std::size_t i = 0; i < copLst.size(); ++i) {
        const TPointF p = copLst[i];
        if (!HasCdp(p)) continue;
        if (!(p.Y > pt_FF[s].Y - 3 && p.Y < pt_FF[s].Y + 3)) continue;
        // The gap is measured along the column, in rows, not at a right angle to the line.
        const double d = std::fabs(double(p.Y) - (double(aForeF) * p.X + bForeF));
        if (d < best) {
            best = d;
            index = i;
        }
    }
    const TPointF M{float(vantri::RoundToInt(copLst[index].X)), float(vantri::RoundToInt(copLst[index].Y))};
    float aSeg = 0, bSeg = 0;
    TPointF I;
    CalcEquationDroiteOrtho(aMeca, bMeca, M, aSeg, bSeg, I);
    const double pitch = RefSample->DimCptX;
    const double e = distance(M, I) * pitch;
    // The width is taken along the line through M, from the outer point to where that line meets
    // the inner point's column. The pitch scales e and w alike and cancels in the ratio.
    const double w = distance(ext, TPointF{in.X, float(double(aSeg) * in.X + bSeg)}) * pitch;
    // e = 4 and w = 20 give 2000, that is 20.00 %. A zero width becomes NaN, so the finite test
    // below handles it together with any other unusable result.
    const double index10000 = w != 0 ? 10000 * e / w : std::nan("");
    if (!std::isfinite(index10000)) {
        cpeiIndex = kCpeiUndefined;
        return false;
    }
    cpeiIndex = vantri::RoundToInt(index10000);
    return true;
}

bool TCushion::CalculGasc(TFoot Foot, std::vector<std::uint8_t>& mask, int /*theDimCapX*/) {
    const int s = sideOf(Foot);
    if (s < 0) return false;
    mask.assign(std::size_t(std::max(dimImage, 0)), 255);
    const double x0 = vantri::RoundToInt(double(pt_Int[s].X) + 2);
    const TRect heel = rc_Heel[s];
    TPointF foot;

    // The axis joins the forefoot centre to the heel centre, and the lines after it are built from
    // it, so it has to come first.
    CalcEquationDroite(pt_FF[s], pt_Heel[s], aMeca, bMeca);
    CalcEquationDroiteOrtho(aMeca, bMeca, TPointF{float(x0), float(firstLine[s])}, aOrteil, bOrteil, foot);
    CalcEquationDroiteOrtho(aMeca, bMeca, TPointF{float(x0), float(limitForefoot[s])}, aForeF, bForeF, foot);
    CalcEquationDroiteOrtho(aMeca, bMeca, TPointF{float(x0), float(heel.Top)}, aTalon, bTalon, foot);
    CalcEquationDroiteOrtho(aMeca, bMeca, TPointF{float(x0), float(heel.Top + (heel.Bottom - heel.Top) / 2)},
                            aMiTalon, bMiTalon, foot);
    // Heel strike: the axis at the last row, reached from a point two columns into the foot's half.
    float aAttack = 0, bAttack = 0;
    const int strikeX = Foot == tfLeft ? 2 : NbCapX / 2 + 2;
    CalcEquationDroiteOrtho(aMeca, bMeca, TPointF{float(strikeX), float(lastLine[s])}, aAttack, bAttack,
                            pt_attaq[s]);
    // Only the column of the computed point is kept; the row is set to the last row of the print.
    pt_attaq[s].Y = float(lastLine[s]);

    // Three lines parallel to the axis, at 34 %, 67 % and 83.5 % of the way from the inner
    // to the outer inflexion point.
    float* slopes[3] = {&aPar1, &APar2, &APar3};
    float* intercepts[3] = {&bPar1, &bPar2, &bPar3};
    const double shares[3] = {0.34, 0.67, 0.835};
    for (int k = 0; k < 3; ++k) {
        // With the inner point on column 20 and the outer one on column 5, the 34 % line passes
        // through 20 - 5.1 = 14.9.
        const double px = pt_Int[s].X + shares[k] * (double(pt_Ext[s].X) - pt_Int[s].X);
        const double py = pt_Int[s].Y + shares[k] * (double(pt_Ext[s].Y) - pt_Int[s].Y);
        *slopes[k] = aMeca;
        *intercepts[k] = float(py - px * double(aMeca));
    }
    // The row loop divides by each of these slopes, so none may be 0.
    for (float* a : {&aMeca, &aPar1, &APar2, &APar3})
        if (*a == 0) *a = 1;

    const TSample& smp = *RefSample;
    const bool left = Foot == tfLeft;
    nbPoints = 0;
    for (int i = 0; i < NbCapY; ++i) {
        // Solves y = a.x + b for the column at row i. The axis column is rounded, while the three
        // parallels stay fractional.
        const int c = vantri::RoundToInt((i - double(bMeca)) / aMeca);
        const double N = (i - double(bPar1)) / aPar1;
        const double Mp = (i - double(bPar2)) / APar2;
        const double L = (i - double(bPar3)) / APar3;
        for (int j = 0; j < NbCapX; ++j) {
            const std::size_t idx = std::size_t(j) + std::size_t(i) * std::size_t(NbCapX);
            // Cells not above the threshold keep 255 and are not counted in nbPoints.
            if (!AboveFilter(smp.Buffer[idx])) continue;
            ++nbPoints;
            // The zone limits are sloping lines, so their row is worked out again for each column.
            const int yF = vantri::RoundToInt(j * double(aForeF) + bForeF);
            const int yT = vantri::RoundToInt(j * double(aTalon) + bTalon);
            // The medial side has the higher columns on the left foot and the lower ones on the
            // right foot.
            const bool medial = left ? j > c : j < c;
            const double x = j + 0.5;
            std::uint8_t& m = mask[idx];
            if (i <= firstLine[s]) {
                m = medial ? 0 : 1;
            } else if (i < yF) {
                // The tests run from the medial edge outwards, and the first that holds decides.
                // On a left foot with N = 14.2, c = 13, Mp = 9.6 and L = 7.1, column 10 has its
                // centre at 10.5 and gets zone 4.
                if (left)
                    m = x > N ? 2 : x > c ? 3 : x > Mp ? 4 : x > L ? 5 : 6;
                else
                    m = x < N ? 2 : x < c ? 3 : x < Mp ? 4 : x < L ? 5 : 6;
            } else if (i < yT) {
                // Medial midfoot cells and those on the axis column keep 255, although nbPoints
                // has counted them.
                if (left ? j < c : j > c) m = 7;
            } else {
                // Comparing with left mirrors the test: zone 8 is at or beyond the axis on the
                // left foot and before it on the right.
                m = (x >= c) == left ? 8 : 9;
            }
        }
    }
    return true;
}

bool TCushion::CalculMax9(TFoot, std::vector<std::uint8_t>&, int) {
    return false;
}

bool TCushion::CalculMax9_2(TFoot, std::vector<std::uint8_t>&, int) {
    return false;
}
