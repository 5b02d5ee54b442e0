#pragma once
// The computations of the zone analyses of a dynamic measurement (one step of each foot),
// without any window: the screens, the zone reports and the exports read the plain values
// these functions return.
//
// - Two zones: each foot cut by one horizontal line into a fore and a rear zone; the zones'
//   force curves, where the rear curve meets the fore curve, the load coefficient of the
//   maximum image; both feet's force curves with their peaks and trough, the symmetry
//   indices, and the "elasticity" area between the centre-of-pressure path and the path of
//   the maxima.
// - Seven zones: a frame over the foot picture cut by five movable points into up to seven
//   rectangles; per-zone curves and the load coefficients between the first four zones.
// - Ten zones: the anatomical zone mask of a foot (TCushion), per image the loaded sensors,
//   the summed pressure and a duration x pressure value of each zone; the results file that
//   holds them, keyed by the measurement it was written for.
// - Twelve zones: nine construction axes over one foot and the twelve zones they cut, as
//   cell lists of any length; four curves per zone and the grid of the current image.
//
// Conventions: images count from 1; a foot's curves have a leading point 0 then one point per
// image. Values are in display units (CoeffUnitSurface, CoeffUnitPressure). Force percentages
// are of a reference force (the largest per-image force of the measurement); a reference of 0
// gives 0 everywhere. Every index is checked: a short recording, an empty zone or a zero
// divisor gives an empty or zero result, never a read outside the data.
#include "model/geometry.h"
#include "model/globals.h"
#include "model/respression.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class TAcqDynamique;
class TSample;
class TSampleList;
class TResDyn;

