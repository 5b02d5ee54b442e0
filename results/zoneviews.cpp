/*
 * Builds the views that divide a dynamic measurement's feet into two, seven, ten or twelve zones:
 * it fills plain view structures with curves, charts and texts, and paints the foot pictures with
 * their zone marks. FillZoneResults prepares the inputs, a view's Init or SetZones function copies
 * them and runs the computations in the order they depend on each other, and the picture functions
 * then only read the view. An image number one past a foot's frame count stands for its maximum
 * image. The ten-zone results also pass through a temporary file, so a later Init finds what an
 * earlier one stored.
 */
#include "results/zoneviews.h"

#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/palette.h"
#include "model/rounding.h"
#include "model/samplelist.h"
#include "model/settings.h"
#include "results/dynview.h"
#include "results/texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

using namespace zones;

namespace {

QString FootName(int f) {
    return f == 0 ? ZoneViewsTx::tr("Pied gauche") : ZoneViewsTx::tr("Pied droit");
}

// Without a loaded palette the pictures fall back to black.
QColor Background() {
    return curPalette ? ColorToQColor(curPalette->Colors[clColorBack]) : QColor(Qt::black);
}

// Point 0 sits at abscissa 0 and value k at labels[k - 1], so y has one value more than labels: y
// = {0, 5, 9} with labels {10, 20} gives (0,0), (10,5), (20,9). Missing labels are replaced by the
// index, and an empty y gives the single point (0,0).
TCurveSeries Series(const QString& name, const QColor& c, const std::vector<double>& y,
                    const std::vector<int>& labels) {
    TCurveSeries s;
    s.name = name;
    s.color = c;
    s.points.emplace_back(0, y.empty() ? 0 : y[0]);
    for (std::size_t k = 1; k < y.size(); ++k)
        s.points.emplace_back(k - 1 < labels.size() ? labels[k - 1] : int(k), y[k]);
    return s;
}

// The fore zone has two oranges: kAvant for its curves, and kSwatchAvant for the swatch, the spans
// and the bars.
const QColor kAvant(255, 147, 30), kArriere(0, 128, 0), kSwatchAvant(255, 128, 0);

} // namespace

// --- Foot pictures ------------------------------------------------------------------------------

QImage PaintZoneFoot(const TAcqDynamique& acq, TFoot foot, int n, QSize size, const TZonePaint& o) {
    // An empty size is raised to one pixel, because a painter cannot work on a null image. The
    // foot is then painted at the image's own size, not at the requested one.
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.fill(Background());
    QPainter painter(&img);
    Canvas C(painter);
    TDynPaintOptions p;
    p.DrawMode = o.mode;
    p.GaitLine = o.gaitLine;
    p.MaxLine = o.maxLine;
    p.DynGlo = o.dynGlo;
    p.DisplayAxe = false;
    PaintDynFoot(C, img.size(), acq, foot, n, p);
    return img;
}

// --- Two zones ----------------------------------------------------------------------------------

namespace {

// Three stacked parts (curve points) from point 0 along a curve whose points after the first
// are labelled `labels`.
std::vector<TCurveSpan> StackSpans(const std::array<int, 3>& parts, const std::array<QColor, 3>& colours,
                                   const std::vector<int>& labels) {
    // Turns a point index into an abscissa. Index 0 is the origin, and an index past the last
    // label stops at that label, so a stack longer than the curve ends with it.
    const auto x = [&](int k) {
        if (k <= 0 || labels.empty()) return 0.0;
        return double(labels[std::size_t(std::min<int>(k, int(labels.size())) - 1)]);
    };
    std::vector<TCurveSpan> spans;
    // The parts are lengths, added up as the loop goes: parts {2, 3, 1} over labels 10 to 60 in
    // tens give the spans 0-20, 20-50 and 50-60.
    int at = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        spans.push_back({x(at), x(at + parts[i]), colours[i]});
        at += parts[i];
    }
    return spans;
}

// The first index is the foot (0 left, 1 right), the second the load phase from light to full
// colour. The total curve's spans and the load time bars share the table, so a phase looks the
// same in both.
const QColor kTime[2][3] = {{QColor(255, 160, 160), QColor(255, 90, 90), QColor(255, 0, 0)},
                            {QColor(100, 180, 255), QColor(0, 128, 255), QColor(0, 0, 255)}};

} // namespace

const QColor& Zone2AvantColour() {
    return kSwatchAvant;
}
const QColor& Zone2ArriereColour() {
    return kArriere;
}

// The rear curve is the first series and the fore curve the second. A row outside 0 to 2 means
// that no intersection row is selected, and the curve then has no coloured spans.
TCurveData Zone2Curve(const TZone2Foot& z, int interRow) {
    TCurveData d;
    d.leftTitle = QStringLiteral("%");
    d.series.push_back(Series(ZoneViewsTx::tr("Arrière"), kArriere, z.rear, z.labels));
    d.series.push_back(Series(ZoneViewsTx::tr("Avant"), kAvant, z.fore, z.labels));
    d.legend = true;
    if (interRow >= 0 && interRow <= 2) {
        // One colour set per intersection row: fore, rear, whole step. The second and third
        // colours repeat those of the matching bar in Zone2InterChart; change them together.
        static const std::array<QColor, 3> colours[3] = {{Qt::white, kSwatchAvant, QColor(200, 100, 0)},
                                                         {Qt::white, kArriere, QColor(0, 90, 0)},
                                                         {Qt::white, kArriere, kSwatchAvant}};
        d.spans = StackSpans(IntersectionStack(z.inter, int(z.fore.size()), interRow),
                             colours[std::size_t(interRow)], z.labels);
    }
    return d;
}

