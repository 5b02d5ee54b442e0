// Curve charts keep one point per frame only as far as the plot has pixel columns for them:
// the lowest and highest frame under each column, computed again on resize and zoom. A chart
// shown again with other values takes them in place and draws as a chart made of them.
#include "charts/charts.h"

#include <QApplication>
#include <QImage>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// A 300 s recording at 100 Hz: a slow wave with a one-frame spike up at `up` and down at `down`.
std::vector<QPointF> Frames(int count, int up, int down) {
    std::vector<QPointF> pts;
    pts.reserve(std::size_t(count));
    // The spike is added to the wave, so with `up` at 12345 that frame is about -4.3 + 60 = 55.7,
    // far above the wave's crest of 10. If `up` and `down` name the same frame, the upward spike
    // wins.
    for (int i = 0; i < count; ++i)
        pts.emplace_back(i, 10 * std::sin(i / 500.0) + (i == up ? 60 : i == down ? -45 : 0));
    return pts;
}

bool Holds(const QList<QPointF>& pts, const QPointF& p) {
    // QPointF compares with a small tolerance, and x and y must both agree, so a match ties the
    // value to its own frame.
    return std::find(pts.begin(), pts.end(), p) != pts.end();
}

QLineSeries* FirstLine(QChart* chart) {
    // The list must not be empty. The result is null when the first series is not a line, so
    // callers that dereference it rely on a chart made of curves.
    return qobject_cast<QLineSeries*>(chart->series().front());
}

TEST(CurveColumns, KeepsTheLowestAndHighestFrameOfEachColumnInFrameOrder) {
    // The values hold a tie on purpose: frames 8 and 9 are both 1, the lowest of the second
    // column, and the first of them is the one expected. The highest of that column, 8 at frame 6,
    // comes before its lowest, so output follows frame order and not lowest-then-highest.
    const std::vector<QPointF> pts = {{0, 1}, {1, 5}, {2, -3}, {3, 2}, {4, 0},  {5, 9},
                                      {6, 8}, {7, 4}, {8, 1},  {9, 1}, {10, 7}, {11, 7}};
    // Two columns over 0..11: frames 0-5 and 6-11; and the range 2..9 with the frames beside it.
    EXPECT_EQ(ColumnExtremes(pts, 0, 11, 2), (std::vector<QPointF>{{2, -3}, {5, 9}, {6, 8}, {8, 1}}));
    // Each column is 3 wide: frames 3 to 5 give 0 and 9, frames 6 to 8 give 8 and 1. Frames 2 and
    // 9 lie outside but are kept so that the line runs on to both edges of the plot. That makes 2
    // * 2 + 2 = 6 points, the bound the chart tests below use.
    EXPECT_EQ(ColumnExtremes(pts, 2.5, 8.5, 2),
              (std::vector<QPointF>{{2, -3}, {4, 0}, {5, 9}, {6, 8}, {8, 1}, {9, 1}}))
        << "the frame before the range, each column's extremes, the frame after it";
}

