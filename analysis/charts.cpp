/*
 * Builds the charts of the program with Qt Charts, refreshes them in place, and paints them or
 * records them as vector pictures. Bar, ring and value-bar charts are filled once, while a curve
 * chart carries a helper object that holds the full points and gives its series a thinned copy.
 * That copy is made again whenever the plot area or the bottom axis range changes. Ranges must be
 * set before cursor, marks, bands and spans are added, because these read the axis limits. All
 * painting goes through one scene render, which the recording functions redirect to a device that
 * turns text into outlines.
 */
#include "analysis/charts.h"

#include "model/rounding.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QPolygonF>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>
#include <QtCharts/QXYSeries>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

// Leaves the background as it is when either colour is invalid.
void SetGraphColor(QChart& chart, const QColor& from, const QColor& to) {
    if (!from.isValid() || !to.isValid()) return; // no theme read yet
    QLinearGradient g(0, 0, 0, 1);
    // In this mode the coordinates are fractions of the filled shape, so (0, 0) to (0, 1) runs
    // from its top to its bottom at whatever size the chart gets.
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    chart.setBackgroundBrush(g);
}

namespace {

// Texts the charts draw.
struct Tx {
    // Gives tr() with the context "Charts" without a QObject. The context is the key of the
    // translations, so renaming it loses them.
    Q_DECLARE_TR_FUNCTIONS(Charts)
};

// Axis labels are never elided to "…": each keeps its whole text, with no more decimals than
// its range needs so that it fits its place at the sizes the screens and reports use.
void ReadableAxes(QChart& chart) {
    for (QAbstractAxis* axis : chart.axes()) {
        axis->setTruncateLabels(false);
        // Texts of a fixed size that the smallest charts still have room for.
        QFont labels = axis->labelsFont();
        labels.setPixelSize(10);
        axis->setLabelsFont(labels);
        QFont title = axis->titleFont();
        title.setPixelSize(10);
        axis->setTitleFont(title);
        auto* value = qobject_cast<QValueAxis*>(axis);
        // Category axes have no number format, and a format already set is kept. For that reason
        // UpdateCurveChart clears the formats before it comes here again; otherwise the decimals
        // of the former range would stay.
        if (!value || !value->labelFormat().isEmpty()) continue;
        const double span = value->max() - value->min();
        // A range of 0 to 80 is labelled without decimals, 0 to 12 with one and 0 to 0.8 with two.
        value->setLabelFormat(span >= 50 ? QStringLiteral("%.0f")
                              : span >= 5 ? QStringLiteral("%.1f")
                                          : QStringLiteral("%.2f"));
    }
}

// Columns a curve is kept to before its chart has been laid out.
constexpr int kColumnsBeforeLayout = 1024;

// The series of a curve chart with all their points, each kept to the extremes of its points
// under each pixel column of the plot.
class TCurveColumns : public QObject {
public:
    // The chart is the parent and deletes this object with itself. The object name is how
    // SetCurveColumnsPerPixel and UpdateCurveChart find it, so it must match the name they search
    // for.
    TCurveColumns(QChart* chart, QValueAxis* x) : QObject(chart), chart_(chart), x_(x) {
        setObjectName(QStringLiteral("curveColumns"));
        connect(chart, &QChart::plotAreaChanged, this, [this] { Refresh(); });
        connect(x, &QValueAxis::rangeChanged, this, [this] { Refresh(); });
    }
    // The series gets its points at once (before it joins the chart, when it costs least), kept
    // to the columns before layout over its own abscissas.
    void Add(QXYSeries* series, std::vector<QPointF> points) {
        // The test for no points guards front() and back(). The axis may not have its range yet,
        // so the curve's own first and last abscissas stand in for it until Refresh.
        std::vector<QPointF> kept =
            points.empty() ? points
                           : ColumnExtremes(points, points.front().x(), points.back().x(), kColumnsBeforeLayout);
        series->replace(QList<QPointF>(kept.begin(), kept.end()));
        entries_.push_back({series, std::move(points), std::move(kept), true});
    }
    // New points for a series of the chart (added when it has none yet), kept at the next
    // Refresh.
    void Set(QXYSeries* series, std::vector<QPointF> points) {
        for (Entry& e : entries_)
            if (e.series == series) {
                // Changed points clear the flag, so that the next Refresh hands them to the series
                // without relying on the comparison with what it shows.
                if (e.points != points) e.set = false;
                e.points = std::move(points);
                return;
            }
        entries_.push_back({series, std::move(points), {}, false});
    }
    // Must come before the series is deleted, since the entries hold plain pointers and the next
    // Refresh would write through a dangling one.
    void Remove(QXYSeries* series) {
        std::erase_if(entries_, [series](const Entry& e) { return e.series == series; });
    }
    // Zero, a negative number or NaN falls back to one column per pixel.
    void SetColumnsPerPixel(double perPixel) {
        perPixel_ = perPixel > 0 ? perPixel : 1;
        Refresh();
    }
    void Refresh() {
        const double width = chart_->plotArea().width();
        // A plot 300.5 wide at 2 columns per pixel gives 601 columns. A width below 1 means there
        // is no layout yet, so the fixed count is used. The clamp on the next line keeps the
        // conversion to int in range.
        const double columns = std::ceil((width >= 1 ? width : kColumnsBeforeLayout) * perPixel_);
        const int n = int(std::clamp(columns, 1.0, 1e6));
        for (Entry& e : entries_) {
            std::vector<QPointF> kept = ColumnExtremes(e.points, x_->min(), x_->max(), n);
            // Replacing points makes the chart redraw the series, so it is skipped when the kept
            // points are the same, as after a resize that changes nothing for a short curve.
            if (e.set && kept == e.shown) continue;
            e.series->replace(QList<QPointF>(kept.begin(), kept.end()));
            e.shown = std::move(kept);
            e.set = true;
        }
    }

private:
    // One series with its full points, the reduced points it was last given, and whether it has
    // received the current ones. The series is not owned.
    struct Entry {
        QXYSeries* series;
        std::vector<QPointF> points, shown;
        bool set;
    };
    QChart* chart_;
    QValueAxis* x_;
    double perPixel_ = 1;
    std::vector<Entry> entries_;
};

} // namespace

