#pragma once
// What the zone screens show, as plain values built from the zone computations of the model
// (model/zonecalc.h): the chart values of each analysis, its texts, and the pictures of the
// feet with the zone drawings. Each analysis is computed from the measurement into its view
// (Zone2Init, Zone7SetZones, Zone10Init, Zone12Init); the views of the open measurement are
// held by its owner (TOpenMeasurement::Zones), where the zone screens keep what the user set
// (split lines, zone points, axes) and the zone reports and workbooks read it, with or without
// a window.
#include "model/zonecalc.h"
#include "results/chartdata.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <array>
#include <vector>

class TAcqDynamique;

// What the zone analyses take besides the measurement: the examination's weight and shoe
// size, the per-image results of both feet with their force reference (the dynamic screen's),
// and the curve and picture options of the run.
struct TZoneInputs {
    int poids = 0;
    int pointure = 0;
    std::vector<TResultGlo> resL, resR;
    double forceMax = 0;
    bool images = true;
    bool gaitLine = false, maxLine = false, dynGlo = false;
};
// The per-image results of both feet and their force reference, from the measurement and the
// weight already in `in`.
void FillZoneResults(TZoneInputs& in, const TAcqDynamique& acq);
// Image count of a foot of the measurement.
int ZoneFootCount(const TAcqDynamique& acq, TFoot foot);

// The size of the foot pictures that split lines, zone frames and movable points are measured
// in, until a screen shows them at another size.
inline constexpr QSize kZonePicture(200, 200);

// --- Foot pictures ------------------------------------------------------------------------------

struct TZonePaint {
    bool gaitLine = false, maxLine = false; // paths of the centre of pressure and of the maxima
    bool dynGlo = false;                    // frames over the grey maximum image
    TDrawModes mode = DrawModeNormal;
};
// Image n (1-based; past the foot's image count its maximum image) of a foot at `size`
// pixels, with its number and time texts and the paths asked.
QImage PaintZoneFoot(const TAcqDynamique& acq, TFoot foot, int n, QSize size, const TZonePaint& o);

// --- Two zones ----------------------------------------------------------------------------------

// What the user set on the two-zone charts: the legend boxes of the feet's force curves, the
// bar of "Intensité des pics" and the row of "Temps de charge" under the mouse.
struct TZone2Display {
    std::array<bool, 2> shown{true, true}; // left, right force curve
    int picHover = -1;                     // foot x 2 + peak (0 or 1), -1 none
    int timeRow = -1;                      // 0 left, 1 right, -1 none
};
// A draggable mark of the feet's force curves: its foot and kind, its position (curve
// point), its colour and width, and whether it is shown.
struct TZone2Marker {
    TFoot foot = tfLeft;
    zones::TShapeMark mark = zones::smPic1;
    int pos = 0;
    QColor color;
    int width = 2;
    bool visible = true;
};