TEST(CurveColumns, LeavesCurvesThatNeedNoThinningAsTheyAre) {
    // With 499 columns the thinned curve may hold 2 * 499 + 2 = 1000 points, which is exactly the
    // length of this wave, so the first case sits on the limit.
    const std::vector<QPointF> wave = Frames(1000, 10, 20);
    // Where x goes back, a column would gather frames from distant parts of the curve, and keeping
    // its extremes would change the shape drawn. Such a curve must come back whole.
    const std::vector<QPointF> back = {{0, 0}, {5, 1}, {2, 2}, {7, 3}, {1, 4}, {9, 5}, {3, 6}, {8, 7}};
    const struct {
        const char* what;
        std::vector<QPointF> points;
        double xmin, xmax;
        int columns;
    } cases[] = {
        {"two points or fewer per column", wave, 0, 999, 499},
        {"abscissas that go back (a butterfly)", back, 0, 9, 2},
        {"an empty range", wave, 5, 5, 10},
        {"no column", wave, 0, 999, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColumnExtremes(c.points, c.xmin, c.xmax, c.columns), c.points) << c.what;
}

TEST(CurveColumns, AOneFrameSpikeStaysOnTheChartAtAnyWidth) {
    const int frames = 30000, up = 12345, down = 23456;
    TCurveData data;
    data.series.push_back({"x", Qt::blue, 2, Frames(frames, up, down)});
    // The second curve swaps the two frames, so it dips where the first one peaks and peaks where
    // the first one dips.
    data.series.push_back({"y", Qt::red, 1, Frames(frames, down, up), true});
    const QPointF peak = data.series[0].points[up], dip = data.series[0].points[down];
    for (const int width : {120, 257, 640, 1333, 1920}) {
        // The view takes ownership of the released chart and deletes it at the end of each round,
        // so no layout carries over from one width to the next.
        QChartView view(MakeCurveChart(data).release());
        view.resize(width, 300);
        view.show();
        QApplication::processEvents();
        QChart* chart = view.chart();
        const double plot = chart->plotArea().width();
        ASSERT_GT(plot, 10) << width;
        for (QAbstractSeries* s : chart->series()) {
            auto* line = qobject_cast<QLineSeries*>(s);
            ASSERT_TRUE(line);
            // Two points per pixel column and one neighbour on each side of the range. The plot
            // width is a fraction of pixels, hence the rounding up. The lower bound after it
            // catches a curve thinned more than the plot needs.
            EXPECT_LE(line->count(), 2 * int(std::ceil(plot)) + 2) << width;
            EXPECT_GE(line->count(), int(plot)) << width;
            // Both curves are checked at the same two frames. For the second curve the frame `up`
            // holds its dip, so the value is read from its own points instead of reusing `peak`.
            const QPointF p = line == FirstLine(chart) ? peak : QPointF(up, data.series[1].points[up].y());
            const QPointF d = line == FirstLine(chart) ? dip : QPointF(down, data.series[1].points[down].y());
            EXPECT_TRUE(Holds(line->points(), p)) << "spike up, width " << width;
            EXPECT_TRUE(Holds(line->points(), d)) << "spike down, width " << width;
        }
        // The spike is drawn: the plot's top row above the wave holds the curve's colour.
        const QImage shot = view.grab().toImage();
        // The tip goes from values to chart, then to scene, then to view coordinates, because the
        // picture is grabbed from the view.
        const QPointF at =
            view.mapFromScene(chart->mapToScene(chart->mapToPosition(peak, chart->series()[0])));
        bool drawn = false;
        for (int dx = -2; dx <= 2 && !drawn; ++dx)
            for (int dy = -2; dy <= 3 && !drawn; ++dy) {
                const QPoint px = at.toPoint() + QPoint(dx, dy);
                // The position is tested first, since reading a pixel outside the picture is
                // invalid. Requiring blue to exceed red by 80 rejects white, grey and the red
                // curve, which leaves the blue one.
                if (shot.rect().contains(px) && shot.pixelColor(px).blue() > shot.pixelColor(px).red() + 80)
                    drawn = true;
            }
        EXPECT_TRUE(drawn) << "the spike's tip is inked at width " << width;
    }
}

TEST(CurveColumns, ResizeAndZoomComputeTheColumnsAgain) {
    const int frames = 30000, up = 12345;
    TCurveData data;
    data.series.push_back({"x", Qt::blue, 2, Frames(frames, up, 20000)});
    QChartView view(MakeCurveChart(data).release());
    view.resize(1600, 400);
    view.show();
    QApplication::processEvents();
    QChart* chart = view.chart();
    QLineSeries* line = FirstLine(chart);
    // This count is taken at the first width, before the resize changes the same series; the
    // pointer `line` stays in use through all the steps below.
    const int wide = line->count();

    view.resize(400, 400);
    QApplication::processEvents();
    const int narrow = line->count();
    EXPECT_LT(narrow, wide / 2);
    EXPECT_LE(narrow, 2 * int(std::ceil(chart->plotArea().width())) + 2);

    // Zoomed to 200 frames around the spike: every frame of the range is there, the spike too.
    auto* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).front());
    // The range holds 201 frames. With one neighbour on each side the curve may hold at most 203
    // points, which is the bound checked after the loop.
    x->setRange(up - 100, up + 100);
    QApplication::processEvents();
    for (int i = up - 100; i <= up + 100; ++i)
        ASSERT_TRUE(Holds(line->points(), data.series[0].points[std::size_t(i)])) << "frame " << i;
    EXPECT_LE(line->count(), 203);

    // A dragged zoom of the view and the way back.
    chart->zoomReset();
    // The range above was set on the axis and not by a zoom of the chart, so the full range is set
    // explicitly instead of relying on the zoom reset.
    x->setRange(0, frames - 1);
    QApplication::processEvents();
    // Getting the earlier count back shows that the columns are computed from the full curve: the
    // 203 points at most left by the zoom could not restore it.
    EXPECT_EQ(line->count(), narrow);
    // A fiftieth of the plot covers about 29999 / 50 = 600 frames, few enough for two points per
    // column at this width, so none may be dropped.
    chart->zoomIn(QRectF(chart->plotArea().left(), chart->plotArea().top(), chart->plotArea().width() / 50,
                         chart->plotArea().height()));
    QApplication::processEvents();
    const double x0 = x->min(), x1 = x->max();
    ASSERT_LT(x1 - x0, frames / 20.0);
    int inRange = 0;
    for (const QPointF& p : line->points())
        inRange += p.x() >= x0 && p.x() <= x1;
    // Frames sit on whole abscissas, so the range is rounded inwards: from 0 to 599.98 there are
    // 599 - 0 + 1 = 600 frames. Neighbours outside the range were not counted.
    EXPECT_EQ(inRange, int(std::floor(x1)) - int(std::ceil(x0)) + 1) << "every frame of the zoomed range";
}