// Reduces a curve to the lowest and highest point of each of `columns` equal slices of xmin..xmax,
// so that peaks survive and the drawn line looks the same at that resolution. One neighbour is
// kept on each side of the range so that the line still enters and leaves the plot. The points
// come back unchanged when they are few, out of order, or the range is empty or not finite.
std::vector<QPointF> ColumnExtremes(const std::vector<QPointF>& points, double xmin, double xmax, int columns) {
    const std::size_t n = points.size();
    // Two points per column and the two neighbours are the most the reduction can return, so with
    // 100 columns 202 points or fewer pass through whole. The test for columns below 1 comes first
    // because a negative count would turn huge in the unsigned cast. The negated comparison also
    // catches NaN limits.
    if (columns < 1 || n <= 2 * std::size_t(columns) + 2 || !(xmax > xmin) || !std::isfinite(xmax - xmin))
        return points;
    // The binary searches below need ascending abscissas. The negated comparison also rejects a
    // NaN abscissa, and equal neighbours are allowed.
    for (std::size_t i = 1; i < n; ++i)
        if (!(points[i].x() >= points[i - 1].x())) return points; // not in abscissa order
    const auto byX = [](const QPointF& p, double x) { return p.x() < x; };
    // From here on [lo, hi) are the points inside the range, both limits included: lo is the first
    // at or after xmin, hi the first beyond xmax.
    const std::size_t lo = std::size_t(std::lower_bound(points.begin(), points.end(), xmin, byX) - points.begin());
    const std::size_t hi = std::size_t(
        std::upper_bound(points.begin(), points.end(), xmax, [](double x, const QPointF& p) { return x < p.x(); }) -
        points.begin());
    std::vector<QPointF> kept;
    kept.reserve(std::min(n, 2 * std::size_t(columns) + 2));
    if (lo > 0) kept.push_back(points[lo - 1]);
    const double step = (xmax - xmin) / columns;
    // A point exactly at xmax would fall one column too far, hence the min. With 0..10 in 5
    // columns the step is 2, so 3.9 is in column 1, and 10 gives 5, which becomes 4.
    const auto column = [&](std::size_t i) { return std::min(columns - 1, int((points[i].x() - xmin) / step)); };
    // Each pass takes the run of points that share a column and moves i to the first point of the
    // next one. Empty columns cost nothing, as the loop goes over points and not columns.
    for (std::size_t i = lo; i < hi;) {
        const int c = column(i);
        std::size_t low = i, high = i, j = i + 1;
        for (; j < hi && column(j) == c; ++j) {
            if (points[j].y() < points[low].y()) low = j;
            if (points[j].y() > points[high].y()) high = j;
        }
        // The two extremes are added in the order they have in the curve, which keeps the
        // abscissas ascending. Ordinates 3, 1, 4, 2 in one column leave 1 and then 4; a flat run
        // has low equal to high and leaves a single point.
        kept.push_back(points[std::min(low, high)]);
        if (low != high) kept.push_back(points[std::max(low, high)]);
        i = j;
    }
    if (hi < n) kept.push_back(points[hi]);
    return kept;
}

// Changes how finely the curves are thinned, for output with more or fewer dots than the chart has
// units. A chart without the helper object, such as one from MakeChart, is left alone.
void SetCurveColumnsPerPixel(QChart& chart, double columnsPerPixel) {
    if (auto* columns = chart.findChild<TCurveColumns*>(QStringLiteral("curveColumns"), Qt::FindDirectChildrenOnly))
        columns->SetColumnsPerPixel(columnsPerPixel);
}

