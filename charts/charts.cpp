#include "charts/charts.h"

#include "model/rounding.h"

#include <QCoreApplication>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QPointer>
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

void SetGraphColor(QChart& chart, const QColor& from, const QColor& to) {
    if (!from.isValid() || !to.isValid()) return; // no theme read yet
    QLinearGradient g(0, 0, 0, 1);
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    chart.setBackgroundBrush(g);
}

namespace {

// Texts the charts draw.
struct Tx {
    Q_DECLARE_TR_FUNCTIONS(Charts)
};

// Labels with no more decimals than an axis's span needs.
QString AutoLabelFormat(double span) {
    return span >= 50 ? QStringLiteral("%.0f") : span >= 5 ? QStringLiteral("%.1f") : QStringLiteral("%.2f");
}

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
        if (!value || !value->labelFormat().isEmpty()) continue;
        value->setLabelFormat(AutoLabelFormat(value->max() - value->min()));
    }
}

// Columns a curve is kept to before its chart has been laid out.
constexpr int kColumnsBeforeLayout = 1024;

// Where value `v` of axes x and y is drawn on a chart, in its coordinates (as Qt Charts places
// the points of its series).
QPointF PlotPosition(const QChart& chart, const QValueAxis& x, const QValueAxis& y, QPointF v) {
    const QRectF plot = chart.plotArea();
    const double dx = x.max() - x.min(), dy = y.max() - y.min();
    if (!(dx > 0) || !(dy > 0)) return plot.topLeft();
    return {plot.left() + (v.x() - x.min()) * (plot.width() / dx),
            plot.top() + (y.max() - v.y()) * (plot.height() / dy)};
}

// Points of values (kept to the plot's columns) as a line on the plot of a chart.
QPolygonF PlotLine(const QChart& chart, const QValueAxis& x, const QValueAxis& y,
                   const std::vector<QPointF>& kept) {
    QPolygonF line;
    line.reserve(qsizetype(kept.size()));
    for (const QPointF& v : kept)
        line << PlotPosition(chart, x, y, v);
    return line;
}

// The pen a curve is drawn with.
QPen CurvePen(const TCurveSeries& s) {
    QPen pen(s.color);
    pen.setWidth(s.penWidth);
    return pen;
}

// The bundled curves of a chart (TCurveData::bundled): one item over the plot, between the axes
// and the series, drawing each curve as one line in its pen, clipped to the plot as a series is.
class TCurveBundle : public QGraphicsObject {
public:
    TCurveBundle(QChart* chart, QValueAxis* x, QValueAxis* y)
        : QGraphicsObject(chart), chart_(chart), x_(x), y_(y) {
        setZValue(3.5); // Qt Charts draws its axes at 3 and its series at 4
    }
    void Set(std::vector<TShownCurve> curves) {
        if (curves == curves_) return;
        curves_ = std::move(curves);
        placed_ = false;
    }
    // Each curve kept to `columns` columns over the bottom axis's range, and placed on the plot
    // (again only when the curves, the plot, the ranges or the columns have changed).
    void Place(int columns) {
        const std::array<double, 4> ranges{x_->min(), x_->max(), y_->min(), y_->max()};
        if (placed_ && chart_->plotArea() == plot_ && ranges == ranges_ && columns == columns_) return;
        placed_ = true;
        ranges_ = ranges;
        columns_ = columns;
        prepareGeometryChange();
        plot_ = chart_->plotArea();
        shown_.clear();
        lines_.clear();
        for (const TShownCurve& c : curves_) {
            std::vector<QPointF> kept =
                c.points.empty() ? c.points : ColumnExtremes(c.points, x_->min(), x_->max(), columns);
            lines_.push_back(PlotLine(*chart_, *x_, *y_, kept));
            shown_.push_back({c.name, c.pen, std::move(kept)});
        }
        update();
    }
    const std::vector<TShownCurve>& Shown() const { return shown_; }

    QRectF boundingRect() const override { return plot_.adjusted(-4, -4, 4, 4); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        painter->save();
        // The plot, half a pixel wider where its edges fall between pixels (as a series clips).
        const double x1 = plot_.left() - std::floor(plot_.left()), y1 = plot_.top() - std::floor(plot_.top());
        const double x2 = plot_.width() + 0.5 - std::floor(plot_.width() + 0.5);
        const double y2 = plot_.height() + 0.5 - std::floor(plot_.height() + 0.5);
        painter->setClipRect(plot_.adjusted(-x1, -y1, std::max(x1, x2), std::max(y1, y2)));
        painter->setBrush(Qt::NoBrush);
        for (std::size_t k = 0; k < lines_.size(); ++k) {
            painter->setPen(shown_[k].pen);
            painter->drawPolyline(lines_[k]);
        }
        painter->restore();
    }

private:
    QChart* chart_;
    QValueAxis *x_, *y_;
    std::vector<TShownCurve> curves_, shown_;
    std::vector<QPolygonF> lines_;
    QRectF plot_;
    std::array<double, 4> ranges_{};
    int columns_ = 0;
    bool placed_ = false;
};