// Returns six markers, for each foot its two peaks and then its trough. A missing or hidden one
// stays in the list with visible set to false, so positions in the list do not shift.
std::vector<TZone2Marker> Zone2Markers(const TZone2Total& t, const TZone2Display& d) {
    std::vector<TZone2Marker> out;
    for (int f = 0; f < 2; ++f) {
        const TFootShape& s = f == 0 ? t.left : t.right;
        const TFoot foot = f == 0 ? tfLeft : tfRight;
        const QColor peak = f == 0 ? QColor(Qt::red) : QColor(Qt::blue);
        const QColor trough = f == 0 ? QColor(255, 160, 160) : QColor(100, 180, 255);
        // A selected time row takes precedence over the display switches: row 0 shows only the
        // left foot's markers and row 1 only the right foot's.
        const bool shown = d.timeRow >= 0 ? d.timeRow == f : d.shown[std::size_t(f)];
        // picHover counts peaks across both feet as foot * 2 + peak, so 2 is the right foot's
        // first peak. The marker under the pointer is drawn 10 wide instead of 2.
        for (int k = 0; k < 2; ++k)
            out.push_back({foot, k == 0 ? smPic1 : smPic2,
                           k < int(s.peaks.size()) ? s.peaks[std::size_t(k)] : 0, peak,
                           d.picHover == f * 2 + k ? 10 : 2, shown && k < int(s.peaks.size())});
        // The trough is also hidden while a time row is selected; only the peaks stay beside the
        // load phases.
        out.push_back({foot, smCreux, s.troughs.empty() ? 0 : s.troughs[0], trough, 2,
                       shown && d.timeRow < 0 && !s.troughs.empty()});
    }
    return out;
}

TCurveData Zone2TotalCurve(const TZone2Total& t, const TZone2Display& disp) {
    TCurveData d;
    d.title = ZoneViewsTx::tr("Symétrie G/D : %1%").arg(t.symmetryLR);
    d.leftTitle = QStringLiteral("%");
    // The labels run from 1 to n, so a point's abscissa equals its index and the marker positions
    // can be used directly as abscissas.
    std::vector<int> labels;
    for (int k = 1; k <= t.n; ++k)
        labels.push_back(k);
    if (disp.shown[0]) d.series.push_back(Series(FootName(0), Qt::red, t.left.y, labels));
    if (disp.shown[1]) d.series.push_back(Series(FootName(1), Qt::blue, t.right.y, labels));
    // The band joins series 0 and 1 by index, so it is set only when both feet are shown; with one
    // foot hidden, index 1 would not exist.
    if (d.series.size() == 2) d.band = std::pair{0, 1};
    d.legend = true;
    // The marker's kind indexes this array, so its order must follow smPic1, smPic2, smCreux. The
    // macro only marks the words for translation; tr looks them up when the mark is built.
    static const char* const names[3] = {QT_TRANSLATE_NOOP("ZoneViews", "Pic 1"),
                                         QT_TRANSLATE_NOOP("ZoneViews", "Pic 2"),
                                         QT_TRANSLATE_NOOP("ZoneViews", "Creux")};
    for (const TZone2Marker& m : Zone2Markers(t, disp))
        if (m.visible)
            d.marks.push_back({double(m.pos),
                               ZoneViewsTx::tr(names[m.mark]) +
                                   (m.foot == tfLeft ? ZoneViewsTx::tr("G") : ZoneViewsTx::tr("D")),
                               m.color, m.width});
    if (disp.timeRow == 0 || disp.timeRow == 1) {
        const bool left = disp.timeRow == 0;
        const int countL = t.left.count, countR = t.right.count;
        // The last argument is true only for the foot with strictly more images; with equal counts
        // it is false for both.
        const std::array<int, 3> parts = left ? LoadTimeStack(t.left, countL, countL > countR)
                                              : LoadTimeStack(t.right, countR, countR > countL);
        const auto& c = kTime[left ? 0 : 1];
        d.spans = StackSpans(parts, {c[0], c[1], c[2]}, labels);
    }
    return d;
}

TChartData Zone2PicChart(const TZone2Total& t) {
    // One bar per peak of each foot, left foot red, right foot blue.
    TChartData c;
    c.kind = TChartData::Bar;
    c.title = ZoneViewsTx::tr("Intensité des pics");
    std::vector<TChartPoint> bars;
    for (int f = 0; f < 2; ++f) {
        const TFootShape& s = f == 0 ? t.left : t.right;
        const QColor col = f == 0 ? QColor(Qt::red) : QColor(Qt::blue);
        const QString side = QLatin1Char(' ') + (f == 0 ? ZoneViewsTx::tr("G") : ZoneViewsTx::tr("D"));
        bars.push_back({ZoneViewsTx::tr("Pic 1") + side, double(s.pic[0]), col});
        bars.push_back({ZoneViewsTx::tr("Pic 2") + side, double(s.pic[1]), col});
    }
    c.series.push_back(bars);
    return c;
}

TChartData Zone2TimeChart(const TZone2Total& t) {
    // One stacked bar per foot (left first): the three load phases.
    TChartData c;
    c.kind = TChartData::Bar;
    c.title = ZoneViewsTx::tr("Temps de charge");
    // The outer loop runs over the phases because each series is one layer of the stack; the feet
    // are the points within a layer.
    for (int k = 0; k < 3; ++k) {
        std::vector<TChartPoint> layer;
        for (int f = 0; f < 2; ++f) {
            const TFootShape& s = f == 0 ? t.left : t.right;
            layer.push_back({FootName(f), double(s.time[std::size_t(k)]), kTime[f][k]});
        }
        c.series.push_back(layer);
    }
    return c;
}