// A donut gets one ring per series and returns early, without axes. Every other kind is drawn as
// stacked bars, with the first series deciding the number of categories and their labels.
std::unique_ptr<QChart> MakeChart(const TChartData& data) {
    auto chart = std::make_unique<QChart>();
    chart->setTitle(data.title);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(2, 2, 2, 2));
    if (data.kind == TChartData::Donut) {
        const int rings = int(data.series.size());
        for (int r = 0; r < rings; ++r) {
            auto* pie = new QPieSeries;
            // The outer and hole sizes of the first three rings are 0.85/0.55, 0.60/0.30 and
            // 0.35/0.10, as fractions of the room for the pie. The two lower bounds keep sizes
            // from shrinking to nothing or going negative on further rings.
            const double outer = 0.85 - 0.25 * r;
            pie->setPieSize(std::max(outer, 0.3));
            pie->setHoleSize(std::max(outer - 0.3, 0.1));
            pie->setPieStartAngle(data.rotation);
            pie->setPieEndAngle(data.rotation + 360);
            double total = 0;
            for (const TChartPoint& p : data.series[std::size_t(r)])
                total += std::max(p.value, 0.0);
            for (const TChartPoint& p : data.series[std::size_t(r)]) {
                // A negative value counts as zero, so each point still has its slice, but one
                // without width and, by the test below, without a label.
                QPieSlice* s = pie->append(p.label, std::max(p.value, 0.0));
                s->setColor(p.color);
                s->setBorderColor(Qt::white);
                s->setLabel(QString::number(p.value, 'f', 0));
                s->setLabelVisible(total > 0 && p.value > 0);
                s->setLabelColor(Qt::black);
                s->setLabelPosition(QPieSlice::LabelInsideHorizontal);
            }
            chart->addSeries(pie);
        }
        return chart;
    }
    // Bars: one stacked set per point of every series, so that each bar part takes its own
    // colour; the categories are the first series' labels.
    auto* bars = new QStackedBarSeries;
    const std::vector<TChartPoint> pts =
        data.series.empty() ? std::vector<TChartPoint>{} : data.series.front();
    QStringList categories;
    for (const TChartPoint& p : pts)
        categories << p.label;
    std::vector<double> stack(pts.size(), 0.0);
    // Points beyond the length of the first series have no category and are dropped. A shorter
    // series simply adds nothing to the last bars.
    for (const auto& series : data.series)
        for (std::size_t i = 0; i < series.size() && i < pts.size(); ++i) {
            auto* set = new QBarSet(series[i].label);
            // Bars show whole numbers, as their labels do.
            const double shown = double(vantri::RoundHalfEven(series[i].value));
            // The set has its value in its own category and zeros elsewhere: point 1 of three with
            // 12.4 becomes 0, 12, 0. Stacking the sets then puts the parts of one category on top
            // of each other.
            for (std::size_t j = 0; j < pts.size(); ++j)
                *set << (i == j ? shown : 0.0);
            set->setColor(series[i].color);
            set->setBorderColor(series[i].color.darker());
            set->setLabelColor(Qt::black);
            bars->append(set);
            stack[i] += std::max(series[i].value, 0.0);
        }
    // max_element on an empty vector returns end(), which must not be dereferenced.
    const double top = stack.empty() ? 0.0 : *std::max_element(stack.begin(), stack.end());
    bars->setLabelsVisible(true);
    bars->setLabelsFormat(QStringLiteral("@value"));
    chart->addSeries(bars);
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    auto* y = new QValueAxis;
    // Leaves 15 percent of room above the highest stack, so 40 gives an axis to 46. With nothing
    // above zero the axis runs from 0 to 1, as it needs some height.
    y->setRange(0, top > 0 ? top * 1.15 : 1);
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // A series can only be attached to an axis once both belong to the chart, so addSeries and
    // addAxis come first.
    bars->attachAxis(x);
    bars->attachAxis(y);
    ReadableAxes(*chart);
    return chart;
}

// The view takes ownership of the new chart and gives up the old one without deleting it, so the
// old one is deleted here. It goes only after the switch, so that the view never points to a
// deleted chart.
void ShowChart(QChartView* view, std::unique_ptr<QChart> chart) {
    QChart* old = view->chart();
    view->setChart(chart.release());
    delete old;
}