// The series of a curve chart with all their points, each kept to the extremes of its points
// under each pixel column of the plot.
class TCurveColumns : public QObject {
public:
    TCurveColumns(QChart* chart, QValueAxis* x) : QObject(chart), chart_(chart), x_(x) {
        setObjectName(QStringLiteral("curveColumns"));
        connect(chart, &QChart::plotAreaChanged, this, [this] { Refresh(); });
        connect(x, &QValueAxis::rangeChanged, this, [this] { Refresh(); });
    }
    // The series gets its points at once (before it joins the chart, when it costs least), kept
    // to the columns before layout over its own abscissas.
    void Add(QXYSeries* series, std::vector<QPointF> points) {
        std::vector<QPointF> kept = points.empty() ? points
                                                   : ColumnExtremes(points, points.front().x(),
                                                                    points.back().x(), kColumnsBeforeLayout);
        series->replace(QList<QPointF>(kept.begin(), kept.end()));
        entries_.push_back({series, std::move(points), std::move(kept), true});
    }
    // The series, added before, gets all its points anew; they are kept at the next Refresh.
    void Set(QXYSeries* series, std::vector<QPointF> points) {
        for (Entry& e : entries_)
            if (e.series == series) e.points = std::move(points);
    }
    // The series leaves the chart's curves.
    void Remove(QXYSeries* series) {
        std::erase_if(entries_, [series](const Entry& e) { return e.series == series; });
    }
    void SetColumnsPerPixel(double perPixel) {
        perPixel_ = perPixel > 0 ? perPixel : 1;
        Refresh();
    }
    // The bundled curves, placed with the series (and when the left axis's range changes).
    void SetBundle(TCurveBundle* bundle, QValueAxis* y) {
        bundle_ = bundle;
        if (bundle && !yWatched_) {
            connect(y, &QValueAxis::rangeChanged, this, [this] { Refresh(); });
            yWatched_ = true;
        }
    }
    // While held, Refresh waits for the one that follows the release.
    void Hold(bool held) { held_ = held; }
    void Refresh() {
        if (held_) return;
        const double width = chart_->plotArea().width();
        const double columns = std::ceil((width >= 1 ? width : kColumnsBeforeLayout) * perPixel_);
        const int n = int(std::clamp(columns, 1.0, 1e6));
        if (bundle_) bundle_->Place(n);
        for (Entry& e : entries_) {
            std::vector<QPointF> kept = ColumnExtremes(e.points, x_->min(), x_->max(), n);
            if (e.set && kept == e.shown) continue;
            e.series->replace(QList<QPointF>(kept.begin(), kept.end()));
            e.shown = std::move(kept);
            e.set = true;
        }
    }

private:
    struct Entry {
        QXYSeries* series;
        std::vector<QPointF> points, shown;
        bool set;
    };
    QChart* chart_;
    QValueAxis* x_;
    QPointer<TCurveBundle> bundle_;
    bool yWatched_ = false;
    double perPixel_ = 1;
    bool held_ = false;
    std::vector<Entry> entries_;
};

} // namespace

std::vector<QPointF> ColumnExtremes(const std::vector<QPointF>& points, double xmin, double xmax,
                                    int columns) {
    const std::size_t n = points.size();
    if (columns < 1 || n <= 2 * std::size_t(columns) + 2 || !(xmax > xmin) || !std::isfinite(xmax - xmin))
        return points;
    for (std::size_t i = 1; i < n; ++i)
        if (!(points[i].x() >= points[i - 1].x())) return points; // not in abscissa order
    const auto byX = [](const QPointF& p, double x) { return p.x() < x; };
    const std::size_t lo =
        std::size_t(std::lower_bound(points.begin(), points.end(), xmin, byX) - points.begin());
    const std::size_t hi =
        std::size_t(std::upper_bound(points.begin(), points.end(), xmax,
                                     [](double x, const QPointF& p) { return x < p.x(); }) -
                    points.begin());
    std::vector<QPointF> kept;
    kept.reserve(std::min(n, 2 * std::size_t(columns) + 2));
    if (lo > 0) kept.push_back(points[lo - 1]);
    const double step = (xmax - xmin) / columns;
    const auto column = [&](std::size_t i) {
        return std::min(columns - 1, int((points[i].x() - xmin) / step));
    };
    for (std::size_t i = lo; i < hi;) {
        const int c = column(i);
        std::size_t low = i, high = i, j = i + 1;
        for (; j < hi && column(j) == c; ++j) {
            if (points[j].y() < points[low].y()) low = j;
            if (points[j].y() > points[high].y()) high = j;
        }
        kept.push_back(points[std::min(low, high)]);
        if (low != high) kept.push_back(points[std::max(low, high)]);
        i = j;
    }
    if (hi < n) kept.push_back(points[hi]);
    return kept;
}

