/*
 * Measures foot pressure recordings by zones, in divisions of two, seven, ten and twelve zones.
 * The two, seven and twelve zone paths measure each frame through MeasureRect or MeasureCells, and
 * ZoneCurves turns the results into curves whose index is the image number, with a 0 in front. The
 * ten zone path instead takes a mask from the prepared maximum image, lays it over the shifted
 * frames and keeps its figures in a sectioned text store. Geometry, axes, shape marks and stored
 * results belong to the caller and are passed in, so a moved point must be applied to them before
 * the zones are computed again.
 */
#include "model/zonecalc.h"

#include "model/acquisition.h"
#include "model/bounded.h"
#include "model/cushion.h"
#include "model/helpers.h"
#include "model/resdyn.h"
#include "model/reszone.h"
#include "model/rounding.h"
#include "model/sample.h"
#include "model/samplelist.h"
#include "model/settings.h"
#include "model/texts.h"

#include <QColor>
#include <QCoreApplication>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace zones {

using vantri::RoundToInt;
using vantri::TruncToInt;

// --- Shared -------------------------------------------------------------------------------------

TMeasureContext TMeasureContext::Of(const TAcqDynamique& acq, int poids) {
    // The reference sum is that of the whole recording, not of one frame, so frames measured with
    // the same context stay on one scale and their curves can be compared.
    return {poids, acq.SommeMax, ::PoidsBin(poids, acq.coefPoids, acq.SommeMax)};
}

namespace {

// Bounds are inclusive, hence the - 1 on the right and bottom. A rectangle wholly outside the
// image comes back inverted (Right < Left or Bottom < Top), which RectPressures takes as empty.
TRect Clipped(const TSample& s, TRect r) {
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, int(s.NbrCptX) - 1);
    r.Bottom = std::min(r.Bottom, int(s.NbrCptY) - 1);
    return r;
}

// The pressures of a rectangle of an image (bounds included, clipped to the image) with the
// measure's weight, without display factors; nothing for an empty rectangle or image.
std::optional<TResPression> RectPressures(const TSample& s, TRect r, const TMeasureContext& c) {
    r = Clipped(s, r);
    // Empty rectangles are a normal input: a split at row 0 gives a fore zone ending at row -1,
    // and a collapsed band of the seven zones ends before it starts.
    if (r.Right < r.Left || r.Bottom < r.Top || s.Buffer.empty()) return std::nullopt;
    TResPression p(&s);
    p.ComputeRaw(r);
    // The weight is clamped before the cast because a 16-bit value wraps: 70000 would otherwise
    // become 4464, and -1 would become 65535.
    p.ComputePressionsDyn(std::uint16_t(std::clamp(c.poids, 0, 65535)), c.sommeMax, c.poidsBin);
    return p;
}

// Applies the display units to surface and pressures but leaves the sum raw. Force is not filled
// in here; ForcePercent derives it from the converted fields.
TResultGlo Displayed(const TResPression& r) {
    TResultGlo g;
    g.Surface = float(r.Surface * CoeffUnitSurface);
    g.Maximum = float(r.MaxVal * CoeffUnitPressure);
    g.Average = float(r.MoyennePression * CoeffUnitPressure);
    g.Somme = float(r.SommePressionRaw);
    return g;
}

// The quantities a zone curve can show.
enum class TQuantity { Force, Surface, Average, Maximum };

double QuantityOf(const TResultGlo& g, TQuantity q, double forceMax) {
    switch (q) {
    case TQuantity::Force:
        return ForcePercent(g, forceMax);
    case TQuantity::Surface:
        return g.Surface;
    case TQuantity::Average:
        return g.Average;
    case TQuantity::Maximum:
        return g.Maximum;
    }
    // Reached only for a value outside the enumerators; the cases above return for the four
    // quantities.
    return 0;
}

// The curves of one zone over a foot's recording: for each quantity asked (in the order
// asked) a leading point 0, then the value of the zone measured on each image.
template <std::size_t N, class Measure>
std::array<std::vector<double>, N> ZoneCurves(const TSampleList& list, const Measure& measure,
                                              const std::array<TQuantity, N>& quantities, double forceMax) {
    // Each frame is measured once and its N quantities are read from that one result, so the
    // curves of a zone have equal length, list.Count() + 1, and agree with each other at each
    // index.
    std::array<std::vector<double>, N> curves;
    for (auto& c : curves) {
        c.reserve(std::size_t(list.Count()) + 1);
        // The leading 0 makes index k stand for image k counted from 1. CalculIntersection and
        // Zone12Grid rely on this, so dropping it would shift their results by one image.
        c.assign(1, 0.0);
    }
    for (int i = 0; i < list.Count(); ++i) {
        const TResultGlo g = measure(list[i]);
        for (std::size_t k = 0; k < N; ++k)
            curves[k].push_back(QuantityOf(g, quantities[k], forceMax));
    }
    return curves;
}

// The abscissa labels of a foot's images.
std::vector<int> Labels(const TAcqDynamique& acq, TFoot foot, bool images) {
    // There is no label for the leading 0 of the curves: labels[i] belongs to curve point i + 1.
    std::vector<int> labels;
    const int count = FootList(acq, foot).Count();
    labels.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        labels.push_back(AbscissaOf(i + 1, images, acq.Freq));
    return labels;
}

} // namespace

TResultGlo MeasureRect(const TSample& s, TRect r, const TMeasureContext& c) {
    // An empty rectangle yields a default result instead of an error, so a zone without cells
    // still gets a point for each image.
    const std::optional<TResPression> p = RectPressures(s, r, c);
    return p ? Displayed(*p) : TResultGlo{};
}

TResultGlo MeasureCells(const TSample& s, const std::vector<std::int32_t>& cells, const TMeasureContext& c) {
    // Unlike RectPressures nothing is clipped here: the cell indices found on the maximum image
    // are used unchanged on each frame, so they must have been made for an image of the same width
    // and height.
    if (cells.empty() || s.Buffer.empty()) return {};
    TResPression p(&s);
    p.ComputeRawCells(cells);
    p.ComputePressionsDyn(std::uint16_t(std::clamp(c.poids, 0, 65535)), c.sommeMax, c.poidsBin);
    return Displayed(p);
}

double ForcePercent(const TResultGlo& g, double forceMax) {
    // The comparisons are negated so that NaN also ends in 0. A zone without surface carries no
    // force, and a missing reference force must not become a divisor.
    if (!(forceMax > 0) || !(g.Surface > 0)) return 0;
    return DisplayedForceNewtons(g) * 100 / forceMax;
}

// Returns a reference into acq, so the recording has to outlive its use. Any foot other than
// tfRight reads the left side.
const TSampleList& FootList(const TAcqDynamique& acq, TFoot foot) {
    return foot == tfRight ? acq.SampleRight : acq.SampleLeft;
}
// The pointer is borrowed from acq, which keeps ownership, and is null when that foot has no
// maximum image; callers test it first.
const TSample* FootMax(const TAcqDynamique& acq, TFoot foot) {
    return foot == tfRight ? acq.SampleMaxRight.get() : acq.SampleMaxLeft.get();
}
const TResDyn* FootRes(const TAcqDynamique& acq, TFoot foot) {
    return foot == tfRight ? acq.ResRight.get() : acq.ResLeft.get();
}

int AbscissaOf(int k, bool images, int freq) {
    // k counts from 1, so image 3 at 50 Hz is labelled 60 ms. Without a usable frequency the image
    // number stands in for the time.
    if (images || freq <= 0) return k;
    return int(vantri::RoundHalfEven(double(k) * 1000 / freq));
}

// --- Two zones ----------------------------------------------------------------------------------

int SplitRow(int pos, int height, int rows) {
    if (height <= 0 || rows <= 0) return 0;
    // A pointer at 150 of 300 pixels over 40 rows gives row 20. The result may equal rows, which
    // puts the whole foot in the fore zone and leaves the rear one empty.
    return std::clamp(RoundToInt(double(pos) * rows / height), 0, rows);
}