namespace {

// Series of a curve chart that draw one of its curves (not a cursor, a mark, a band or a span).
constexpr const char* kCurveProperty = "curveSeries";

// The type cannot tell, because the cursor and the strokes of marks are line series too. A series
// without the property yields an invalid variant, which reads as false.
bool isCurve(const QAbstractSeries* s) {
    return s->property(kCurveProperty).toBool();
}

// A curve of the data as a line of the chart on its axes.
void addCurve(QChart& chart, TCurveColumns& columns, QValueAxis* x, QValueAxis* y, const TCurveSeries& s) {
    auto* line = new QLineSeries;
    line->setProperty(kCurveProperty, true);
    line->setName(s.name);
    QPen pen(s.color);
    pen.setWidth(s.penWidth);
    line->setPen(pen);
    columns.Add(line, s.points);
    chart.addSeries(line);
    line->attachAxis(x);
    line->attachAxis(y);
}

// The ranges of the left axis's curves: {xmin, xmax, ymin, ymax}, one unit wide at least.
std::array<double, 4> curveExtent(const TCurveData& data) {
    double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
    bool any = false;
    for (const TCurveSeries& s : data.series) {
        // Curves of the right axis count for neither direction here, so they do not widen the
        // bottom axis either.
        if (s.rightAxis) continue;
        for (const QPointF& p : s.points) {
            // The first point replaces the starting 0..1, which would otherwise pull the range
            // towards zero: abscissas 5 to 8 give 5..8, not 0..8. Without points 0..1 remains.
            if (!any) {
                xmin = xmax = p.x();
                ymin = ymax = p.y();
                any = true;
            }
            xmin = std::min(xmin, p.x());
            xmax = std::max(xmax, p.x());
            ymin = std::min(ymin, p.y());
            ymax = std::max(ymax, p.y());
        }
    }
    if (xmax <= xmin) xmax = xmin + 1;
    // A flat curve at 7 gets 6..8 and so runs through the middle of the plot.
    if (ymax <= ymin) {
        ymin -= 1;
        ymax += 1;
    }
    return {xmin, xmax, ymin, ymax};
}

// Ranges, ticks and titles of the bottom and left axes for the data.
void setCurveAxes(QValueAxis* x, QValueAxis* y, const TCurveData& data) {
    const auto [xmin, xmax, ymin, ymax] = curveExtent(data);
    x->setTitleText(data.bottomTitle);
    y->setTitleText(data.leftTitle);
    // A range given by the data wins over the extent of the curves, separately for each axis.
    if (data.bottomRange)
        x->setRange(data.bottomRange->first, data.bottomRange->second);
    else
        x->setRange(xmin, xmax);
    if (data.leftRange)
        y->setRange(data.leftRange->first, data.leftRange->second);
    else
        y->setRange(ymin, ymax);
    if (data.bottomWhole) {
        x->setTickType(QValueAxis::TicksDynamic);
        x->setTickAnchor(0);
        // Reads the range back from the axis, so it must follow setRange. Anchored at 0, the ticks
        // fall on multiples of the step wherever the range begins.
        x->setTickInterval(WholeTickStep(x->max() - x->min()));
        x->setLabelFormat(QStringLiteral("%.0f"));
    }
    // A tick of 25 on a range of 10..90 labels 25, 50 and 75. Zero or less leaves the axis with
    // its own evenly spread ticks.
    if (data.leftTick > 0) {
        y->setTickType(QValueAxis::TicksDynamic);
        y->setTickAnchor(0);
        y->setTickInterval(data.leftTick);
    }
}

// The cursor and the marks of the data over the chart's curves.
void addOverlays(QChart& chart, QValueAxis* x, QValueAxis* y, const TCurveData& data) {
    // The marker is an index into the points of the first series. A negative or too large one
    // draws no cursor.
    if (data.marker >= 0 && !data.series.empty() && data.marker < int(data.series.front().points.size())) {
        const QPointF p = data.series.front().points[std::size_t(data.marker)];
        auto* cross = new QLineSeries;
        cross->setName(QStringLiteral("cursor"));
        QPen pen(Qt::black);
        pen.setWidth(1);
        cross->setPen(pen);
        cross->setPointsVisible(false);
        chart.addSeries(cross);
        cross->attachAxis(x);
        cross->attachAxis(y);
        // A vertical stroke across the plot at the point: the image shown.
        cross->append(p.x(), y->min());
        cross->append(p.x(), y->max());
    }
    for (const TCurveMark& m : data.marks) {
        // A vertical stroke over the whole plot, its text at the foot of the stroke.
        auto* line = new QLineSeries;
        // The prefix is what curvesInLegend looks for when it hides the entries that are not
        // curves.
        line->setName(QStringLiteral("mark ") + m.text);
        line->setPen(QPen(m.color, m.width));
        chart.addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
        line->append(m.x, y->min());
        line->append(m.x, y->max());
        // The text hangs on a single scatter point that is itself invisible, having neither pen
        // nor brush. Clipping is off so that a text near the edge of the plot is not cut.
        auto* label = new QScatterSeries;
        label->setName(m.text);
        label->setMarkerSize(1);
        label->setPen(Qt::NoPen);
        label->setBrush(Qt::NoBrush);
        label->setPointLabelsFormat(m.text);
        label->setPointLabelsVisible(true);
        label->setPointLabelsClipping(false);
        chart.addSeries(label);
        label->attachAxis(x);
        label->attachAxis(y);
        // The text sits 1 percent of the width right of the stroke and 4 percent of the height
        // above the bottom. On axes 0..200 and 0..50 a mark at 100 has its label point at (102,
        // 2).
        label->append(m.x + (x->max() - x->min()) * 0.01, y->min() + (y->max() - y->min()) * 0.04);
    }
}

// With a legend, only the curves have an entry.
void curvesInLegend(QChart& chart, const TCurveData& data) {
    // Has to run after all series are in the chart, since a series gets its legend marker only
    // when it joins.
    if (!data.legend) return;
    for (QAbstractSeries* s : chart.series())
        if (s->name() == QLatin1String("cursor") || s->name().startsWith(QLatin1String("mark")) ||
            qobject_cast<QScatterSeries*>(s) || qobject_cast<QAreaSeries*>(s))
            for (QLegendMarker* lm : chart.legend()->markers(s))
                lm->setVisible(false);
}

} // namespace

