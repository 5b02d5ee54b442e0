#pragma once
// What the running screens show of a treadmill measurement, kept in plain values and computed
// by free functions from the model, so that the screens, the running reports and the tests
// share them without a window:
// - the belt speed and the unrolled track it gives (RunInterImg, RunTrackLength),
// - the per-footprint results of the track and the per-frame results of each foot
//   (FillRunRes), the result grid and the curves of the global view,
// - the steps of each foot with their curves, averages, best step, means and ranges of the
//   per-step view,
// - the pictures: the treadmill image, the track window, the overview strip, a step foot, the
//   gait lines and the running butterfly.
//
// Footprint k of the track (TResTrack of TResRunning::ResPas) covers the frames
// startImg[k] .. endImg[k] - 1; its per-image results are resFoot[k][1 ..], element 0 holds
// its values on the track's maximum image.
#include "model/drawcontext.h"
#include "model/globals.h"
#include "model/respression.h"
#include "results/chartdata.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

class Canvas;
class TAcqRunning;
class TResRunning;
class TResTrack;
class TSample;

// --- Belt speed and track -----------------------------------------------------------------------

// A typed speed in km/h: either decimal separator, a blank text reads 0; nullopt for a text
// that is not a number or a negative or not finite speed.
std::optional<double> ParseRunSpeed(const QString& text);
// The speed as the entries show it: km/h in the locale's decimal format (3500 m/h: "3.5").
QString RunSpeedText(int vitesseMh);
// MESURE.VITESSE of a speed in km/h (m/h, rounded half to even).
int RunSpeedToMh(double kmh);
// Belt travel between two frames in mm: kmh x 10^6 / (freq x 3600). nullopt for a frame rate
// of 0 (no track can be laid out).
std::optional<float> RunInterImg(double kmh, int freq);
// Length of the unrolled track in mm: plate length + (n - 1) x interImg.
double RunTrackLength(const TSample& max, int n, float interImg);

// --- Global view --------------------------------------------------------------------------------

struct TRunGlobView {
    double kmh = 0;
    float interImg = 0;
    double trackLength = 0; // mm
    QString cadenceText;    // "%3.1f" steps per minute
    // Per full footprint: element 0 on the track's maximum image, then one per image of the
    // footprint, then one zero element.
    std::vector<std::vector<TResultGlo>> resFoot;
    float ForceMax = 0; // largest image force (the 100 % of the force curves)
    // Per frame and foot ([0] left, [1] right): the values of the footprint that foot stands
    // on at that frame; zero where it has none.
    std::array<std::vector<TResultGlo>, 2> lstMes;
    // Grid rows "Pied k", surface, mean, maximum (at most 20).
    std::vector<std::array<QString, 4>> grid;
    int graph = 0; // 0 forces, 1 surfaces, 2 mean, 3 maximum pressures
    TCurveData curves;
    bool suspension = false; // the first footprint ends before the second begins
};

constexpr int kRunMaxGrid = 20;

// Per-footprint and per-frame results of the unrolled track in display units; Force in
// newtons from the values before the unit factors. Nothing without a track.
void FillRunRes(const TResRunning& res, int poids, std::uint32_t sommeMax, TRunGlobView& view);
// Side of footprint k: 0 left, 1 right (by parity from the first foot).
int RunFootSide(const TResTrack& track, int k);
// The curves of both feet for quantity q (and their sum for forces and surfaces), abscissa in
// images or ms.
TCurveData RunGlobCurves(const TRunGlobView& view, int q, bool images, int freq, const QColor& left,
                         const QColor& right, int penWidth);
// Title of the curves of quantity q ("Forces (%)", "Surfaces (cm²)" ...).
QString RunGraphTitle(int q);
// Value of quantity q of a result (force in % of forceMax).
double RunQuantity(const TResultGlo& r, int q, float forceMax);
// Raised when the track cannot be unrolled at the speed given: longer than a walkway can be,
// or a recording without sensor pitch. The track laid out before is kept.
class RunTrackError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// What the practitioner is told when the recording's track cannot be unrolled at `kmh`.
QString RunTrackErrorText(const TSample& max, double kmh, double trackLengthMm);

// Everything of the global view for the measurement at the speed given: lays the track out
// (TResRunning::ComputePas), fills the results, the grid and the curves. Throws
// std::invalid_argument for a frame rate of 0 and RunTrackError for a track that cannot be
// unrolled.
TRunGlobView ComputeRunGlob(TAcqRunning& acq, double kmh, int poids, int graph, bool images,
                            const QColor& left, const QColor& right, int penWidth);

// --- Per-step view ------------------------------------------------------------------------------

struct TRunStep {
    int foot = 0;        // footprint index k on the track
    bool checked = true; // shown in the curves, the averages, the means and the gait lines
};

// Means with the ranges of their values; an unset range (no value) stays unset.
struct TRunRange {
    bool set = false;
    float min = 0, max = 0;
    void Add(float v);
};

