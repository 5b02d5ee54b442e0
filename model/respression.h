#pragma once
// Zone summaries: TResPression summarises the load over one zone of one pressure image (loaded
// cells, raw sum and mean, highest cell, surface, pressures, share of the whole image);
// TResultGlo is the per-frame record of global values kept by the curve screens.
//
// A cell is loaded when it is strictly above CurFilter (AboveFilter). Pressures are in g/cm²:
// the factor 100000 is 1000 g per kg times 100 mm² per cm². The display units multiply them
// by CoeffUnitPressure / CoeffUnitSurface (model/globals.h); the records never do.
//
// TResPression is a value type; it refers to its image without owning it, so the image must
// outlive every summary computed on it.
#include "model/geometry.h"
#include "model/zone.h"

#include <cstdint>
#include <span>
#include <stdexcept>

class TSample;
class SampleDrawContext;

// Raised by the zone summaries for an image they cannot summarise.
class ZoneSummaryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TResultGlo {
    float Surface = 0; // cm²
    float Maximum = 0; // pressure
    float Average = 0; // pressure
    float Somme = 0;   // raw sum
    float ActTime = 0; // ms
    float Force = 0;   // N, whatever the display units (ForceNewtons)
};

// Force in newtons of a mean pressure in g/cm² over a surface in cm² (g × 0.09807 / 10).
double ForceNewtons(double pressureGcm2, double surfaceCm2);
// Force in newtons of a record whose surface and mean pressure are in the display units
// (CoeffUnitSurface, CoeffUnitPressure): the same force whatever unit is shown; 0 without
// a unit factor.
double DisplayedForceNewtons(const TResultGlo& r);

// The loaded cells of an image (strictly above a threshold), their raw sum and the highest of
// them, as TResPression::ComputeRaw reads them over the whole image.
struct TFrameLoad {
    std::uint32_t Cells = 0;
    std::uint32_t Sum = 0;
    std::uint8_t Max = 0;
};

struct TResPression {
    TPoint MaxXY;                       // column and row of the highest cell
    std::uint8_t MaxRaw = 0;            // highest raw value
    double MaxVal = 0;                  // maximum pressure, g/cm²
    std::uint32_t SurfaceCapteur = 0;   // loaded cells
    double Surface = 0;                 // loaded surface, cm²
    std::uint32_t SommePressionRaw = 0; // raw sum of the loaded cells
    double MoyennePressionRaw = 0;      // SommePressionRaw / SurfaceCapteur
    double MoyennePression = 0;         // mean pressure, g/cm²
    double Thrust = 0;                  // share of the whole image's raw sum, %
    double Distrib = 0;                 // front or back share of a pair of stacked zones, %
    const TSample* RefSample = nullptr; // the image summarised, not owned

    TResPression() = default;
    explicit TResPression(const TSample* S) { Create(S); }

    // Binds the record to S and clears every value, Thrust and Distrib included.
    void Create(const TSample* S);
    // Clears the summary values; Thrust, Distrib and RefSample are kept.
    void RAZ();

    // Summary over the rectangle (bounds included) of RefSample, cells read as TSample::GetVal
    // reads them. A rectangle of zero width or height (Right == Left or Bottom == Top) leaves
    // the record untouched; callers that reuse a record reset it themselves. With fewer than
    // 4 loaded cells or a sum under 2 only MaxRaw and MaxXY are set.
    void ComputeRaw(const TRect& Zone);
    // The summary ComputeRaw gives from the loaded cells it finds (MaxXY left at its origin).
    void SetLoad(const TFrameLoad& load);
    // Summary over the first nbItem cell indices of the zone (MaxXY untouched, no RAZ first).
    void ComputeRawZone(const TZone& maZone);
    // The same over a cell list of any length (indices outside the image read as 0).
    void ComputeRawCells(std::span<const std::int32_t> cells);

    // Static pressures from the patient's weight (kg) and a body-weight reference raw sum.
    // Returns ValRaw converted to g/cm²; 0 (record unchanged) when SomMax is 0.
    double ComputePressions(std::uint16_t PoidsPatient, int SomMax, std::uint8_t ValRaw);
    // Dynamic pressures with a weight per raw unit PoidsBin (patient weight / coefPoids).
    void ComputePressionsDyn(std::uint16_t PoidsPatient, int SomMax, float PoidsBin);
    // Thrust := share of ResGlobal's raw sum, in percent; 0 when that sum is 0.
    void CalculThrust(const TResPression& ResGlobal);

    // The four quadrants of S split after column LimiteX - 1 and row LimiteY - 1 (the upper
    // ones hold the front of the feet), each with its Thrust against the whole image and the
    // front/back Distrib of each side. Throws ZoneSummaryError for an image without cells.
    static void ComputeCadrans(const TSample& S, int LimiteX, int LimiteY, TResPression& HautGauche,
                               TResPression& HautDroite, TResPression& BasGauche, TResPression& BasDroite);

    // A zone summary has no picture of its own.
    void Draw(const SampleDrawContext& /*sdc*/) const {}

private:
    // The loaded cells' part of a summary of image s.
    void setLoaded(const TSample& s, std::uint64_t count, std::uint64_t sum);
};

// Weight (kg) carried by one raw unit of a dynamic or walkway recording, which the dynamic
// pressures take: the patient's weight `poids` divided by the recording's weight coefficient
// (TSampleList::CalculCoefPoids); for a step too short to have one, divided by its
// body-weight reference `sommeMax` (the frame of largest load carries the weight), so that
// the pressures still follow the weight entered. 0.009 only when nothing was loaded (no
// pressure is computed then).
float PoidsBin(int poids, int coefPoids, int sommeMax);