// Curves come first, then the ranges, and then whatever is placed by the ranges: cursor, marks,
// band and spans. ReadableAxes follows the setting of formats, and the last Refresh thins the
// points to the final range.
std::unique_ptr<QChart> MakeCurveChart(const TCurveData& data) {
    auto chart = std::make_unique<QChart>();
    chart->setTitle(data.title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(2, 2, 2, 2));
    if (!data.legend) chart->legend()->hide();
    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    x->setTitleText(data.bottomTitle);
    y->setTitleText(data.leftTitle);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    auto* columns = new TCurveColumns(chart.get(), x);
    QValueAxis* yr = nullptr;
    // The right axis exists only when a curve asks for it. UpdateCurveChart counts the vertical
    // axes and so declines such a chart.
    if (std::any_of(data.series.begin(), data.series.end(),
                    [](const TCurveSeries& s) { return s.rightAxis; })) {
        yr = new QValueAxis;
        yr->setTitleText(data.rightTitle);
        chart->addAxis(yr, Qt::AlignRight);
        // Without a given range the right axis takes the extent of its own curves. A flat one at 5
        // becomes 5..6, and with no extent the axis keeps its default range.
        const auto e = YExtent(data, true);
        if (data.rightRange)
            yr->setRange(data.rightRange->first, data.rightRange->second);
        else if (e)
            yr->setRange(e->first, e->second > e->first ? e->second : e->first + 1);
    }
    for (const TCurveSeries& s : data.series)
        addCurve(*chart, *columns, x, s.rightAxis ? yr : y, s);
    setCurveAxes(x, y, data);
    addOverlays(*chart, x, y, data);
    // An area between two lines, on the chart's axes.
    const auto addArea = [&](const std::vector<QPointF>& top, const std::vector<QPointF>& bottom,
                             const QString& name, const QPen& pen, const QBrush& brush) {
        // The two edge lines never join the chart themselves, so they are made children of the
        // area and deleted with it. They are thinned by the same helper as the curves. A chart
        // with an area is never updated in place, so their entries need no Remove.
        auto* upper = new QLineSeries;
        auto* lower = new QLineSeries;
        columns->Add(upper, top);
        columns->Add(lower, bottom);
        auto* area = new QAreaSeries(upper, lower);
        upper->setParent(area);
        lower->setParent(area);
        area->setName(name);
        area->setPen(pen);
        area->setBrush(brush);
        chart->addSeries(area);
        area->attachAxis(x);
        area->attachAxis(y);
    };
    // The band between two curves: the area under the first closed back along the second.
    if (data.band) {
        const auto [a, b] = *data.band;
        // Yields null for an index outside the series, a curve of the right axis or one of fewer
        // than two points. If either edge is null, no band is drawn.
        const auto line = [&](int i) -> const TCurveSeries* {
            if (i < 0 || i >= int(data.series.size())) return nullptr;
            const TCurveSeries& s = data.series[std::size_t(i)];
            return !s.rightAxis && s.points.size() > 1 ? &s : nullptr;
        };
        if (line(a) && line(b))
            addArea(line(a)->points, line(b)->points, QStringLiteral("band"), Qt::NoPen, data.bandColor);
    }
    // Spans: bars one tenth of the plot high along its bottom.
    const double y0 = y->min(), y1 = y->min() + (y->max() - y->min()) / 10;
    for (const TCurveSpan& sp : data.spans)
        if (sp.x1 > sp.x0)
            addArea({{sp.x0, y1}, {sp.x1, y1}}, {{sp.x0, y0}, {sp.x1, y0}}, QStringLiteral("span"),
                    QPen(sp.color.darker(130), 1), sp.color);
    curvesInLegend(*chart, data);
    ReadableAxes(*chart);
    // Add thinned each series over its own abscissas, and the areas came after the ranges were
    // set, so all are brought to the axis range here.
    columns->Refresh();
    return chart;
}

