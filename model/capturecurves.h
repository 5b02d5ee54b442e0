#pragma once
// Curves of one-foot recordings over time, their average and the most typical capture: the
// values the multiple dynamic capture screen and the dynamic analysis screens chart.
//
// Everything here is plain values: a screen or a report turns them into chart series.
#include "model/respression.h"
#include "model/samplelist.h"

#include <cstdint>
#include <vector>

// Kinds of curve, in the order of the screen's "Graphes" choice.
enum class TCurveKind { Force = 0, Surface = 1, MaxPressure = 2, MeanPressure = 3 };
constexpr int kCurveKinds = 4;

// One record per frame of the recording: surface (× CoeffUnitSurface), maximum and mean
// pressure (× CoeffUnitPressure) over the whole image, the pressures computed with the
// patient's weight `poids` (kg) and the weight per raw unit PoidsBin of the recording's
// CalculCoefPoids and body-weight reference. Somme, ActTime and Force stay 0.
std::vector<TResultGlo> CaptureResults(const TSampleList& list, std::uint16_t poids);

// The value of one record for a kind: force in newtons (DisplayedForceNewtons), whatever the
// display units.
double CurveValue(const TResultGlo& r, TCurveKind kind);
// One value per record.
std::vector<double> CaptureCurve(const std::vector<TResultGlo>& results, TCurveKind kind);

// Point-wise average of curves: as many points as the first curve; point k is the mean of
// the curves that have a point k. Empty without curves.
std::vector<double> AverageCurve(const std::vector<std::vector<double>>& curves);

// Sum over the points both curves have of |average(k) - curve(k)|.
double CurveDeviation(const std::vector<double>& curve, const std::vector<double>& average);

// The suggested capture of a foot (numbered from 1; -1 none) from its capture count, its
// current selection and, when it has more than two captures and an average, the curves of
// its captures in order with their average: one or
// two captures keep the selection or take 1; a selection beyond the count becomes 1; with
// more captures the one with the smallest non-zero deviation from the average, capture 1
// being the first candidate and ties keeping the lower number.
int SelectBestCapture(int count, int selection, const std::vector<std::vector<double>>& curves,
                      const std::vector<double>& average);

// The curves of one foot's captures for a kind: one per capture in order, and their
// average when there are at least two captures (empty otherwise).
struct TFootCurves {
    std::vector<std::vector<double>> curves;
    std::vector<double> average;
};
TFootCurves FootCurves(const std::vector<std::vector<TResultGlo>>& captures, TCurveKind kind);

// A copy of a recording, frame by frame (the copy owns its frames).
TSampleList CopyRecording(const TSampleList& list);