// Finds where the rear curve R falls to or below the fore curve F. With F = 0, 0, 10, 40, 60 and R
// = 0, 50, 30, 20, 0 at 50 Hz, m is 5 and the curves cross after point 2, so t = 2 and ms = 40.
// The rear contact lasts to point 4 and firstAv is 1, which gives pAv = 25, pAr = 50 and pTo = 40.
TIntersection CalculIntersection(const std::vector<double>& F, const std::vector<double>& R, int freq) {
    TIntersection r;
    const int m = int(std::min(F.size(), R.size()));
    // A single common point is just the leading 0, so there is nothing to intersect and the result
    // keeps its default values.
    if (m <= 1) return r;
    r.valid = true;
    for (int k = 1; k <= m - 2; ++k) {
        if (R[std::size_t(k)] == F[std::size_t(k)]) {
            r.t = k;
            break;
        }
        // The crossing lies between k - 1 and k; the earlier point is taken.
        if (R[std::size_t(k)] < F[std::size_t(k)]) {
            r.t = k - 1;
            break;
        }
    }
    // A rear zone loaded to the end of the step ends its contact with the step's last point
    // (so its share stays a share of the rear contact, never above 100 %).
    r.lastAr = std::max(m - 1, 1);
    // The scan starts at 1 because point 0 is 0 for any curve and would pass for the end of
    // contact. Point m - 1 needs no test, being the default set above.
    for (int k = 1; k <= m - 2; ++k)
        if (R[std::size_t(k)] == 0) {
            r.lastAr = k;
            break;
        }
    // Looks one point ahead, so firstAv is a point whose successor is loaded. A found value is at
    // most m - 2, which keeps the divisor m - firstAv below at 2 or more.
    for (int k = 1; k <= m - 2; ++k)
        if (F[std::size_t(k + 1)] > 0) {
            r.firstAv = k;
            break;
        }
    r.ms = freq > 0 ? int(vantri::RoundHalfEven(double(r.t) * 1000 / freq)) : 0;
    // The fore zone's share before the intersection: none when the curves meet (or never meet,
    // point 0) before the fore zone's first load, never a negative share.
    r.pAv = std::max(0, int(vantri::RoundHalfEven(double(r.t - r.firstAv) * 100 / (m - r.firstAv))));
    r.pAr = int(vantri::RoundHalfEven(double(r.t) * 100 / std::max(r.lastAr, 1)));
    r.pTo = int(vantri::RoundHalfEven(double(r.t) * 100 / m));
    return r;
}

TZone2Foot ComputeZone2Foot(const TAcqDynamique& acq, TFoot foot, int splitRow, int poids, double forceMax,
                            bool images) {
    TZone2Foot z;
    const TSampleList& list = FootList(acq, foot);
    const TMeasureContext c = TMeasureContext::Of(acq, poids);
    int rows = 0, cols = 0;
    // The grid size is read from the first frame. Without frames rows stays 0, the split is
    // clamped to 0 and both curves hold just their leading point.
    if (list.Count() > 0) {
        rows = list[0].NbrCptY;
        cols = list[0].NbrCptX;
    }
    z.splitRow = std::clamp(splitRow, 0, rows);
    // The split row itself belongs to the rear zone: a split at 20 of 40 rows gives rows 0 to 19
    // and 20 to 39, so no cell is counted twice.
    const TRect fore{0, 0, cols - 1, z.splitRow - 1}, rear{0, z.splitRow, cols - 1, rows - 1};
    const auto zoneForce = [&](TRect r) {
        return ZoneCurves<1>(
            list, [&](const TSample& s) { return MeasureRect(s, r, c); }, {TQuantity::Force}, forceMax)[0];
    };
    z.fore = zoneForce(fore);
    z.rear = zoneForce(rear);
    z.labels = Labels(acq, foot, images);
    z.inter = CalculIntersection(z.fore, z.rear, acq.Freq);
    // The load coefficient of the maximum image: rear load over fore load.
    z.charge = QStringLiteral("#");
    if (const TSample* max = FootMax(acq, foot)) {
        // Load is surface times mean pressure, without display factors, since the same factors
        // would cancel in the ratio.
        const auto load = [&](TRect r) {
            const std::optional<TResPression> p = RectPressures(*max, r, c);
            return p ? p->Surface * p->MoyennePression : 0.0;
        };
        const double A = load(fore), B = load(rear);
        // Without a fore load, or without a maximum image, the text stays "#". Loads of 300 at the
        // rear and 200 at the front give "1.50".
        if (A != 0) {
            z.chargeValue = B / A;
            z.charge = QString::asprintf("%.02f", z.chargeValue);
        }
    }
    return z;
}

// Smooths the curve with a ten point mean, looks for sign changes in the slope and turns them back
// into positions on y. For a curve that is not empty it leaves at least two peaks and one trough,
// filling in positions where none were found; an empty curve leaves both lists empty, so readers
// check the sizes.
void DetectShape(const std::vector<double>& y, std::vector<int>& peaks, std::vector<int>& troughs) {
    peaks.clear();
    troughs.clear();
    const int n = int(y.size()) - 1;
    if (n < 0) return;
    constexpr int P = 10;
    // Reading past either end gives 0 instead of failing, and the steps below use this. The
    // smoothed curve therefore drops to 0 after its last window, so a long curve still rising at
    // its end gets a peak at n - 5.
    const auto at = [](const std::vector<double>& v, int i) {
        return i >= 0 && i < int(v.size()) ? v[std::size_t(i)] : 0.0;
    };
    // The last full window starts at n - 9 and ends at n, hence n - 8 means. The other two lists
    // run past the last mean and hold 0 there.
    std::vector<double> M(std::size_t(std::max(n - 8, 0))), S(std::size_t(std::max(n - 5, 0))),
        D(std::size_t(std::max(n - 1, 0)));
    for (int j = 0; j < int(M.size()); ++j) {
        double sum = 0;
        for (int k = 0; k < P; ++k)
            sum += at(y, j + k);
        M[std::size_t(j)] = sum / P;
    }
    // S[k] is the mean of y[k + 5] to y[k + 14], so the difference at l is centred on l + 10. That
    // is why P is added when a position is stored.
    for (int k = 0; k < int(S.size()); ++k)
        S[std::size_t(k)] = at(M, k + P / 2);
    for (int l = 0; l < int(D.size()); ++l)
        D[std::size_t(l)] = at(S, l + 1) - at(S, l);
    // Differences within rounding noise of the curve's size count as flat.
    double top = 0;
    for (double v : S)
        top = std::max(top, std::abs(v));
    // The tolerance scales with the curve, so it works alike for small and large values. For a
    // curve of zeros it is 0 and each sign is 0, so no extremum is found.
    const double flat = top * 1e-9;
    const auto sign = [&](int l) {
        const double d = at(D, l);
        return d > flat ? 1 : (d < -flat ? -1 : 0);
    };
    for (int l = 0; l < int(D.size()); ++l) {
        const int s0 = sign(l);
        // A flat difference cannot start an extremum. The points of a plateau are passed over here
        // after the rising or falling point before them has dealt with it, so a plateau is
        // recorded once.
        if (s0 == 0) continue;
        // A top or a bottom flat over k points is an extremum at its middle (k = 0: a strict
        // sign change at l + P).
        int k = 0;
        while (l + 1 + k < int(D.size()) && sign(l + 1 + k) == 0)
            ++k;
        // A plateau that reaches the end of the curve gives sign 0 here and adds neither a peak
        // nor a trough.
        const int s1 = sign(l + 1 + k);
        // With l = 12 and three flat differences after it, the position is 12 + 1 + 10 = 23.
        const int pos = std::min(l + k / 2 + P, n);
        if (s0 < 0 && s1 > 0)
            troughs.push_back(pos);
        else if (s0 > 0 && s1 < 0)
            peaks.push_back(pos);
    }
    if (peaks.empty()) peaks.push_back(std::min(5, n));
    if (peaks.size() == 1) peaks.push_back(std::clamp(n - 5, 0, n));
    if (troughs.empty()) {
        // The lowest point between the two peaks (a position on the curve).
        const int a = std::min(peaks[0], peaks[1]), b = std::max(peaks[0], peaks[1]);
        int best = a;
        // Searches the raw curve, not the smoothed one. The strict comparison keeps the first of
        // equally low points.
        for (int k = a; k <= b; ++k)
            if (at(y, k) < at(y, best)) best = k;
        troughs.push_back(best);
    }
}