// Puts new data into a chart from MakeCurveChart and keeps its line series. All checks come before
// the first change, so false means the chart is untouched and the caller has to make a new one.
bool UpdateCurveChart(QChart& chart, const TCurveData& data) {
    auto* columns = chart.findChild<TCurveColumns*>(QStringLiteral("curveColumns"), Qt::FindDirectChildrenOnly);
    const QList<QAbstractAxis*> bottom = chart.axes(Qt::Horizontal), side = chart.axes(Qt::Vertical);
    auto* x = bottom.size() == 1 ? qobject_cast<QValueAxis*>(bottom.front()) : nullptr;
    auto* y = side.size() == 1 ? qobject_cast<QValueAxis*>(side.front()) : nullptr;
    if (!columns || !x || !y || !UpdatableInPlace(data)) return false;
    for (QAbstractSeries* s : chart.series())
        if (!isCurve(s) && !qobject_cast<QLineSeries*>(s) && !qobject_cast<QScatterSeries*>(s))
            return false; // a band or a span: the chart is made again
    // The cursor and the marks go; the curves keep their series, in their order, one more or
    // fewer at the end.
    std::vector<QLineSeries*> curves;
    // series() returns a copy of the list, so series can be removed during the loop. removeSeries
    // hands ownership back, hence the delete.
    for (QAbstractSeries* s : chart.series()) {
        if (isCurve(s)) {
            curves.push_back(static_cast<QLineSeries*>(s));
            continue;
        }
        chart.removeSeries(s);
        delete s;
    }
    // Curves are matched to the data by position, so surplus ones are taken from the end. The
    // helper forgets a series before it is deleted.
    while (curves.size() > data.series.size()) {
        QLineSeries* extra = curves.back();
        curves.pop_back();
        columns->Remove(extra);
        chart.removeSeries(extra);
        delete extra;
    }
    chart.setTitle(data.title);
    chart.legend()->setVisible(data.legend);
    for (std::size_t i = 0; i < data.series.size(); ++i) {
        const TCurveSeries& s = data.series[i];
        if (i >= curves.size()) {
            addCurve(chart, *columns, x, y, s);
            continue;
        }
        QLineSeries* line = curves[i];
        line->setName(s.name);
        QPen pen(s.color);
        pen.setWidth(s.penWidth);
        if (line->pen() != pen) line->setPen(pen);
        // Only stores the points. They reach the series at the next Refresh, when the new range is
        // known.
        columns->Set(line, s.points);
    }
    // The axes as a new chart has them before the data's ranges, ticks and formats.
    for (QValueAxis* a : {x, y}) {
        // Without this reset an axis that had whole-number or fixed-step ticks would keep them
        // when the new data asks for neither, and ReadableAxes would skip it because of its old
        // label format.
        a->setTickType(QValueAxis::TicksFixed);
        a->setLabelFormat(QString());
    }
    setCurveAxes(x, y, data);
    addOverlays(chart, x, y, data);
    curvesInLegend(chart, data);
    ReadableAxes(chart);
    columns->Refresh();
    return true;
}

// Bands and spans are area series and a right axis is a third axis. UpdateCurveChart neither
// creates nor removes these, so data with any of them needs a new chart.
bool UpdatableInPlace(const TCurveData& data) {
    return data.spans.empty() && !data.band &&
           std::none_of(data.series.begin(), data.series.end(), [](const TCurveSeries& s) { return s.rightAxis; });
}

namespace {

// A paint engine that hands every stroke, fill and picture to another painter and turns texts
// into their glyphs' outlines (the base class's way of drawing a text item).
class TOutlineEngine : public QPaintEngine {
public:
    // Claiming all features makes QPainter pass transforms, clips and brushes on as they are
    // instead of emulating them before they get here.
    explicit TOutlineEngine(QPainter& out) : QPaintEngine(QPaintEngine::AllFeatures), out_(out) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Forwards just the parts marked as changed. The transform is compared on every call and set
    // before the clip, which would otherwise be placed by the former transform. It replaces the
    // matrix of the output painter, so a transform set on that painter beforehand does not last.
    void updateState(const QPaintEngineState& s) override {
        const QPaintEngine::DirtyFlags f = s.state();
        // The clip is given in the coordinates of the transform that goes with it.
        if (out_.transform() != s.transform()) out_.setTransform(s.transform());
        if (f & DirtyPen) out_.setPen(s.pen());
        if (f & DirtyBrush) out_.setBrush(s.brush());
        if (f & DirtyBrushOrigin) out_.setBrushOrigin(s.brushOrigin());
        if (f & DirtyFont) out_.setFont(s.font());
        if (f & DirtyBackground) out_.setBackground(s.backgroundBrush());
        if (f & DirtyBackgroundMode) out_.setBackgroundMode(s.backgroundMode());
        if (f & DirtyHints) out_.setRenderHints(s.renderHints());
        if (f & DirtyCompositionMode) out_.setCompositionMode(s.compositionMode());
        if (f & DirtyOpacity) out_.setOpacity(s.opacity());
        if (f & DirtyClipRegion) out_.setClipRegion(s.clipRegion(), s.clipOperation());
        if (f & DirtyClipPath) out_.setClipPath(s.clipPath(), s.clipOperation());
        if (f & DirtyClipEnabled) out_.setClipping(s.isClipEnabled());
    }
    void drawPath(const QPainterPath& path) override { out_.drawPath(path); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        // A polyline stays open and unfilled. Convex polygons go the odd-even way with the rest,
        // which fills them the same under either rule.
        if (mode == PolylineMode)
            out_.drawPolyline(points, count);
        else
            out_.drawPolygon(points, count, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }
    void drawLines(const QLineF* lines, int count) override { out_.drawLines(lines, count); }
    void drawRects(const QRectF* rects, int count) override { out_.drawRects(rects, count); }
    void drawEllipse(const QRectF& r) override { out_.drawEllipse(r); }
    void drawPoints(const QPointF* points, int count) override { out_.drawPoints(points, count); }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override { out_.drawPixmap(r, pm, sr); }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags flags) override {
        out_.drawImage(r, image, sr, flags);
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& s) override {
        out_.drawTiledPixmap(r, pm, s);
    }

private:
    QPainter& out_;
};

// A device of `size` pixels at 96 dots per inch (as a bitmap of that size) painted through
// TOutlineEngine.
class TOutlineDevice : public QPaintDevice {
public:
    TOutlineDevice(QSize size, QPainter& out) : size_(size), engine_(out) {}
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            // A width of 500 pixels gives 132 mm. The sizes in millimetres and the 96 dots per
            // inch below have to agree, since Qt turns font sizes in points into pixels by the
            // resolution: 12 points are 16 pixels here.
            return int(size_.width() * 25.4 / 96);
        case PdmHeightMM:
            return int(size_.height() * 25.4 / 96);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize size_;
    // Mutable because paintEngine() is const and yet has to return a pointer through which the
    // engine can be changed.
    mutable TOutlineEngine engine_;
};

} // namespace

