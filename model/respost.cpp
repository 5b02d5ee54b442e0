/*
 * Turns the per-frame pressure centres of a recording into a record of centre paths and validity
 * flags, derives the sway parameters from the whole-image path, and draws the paths. Create sizes
 * the arrays and Refresh reuses them; both scan the recording and hand the scan to the same fill
 * step. That step also stores the recording's address, which TreatAll reads for frame count, plate
 * type and frame rate, so a fill must come first and the recording must still exist. Drawing needs
 * the filled paths, not the sway parameters.
 */
#include "model/respost.h"

#include "model/canvas.h"
#include "model/drawcontext.h"
#include "model/globals.h"
#include "model/helpers.h"
#include "model/sample.h"
#include "model/samplelist.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TResPost TResPost::Create(const TSampleList& S2, const TSample* /*Smax*/) {
    return Create(S2, S2.Scan(TFrameScan::Halves | TFrameScan::Centre));
}

// Sizing must come before fill, which overwrites existing entries and stops at the shortest array.
TResPost TResPost::Create(const TSampleList& S2, const TFrameScan& scan) {
    TResPost r;
    const std::size_t n = std::size_t(S2.Count());
    r.CdPLeft.SetLength(n);
    r.CdPRight.SetLength(n);
    r.CdPTotal.SetLength(n);
    r.ResultOk.assign(n, false);
    r.Vit.assign(n, 0.0f);
    r.fill(S2, scan);
    return r;
}

void TResPost::Refresh(const TSampleList& S2) {
    fill(S2, S2.Scan(TFrameScan::Halves | TFrameScan::Centre));
}

void TResPost::fill(const TSampleList& S2, const TFrameScan& scan) {
    RefSample = &S2;
    // The shortest array sets the limit because a path handle may have been pointed at another
    // record's array, and a scan made without halves or centres leaves its arrays short.
    const std::size_t n = std::min({std::size_t(S2.Count()), CdPLeft.size(), CdPRight.size(), CdPTotal.size(),
                                    ResultOk.size(), scan.CdPLeft.size(), scan.CdPTotal.size()});
    for (std::size_t i = 0; i < n; ++i) {
        const TPointF l = scan.CdPLeft[i], r = scan.CdPRight[i];
        CdPLeft[i] = l;
        CdPRight[i] = r;
        CdPTotal[i] = scan.CdPTotal[i];
        // The flag depends on the halves, not on CdPTotal, so pointing CdPTotal at another path
        // does not change which frames count.
        ResultOk[i] = HasCdp(l) || HasCdp(r);
    }
}