TChartData Zone2InterChart(const TIntersection& i) {
    TChartData c;
    c.kind = TChartData::Bar;
    // Three rows: the fore zone's share, the rear zone's share, the whole step's share (%).
    c.series.push_back({{ZoneViewsTx::tr("Avant %"), double(i.pAv), kSwatchAvant},
                        {ZoneViewsTx::tr("Arrière %"), double(i.pAr), kArriere},
                        {ZoneViewsTx::tr("Total %"), double(i.pTo), kArriere}});
    // The second layer completes each bar to 100: a fore share of 30 is followed by 70. The rows
    // must keep the order of the first series, since layers meet by position.
    c.series.push_back({{ZoneViewsTx::tr("Avant %"), double(100 - i.pAv), QColor(200, 100, 0)},
                        {ZoneViewsTx::tr("Arrière %"), double(100 - i.pAr), QColor(0, 90, 0)},
                        {ZoneViewsTx::tr("Total %"), double(100 - i.pTo), kSwatchAvant}});
    return c;
}

TCurveData Zone2SymCurve(const TFootShape& f) {
    TCurveData d;
    d.title = ZoneViewsTx::tr("Symétrie : %1%").arg(f.symmetry);
    TCurveSeries heel{QStringLiteral("SerTalon"), kArriere, 1, {}, false};
    TCurveSeries fore{QStringLiteral("SerAvPied"), kAvant, 1, {}, false};
    for (std::size_t k = 0; k < f.heel.size(); ++k)
        heel.points.emplace_back(double(k), f.heel[k]);
    for (std::size_t k = 0; k < f.fore.size(); ++k)
        fore.points.emplace_back(double(k), f.fore[k]);
    // The band refers to the series by index, so the heel must stay first and the fore part
    // second. Each curve is plotted against its own index and may have its own length.
    d.series = {heel, fore};
    d.band = std::pair{0, 1};
    return d;
}

// Fills the texts for the current image. Image n reads entry n - 1, so the maximum image, numbered
// count + 1, reads entry count, or the last entry when the list is shorter.
void Zone2Labels(TZone2FootView& v, const std::vector<TResultGlo>& res, int count, double forceMax) {
    const int n = std::clamp(v.curImg, 1, count + 1);
    // The maximum image has no single moment to which a force could belong, so the force is hidden
    // there. The flag is set before the empty test so that it is valid without results too.
    v.forceVisible = n <= count;
    if (res.empty()) {
        v.surf = v.pmax = v.pmoy = v.force = QString();
        return;
    }
    const TResultGlo& g = res[std::size_t(std::min<int>(n - 1, int(res.size()) - 1))];
    const auto r = [](double x) { return QString::number(vantri::RoundHalfEven(x)); };
    // The force is a share of the largest force: 300 of 600 shows 50. Without a positive maximum
    // it shows 0 and the division is avoided.
    v.force = forceMax > 0 ? r(double(g.Force) * 100 / forceMax) : QStringLiteral("0");
    v.surf = r(g.Surface);
    v.pmoy = r(g.Average);
    v.pmax = r(g.Maximum);
}

void DrawSplitLine(QImage& img, int div) {
    QPainter p(&img);
    p.setPen(QPen(QColor(192, 192, 192), 2));
    p.drawLine(0, div, img.width(), div);
}

// --- Seven zones --------------------------------------------------------------------------------

QString Zone7KindText(int kind) {
    // The order is that of the curve kinds used by Zone7Curves; a kind outside 0 to 3 is clamped
    // to the nearest one.
    static const char* const t[4] = {
        QT_TRANSLATE_NOOP("ZoneViews", "Forces"), QT_TRANSLATE_NOOP("ZoneViews", "Surfaces"),
        QT_TRANSLATE_NOOP("ZoneViews", "P. moyennes"), QT_TRANSLATE_NOOP("ZoneViews", "P. maximales")};
    return ZoneViewsTx::tr(t[std::clamp(kind, 0, 3)]);
}

std::array<QColor, 7> Zone7DefaultColours() {
    return {QColor(Qt::red),     QColor(0, 128, 0),   QColor(Qt::blue),     QColor(128, 128, 0),
            QColor(0, 255, 255), QColor(128, 0, 128), QColor(128, 128, 128)};
}

// Rebuilds both feet's curves from v.feet, which must be computed before. Zone7SetZones passes
// v.colours itself as the colours; this works because only v.curves and v.coef are written here.
void Zone7Curves(TZone7View& v, const std::array<QColor, 7>& colours, bool images) {
    const int kind = std::clamp(v.kind, 0, 3);
    const QString unit = kind == 0 ? QStringLiteral("%") : kind == 1 ? Msg_UnitSurface : Msg_UnitPressure;
    // One range is computed from both feet and given to both charts, so that left and right can be
    // compared by eye.
    const auto range = Zone7Range(v.feet[0], v.feet[1], kind);
    for (int f = 0; f < 2; ++f) {
        TCurveData& d = v.curves[std::size_t(f)];
        d = {};
        d.title = Zone7KindText(kind) + QStringLiteral(" - ") + FootName(f);
        d.leftTitle = unit;
        d.bottomTitle = images ? ZoneViewsTx::tr("Images") : ZoneViewsTx::tr("Temps (ms)");
        const TZone7Foot& foot = v.feet[std::size_t(f)];
        for (int z = 0; z < NB_ZONES7; ++z)
            d.series.push_back(Series(QString::number(z + 1), colours[std::size_t(z)],
                                      foot.curves[std::size_t(z)][std::size_t(kind)], foot.labels));
        d.leftRange = range;
        v.coef[std::size_t(f)] = CoefCharge(foot.maxRes, kind);
    }
}

