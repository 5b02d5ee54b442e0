#pragma once
// The figures of the numeric comparison: for up to four measurements side by side, the
// whole-footprint surface and pressures, the front/back and left/right split of the maximum
// image, the posture parameters, and the posture quotients between pairs. Computed from the
// measurements alone (no window): the comparison page, its reports and any caller with a
// stored measurement take the same values.
#include "model/acquisition.h"
#include "model/globals.h"
#include "model/respression.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

class TSample;

// One measurement of a comparison: its kind, the measurement, the examination's weight, the
// image its podometric figures are taken from and that image's reference sum.
struct TCompMeasure {
    TTypeAcq kind = taStatic;
    const TAcquisition* acq = nullptr;
    int poids = 0;
    const TSample* max = nullptr;
    int sommeMax = 0;
};
// The measure of a measurement of kind `kind` (the static image, a dynamic measurement's left
// maximum image, a recording's maximum image) with the examination's weight.
TCompMeasure CompMeasureOf(const TAcquisition& acq, TTypeAcq kind, int poids);

// Whole-image summary of an image in physical values (ComputeRaw over the whole matrix, then
// ComputePressions with the weight and the reference sum); empty for a null image.
TResPression CompSummary(const TSample* s, int poids, int sommeMax);
// The three figure texts "Surface=… cm²", "P.Max=… g/cm²", "P.Moy=… g/cm²" of a summary.
std::array<QString, 3> CompFigureTexts(const TResPression& r);

// Column c (1..4) is measure c; column 0 the row titles.
template <std::size_t Rows> using TCompGrid = std::array<std::array<QString, 5>, Rows>;

struct TDataCompGrids {
    TCompGrid<4> sgPodo;
    TCompGrid<6> sgPG_Div, sgPD_Div;
    TCompGrid<3> sgPG, sgPD;
    TCompGrid<13> sgPost;
};

// The figures of the first four measures; dynamic measures leave their podometric columns
// empty, non-posture measures their posture column.
TDataCompGrids ComputeDataComp(const std::vector<TCompMeasure>& measures);

// Quotients 100 x length(a) / length(b) and 100 x surface(a) / surface(b) of children num1 and
// num2 (from 1), "%.02f"; a zero divisor leaves its text empty. Nothing (nullopt) unless both
// measures exist and are posture measurements.
struct TQuotient {
    QString length, surface;
};
std::optional<TQuotient> ComputeQuotient(const std::vector<TCompMeasure>& measures, int num1, int num2);
