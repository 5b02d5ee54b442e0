#pragma once
// Chart values: what a chart shows as plain values (donuts and bars, curves over images or
// time), computed without widgets. The screens, the reports and the comparison page build
// their charts from them through the chart layer (analysis/charts.h).
#include <QColor>
#include <QPointF>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

struct TChartPoint {
    QString label;
    double value = 0;
    QColor color;
    friend bool operator==(const TChartPoint&, const TChartPoint&) = default;
};

// A donut (one ring per series) or bar chart (one bar per point, in the point's colour).
struct TChartData {
    enum Kind { Donut, Bar };
    Kind kind = Donut;
    QString title;
    std::vector<std::vector<TChartPoint>> series;
    double rotation = 0; // degrees the donut is turned by
    friend bool operator==(const TChartData&, const TChartData&) = default;
};

// Line curves over images or time.
struct TCurveSeries {
    QString name;
    QColor color;
    int penWidth = 2;
    std::vector<QPointF> points;
    bool rightAxis = false; // drawn against the right axis
    friend bool operator==(const TCurveSeries&, const TCurveSeries&) = default;
};
// A vertical mark across the plot at abscissa x with its text near the bottom.
struct TCurveMark {
    double x = 0;
    QString text;
    QColor color = Qt::black;
    int width = 1; // pixels
    friend bool operator==(const TCurveMark&, const TCurveMark&) = default;
};
// A coloured stretch of the abscissa from x0 to x1, drawn as a bar along the bottom of the plot.
struct TCurveSpan {
    double x0 = 0, x1 = 0;
    QColor color;
    friend bool operator==(const TCurveSpan&, const TCurveSpan&) = default;
};
struct TCurveData {
    QString title;
    QString leftTitle, bottomTitle;
    std::vector<TCurveSeries> series;
    std::optional<std::pair<double, double>> leftRange; // fixed range, else automatic
    std::optional<std::pair<double, double>> bottomRange;
    double leftTick = 0; // increment of the left axis, 0 automatic
    // The bottom axis counts whole things (image numbers): its ticks fall on whole numbers
    // and print without decimals.
    bool bottomWhole = false;
    bool legend = false;
    // Marks point `marker` (0-based) of the first series with a cross in a circle; -1 none.
    int marker = -1;
    // Right axis: shown when a series uses it.
    QString rightTitle;
    std::optional<std::pair<double, double>> rightRange;
    std::vector<TCurveMark> marks;
    std::vector<TCurveSpan> spans;
    // Fills between two series (indices of `series`) in `bandColor` when both have a line.
    std::optional<std::pair<int, int>> band;
    QColor bandColor = QColor(128, 128, 128, 60);
    // The first `bundled` series, on the left axis, are drawn together under the others, without
    // a chart series or a legend entry each: the many curves of one kind that a chart may hold
    // (a side's steps) then cost a screen about what one curve costs.
    int bundled = 0;
    friend bool operator==(const TCurveData&, const TCurveData&) = default;
};

// Smallest and largest Y of the points of every series (of the left or the right axis);
// nullopt without points.
std::optional<std::pair<double, double>> YExtent(const TCurveData& data);
std::optional<std::pair<double, double>> YExtent(const TCurveData& data, bool rightAxis);
double XMaximum(const TCurveData& data);
// The whole-number tick step of an axis over a span: 1, 2 or 5 times a power of ten, about
// eight ticks, at least 1.
double WholeTickStep(double span);