void DrawZone7(QImage& img, const TZone7Geometry& g, TFoot foot, const std::array<QColor, 7>& colours) {
    QPainter p(&img);
    const QRect& fr = g.frame;
    // The frame is in picture pixels. Dot 1 gives the height of the upper dividing line and dot 4
    // that of the lower one, so moving either dot moves a whole line.
    const int x1 = fr.left(), x2 = fr.right(), y1 = fr.top(), y2 = fr.bottom();
    const int up = g.dots[1].y(), low = g.dots[4].y();
    p.setPen(QPen(QColor(192, 192, 192), 2, Qt::DotLine));
    p.drawPolygon(QPolygon({QPoint(x1, y1), QPoint(x2, y1), QPoint(x2, y2), QPoint(x1, y2)}));
    p.drawLine(x1, up, x2, up);
    p.drawLine(x1, low, x2, low);
    // The broken line runs from the top edge through dots 1 to 4 to the bottom edge and parts the
    // two sides of the foot. The separate line through dot 5 cuts the front part once more.
    p.drawPolyline(QPolygon(
        {QPoint(g.dots[1].x(), y1), g.dots[1], g.dots[2], g.dots[3], g.dots[4], QPoint(g.dots[4].x(), y2)}));
    p.drawLine(QPoint(g.dots[5].x(), y1), g.dots[5]);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(192, 192, 192));
    for (int i = 1; i <= 5; ++i)
        if (g.active[std::size_t(i)]) p.drawEllipse(g.dots[std::size_t(i)], 5, 5);
    QFont font = p.font();
    font.setPixelSize(18);
    p.setFont(font);
    // With five zones the two rear ones are missing and the numbering starts at 1 in the middle
    // part; otherwise the middle part starts at 3.
    const int f = g.nbZones == 5 ? 1 : 3;
    const bool left = foot != tfRight;
    // The shown number and the zone that gives the colour are separate, because the five-zone
    // layout renumbers its zones but keeps their colours. The texts stand outside the frame, and
    // the height of at least 1 keeps the rectangle valid when two lines meet.
    const auto text = [&](int number, int zone, bool atLeft, int yTop, int yBottom) {
        p.setPen(colours[std::size_t(zone - 1)]);
        const int x = atLeft ? x1 - 15 : x2 + 5;
        p.drawText(QRect(x, yTop, 14, std::max(yBottom - yTop, 1)), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::number(number));
    };
    if (g.nbZones != 5) {
        text(left ? 2 : 1, left ? 2 : 1, true, low, y2);
        text(left ? 1 : 2, left ? 1 : 2, false, low, y2);
    }
    // The sides are mirrored between the feet. For a left foot with seven zones the middle shows 4
    // on the left and 3 on the right; with five zones it shows 2 and 1 in the same colours.
    text(left ? f + 1 : f, left ? 4 : 3, true, up, low);
    text(left ? f : f + 1, left ? 3 : 4, false, up, low);
    // A four-zone layout has no front zones. For a left foot with seven zones the front reads 7,
    // 6, 5 from left to right, and with five zones 5, 4, 3.
    if (g.nbZones != 4) {
        text(left ? f + 4 : f + 2, left ? 7 : 5, true, y1, up);
        text(left ? f + 2 : f + 4, left ? 5 : 7, false, y1, up);
        p.setPen(colours[5]);
        const int x = left ? g.dots[5].x() - 15 : g.dots[1].x() + 2;
        p.drawText(QRect(x, y1, 14, 20), Qt::AlignLeft | Qt::AlignTop, QString::number(f + 3));
    }
}

// --- Ten zones ----------------------------------------------------------------------------------

QString Zone10KindText(int kind) {
    static const char* const t[3] = {QT_TRANSLATE_NOOP("ZoneViews", "Forces"),
                                     QT_TRANSLATE_NOOP("ZoneViews", "Surfaces"),
                                     QT_TRANSLATE_NOOP("ZoneViews", "Durée x Pression")};
    return ZoneViewsTx::tr(t[std::clamp(kind, 0, 2)]);
}

// Needs v.results and v.sensorCm2 to be filled, and rebuilds both charts for the quantity chosen
// in v.curVisu.
void Zone10Curves(TZone10View& v, int countL, int countR, bool images, int freq) {
    static const QString units[3] = {QString(), QString(), QString()};
    for (int f = 0; f < 2; ++f) {
        const TFoot foot = f == 0 ? tfLeft : tfRight;
        TCurveData& d = v.curves[std::size_t(f)];
        d = {};
        d.title = Zone10KindText(v.curVisu) + QStringLiteral(" - ") + FootName(f);
        d.leftTitle = v.curVisu == 0 ? Msg_UnitPressure : v.curVisu == 1 ? Msg_UnitSurface : units[2];
        d.legend = true;
        const int count = f == 0 ? countL : countR;
        for (int z = 0; z < NB_ZONES10; ++z) {
            TCurveSeries s;
            s.name = Zone10Title(z);
            s.color = Zone10Colour(z);
            // A value may be absent for an image; such an image gets no point, but the others keep
            // their own abscissa because it comes from n and not from the number of points.
            const auto values = zones::Zone10Curve(v.results, foot, v.curVisu, z, count, v.sensorCm2);
            for (int n = 0; n < int(values.size()); ++n)
                if (values[std::size_t(n)]) {
                    const double y = *values[std::size_t(n)];
                    // A logarithmic axis cannot show zero or negative values. The negated test
                    // also drops a value that is not a number.
                    if (v.logScale && !(y > 0)) continue;
                    s.points.emplace_back(AbscissaOf(n + 1, images, freq), y);
                }
            d.series.push_back(s);
        }
    }
    // Both charts on the range of the larger one.
    double hi = 0;
    // A chart without points has no extent and does not take part in the maximum.
    for (const TCurveData& d : v.curves)
        if (const auto e = YExtent(d)) hi = std::max(hi, e->second);
    // The logarithmic axis starts at 0.001, since it cannot start at 0. With no positive value the
    // top becomes 1, so the range is never empty.
    for (TCurveData& d : v.curves)
        d.leftRange = std::pair{v.logScale ? 0.001 : 0.0, hi > 0 ? hi : 1.0};
}