struct TZone2FootView {
    zones::TZone2Foot zone;
    int div = 0;                           // split line, pixels from the picture's top
    int divHeight = kZonePicture.height(); // height of the picture `div` is measured in
    int curImg = 1;                        // current image (count + 1: the maximum image)
    QString surf, pmax, pmoy, force;       // value labels of the current image
    bool forceVisible = false;
    QString footLabel; // "Pied d'appui" / "Pied moteur", empty when equal
    QString interText; // "Intersection à %d ms"
    TCurveData curve;  // rear and fore zone curves
    int interRow = -1; // row of the intersection chart under the mouse, -1 none
    TChartData inter;  // three rows of the intersection chart
    TCurveData sym;    // heel / forefoot symmetry
    zones::TElasticity elasticity;
};
struct TZone2View {
    QString key;                        // the measurement computed for; empty: not computed
    TZoneInputs inputs;                 // what it was computed with
    std::array<TZone2FootView, 2> feet; // left, right
    zones::TZone2Total total;
    TCurveData totalCurve; // both feet's force curves, "Symétrie G/D : %d%%"
    TChartData pic, time;  // "Intensité des pics", "Temps de charge"
    bool totalVisible = true;
    TZone2Display display;
};
// The zone curves; with an intersection row (0..2) its three parts along the bottom.
TCurveData Zone2Curve(const zones::TZone2Foot& z, int interRow = -1);
// The six marks (pic 1, pic 2, trough of the left then the right foot): a foot's marks shown
// while its curve is; over a row of "Temps de charge" only that foot's peaks; the peak of the
// bar under the mouse 10 pixels wide.
std::vector<TZone2Marker> Zone2Markers(const zones::TZone2Total& t, const TZone2Display& d = {});
// Both feet's force curves as the legend boxes leave them, the marks, the band between the
// curves while both are shown, and over a row of "Temps de charge" that foot's load phases.
TCurveData Zone2TotalCurve(const zones::TZone2Total& t, const TZone2Display& d = {});
TChartData Zone2PicChart(const zones::TZone2Total& t);
TChartData Zone2TimeChart(const zones::TZone2Total& t);
TChartData Zone2InterChart(const zones::TIntersection& i);
TCurveData Zone2SymCurve(const zones::TFootShape& f);
// Value labels of image n of a foot from its per-image results (entry count: the maximum).
void Zone2Labels(TZone2FootView& v, const std::vector<TResultGlo>& res, int count, double forceMax);
// The whole analysis of a measurement: each foot's image the maximum, its split line in the
// middle of a picture `heights` high, its zones, labels and curves, and the total charts.
void Zone2Init(TZone2View& v, const QString& key, const TAcqDynamique& acq, const TZoneInputs& in,
               std::array<int, 2> heights = {kZonePicture.height(), kZonePicture.height()});
// The value labels and foot captions of both feet's current images.
void Zone2UpdateLabels(TZone2View& v, const TAcqDynamique& acq);
// A foot's zones from its split line, with its curves and intersection chart.
void Zone2ComputeFoot(TZone2View& v, const TAcqDynamique& acq, TFoot foot);
// Both feet's force curves with their peaks and trough, the peak and load-time charts, the
// symmetry curves and the elasticity of each foot.
void Zone2ComputeTotal(TZone2View& v, const TAcqDynamique& acq);
// A foot's current image at `size` with its paths and the split line (its position scaled
// from the height it is measured in).
QImage Zone2FootPicture(const TZone2View& v, const TAcqDynamique& acq, TFoot foot, QSize size,
                        TDrawModes mode);
// The "Avant" and "Arrière" swatches of the intersection charts.
const QColor& Zone2AvantColour();
const QColor& Zone2ArriereColour();
// The split line drawn over a foot picture.
void DrawSplitLine(QImage& img, int div);

// --- Seven zones --------------------------------------------------------------------------------

std::array<QColor, 7> Zone7DefaultColours();

struct TZone7View {
    QString key;        // the measurement computed for; empty: not computed
    TZoneInputs inputs; // what it was computed with
    std::array<QSize, 2> picture{kZonePicture, kZonePicture}; // the geometry is in its pixels
    std::array<QColor, 7> colours = Zone7DefaultColours();
    int kind = 0; // 0 forces, 1 surfaces, 2 mean, 3 maximum pressures
    int nbZones = 7;
    std::array<zones::TZone7Geometry, 2> geometry;
    std::array<zones::TZone7Foot, 2> feet;
    std::array<TCurveData, 2> curves;
    std::array<std::array<QString, 4>, 2> coef; // "1/2", "3/4", "1/3", "2/4"
    bool coefVisible = false;
    std::array<int, 2> curImg{1, 1};
};
// The whole analysis at `nbZones` active zones: both feet's default zones over their pictures,
// their values and the curves of the view's kind.
void Zone7SetZones(TZone7View& v, const QString& key, const TAcqDynamique& acq, const TZoneInputs& in,
                   int nbZones);
// A foot's zone values from its geometry.
void Zone7ComputeFoot(TZone7View& v, const TAcqDynamique& acq, TFoot foot);
// A foot's current image at its picture size with its zones.
QImage Zone7FootPicture(const TZone7View& v, const TAcqDynamique& acq, TFoot foot, TDrawModes mode);
QString Zone7KindText(int kind);
// Both feet's curves of the chosen kind with their common range.
void Zone7Curves(TZone7View& v, const std::array<QColor, 7>& colours, bool images);
// The frame, the lines, the active points and the zone numbers over a foot picture.
void DrawZone7(QImage& img, const zones::TZone7Geometry& g, TFoot foot, const std::array<QColor, 7>& colours);