// Gives 100 for equal curves, less the mean relative difference in percent. For 0, 10, 20 against
// 0, 10, 10 the differences are 0 and 0.5, their mean is 25 % and the result is 75. Index 0 is not
// compared.
int CalculSymetrie(const std::vector<double>& a, const std::vector<double>& b) {
    const int N = int(std::max(a.size(), b.size()));
    if (N <= 1) return 100;
    double sum = 0;
    for (int k = 1; k < N; ++k) {
        if (k < int(a.size()) && k < int(b.size())) {
            const double x = a[std::size_t(k)], y = b[std::size_t(k)];
            const double m = std::max(x, y);
            // The difference is taken relative to the larger value, and the test on m avoids
            // dividing by 0 when both points are unloaded, which counts as equal.
            sum += m > 0 ? std::abs(x - y) / m : (x == y ? 0.0 : 1.0);
        } else {
            // A point that just one curve has counts as a full difference, so curves of unequal
            // length lose symmetry for the extra points.
            sum += 1;
        }
    }
    return 100 - int(vantri::RoundHalfEven(sum / (N - 1) * 100));
}

// Recomputes what depends on the marks: peak heights, time shares, the two flanks of the trough
// and their symmetry. It reads y, peaks and troughs, so it has to run after each change to one of
// them.
void CalculPic(TFootShape& f, int count) {
    const int n = int(f.y.size()) - 1;
    const auto y = [&](int i) { return i >= 0 && i <= n ? f.y[std::size_t(i)] : 0.0; };
    const int p1 = f.peaks.size() > 0 ? f.peaks[0] : 0, p2 = f.peaks.size() > 1 ? f.peaks[1] : 0;
    f.pic = {int(vantri::RoundHalfEven(y(p1))), int(vantri::RoundHalfEven(y(p2)))};
    const int c = std::max(count, 1);
    // Shares of the image count in percent: peaks at 10 and 30 of 50 images give 20, 40 and 40.
    // The last share is taken from 100, not from the other two, so truncation can leave the total
    // a little under 100.
    f.time = {p1 * 100 / c, (p2 - p1) * 100 / c, 100 - p2 * 100 / c};
    f.heel.clear();
    f.fore.clear();
    if (!f.troughs.empty()) {
        const int T = f.troughs[0];
        std::vector<double> kept;
        for (int q = 0; q <= n; ++q) {
            // Heights are measured from the trough, and points at or below it are dropped, the
            // trough itself included.
            const double d = y(q) - y(T);
            if (d <= 0) continue;
            if (q <= T)
                f.heel.push_back(d);
            else
                kept.push_back(d);
        }
        // The fore flank is reversed so that both flanks run from the outer end towards the trough
        // and can be compared point by point. For y = 0, 30, 50, 20, 40, 25 with the trough at 3,
        // heel is 10, 30 and fore is 5, 20, which gives a symmetry of 67.
        f.fore.assign(kept.rbegin(), kept.rend());
    }
    f.symmetry = CalculSymetrie(f.heel, f.fore);
}

void MoveShapeMark(TFootShape& f, TShapeMark mark, int pos, int count) {
    const int n = std::max(int(f.y.size()) - 1, 0);
    pos = std::clamp(pos, 0, n);
    // Missing marks are filled in before the assignment so that indices 0 and 1 exist. Peaks
    // beyond the second are left as they are, since CalculPic reads the first two.
    while (f.peaks.size() < 2)
        f.peaks.push_back(f.peaks.empty() ? 0 : f.peaks.back());
    if (f.troughs.empty()) f.troughs.push_back(0);
    if (mark == smCreux)
        f.troughs[0] = pos;
    else
        f.peaks[mark == smPic1 ? 0 : 1] = pos;
    // Without this call the shares, flanks and symmetry would still describe the old mark.
    CalculPic(f, count);
}

std::array<int, 3> LoadTimeStack(const TFootShape& f, int count, bool moreImages) {
    const int p1 = f.peaks.size() > 0 ? f.peaks[0] : 0, p2 = f.peaks.size() > 1 ? f.peaks[1] : 0;
    // Lengths are in images. With 50 images and peaks at 10 and 30 the stack is 10, 20, 20 when
    // moreImages is set and 10, 20, 21 otherwise.
    const int last = moreImages ? count - p2 : count - p2 + 1;
    return {std::max(p1, 0), std::max(p2 - p1, 0), std::max(last, 0)};
}

// Gives three segment lengths, in points, for one bar: row 0 the fore zone, row 1 the rear zone,
// row 2 the whole step. With firstAv = 1, t = 2, lastAr = 4 and m = 5 the rows are 1, 1, 2, then
// 0, 2, 2, then 0, 2, 2. Another row number gives zeros.
std::array<int, 3> IntersectionStack(const TIntersection& i, int m, int row) {
    std::array<int, 3> r{};
    if (!i.valid) return r;
    switch (row) {
    case 0:
        r = {i.firstAv, i.t - i.firstAv, m - i.t - 1};
        break;
    case 1:
        r = {0, i.t, i.lastAr - i.t};
        break;
    case 2:
        r = {0, i.t, m - i.t - 1};
        break;
    default:
        break;
    }
    // The curves can meet before the fore zone's first load, which makes t - firstAv negative; a
    // segment length must not be.
    for (int& v : r)
        v = std::max(v, 0);
    return r;
}

TZone2Total ComputeZone2Total(const std::vector<TResultGlo>& resL, const std::vector<TResultGlo>& resR,
                              int countL, int countR, double forceMax) {
    TZone2Total t;
    t.n = std::max(countL, countR);
    const auto fill = [&](TFootShape& f, const std::vector<TResultGlo>& res, int count) {
        f.count = count;
        // Both feet get n + 1 points, the shorter recording being padded with zeros, so that the
        // symmetry at the end compares equal lengths. The leading point 0 is kept here too.
        f.y.assign(std::size_t(t.n + 1), 0.0);
        for (int i = 0; i < t.n; ++i)
            if (i < count && i < int(res.size()) && forceMax > 0)
                f.y[std::size_t(i + 1)] = double(res[std::size_t(i)].Force) * 100 / forceMax;
        // DetectShape has to come first because CalculPic reads the marks it sets.
        DetectShape(f.y, f.peaks, f.troughs);
        CalculPic(f, count);
    };
    fill(t.left, resL, countL);
    fill(t.right, resR, countR);
    t.symmetryLR = CalculSymetrie(t.left.y, t.right.y);
    return t;
}

