#pragma once
// The functions that turn the chart values of results/chartdata.h into Qt Charts.
//
// A screen keeps what its charts show in those plain values; the screen, the reports and
// the comparison page build their charts from the same values with MakeChart / MakeCurveChart
// and may paint them on any QPainter (screen, printer, PDF) with RenderChart.
#include "results/chartdata.h"
#include "results/dynview.h"

#include <QtCharts/QChart>

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QRectF;

// Gradient background of a chart from one theme colour to another.
void SetGraphColor(QChart& chart, const QColor& from, const QColor& to);

std::unique_ptr<QChart> MakeChart(const TChartData& data);
std::unique_ptr<QChart> MakeCurveChart(const TCurveData& data);

// Horizontal bar chart of the dynamic value bars (categories top to bottom: surface, mean,
// maximum, duration).
std::unique_ptr<QChart> MakeValueBarsChart(const TDynValueBars& bars);

// Paints a chart into the rectangle of any painter.
void RenderChart(QPainter& painter, const QRectF& target, QChart& chart);

