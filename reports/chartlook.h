#pragma once
// The print and screen looks of the charts that reports copy (FormatGraph for curves and
// bars, FormatDonutGraph for donuts), and charts drawn at a resolution of their own so that
// they reach a report sharper than on the screen (SaveChartHighRes).
#include "reports/reportmodel.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

class QChart;
class QChartView;
struct TChartData;
struct TCurveData;

// Print look (modePrint): white background without gradient, title, axis titles, labels and
// axis lines in the options' print colour of the texts; screen look: the background the
// chart had and the options' screen colour of the texts. A valid colorSerie1 colours the
// first series. The options' colours default to black without the options dialog.
void FormatGraph(QChart& chart, bool modePrint, const QColor& colorSerie1 = QColor());
// The same on a chart view, which does not repaint while its chart is in the print look.
void FormatGraph(QChartView& view, bool modePrint, const QColor& colorSerie1 = QColor());
// Print look: white background, black title; screen look: the style's window colour and its
// normal label text colour.
void FormatDonutGraph(QChart& chart, bool modePrint);

// The chart laid out at `logical` pixels and drawn `scale` times larger on white.
QImage ChartImage(QChart& chart, QSize logical, double scale = 1);
// The chart drawn into a bitmap of w x h pixels, saved to the file (a complete file or
// none). Throws TReportError when the file cannot be written.
void SaveChartHighRes(QChart& chart, const QString& fileName, int w, int h);

// The chart laid out at `logical` pixels on white as a report's drawing in vector strokes
// (texts as outlines) that stands for a bitmap `scale` times larger; its curves keep as many
// points as that bitmap has pixel columns.
TReportPicture ChartDrawing(QChart& chart, QSize logical, double scale = 3);

// Report pictures of a screen's chart values, built with the screens' chart functions, in
// the print look, laid out at `logical` pixels, as drawings that stand for bitmaps three times
// larger.
TReportPicture DonutPicture(const TChartData& data, QSize logical);
TReportPicture CurvePicture(const TCurveData& data, QSize logical, const QColor& colorSerie1 = QColor());
