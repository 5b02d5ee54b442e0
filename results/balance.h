#pragma once
// What the balance view shows of the live left / right load split, computed without widgets:
// the shares of an image, the histories since the reset with their maximum, mean and minimum,
// the grids' cells, the chart behind the gauges, and the sheet its report prints. The view
// draws these values and its print hands the same sheet to the report.
#include "model/color.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <vector>

class QPainter;
class TSample;

// Left and right shares of the load of an image split at column (columns div 2) over its whole
// height, in percent of the image's raw sum (cells above the noise threshold). Both 0 when
// nobody stands on the plate.
struct TBalanceShares {
    double left = 0, right = 0;
};
TBalanceShares BalanceShares(const TSample& image);

// The histories since the reset and what the grids and bars show of them.
struct TBalanceHistory {
    std::vector<double> left, right; // the gauge values (rounded shares)
    double minG = 100, maxG = 0, minD = 100, maxD = 0;

    void Reset() { *this = TBalanceHistory{}; }
    // Adds one frame's shares; false (nothing changes) when both are 0.
    bool Add(const TBalanceShares& s);
    // Round(sum / count) of a side; 0 when empty.
    static int Mean(const std::vector<double>& values);
};

constexpr TColor kBalanceColourG = 234;      // the left gauge
constexpr TColor kBalanceColourD = 16624384; // the right gauge

// The cells of a side's grid: maximum, mean, minimum (empty before the first frame).
std::array<QString, 3> BalanceCells(const TBalanceHistory& h, bool right);

// The chart behind the gauges on `r`: the bottom axis from -15 to 15 (hidden), the left axis
// up to 120 "%" written in `font`, the left range bar at -10.0 and the right one at +9.0. The
// printer look has a white background, the screen's a gradient from `from` to `to`.
struct TBalanceChartLook {
    bool PrintLook = false;
    QColor from = QColor(255, 255, 255), to = QColor(225, 232, 245);
    QFont font;
};
void PaintBalanceChart(QPainter& p, const QRect& r, const TBalanceHistory* h, const TBalanceChartLook& look);
// The chart as a picture of `size` on white.
QImage BalanceChartPicture(const TBalanceHistory* h, QSize size, const TBalanceChartLook& look);

// What the balance report prints.
struct TBalanceSheet {
    QString maxG, moyG, minG, maxD, moyD, minD; // the grids' cells
    QImage chart;                               // the chart in its print look
    QColor colourG, colourD;                    // the gauges' colours
    std::vector<double> loadG, loadD;           // every left and right share since the reset, %
};
// The sheet of the histories, its chart of `chartSize` (600 x 400 when empty) written in `font`.
TBalanceSheet BalanceSheet(const TBalanceHistory& h, QSize chartSize, const QFont& font = QFont());