void SetCurveColumnsPerPixel(QChart& chart, double columnsPerPixel) {
    if (auto* columns =
            chart.findChild<TCurveColumns*>(QStringLiteral("curveColumns"), Qt::FindDirectChildrenOnly))
        columns->SetColumnsPerPixel(columnsPerPixel);
}

namespace {

// The values of a bar chart that its objects are made for: all but the bars' values.
TChartData BarMakeOf(const TChartData& data) {
    TChartData m = data;
    m.rotation = 0;
    for (auto& series : m.series)
        for (TChartPoint& p : series)
            p.value = 0;
    return m;
}

// The bar sets of a bar chart and its value axis, with the values they were made for.
class TBarParts : public QObject {
public:
    explicit TBarParts(QChart* chart) : QObject(chart) { setObjectName(QStringLiteral("barParts")); }
    TChartData make;
    std::vector<QBarSet*> sets;
    QValueAxis* y = nullptr;
};

// The value each bar set shows (in the order of the series and their points) and the top of the
// value axis.
struct TBarValues {
    std::vector<double> shown;
    double top = 1;
};

TBarValues BarValues(const TChartData& data) {
    TBarValues v;
    const std::size_t count = data.series.empty() ? 0 : data.series.front().size();
    std::vector<double> stack(count, 0.0);
    for (const auto& series : data.series)
        for (std::size_t i = 0; i < series.size() && i < count; ++i) {
            // Bars show whole numbers, as their labels do.
            v.shown.push_back(double(vantri::RoundHalfEven(series[i].value)));
            stack[i] += std::max(series[i].value, 0.0);
        }
    const double top = stack.empty() ? 0.0 : *std::max_element(stack.begin(), stack.end());
    v.top = top > 0 ? top * 1.15 : 1;
    return v;
}

} // namespace

QColor TextColorOn(const QColor& background) {
    // Relative luminance of the colour; at 0.179 black and white stand out from it alike.
    const auto linear = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const QColor c = background.toRgb();
    const double luminance =
        0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    return luminance < 0.179 ? QColor(Qt::white) : QColor(Qt::black);
}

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
            const double outer = 0.85 - 0.25 * r;
            pie->setPieSize(std::max(outer, 0.3));
            pie->setHoleSize(std::max(outer - 0.3, 0.1));
            pie->setPieStartAngle(data.rotation);
            pie->setPieEndAngle(data.rotation + 360);
            double total = 0;
            for (const TChartPoint& p : data.series[std::size_t(r)])
                total += std::max(p.value, 0.0);
            for (const TChartPoint& p : data.series[std::size_t(r)]) {
                QPieSlice* s = pie->append(p.label, std::max(p.value, 0.0));
                s->setColor(p.color);
                s->setBorderColor(Qt::white);
                s->setLabel(QString::number(p.value, 'f', 0));
                s->setLabelVisible(total > 0 && p.value > 0);
                s->setLabelPosition(QPieSlice::LabelInsideHorizontal);
            }
            chart->addSeries(pie);
            // After the chart's theme has dressed the series: the numbers stand out from their
            // segments.
            for (QPieSlice* s : pie->slices())
                s->setLabelColor(TextColorOn(s->color()));
        }
        return chart;
    }
    // Bars: one stacked set per point of every series, so that each bar part takes its own
    // colour; the categories are the first series' labels.
    auto* parts = new TBarParts(chart.get());
    parts->make = BarMakeOf(data);
    auto* bars = new QStackedBarSeries;
    const std::vector<TChartPoint> pts =
        data.series.empty() ? std::vector<TChartPoint>{} : data.series.front();
    QStringList categories;
    for (const TChartPoint& p : pts)
        categories << p.label;
    const TBarValues values = BarValues(data);
    std::size_t k = 0;
    for (const auto& series : data.series)
        for (std::size_t i = 0; i < series.size() && i < pts.size(); ++i, ++k) {
            auto* set = new QBarSet(series[i].label);
            for (std::size_t j = 0; j < pts.size(); ++j)
                *set << (i == j ? values.shown[k] : 0.0);
            set->setColor(series[i].color);
            set->setBorderColor(series[i].color.darker());
            bars->append(set);
            parts->sets.push_back(set);
        }
    bars->setLabelsVisible(true);
    bars->setLabelsFormat(QStringLiteral("@value"));
    chart->addSeries(bars);
    for (QBarSet* set : bars->barSets())
        set->setLabelColor(TextColorOn(set->color()));
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    auto* y = parts->y = new QValueAxis;
    y->setRange(0, values.top);
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);
    ReadableAxes(*chart);
    return chart;
}