// --- Ten zones ----------------------------------------------------------------------------------

struct TZone10Options {
    bool capteur = true, axe = false, maxZone = false;
};
struct TZone10View {
    QString key;        // the measurement computed for; empty: not computed
    TZoneInputs inputs; // what it was computed with
    QString error;      // the analysis refused for the measurement (shown in place of the map)
    TZone10Options options;
    TDrawModes drawMode = DrawModeISO;
    std::array<zones::TZone10Foot, 2> feet;
    zones::TZone10Results results;
    int curVisu = 0; // 0 forces, 1 surfaces, 2 duration x pressure
    bool logScale = false;
    std::array<TCurveData, 2> curves;
    std::array<std::array<QPoint, 3>, 2> mobil{}; // movable points, sensors
    double sensorCm2 = 0.64;
};
// The results file of the run: "tmpResult.ini" in a folder of the system's temporary place made
// for the run and removed at its end (empty when that folder cannot be made).
QString Zone10ResultsFile();
// Writes the view's results into the results file (through a temporary name).
bool Zone10SaveResults(const TZone10View& v);
// Both feet of the measurement, stored under `key` in the results read from the results file
// and written back, their movable points and the curves.
void Zone10Init(TZone10View& v, const QString& key, const TAcqDynamique& acq, const TZoneInputs& in);
// A foot at `size`: the zone map in the iso mode (printer colours on white when asked), else
// its maximum image in the view's mode.
QImage Zone10FootPicture(const TZone10View& v, const TAcqDynamique& acq, TFoot foot, QSize size,
                         bool printer);
QString Zone10KindText(int kind);
void Zone10Curves(TZone10View& v, int countL, int countR, bool images, int freq);
// The zone map of a foot (zones, maxima, axes, the foot length) at `size` pixels, with its
// movable points; printer colours on white when asked.
QImage DrawZone10Map(const zones::TZone10Foot& f, TFoot foot, QSize size, const TZone10Options& o,
                     const std::array<QPoint, 3>& mobil, bool printer);

// --- Twelve zones -------------------------------------------------------------------------------

struct TZone12View {
    QString key;        // the measurement computed for; empty: not computed
    TZoneInputs inputs; // what it was computed with
    QSize picture = kZonePicture;
    TFoot foot = tfLeft;
    zones::TZone12Axes axes = zones::InitialAxes();
    zones::TZone12Result result;
    std::array<bool, 12> shown{true, true, true, true, true, true, true, true, true, true, true, true};
    int curImg = 1;
    std::array<std::array<QString, 5>, 13> grid{};
    std::array<TCurveData, 4> curves; // force, surface, maximum, mean
};
// The analysis of a foot after event `ev` (a new measurement: every zone shown, the axes from
// the maximum image; a moved axis: the axes kept), its grid and curves.
void Zone12Init(TZone12View& v, const QString& key, const TAcqDynamique& acq, const TZoneInputs& in,
                zones::TZone12Event ev, TFoot foot);
// The foot's current image at the view's picture size with the axes.
QImage Zone12Picture(const TZone12View& v, const TAcqDynamique& acq, TDrawModes mode);
void Zone12Curves(TZone12View& v);
// Rows of shown zones take the values of image n; hidden zones keep their text.
void Zone12UpdateGrid(TZone12View& v, int count);
void DrawZone12Axes(QImage& img, const zones::TZone12Axes& a, int cols, int rows);
// The 4 x 3 map of zone numbers (band 1 at the bottom, columns mirrored for the right foot).
QImage Zone12NumberMap(QSize size, TFoot foot, const std::array<bool, 12>& shown);

// --- The views of the open measurement -----------------------------------------------------------

// The four zone analyses of the open measurement, held by its owner (TOpenMeasurement::Zones)
// and emptied with it.
struct TZoneValues {
    TZone2View two;
    TZone7View seven;
    TZone10View ten;
    TZone12View twelve;
};
