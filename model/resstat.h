#pragma once
// TResStat: the results computed once from one static pressure image (a patient standing
// with both feet on the plate): centre of pressure of each foot and of both, arch type of
// each foot and of the pair, and the Bessou construction (TResZone) it owns.
//
// The left foot stands on the left half of the image, the right foot on the right half;
// points are in sensor units (column, row), row 0 at the top, and a point whose Y is not
// above 0 is absent. The image is referenced, not owned: it must outlive the object.
//
// Distances of the construction are measured in millimetres from the image's sensor pitch
// (each axis with its own pitch) and shown in the display length unit (CoeffPathLen,
// Msg_UnitPathLen).
#include "model/geometry.h"
#include "model/globals.h"
#include "model/reszone.h"

#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TSample;
class SampleDrawContext;

// A straight line y = a.x + b in sensor units.
struct TLineEq {
    float a = 0, b = 0;
};

// The Bessou construction of a static image, as DrawBessou draws it.
struct TBessouConstruction {
    // Inner and outer tangents of the left (L) and right (R) foot, and the two axes through
    // the construction points.
    TLineEq TL, TR, EL, ER, AL, AR;
    // Construction points 1 upper-left, 2 upper-right, 3 lower-left, 4 lower-right: the
    // quadrant centres of pressure (tcCdp) or maxima (tcMax).
    Array1<TPointF, 4> P;
    TPointF FootLeft, FootRight; // feet of the perpendiculars from the foot centres on TL, TR
    // Crossings with the inner (I) and outer (E) tangent of the perpendicular to the axis
    // at each construction point. A perpendicular parallel to its tangent leaves the
    // crossing found before (for the same tangent kind, in the order P1, P3, P2, P4).
    Array1<TPointF, 4> I, E;
    int HeelRow = 0;      // 1 + the last row with a cell above CurFilter, 0 for none
    float Angle = 0;      // between the inner tangents, degrees
    double dLeft = 0;     // centre of pressure of the left foot to TL, mm
    double dRight = 0;    // centre of pressure of the right foot to TR, mm
    double dHeel = 0;     // centre of pressure of both feet to the heel row, mm (signed)
    Array1<double, 4> dI; // construction point k to I[k], mm
    Array1<double, 4> dE; // construction point k to E[k], mm
};

// One text of the construction with its top-left pixel.
struct TPlacedText {
    QPoint at;
    QString text;
    friend bool operator==(const TPlacedText&, const TPlacedText&) = default;
};

class TResStat {
public:
    TPointF CdPLeft, CdPRight, CdPTotal;
    std::int32_t TypePied = 0; // TTypePied of the pair
    std::int32_t TypePiedLeft = 0;
    std::int32_t TypePiedRight = 0;
    const TSample* RefSample = nullptr;
    std::unique_ptr<TResZone> ResBessou; // absent after a partial computation of a new object

    TResStat(const TSample& S, bool Partial);

    // Computes the results of S: the centres always; with Partial false also the Bessou
    // construction and the arch types. Applied again, it recomputes this object (a partial
    // computation keeps the construction and types it had).
    void Create(const TSample& S, bool Partial);

    // Centre-of-pressure marks, and the line joining the two foot centres when DrawLine.
    void DrawCdP(const SampleDrawContext& sdc, bool DrawLine) const;
    // The construction on the quadrant centres (tcCdp) or maxima (tcMax) with its distances
    // and angle; nothing without ResBessou.
    void DrawBessou(const SampleDrawContext& sdc, TLineMode typeLine) const;

    // What DrawBessou draws; empty without ResBessou.
    std::optional<TBessouConstruction> ComputeBessou(TLineMode typeLine) const;
    // Texts of DrawBessou on a picture of DispWidth x DispHeight pixels.
    static std::vector<TPlacedText> BessouTexts(const TBessouConstruction& b, int DispWidth, int DispHeight);
};

// Height in pixels of one text row of the construction's texts.
constexpr int myCharHeight = 13;