TEST(CurveColumns, APrintedChartKeepsMoreColumnsPerPixel) {
    TCurveData data;
    data.series.push_back({"x", Qt::blue, 2, Frames(30000, 100, 200)});
    std::unique_ptr<QChart> chart = MakeCurveChart(data);
    QGraphicsScene scene;
    // The scene takes ownership of the chart here while the unique_ptr still holds it, so the two
    // must be parted before either is destroyed.
    scene.addItem(chart.get());
    chart->resize(500, 200);
    QApplication::processEvents();
    QLineSeries* line = FirstLine(chart.get());
    const int screen = line->count();
    SetCurveColumnsPerPixel(*chart, 3);
    // Three columns per pixel should give about three times the points; twice is asked so that
    // columns whose extremes coincide do not matter. The upper bound is 2 * 3 points per pixel and
    // the two neighbours.
    EXPECT_GT(line->count(), 2 * screen);
    EXPECT_LE(line->count(), 6 * int(std::ceil(chart->plotArea().width())) + 2);
    // The scene is destroyed before the chart's unique_ptr and deletes the items it still holds.
    // Without this line the chart would be deleted twice.
    scene.removeItem(chart.get());
}

// A chart view laid out and drawn at a screen's size.
QImage Drawn(QChartView& view) {
    // One fixed size for all pictures, since tests compare them pixel by pixel. The events must be
    // processed before the grab so that the resize and layout have taken effect.
    view.resize(520, 300);
    view.show();
    QApplication::processEvents();
    return view.grab().toImage();
}

// A curve of `count` frames from `y0` rising by `step` per frame, with a wave on it.
std::vector<QPointF> Rise(int count, double y0, double step) {
    std::vector<QPointF> pts;
    for (int i = 0; i < count; ++i)
        pts.emplace_back(i, y0 + step * i + 0.3 * std::sin(i / 7.0));
    return pts;
}

// Values of the same make: the values of `a` with other points, marks and spans.
struct TAgain {
    const char* what;
    // In the cases below `b` starts as a copy of `a`, so whatever is not set again stays equal.
    // Names, colours, widths and the number of curves, marks and spans must match, or the chart is
    // not updated in place.
    TCurveData a, b;
};