bool ReplaceBarValues(QChart& chart, const TChartData& data) {
    auto* parts = chart.findChild<TBarParts*>(QStringLiteral("barParts"), Qt::FindDirectChildrenOnly);
    if (!parts || !(BarMakeOf(data) == parts->make)) return false;
    const TBarValues values = BarValues(data);
    // Set k is bar i of its series: its other bars stay 0.
    std::size_t k = 0;
    const std::size_t count = data.series.empty() ? 0 : data.series.front().size();
    for (const auto& series : data.series)
        for (std::size_t i = 0; i < series.size() && i < count; ++i, ++k)
            if (parts->sets[k]->at(qsizetype(i)) != values.shown[k])
                parts->sets[k]->replace(qsizetype(i), values.shown[k]);
    parts->y->setRange(0, values.top);
    return true;
}

void ShowChart(QChartView* view, const TChartData& data) {
    if (QChart* chart = view->chart(); chart && ReplaceBarValues(*chart, data)) return;
    ShowChart(view, MakeChart(data));
}

void ShowChart(QChartView* view, std::unique_ptr<QChart> chart) {
    QChart* old = view->chart();
    view->setChart(chart.release());
    delete old;
}

namespace {

// The values of a curve chart that its objects are made for: all but its title, the points of
// its series and the places computed from them (ranges, ticks, the abscissas of its cursor, marks
// and spans), with which of the parts that depend on the points are drawn.
struct TCurveMake {
    TCurveData data;
    bool cross = false, band = false, rightRange = false;
    std::vector<bool> spans;
    friend bool operator==(const TCurveMake&, const TCurveMake&) = default;
};

// The series of `data` drawn as the band, or nullptr.
const TCurveSeries* BandLine(const TCurveData& data, int i) {
    if (i < 0 || i >= int(data.series.size())) return nullptr;
    const TCurveSeries& s = data.series[std::size_t(i)];
    return !s.rightAxis && s.points.size() > 1 ? &s : nullptr;
}

TCurveMake MakeOf(const TCurveData& data) {
    TCurveMake m;
    m.cross =
        data.marker >= 0 && !data.series.empty() && data.marker < int(data.series.front().points.size());
    m.band = data.band && BandLine(data, data.band->first) && BandLine(data, data.band->second);
    m.rightRange = data.rightRange || YExtent(data, true);
    for (const TCurveSpan& sp : data.spans)
        m.spans.push_back(sp.x1 > sp.x0);
    m.data.leftTitle = data.leftTitle;
    m.data.bottomTitle = data.bottomTitle;
    m.data.rightTitle = data.rightTitle;
    m.data.bottomWhole = data.bottomWhole;
    m.data.legend = data.legend;
    m.data.leftTick = data.leftTick > 0 ? 1 : 0; // the ticks are set, their step is a place
    m.data.band = data.band;
    m.data.bandColor = data.bandColor;
    m.data.bundled = data.bundled;
    for (const TCurveSeries& s : data.series)
        m.data.series.push_back({s.name, s.color, s.penWidth, {}, s.rightAxis});
    for (const TCurveMark& k : data.marks)
        m.data.marks.push_back({0, k.text, k.color, k.width});
    for (const TCurveSpan& sp : data.spans)
        m.data.spans.push_back({0, 0, sp.color});
    return m;
}

// The objects of a curve chart, with the values they were made for.
class TCurveParts : public QObject {
public:
    explicit TCurveParts(QChart* chart) : QObject(chart), chart(chart) {
        setObjectName(QStringLiteral("curveParts"));
    }
    QChart* chart;
    TCurveMake make;
    TCurveColumns* columns = nullptr;
    QValueAxis *x = nullptr, *y = nullptr, *yr = nullptr;
    TCurveBundle* bundle = nullptr;  // the bundled curves (data.bundled), or none
    std::vector<QLineSeries*> lines; // the other curves
    QLineSeries* cross = nullptr;
    std::vector<std::pair<QLineSeries*, QScatterSeries*>> marks;
    std::pair<QLineSeries*, QLineSeries*> band{}, noArea{};
    std::vector<std::pair<QLineSeries*, QLineSeries*>> spans; // noArea for a span not drawn
};

// How many of the series of `data` are bundled.
std::size_t Bundled(const TCurveData& data) {
    return std::size_t(std::clamp(data.bundled, 0, int(data.series.size())));
}

// The bundled curves of `data` with all their points.
std::vector<TShownCurve> BundledCurves(const TCurveData& data) {
    std::vector<TShownCurve> curves;
    for (std::size_t i = 0; i < Bundled(data); ++i) {
        const TCurveSeries& s = data.series[i];
        curves.push_back({s.name, CurvePen(s), s.points});
    }
    return curves;
}

// The bundled curves of a chart's parts drawn by one item (made or dropped as `bundled` asks).
void KeepBundle(TCurveParts& parts, std::size_t bundled) {
    if (bundled > 0 && !parts.bundle) {
        parts.bundle = new TCurveBundle(parts.chart, parts.x, parts.y);
        parts.columns->SetBundle(parts.bundle, parts.y);
    } else if (bundled == 0 && parts.bundle) {
        delete parts.bundle;
        parts.bundle = nullptr;
    }
}

// Gives the parts of a curve chart the places of `data` (whose make they were made for): the
// title, the ranges and ticks of the axes, the cursor, marks and spans, and, unless they have them
// already, the points of the series and of the band.
void Place(TCurveParts& parts, const TCurveData& data, bool pointsSet) {
    TCurveColumns& columns = *parts.columns;
    QValueAxis *x = parts.x, *y = parts.y, *yr = parts.yr;
    parts.chart->setTitle(data.title);
    columns.Hold(true);
    const std::size_t bundled = Bundled(data);
    if (parts.bundle) parts.bundle->Set(BundledCurves(data));
    if (!pointsSet) {
        for (std::size_t i = 0; i < parts.lines.size(); ++i)
            columns.Set(parts.lines[i], data.series[bundled + i].points);
        if (parts.make.band) {
            columns.Set(parts.band.first, data.series[std::size_t(data.band->first)].points);
            columns.Set(parts.band.second, data.series[std::size_t(data.band->second)].points);
        }
    }
    if (yr) {
        const auto e = YExtent(data, true);
        if (data.rightRange)
            yr->setRange(data.rightRange->first, data.rightRange->second);
        else if (e)
            yr->setRange(e->first, e->second > e->first ? e->second : e->first + 1);
    }
    double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
    bool any = false;
    for (const TCurveSeries& s : data.series) {
        if (s.rightAxis) continue;
        for (const QPointF& p : s.points) {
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
    if (ymax <= ymin) {
        ymin -= 1;
        ymax += 1;
    }
    if (data.bottomRange)
        x->setRange(data.bottomRange->first, data.bottomRange->second);
    else
        x->setRange(xmin, xmax);
    if (data.leftRange)
        y->setRange(data.leftRange->first, data.leftRange->second);
    else
        y->setRange(ymin, ymax);
    if (data.bottomWhole) x->setTickInterval(WholeTickStep(x->max() - x->min()));
    if (data.leftTick > 0) y->setTickInterval(data.leftTick);
    if (parts.cross) {
        // A vertical stroke across the plot at the point: the image shown.
        const double at = data.series.front().points[std::size_t(data.marker)].x();
        parts.cross->replace(QList<QPointF>{{at, y->min()}, {at, y->max()}});
    }
    for (std::size_t k = 0; k < parts.marks.size(); ++k) {
        const TCurveMark& m = data.marks[k];
        parts.marks[k].first->replace(QList<QPointF>{{m.x, y->min()}, {m.x, y->max()}});
        parts.marks[k].second->replace(
            QList<QPointF>{{m.x + (x->max() - x->min()) * 0.01, y->min() + (y->max() - y->min()) * 0.04}});
    }
    // Spans: bars one tenth of the plot high along its bottom.
    const double y0 = y->min(), y1 = y->min() + (y->max() - y->min()) / 10;
    for (std::size_t k = 0; k < parts.spans.size(); ++k)
        if (parts.spans[k].first) {
            const TCurveSpan& sp = data.spans[k];
            columns.Set(parts.spans[k].first, {{sp.x0, y1}, {sp.x1, y1}});
            columns.Set(parts.spans[k].second, {{sp.x0, y0}, {sp.x1, y0}});
        }
    for (QValueAxis* axis : {x, y, yr})
        if (axis && !(axis == x && data.bottomWhole))
            axis->setLabelFormat(AutoLabelFormat(axis->max() - axis->min()));
    columns.Hold(false);
    columns.Refresh();
}

// A curve of the chart, on the right axis or the left one, after the curves it has.
void AddCurve(TCurveParts& parts, const TCurveSeries& s) {
    auto* line = new QLineSeries;
    line->setName(s.name);
    line->setPen(CurvePen(s));
    parts.columns->Add(line, s.points);
    parts.chart->addSeries(line);
    line->attachAxis(parts.x);
    line->attachAxis(s.rightAxis ? parts.yr : parts.y);
    parts.lines.push_back(line);
}

// The kind of ticks of the axes: whole steps along the bottom, a fixed step up the left side.
void SetTicks(TCurveParts& parts, const TCurveData& data) {
    QValueAxis *x = parts.x, *y = parts.y;
    x->setTickType(data.bottomWhole ? QValueAxis::TicksDynamic : QValueAxis::TicksFixed);
    if (data.bottomWhole) {
        x->setTickAnchor(0);
        x->setLabelFormat(QStringLiteral("%.0f"));
    }
    y->setTickType(data.leftTick > 0 ? QValueAxis::TicksDynamic : QValueAxis::TicksFixed);
    if (data.leftTick > 0) y->setTickAnchor(0);
}

// The cursor and the marks, over the curves (Place puts them where they stand).
void AddCursorAndMarks(TCurveParts& parts, const TCurveData& data) {
    QChart* chart = parts.chart;
    if (parts.make.cross) {
        auto* cross = parts.cross = new QLineSeries;
        cross->setName(QStringLiteral("cursor"));
        QPen pen(Qt::black);
        pen.setWidth(1);
        cross->setPen(pen);
        cross->setPointsVisible(false);
        chart->addSeries(cross);
        cross->attachAxis(parts.x);
        cross->attachAxis(parts.y);
    }
    for (const TCurveMark& m : data.marks) {
        // A vertical stroke over the whole plot, its text at the foot of the stroke.
        auto* line = new QLineSeries;
        line->setName(QStringLiteral("mark ") + m.text);
        line->setPen(QPen(m.color, m.width));
        chart->addSeries(line);
        line->attachAxis(parts.x);
        line->attachAxis(parts.y);
        auto* label = new QScatterSeries;
        label->setName(m.text);
        label->setMarkerSize(1);
        label->setPen(Qt::NoPen);
        label->setBrush(Qt::NoBrush);
        label->setPointLabelsFormat(m.text);
        label->setPointLabelsVisible(true);
        label->setPointLabelsClipping(false);
        chart->addSeries(label);
        label->attachAxis(parts.x);
        label->attachAxis(parts.y);
        parts.marks.emplace_back(line, label);
    }
}

// With a legend, only the curves have an entry.
void CurvesOnlyInLegend(QChart& chart, const TCurveData& data) {
    if (!data.legend) return;
    for (QAbstractSeries* s : chart.series())
        if (s->name() == QLatin1String("cursor") || s->name().startsWith(QLatin1String("mark")) ||
            qobject_cast<QScatterSeries*>(s) || qobject_cast<QAreaSeries*>(s))
            for (QLegendMarker* lm : chart.legend()->markers(s))
                lm->setVisible(false);
}

} // namespace

std::unique_ptr<QChart> MakeCurveChart(const TCurveData& data) {
    auto chart = std::make_unique<QChart>();
    auto* parts = new TCurveParts(chart.get());
    parts->make = MakeOf(data);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(2, 2, 2, 2));
    if (!data.legend) chart->legend()->hide();
    auto* x = parts->x = new QValueAxis;
    auto* y = parts->y = new QValueAxis;
    x->setTitleText(data.bottomTitle);
    y->setTitleText(data.leftTitle);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    auto* columns = parts->columns = new TCurveColumns(chart.get(), x);
    QValueAxis* yr = nullptr;
    if (std::any_of(data.series.begin(), data.series.end(),
                    [](const TCurveSeries& s) { return s.rightAxis; })) {
        yr = parts->yr = new QValueAxis;
        yr->setTitleText(data.rightTitle);
        chart->addAxis(yr, Qt::AlignRight);
    }
    KeepBundle(*parts, Bundled(data));
    for (std::size_t i = Bundled(data); i < data.series.size(); ++i)
        AddCurve(*parts, data.series[i]);
    SetTicks(*parts, data);
    AddCursorAndMarks(*parts, data);
    // An area between two lines, on the chart's axes.
    const auto addArea = [&](const std::vector<QPointF>& top, const std::vector<QPointF>& bottom,
                             const QString& name, const QPen& pen, const QBrush& brush) {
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
        return std::pair(upper, lower);
    };
    // The band between two curves: the area under the first closed back along the second.
    if (parts->make.band)
        parts->band =
            addArea(BandLine(data, data.band->first)->points, BandLine(data, data.band->second)->points,
                    QStringLiteral("band"), Qt::NoPen, data.bandColor);
    for (const TCurveSpan& sp : data.spans)
        parts->spans.push_back(
            sp.x1 > sp.x0 ? addArea({}, {}, QStringLiteral("span"), QPen(sp.color.darker(130), 1), sp.color)
                          : parts->noArea);
    CurvesOnlyInLegend(*chart, data);
    ReadableAxes(*chart);
    Place(*parts, data, true);
    return chart;
}

bool ReplaceSeriesPoints(QChart& chart, const TCurveData& data) {
    auto* parts = chart.findChild<TCurveParts*>(QStringLiteral("curveParts"), Qt::FindDirectChildrenOnly);
    if (!parts || !(MakeOf(data) == parts->make)) return false;
    Place(*parts, data, false);
    return true;
}

bool UpdatableInPlace(const TCurveData& data) {
    return data.spans.empty() && !data.band &&
           std::none_of(data.series.begin(), data.series.end(),
                        [](const TCurveSeries& s) { return s.rightAxis; });
}

bool UpdateCurveChart(QChart& chart, const TCurveData& data) {
    auto* parts = chart.findChild<TCurveParts*>(QStringLiteral("curveParts"), Qt::FindDirectChildrenOnly);
    if (!parts || !UpdatableInPlace(data) || parts->yr || parts->make.band || !parts->spans.empty())
        return false;
    if (ReplaceSeriesPoints(chart, data)) return true;
    // The cursor and the marks go; the curves keep their series, in their order, one more or
    // fewer at the end, and the cursor and marks come back over them.
    if (parts->cross) {
        chart.removeSeries(parts->cross);
        delete parts->cross;
        parts->cross = nullptr;
    }
    for (auto& [line, label] : parts->marks) {
        chart.removeSeries(line);
        delete line;
        chart.removeSeries(label);
        delete label;
    }
    parts->marks.clear();
    const std::size_t bundled = Bundled(data);
    KeepBundle(*parts, bundled);
    while (parts->lines.size() > data.series.size() - bundled) {
        QLineSeries* extra = parts->lines.back();
        parts->lines.pop_back();
        parts->columns->Remove(extra);
        chart.removeSeries(extra);
        delete extra;
    }
    parts->make = MakeOf(data);
    for (std::size_t i = bundled; i < data.series.size(); ++i) {
        const TCurveSeries& s = data.series[i];
        if (i - bundled >= parts->lines.size()) {
            AddCurve(*parts, s);
            continue;
        }
        QLineSeries* line = parts->lines[i - bundled];
        line->setName(s.name);
        if (const QPen pen = CurvePen(s); line->pen() != pen) line->setPen(pen);
    }
    parts->x->setTitleText(data.bottomTitle);
    parts->y->setTitleText(data.leftTitle);
    chart.legend()->setVisible(data.legend);
    SetTicks(*parts, data);
    AddCursorAndMarks(*parts, data);
    CurvesOnlyInLegend(chart, data);
    ReadableAxes(chart);
    Place(*parts, data, false);
    return true;
}

void ShowChart(QChartView* view, const TCurveData& data, const std::function<void(QChart&)>& look) {
    if (QChart* chart = view->chart(); chart && ReplaceSeriesPoints(*chart, data)) {
        if (look) look(*chart);
        return;
    }
    std::unique_ptr<QChart> chart = MakeCurveChart(data);
    if (look) look(*chart);
    ShowChart(view, std::move(chart));
}

std::vector<TShownCurve> ShownCurves(QChart& chart) {
    std::vector<TShownCurve> shown;
    auto* parts = chart.findChild<TCurveParts*>(QStringLiteral("curveParts"), Qt::FindDirectChildrenOnly);
    if (!parts) return shown;
    if (parts->bundle) shown = parts->bundle->Shown();
    for (QLineSeries* line : parts->lines) {
        const QList<QPointF> points = line->points();
        shown.push_back({line->name(), line->pen(), std::vector<QPointF>(points.begin(), points.end())});
    }
    return shown;
}

QPointF CurvePosition(QChart& chart, QPointF value) {
    auto* parts = chart.findChild<TCurveParts*>(QStringLiteral("curveParts"), Qt::FindDirectChildrenOnly);
    return parts ? PlotPosition(chart, *parts->x, *parts->y, value) : chart.mapToPosition(value);
}

namespace {

// A paint engine that hands every stroke, fill and picture to another painter and turns texts
// into their glyphs' outlines (the base class's way of drawing a text item).
class TOutlineEngine : public QPaintEngine {
public:
    explicit TOutlineEngine(QPainter& out) : QPaintEngine(QPaintEngine::AllFeatures), out_(out) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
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
        if (mode == PolylineMode)
            out_.drawPolyline(points, count);
        else
            out_.drawPolygon(points, count, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }
    void drawLines(const QLineF* lines, int count) override { out_.drawLines(lines, count); }
    void drawRects(const QRectF* rects, int count) override { out_.drawRects(rects, count); }
    void drawEllipse(const QRectF& r) override { out_.drawEllipse(r); }
    void drawPoints(const QPointF* points, int count) override { out_.drawPoints(points, count); }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
        out_.drawPixmap(r, pm, sr);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags flags) override {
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
    mutable TOutlineEngine engine_;
};

} // namespace

QPicture ChartOutlines(QChart& chart, QSize logical) {
    QPicture picture;
    if (logical.isEmpty()) return picture;
    {
        QPainter recorder(&picture);
        TOutlineDevice device(logical, recorder);
        QPainter p(&device);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.fillRect(QRectF(QPointF(0, 0), QSizeF(logical)), Qt::white);
        PaintChartAt(p, chart, QSizeF(logical), QRectF(QPointF(0, 0), QSizeF(logical)));
    }
    picture.setBoundingRect(QRect(QPoint(0, 0), logical));
    return picture;
}

bool CurvesDrawnDirectly(const TCurveData& data) {
    return !data.legend && data.marker < 0 && data.marks.empty() && data.spans.empty() && !data.band &&
           std::none_of(data.series.begin(), data.series.end(),
                        [](const TCurveSeries& s) { return s.rightAxis; });
}

QPicture CurveOutlines(const TCurveData& data, QSize logical, double columnsPerPixel,
                       const std::function<void(QChart&)>& look) {
    // The frame: the chart without curves, on the ranges the curves would give it.
    TCurveData frameData = data;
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
    if (look) look(*chart);
    const QPicture frame = ChartOutlines(*chart, logical);
    QPicture picture;
    if (logical.isEmpty()) return picture;
    const QRectF plot = chart->plotArea();
    const auto* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
    const auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    {
        QPainter p(&picture);
        p.drawPicture(0, 0, frame);
        if (x && y && plot.width() > 0 && plot.height() > 0 && x->max() > x->min() && y->max() > y->min()) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setClipRect(plot);
            const int columns =
                int(std::clamp(std::ceil(plot.width() * std::max(columnsPerPixel, 1e-9)), 1.0, 1e6));
            for (const TCurveSeries& s : data.series) {
                if (s.points.size() < 2) continue;
                p.setPen(CurvePen(s));
                p.setBrush(Qt::NoBrush);
                p.drawPolyline(
                    PlotLine(*chart, *x, *y, ColumnExtremes(s.points, x->min(), x->max(), columns)));
            }
        }
    }
    picture.setBoundingRect(QRect(QPoint(0, 0), logical));
    return picture;
}