// Draws the two paths of the foot on a small picture, fills each row between its outermost drawn
// pixels and takes the pixel count as the enclosed area. The text pairs that area with a ratio to
// the squared length of the path.
TElasticity ComputeElasticity(const TResDyn& res, const TSample& max, int n) {
    TElasticity e;
    e.picture = QImage(100, 100, QImage::Format_RGB32);
    e.picture.fill(Qt::white);
    // At least 1, because both are divisors when the points are scaled to the picture.
    const int cols = std::max<int>(max.NbrCptX, 1), rows = std::max<int>(max.NbrCptY, 1);
    {
        // The inner block ends the painter before the pixels are read and rewritten below through
        // scanLine.
        QPainter p(&e.picture);
        p.setPen(QPen(Qt::black, 1));
        const auto draw = [&](const std::vector<TPointF>& path) {
            QPolygonF poly;
            // n limits how many points are drawn, and a shorter path is not read past its end.
            const int last = std::min<int>(n, int(path.size()));
            for (int i = 0; i < last; ++i) {
                const TPointF& q = path[std::size_t(i)];
                if (!HasCdp(q)) continue; // a frame without load
                poly << QPointF(double(q.X) * 100 / cols, double(q.Y) * 100 / rows);
            }
            if (poly.size() > 1) p.drawPolyline(poly);
        };
        draw(res.CdPTotal);
        draw(res.MaxTotal);
    }
    const QRgb white = qRgb(255, 255, 255), red = qRgb(255, 0, 0);
    for (int y = 0; y < 100; ++y) {
        auto* line = reinterpret_cast<QRgb*>(e.picture.scanLine(y));
        int xmin = 0, xmax = 0;
        bool any = false;
        for (int x = 0; x < 100; ++x)
            if (line[x] != white) {
                if (!any) xmin = x;
                xmax = x;
                any = true;
            }
        // A row whose one drawn pixel is in column 0 is skipped as well as an empty one.
        if (!any || (xmin == 0 && xmax == 0)) continue;
        for (int x = xmin; x <= xmax; ++x)
            line[x] = red;
        e.pixels += xmax - xmin + 1;
    }
    const int W = RoundToInt(double(max.NbrCptX) * max.DimCptX),
              H = RoundToInt(double(max.NbrCptY) * max.DimCptY);
    // The 10000 pixels of the picture stand for the whole sensor area W x H, so 500 pixels on 200
    // x 300 mm are 3000 mm². The 64-bit product is needed because 10000 pixels on 500 x 500 mm
    // already exceed an int.
    e.areaMm2 = int(std::int64_t(e.pixels) * W * H / 10000);
    // Length of the path from its first to its last centre of pressure, in mm.
    const TPointF* first = nullptr;
    const TPointF* last = nullptr;
    // Frames without load are passed over at both ends. A path with one loaded frame has first
    // equal to last, hence length 0 and "#" in the text.
    for (const TPointF& q : res.CdPTotal)
        if (HasCdp(q)) {
            if (!first) first = &q;
            last = &q;
        }
    if (first && last) {
        const double dx = (double(last->X) - first->X) * max.DimCptX,
                     dy = (double(last->Y) - first->Y) * max.DimCptY;
        e.lengthMm = std::sqrt(dx * dx + dy * dy);
    }
    const QString area = QString::asprintf(" %dcm\u00B2 - ", e.areaMm2 / 100);
    // 3000 mm² and a length of 250 mm give 600 x 3000 / 62500 = 28.8, shown as 29%. The test on
    // the length keeps 0 out of the divisor.
    e.text = e.lengthMm > 0
                 ? area + QString::asprintf("%d%%", int(vantri::RoundHalfEven(e.areaMm2 * 600.0 /
                                                                              (e.lengthMm * e.lengthMm))))
                 : area + QStringLiteral("#");
    return e;
}

// --- Seven zones --------------------------------------------------------------------------------

TZone7Geometry DefaultZone7(int W, int H, TFoot foot, int nbZones) {
    // Places a frame over the picture and five dots in it, in pixels. On 200 x 400 the frame runs
    // from 40 to 160 across and from 20 to 380 down, the upper line is at 140 and the lower one at
    // 260. Dots are numbered from 1 and index 0 is not used.
    TZone7Geometry g;
    const int x1 = W * 2 / 10, x2 = W * 8 / 10;
    const int y1 = RoundToInt(H / 20.0), y2 = RoundToInt(H * 19 / 20.0);
    // Built from two corner points, so right() and bottom() give back x2 and y2 exactly; with a
    // width and height they would be one less than the sum. RecupZone and MoveControl read the
    // frame this way.
    g.frame = QRect(QPoint(x1, y1), QPoint(x2, y2));
    const int w = x2 - x1, h = y2 - y1;
    const int up = y1 + h / 3, low = y1 + 2 * h / 3;
    if (foot == tfRight) {
        g.dots[1] = {x1 + w / 3, up};
        g.dots[2] = {x1 + 2 * w / 3, up};
        g.dots[3] = {x1 + 2 * w / 3, low};
    } else {
        g.dots[1] = {x1 + w / 4, up};
        g.dots[2] = {x1 + 2 * w / 4, up};
        g.dots[3] = {x1 + 2 * w / 4, low};
    }
    g.dots[4] = {x1 + w / 2, low};
    g.dots[5] = {x1 + 3 * w / 4, up};
    // A count other than 4 or 5 falls back to 7.
    g.nbZones = nbZones == 4 || nbZones == 5 ? nbZones : 7;
    g.active = {false, true, true, true, true, true};
    if (g.nbZones == 4) {
        // Putting the upper line on the frame's top edge leaves the upper band without height, so
        // RecupZone returns empty rectangles for zones 4 to 6. Their dots are inactive and cannot
        // be dragged.
        for (int i : {1, 2, 5})
            g.dots[std::size_t(i)].setY(y1);
        g.active = {false, false, false, true, true, false};
    } else if (g.nbZones == 5) {
        // Likewise the lower line goes to the bottom edge, which empties zones 0 and 1.
        for (int i : {3, 4})
            g.dots[std::size_t(i)].setY(y2);
        g.active = {false, true, true, false, false, true};
    }
    return g;
}

// Only tests whether dot id may go to p; UpdateMobilPoints does the move and checks no limits, so
// this call belongs before it. A margin of 5 pixels keeps lines and dots from meeting: in the 200
// x 400 layout of a left foot, dot 1 may go from 45 to 125 across and from 25 to 255 down.
bool MoveControl(const TZone7Geometry& g, int id, QPoint p) {
    if (id < 1 || id > 5 || !g.active[std::size_t(id)]) return false;
    const int x1 = g.frame.left(), x2 = g.frame.right(), y1 = g.frame.top(), y2 = g.frame.bottom();
    const int up = g.dots[1].y(), low = g.dots[4].y();
    // Dots 3 and 4 sit on the lower line and are bounded by the upper line and the frame; the
    // other dots are bounded the opposite way.
    const bool yOk =
        (id == 3 || id == 4) ? (p.y() >= up + 5 && p.y() <= y2 - 5) : (p.y() >= y1 + 5 && p.y() <= low - 5);
    bool xOk;
    if (id == 1)
        xOk = p.x() >= x1 + 5 && p.x() <= g.dots[5].x() - 5;
    else if (id == 5)
        xOk = p.x() >= g.dots[1].x() + 5 && p.x() <= x2 - 5;
    else
        xOk = p.x() >= x1 + 5 && p.x() <= x2 - 5;
    return xOk && yOk;
}

// Keeps the dots tied together: 1, 2 and 5 share one height, 3 and 4 share another, and 2 and 3
// share a column. RecupZone reads the two heights from dots 1 and 4 alone, so an untied dot would
// be drawn where no zone border lies.
void UpdateMobilPoints(TZone7Geometry& g, int id, QPoint p) {
    if (id < 1 || id > 5) return;
    g.dots[std::size_t(id)] = p;
    switch (id) {
    case 1:
    case 5:
        for (int i : {1, 2, 5})
            g.dots[std::size_t(i)].setY(p.y());
        break;
    case 2:
        // Dot 3 follows sideways so that the two middle zones keep a common border.
        g.dots[3].setX(p.x());
        g.dots[1].setY(p.y());
        g.dots[5].setY(p.y());
        break;
    case 3:
        g.dots[2].setX(p.x());
        g.dots[4].setY(p.y());
        break;
    case 4:
        g.dots[3].setY(p.y());
        break;
    default:
        break;
    }
}

