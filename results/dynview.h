#pragma once
// What the dynamic screen shows of a dynamic measurement (one step of each foot), kept in
// plain values and computed by free functions from the model, so that the screen, the
// reports, the exports and the comparison page share them without the window:
// - the per-image results of both feet (FillRes),
// - the value bars of the current images, the CPEI panels,
// - the curves (forces in percent, surfaces, pressures, forward speed and sideways drift of
//   the centre of pressure, and the two syntheses) with their common axis ranges,
// - the pictures of the feet (PaintDynFoot).
#include "model/drawcontext.h"
#include "model/respression.h"
#include "results/chartdata.h"
#include "results/dynphases.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class Canvas;
class TAcqDynamique;
class TSample;

// --- Per-image results --------------------------------------------------------------------------

// Fills the per-image results of both feet in display units: entry i - 1 for image i, then
// one entry for the foot's maximum image (the arrays are sized to the foot's image count + 1).
// `poids` is EXAMEN.POIDS. Nothing happens without a measurement; an empty left recording
// throws std::out_of_range.
void FillRes(const TAcqDynamique* Acq, int poids, std::vector<TResultGlo>& resDynL,
             std::vector<TResultGlo>& resDynR);

// The pressures of one image of the measurement (a frame of either foot or a foot's maximum
// image) exactly as FillRes gives them, in model units: the one computation the screen, the
// comparison and the reports share.
TResPression DynImageSummary(const TAcqDynamique& acq, const TSample& image, int poids);

// Largest per-image force of either foot (the 100 % of the force curves); 1 when none.
float DynForceMax(const std::vector<TResultGlo>& resDynL, const std::vector<TResultGlo>& resDynR);

// --- Value bars ---------------------------------------------------------------------------------

// A foot's contact duration in ms (the "Durée" of the value bars, of their print and of the
// text report): its recording's frames from the first to the last loaded one
// (TSampleList::Contact) at the measurement's rate; empty frames before the heel strike and
// after the toe-off do not count.
int FootContactMs(const TAcqDynamique& acq, TFoot foot);

// Surface, mean pressure, maximum pressure of the images at the track-bar positions (past a
// foot's last image: its maximum image), and the foot's contact duration in ms.
struct TDynValueBars {
    std::array<double, 4> Left{}, Right{};
    QColor ColorLeft, ColorRight;
    bool Empty = true;
};
// `contactMs`: FootContactMs of the left and of the right foot.
TDynValueBars ComputeValueBars(const std::vector<TResultGlo>& resDynL, const std::vector<TResultGlo>& resDynR,
                               int posLeft, int posRight, std::array<int, 2> contactMs,
                               const QColor& left = {}, const QColor& right = {});
// The captions beside the value bars: surface, maximum and mean pressure with their units
// (without units in language 13), and the duration.
std::array<QString, 4> DynValueCaptions(int lang);

// --- CPEI ---------------------------------------------------------------------------------------

// Class limits in hundredths: [0..3] women, [4..7] men.
inline constexpr std::array<std::int32_t, 8> kLimitCpei{-2530, 1020, 2340, 4220, -1120, 610, 1920, 3790};
// Class names by index: Pronation, Normal, Supination, OverPronation, OverSupination, in the
// language of the run's catalogue (the screen's panels and the prints say them alike).
QString LabelCpei(int index);
// PATIENT.SEXE holds the code "M" for men (compared as stored, never as a translated text).
bool IsMan(const QString& sexe);
// Class index 0..4 of a CPEI value.
int CpeiClass(std::int32_t cpei, bool man);

struct TCpeiPanel {
    int Index = 0;
    QString Label; // class name in upper case
    QString Value; // "%3.1f" of the index
    QString Hint;
    bool ScaleVisible = true; // classes 0..2
    bool Red = false;         // classes 3 and 4: the label in red
    // Bands by class 0 (pronation), 1 (normal), 2 (supination): left edge and width in pixels.
    std::array<int, 3> BandLeft{}, BandWidth{};
    std::array<QString, 3> BandHint;
    int MarkerLeft = 0;
    QColor MarkerColor;
};
// The left scale runs from supination to pronation, the right one the other way.
TCpeiPanel ComputeCpeiPanel(std::int32_t cpei, bool man, TFoot foot);

// --- Curves -------------------------------------------------------------------------------------

enum TDynGraph {
    dgForces = 0,
    dgSurfaces,
    dgAverage,
    dgMaximum,
    dgSpeed,
    dgRotation,
    dgSynthese1,
    dgSynthese2,
};

struct TDynCurveOptions {
    bool Images = true; // abscissa in images, else milliseconds
    int PenWidth = 2;
    QColor FootLeft = QColor(255, 0, 0), FootRight = QColor(250, 198, 56);
    QColor Curve1 = QColor(0, 0, 200); // first curve colour of the options
    bool Comparison = false;           // the comparison page is shown
};

