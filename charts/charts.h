#pragma once
// The functions that turn the chart values of results/chartdata.h into Qt Charts.
//
// A screen keeps what its charts show in those plain values; the screen, the reports and
// the comparison page build their charts from the same values with MakeChart / MakeCurveChart
// and may paint them on any QPainter (screen, printer, PDF) with RenderChart.
#include "results/chartdata.h"
#include "results/dynview.h"

#include <QColor>
#include <QPen>
#include <QPicture>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QtCharts/QChart>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QChartView;
class QPainter;
class QRectF;

// Gradient background of a chart from one theme colour to another.
void SetGraphColor(QChart& chart, const QColor& from, const QColor& to);

// The colour of a text written on `background`: white on a dark colour, black on a light one,
// whichever stands out more from it.
QColor TextColorOn(const QColor& background);

// Donut segments and bar parts carry their number inside, in TextColorOn of their colour.
std::unique_ptr<QChart> MakeChart(const TChartData& data);
std::unique_ptr<QChart> MakeCurveChart(const TCurveData& data);
// The curves, titles, ranges, cursor and marks of a chart made by MakeCurveChart replaced by
// those of `data` in place: the chart, its axes and legend and the series of its curves are kept
// (one series more or fewer at the end for a different number of curves), so that it draws as
// MakeCurveChart(data) would. False, with the chart unchanged, for a chart not made by
// MakeCurveChart, or when the chart or the data has a right axis, a band or spans
// (UpdatableInPlace).
bool UpdateCurveChart(QChart& chart, const TCurveData& data);
bool UpdatableInPlace(const TCurveData& data);
// Sets a chart view's chart, freeing the previous one (a chart view lets its previous chart go
// without deleting it).
void ShowChart(QChartView* view, std::unique_ptr<QChart> chart);

// A chart made by MakeCurveChart takes the values of `data` in place, without new axes, series
// or legend, when they differ from those it was made for only in the title, the points of their
// curves and what follows from them (ranges, ticks, the places of cursor, marks and spans): it
// then draws as MakeCurveChart(data) would. Otherwise (other axis titles, curves, marks, spans,
// band or legend, or a chart made otherwise) it returns false and the chart stays as it was.
bool ReplaceSeriesPoints(QChart& chart, const TCurveData& data);
// The same for a bar chart of MakeChart and the values of its bars (donuts: false).
bool ReplaceBarValues(QChart& chart, const TChartData& data);
// A chart view shows `data`: its chart takes the values in place where it can (above), else a
// chart made of them replaces it. `look` dresses the chart shown (colours) either way.
void ShowChart(QChartView* view, const TCurveData& data, const std::function<void(QChart&)>& look = {});
void ShowChart(QChartView* view, const TChartData& data);

// Horizontal bar chart of the dynamic value bars (categories top to bottom: surface, mean,
// maximum, duration).
std::unique_ptr<QChart> MakeValueBarsChart(const TDynValueBars& bars);
// A chart view shows value bars: a chart of MakeValueBarsChart takes them in place.
void ShowChart(QChartView* view, const TDynValueBars& bars);

// A curve that a chart of MakeCurveChart draws, in the order of the data's series: its name, its
// pen and the points drawn (ColumnExtremes of the series' points), whether bundled or a series
// of its own (the chart's cursor, marks, spans and band are not curves).
struct TShownCurve {
    QString name;
    QPen pen;
    std::vector<QPointF> points;
    friend bool operator==(const TShownCurve&, const TShownCurve&) = default;
};
std::vector<TShownCurve> ShownCurves(QChart& chart);
// Where a point of the values of a chart of MakeCurveChart is drawn on its left axis, in the
// chart's coordinates (as QChart::mapToPosition for its series).
QPointF CurvePosition(QChart& chart, QPointF value);

// Paints a chart into the rectangle of any painter.
void RenderChart(QPainter& painter, const QRectF& target, QChart& chart);
// Lays the chart out at `logical` pixels (in a scene of its own for the time of the drawing
// when it has none) and paints it stretched over `target`.
void PaintChartAt(QPainter& painter, QChart& chart, QSizeF logical, const QRectF& target);
// The chart laid out at `logical` pixels on white, recorded as vector strokes and fills, its
// texts as their glyphs' outlines (a page that shows it holds no text of its own), to be played
// on any painter at any scale.
QPicture ChartOutlines(QChart& chart, QSize logical);

// Whether CurveOutlines draws a curve chart's values as MakeCurveChart's chart draws them: lines
// on the left axis only, without legend, marker, marks, spans or band.
bool CurvesDrawnDirectly(const TCurveData& data);
// The curve chart of `data` recorded as ChartOutlines records MakeCurveChart's chart, its
// curves drawn straight onto the recording in their order over the chart's frame (title, axes,
// grid, laid out for the same ranges) instead of one chart series each, so that its cost does not
// grow with the number of curves (a treadmill's steps). `look` dresses the frame (print colours)
// before it is laid out; each curve keeps ColumnExtremes of its points for `columnsPerPixel`
// columns per pixel of the plot, as SetCurveColumnsPerPixel does. Only for the values that
// CurvesDrawnDirectly accepts.
QPicture CurveOutlines(const TCurveData& data, QSize logical, double columnsPerPixel,
                       const std::function<void(QChart&)>& look);

// A curve never needs more points than its chart has pixel columns: of points in increasing
// abscissa, those from xmin to xmax keep, for each of `columns` equal columns, the lowest and the
// highest point in their order (one when they are the same), with the nearest point on each
// side of the range so that the line still runs to the edges. Points whose abscissas go back,
// or fewer than two per column, come back unchanged.
std::vector<QPointF> ColumnExtremes(const std::vector<QPointF>& points, double xmin, double xmax,
                                    int columns);
// The curve charts of MakeCurveChart keep each series to ColumnExtremes of its points over the
// bottom axis's range and the plot's width, and compute it again when the plot is resized or
// the range changes (zoom, scroll). A chart drawn larger than it is laid out (print) keeps
// `columnsPerPixel` columns per laid-out pixel.
void SetCurveColumnsPerPixel(QChart& chart, double columnsPerPixel);