std::array<TRect, NB_ZONES7> RecupZone(const TZone7Geometry& g, TFoot foot, int W, int H, int cols,
                                       int rows) {
    std::array<TRect, NB_ZONES7> z{};
    if (W <= 0 || H <= 0 || cols <= 0 || rows <= 0) return z;
    const double sx = double(W) / cols, sy = double(H) / rows;
    // Pixels become cells by truncation: with 200 pixels over 20 columns, pixel 40 is in cell 4.
    const auto cx = [sx](int b) { return TruncToInt(b / sx); };
    const auto cy = [sy](int b) { return TruncToInt(b / sy); };
    const auto rect = [&](int xa, int xb, int ya, int yb) {
        // The far border is left to the neighbour: 40 to 100 gives cells 4 to 9, and the zone
        // starting at 100 begins with cell 10.
        return TRect{cx(xa), cy(ya), cx(xb) - 1, cy(yb) - 1};
    };
    const int x1 = g.frame.left(), x2 = g.frame.right(), y1 = g.frame.top(), y2 = g.frame.bottom();
    // Dot 1 stands for the upper line and dot 4 for the lower one.
    const int up = g.dots[1].y(), low = g.dots[4].y();
    const int p1 = g.dots[1].x(), p2 = g.dots[2].x(), p3 = g.dots[3].x(), p4 = g.dots[4].x(),
              p5 = g.dots[5].x();
    // The two branches mirror each other, so a zone number means the same side of the foot on both
    // feet although the columns are swapped.
    if (foot == tfRight) {
        z[0] = rect(x1, p4, low, y2);
        z[1] = rect(p4, x2, low, y2);
        z[2] = rect(x1, p3, up, low);
        z[3] = rect(p2, x2, up, low);
        z[4] = rect(x1, p1, y1, up);
        z[5] = rect(p1, p5, y1, up);
        z[6] = rect(p5, x2, y1, up);
    } else {
        z[0] = rect(p4, x2, low, y2);
        z[1] = rect(x1, p4, low, y2);
        z[2] = rect(p2, x2, up, low);
        z[3] = rect(x1, p3, up, low);
        z[4] = rect(p5, x2, y1, up);
        z[5] = rect(p1, p5, y1, up);
        z[6] = rect(x1, p1, y1, up);
    }
    return z;
}

TZone7Foot ComputeZone7Foot(const TAcqDynamique& acq, TFoot foot, const std::array<TRect, NB_ZONES7>& rects,
                            int poids, double forceMax, bool images) {
    TZone7Foot f;
    f.rects = rects;
    const TSampleList& list = FootList(acq, foot);
    const TMeasureContext c = TMeasureContext::Of(acq, poids);
    f.labels = Labels(acq, foot, images);
    for (int z = 0; z < NB_ZONES7; ++z) {
        const TRect r = rects[std::size_t(z)];
        // This order is the kind number Zone7Range and CoefCharge take: 0 force, 1 surface, 2
        // average, 3 maximum. The twelve zones use a different order.
        f.curves[std::size_t(z)] = ZoneCurves<4>(
            list, [&](const TSample& s) { return MeasureRect(s, r, c); },
            {TQuantity::Force, TQuantity::Surface, TQuantity::Average, TQuantity::Maximum}, forceMax);
    }
    if (const TSample* max = FootMax(acq, foot))
        for (int z = 0; z < 4; ++z) {
            const std::optional<TResPression> p = RectPressures(*max, rects[std::size_t(z)], c);
            if (!p) continue;
            TResultGlo& g = f.maxRes[std::size_t(z)];
            g.Surface = float(p->Surface);
            g.Maximum = float(p->MaxVal);
            g.Average = float(p->MoyennePression);
            g.Force = float(p->Surface * p->MoyennePression);
        }
    return f;
}

std::array<QString, 4> CoefCharge(const std::array<TResultGlo, 4>& r, int kind) {
    std::array<double, 4> q{};
    for (std::size_t k = 0; k < 4; ++k)
        q[k] = kind == 1 ? r[k].Surface : kind == 2 ? r[k].Average : kind == 3 ? r[k].Maximum : r[k].Force;
    const auto ratio = [](double a, double b) {
        return b != 0 ? QString::asprintf("%.02f", a / b) : QStringLiteral("#");
    };
    // Forces of 300, 200, 100 and 50 give 1.50, 2.00, 3.00 and 4.00. A zero divisor shows "#" in
    // its place and leaves the other ratios alone.
    return {ratio(q[0], q[1]), ratio(q[2], q[3]), ratio(q[0], q[2]), ratio(q[1], q[3])};
}

// One range over both feet, so that their charts share a scale. Each curve starts with a 0, so the
// range includes 0, and the margin of 1 keeps it from having no height: values from 0 to 80 give
// -1 to 81.
std::pair<double, double> Zone7Range(const TZone7Foot& l, const TZone7Foot& r, int kind) {
    double lo = 0, hi = 0;
    bool any = false;
    for (const TZone7Foot* f : {&l, &r})
        for (const auto& zone : f->curves)
            for (double v : zone[std::size_t(std::clamp(kind, 0, 3))]) {
                lo = any ? std::min(lo, v) : v;
                hi = any ? std::max(hi, v) : v;
                any = true;
            }
    return {lo - 1, hi + 1};
}

// --- Ten zones ----------------------------------------------------------------------------------

namespace {

// Returns -1 when no column is active, which the caller has to tell apart from column 0.
int FirstActiveCol(const TSample& s) {
    for (int c = 0; c < s.NbrCptX; ++c)
        if (s.CheckCol(std::uint16_t(c), 0, 999)) return c;
    return -1;
}

// The frame moved sideways by dx columns (cells moved out are lost, cells moved in are 0).
TSample Shifted(const TSample& s, int dx) {
    TSample out;
    out.SetBuffer(s.NbrCptX, s.NbrCptY, s.DimCptX, s.DimCptY);
    for (int y = 0; y < s.NbrCptY; ++y)
        for (int x = 0; x < s.NbrCptX; ++x) {
            // Reads from the source side, so each target cell is visited once: with dx = 2, column
            // 5 receives column 3, and columns 0 and 1 have no source.
            const int from = x - dx;
            if (from >= 0 && from < s.NbrCptX)
                out.Buffer[std::size_t(x) + std::size_t(y) * s.NbrCptX] =
                    s.Buffer[std::size_t(from) + std::size_t(y) * s.NbrCptX];
        }
    return out;
}

QString FootSection(TFoot foot) {
    return foot == tfRight ? QStringLiteral("Droit") : QStringLiteral("Gauche");
}
// n counts from 0. The capitals are lost in the store, because Set and Get lower the case of
// section and key; code that walks the sections directly has to compare in lower case.
QString ImageSection(TFoot foot, int n) {
    return (foot == tfRight ? QStringLiteral("ImageR") : QStringLiteral("ImageL")) + QString::number(n);
}
QString Joined(const std::array<int, NB_ZONES10>& v) {
    QString s;
    // The list ends with a comma, so splitting it gives one empty item after the last zone, which
    // Zone10Curve reads as no value.
    for (int x : v)
        s += QString::number(x) + QLatin1Char(',');
    return s;
}

} // namespace