std::vector<TAgain> SameMakes() {
    std::vector<TAgain> cases;
    {
        TAgain c{"longer curves on wider ranges (other label decimals)", {}, {}};
        c.a.title = "Force";
        c.a.leftTitle = "N";
        c.a.series.push_back({"l", Qt::red, 2, Rise(300, 1, 0.01)});
        c.a.series.push_back({"r", Qt::blue, 1, Rise(300, 2, 0.005)});
        c.b = c.a;
        c.b.title = "Force : 98 %";
        // The first curve goes from a span of about 1 to 4 to one of about -40 to 360, which
        // forces new axis ranges and other label decimals.
        c.b.series[0].points = Rise(2000, -40, 0.2);
        c.b.series[1].points = Rise(1500, 10, 0.03);
        cases.push_back(c);
    }
    {
        TAgain c{"image numbers, a cursor and marks moved", {}, {}};
        c.a.bottomWhole = true;
        c.a.series.push_back({"f", Qt::darkGreen, 2, Rise(60, 0, 1)});
        c.a.marker = 10;
        c.a.marks = {{12, "Talon", Qt::red, 2}, {40, QString(), QColor(128, 128, 128), 1}};
        c.b = c.a;
        c.b.series[0].points = Rise(420, 5, 0.5);
        // Frame 300 lies beyond the old curve's last frame, 59, so the cursor is right only if the
        // bottom axis has grown too.
        c.b.marker = 300;
        // The two marks change places along the axis, from 12 and 40 to 200 and 33, so they must
        // be matched by their index and not by their position.
        c.b.marks[0].x = 200;
        c.b.marks[1].x = 33;
        cases.push_back(c);
    }
    {
        TAgain c{"a band and spans moved, with a legend", {}, {}};
        c.a.legend = true;
        c.a.series.push_back({"haut", Qt::red, 1, Rise(100, 10, 0.1)});
        c.a.series.push_back({"bas", Qt::blue, 1, Rise(100, 0, 0.1)});
        c.a.band = std::pair(0, 1);
        c.a.spans = {{5, 20, Qt::yellow}, {50, 70, Qt::green}};
        c.b = c.a;
        c.b.series[0].points = Rise(800, 30, -0.02);
        c.b.series[1].points = Rise(800, 1, 0.01);
        // The spans move past the old curves' last frame, 99, but stay within the 800 new ones.
        c.b.spans = {{100, 300, Qt::yellow}, {400, 790, Qt::green}};
        cases.push_back(c);
    }
    {
        TAgain c{"a right axis, fixed ranges and ticks changed", {}, {}};
        c.a.leftTick = 5;
        c.a.leftRange = std::pair(0.0, 40.0);
        c.a.bottomRange = std::pair(0.0, 100.0);
        c.a.rightTitle = "%";
        c.a.series.push_back({"g", Qt::black, 2, Rise(100, 3, 0.3)});
        c.a.series.push_back({"p", Qt::magenta, 1, Rise(100, 0, 0.01), true});
        c.b = c.a;
        c.b.leftTick = 20;
        c.b.leftRange = std::pair(-100.0, 250.0);
        // The curves still run from 0 to 99, so both ends now lie outside the fixed range. The
        // left range also changes to one that is not a whole number of ticks: 350 / 20 = 17.5.
        c.b.bottomRange = std::pair(10.0, 60.0);
        c.b.series[0].points = Rise(100, 0, 2);
        c.b.series[1].points = Rise(100, 50, 1);
        // `a` sets no right range. Going back from `b` to `a` must therefore drop this fixed
        // range, and not just replace one with another.
        c.b.rightRange = std::pair(0.0, 200.0);
        cases.push_back(c);
    }
    return cases;
}

TEST(ChartsShownAgain, ACurveChartTakesOtherPointsInPlaceAndDrawsAsAChartMadeOfThem) {
    for (const TAgain& c : SameMakes()) {
        // Each view owns its chart. `again` is drawn with the old values first, so the replacement
        // meets a chart that has already been laid out and has thinned its curves.
        QChartView again(MakeCurveChart(c.a).release()), made(MakeCurveChart(c.b).release());
        const QImage before = Drawn(again);
        QChart* chart = again.chart();
        const QList<QAbstractSeries*> series = chart->series();
        const QList<QAbstractAxis*> axes = chart->axes();
        ASSERT_TRUE(ReplaceSeriesPoints(*chart, c.b)) << c.what;
        const QImage after = Drawn(again);
        // Comparing the lists compares pointers: the chart must keep its series and axis objects,
        // not swap them for equal ones.
        EXPECT_EQ(chart->series(), series) << c.what << ": the same series";
        EXPECT_EQ(chart->axes(), axes) << c.what << ": the same axes";
        // Without this check, a pair of values that happen to draw alike would let the comparison
        // with the newly made chart pass while nothing was replaced.
        EXPECT_NE(after, before) << c.what;
        EXPECT_EQ(after, Drawn(made)) << c.what;
        // And back: the first values again draw as the first chart did.
        ASSERT_TRUE(ReplaceSeriesPoints(*chart, c.a)) << c.what;
        EXPECT_EQ(Drawn(again), before) << c.what;
    }
}

TEST(ChartsShownAgain, AChartViewKeepsItsChartForValuesOfTheSameMakeAndMakesANewOneOtherwise) {
    const TAgain c = SameMakes().front();
    QChartView view;
    // The look changes colours that the values do not carry, so the chart made for comparison has
    // to be dressed by the same function before the pictures can match.
    const auto look = [](QChart& chart) { SetGraphColor(chart, Qt::white, Qt::lightGray); };
    ShowChart(&view, c.a, look);
    QChart* first = view.chart();
    Drawn(view);
    ShowChart(&view, c.b, look);
    EXPECT_EQ(view.chart(), first);
    QChartView made(MakeCurveChart(c.b).release());
    look(*made.chart());
    EXPECT_EQ(Drawn(view), Drawn(made)) << "dressed by the look as a new chart is";

    TCurveData other = c.b;
    // One curve fewer is another make, so here the view has to give up the chart it kept so far.
    other.series.pop_back();
    ShowChart(&view, other, look);
    EXPECT_NE(view.chart(), first);
    EXPECT_EQ(view.chart()->series().size(), 1);
}