void PaintChartAt(QPainter& painter, QChart& chart, QSizeF logical, const QRectF& target) {
    QGraphicsScene own;
    const bool owned = chart.scene() == nullptr;
    if (owned) own.addItem(&chart);
    QGraphicsScene* scene = chart.scene();
    chart.resize(logical);
    chart.setPos(0, 0);
    scene->setSceneRect(QRectF(QPointF(0, 0), logical));
    scene->render(&painter, target, QRectF(QPointF(0, 0), logical));
    if (owned) own.removeItem(&chart);
}

void RenderChart(QPainter& painter, const QRectF& target, QChart& chart) {
    PaintChartAt(painter, chart, target.size(), target);
}

namespace {

// The two bar sets of a value bars chart and its value axis.
class TValueBarsParts : public QObject {
public:
    explicit TValueBarsParts(QChart* chart) : QObject(chart) {
        setObjectName(QStringLiteral("valueBarsParts"));
    }
    QBarSet *l = nullptr, *r = nullptr;
    QValueAxis* values = nullptr;
};

// The values and colours of `bars` on the parts of a value bars chart.
void PlaceValueBars(TValueBarsParts& parts, const TDynValueBars& bars) {
    // Categories from the bottom up, so that the surface is the top bar.
    for (int k = 3; k >= 0; --k) {
        const qsizetype at = 3 - k;
        const double l = double(vantri::RoundHalfEven(bars.Left[std::size_t(k)]));
        const double r = double(vantri::RoundHalfEven(bars.Right[std::size_t(k)]));
        if (parts.l->at(at) != l) parts.l->replace(at, l);
        if (parts.r->at(at) != r) parts.r->replace(at, r);
    }
    parts.l->setColor(bars.ColorLeft.isValid() ? bars.ColorLeft : QColor(Qt::red));
    parts.r->setColor(bars.ColorRight.isValid() ? bars.ColorRight : QColor(Qt::cyan));
    double top = 1;
    for (double v : bars.Left)
        top = std::max(top, v);
    for (double v : bars.Right)
        top = std::max(top, v);
    parts.values->setRange(0, top * 1.3);
}

} // namespace