// Builds the zone mask on the prepared maximum image and then applies it to each frame. Failed
// checks return early with a text in error; ok is set at the very end, so a result without it may
// be partly filled.
TZone10Foot ComputeZone10Foot(const TAcqDynamique& acq, TFoot foot, int poids, int pointure) {
    TZone10Foot f;
    const TSample* max = FootMax(acq, foot);
    const TSampleList& list = FootList(acq, foot);
    if (!max || max->NbrCptX < 2 || max->NbrCptY < 2 || list.Count() == 0) {
        f.error = TZoneCalcTx::tr("Pas d'image maximum pour ce pied.");
        return f;
    }
    // SommeMax divides each cell's pressure further down.
    if (acq.SommeMax == 0) {
        f.error = TZoneCalcTx::tr("Référence de poids nulle.");
        return f;
    }
    f.cols = max->NbrCptX;
    f.rows = max->NbrCptY;
    const std::unique_ptr<TSample> prepared = max->Prepare(foot == tfRight);
    // The frames follow the maximum image's move, so that the zone mask fits every frame.
    const int a = FirstActiveCol(*max), b = FirstActiveCol(*prepared);
    // If the first active column moves from 5 to 3, dx is -2 and each frame is moved two columns
    // to the left. Without an active column in either image nothing is moved.
    const int dx = a >= 0 && b >= 0 ? b - a : 0;
    TCushion cushion(*prepared, pointure);
    // The order matters: CalculAxeMeca runs first, and CalculGasc is skipped when it fails. The
    // size test then lets the loops below use one index for mask and buffer.
    if (!cushion.CalculAxeMeca(foot) || !cushion.CalculGasc(foot, f.mask, f.cols) ||
        f.mask.size() != std::size_t(f.cols) * std::size_t(f.rows)) {
        f.error = TZoneCalcTx::tr("Découpage en zones impossible pour ce pied.");
        // Clearing it keeps a mask of the wrong size from being used with cols and rows.
        f.mask.clear();
        return f;
    }
    const int s = foot == tfRight ? 1 : 0;
    // Foot length from its first to its last active row.
    int first = -1, last = -1;
    for (int r = 0; r < f.rows; ++r)
        if (prepared->CheckRow(tfTwice, std::uint16_t(r))) {
            if (first < 0) first = r;
            last = r;
        }
    // Both end rows count: rows 4 to 43 are 40 rows, which at 7 mm make 280 mm.
    f.footLengthMm = first >= 0 ? double(last - first + 1) * prepared->DimCptY : 0;
    // Zone maxima: the first cell wins ties; any value, saturated ones included.
    f.maxCell.fill(QPoint(-1, -1));
    // Starting at -1 lets a zone whose cells hold 0 still get a cell. A zone without cells keeps
    // -1 and the point (-1, -1).
    f.maxValue.fill(-1);
    for (int r = 0; r < f.rows; ++r)
        for (int c = 0; c < f.cols; ++c) {
            const std::size_t i = std::size_t(c) + std::size_t(r) * std::size_t(f.cols);
            const int z = f.mask[i];
            // Mask values from NB_ZONES10 upwards belong to no zone.
            if (z >= NB_ZONES10) continue;
            const int v = prepared->Buffer[i];
            if (v > f.maxValue[std::size_t(z)]) {
                f.maxValue[std::size_t(z)] = v;
                f.maxCell[std::size_t(z)] = QPoint(c, r);
            }
        }
    // Per image: loaded sensors, summed pressure, duration x pressure.
    const double area = double(prepared->DimCptX) * prepared->DimCptY;
    const double k = area > 0 ? double(poids) * 100000.0 / area : 0;
    const double step = acq.Freq > 0 ? 1000.0 / acq.Freq : 0;
    std::array<double, NB_ZONES10> duration{};
    for (int n = 0; n < list.Count(); ++n) {
        const TSample frame = Shifted(list[n], dx);
        TZone10ImageRow row;
        std::array<double, NB_ZONES10> sum{};
        // A frame of another size adds a row without load instead of being dropped, so images[n]
        // stays frame n of the recording.
        if (frame.NbrCptX == f.cols && frame.NbrCptY == f.rows)
            for (std::size_t i = 0; i < f.mask.size(); ++i) {
                const int z = f.mask[i];
                if (z >= NB_ZONES10) continue;
                const int v = frame.Buffer[i];
                if (v <= 0) continue;
                ++row.nbCpt[std::size_t(z)];
                // Each cell is rounded before it is added, so the sum of a zone is the sum of
                // whole values; rounding the total once would give other figures.
                sum[std::size_t(z)] +=
                    double(vantri::RoundHalfEven(v * k / acq.SommeMax * CoeffUnitPressure));
            }
        for (std::size_t z = 0; z < NB_ZONES10; ++z) {
            // Counts the time of unbroken contact and starts again after an unloaded image. At 50
            // Hz a zone loaded on images 1, 2 and 4 gets 20, 40, 0 and 20 ms.
            duration[z] = row.nbCpt[z] > 0 ? duration[z] + step : 0;
            row.pression[z] = int(sum[z]);
            // A sum of 150 on the second loaded image in a row at 50 Hz gives 150 x 40 = 6000.
            row.impulse[z] = int(vantri::RoundHalfEven(sum[z] * duration[z]));
        }
        f.images.push_back(row);
    }
    const auto pt = [](const TPointF& p) { return QPoint(RoundToInt(p.X), RoundToInt(p.Y)); };
    f.avt = pt(cushion.pt_FF[std::size_t(s)]);
    f.arr = pt(cushion.pt_Heel[std::size_t(s)]);
    f.attaq = pt(cushion.pt_attaq[std::size_t(s)]);
    f.ext = pt(cushion.pt_Ext[std::size_t(s)]);
    f.inter = pt(cushion.pt_Int[std::size_t(s)]);
    f.ligneDeb = cushion.firstLine[std::size_t(s)];
    f.nbPoints = cushion.nbPoints;
    // Pairs of a and b in a fixed order; readers find a line by its position in the list.
    f.lines = {std::pair{cushion.aMeca, cushion.bMeca}, {cushion.aOrteil, cushion.bOrteil},
               {cushion.aForeF, cushion.bForeF},        {cushion.aTalon, cushion.bTalon},
               {cushion.aMiTalon, cushion.bMiTalon},    {cushion.aPar1, cushion.bPar1},
               {cushion.APar2, cushion.bPar2},          {cushion.APar3, cushion.bPar3}};
    const auto ptf = [](const TPointF& p) { return QPointF(p.X, p.Y); };
    f.ptExt = ptf(cushion.pt_Ext[std::size_t(s)]);
    f.ptInt = ptf(cushion.pt_Int[std::size_t(s)]);
    f.ptFF = ptf(cushion.pt_FF[std::size_t(s)]);
    f.ptHeel = ptf(cushion.pt_Heel[std::size_t(s)]);
    f.ok = true;
    return f;
}

// A missing section or key gives an empty string, the same as a key stored with an empty value.
// StoreZone10Foot relies on this to see which points are not set yet.
QString TZone10Results::Get(const QString& section, const QString& key) const {
    const auto s = sections.find(section.toLower());
    if (s == sections.end()) return {};
    const auto k = s->second.find(key.toLower());
    return k == s->second.end() ? QString() : k->second;
}

void TZone10Results::Set(const QString& section, const QString& key, const QString& value) {
    // Lowering the case here, in Get and in DecodeZone10Results makes names match however they are
    // spelled. Missing sections and keys are created, and an existing value is replaced.
    sections[section.toLower()][key.toLower()] = value;
}