// Draws in layers, each covering the one before: sensors, maxima, construction lines, movable
// points. A foot whose computation failed gives only the plain background.
QImage DrawZone10Map(const TZone10Foot& f, TFoot foot, QSize size, const TZone10Options& o,
                     const std::array<QPoint, 3>& mobil, bool printer) {
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.fill(printer ? QColor(Qt::white) : Background());
    if (!f.ok || f.cols <= 0 || f.rows <= 0) return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Scales from sensor cells to pixels: 480 pixels over 48 columns make 10 pixels per cell. The
    // two directions are independent, so the map is stretched to fill the image.
    const double a = double(img.width()) / f.cols, b = double(img.height()) / f.rows;
    const QColor text = printer ? QColor(Qt::black)
                                : (curPalette ? ColorToQColor(curPalette->Colors[101]) : QColor(Qt::white));
    p.setPen(text);
    const QString len = ZoneViewsTx::tr("Long. pied") + QString::asprintf("  %3.f mm", f.footLengthMm);
    p.drawText(foot == tfRight ? img.width() - 200 : 25, img.height() - 30, len);
    if (o.capteur)
        for (int r = 0; r < f.rows; ++r)
            for (int c = 0; c < f.cols; ++c) {
                // The mask is stored row by row, and a value of NB_ZONES10 or more marks a cell
                // that belongs to no zone.
                const int z = f.mask[std::size_t(c) + std::size_t(r) * std::size_t(f.cols)];
                if (z >= NB_ZONES10) continue;
                p.setPen(Zone10Colour(z));
                p.setBrush(Zone10Colour(z));
                p.drawEllipse(QRectF(c * a, r * b, a, b));
            }
    if (o.maxZone)
        for (int z = 0; z < NB_ZONES10; ++z) {
            const QPoint m = f.maxCell[std::size_t(z)];
            // A negative column means that the zone has no maximum cell.
            if (m.x() < 0) continue;
            p.setPen(QPen(Qt::yellow, 2));
            p.setBrush(Qt::black);
            p.drawEllipse(QRectF(m.x() * a, m.y() * b, a, b));
        }
    if (o.axe) {
        const auto line = [&](std::pair<float, float> l, QColor c, int w) {
            p.setPen(QPen(c, w));
            // The lines cross only half of the columns, the right half for a right foot and the
            // left half for a left one: with 64 columns they run over 32 to 63 or 0 to 31.
            const int c0 = foot == tfRight ? f.cols / 2 : 0,
                      c1 = foot == tfRight ? f.cols - 1 : f.cols / 2 - 1;
            // Each line is a slope and an intercept in cells, so the row is slope * column +
            // intercept, turned into pixels only at the end.
            p.drawLine(QPointF(c0 * a, (l.first * c0 + l.second) * b),
                       QPointF(c1 * a, (l.first * c1 + l.second) * b));
        };
        line(f.lines[0], QColor(128, 0, 128), 3);
        // These four lines have their intercept rounded to a whole row, whereas the others are
        // drawn with it as computed.
        for (int i = 1; i <= 4; ++i)
            line({f.lines[std::size_t(i)].first, float(std::nearbyint(f.lines[std::size_t(i)].second))},
                 QColor(128, 0, 128), 1);
        line(f.lines[5], Qt::yellow, 1);
        line(f.lines[6], Qt::green, 1);
        line(f.lines[7], Qt::white, 1);
        p.setPen(QPen(QColor(128, 0, 128), 1));
        p.drawLine(QPointF(f.ptExt.x() * a, f.ptExt.y() * b), QPointF(f.ptInt.x() * a, f.ptInt.y() * b));
        p.setPen(Qt::white);
        for (const QPointF& q : {f.ptFF, f.ptHeel}) {
            const QPointF c(q.x() * a, q.y() * b);
            p.drawLine(c - QPointF(8, 8), c + QPointF(8, 8));
            p.drawLine(c - QPointF(8, -8), c + QPointF(8, -8));
        }
    }
    // The movable points: front line up, inner and outer points sideways.
    p.setPen(Qt::black);
    p.setBrush(QColor(0, 255, 255));
    for (int i = 0; i < 3; ++i) {
        const QPoint s = mobil[std::size_t(i)];
        // A negative coordinate means that the point is not set. Zone10FootPicture uses this to
        // leave out the points of a view without a key.
        if (s.x() < 0 || s.y() < 0) continue;
        const QPointF c(s.x() * a, s.y() * b);
        QPolygonF t;
        if (i == 0)
            t << c + QPointF(-8, 0) << c + QPointF(8, 0) << c + QPointF(0, -10);
        else if (i == 1)
            t << c + QPointF(0, -8) << c + QPointF(0, 8) << c + QPointF(10, 0);
        else
            t << c + QPointF(0, -8) << c + QPointF(0, 8) << c + QPointF(-10, 0);
        p.drawPolygon(t);
    }
    return img;
}

// --- Twelve zones -------------------------------------------------------------------------------

void Zone12Curves(TZone12View& v) {
    static const char* const titles[4] = {
        QT_TRANSLATE_NOOP("ZoneViews", "Force (%)"), QT_TRANSLATE_NOOP("ZoneViews", "Surface"),
        QT_TRANSLATE_NOOP("ZoneViews", "P.Max"), QT_TRANSLATE_NOOP("ZoneViews", "P.Moy")};
    for (int k = 0; k < 4; ++k) {
        TCurveData& d = v.curves[std::size_t(k)];
        d = {};
        // The titles of the last three curves come from the grid's heading row, so
        // Zone12UpdateGrid must run first. An empty heading falls back to the built-in title.
        d.title = k == 0 ? ZoneViewsTx::tr(titles[0]) : v.grid[0][std::size_t(k + 1)];
        if (d.title.isEmpty()) d.title = ZoneViewsTx::tr(titles[k]);
        for (int z = 0; z < NB_ZONES12; ++z) {
            // A hidden zone or a failed computation adds no series, so a series' position is not
            // its zone number; the number is in its name.
            if (!v.shown[std::size_t(z)] || !v.result.ok) continue;
            d.series.push_back(Series(QString::number(z + 1), Zone12Colour(z + 1),
                                      v.result.curves[std::size_t(z)][std::size_t(k)], v.result.labels));
        }
    }
}

