#pragma once
// What the walkway screen shows of a walkway recording, kept in plain values and computed by
// free functions from the model, so that the screen, the walkway reports, the multiple-pass
// capture and the exports share them without the window:
// - the per-footprint and per-image results of both feet (FillResTrack),
// - the podometric grid of the first three footprints and the foot icons,
// - the per-image curves of both feet with their sum,
// - the spatio-temporal table of a pass (SpacioTempGrid),
// - the pictures: the current image with its overlays, the accumulated views, and the
//   contact-time diagram,
// - the two footprints turned into the two feet of a dynamic measurement.
#include "model/drawcontext.h"
#include "model/respression.h"
#include "model/samplelist.h"
#include "results/chartdata.h"
#include "results/picturevalues.h"

#include <QImage>
#include <QString>

#include <array>
#include <vector>

class Canvas;
class TAcqTrack;
class TResTrack;
class TSample;
class TSampleList;

// --- Per-foot results ---------------------------------------------------------------------------

struct TWalkResults {
    // Per full footprint: entry 0 the footprint on the recording's maximum image, entry k
    // (k >= 1) the k-th image of its contact. Display units; Force in newtons.
    std::vector<std::vector<TResultGlo>> resFoot;
    // Per image of the recording: [0] left foot, [1] right foot (zeros where no footprint).
    std::array<std::vector<TResultGlo>, 2> lstMes;
    float ForceMax = 0; // largest per-image force of any footprint
    TFoot firstFoot = tfLeft;
    int nbFullFeet = 0;
};

// Whether full footprint j of a pass whose first foot is `first` is a right foot (an undetected
// first foot counts as left).
bool WalkFootIsRight(int j, TFoot first);

// The results of a recording with its maximum image and its computed walkway results (Calculate
// and FillRectFoot done). `poids` is EXAMEN.POIDS (kg). The pressures and forces are scaled
// to the weight by the pass's steps: over a step of steady walking the feet carry the body
// weight on average, so the weight is a whole footprint's raw load summed over its contact
// divided by its step's images (to the next footprint's strike, the last one's from the
// previous strike; a contact cut by the recording's start or end is not whole). A pass
// without a whole footprint and a second one is scaled by its image of largest load
// (TSampleList::CalculSommeMax), as it was: that image holds both feet in double support, and
// a step's force then peaked at 87 % of the weight where it peaks above it.
TWalkResults FillResTrack(const TSampleList& list, const TSample& max, const TResTrack& res, int poids);
// The same from the recording alone: its maximum image and walkway results are computed here.
// An empty recording gives empty results.
TWalkResults FillResTrack(const TSampleList& list, int poids);

// The results of a walkway measurement as its screen shows them: with its computed walkway
// results and maximum image when it has them, else from the recording alone.
class TAcqTrack;
TWalkResults WalkResultsOf(const TAcqTrack& acq, int poids);

// --- Podometric grid, icons, cadence ------------------------------------------------------------

// The captions of the grid's rows: "Surface", "P.Moy", "P.Max".
std::array<QString, 3> WalkResultsCaptions();
// Rows "Surface", "P.Moy", "P.Max" of the first three footprints ("%3.0f" of entry 0; empty
// for a column without footprint): [row][column 0..2].
std::array<std::array<QString, 3>, 3> WalkResultsGrid(const TWalkResults& r);
// The feet of the three icons: left, right, left when the first foot is left, else the other way.
std::array<TFoot, 3> WalkFootIcons(TFoot first);
// "%003.1f" of the cadence.
QString WalkCadenceText(float cadence);

// --- Curves -------------------------------------------------------------------------------------

struct TWalkCurveOptions {
    bool Images = true; // abscissa in images, else milliseconds
    int PenWidth = 2;
    QColor Left = QColor(255, 0, 0), Right = QColor(0, 0, 255), Sum = QColor(0, 128, 0);
};
// Curve number 0 forces (% of ForceMax), 1 surfaces, 2 mean, 3 maximum pressures: the left and
// right curves (one point per image) and, for forces and surfaces, their sum; left axis up to
// 1.1 x the largest ordinate.
TCurveData WalkCurves(int kelserie, const TWalkResults& r, int freq, const TWalkCurveOptions& o);
// The point of the curves marked for image `curImage` (the host's curve cursor): curImage - 1
// while it has a point on the first curve, else -1 (the maximum image is not marked).
int WalkCurveMarker(const TCurveData& curves, int curImage);

// --- Spatio-temporal table ----------------------------------------------------------------------

// 11 rows x 3 columns as the spatio-temporal window shows them: row 0 the heads, rows 1..6
// durations (ms), row 7 blank, rows 8 and 9 lengths in the display length unit, row 10 the
// progression angles. Member 0 of each pair is the left foot. A value of 0 is an empty cell.
using TSpacioTempGrid = std::array<std::array<QString, 3>, 11>;
// The labels only (column 0 and the heads).
TSpacioTempGrid SpacioTempLabels();
// Labels and values of a pass; only the labels without results.
TSpacioTempGrid SpacioTempGrid(const TResTrack* res);

// --- Pictures -----------------------------------------------------------------------------------

struct TWalkPaintOptions {
    TPictureOptions Picture;
    bool GaitLine = true, MaxLine = false, Calculs = false;
    bool DynGlo = false; // the grey maximum image behind the current image
};

// Paints image numImg (1..N, past N the maximum image with "G/N") with its stamp, maximum
// marker, lines and calculations; in the accumulated modes 4..6 the accumulated view. Returns
// the drawing context (empty without a maximum image).
SampleDrawContext PaintWalkway(Canvas& C, QSize size, const TAcqTrack& acq, int numImg,
                               const TWalkPaintOptions& o);
// The maximum image of a pass in the normal draw mode on the palette's background, filling
// `size` (null for an empty size), as the multiple-pass capture shows its thumbnails.
QImage PassPicture(const TSample& max, QSize size);
// The contact-time diagram of a pass on a background ($BBGGRR colour number).
QImage WalkTimePicture(const TResTrack& res, QSize size, std::uint32_t background);

// --- Conversion to a dynamic measurement --------------------------------------------------------

// Footprint p of the results as an N x N recording (the sub-recording's cells top-left aligned,
// cropped at N, the walkway's pitch); empty for a footprint without sub-recording.
TSampleList FootprintAsSquare(const TResTrack& res, int p, int N, float dimX, float dimY);
// The two chosen footprints as the left and right recordings of a dynamic measurement: the
// first goes to its own side, the second to its own side unless that side already holds frames.
struct TDynFeet {
    TSampleList Left, Right;
};
TDynFeet FootprintsToDyn(const TResTrack& res, int p1, int p2, int N, float dimX, float dimY);