// Records the chart as drawing commands, with its texts as outlines, so the result needs no fonts
// when played back. An empty size gives an empty picture.
QPicture ChartOutlines(QChart& chart, QSize logical) {
    QPicture picture;
    if (logical.isEmpty()) return picture;
    {
        // The declaration order matters: p is destroyed first, then the device, then the recorder.
        // The painter on the device thus ends while its engine can still reach the recorder, and
        // the recording is complete when the block closes.
        QPainter recorder(&picture);
        TOutlineDevice device(logical, recorder);
        QPainter p(&device);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.fillRect(QRectF(QPointF(0, 0), QSizeF(logical)), Qt::white);
        PaintChartAt(p, chart, QSizeF(logical), QRectF(QPointF(0, 0), QSizeF(logical)));
    }
    // Makes the picture report the full logical size, whatever the extent of the strokes in it.
    picture.setBoundingRect(QRect(QPoint(0, 0), logical));
    return picture;
}

// Tells whether the data has nothing but curves on the left axis. CurveOutlines builds its frame
// without series, so legend entries, a cursor or a band would find no curve there.
bool CurvesDrawnDirectly(const TCurveData& data) {
    return !data.legend && data.marker < 0 && data.marks.empty() && data.spans.empty() && !data.band &&
           std::none_of(data.series.begin(), data.series.end(), [](const TCurveSeries& s) { return s.rightAxis; });
}

QPicture CurveOutlines(const TCurveData& data, QSize logical, double columnsPerPixel,
                       const std::function<void(QChart&)>& look) {
    // The frame: the chart without curves, on the ranges the curves would give it.
    TCurveData frameData = data;
    // With the series gone MakeCurveChart would fall back to 0..1, so the extent is worked out
    // here from the real points and put in as fixed ranges, unless the data brings its own.
    frameData.series.clear();
    double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
    bool any = false;
    for (const TCurveSeries& s : data.series)
        for (const QPointF& p : s.points) {
            if (!any) {
                xmin = xmax = p.x();
                ymin = ymax = p.y();
                any = true;
            }
            xmin = std::min(xmin, p.x()), xmax = std::max(xmax, p.x());
            ymin = std::min(ymin, p.y()), ymax = std::max(ymax, p.y());
        }
    if (xmax <= xmin) xmax = xmin + 1;
    if (ymax <= ymin) {
        ymin -= 1;
        ymax += 1;
    }
    if (!frameData.bottomRange) frameData.bottomRange = std::pair(xmin, xmax);
    if (!frameData.leftRange) frameData.leftRange = std::pair(ymin, ymax);
    std::unique_ptr<QChart> chart = MakeCurveChart(frameData);
    // The caller's changes must come before the recording, as fonts, margins or titles alter the
    // layout and with it the plot area read below.
    if (look) look(*chart);
    const QPicture frame = ChartOutlines(*chart, logical);
    QPicture picture;
    if (logical.isEmpty()) return picture;
    // Valid only after ChartOutlines, which gives the chart its size and so makes it lay itself
    // out.
    const QRectF plot = chart->plotArea();
    const auto* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
    const auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    {
        QPainter p(&picture);
        p.drawPicture(0, 0, frame);
        // The test for empty ranges and plot sizes prevents a division by zero in the scales. When
        // it fails the picture has the frame alone.
        if (x && y && plot.width() > 0 && plot.height() > 0 && x->max() > x->min() && y->max() > y->min()) {
            p.setRenderHint(QPainter::Antialiasing);
            // ColumnExtremes keeps a neighbour beyond each end of the range, and a given left
            // range may be smaller than the curve, so lines can reach outside the plot.
            p.setClipRect(plot);
            // Units per axis step. The ordinate is measured down from the top: with the plot top
            // at 40, a height of 200 and a range of 0..50, ky is 4 and the value 10 lands at 40 +
            // 40 * 4 = 200.
            const double kx = plot.width() / (x->max() - x->min()), ky = plot.height() / (y->max() - y->min());
            // A plot 400.5 wide at 2 columns per pixel gives 801. The tiny lower bound turns zero
            // or a negative density into one column.
            const int columns = int(std::clamp(std::ceil(plot.width() * std::max(columnsPerPixel, 1e-9)), 1.0, 1e6));
            QPolygonF line;
            for (const TCurveSeries& s : data.series) {
                if (s.points.size() < 2) continue;
                const std::vector<QPointF> kept = ColumnExtremes(s.points, x->min(), x->max(), columns);
                line.clear();
                line.reserve(qsizetype(kept.size()));
                for (const QPointF& q : kept)
                    line << QPointF(plot.left() + (q.x() - x->min()) * kx, plot.top() + (y->max() - q.y()) * ky);
                QPen pen(s.color);
                pen.setWidth(s.penWidth);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawPolyline(line);
            }
        }
    }
    picture.setBoundingRect(QRect(QPoint(0, 0), logical));
    return picture;
}