struct TRunCalculs {
    bool suspension = false;
    // Per side: surface, mean pressure, maximum pressure, duration (ms), support (ms; left:
    // double support or flight, right: single support).
    std::array<std::array<double, 5>, 2> means{};
    std::array<std::array<TRunRange, 5>, 2> ranges{};
    QString supportLabel; // "Suspension (ms)" or "Double / Simple appuis (ms)"
};

struct TRunPasView {
    // Steps of each side ([0] left, [1] right): footprints 1 .. nbFullFeet - 2 in order.
    std::array<std::vector<TRunStep>, 2> steps;
    int graph = 0;
    // Average curve of the shown curves of a side (empty: no average, fewer than two steps).
    std::array<std::vector<QPointF>, 2> average;
    std::array<int, 2> selCount{}; // shown step curves
    std::array<int, 2> best{1, 1}; // 1-based entry of each side's best step
    TRunCalculs calculs;
    int curImgFoot = 1;              // image shown in both step feet (past a step's count: its maximum)
    std::array<int, 2> chosen{0, 0}; // list entry of each side's chosen step (step feet, superposed curves)
};

// The step lists of a track, every step checked; empty without at least 4 full footprints.
TRunPasView MakeRunPasView(const TResTrack& track);
// Image count of footprint k.
int RunFootImages(const TResTrack& track, int k);
// Curve of quantity q of footprint k: one point per image (abscissa i, or i x 1000 / freq ms
// with a frame rate of 0 counted as 1).
std::vector<QPointF> RunStepCurve(const TRunGlobView& glob, int k, int q, bool images, int freq);
// Averages (sides with at least two steps; point-by-point mean of the shown curves, as long
// as the longest), shown counts and best steps for the view's quantity.
void ComputeRunAverages(TRunPasView& v, const TRunGlobView& glob, bool images, int freq);
// Best step of a side: the shown step whose curve is nearest the average (sum of absolute
// differences), the earlier on ties; unchanged with at most two steps or no average.
void SelectRunBestStep(TRunPasView& v, int side, const TRunGlobView& glob, bool images, int freq);
// Means and ranges of the checked steps and the support times of all footprints.
TRunCalculs ComputeRunCalculs(const TResTrack& track, const TRunGlobView& glob, const TRunPasView& v,
                              int freq);
// Everything of the per-step view after a change of the checked steps or the quantity.
void RefreshRunPas(TRunPasView& v, const TResTrack& track, const TRunGlobView& glob, bool images, int freq);
// The annotation of a bar of the means chart (side 0 left, 1 right; rows as the chart's):
// " min unit - max unit" of that side's range; empty for a range without value.
QString RunCalculsHint(const TRunCalculs& c, int side, int row);
// The curve under a pointer: of `lines` (each a polyline in pixels), searched from the last to
// the first, the first that passes within `tolerance` pixels of `p`; -1 when none does.
int RunCurveUnderPointer(const std::vector<std::vector<QPointF>>& lines, QPointF p, double tolerance);
// Bar chart of the means (rows surface, mean, maximum, duration, support; left and right).
TChartData RunCalculsChart(const TRunCalculs& c, const QColor& left, const QColor& right);
// The row captions of the means chart: surface, mean and maximum pressures with their units,
// duration, and the support label of the calculations.
std::array<QString, 5> RunCalculsLabels(const TRunCalculs& c);

// What the running curves are drawn with.
struct TRunLook {
    bool images = true; // abscissa in images, else milliseconds
    int freq = 0;
    QColor left = RunLeftColour(), right = RunRightColour();
    int penWidth = 2;
    static QColor RunLeftColour();
    static QColor RunRightColour();
};
// The footprint of a side's chosen step (-1 for none) and the image count of the longer of the
// two chosen steps.
int RunChosenFoot(const TRunPasView& v, int side);
int RunLongestChosen(const TRunPasView& v, const TResTrack& track);
// A side's step chart for quantity q: the checked steps (bundled) and their average of that quantity.
TCurveData RunSideCurves(const TRunPasView& v, const TRunGlobView& glob, int side, int q,
                         const TRunLook& look);
// The superposed chart of the view's quantity: the two chosen steps with the mark of the image
// shown; with `averages` each side's average (its one checked step when it has no average).
TCurveData RunSupCurves(const TRunPasView& v, const TRunGlobView& glob, const TResTrack& track, bool averages,
                        const TRunLook& look);

// --- Pictures -----------------------------------------------------------------------------------

struct TRunPaintOptions {
    TDrawModes DrawMode = DrawModeNormal;
    bool DisplayAxe = true, DisplayHorPos = false, DisplayDiaPos = false;
    bool GaitLine = true, MaxLine = false, Calculs = false, Num = true;
    bool DynGlo = false; // grey track under the current image
    QRect Zoom;          // the host's zoom rectangle (treadmill image)
};

// The treadmill image n (1-based; past the frame count the maximum image) with its axes,
// timing, maximum mark and lines; in the accumulated modes the accumulated view. Returns the
// context and sets *active to the image drawn.
SampleDrawContext PaintRunRaw(Canvas& C, QSize size, const TAcqRunning& acq, int n, const TRunPaintOptions& o,
                              const TSample** active = nullptr);

