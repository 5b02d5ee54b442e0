// The two-zone page's smaller interactions on a stored step: the legend boxes of the feet's
// force curves, the markers of the peaks and troughs dragged on the total chart, and the
// hover highlights of the peak, load-time and intersection charts; real mouse events on the
// charts' viewports, and a picture of the hover state for a person to look at.
#include "zone_fixture.h"

#include "model/rounding.h"

#include <QCheckBox>
#include <QDir>
#include <QMouseEvent>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChartView>

#include <map>

using namespace zone_fixture;
using namespace zones;

namespace {

class ZoneTwoInteraction : public ZoneDb {
protected:
    TfmAnaZone2& Two() {
        SaveDynamic(40, 36);
        Open();
        ShowZones(C_ANA_2);
        host->resize(1600, 1000);
        host->show();
        QApplication::processEvents();
        return *zone->Zone2;
    }
    // The total chart's marks by text, with their widths.
    static std::map<QString, int> Marks(const TCurveData& d) {
        std::map<QString, int> m;
        for (const TCurveMark& k : d.marks)
            if (!k.text.isEmpty()) m[k.text] = k.width;
        return m;
    }
    static QStringList Names(const TCurveData& d) {
        QStringList n;
        for (const TCurveSeries& s : d.series)
            n << s.name;
        return n;
    }
    static void Mouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, w->mapToGlobal(pos),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // A point of a chart (chart values) in its viewport's pixels.
    static QPointF At(QChartView* v, QPointF value) {
        QChart* c = v->chart();
        return v->mapFromScene(c->mapToScene(c->mapToPosition(value)));
    }
};

TEST_F(ZoneTwoInteraction, LegendBoxesAndHoverHighlights) {
    TfmAnaZone2& z = Two();
    const auto hasBand = [&] {
        for (QAbstractSeries* s : z.chTotal->chart()->series())
            if (qobject_cast<QAreaSeries*>(s) && s->name() == QStringLiteral("band")) return true;
        return false;
    };
    // Both curves: six markers, two pixels wide, the band between the curves.
    EXPECT_EQ(Names(z.View.totalCurve), QStringList({"Pied gauche", "Pied droit"}));
    EXPECT_EQ(Marks(z.View.totalCurve),
              (std::map<QString, int>{
                  {"Pic 1G", 2}, {"Pic 2G", 2}, {"CreuxG", 2}, {"Pic 1D", 2}, {"Pic 2D", 2}, {"CreuxD", 2}}));
    EXPECT_TRUE(hasBand());
    // The right box unticked: its curve, its markers and the band go.
    z.cbTotal[1]->click();
    EXPECT_EQ(Names(z.View.totalCurve), QStringList({"Pied gauche"}));
    EXPECT_EQ(Marks(z.View.totalCurve),
              (std::map<QString, int>{{"Pic 1G", 2}, {"Pic 2G", 2}, {"CreuxG", 2}}));
    EXPECT_FALSE(hasBand());

    // "Intensité des pics": the marker of the bar under the mouse ten pixels wide.
    const struct {
        int bar;
        std::map<QString, int> marks;
    } pics[] = {{1, {{"Pic 1G", 2}, {"Pic 2G", 10}, {"CreuxG", 2}}},
                {2, {{"Pic 1G", 2}, {"Pic 2G", 2}, {"CreuxG", 2}}}, // its foot's curve is off
                {-1, {{"Pic 1G", 2}, {"Pic 2G", 2}, {"CreuxG", 2}}}};
    for (const auto& c : pics) {
        z.HoverPic(c.bar);
        EXPECT_EQ(Marks(z.View.totalCurve), c.marks) << c.bar;
    }

    // "Temps de charge": over the right row only the right peaks, whatever the boxes, and its
    // three load phases along the bottom in the row's colours.
    z.HoverTime(1);
    EXPECT_EQ(Marks(z.View.totalCurve), (std::map<QString, int>{{"Pic 1D", 2}, {"Pic 2D", 2}}));
    const TFootShape& right = z.View.total.right;
    const std::vector<TCurveSpan>& spans = z.View.totalCurve.spans;
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].x0, 0);
    EXPECT_EQ(spans[0].x1, right.peaks[0]);
    EXPECT_EQ(spans[1].x1, right.peaks[1]);
    EXPECT_EQ(spans[2].x1, std::min(right.count + 1, z.View.total.n)); // the shorter foot: one further
    EXPECT_EQ(spans[0].color, QColor(100, 180, 255));
    EXPECT_EQ(spans[2].color, QColor(0, 0, 255));
    // Leaving the chart: the markers as the boxes say, no phases.
    z.HoverTime(-1);
    EXPECT_EQ(Marks(z.View.totalCurve),
              (std::map<QString, int>{{"Pic 1G", 2}, {"Pic 2G", 2}, {"CreuxG", 2}}));
    EXPECT_TRUE(z.View.totalCurve.spans.empty());
    z.cbTotal[1]->click();
    EXPECT_EQ(Names(z.View.totalCurve).size(), 2);

    // A row of the left intersection chart: its three parts along the left zone chart.
    const TZone2Foot& left = z.View.feet[0].zone;
    const auto x = [&](int k) { return k <= 0 ? 0.0 : double(left.labels[std::size_t(k - 1)]); };
    const struct {
        int row;
        double ends[3];
        QColor middle;
    } rows[] = {
        {0, {x(left.inter.firstAv), x(left.inter.t), x(int(left.fore.size()) - 1)}, QColor(255, 128, 0)},
        {1, {0, x(left.inter.t), x(left.inter.lastAr)}, QColor(0, 128, 0)}};
    for (const auto& c : rows) {
        z.HoverInterSec(tfLeft, c.row);
        const std::vector<TCurveSpan>& s = z.View.feet[0].curve.spans;
        ASSERT_EQ(s.size(), 3u) << c.row;
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(s[std::size_t(k)].x1, std::max(c.ends[k], s[std::size_t(k)].x0)) << c.row << k;
        EXPECT_EQ(s[1].color, c.middle) << c.row;
    }
    EXPECT_TRUE(z.View.feet[1].curve.spans.empty());
    // The swatches of the intersection charts' colours.
    EXPECT_TRUE(z.panLegende->isVisibleTo(&z));
    z.HoverTime(0);
    z.HoverPic(0);
    QApplication::processEvents();
    EXPECT_TRUE(zone->grab().toImage().save(QDir(GoldenFolder()).filePath("zones_two_hover.png")));
    z.HoverInterSec(tfLeft, -1);
    EXPECT_TRUE(z.View.feet[0].curve.spans.empty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ZoneTwoInteraction, DraggedMarkersMoveThePeaksAndTrough) {
    TfmAnaZone2& z = Two();
    // Dropped at an abscissa: the nearest point becomes the left first peak; its bar and the
    // load times follow.
    z.DropMarker(tfLeft, smPic1, 7.4);
    const TFootShape& left = z.View.total.left;
    EXPECT_EQ(left.peaks[0], 7);
    EXPECT_EQ(z.View.pic.series[0][0].value, double(vantri::RoundHalfEven(left.y[7])));
    EXPECT_EQ(z.View.time.series[0][0].value, 7 * 100 / 40);
    bool marked = false;
    for (const TCurveMark& m : z.View.totalCurve.marks)
        if (m.text == QStringLiteral("Pic 1G")) marked = m.x == 7 && m.color == QColor(Qt::red);
    EXPECT_TRUE(marked);

    // A real drag on the chart: the right trough's marker taken at point 28 and dropped over
    // point 14 (the left foot's other markers moved away from it first).
    z.DropMarker(tfLeft, smPic2, 38);
    z.DropMarker(tfLeft, smCreux, 36);
    z.DropMarker(tfRight, smCreux, 28);
    QChartView* v = z.chTotal;
    QChart* c = v->chart();
    const double y = c->mapToValue(c->plotArea().center()).y();
    const TFootShape before = z.View.total.right;
    const QPointF from = At(v, {double(before.troughs[0]), y}), to = At(v, {14, y});
    ASSERT_EQ(z.MarkerAt(from.toPoint()), 5); // left pic 1, pic 2, trough, then the right ones
    EXPECT_EQ(z.MarkerAt((from + QPointF(0, 10 * v->height())).toPoint()), -1); // outside the plot
    Mouse(v->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    Mouse(v->viewport(), QEvent::MouseMove, to, Qt::LeftButton);
    EXPECT_TRUE(z.dragPanel->isVisible());
    EXPECT_NEAR(z.dragPanel->geometry().center().x(), to.x(), 2);
    EXPECT_EQ(z.View.total.right.troughs[0], before.troughs[0]); // not moved before the drop
    Mouse(v->viewport(), QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_FALSE(z.dragPanel->isVisible());
    EXPECT_EQ(z.View.total.right.troughs[0], 14);
    TFootShape expected = before;
    MoveShapeMark(expected, smCreux, 14, before.count);
    EXPECT_EQ(z.View.total.right.heel, expected.heel);
    EXPECT_EQ(z.View.feet[1].sym.title, QString::asprintf("Symétrie : %d%%", expected.symmetry));
    EXPECT_EQ(z.chSym[1]->chart()->title(), z.View.feet[1].sym.title);
    QApplication::processEvents();
    EXPECT_TRUE(zone->grab().toImage().save(QDir(GoldenFolder()).filePath("zones_two_dragged.png")));

    // The mouse over the third bar of "Intensité des pics", then leaving the chart.
    QChartView* pic = z.chPic;
    Mouse(pic->viewport(), QEvent::MouseMove, At(pic, {2, 1}), Qt::NoButton);
    EXPECT_EQ(z.View.display.picHover, 2);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(pic->viewport(), &leave);
    EXPECT_EQ(z.View.display.picHover, -1);
    // Over the left row of "Temps de charge".
    Mouse(z.chTime->viewport(), QEvent::MouseMove, At(z.chTime, {0, 1}), Qt::NoButton);
    EXPECT_EQ(z.View.display.timeRow, 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