// Refreshes the grid for the current image. The headings and the first column are replaced on each
// call, the values only under the condition below.
void Zone12UpdateGrid(TZone12View& v, int count) {
    const auto fresh = Zone12Grid(v.result, v.curImg, count);
    v.grid[0] = fresh[0];
    for (int z = 1; z <= NB_ZONES12; ++z) {
        v.grid[std::size_t(z)][0] = fresh[std::size_t(z)][0];
        // A hidden zone keeps the values it had while the images change. They are renewed when the
        // maximum image is shown or when the computation failed.
        if (!v.result.ok || v.shown[std::size_t(z - 1)] || v.curImg > count)
            for (int c = 1; c < 5; ++c)
                v.grid[std::size_t(z)][std::size_t(c)] = fresh[std::size_t(z)][std::size_t(c)];
    }
}

void DrawZone12Axes(QImage& img, const TZone12Axes& a, int cols, int rows) {
    if (cols <= 0 || rows <= 0) return;
    QPainter p(&img);
    const double tx = double(img.width()) / cols, ty = double(img.height()) / rows;
    // The axes are stored from index 1, and their coordinates are in sensor cells.
    for (int i = 1; i <= MAX_AXES; ++i) {
        const TAxis12& x = a.cc[std::size_t(i)];
        p.setPen(QPen(Qt::yellow, 2));
        if (i == 1 || i == 2 || i == 8 || i == 9) {
            // An axis whose ends lie on the same row has no slope by rows, so it is skipped, along
            // with its handles.
            if (x.y1 == x.y2) continue;
            // The whole line from row 3 to row rows - 3.
            const double slope = double(x.x2 - x.x1) / double(x.y2 - x.y1);
            // The column follows from the row: an axis from (10, 20) to (14, 40) has a slope of
            // 0.2 and meets row 3 at column 10 - 17 * 0.2 = 6.6.
            const auto colAt = [&](int r) { return x.x1 + (r - x.y1) * slope; };
            p.drawLine(QPointF(colAt(3) * tx, 3 * ty), QPointF(colAt(rows - 3) * tx, (rows - 3) * ty));
        } else {
            p.drawLine(QPointF(x.x1 * tx, x.y1 * ty), QPointF(x.x2 * tx, x.y2 * ty));
        }
        if (x.sizable) {
            p.setBrush(Qt::white);
            p.setPen(Qt::white);
            // The handles sit on the stored end points, not on the ends of the extended line,
            // because those points define the axis.
            p.drawEllipse(QPointF(x.x1 * tx, x.y1 * ty), 6, 6);
            p.drawEllipse(QPointF(x.x2 * tx, x.y2 * ty), 6, 6);
            p.setBrush(Qt::NoBrush);
        }
    }
}