TEST(ChartsShownAgain, ValuesOfAnotherMakeLeaveTheChartAsItWas) {
    const TAgain base = SameMakes()[2]; // band, spans, legend
    // Each case is `base.b` with a single change. As the chart shows `base.a`, the points differ
    // too, so a refusal that comes after part of the values was applied shows in the picture.
    const auto changed = [&](auto change) {
        TCurveData d = base.b;
        change(d);
        return d;
    };
    // The make depends on what is drawn and not just on counts: the span with equal ends keeps its
    // entry but has no width, and the curve cut to one point stays in the list but can no longer
    // bound the band.
    const struct {
        const char* what;
        TCurveData data;
    } cases[] = {
        {"another axis title", changed([](TCurveData& d) { d.leftTitle = "Autre"; })},
        {"a curve more", changed([](TCurveData& d) {
             d.series.push_back({"z", Qt::gray, 1, Rise(10, 0, 1)});
         })},
        {"a curve of another colour", changed([](TCurveData& d) { d.series[1].color = Qt::green; })},
        {"a curve renamed", changed([](TCurveData& d) { d.series[0].name = "top"; })},
        {"a curve on the right axis", changed([](TCurveData& d) { d.series[1].rightAxis = true; })},
        {"a mark more", changed([](TCurveData& d) {
             d.marks.push_back({3, "M"});
         })},
        {"a span that is no longer drawn", changed([](TCurveData& d) { d.spans[0].x1 = d.spans[0].x0; })},
        {"a band without its second curve", changed([](TCurveData& d) { d.series[1].points.resize(1); })},
        {"a cursor", changed([](TCurveData& d) { d.marker = 3; })},
        {"no legend", changed([](TCurveData& d) { d.legend = false; })},
    };
    for (const auto& c : cases) {
        QChartView view(MakeCurveChart(base.a).release());
        const QImage before = Drawn(view);
        EXPECT_FALSE(ReplaceSeriesPoints(*view.chart(), c.data)) << c.what;
        EXPECT_EQ(Drawn(view), before) << c.what;
    }
    QChart plain;
    plain.addSeries(new QLineSeries);
    EXPECT_FALSE(ReplaceSeriesPoints(plain, base.b)) << "a chart made otherwise";
    // A chart that holds no curves at all must be refused as well, whatever the values are.
    std::unique_ptr<QChart> bars = MakeChart({TChartData::Bar, "b", {{{"a", 1, Qt::red}}}});
    EXPECT_FALSE(ReplaceSeriesPoints(*bars, base.b)) << "a bar chart";
}

TEST(ChartsShownAgain, ABarChartTakesOtherValuesInPlace) {
    TChartData a{TChartData::Bar, "Pics", {}};
    // The two groups have different lengths, three bars and two, so values cannot be matched by
    // assuming a full table.
    a.series = {{{"G", 120.4, Qt::red}, {"D", 98, Qt::blue}, {"T", 0, Qt::green}},
                {{"G2", 30, Qt::darkRed}, {"D2", 44.5, Qt::darkBlue}}};
    TChartData b = a;
    b.series[0][0].value = 800;
    // A bar that was 0 gets a height, and the next line turns one negative, so the axis has to
    // reach below zero.
    b.series[0][2].value = 12.5;
    b.series[1][1].value = -3;
    QChartView again(MakeChart(a).release()), made(MakeChart(b).release());
    const QImage before = Drawn(again);
    QChart* chart = again.chart();
    const QList<QAbstractSeries*> series = chart->series();
    ASSERT_TRUE(ReplaceBarValues(*chart, b));
    const QImage after = Drawn(again);
    EXPECT_EQ(chart->series(), series);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, Drawn(made));

    TChartData relabelled = b;
    relabelled.series[0][1].label = "X";
    EXPECT_FALSE(ReplaceBarValues(*chart, relabelled));
    // The ring is offered the very values it was made of, so the refusal comes from its kind and
    // not from a difference in the data.
    TChartData donut = a;
    donut.kind = TChartData::Donut;
    std::unique_ptr<QChart> ring = MakeChart(donut);
    EXPECT_FALSE(ReplaceBarValues(*ring, donut)) << "a donut is made anew";
    EXPECT_EQ(Drawn(again), after) << "refused values change nothing";

    QChartView view;
    ShowChart(&view, a);
    QChart* first = view.chart();
    ShowChart(&view, b);
    EXPECT_EQ(view.chart(), first);
    EXPECT_EQ(Drawn(view), Drawn(made));
}

