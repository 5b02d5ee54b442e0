#pragma once
// TCushion: shape of the footprints of one image.
//
// - The arch type of each foot of a static image (flat, hollow or normal) from the share of
//   the print lying in the mid-foot band, and a hollow foot wherever the print is broken;
// - the mechanical axis of one foot with its characteristic points (inflexion points,
//   forefoot centre, heel rectangle and centre);
// - the CPEI index of a step from its centre-of-pressure path;
// - the ten-zone mask of one foot.
//
// The left foot lies in columns 0 .. NbCapX div 2 - 1, the right foot in the other half,
// row 0 on the toes' side. Per-foot arrays are indexed by foot - 1 (0 left, 1 right); the
// per-foot operations refuse tfTwice. Lines are y = a.x + b in sensor units.
//
// A TCushion is made for one computation and dropped right after it. The image is
// referenced, not owned. Every image size is served: rows run over the image's own rows
// (NbCapY is the image's row count) and the mask has the image's row stride; on a square
// image this is the classic computation.
#include "model/geometry.h"
#include "model/globals.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class TSample;

enum TTypePied : std::int32_t { tcFlat = 0, tcCavus = 1, tcNormal = 2, tcNone = 3 };
enum TTrait { tInterne = 0, tExterne = 1 };

constexpr int SeuilPiedPlat = 21;      // mid-foot share (percent) above which a foot is flat
constexpr std::uint8_t locFilter = 80; // threshold that finds the first footprint row (full scale)
constexpr int kRawFullScale = 255;     // highest raw cell value
constexpr int MAX_TAB = 200;
constexpr int TALON = 30;
constexpr int MEDIO = 35;
constexpr int AVANT = 20;

// Packed arch types when neither foot has a print that can be judged: both tcNone.
constexpr std::uint16_t kArchNone = 0x0303;
// CPEI index when the forefoot width measured is 0.
constexpr std::int32_t kCpeiUndefined = 2147483647;

class TCushion {
public:
    std::int32_t NbCapX = 0;
    std::int32_t NbCapY = 0;
    std::int32_t dimImage = 0;
    std::int32_t pointure = 0; // shoe size; kept, not used by the computations
    const TSample* RefSample = nullptr;
    std::array<std::int32_t, 2> limitForefoot{};
    std::array<std::int32_t, 2> firstLine{};
    std::array<std::int32_t, 2> lastLine{};
    std::array<TPointF, 2> pt_Ext{};                                        // outer (lateral) inflexion point
    std::array<TPointF, 2> pt_Int{};                                        // inner (medial) inflexion point
    std::array<TPointF, 2> pt_Heel{};                                       // heel centre
    std::array<TPointF, 2> pt_attaq{};                                      // heel-strike point on the axis
    std::array<TPointF, 2> pt_FF{};                                         // forefoot centre
    std::array<TRect, 2> rc_Heel{};                                         // inclusive cell bounds
    float aPar1 = 0, bPar1 = 0, APar2 = 0, bPar2 = 0, APar3 = 0, bPar3 = 0; // parallels to the axis
    float aOrteil = 0, bOrteil = 0;                                         // toe line
    float aForeF = 0, bForeF = 0;                                           // forefoot line
    float aTalon = 0, bTalon = 0;                                           // heel line
    float aMiTalon = 0, bMiTalon = 0;                                       // mid-heel line
    float aMeca = 0, bMeca = 0; // mechanical axis, or the CPEI construction line
    std::int32_t nbPoints = 0;  // active cells counted by CalculGasc

    TCushion(const TSample& S2, int fSize);

    // Arch types packed as left type * 256 + right type, with the mid-foot share (percent)
    // of each foot. A foot whose print has an empty row between its first and last rows is
    // tcCavus; otherwise it is tcFlat when its mid-foot share exceeds SeuilPiedPlat, else
    // tcNormal. A foot without a print that can be judged (an empty half, a print whose
    // first or last row cannot be found) is tcNone, and the other foot keeps its type.
    std::uint16_t GetTypeArchFromStatic(float& rMedioPG, float& rMedioPD);
    // Type of the pair: flat when a foot is flat, else normal when a foot is normal, else
    // hollow when a foot is hollow, else tcNone (neither foot judged).
    static TTypePied GetGlobalArchRecomandation(std::uint16_t lrResult);
    // Type of one foot: the high byte for tfLeft, the low byte otherwise.
    static TTypePied GetFootArchRecomandation(TFoot tf, std::uint16_t lrResult);

    // Share (percent, rounded) of the foot's active cells that lie in its mid-foot band.
    int CalculRapportSurfMedio(TFoot Foot);
    // First footprint row, searched with the threshold FootprintFilter(tf) (CurFilter, which
    // the footprints worked out on other threads read meanwhile, is left as it is): 5 rows
    // below the first active row of a continuous print; NbCapY when row 0 is already active
    // or the half holds no print.
    int GetFirstActiveLine(TFoot tf);
    // The threshold that finds the first footprint row of the foot's print: locFilter when a
    // cell of the half is above it; on a weaker print the same share of the print's own
    // maximum as locFilter is of the full scale (rounded down, which keeps "strictly above"
    // exact), so that the print is found and judged as the same print recorded at full
    // scale, whatever the patient's weight or the plate's sensitivity.
    std::uint8_t FootprintFilter(TFoot tf) const;
    // Last row (1 .. NbCapY - 1) with a cell above CurFilter in the foot's half; -1 if none.
    int GetLastActiveLine(TFoot tf);

    // Forefoot limit, inflexion points, forefoot centre and heel of the foot; false when
    // the foot has no usable print.
    bool CalculAxeMeca(TFoot Foot);
    // The most lateral (tExterne) or most medial (tInterne) point of the front half of the
    // print, at the last row where it occurs. ligneMax is not used.
    TPoint getInflexion(TFoot Foot, TTrait side, int ligneMax);
    // CPEI of a step in hundredths of a percent from its centre-of-pressure path (points
    // with X = 0 are missing). False with cpeiIndex untouched when the foot has no axis or
    // the path no point; false with kCpeiUndefined when the forefoot width is 0.
    bool CalculCPEIindex(TFoot Foot, std::span<const TPointF> copLst, std::int32_t& cpeiIndex);
    // Ten-zone mask (dimImage cells, resized to it): 0 big toe, 1 lesser toes, 2 .. 6
    // forefoot strips from medial to lateral, 7 lateral midfoot, 8 medial heel, 9 lateral
    // heel, 255 no zone. Needs CalculAxeMeca(Foot) first. theDimCapX is not used.
    bool CalculGasc(TFoot Foot, std::vector<std::uint8_t>& mask, int theDimCapX);
    // Placeholders of the ten-zone analysis: compute nothing, always false.
    bool CalculMax9(TFoot Foot, std::vector<std::uint8_t>& buffer, int sensorSiz);
    bool CalculMax9_2(TFoot Foot, std::vector<std::uint8_t>& buffer, int sensorSiz);

private:
    // A cell of the row above `filter` in the foot's half.
    bool rowActive(TFoot tf, int row, std::uint8_t filter) const;
    std::uint16_t footArch(TFoot tf, float& ratio);
};
