#pragma once
// TResDyn: the results of one step of one foot on a plate: the centre of pressure and the
// highest cell of every frame, the step's CPEI index, the highest raw value of the front and
// of the rear half of the step's maximum image, and, on demand, the medial/lateral split of
// surface, load and pressures per frame. It draws the step's trajectory, its phase scale, its
// front/rear maxima and its medial/lateral picture.
//
// Coordinates are sensor units (column, row), row 0 at the top; the toes point to row 0, so
// the front half of a step image is its upper half.
//
// Ownership: the object refers to its recording and to its maximum image without owning them
// (both must outlive it); it owns its arrays and its zone construction.
//
// A recording without frames, or without a maximum image (a one-frame recording has none),
// gives empty results: empty arrays, Cpei 0, MaxAv/MaxArr 0, no zone, and ComputeMedial
// leaves ResMedLat empty.
//
// The side of a point (GaitLineSide) is measured against the nearest point of the step's
// centre-of-pressure path. ComputeMedial and DrawMedial ask it for each cell they count or
// draw; the answers are kept per cell grid until the path changes (Refresh), so that a cell
// costs a search among the path points near it once, then a look-up. Like every result
// object it is used from one thread at a time (the kept sides are filled by the const
// drawing).
#include "model/color.h"
#include "model/geometry.h"
#include "model/globals.h"
#include "model/respression.h"
#include "model/reszone.h"
#include "model/sample.h"

#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

class TSampleList;
struct TFrameScan;
class SampleDrawContext;

class TResDyn {
public:
    std::vector<TPointF> CdPTotal;  // centre of pressure of each frame
    std::vector<TPointF> MaxTotal;  // position of the highest cell of each frame
    std::int32_t Cpei = 0;          // CPEI in hundredths of a percent; 2147483647 for a zero width
    std::uint8_t MaxAv = 0;         // highest raw value of the front half of the maximum image
    std::uint8_t MaxArr = 0;        // highest raw value of the rear half
    std::unique_ptr<TResZone> Zone; // zone construction on the maximum image; owned
    // Medial/lateral results per frame, indices cLateral (1) and cMedial (2); one entry per
    // frame and a last one for the maximum image. Empty until ComputeMedial.
    std::array<std::vector<TResultGlo>, 3> ResMedLat;
    const TSampleList* RefSample = nullptr; // not owned
    const TSample* RefSampleMax = nullptr;  // not owned
    TFoot RefFoot = tfTwice;
    TPoint MaxAvXY;  // position (column, row) of MaxAv
    TPoint MaxArrXY; // position of MaxArr

    // The results of recording S of foot theFoot with maximum image `sample` (may be null).
    // A scan of S holding its centres and maxima (TFrameScan::Centre, MaxCell) is used instead
    // of reading the frames again.
    TResDyn(const TSampleList& S, TFoot theFoot, const TSample* sample, const TFrameScan* scan = nullptr);
    TResDyn(const TResDyn&) = delete;
    TResDyn& operator=(const TResDyn&) = delete;
    ~TResDyn();

    // Recomputes CdPTotal and MaxTotal from S (one entry per frame); nothing happens when S
    // has no frame.
    void Refresh(const TSampleList& S);

    // cLateral or cMedial: the side of the step's centre-of-pressure line on which (X, Y)
    // lies. Frames whose centre has X = 0 are ignored; with no frame at all the point is
    // measured against (0, 0).
    std::uint8_t GaitLineSide(TFoot Foot, float X, float Y) const;

    // Fills ResMedLat for the patient's weight (kg), the body-weight raw sum SomMax and the
    // weight of one raw unit PoidsBin. Nothing happens when SomMax is 0 or without frames or
    // maximum image.
    void ComputeMedial(std::uint16_t PoidsPatient, std::int32_t SomMax, float PoidsBin);

    // The centre-of-pressure (tcCdp) or maximum (tcMax) trajectory up to frame NoSample.
    void DrawLine(const SampleDrawContext& sdc, int NoSample, bool drawMark, TColor theColor,
                  TLineMode typeLine) const;
    // The time and phase scale of the step; T2 and T3 are the first frames of the second and
    // third phases (not above 0: unknown). MarkSide has no effect.
    void DrawPhases(const SampleDrawContext& sdc, int T2, int T3, TDir MarkSide) const;
    // "M1" at the rear maximum, "M2" at the front maximum, and the ratio banner; without a
    // rear maximum the banner holds MsgRatio alone.
    void DrawMM(const SampleDrawContext& sdc, const QString& MsgRatio) const;
    // theSample with each cell at or above CurFilter coloured by its side of the path.
    void DrawMedial(const SampleDrawContext& sdc, const TSample& theSample, bool modeTransparent) const;

    // GaitLineSide(RefFoot, col / r, row / r) of every point of an nx x ny grid, row by row
    // (the cells of a picture drawn r times finer than the frames); kept until the path
    // changes.
    const std::vector<std::uint8_t>& SideMap(int nx, int ny, int r) const;

private:
    // The sides of a grid's points, each found when first asked (DrawMedial and
    // ComputeMedial ask only the cells they count or draw).
    struct Sides;
    Sides& sidesOf(int nx, int ny, int r) const;
    mutable std::map<std::tuple<int, int, int>, std::unique_ptr<Sides>> sideMaps;
};
