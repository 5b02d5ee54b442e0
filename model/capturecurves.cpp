/*
 * Turns each recorded frame into a surface, maximum and mean record, then turns those records into
 * one curve per capture. FootCurves chains CaptureCurve and AverageCurve over one foot's captures,
 * and SelectBestCapture ranks the curves by their CurveDeviation from that average. The functions
 * share no state: each works from its arguments and returns new values.
 */
#include "model/capturecurves.h"

#include "model/globals.h"

#include <cmath>

std::vector<TResultGlo> CaptureResults(const TSampleList& list, std::uint16_t poids) {
    std::vector<TResultGlo> out;
    if (list.Count() == 0) return out;
    // The scan covers the recording before the loop because sommeMax and poidsBin are common to
    // its frames; values taken frame by frame would put the points of one curve on different
    // scales.
    const TFrameScan scan = list.Scan(TFrameScan::RawSums);
    const int sommeMax = scan.SommeMax();
    const TSampleList::TContact contact = list.Contact();
    const float poidsBin = PoidsBin(poids, scan.CoefPoids(contact.first, contact.last), sommeMax);
    out.reserve(std::size_t(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        const TSample& frame = list[i];
        // The rectangle's bounds are inclusive, hence the - 1 on both sides.
        const TRect rectImg{0, 0, frame.NbrCptX - 1, frame.NbrCptY - 1};
        TResPression res(&frame);
        res.ComputeRaw(rectImg);
        res.ComputePressionsDyn(poids, sommeMax, poidsBin);
        TResultGlo r;
        r.Surface = float(res.Surface * CoeffUnitSurface);
        r.Maximum = float(res.MaxVal * CoeffUnitPressure);
        r.Average = float(res.MoyennePression * CoeffUnitPressure);
        out.push_back(r);
    }
    return out;
}

double CurveValue(const TResultGlo& r, TCurveKind kind) {
    switch (kind) {
    case TCurveKind::Force:
        return DisplayedForceNewtons(r);
    case TCurveKind::Surface:
        return r.Surface;
    case TCurveKind::MaxPressure:
        return r.Maximum;
    case TCurveKind::MeanPressure:
        return r.Average;
    }
    return 0;
}

std::vector<double> CaptureCurve(const std::vector<TResultGlo>& results, TCurveKind kind) {
    std::vector<double> out;
    out.reserve(results.size());
    for (const TResultGlo& r : results)
        out.push_back(CurveValue(r, kind));
    return out;
}

std::vector<double> AverageCurve(const std::vector<std::vector<double>>& curves) {
    if (curves.empty()) return {};
    std::vector<double> avg(curves.front().size(), 0.0);
    for (std::size_t k = 0; k < avg.size(); ++k) {
        double sum = 0;
        int n = 0;
        // The first curve has every point k, so n is at least 1. Curves {2, 4} and {6} give {4,
        // 4}: the second point averages the first curve alone.
        for (const auto& c : curves)
            if (k < c.size()) {
                sum += c[k];
                ++n;
            }
        avg[k] = n > 0 ? sum / n : 0;
    }
    return avg;
}

double CurveDeviation(const std::vector<double>& curve, const std::vector<double>& average) {
    double d = 0;
    // Points beyond the shorter curve add nothing: {1, 5, 9} against {2, 3} gives 1 + 2 = 3.
    const std::size_t n = std::min(curve.size(), average.size());
    for (std::size_t k = 0; k < n; ++k)
        d += std::abs(average[k] - curve[k]);
    return d;
}

int SelectBestCapture(int count, int selection, const std::vector<std::vector<double>>& curves,
                      const std::vector<double>& average) {
    int sel = selection;
    if ((count == 1 || count == 2) && sel == -1) sel = 1;
    if (count < sel) sel = 1;
    // From three captures on, the incoming selection is overwritten by the ranking; without curves
    // or an average it stands.
    if (count > 2 && !average.empty() && !curves.empty()) {
        int best = 1;
        double bestD = CurveDeviation(curves.front(), average);
        for (std::size_t n = 1; n < curves.size(); ++n) {
            const double d = CurveDeviation(curves[n], average);
            if (d != 0 && d < bestD) {
                // Indices start at 0 and captures at 1, so curves[2] is capture 3.
                best = int(n) + 1;
                bestD = d;
            }
        }
        sel = best;
    }
    return sel;
}

TFootCurves FootCurves(const std::vector<std::vector<TResultGlo>>& captures, TCurveKind kind) {
    TFootCurves out;
    for (const auto& c : captures)
        out.curves.push_back(CaptureCurve(c, kind));
    if (out.curves.size() >= 2) out.average = AverageCurve(out.curves);
    return out;
}

TSampleList CopyRecording(const TSampleList& list) {
    TSampleList copy;
    copy.ID_Plate = list.ID_Plate;
    copy.Freq = list.Freq;
    for (const auto& s : list.Samples)
        copy.Add(std::make_unique<TSample>(*s));
    return copy;
}