namespace zones {

// --- Shared -------------------------------------------------------------------------------------

// The measure context of a measurement: patient weight, body-weight raw sum, weight per unit.
struct TMeasureContext {
    int poids = 0;
    int sommeMax = 0;
    float poidsBin = 0.009f;
    static TMeasureContext Of(const TAcqDynamique& acq, int poids);
};

// Surface, maximum and mean pressure (display units) and raw sum of a rectangle (bounds
// included, clipped to the image; an empty rectangle measures nothing) or of a cell list.
TResultGlo MeasureRect(const TSample& s, TRect r, const TMeasureContext& c);
TResultGlo MeasureCells(const TSample& s, const std::vector<std::int32_t>& cells, const TMeasureContext& c);
// The record's force in newtons (DisplayedForceNewtons) x 100 / forceMax (newtons, as the
// per-image results hold it); 0 when forceMax is not above 0.
double ForcePercent(const TResultGlo& g, double forceMax);
// The foot's recording and maximum image.
const TSampleList& FootList(const TAcqDynamique& acq, TFoot foot);
const TSample* FootMax(const TAcqDynamique& acq, TFoot foot);
const TResDyn* FootRes(const TAcqDynamique& acq, TFoot foot);
// Abscissa label of image k (1-based): k, or Round(k x 1000 / freq) (k without a rate).
int AbscissaOf(int k, bool images, int freq);

// --- Two zones ----------------------------------------------------------------------------------

// Split row of a line at `pos` pixels in a picture `height` pixels high over `rows` sensor
// rows: Round(pos x rows / height), within 0 .. rows.
int SplitRow(int pos, int height, int rows);

struct TIntersection {
    int t = 0;       // point where the rear curve meets the fore curve
    int lastAr = 1;  // first point at which the rear curve is 0 (the last point without one)
    int firstAv = 0; // point before the first positive fore value
    int ms = 0;      // t in ms
    int pAv = 0, pAr = 0, pTo = 0;
    bool valid = false; // the curves have more than one point
};
TIntersection CalculIntersection(const std::vector<double>& fore, const std::vector<double>& rear, int freq);

struct TZone2Foot {
    int splitRow = 0;
    std::vector<double> fore, rear; // force %, leading 0, one point per image
    std::vector<int> labels;        // abscissa of each point after the first
    TIntersection inter;
    QString charge; // B / A "%.02f", "#" without a fore load
    double chargeValue = 0;
};
// Fore zone: rows 0 .. splitRow - 1; rear zone: rows splitRow .. last (each row once).
TZone2Foot ComputeZone2Foot(const TAcqDynamique& acq, TFoot foot, int splitRow, int poids, double forceMax,
                            bool images);

struct TFootShape {
    std::vector<double> y;           // n + 1 points: 0 then force % of image k
    std::vector<int> peaks, troughs; // positions on y
    std::array<int, 2> pic{};        // Round(y[p1]), Round(y[p2])
    std::array<int, 3> time{};       // load time shares (%)
    std::vector<double> heel, fore;  // heel / forefoot symmetry series
    int symmetry = 100;              // heel / forefoot
    int count = 0;                   // the foot's image count
};
// Peaks and troughs of a force curve (moving average of 10, centred, sign changes of its
// differences; a top or bottom flat over one or more points counts at its middle). No peak
// gives 5 and n - 5, one peak adds n - 5; no trough gives the lowest point between the two
// peaks. Every position lies within 0 .. n.
void DetectShape(const std::vector<double>& y, std::vector<int>& peaks, std::vector<int>& troughs);
// Peak bars, load times (count = the foot's image count) and the heel/forefoot series.
void CalculPic(TFootShape& f, int count);
// 100 - mean relative difference in percent over points 1 .. N - 1; both 0 counts as equal;
// 100 for series without such points.
int CalculSymetrie(const std::vector<double>& a, const std::vector<double>& b);

// The marks of a force curve the user drags: its first peak, its second peak, its trough.
enum TShapeMark { smPic1 = 0, smPic2 = 1, smCreux = 2 };
// A mark moved to position pos (kept within 0 .. n of the curve); the peak bars, load times
// and heel/forefoot series follow (CalculPic with the foot's image count).
void MoveShapeMark(TFootShape& f, TShapeMark mark, int pos, int count);
// The three load phases of a foot in curve points, stacked along its force curve: up to the
// first peak, between the peaks, after the second peak (to the last image when the foot has
// more images than the other, one further otherwise). Never negative.
std::array<int, 3> LoadTimeStack(const TFootShape& f, int count, bool moreImages);
// The three parts of a row of the intersection chart in curve points (m the points of the
// zone curves), stacked along the zone chart: row 0 the fore zone (before its first load,
// up to the intersection, after it), row 1 the rear zone (0, up to the intersection, to its
// last load), row 2 the whole step (0, up to the intersection, after it). Never negative.
std::array<int, 3> IntersectionStack(const TIntersection& i, int m, int row);

struct TZone2Total {
    TFootShape left, right;
    int n = 0;
    int symmetryLR = 100;
};
// Both feet's curves from the per-image results (force in N) in percent of forceMax.
TZone2Total ComputeZone2Total(const std::vector<TResultGlo>& resL, const std::vector<TResultGlo>& resR,
                              int countL, int countR, double forceMax);

struct TElasticity {
    QImage picture; // 100 x 100, the paths in black, the enclosed rows in red
    int pixels = 0;
    int areaMm2 = 0;
    double lengthMm = 0;
    QString text; // " %dcm² - %d%%"; the ratio "#" for a zero length
};
// The area enclosed by the centre-of-pressure path and the path of the maxima up to image n,
// in mm², and its ratio to the squared path length (both in mm, from the plate's pitch).
TElasticity ComputeElasticity(const TResDyn& res, const TSample& max, int n);

// --- Seven zones --------------------------------------------------------------------------------

constexpr int NB_ZONES7 = 7;
struct TZone7Geometry {
    QRect frame;                  // x1, y1, x2, y2 in picture pixels
    std::array<QPoint, 6> dots{}; // points 1..5 (index 0 unused)
    std::array<bool, 6> active{}; // points 1..5
    int nbZones = 7;
};
// The frame of a W x H picture and the default points of the foot; then the active-zone rule.
TZone7Geometry DefaultZone7(int W, int H, TFoot foot, int nbZones);
// Whether point `id` may go to p (5 pixels from the frame and the other line; point 1 left
// of point 5).
bool MoveControl(const TZone7Geometry& g, int id, QPoint p);
// Moves point `id` and copies its shared coordinates to the other points.
void UpdateMobilPoints(TZone7Geometry& g, int id, QPoint p);
// The seven zones in sensor cells (bounds included; an empty zone has Right < Left or
// Bottom < Top), x and y scaled separately.
std::array<TRect, NB_ZONES7> RecupZone(const TZone7Geometry& g, TFoot foot, int W, int H, int cols, int rows);

struct TZone7Foot {
    std::array<TRect, NB_ZONES7> rects{};
    // [zone][kind][point]: kind 0 force %, 1 surface, 2 mean, 3 maximum.
    std::array<std::array<std::vector<double>, 4>, NB_ZONES7> curves;
    std::vector<int> labels;
    std::array<TResultGlo, 4> maxRes{}; // zones 1..4 on the maximum image, no unit factors
};
TZone7Foot ComputeZone7Foot(const TAcqDynamique& acq, TFoot foot, const std::array<TRect, NB_ZONES7>& rects,
                            int poids, double forceMax, bool images);
// "1/2", "3/4", "1/3", "2/4" for curve kind `kind`, "%.02f" or "#".
std::array<QString, 4> CoefCharge(const std::array<TResultGlo, 4>& r, int kind);
// Common vertical range of both feet's curves of a kind: smallest - 1 to largest + 1.
std::pair<double, double> Zone7Range(const TZone7Foot& l, const TZone7Foot& r, int kind);

// --- Ten zones ----------------------------------------------------------------------------------

constexpr int NB_ZONES10 = 10;
struct TZone10ImageRow {
    std::array<int, NB_ZONES10> nbCpt{}, pression{}, impulse{};
};
struct TZone10Foot {
    bool ok = false;
    QString error;
    int cols = 0, rows = 0;
    std::vector<std::uint8_t> mask;           // zone per cell, 255 outside
    std::array<QPoint, NB_ZONES10> maxCell{}; // each zone's highest cell (-1: none)
    std::array<int, NB_ZONES10> maxValue{};
    std::vector<TZone10ImageRow> images;
    double footLengthMm = 0;
    // Construction points (sensors).
    QPoint avt, arr, attaq, ext, inter;
    int ligneDeb = 0, nbPoints = 0;
    // Lines a.x + b of the overlays: axis, toe, forefoot, heel, mid-heel, parallels 1..3.
    std::array<std::pair<float, float>, 8> lines{};
    QPointF ptExt, ptInt, ptFF, ptHeel;
};
// The foot's prepared maximum image and frames (moved into their half), its construction and
// the per-image results. Refused (ok false, error set) without a rate, a weight reference, a
// construction, or for an image with fewer than 2 rows or columns.
TZone10Foot ComputeZone10Foot(const TAcqDynamique& acq, TFoot foot, int poids, int pointure);

// The results file, keyed by the measurement it was written for.
struct TZone10Results {
    QString measurement;                                    // the key
    std::map<QString, std::map<QString, QString>> sections; // section -> key -> value
    QString Get(const QString& section, const QString& key) const;
    void Set(const QString& section, const QString& key, const QString& value);
};
QByteArray EncodeZone10Results(const TZone10Results& r);
TZone10Results DecodeZone10Results(const QByteArray& bytes);
// The results of one foot written into r (replacing the foot's image sections); the movable
// points are written only while missing. A file of another measurement is emptied first.
void StoreZone10Foot(TZone10Results& r, const QString& measurement, TFoot foot, const TZone10Foot& f);
// The curve of zone z of kind (0 forces, 1 surfaces, 2 duration x pressure) of a foot; a
// missing or unreadable value is no point (nullopt). sensorCm2: the plate's sensor area.
std::vector<std::optional<double>> Zone10Curve(const TZone10Results& r, TFoot foot, int kind, int zone,
                                               int count, double sensorCm2);
// The three movable points (sensors) of a foot from the file: front line, inner, outer.
std::array<QPoint, 3> LoadMobilPoints(const TZone10Results& r, TFoot foot);
void SaveMobilPoints(TZone10Results& r, TFoot foot, const std::array<QPoint, 3>& sensors);
QString Zone10Title(int zone);

// --- Twelve zones -------------------------------------------------------------------------------

constexpr int NB_ZONES12 = 12;
constexpr int MAX_AXES = 9;
struct TAxis12 {
    int x1 = 10, y1 = 10, x2 = 20, y2 = 20;
    bool movable = false, sizable = false;
};
enum TZone12Event { changeMesure = 0, changeTangente = 1, changeHorizon = 2 };
struct TZone12Axes {
    std::array<TAxis12, MAX_AXES + 1> cc{}; // 1..9
};
TZone12Axes InitialAxes();
// The axes rebuilt for an event: a new measurement rebuilds all nine from the foot's
// maximum image, a tangent edit the mechanical axis and the bisector, a band edit the two
// third lines. Rows are kept within 0 .. rows (rows count from 1 in the zone cut) and
// columns within 0 .. cols - 1.
void CalculAxes(TZone12Axes& a, const TSample& max, TFoot foot, TZone12Event ev);

struct TZone12Result {
    bool ok = false;
    std::array<std::vector<std::int32_t>, NB_ZONES12> cells; // every cell, no cap
    // [zone][kind][point]: kind 0 force %, 1 surface, 2 maximum, 3 mean.
    std::array<std::array<std::vector<double>, 4>, NB_ZONES12> curves;
    std::vector<int> labels;
    std::array<std::array<double, NB_ZONES12>, 4> resGlobaux{}; // max image, kinds as above
};
TZone12Result ComputeZone12(const TAcqDynamique& acq, TFoot foot, const TZone12Axes& a, int poids,
                            double forceMax, bool images);
// The 13 x 5 grid texts of image n (count + 1: the maximum image). Row 0 is the header.
std::array<std::array<QString, 5>, 13> Zone12Grid(const TZone12Result& r, int n, int count);
QColor Zone12Colour(int zone); // 1..12
QColor Zone10Colour(int zone); // 0..9

} // namespace zones