TEST(ChartsShownAgain, ValueBarsTakeOtherValuesAndColoursInPlace) {
    TDynValueBars a;
    a.Left = {120.4, 35, 180, 640};
    a.Right = {98, 30.5, 150, 600};
    a.ColorLeft = Qt::red;
    a.ColorRight = QColor(56, 198, 250);
    TDynValueBars b = a;
    b.Left = {40, 12, 60, 1900};
    b.Right = {300, 2, 70, 800};
    // A new colour is accepted here, unlike for the curves above, where `ReplaceSeriesPoints`
    // refuses one.
    b.ColorRight = Qt::darkGreen;
    QChartView view, made(MakeValueBarsChart(b).release());
    ShowChart(&view, a);
    QChart* first = view.chart();
    const QImage before = Drawn(view);
    ShowChart(&view, b);
    EXPECT_EQ(view.chart(), first);
    const QImage after = Drawn(view);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, Drawn(made));
}

// Curves of a treadmill's steps: `count` bell-shaped steps of `frames` frames each, the last one
// the black average.
TCurveData Steps(int count, int frames, double height, const QColor& colour) {
    TCurveData data;
    data.title = QStringLiteral("Forces (%)");
    for (int k = 0; k < count; ++k) {
        TCurveSeries s{QStringLiteral("Pas %1").arg(k + 1),
                       k + 1 == count ? QColor(Qt::black) : colour,
                       k + 1 == count ? 2 : 1,
                       {}};
        // Steps get longer and higher with k: in Steps(9, 120, 80, ...) the last one has 120 + 7 *
        // 8 = 176 frames and a peak of about 80 * 1.4 = 112. At least two frames are needed,
        // because the sine divides by n - 1.
        const int n = frames + 7 * k;
        for (int i = 0; i < n; ++i)
            s.points.emplace_back(i + 1, height * (1 + 0.05 * k) * std::sin(M_PI * i / (n - 1)));
        data.series.push_back(std::move(s));
    }
    return data;
}

QImage Drawn(QChart* chart) {
    QChartView view(chart);
    view.resize(520, 300);
    view.show();
    QApplication::processEvents();
    QImage shot = view.grab().toImage();
    // setChart releases the previous chart to the caller. Otherwise the view would delete it on
    // return and the caller's unique_ptr would delete it again. The empty chart put in its place
    // goes with the view.
    view.setChart(new QChart); // the chart stays its owner's
    return shot;
}