QImage Zone12NumberMap(QSize size, TFoot foot, const std::array<bool, 12>& shown) {
    // The smallest size of 3 x 4 leaves at least one pixel for each of the twelve cells.
    QImage img(size.expandedTo(QSize(3, 4)), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QFont font = p.font();
    font.setPointSize(12);
    p.setFont(font);
    const int w = img.width() / 3, h = img.height() / 4;
    for (int band = 1; band <= 4; ++band)
        for (int col = 1; col <= 3; ++col) {
            const int z = (band - 1) * 3 + col;
            // Band 1 is the bottom row, and the columns are mirrored for the right foot: zone 1 is
            // at the bottom left for a left foot and at the bottom right for a right one.
            const int x = (foot == tfRight ? 3 - col : col - 1) * w, y = (4 - band) * h;
            p.fillRect(QRect(x, y, w, h), Zone12Colour(z));
            p.setPen(Qt::white);
            // Numbers of two digits start 4 pixels further left to leave room for the second
            // digit.
            p.drawText(QRect(x + (z <= 9 ? 5 : 1), y + 5, w, h), Qt::AlignLeft | Qt::AlignTop,
                       QString::number(z));
            // A hidden zone keeps its colour and number and is crossed out.
            if (!shown[std::size_t(z - 1)]) {
                p.setPen(QPen(Qt::white, 2));
                p.drawLine(x + 2, y + 2, x + w - 3, y + h - 3);
                p.drawLine(x + w - 3, y + 2, x + 2, y + h - 3);
            }
        }
    return img;
}

// --- Computed from a measurement ----------------------------------------------------------------

namespace {

constexpr std::array<TFoot, 2> kFeet{tfLeft, tfRight};

std::size_t FootIndex(TFoot f) {
    return f == tfRight ? 1 : 0;
}

} // namespace

void FillZoneResults(TZoneInputs& in, const TAcqDynamique& acq) {
    // The old results are cleared before the early return, so a measurement without left frames
    // gives empty lists and a force maximum of 0, not the values of the previous one.
    in.resL.clear();
    in.resR.clear();
    in.forceMax = 0;
    if (acq.SampleLeft.Count() == 0) return;
    FillRes(&acq, in.poids, in.resL, in.resR);
    in.forceMax = DynForceMax(in.resL, in.resR);
}

int ZoneFootCount(const TAcqDynamique& acq, TFoot foot) {
    return FootList(acq, foot).Count();
}

void Zone2Init(TZone2View& v, const QString& key, const TAcqDynamique& acq, const TZoneInputs& in,
               std::array<int, 2> heights) {
    // The whole view is reset, including its display choices, before key and in are copied.
    // Neither may therefore be a reference into v itself.
    v = {};
    v.key = key;
    v.inputs = in;
    for (TFoot f : kFeet) {
        TZone2FootView& fv = v.feet[FootIndex(f)];
        // One past the last frame selects the maximum image, and the split line starts halfway
        // down the picture.
        fv.curImg = ZoneFootCount(acq, f) + 1;
        fv.divHeight = heights[FootIndex(f)];
        fv.div = fv.divHeight / 2;
    }
    Zone2UpdateLabels(v, acq);
    for (TFoot f : kFeet)
        Zone2ComputeFoot(v, acq, f);
    Zone2ComputeTotal(v, acq);
}

void Zone2UpdateLabels(TZone2View& v, const TAcqDynamique& acq) {
    const int cl = ZoneFootCount(acq, tfLeft), cr = ZoneFootCount(acq, tfRight);
    for (TFoot f : kFeet) {
        TZone2FootView& fv = v.feet[FootIndex(f)];
        const int count = f == tfLeft ? cl : cr, other = f == tfLeft ? cr : cl;
        Zone2Labels(fv, f == tfLeft ? v.inputs.resL : v.inputs.resR, count, v.inputs.forceMax);
        // The foot with more images is named the support foot and the other the driving foot:
        // counts of 60 and 55 name the first one "Pied d'appui". Equal counts give no label.
        fv.footLabel = cl == cr        ? QString()
                       : count > other ? ZoneViewsTx::tr("Pied d'appui")
                                       : ZoneViewsTx::tr("Pied moteur");
    }
}

// Recomputes what depends on a foot's split line. Call it after fv.div changes; the curve and the
// bars are rebuilt from the new zone result in the same call.
void Zone2ComputeFoot(TZone2View& v, const TAcqDynamique& acq, TFoot foot) {
    TZone2FootView& fv = v.feet[FootIndex(foot)];
    const int rows = ZoneFootCount(acq, foot) > 0 ? FootList(acq, foot)[0].NbrCptY : 0;
    // The split line is kept in pixels of a picture divHeight high and must be turned into a
    // sensor row first. A foot without frames has 0 rows.
    const int row = SplitRow(fv.div, fv.divHeight, rows);
    fv.zone = ComputeZone2Foot(acq, foot, row, v.inputs.poids, v.inputs.forceMax, v.inputs.images);
    fv.interText = ZoneViewsTx::tr("Intersection à %1 ms").arg(fv.zone.inter.ms);
    fv.curve = Zone2Curve(fv.zone, fv.interRow);
    fv.inter = Zone2InterChart(fv.zone.inter);
}

void Zone2ComputeTotal(TZone2View& v, const TAcqDynamique& acq) {
    v.total = ComputeZone2Total(v.inputs.resL, v.inputs.resR, ZoneFootCount(acq, tfLeft),
                                ZoneFootCount(acq, tfRight), v.inputs.forceMax);
    // The curve reads v.total and v.display, so the totals come first.
    v.totalCurve = Zone2TotalCurve(v.total, v.display);
    v.pic = Zone2PicChart(v.total);
    v.time = Zone2TimeChart(v.total);
    for (TFoot f : kFeet) {
        TZone2FootView& fv = v.feet[FootIndex(f)];
        fv.sym = Zone2SymCurve(f == tfLeft ? v.total.left : v.total.right);
        const TResDyn* res = FootRes(acq, f);
        const TSample* max = FootMax(acq, f);
        // The elasticity needs a real frame, so the maximum image's number is brought back to the
        // last one. Without results or a maximum image the former value stays.
        if (res && max)
            fv.elasticity = ComputeElasticity(*res, *max, std::min(fv.curImg, ZoneFootCount(acq, f)));
    }
}

QImage Zone2FootPicture(const TZone2View& v, const TAcqDynamique& acq, TFoot foot, QSize size,
                        TDrawModes mode) {
    const TZone2FootView& fv = v.feet[FootIndex(foot)];
    TZonePaint o;
    // Both lines are switched on here whatever the inputs say, unlike in the seven- and
    // twelve-zone pictures.
    o.gaitLine = o.maxLine = true;
    o.dynGlo = v.inputs.dynGlo;
    o.mode = mode;
    QImage picture = PaintZoneFoot(acq, foot, fv.curImg, size, o);
    // The split line was set for a picture divHeight high and is scaled to the one asked for: 100
    // of 400 becomes 200 at a height of 800. Without a known height it is used as it is.
    const int div = fv.divHeight == size.height() || fv.divHeight <= 0
                        ? fv.div
                        : int(std::nearbyint(double(fv.div) * size.height() / fv.divHeight));
    DrawSplitLine(picture, div);
    return picture;
}

// Changes the number of zones and starts again from the default geometry, which discards moved
// dots. v.picture must already hold both picture sizes, because the geometry is laid out in their
// pixels.
void Zone7SetZones(TZone7View& v, const QString& key, const TAcqDynamique& acq, const TZoneInputs& in,
                   int nbZones) {
    v.key = key;
    v.inputs = in;
    v.nbZones = nbZones;
    v.coefVisible = nbZones == 4;
    for (TFoot f : kFeet) {
        const std::size_t i = FootIndex(f);
        v.geometry[i] = DefaultZone7(v.picture[i].width(), v.picture[i].height(), f, nbZones);
    }
    for (TFoot f : kFeet)
        Zone7ComputeFoot(v, acq, f);
    // The curves come last: their common range needs both feet computed.
    Zone7Curves(v, v.colours, v.inputs.images);
}

// Updates only v.feet for one foot; after moving a dot the caller must also run Zone7Curves to
// bring the curves and coefficients up to date.
void Zone7ComputeFoot(TZone7View& v, const TAcqDynamique& acq, TFoot foot) {
    if (ZoneFootCount(acq, foot) == 0) return;
    const std::size_t i = FootIndex(foot);
    // The sensor grid is taken from the left foot's first frame when there is one, for either
    // foot, and serves to turn the pixel geometry into cell rectangles.
    const TSample& first = acq.SampleLeft.Count() > 0 ? acq.SampleLeft[0] : FootList(acq, foot)[0];
    const auto rects = RecupZone(v.geometry[i], foot, v.picture[i].width(), v.picture[i].height(),
                                 first.NbrCptX, first.NbrCptY);
    v.feet[i] = ComputeZone7Foot(acq, foot, rects, v.inputs.poids, v.inputs.forceMax, v.inputs.images);
}

QImage Zone7FootPicture(const TZone7View& v, const TAcqDynamique& acq, TFoot foot, TDrawModes mode) {
    const std::size_t i = FootIndex(foot);
    TZonePaint o;
    o.gaitLine = v.inputs.gaitLine;
    o.maxLine = v.inputs.maxLine;
    o.dynGlo = v.inputs.dynGlo;
    o.mode = mode;
    // The picture is painted at the size for which the geometry was laid out; at another size the
    // zone lines would not fit the foot.
    QImage picture = PaintZoneFoot(acq, foot, v.curImg[i], v.picture[i], o);
    DrawZone7(picture, v.geometry[i], foot, v.colours);
    return picture;
}

QString Zone10ResultsFile() {
    // The results are kept for the run only, in a folder of the system's temporary place that
    // goes away with the program; the program folder keeps only the user's settings and data.
    static const QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("vantri-zones-XXXXXX")));
    // The folder is created on the first call and its path stays the same afterwards. If it could
    // not be created the empty path makes saving return false.
    return folder.isValid() ? folder.filePath(QStringLiteral("tmpResult.ini")) : QString();
}

