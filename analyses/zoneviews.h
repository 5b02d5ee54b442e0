#pragma once
// What the zone screens show, as plain values built from the zone computations of the model
// (model/zonecalc.h): the chart values of each analysis, its texts, and the pictures of the
// feet with the zone drawings. The screens, the zone reports and a later workbook writer read
// the same structs and call the same functions.
#include "analysis/charts.h"
#include "model/zonecalc.h"

#include <QImage>
#include <QString>

#include <array>

class TAcqDynamique;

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

struct TZone2FootView {
    zones::TZone2Foot zone;
    int div = 0;                     // split line, pixels from the picture's top
    int curImg = 1;                  // current image (count + 1: the maximum image)
    QString surf, pmax, pmoy, force; // value labels of the current image
    bool forceVisible = false;
    QString footLabel; // "Pied d'appui" / "Pied moteur", empty when equal
    QString interText; // "Intersection à %d ms"
    TCurveData curve;  // rear and fore zone curves
    TChartData inter;  // three rows of the intersection chart
    TCurveData sym;    // heel / forefoot symmetry
    zones::TElasticity elasticity;
};
struct TZone2View {
    std::array<TZone2FootView, 2> feet; // left, right
    zones::TZone2Total total;
    TCurveData totalCurve; // both feet's force curves, "Symétrie G/D : %d%%"
    TChartData pic, time;  // "Intensité des pics", "Temps de charge"
    bool totalVisible = true;
};
TCurveData Zone2Curve(const zones::TZone2Foot& z);
TCurveData Zone2TotalCurve(const zones::TZone2Total& t);
TChartData Zone2PicChart(const zones::TZone2Total& t);
TChartData Zone2TimeChart(const zones::TZone2Total& t);
TChartData Zone2InterChart(const zones::TIntersection& i);
TCurveData Zone2SymCurve(const zones::TFootShape& f);
// Value labels of image n of a foot from its per-image results (entry count: the maximum).
void Zone2Labels(TZone2FootView& v, const std::vector<TResultGlo>& res, int count, double forceMax);
// The split line drawn over a foot picture.
void DrawSplitLine(QImage& img, int div);

// --- Seven zones --------------------------------------------------------------------------------

struct TZone7View {
    int kind = 0; // 0 forces, 1 surfaces, 2 mean, 3 maximum pressures
    int nbZones = 7;
    std::array<zones::TZone7Geometry, 2> geometry;
    std::array<zones::TZone7Foot, 2> feet;
    std::array<TCurveData, 2> curves;
    std::array<std::array<QString, 4>, 2> coef; // "1/2", "3/4", "1/3", "2/4"
    bool coefVisible = false;
    std::array<int, 2> curImg{1, 1};
};
QString Zone7KindText(int kind);
// Both feet's curves of the chosen kind with their common range.
void Zone7Curves(TZone7View& v, const std::array<QColor, 7>& colours, bool images);
std::array<QColor, 7> Zone7DefaultColours();
// The frame, the lines, the active points and the zone numbers over a foot picture.
void DrawZone7(QImage& img, const zones::TZone7Geometry& g, TFoot foot, const std::array<QColor, 7>& colours);

// --- Ten zones ----------------------------------------------------------------------------------

struct TZone10Options {
    bool capteur = true, axe = false, maxZone = false;
};
struct TZone10View {
    std::array<zones::TZone10Foot, 2> feet;
    zones::TZone10Results results;
    int curVisu = 0; // 0 forces, 1 surfaces, 2 duration x pressure
    bool logScale = false;
    std::array<TCurveData, 2> curves;
    std::array<std::array<QPoint, 3>, 2> mobil{}; // movable points, sensors
    double sensorCm2 = 0.64;
};
QString Zone10KindText(int kind);
void Zone10Curves(TZone10View& v, int countL, int countR, bool images, int freq);
// The zone map of a foot (zones, maxima, axes, the foot length) at `size` pixels, with its
// movable points; printer colours on white when asked.
QImage DrawZone10Map(const zones::TZone10Foot& f, TFoot foot, QSize size, const TZone10Options& o,
                     const std::array<QPoint, 3>& mobil, bool printer);

// --- Twelve zones -------------------------------------------------------------------------------

struct TZone12View {
    TFoot foot = tfLeft;
    zones::TZone12Axes axes = zones::InitialAxes();
    zones::TZone12Result result;
    std::array<bool, 12> shown{true, true, true, true, true, true, true, true, true, true, true, true};
    int curImg = 1;
    std::array<std::array<QString, 5>, 13> grid{};
    std::array<TCurveData, 4> curves; // force, surface, maximum, mean
};
void Zone12Curves(TZone12View& v);
// Rows of shown zones take the values of image n; hidden zones keep their text.
void Zone12UpdateGrid(TZone12View& v, int count);
void DrawZone12Axes(QImage& img, const zones::TZone12Axes& a, int cols, int rows);
// The 4 x 3 map of zone numbers (band 1 at the bottom, columns mirrored for the right foot).
QImage Zone12NumberMap(QSize size, TFoot foot, const std::array<bool, 12>& shown);