TEST(CurveChartInPlace, DrawsAsTheChartMadeForTheNewCurves) {
    const auto withMarks = [](TCurveData d, int marker, std::vector<TCurveMark> marks) {
        d.marker = marker;
        d.marks = std::move(marks);
        return d;
    };
    // All curves but the last (the average) bundled.
    const auto bundled = [](TCurveData d) {
        // The bundled curves are counted from the front of the list, so the average, which comes
        // last, stays a series of its own.
        d.bundled = int(d.series.size()) - 1;
        return d;
    };
    const auto looked = [](TCurveData d) {
        d.legend = true;
        d.bottomWhole = true;
        d.leftTick = 20;
        d.bottomTitle = QStringLiteral("Images");
        d.leftTitle = QStringLiteral("%");
        d.leftRange = std::make_pair(0.0, 120.0);
        return d;
    };
    const struct {
        const char* what;
        TCurveData before, after;
    } cases[] = {
        {"fewer steps, other heights and colours", Steps(9, 120, 80, Qt::red), Steps(4, 300, 35, Qt::blue)},
        {"more steps, a cursor and a mark appear", Steps(2, 60, 3, Qt::red),
         withMarks(Steps(12, 90, 150, Qt::red), 30, {{45, QString()}})},
        {"cursor and marks move and go", withMarks(Steps(5, 100, 60, Qt::red), 10, {{20, "a"}, {70, "b"}}),
         withMarks(Steps(5, 100, 60, Qt::red), -1, {{55, "c"}})},
        {"legend, whole ticks and a fixed range come", Steps(3, 100, 60, Qt::red),
         looked(Steps(3, 140, 90, Qt::blue))},
        {"and go", looked(Steps(3, 140, 90, Qt::blue)), Steps(6, 100, 0.2, Qt::red)},
        {"no curve left", Steps(3, 100, 60, Qt::red), TCurveData{}},
        {"bundled steps, fewer and other", bundled(Steps(9, 120, 80, Qt::red)),
         bundled(Steps(4, 300, 35, Qt::blue))},
        {"the steps bundled", Steps(7, 100, 60, Qt::red), bundled(Steps(7, 100, 60, Qt::red))},
        {"the steps series again, with a cursor", bundled(Steps(7, 100, 60, Qt::red)),
         withMarks(Steps(5, 100, 60, Qt::red), 10, {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QChart> kept = MakeCurveChart(c.before);
        Drawn(kept.get()); // laid out and drawn once with the old curves
        const QList<QAbstractSeries*> before = kept->series();
        ASSERT_TRUE(UpdateCurveChart(*kept, c.after));
        // The curves that both have keep their series.
        if (c.before.bundled == c.after.bundled) {
            // For 9 steps replaced by 4 this is min(9, 4) - 0 = 4 series to find unchanged. The
            // check is passed over when the bundled count changes, because a curve's index in the
            // data then no longer leads to the same series.
            const std::size_t common =
                std::min(c.before.series.size(), c.after.series.size()) - std::size_t(c.after.bundled);
            for (std::size_t i = 0; i < common; ++i)
                EXPECT_EQ(kept->series()[qsizetype(i)], before[qsizetype(i)]) << i;
        }
        std::unique_ptr<QChart> made = MakeCurveChart(c.after);
        // Names and pens are compared before the pictures, so a wrong order or colour is reported
        // as such and not as a mere difference of pixels.
        EXPECT_EQ(ShownCurves(*kept), ShownCurves(*made));
        ASSERT_EQ(kept->series().size(), made->series().size());
        const QImage a = Drawn(kept.get()), b = Drawn(made.get());
        ASSERT_EQ(a.size(), b.size());
        EXPECT_TRUE(a == b) << "the chart updated in place draws as a new chart of the same curves";
    }
}

TEST(CurveChartInPlace, ChartsItCannotUpdateAreLeftAsTheyAre) {
    TCurveData band = Steps(3, 100, 60, Qt::red);
    band.band = std::make_pair(0, 1);
    TCurveData spans = Steps(3, 100, 60, Qt::red);
    spans.spans.push_back({10, 40, Qt::green});
    TCurveData right = Steps(3, 100, 60, Qt::red);
    right.series[1].rightAxis = true;
    const struct {
        const char* what;
        // Each case makes its chart when it runs. The lambdas that capture refer to `band` and
        // `right`, which must outlive the loop.
        std::function<std::unique_ptr<QChart>()> chart;
        TCurveData data;
    } cases[] = {
        {"a chart with a band", [&] { return MakeCurveChart(band); }, Steps(2, 80, 30, Qt::blue)},
        {"a chart with a right axis", [&] { return MakeCurveChart(right); }, Steps(2, 80, 30, Qt::blue)},
        {"spans asked for", [] { return MakeCurveChart(Steps(3, 100, 60, Qt::red)); }, spans},
        {"a right axis asked for", [] { return MakeCurveChart(Steps(3, 100, 60, Qt::red)); }, right},
        {"a chart not made for curves", [] { return std::make_unique<QChart>(); },
         Steps(2, 80, 30, Qt::blue)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QChart> chart = c.chart();
        const QList<QAbstractSeries*> series = chart->series();
        // The title matters for the last case: the plain chart has none, while the refused curves
        // bring one, so a title set before the refusal would be noticed.
        const QString title = chart->title();
        EXPECT_FALSE(UpdateCurveChart(*chart, c.data));
        EXPECT_EQ(chart->series(), series);
        EXPECT_EQ(chart->title(), title);
    }
}

// Bundled curves draw as their own series would, under the series that follow them, and are
// told in their order; a point of the values lies where the series put it.
TEST(BundledCurves, DrawAsTheirSeriesWouldUnderTheOthers) {
    TCurveData data = Steps(40, 120, 80, Qt::red);
    // This curve rises to about 38 while the steps are arches, so it is not hidden among them and
    // its absence would be visible.
    data.series[5].points = Rise(140, 10, 0.2); // one step apart from the others
    std::unique_ptr<QChart> apart = MakeCurveChart(data);
    data.bundled = 39;
    std::unique_ptr<QChart> together = MakeCurveChart(data);
    ASSERT_EQ(together->series().size(), 1) << "only the average is a series";
    const QImage a = Drawn(apart.get()), b = Drawn(together.get());
    ASSERT_EQ(a.size(), b.size());
    // Lines joined into one stroke instead of one stroke per segment: the same picture but for
    // the joints' anti-aliasing. Each 8 x 8 square keeps its mean within a few grey levels.
    int worst = 0;
    for (int y0 = 0; y0 < a.height(); y0 += 8)
        for (int x0 = 0; x0 < a.width(); x0 += 8) {
            int da = 0, db = 0;
            for (int y = y0; y < std::min(y0 + 8, a.height()); ++y)
                for (int x = x0; x < std::min(x0 + 8, a.width()); ++x) {
                    da += qGray(a.pixel(x, y));
                    db += qGray(b.pixel(x, y));
                }
            worst = std::max(worst, std::abs(da - db) / 64);
        }
    EXPECT_LT(worst, 16) << worst;
    // Without the bundle, the step apart leaves a line the others do not cover.
    data.series[5].points = data.series[6].points;
    // Both charts are already made, so changing the data affects just the chart made here. Its
    // difference from `a` proves that the step apart really shows in the picture.
    data.bundled = 0;
    EXPECT_NE(Drawn(MakeCurveChart(data).get()), a);

    const std::vector<TShownCurve> shown = ShownCurves(*together), made = ShownCurves(*apart);
    ASSERT_EQ(shown.size(), 40u);
    EXPECT_EQ(shown, made);
    // Names count from 1, so index 5 is the sixth step: the bundled curves are listed before the
    // average although the chart has a single series.
    EXPECT_EQ(shown[5].name, "Pas 6");
    EXPECT_EQ(shown.back().pen.color(), QColor(Qt::black));
    auto* average = qobject_cast<QLineSeries*>(together->series().front());
    ASSERT_TRUE(average);
    // The average gives the reference position through its axes. `CurvePosition` must reach the
    // same one without being given a series, since bundled curves have none.
    for (const QPointF& v : {QPointF(1, 0), QPointF(60, 40), QPointF(140, 38)}) {
        const QPointF want = together->mapToPosition(v, average), got = CurvePosition(*together, v);
        EXPECT_NEAR(got.x(), want.x(), 1e-6);
        EXPECT_NEAR(got.y(), want.y(), 1e-6);
    }
}

// The contrast of two colours as the accessibility guidelines count it: 1 (none) to 21.
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto lin = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // Ordering the two makes the result independent of which colour comes first. Black on white
    // gives 1.05 / 0.05 = 21 and equal colours give 1; the added 0.05 also avoids a division by
    // zero for black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The number written on a donut's segment or inside a bar reads against the segment's colour:
// white on a dark one, black on a light one (the static screen's quadrant colours among them).
TEST(ChartLabels, StandOutFromTheSegmentTheySitOn) {
    const QColor colours[] = {
        QColor(193, 0, 15),   // dark red: front left quadrant
        QColor(5, 94, 141),   // dark blue: front right quadrant
        QColor(255, 83, 98),  // light red: back left quadrant
        QColor(22, 170, 245), // light blue: back right quadrant
        QColor(Qt::black),    QColor(Qt::white),     QColor(Qt::yellow),
        QColor(0, 0, 128),    QColor(128, 128, 128), QColor(0, 128, 0),
    };
    for (const QColor& colour : colours) {
        SCOPED_TRACE(colour.name().toStdString());
        TChartData data;
        // The colour under test comes first, so the first slice and the first bar set read below
        // are the ones that carry it.
        data.series = {{{QStringLiteral("a"), 40, colour}, {QStringLiteral("b"), 60, QColor(Qt::white)}}};
        data.kind = TChartData::Donut;
        std::unique_ptr<QChart> donut = MakeChart(data);
        auto* pie = qobject_cast<QPieSeries*>(donut->series().front());
        ASSERT_TRUE(pie);
        QPieSlice* slice = pie->slices().front();
        ASSERT_TRUE(slice->isLabelVisible());
        // The label must lie on the segment, or its contrast with the segment's colour would say
        // nothing about how it reads.
        ASSERT_EQ(slice->labelPosition(), QPieSlice::LabelInsideHorizontal);
        // The limit can be met for any opaque colour: its contrasts with black and with white
        // multiply to 21, so the better one is at least 4.58. Grey 128 has about 3.9 with white
        // and 5.3 with black, so it needs a black label.
        EXPECT_GE(Contrast(slice->labelColor(), slice->color()), 4.5)
            << "donut label " << slice->labelColor().name().toStdString();
        data.kind = TChartData::Bar;
        std::unique_ptr<QChart> bars = MakeChart(data);
        auto* stacked = qobject_cast<QStackedBarSeries*>(bars->series().front());
        ASSERT_TRUE(stacked);
        ASSERT_TRUE(stacked->isLabelsVisible());
        ASSERT_EQ(stacked->labelsPosition(), QAbstractBarSeries::LabelsCenter);
        QBarSet* set = stacked->barSets().front();
        EXPECT_GE(Contrast(set->labelColor(), set->color()), 4.5)
            << "bar label " << set->labelColor().name().toStdString();
    }
}

} // namespace