// Size of the full-height track picture for a window of `zoomHeight` pixels (at least 1 x 1,
// at most 32767 wide).
QSize RunTrackPictureSize(const TResRunning& res, int zoomHeight);
// Height of the overview strip for a window `width` wide: the track's proportional height, or
// 75 with a proportional width when that is higher. Never below 1.
QSize RunOverviewSize(const TResRunning& res, int width, int stripHeight);
// Left edge, in pixels of the full track picture, of the window that shows image n.
int RunWindowLeft(int trackWidth, int windowWidth, int n, int frames);
// Image n of the unrolled track seen through a window of `size` at `left` pixels along a full
// track picture of `trackSize`; in the accumulated modes the accumulated view of the whole
// track (PaintRunTrackDynamic) in `size`. Returns the context.
SampleDrawContext PaintRunTrack(Canvas& C, QSize size, const TAcqRunning& acq, int n, QSize trackSize,
                                int left, const TRunPaintOptions& o, const TSample** active = nullptr);
// The accumulated view (contact time, load or risk by the options' draw mode) of the whole
// track, at the largest size inside `size` that keeps the integer proportion of its columns to
// its rows, with the whole paths and the calculations by the options. Nothing in other modes.
SampleDrawContext PaintRunTrackDynamic(Canvas& C, QSize size, const TAcqRunning& acq,
                                       const TRunPaintOptions& o);
// The whole track at `size` (overview strip, reports): maximum image, lines and numbers by
// the options, with the footprint numbers at height numY.
SampleDrawContext PaintRunTrackWhole(Canvas& C, QSize size, const TAcqRunning& acq, const TRunPaintOptions& o,
                                     int numY = 1);

// Fitted drawing context of a footprint picture (the reference image's rows / columns).
SampleDrawContext RunFootContext(Canvas* C, QSize target, const TSample* ref);
// Step foot k at image curImgFoot (past its count: its maximum image), with its path.
void PaintRunFoot(Canvas& C, QSize size, const TResTrack& track, int k, int curImgFoot, bool maxLine);
// Paths of the checked steps of each side, superposed, into the left and right pictures.
void PaintRunGaitLines(Canvas& L, Canvas& R, QSize size, const TResTrack& track, const TRunPasView& v,
                       const QColor& left, const QColor& right);

// The running butterfly: the centre of pressure of each frame turned a quarter turn to the
// left (the frames themselves are not copied: a centre turns as its frame does).
struct TRunButterfly {
    std::vector<TPointF> CdP;
    float CoefY = 0;
    int NbrCptX = 0, NbrCptY = 0; // the turned frame's size
    float DimCptX = 0, DimCptY = 0;
    bool Empty() const { return CdP.empty(); }
};
TRunButterfly BuildRunButterfly(const TAcqRunning& acq);
void PaintRunButterfly(Canvas& C, QSize size, const TRunButterfly& b);

// --- The views of the open measurement ------------------------------------------------------------

// How the user left the running views: the boxes of the treadmill and track views, the per-step
// view's butterfly, and the size of the track view's contact-time strip. Their prints follow it.
struct TRunDisplay {
    int curImage = 1;                                                     // the host's image
    bool displayAxe = true, displayHorPos = false, displayDiaPos = false; // the host's axes
    bool rawGaitLine = true, rawMaxLine = false;
    bool trackGaitLine = true, trackMaxLine = false, trackNum = true, trackCalculs = false;
    bool butterfly = false;
    QSize graphSize{400, 3 * (18 + 6) + 4};
};

// The running views of the open measurement, held by its owner (TOpenMeasurement::Runs).
struct TRunValues {
    QString key; // the measurement the track was laid out for; empty: not laid out
    TRunGlobView glob;
    QString stepsKey; // the measurement the per-step view was filled for; empty: not filled
    TRunPasView pas;
    TRunButterfly butterfly;
    TRunDisplay display; // kept from one measurement to the next
    // Empties what was computed from the measurement.
    void Forget() {
        const TRunDisplay keep = display;
        *this = TRunValues{};
        display = keep;
    }
};
// The paint options of the treadmill view (piste false) or of the track view as shown.
TRunPaintOptions RunDisplayPaintOptions(const TRunDisplay& d, bool piste, TDrawModes mode, bool dynGlo);
// Lays the track out (ComputeRunGlob, curves of quantity `graph`) into `values` under `key` at
// the speed given. Throws as ComputeRunGlob, `values` left as they were.
void RunLayOut(TRunValues& values, const QString& key, TAcqRunning& acq, double kmh, int poids, int graph,
               const TRunLook& look);
// The per-step view of the laid-out track under `key`: every step checked, the chosen steps
// the best ones, both step feet on image `curImgFoot`. False (the per-step view emptied) with
// fewer than 4 full footprints.
bool RunFillSteps(TRunValues& values, const QString& key, const TAcqRunning& acq, int graph, int curImgFoot,
                  const TRunLook& look);
