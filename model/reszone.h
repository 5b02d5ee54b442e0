#pragma once
// TResZone: the geometric construction laid over a footprint image.
//
// Two analyses use it:
// - the Bessou construction of a static image with both feet (TreatBessou): centre of
//   pressure and highest cell of each quadrant of the plate, and an inner and an outer
//   tangent point of each foot in an upper and a lower band;
// - the twelve-zone analysis of one step (one foot per image): the tangent points of the
//   foot (ScanExtreme), the construction lines (GetAxisPoints, FindFrontFoot) and the twelve
//   zones as lists of cell indices (BuildZone).
//
// Points are in sensor units (column, row), row 0 on the toes' side; (0, 0) is a point that
// was never computed. The image is referenced, not owned: it must outlive the object.
//
// Every image size is served. Quadrants split the columns at NbrCptX div 2 and the rows at
// NbrCptY div 2, and the one-foot scans run over the image's own rows and columns; on a
// square image this is exactly the classic construction. No routine reads outside the image.
#include "model/geometry.h"
#include "model/globals.h"
#include "model/zone.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <vector>

class TSample;

// Line codes of GetAxisPoints.
constexpr std::uint8_t cgGauche = 0;
constexpr std::uint8_t cgDroit = 1;
constexpr std::uint8_t tgIntGauche = 2;
constexpr std::uint8_t tgIntDroite = 3;
constexpr std::uint8_t maxGauche = 4;
constexpr std::uint8_t maxDroit = 5;
constexpr std::uint8_t tgExtGauche = 6;
constexpr std::uint8_t tgExtDroite = 7;
constexpr std::uint8_t AxeMeca = 8;
constexpr std::uint8_t SegAvantPied = 9;
constexpr std::uint8_t HorizTalon = 12;
constexpr std::uint8_t HorizAvant = 13;
constexpr std::uint8_t AvantOrteil = 14;

// Tangent kinds.
constexpr std::uint16_t tgInterne = 1;
constexpr std::uint16_t tgExterne = 2;

// The forefoot line of an image without any loaded cell.
constexpr int HEAD = 18;
// The front part of a print, as a share of its length, where the forefoot line is sought.
constexpr double kFrontPart = 0.4;

// Fields of one row entry of the tangent search.
constexpr int IDvalue = 0;
constexpr int IDx = 1;
constexpr int IDy = 2;

constexpr int NB_ZONES = 12;

// Fixed table numbered 1..N, as quadrants and tangent points are numbered.
template <class T, int N> struct Array1 {
    std::array<T, N> items{};
    T& operator[](int i) {
        assert(i >= 1 && i <= N);
        return items[std::size_t(i - 1)];
    }
    const T& operator[](int i) const {
        assert(i >= 1 && i <= N);
        return items[std::size_t(i - 1)];
    }
    friend bool operator==(const Array1&, const Array1&) = default;
};

class TResZone {
public:
    // 1 upper-left, 2 upper-right, 3 lower-left, 4 lower-right quadrant.
    Array1<TPointF, 4> xyQuadrant; // centre of pressure of each quadrant
    Array1<TPointF, 4> xyMax;      // highest cell of each quadrant
    // 1 left foot upper band, 2 right foot upper band, 3 left foot lower band, 4 right foot
    // lower band. A one-foot image uses 1 (upper) and 3 (lower).
    Array1<TPointF, 4> xyTgInterne;
    Array1<TPointF, 4> xyTgExterne;
    std::vector<TZone> CaptZone; // zone n at position n - 1 once BuildZone has run
    // The same zones with every cell (no NB_ITEM_IN_ZONE cap), for fine-pitched plates.
    std::vector<std::vector<std::int32_t>> ZoneCells;
    const TSample* RefSample = nullptr;
    TFoot RefFoot = tfTwice;
    std::int32_t FootBegin = 0;

    // tfTwice for a static image, the step's foot otherwise.
    TResZone(const TSample& S2, TFoot theFoot);

    // Quadrant centres and maxima and the eight tangent points of a static image.
    void TreatBessou();
    // One tangent point of the Bessou construction. Rows and columns count from 1: the
    // columns CDeb .. CDeb + NbC - 1 are scanned from the side of the foot's edge asked for;
    // LDeb = 1 takes the 7 rows NbL - 7 .. NbL - 1 (just above the middle), any other LDeb
    // the rows LDeb + 7 .. LDeb + NbL - 1. The first column with a cell at or above
    // CurFilter gives MaxXY with its lowest such row of the band; (0, 0) when none has one.
    void ScanExtremeBessou(TFoot Foot, std::uint16_t tgType, std::uint16_t LDeb, std::uint16_t CDeb,
                           std::uint16_t NbL, std::uint16_t NbC, TPointF& MaxXY) const;
    // Inner (tgInterne) or outer (tgExterne) tangent points 1 (upper half of the rows) and 3
    // (lower half) of a one-foot image, always seen as a left foot (inner edge on the right).
    void ScanExtreme(std::uint16_t tgType, std::uint16_t LDeb, std::uint16_t CDeb, std::uint16_t NbL,
                     std::uint16_t NbC);
    // Row (counted from 1) of least contact between the toes and the ball of the foot, sought
    // in the front kFrontPart of the print whatever the image's height; sets FootBegin to the
    // print's first row. A print without toes (no row in front of a narrower one) gives its
    // first row; an image without any loaded cell gives HEAD and FootBegin NbrCptY - 1.
    int FindFrontFoot();
    // End points of one construction line; codes without a line leave both points as they
    // are. Always true.
    bool GetAxisPoints(std::uint8_t Keldroite, TPoint& pt1, TPoint& pt2);
    // Fills the twelve zones: bands between the rows y0 (toe tip), y1 (forefoot), y2, y3 and
    // y4 (heel), counted from 1; thirds between the lines B (B1-B2) and AM (AM1-AM2), given by
    // two points in sensor units that cut the foot lengthwise at one and two thirds from its
    // outer edge. Zones are numbered from the heel's outer third (1) to the toes' inner third
    // (12); a cell whose centre lies on a line belongs to the outer side. Each zone keeps its
    // first NB_ITEM_IN_ZONE cells in CaptZone and all of them in ZoneCells. Returns 1.
    int BuildZone(TPointF AM1, TPointF AM2, TPointF B1, TPointF B2, int y0, int y1, int y2, int y3, int y4);
};