bool Zone10SaveResults(const TZone10View& v) {
    const QString file = Zone10ResultsFile();
    if (file.isEmpty()) return false;
    // QSaveFile replaces the old file only in commit, so a failed write leaves the former results
    // in place and shows up in the return value.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(EncodeZone10Results(v.results));
    return f.commit();
}

void Zone10Init(TZone10View& v, const QString& key, const TAcqDynamique& acq, const TZoneInputs& in) {
    v.key = key;
    v.inputs = in;
    QFile file(Zone10ResultsFile());
    // Starts from the results saved earlier; if the file cannot be opened, as on the first run, it
    // starts from empty ones.
    v.results = file.open(QIODevice::ReadOnly) ? DecodeZone10Results(file.readAll()) : TZone10Results{};
    v.error.clear();
    for (TFoot f : kFeet) {
        const std::size_t i = FootIndex(f);
        v.feet[i] = ComputeZone10Foot(acq, f, in.poids, in.pointure);
        if (!v.feet[i].ok) {
            // A failed foot is not stored, and the other foot is still computed. If both fail, the
            // right foot's message remains, as it comes last.
            v.error = v.feet[i].error;
            continue;
        }
        StoreZone10Foot(v.results, key, f, v.feet[i]);
    }
    // The sensor's sides are in millimetres and the area in square centimetres, hence the 100: 5 x
    // 5 mm gives 0.25. It must be set before Zone10Curves, which reads it.
    if (const TSample* max = acq.SampleMaxLeft.get())
        v.sensorCm2 = double(max->DimCptX) * max->DimCptY / 100.0;
    Zone10SaveResults(v);
    // The movable points are read back from the results, so this must follow the storing of both
    // feet.
    for (TFoot f : kFeet)
        v.mobil[FootIndex(f)] = LoadMobilPoints(v.results, f);
    Zone10Curves(v, ZoneFootCount(acq, tfLeft), ZoneFootCount(acq, tfRight), in.images, acq.Freq);
}

QImage Zone10FootPicture(const TZone10View& v, const TAcqDynamique& acq, TFoot foot, QSize size,
                         bool printer) {
    const std::size_t i = FootIndex(foot);
    // Only this mode draws the zone map. The others paint the foot's maximum image, one past its
    // last frame, and ignore printer.
    if (v.drawMode == DrawModeISO) {
        const std::array<QPoint, 3> none{QPoint(-1, -1), QPoint(-1, -1), QPoint(-1, -1)};
        return DrawZone10Map(v.feet[i], foot, size, v.options, v.key.isEmpty() ? none : v.mobil[i], printer);
    }
    TZonePaint o;
    o.mode = v.drawMode;
    return PaintZoneFoot(acq, foot, ZoneFootCount(acq, foot) + 1, size, o);
}

void Zone12Init(TZone12View& v, const QString& key, const TAcqDynamique& acq, const TZoneInputs& in,
                TZone12Event ev, TFoot foot) {
    v.foot = foot;
    if (acq.SampleLeft.Count() == 0) return;
    const TSample* max = FootMax(acq, foot);
    if (!max) return;
    v.key = key;
    v.inputs = in;
    v.curImg = ZoneFootCount(acq, foot) + 1;
    // Only a new measurement shows the twelve zones again; other events keep the zones that were
    // hidden.
    if (ev == changeMesure) v.shown.fill(true);
    CalculAxes(v.axes, *max, foot, ev);
    v.result = ComputeZone12(acq, foot, v.axes, in.poids, in.forceMax, in.images);
    Zone12UpdateGrid(v, ZoneFootCount(acq, foot));
    Zone12Curves(v);
}

QImage Zone12Picture(const TZone12View& v, const TAcqDynamique& acq, TDrawModes mode) {
    TZonePaint o;
    o.gaitLine = v.inputs.gaitLine;
    o.maxLine = v.inputs.maxLine;
    o.mode = mode;
    QImage picture = PaintZoneFoot(acq, v.foot, v.curImg, v.picture, o);
    // The axes are in sensor cells, so the maximum image is needed for the grid size; without it
    // the picture is returned without axes.
    if (const TSample* max = FootMax(acq, v.foot))
        DrawZone12Axes(picture, v.axes, max->NbrCptX, max->NbrCptY);
    return picture;
}