QByteArray EncodeZone10Results(const TZone10Results& r) {
    QString out;
    // The measurement id gets a section of its own, which DecodeZone10Results puts back into the
    // measurement field instead of the sections.
    out += QStringLiteral("[Mesure]\r\nid=") + r.measurement + QStringLiteral("\r\n");
    for (const auto& [section, keys] : r.sections) {
        out += QLatin1Char('[') + section + QStringLiteral("]\r\n");
        for (const auto& [key, value] : keys)
            out += key + QLatin1Char('=') + value + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

// Reads what EncodeZone10Results writes and passes over what it cannot use: empty lines, comments,
// lines without a key and lines before the first section. When a key occurs twice, the later one
// wins.
TZone10Results DecodeZone10Results(const QByteArray& bytes) {
    TZone10Results r;
    QString section;
    for (const QString& raw : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        // Trimming also removes the carriage return that is left after splitting at the line feed.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || section.isEmpty()) continue;
        // Cuts at the first equals sign, so a value may contain others.
        const QString key = line.left(eq).trimmed().toLower(), value = line.mid(eq + 1).trimmed();
        if (section == QStringLiteral("mesure")) {
            if (key == QStringLiteral("id")) r.measurement = value;
        } else {
            r.sections[section][key] = value;
        }
    }
    return r;
}

void StoreZone10Foot(TZone10Results& r, const QString& measurement, TFoot foot, const TZone10Foot& f) {
    // The store holds one measurement at a time; a new id also drops what was stored for the other
    // foot.
    if (r.measurement != measurement) {
        r.sections.clear();
        r.measurement = measurement;
    }
    const QString prefix = (foot == tfRight ? QStringLiteral("imager") : QStringLiteral("imagel"));
    // Removes this foot's old image sections first, so that a shorter recording leaves none of the
    // former images behind. The number test spares sections that just begin with the same word,
    // and the prefix is in lower case because the stored names are.
    for (auto it = r.sections.begin(); it != r.sections.end();) {
        bool number = false;
        it->first.mid(prefix.size()).toInt(&number);
        if (it->first.startsWith(prefix) && number)
            it = r.sections.erase(it);
        else
            ++it;
    }
    for (int n = 0; n < int(f.images.size()); ++n) {
        const TZone10ImageRow& row = f.images[std::size_t(n)];
        r.Set(ImageSection(foot, n), QStringLiteral("nbCpt"), Joined(row.nbCpt));
        r.Set(ImageSection(foot, n), QStringLiteral("pression"), Joined(row.pression));
        r.Set(ImageSection(foot, n), QStringLiteral("impulse"), Joined(row.impulse));
    }
    const QString s = FootSection(foot);
    const auto put = [&](const char* key, int v) { r.Set(s, QLatin1String(key), QString::number(v)); };
    put("Xavt", f.avt.x());
    put("Yavt", f.avt.y());
    put("Xarr", f.arr.x());
    put("Yarr", f.arr.y());
    put("Xattaq", f.attaq.x());
    put("Yattaq", f.attaq.y());
    put("nbPoints", f.nbPoints);
    // Writes a point only when none is stored. These five keys are the ones SaveMobilPoints
    // writes, so points that were moved survive a new computation for the same measurement, while
    // the values above are replaced.
    const auto once = [&](const char* key, int v) {
        if (r.Get(s, QLatin1String(key)).isEmpty()) put(key, v);
    };
    once("ligneDeb", f.ligneDeb);
    once("Xext", f.ext.x());
    once("Yext", f.ext.y());
    once("Xint", f.inter.x());
    once("Yint", f.inter.y());
}

// Reads one zone back as a curve with one entry per image. An image that was not stored, an item
// that is not a number or a negative one gives an empty entry, which the caller can tell from a
// true 0.
std::vector<std::optional<double>> Zone10Curve(const TZone10Results& r, TFoot foot, int kind, int zone,
                                               int count, double sensorCm2) {
    static const char* const keys[3] = {"pression", "nbCpt", "impulse"};
    const int kd = std::clamp(kind, 0, 2);
    // A stored pressure of 12000 becomes 1.2, and 14 sensors of 0.5 cm² become 7. The index kd
    // picks both the key and its factor, so the two lists have to keep the same order.
    const double coeff = kd == 0 ? 0.0001 : kd == 1 ? sensorCm2 : 0.001;
    std::vector<std::optional<double>> out;
    for (int n = 0; n < count; ++n) {
        const QStringList items =
            r.Get(ImageSection(foot, n), QLatin1String(keys[kd])).split(QLatin1Char(','));
        std::optional<double> v;
        if (zone >= 0 && zone < items.size()) {
            bool ok = false;
            const int x = items[zone].trimmed().toInt(&ok);
            if (ok && x >= 0) v = x * coeff;
        }
        out.push_back(v);
    }
    return out;
}

std::array<QPoint, 3> LoadMobilPoints(const TZone10Results& r, TFoot foot) {
    const QString s = FootSection(foot);
    const auto get = [&](const char* key) {
        bool ok = false;
        const int v = r.Get(s, QLatin1String(key)).toInt(&ok);
        // -1 marks a coordinate that is missing or unreadable.
        return ok ? v : -1;
    };
    const QPoint inner(get("Xint"), get("Yint")), outer(get("Xext"), get("Yext"));
    // The front point takes its height from ligneDeb, not from Yavt, because the line is what
    // SaveMobilPoints stores for it.
    const QPoint front(get("Xavt"), get("ligneDeb"));
    // Point 1 is the inner point on the left foot, the outer one on the right foot.
    return foot == tfRight ? std::array<QPoint, 3>{front, outer, inner}
                           : std::array<QPoint, 3>{front, inner, outer};
}

void SaveMobilPoints(TZone10Results& r, TFoot foot, const std::array<QPoint, 3>& p) {
    const QString s = FootSection(foot);
    // Undoes the swap made by LoadMobilPoints; if one of them changes, the other has to follow, or
    // inner and outer points trade places on the right foot.
    const QPoint inner = foot == tfRight ? p[2] : p[1], outer = foot == tfRight ? p[1] : p[2];
    r.Set(s, QStringLiteral("Xint"), QString::number(inner.x()));
    r.Set(s, QStringLiteral("Yint"), QString::number(inner.y()));
    r.Set(s, QStringLiteral("Xext"), QString::number(outer.x()));
    r.Set(s, QStringLiteral("Yext"), QString::number(outer.y()));
    // Only the height of the front point is stored; its column remains the Xavt that
    // StoreZone10Foot wrote.
    r.Set(s, QStringLiteral("ligneDeb"), QString::number(p[0].y()));
}

QString Zone10Title(int zone) {
    static const char* const titles[NB_ZONES10] = {"Orteil 1",   "Orteil 2-5", "Meta 1", "Meta 2",
                                                   "Meta 3",     "Meta 4",     "Meta 5", "Medio Pied",
                                                   "Talon int.", "Talon ext."};
    return zone >= 0 && zone < NB_ZONES10 ? QString::fromLatin1(titles[zone]) : QString();
}

QColor Zone10Colour(int zone) {
    static const QRgb c[NB_ZONES10] = {
        qRgb(255, 149, 2), qRgb(255, 0, 0),     qRgb(0, 255, 0), qRgb(128, 128, 0), qRgb(0, 128, 0),
        qRgb(0, 255, 255), qRgb(166, 202, 240), qRgb(0, 0, 255), qRgb(255, 0, 255), qRgb(128, 0, 128)};
    return zone >= 0 && zone < NB_ZONES10 ? QColor(c[zone]) : QColor(Qt::black);
}

QColor Zone12Colour(int zone) {
    // Zones count from 1 here and from 0 in Zone10Colour, so zone 1 takes the first colour. Zone
    // 11 is grey, and any other number, 12 included, is black.
    if (zone >= 1 && zone <= NB_ZONES10) return Zone10Colour(zone - 1);
    if (zone == 11) return QColor(128, 128, 128);
    return QColor(0, 0, 0);
}

// --- Twelve zones -------------------------------------------------------------------------------

TZone12Axes InitialAxes() {
    TZone12Axes a;
    // Axes are numbered from 1, and index 0 stays unused so that an index is the axis number.
    for (int i = 1; i <= MAX_AXES; ++i) {
        a.cc[std::size_t(i)].movable = i == 4 || i == 5;
        a.cc[std::size_t(i)].sizable = i == 1 || i == 2;
    }
    return a;
}

namespace {

// Gives the line as y = a x + b, the form in which CalculAxes evaluates it.
void Line(const TAxis12& x, float& a, float& b) {
    CalcEquationDroite(TPointF{float(x.x1), float(x.y1)}, TPointF{float(x.x2), float(x.y2)}, a, b);
}

// The columns of the axes along the foot (the tangents and the third lines) mirrored.
void MirrorAxesAlong(TZone12Axes& a, int cols) {
    for (const int i : {1, 2, 8, 9}) {
        TAxis12& x = a.cc[std::size_t(i)];
        // With 10 columns, 2 becomes 7 and 7 becomes 2 again. CalculAxes depends on this: it
        // mirrors the axes before and after its work to return to the foot's own columns.
        x.x1 = cols - 1 - x.x1;
        x.x2 = cols - 1 - x.x2;
    }
}

} // namespace

// Brings the axes up to date after an event. A new measurement finds axes 1 to 5 on the image and
// then derives 6 to 9; a moved horizontal axis renews 6 and 7, a moved tangent 8 and 9. The
// derived axes are read by ComputeZone12, so this has to run before it.
void CalculAxes(TZone12Axes& a, const TSample& max, TFoot foot, TZone12Event ev) {
    if (foot == tfRight) {
        // A right foot is built as the mirror image of a left one, so that mirrored feet get
        // mirrored axes to the cell.
        TSample mirrored = max;
        mirrored.Mirror();
        MirrorAxesAlong(a, max.NbrCptX);
        // The call passes tfLeft, so it goes one level deep. It works on a mirrored copy, and the
        // maximum image itself stays unchanged.
        CalculAxes(a, mirrored, tfLeft, ev);
        MirrorAxesAlong(a, max.NbrCptX);
        return;
    }
    auto& cc = a.cc;
    const int cols = max.NbrCptX, rows = max.NbrCptY;
    if (ev == changeMesure) {
        TResZone z(max, foot);
        z.ScanExtreme(tgInterne, 1, 1, max.NbrCptY, max.NbrCptX);
        z.ScanExtreme(tgExterne, 1, 1, max.NbrCptY, max.NbrCptX);
        // The first entry is a filler, so that codes[i] belongs to axis i.
        const std::uint8_t codes[6] = {0, tgIntGauche, tgExtGauche, HorizTalon, HorizAvant, AvantOrteil};
        for (int i = 1; i <= 5; ++i) {
            TPoint p1{cc[std::size_t(i)].x1, cc[std::size_t(i)].y1},
                p2{cc[std::size_t(i)].x2, cc[std::size_t(i)].y2};
            // The present ends go in and are written back afterwards, so an end that is not
            // changed here keeps its value.
            z.GetAxisPoints(codes[i], p1, p2);
            cc[std::size_t(i)].x1 = p1.X;
            cc[std::size_t(i)].y1 = p1.Y;
            cc[std::size_t(i)].x2 = p2.X;
            cc[std::size_t(i)].y2 = p2.Y;
        }
    }
    // Every end within the image.
    for (int i = 1; i <= 5; ++i) {
        TAxis12& x = cc[std::size_t(i)];
        x.x1 = std::clamp(x.x1, 0, std::max(cols - 1, 0));
        x.x2 = std::clamp(x.x2, 0, std::max(cols - 1, 0));
        // Rows may reach the edge below the last cell, so y = rows is kept, while columns stop at
        // the last cell.
        x.y1 = std::clamp(x.y1, 0, rows);
        x.y2 = std::clamp(x.y2, 0, rows);
    }
    if (ev == changeMesure || ev == changeHorizon) {
        const int y3 = cc[3].y1, y4 = cc[4].y1;
        // Axes 6 and 7 divide the span from axis 4 to axis 3 into thirds: with y4 = 10 and y3 = 40
        // they lie at 20 and 30. The clamped ends are used, so this has to follow the loop above.
        const int r6 = TruncToInt((y3 - y4) / 3.0 + y4), r7 = TruncToInt((y3 - y4) * 2 / 3.0 + y4);
        cc[6] = {cc[3].x1, r6, cc[3].x2, r6, false, false};
        cc[7] = {cc[3].x1, r7, cc[3].x2, r7, false, false};
    }
    if (ev == changeMesure || ev == changeTangente) {
        float aI = 0, bI = 0, aE = 0, bE = 0;
        Line(cc[1], aI, bI);
        Line(cc[2], aE, bE);
        // The column where the two tangents meet: y = x and y = -x + 40 meet at 20. Parallel
        // tangents have no such point, and 1 is used to avoid dividing by 0.
        const int px = aE != aI ? TruncToInt((double(bI) - bE) / (double(aE) - aI)) : 1;
        const int py = TruncToInt(double(px) * aE + bE);
        const int xa = cc[1].x1, xe = cc[2].x1;
        // Axes 8 and 9 start at the thirds between the two tangents and run to their meeting
        // point. Tangents starting at columns 10 and 40 put them at 20 and 30.
        cc[8] = {TruncToInt((xa - xe) * 2 / 3.0 + xe), cc[1].y1, px, py, false, false};
        cc[9] = {TruncToInt((xa - xe) / 3.0 + xe), cc[1].y1, px, py, false, false};
    }
}

// Finds the cells of each zone once, on the maximum image, and measures the same cells on each
// frame, so a curve follows a fixed part of the foot. Without a maximum image the result is
// returned before ok is set.
TZone12Result ComputeZone12(const TAcqDynamique& acq, TFoot foot, const TZone12Axes& a, int poids,
                            double forceMax, bool images) {
    TZone12Result res;
    const TSample* max = FootMax(acq, foot);
    if (!max || max->Buffer.empty()) return res;
    const auto ends = [&](int i) {
        const TAxis12& x = a.cc[std::size_t(i)];
        return std::pair{TPointF{float(x.x1), float(x.y1)}, TPointF{float(x.x2), float(x.y2)}};
    };
    const auto [am1, am2] = ends(8);
    const auto [b1, b2] = ends(9);
    TResZone z(*max, foot);
    z.BuildZone(am1, am2, b1, b2, a.cc[5].y1, a.cc[4].y1, a.cc[6].y1, a.cc[7].y1, a.cc[3].y1);
    // Stops at the shorter of the two lists; a zone without cells then gives a default result for
    // each frame.
    for (int k = 0; k < NB_ZONES12 && k < int(z.ZoneCells.size()); ++k)
        res.cells[std::size_t(k)] = z.ZoneCells[std::size_t(k)];
    const TSampleList& list = FootList(acq, foot);
    const TMeasureContext c = TMeasureContext::Of(acq, poids);
    res.labels = Labels(acq, foot, images);
    // Maximum comes before average here, unlike in the seven zones. Zone12Grid puts its column
    // heads in this order, so they have to change together.
    constexpr std::array<TQuantity, 4> kinds{TQuantity::Force, TQuantity::Surface, TQuantity::Maximum,
                                             TQuantity::Average};
    for (int k = 0; k < NB_ZONES12; ++k) {
        const auto& cells = res.cells[std::size_t(k)];
        const auto measure = [&](const TSample& s) { return MeasureCells(s, cells, c); };
        res.curves[std::size_t(k)] = ZoneCurves<4>(list, measure, kinds, forceMax);
        // The maximum image goes through the same function as the frames, so both views of the
        // grid are in the same units.
        const TResultGlo g = measure(*max);
        for (std::size_t q = 0; q < kinds.size(); ++q)
            res.resGlobaux[q][std::size_t(k)] = QuantityOf(g, kinds[q], forceMax);
    }
    res.ok = true;
    return res;
}

std::array<std::array<QString, 5>, 13> Zone12Grid(const TZone12Result& r, int n, int count) {
    // Row 0 holds the heads and column 0 the zone names; they are filled in even when there is no
    // result, so an empty grid still has its labels.
    std::array<std::array<QString, 5>, 13> g{};
    g[0] = {QString(), TZoneCalcTx::tr("Force (%)"), TZoneCalcTx::tr("Surface (%1)").arg(Msg_UnitSurface),
            TZoneCalcTx::tr("P.Max (%1)").arg(Msg_UnitPressure),
            TZoneCalcTx::tr("P.Moy (%1)").arg(Msg_UnitPressure)};
    for (int z = 1; z <= NB_ZONES12; ++z)
        g[std::size_t(z)][0] = TZoneCalcTx::tr("Zone %1").arg(z);
    if (!r.ok) return g;
    for (int z = 1; z <= NB_ZONES12; ++z)
        for (int k = 0; k < 4; ++k) {
            QString& cell = g[std::size_t(z)][std::size_t(k + 1)];
            // An n past the last image selects the values of the maximum image. Otherwise n is the
            // image number, which the leading 0 of the curves makes usable as an index.
            if (n > count) {
                cell = QString::asprintf("%.0f", r.resGlobaux[std::size_t(k)][std::size_t(z - 1)]);
            } else {
                const auto& s = r.curves[std::size_t(z - 1)][std::size_t(k)];
                const double v = n >= 0 && n < int(s.size()) ? s[std::size_t(n)] : 0;
                // An unloaded zone is left blank on a single image, while the maximum image view
                // shows 0. An n outside the curve counts as unloaded.
                cell = v != 0 ? QString::asprintf("%.0f", v) : QString();
            }
        }
    return g;
}

} // namespace zones