std::unique_ptr<QChart> MakeValueBarsChart(const TDynValueBars& bars) {
    auto chart = std::make_unique<QChart>();
    auto* parts = new TValueBarsParts(chart.get());
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    chart->setMargins(QMargins(0, 0, 0, 0));
    auto* series = new QHorizontalBarSeries;
    auto* l = parts->l = new QBarSet(Tx::tr("Pied gauche"));
    auto* r = parts->r = new QBarSet(Tx::tr("Pied droit"));
    *l << 0 << 0 << 0 << 0;
    *r << 0 << 0 << 0 << 0;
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
    cats->append({Tx::tr("Durée"), Tx::tr("P. Max"), Tx::tr("P. Moy"), Tx::tr("Surface")});
    auto* values = parts->values = new QValueAxis;
    values->setLabelsVisible(false);
    values->setGridLineVisible(false);
    cats->setLabelsVisible(false);
    cats->setGridLineVisible(false);
    chart->addAxis(cats, Qt::AlignLeft);
    chart->addAxis(values, Qt::AlignBottom);
    series->attachAxis(cats);
    series->attachAxis(values);
    PlaceValueBars(*parts, bars);
    return chart;
}

void ShowChart(QChartView* view, const TDynValueBars& bars) {
    QChart* chart = view->chart();
    auto* parts = chart ? chart->findChild<TValueBarsParts*>(QStringLiteral("valueBarsParts"),
                                                             Qt::FindDirectChildrenOnly)
                        : nullptr;
    if (parts)
        PlaceValueBars(*parts, bars);
    else
        ShowChart(view, MakeValueBarsChart(bars));
}