// Resizes the chart to `logical` and renders it into `target`. The scene's render keeps the aspect
// ratio, so a target of other proportions is not filled completely. A chart already shown in a
// scene keeps the new size, position and scene rectangle afterwards.
void PaintChartAt(QPainter& painter, QChart& chart, QSizeF logical, const QRectF& target) {
    QGraphicsScene own;
    const bool owned = chart.scene() == nullptr;
    // A chart can only be rendered from a scene, so one without gets a temporary scene.
    if (owned) own.addItem(&chart);
    QGraphicsScene* scene = chart.scene();
    chart.resize(logical);
    chart.setPos(0, 0);
    scene->setSceneRect(QRectF(QPointF(0, 0), logical));
    scene->render(&painter, target, QRectF(QPointF(0, 0), logical));
    // A scene deletes the items it still holds, so the chart must be taken out before `own` goes
    // out of scope; the caller still owns it.
    if (owned) own.removeItem(&chart);
}

// The logical size equals the target size, so the chart is drawn unscaled and its fixed label
// sizes count in units of the painter.
void RenderChart(QPainter& painter, const QRectF& target, QChart& chart) {
    PaintChartAt(painter, chart, target.size(), target);
}

// Four pairs of horizontal bars, one pair per measure, with the numbers at the bar ends. Axis
// labels and grid are hidden.
std::unique_ptr<QChart> MakeValueBarsChart(const TDynValueBars& bars) {
    auto chart = std::make_unique<QChart>();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    chart->setMargins(QMargins(0, 0, 0, 0));
    auto* series = new QHorizontalBarSeries;
    auto* l = new QBarSet(Tx::tr("Pied gauche"));
    auto* r = new QBarSet(Tx::tr("Pied droit"));
    // Categories from the bottom up, so that the surface is the top bar.
    for (int k = 3; k >= 0; --k) {
        *l << double(vantri::RoundHalfEven(bars.Left[std::size_t(k)]));
        *r << double(vantri::RoundHalfEven(bars.Right[std::size_t(k)]));
    }
    // Red and cyan stand in when the caller gives no valid colour.
    l->setColor(bars.ColorLeft.isValid() ? bars.ColorLeft : QColor(Qt::red));
    r->setColor(bars.ColorRight.isValid() ? bars.ColorRight : QColor(Qt::cyan));
    for (QBarSet* s : {l, r})
        s->setLabelColor(Qt::black);
    // The left foot's bar above the right one's.
    series->append(r);
    series->append(l);
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setBarWidth(0.9);
    chart->addSeries(series);
    auto* cats = new QBarCategoryAxis;
    // The order must follow the loop above, which puts index 3 first: index 3 is the duration, 2
    // the maximum, 1 the mean pressure and 0 the surface.
    cats->append({Tx::tr("Durée"), Tx::tr("P. Max"), Tx::tr("P. Moy"),
                  Tx::tr("Surface")});
    auto* values = new QValueAxis;
    // Starting at 1 keeps the axis from having no width when all values are zero. Both feet share
    // the one scale, so their bars can be compared.
    double top = 1;
    for (double v : bars.Left)
        top = std::max(top, v);
    for (double v : bars.Right)
        top = std::max(top, v);
    // The numbers stand outside the bar ends and need room: a longest bar of 200 gives an axis to
    // 260.
    values->setRange(0, top * 1.3);
    values->setLabelsVisible(false);
    values->setGridLineVisible(false);
    cats->setLabelsVisible(false);
    cats->setGridLineVisible(false);
    chart->addAxis(cats, Qt::AlignLeft);
    chart->addAxis(values, Qt::AlignBottom);
    series->attachAxis(cats);
    series->attachAxis(values);
    return chart;
}