bool TResPost::TreatAll() {
    const int n = RefSample ? RefSample->Count() : 0;
    const std::size_t un = std::size_t(std::max(n, 0));
    // Three frames give m = 2 further down and a variance divisor of 2 * 1; two frames would give
    // 1 * 0.
    if (n < 3 || CdPTotal.size() < un || ResultOk.size() < un || Vit.size() < un) {
        // Too short for the variances (or arrays that do not cover the recording): no result.
        Length = Surface = AvSpeed = 0;
        LatVit = LatVar = LatTyp = LatEtd = 0;
        AntVit = AntVar = AntTyp = AntEtd = 0;
        XAvg = YAvg = X0 = Y0 = RectArea = RMSArea = 0;
        XMax = YMax = XMin = YMin = 0;
        std::fill(Vit.begin(), Vit.end(), 0.0f);
        return false;
    }

    // Positions in plate-centred millimetres; converted first so that an unknown plate type
    // leaves the record untouched.
    const int plate = RefSample->ID_Plate;
    const TOrthoMapping ortho(plate);
    std::vector<double> x(un), y(un);
    for (std::size_t i = 0; i < un; ++i) {
        x[i] = ortho.X(CdPTotal[i].X);
        y[i] = ortho.Y(CdPTotal[i].Y);
    }
    // A scales RectArea and RMSArea: a coefficient of 1 leaves them as they are, 250 multiplies
    // them by 2.5.
    const double A = CoeffUnitSurface != 1 ? CoeffUnitSurface / 100.0 : 1.0;
    const double dn = n;

    // Extents and moments over the frames with a centre: a frame without load has none and
    // counts nowhere (never as the plate's corner).
    LatTyp = 0;
    AntTyp = 0;
    double Sx = 0, Sxx = 0, Sy = 0, Syy = 0;
    std::size_t firstOk = un;
    for (std::size_t i = 0; i < un; ++i) {
        if (!ResultOk[i]) continue;
        const float xi = float(x[i]), yi = float(y[i]);
        // The first valid frame seeds the extents; starting them from 0 would pull the plate
        // centre into the box.
        if (firstOk == un) {
            firstOk = i;
            XMax = XMin = xi;
            YMax = YMin = yi;
        } else {
            if (x[i] < XMin) XMin = xi;
            if (x[i] > XMax) XMax = xi;
            if (y[i] < YMin) YMin = yi;
            if (y[i] > YMax) YMax = yi;
        }
        Sx += x[i];
        Sxx += x[i] * x[i];
        Sy += y[i];
        Syy += y[i] * y[i];
    }
    // n.Sxx - Sx² is never negative in exact arithmetic; a still path can make it a rounding
    // error below 0, which must give 0, not NaN.
    double nOk = 0;
    for (std::size_t i = 0; i < un; ++i)
        nOk += ResultOk[i] ? 1 : 0;
    // One valid frame would divide by 1 * 0, so the deviations stay 0. Positions 1, 2, 3 give (3 *
    // 14 - 36) / (3 * 2) = 1, hence a deviation of 1.
    if (nOk >= 2) {
        LatTyp = float(std::sqrt(std::max(0.0, nOk * Sxx - Sx * Sx) / (nOk * (nOk - 1))));
        AntTyp = float(std::sqrt(std::max(0.0, nOk * Syy - Sy * Sy) / (nOk * (nOk - 1))));
    }
    const double xAvg = nOk > 0 ? Sx / nOk : 0.0, yAvg = nOk > 0 ? Sy / nOk : 0.0;
    XAvg = float(xAvg);
    YAvg = float(yAvg);

    double R = 0;
    for (std::size_t i = 0; i < un; ++i)
        if (ResultOk[i]) R += (x[i] - xAvg) * (x[i] - xAvg) + (y[i] - yAvg) * (y[i] - yAvg);
    const double rms = nOk > 0 ? std::sqrt(R / nOk) : 0.0;
    RMSArea = float(rms * rms * std::numbers::pi * A);

    X0 = firstOk < un ? float(x[firstOk]) : 0.0f;
    Y0 = firstOk < un ? float(y[firstOk]) : 0.0f;
    RectArea = float(std::fabs((double(XMax) - XMin) * (double(YMax) - YMin) * A));

    const double Freq = RefSample->Freq;
    const double dt = Freq != 0 ? 1.0 / Freq : 0.0;
    // Cleared here because a frame rate of 0 skips the block below, and AvSpeed is computed from
    // LatVit and AntVit either way.
    LatVar = AntVar = LatVit = AntVit = 0;
    if (dt > 0) {
        const double D = dn * 1000.0 / Freq; // duration, ms
        double len = 0, Sdx = 0, Sdy = 0, Svx = 0, Svx2 = 0, Svy = 0, Svy2 = 0;
        Vit[0] = 0;
        for (std::size_t j = 0; j + 1 < un; ++j) {
            // A step counts only between two neighbouring valid frames, so a gap adds no jump to
            // the path length.
            if (!ResultOk[j] || !ResultOk[j + 1]) continue;
            const double dx = std::fabs(x[j] - x[j + 1]), dy = std::fabs(y[j] - y[j + 1]);
            const double d = std::sqrt(dx * dx + dy * dy);
            Vit[j + 1] = float(d / D * 1000.0);
            len += d;
            Sdx += dx;
            Sdy += dy;
            const double vx = dx / dt * 1000.0, vy = dy / dt * 1000.0;
            Svx += vx;
            Svx2 += vx * vx;
            Svy += vy;
            Svy2 += vy * vy;
        }
        Length = float(len);
        // Total lateral travel over the whole duration: 100 frames at 50 per second last 2000 ms,
        // so 30 mm of travel gives 15 mm per second.
        LatVit = float(Sdx / D * 1000.0);
        AntVit = float(Sdy / D * 1000.0);
        const double m = dn - 1;
        LatVar = float((m * Svx2 - Svx * Svx) / (m * (m - 1)));
        AntVar = float((m * Svy2 - Svy * Svy) / (m * (m - 1)));
    }

    const double ex = std::fabs(double(XMax) - XMin), ey = std::fabs(double(YMax) - YMin);
    // Ellipse area from its half axes: extents of 20 and 10 give 10 * pi * 5, about 157.
    Surface = float(ex / 2 * std::numbers::pi * ey / 2);
    LatEtd = float(ex);
    AntEtd = float(ey);
    AvSpeed = float(std::sqrt(double(LatVit) * LatVit + double(AntVit) * AntVit));
    return true;
}

void TResPost::DrawCG(const SampleDrawContext& sdc, int NoSample, TColor theColor) const {
    if (!sdc.C) return;
    Canvas& C = *sdc.C;
    Canvas::StateGuard keep(C);
    const QRgb colour = ColorToRgb(theColor);
    C.Pen = CanvasPen{colour, 1, PenStyle::Solid};
    for (const SharedArray<TPointF>* path : {&CdPLeft, &CdPRight, &CdPTotal}) {
        // NoSample may exceed the path length; zero or a negative value draws nothing.
        const int n = std::min(NoSample, int(path->size()));
        bool first = true;
        for (int i = 0; i < n; ++i) {
            const TPointF p = (*path)[std::size_t(i)];
            // Skipping keeps the pen at the last valid point, so the next line bridges the gap,
            // whereas TreatAll leaves gaps out of the length.
            if (!HasCdp(p)) continue;
            const QPoint q = sdc.Scale(p);
            if (first) {
                C.MoveTo(q.x(), q.y());
                // Makes a path with a single valid point visible, since no line follows it.
                C.SetPixel(q.x(), q.y(), colour);
                first = false;
            } else {
                C.LineTo(q.x(), q.y());
            }
        }
    }
}