struct TDynCurves {
    int Graph = dgForces;
    TCurveData grX, grY;                 // left and right foot
    std::array<TCurveData, 4> Synthese2; // forces, surfaces, mean and maximum pressures
    float ForceMax = 0;                  // the 100 % of the force build
};

// Abscissa of image k (1-based): k, or k x 1000 / freq in ms.
double DynAbscissa(int k, bool images, int freq);
// Types 0 forces (%), 1 surfaces, 2 mean, 3 maximum pressures, -1 synthesis 1 (forces in
// percent of forceMax and surfaces on the right axis).
TDynCurves DrawDynamique(int TypeGraph, const TAcqDynamique& acq, const std::vector<TResultGlo>& resDynL,
                         const std::vector<TResultGlo>& resDynR, const TDynCurveOptions& o,
                         float forceMax = 0);
std::array<TCurveData, 4> DrawSynthese2(const TAcqDynamique& acq, const std::vector<TResultGlo>& resDynL,
                                        const std::vector<TResultGlo>& resDynR, const TDynCurveOptions& o,
                                        float forceMax);
// Forward speed of the centre of pressure, smoothed.
TDynCurves DrawVitesse(const TAcqDynamique& acq, const TDynCurveOptions& o);
// Sideways drift of the centre of pressure from its first position.
TDynCurves DrawRotation(const TAcqDynamique& acq, const TDynCurveOptions& o);
// The curves of graph choice `graph` (TDynGraph) with their common axis ranges.
TDynCurves BuildDynCurves(int graph, const TAcqDynamique& acq, const std::vector<TResultGlo>& resDynL,
                          const std::vector<TResultGlo>& resDynR, const TDynCurveOptions& o, float forceMax);
// Common ranges of the two feet's charts: left axes from the lowest value (with a 2 % margin
// outward for rotations) to the highest with a 2 % margin outward, bottom axes from 1 to the
// largest abscissa, and for synthesis 1 the right axes from 0.
void SameAxisGraph(TCurveData& GraphX, TCurveData& GraphY, int graph);

// --- Pictures -----------------------------------------------------------------------------------

struct TDynPaintOptions {
    TDrawModes DrawMode = DrawModeNormal;
    bool DisplayAxe = true, DisplayHorPos = false, DisplayDiaPos = false;
    bool GaitLine = true, MaxLine = false, Phases = false;
    bool DynGlo = false; // grey maximum image behind the current image
    QRect Zoom;          // zoom rectangle in pixels of the picture; empty: none
    TPhaseTimes Times{}; // the foot's phases
};

// The drawing context of a foot in a picture of `size` pixels under a zoom rectangle: the
// foot keeps its proportion at the picture's height and is centred across a wider picture.
SampleDrawContext DynDrawContext(Canvas* C, QSize size, const QRect& zoom, const TSample* sample);
// Paints image numImg of a foot (past its image count: its maximum image) with its stamp (the
// image's number and time, or "G/<count>" and the foot's contact duration), maximum marker,
// lines and phases; in the accumulated modes 4..6 the accumulated view on
// the colour scale the two feet share. Returns the context (empty without a maximum image).
SampleDrawContext PaintDynFoot(Canvas& C, QSize size, const TAcqDynamique& acq, TFoot foot, int numImg,
                               const TDynPaintOptions& o);

// --- The screen's values ------------------------------------------------------------------------

// What the dynamic screen shows of the open measurement, held by its owner
// (TOpenMeasurement::DynView): the per-image results of both feet, the value bars of the images
// shown, the CPEI panels, the curves chosen and the gait phases with their donuts.
struct TDynView {
    std::vector<TResultGlo> resDynLeft, resDynRight;
    float ForceMax = 0;
    TDynValueBars Bars;
    TCpeiPanel CpeiLeft, CpeiRight;
    int idxTypeG = 0, idxTypeD = 0;
    TDynCurves Curves;
    TPhaseTimes tabTime_G{}, tabTime_D{};
    TChartData PhasesLeft, PhasesRight; // donuts of the three phase shares
};

// Donut of one foot's phase shares in percent, in the palette's phase colours.
TChartData PhaseDonut(const TPhaseTimes& t);
// Vertical marks "T1".."T4" of a foot's set phases on its curves.
void AddPhaseMarks(TCurveData& d, const TPhaseTimes& t, bool images, int freq);

// Donut of one foot's phase shares in percent, in the palette's phase colours.
TChartData PhaseDonut(const TPhaseTimes& t);
// Vertical marks "T1".."T4" of a foot's set phases on its curves.
void AddPhaseMarks(TCurveData& d, const TPhaseTimes& t, bool images, int freq);
