// The zone page on stored dynamic measurements of a real database: the two-, seven-, ten- and
// twelve-zone analyses on a square plate and on a plate of more rows than columns, their
// values against the raw cells, the results file and its key, the kept user edits, and a
// picture of each screen for a person to look at.
#include "results/openmeasurement.h"
#include "zone_fixture.h"

#include "model/cushion.h"
#include "model/samplelist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtCharts/QChartView>

using namespace zone_fixture;
using namespace zones;

namespace {

class Zones : public ZoneDb {
protected:
    void Golden(QWidget* w, const QString& name) {
        QApplication::processEvents();
        const QImage shot = w->grab().toImage();
        EXPECT_TRUE(shot.save(QDir(GoldenFolder()).filePath(name)));
    }
    TZoneContext Ctx() { return TZoneContext::Current(OpenMeasurement()); }
};

TEST_F(Zones, TwoZonesFromAStoredStep) {
    const QVariant key = SaveDynamic(40, 36);
    Open();
    ShowZones(C_ANA_2);
    TfmAnaZone2& z = *zone->Zone2;
    ASSERT_EQ(z.CurID, key.toString());
    ASSERT_EQ(zone->Stack->currentWidget(), &z);
    const TAcqDynamique& acq = *OpenMeasurement().Dynamic();
    const TZoneContext c = Ctx();
    ASSERT_GT(c.forceMax, 0);

    // Both feet start on their maximum image, the split line at mid-height.
    const TZone2FootView& l = z.View.feet[0];
    EXPECT_EQ(l.curImg, 41);
    EXPECT_EQ(z.View.feet[1].curImg, 37);
    ASSERT_EQ(l.zone.fore.size(), 41u);
    ASSERT_EQ(z.View.feet[1].zone.rear.size(), 37u);
    EXPECT_EQ(l.zone.splitRow, 24);
    // Fore rows 0..23 and rear rows 24..47, each row once, against the raw cells.
    for (int i : {5, 20, 35}) {
        const TSample& s = acq.SampleLeft[i];
        EXPECT_TRUE(Near(l.zone.fore[std::size_t(i + 1)], RefForce(s, Rows(s, 0, 23), 64, acq, c.forceMax)))
            << i;
        EXPECT_TRUE(Near(l.zone.rear[std::size_t(i + 1)], RefForce(s, Rows(s, 24, 47), 64, acq, c.forceMax)))
            << i;
    }
    // The step rolls from the heel to the toes: the rear loads first, the fore last.
    EXPECT_GT(l.zone.rear[3], l.zone.fore[3]);
    EXPECT_GT(l.zone.fore[38], l.zone.rear[38]);
    EXPECT_GT(l.zone.inter.t, 3);
    EXPECT_EQ(z.lTimeInterSec[0]->text(), QString::asprintf("Intersection à %d ms", l.zone.inter.t * 10));
    EXPECT_NE(z.T_Charge[0]->text(), QStringLiteral("#"));
    // Unequal image counts: the longer step is the support foot.
    EXPECT_EQ(l.footLabel, QStringLiteral("Pied d'appui"));
    EXPECT_EQ(z.View.feet[1].footLabel, QStringLiteral("Pied moteur"));
    // The maximum image hides the force.
    EXPECT_FALSE(z.T_Force[0]->isVisibleTo(&z));
    EXPECT_EQ(z.View.total.n, 40);
    EXPECT_EQ(z.View.total.left.peaks.size() >= 2, true);
    EXPECT_TRUE(z.chTotal->chart()->title().startsWith(QStringLiteral("Symétrie G/D : ")));
    EXPECT_GT(l.elasticity.pixels, 0);
    EXPECT_TRUE(l.elasticity.text.contains(QStringLiteral("cm²")));

    // A split above the first row: the fore zone carries nothing, the rear the whole foot.
    z.SetDivision(tfLeft, 0);
    for (std::size_t k = 0; k < 41; ++k)
        EXPECT_EQ(z.View.feet[0].zone.fore[k], 0) << k;
    EXPECT_EQ(z.T_Charge[0]->text(), QStringLiteral("#"));
    // The image cursor stays within the images of each foot.
    z.SetCurrentImage(1000);
    EXPECT_EQ(z.View.feet[0].curImg, 41);
    EXPECT_EQ(z.View.feet[1].curImg, 37);
    z.SetCurrentImage(12);
    EXPECT_TRUE(z.T_Force[0]->isVisibleTo(&z));
    z.SetDivision(tfLeft, z.img[0]->height() * 2 / 3);
    Golden(zone, QStringLiteral("zones_two.png"));

    // Back on the page with the same measurement: the user's split line stays.
    const int div = z.View.feet[0].div;
    ShowZones(C_ANA_7);
    ShowZones(C_ANA_2);
    EXPECT_EQ(z.View.feet[0].div, div);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Zones, TwoZonesFindTheFlatTopOfAForceCurve) {
    // The left foot's load rises over 13 images, holds over 14 identical images and falls over
    // 13: its force curve has a flat top, whose middle is the first peak.
    constexpr int kRise = 13, kHold = 14, nLeft = 2 * kRise + kHold;
    const TSample stance = StepFrame(20, 40, false, {});
    const auto scaled = [&stance](double f) {
        TSample s = stance;
        for (std::size_t c = 0; c < s.Buffer.size(); ++c)
            s.Buffer[c] = std::uint8_t(std::lround(s.Buffer[c] * f));
        return s;
    };
    SaveDynamicFrames(nLeft, 40, [&](int i, bool right) {
        if (right) return StepFrame(i, 40, true, {});
        if (i < kRise) return scaled(0.3 + 0.7 * i / kRise);
        if (i < kRise + kHold) return stance;
        return scaled(0.3 + 0.7 * (nLeft - 1 - i) / kRise);
    });
    Open();
    ShowZones(C_ANA_2);
    const TFootShape& left = zone->Zone2->View.total.left;
    ASSERT_EQ(left.y.size(), 41u);
    // The curve is flat over the held images (points kRise + 1 .. kRise + kHold).
    for (int k = kRise + 2; k <= kRise + kHold; ++k)
        ASSERT_EQ(left.y[std::size_t(k)], left.y[kRise + 1]) << k;
    ASSERT_GE(left.peaks.size(), 2u);
    EXPECT_NEAR(left.peaks[0], kRise + (kHold + 1) / 2.0, 1) << "the middle of the flat top, not 5";
    EXPECT_EQ(left.peaks[1], 40 - 5);
    EXPECT_NEAR(left.pic[0], left.y[kRise + 1], 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Zones, SevenZonesCountsAndCurves) {
    SaveDynamic(30, 30);
    Open();
    ShowZones(C_ANA_7);
    TfmAnaZone7& z = *zone->Zone7;
    ASSERT_EQ(zone->Stack->currentWidget(), &z);
    EXPECT_TRUE(zone->gbGraph->isVisibleTo(zone));
    EXPECT_TRUE(zone->gbZones->isVisibleTo(zone));
    EXPECT_FALSE(zone->tbVisu->isVisibleTo(zone));
    EXPECT_FALSE(zone->B_Export->isVisibleTo(zone));
    EXPECT_FALSE(zone->B_Export->isEnabled());
    const TAcqDynamique& acq = *OpenMeasurement().Dynamic();
    const TZoneContext c = Ctx();
    // One point per image plus the leading 0, for every zone and kind.
    for (const auto& zoneCurves : z.View.feet[0].curves)
        for (const auto& k : zoneCurves)
            ASSERT_EQ(k.size(), 31u);
    // Zone values against the raw cells of their rectangle.
    const TRect r = z.View.feet[0].rects[0];
    std::vector<int> cells;
    for (int y = r.Top; y <= r.Bottom; ++y)
        for (int x = r.Left; x <= r.Right; ++x)
            cells.push_back(x + y * 48);
    for (int i : {4, 15}) {
        const double expected = RefForce(acq.SampleLeft[i], cells, 64, acq, c.forceMax);
        EXPECT_TRUE(Near(z.View.feet[0].curves[0][0][std::size_t(i + 1)], expected));
    }
    Golden(zone, QStringLiteral("zones_seven.png"));

    // Four zones: the coefficients shown, the forefoot curves all 0.
    zone->rbNbZones->click();
    EXPECT_TRUE(z.P_Charge[0]->isVisibleTo(&z));
    for (int k = 4; k < 7; ++k)
        for (double v : z.View.feet[1].curves[std::size_t(k)][0])
            EXPECT_EQ(v, 0);
    for (const QString& t : z.View.coef[0])
        EXPECT_FALSE(t.isEmpty());
    // Five zones: the heel curves all 0, no coefficients.
    zone->rb5->click();
    EXPECT_FALSE(z.P_Charge[0]->isVisibleTo(&z));
    for (int k = 0; k < 2; ++k)
        for (double v : z.View.feet[0].curves[std::size_t(k)][2])
            EXPECT_EQ(v, 0);
    // Curve kinds: both charts on one range, below and above the curves.
    zone->cbGraph->setCurrentIndex(1);
    EXPECT_EQ(z.View.kind, 1);
    ASSERT_TRUE(z.View.curves[0].leftRange);
    EXPECT_EQ(z.View.curves[0].leftRange, z.View.curves[1].leftRange);
    EXPECT_EQ(z.View.curves[0].leftRange->first, -1); // empty zones at 0
    // A refused drag leaves the point.
    const QPoint before = z.View.geometry[0].dots[1];
    EXPECT_FALSE(z.MovePoint(tfLeft, 1, {z.View.geometry[0].frame.left() + 2, before.y()}, false));
    EXPECT_EQ(z.View.geometry[0].dots[1], before);
    EXPECT_TRUE(z.MovePoint(tfLeft, 1, before + QPoint(6, 0), true));
}

// The ten-zone results live in a temporary folder of the run, never in the program folder.
TEST_F(Zones, TenZonesResultsFileStaysOutOfTheProgramFolder) {
    SaveDynamic(36, 30);
    Open();
    ShowZones(C_ANA_10);
    ASSERT_TRUE(zone->Zone10->View.feet[0].ok);
    const QFileInfo results(TfmAnaZone10::ResultsFile());
    EXPECT_TRUE(results.exists());
    EXPECT_FALSE(results.absoluteFilePath().startsWith(QFileInfo(ExePath).absoluteFilePath()));
    EXPECT_TRUE(
        QDir(ExePath).entryList({"*.ini"}, QDir::Files).filter("tmpResult", Qt::CaseInsensitive).isEmpty())
        << QDir(ExePath).entryList().join(' ').toStdString();
}

TEST_F(Zones, TenZonesResultsFileKeyedByMeasurement) {
    const QVariant first = SaveDynamic(36, 30);
    Open();
    ShowZones(C_ANA_10);
    TfmAnaZone10& z = *zone->Zone10;
    ASSERT_EQ(z.CurId, first.toString());
    EXPECT_TRUE(zone->tbVisu->isVisibleTo(zone));
    EXPECT_FALSE(zone->gbGraph->isVisibleTo(zone));
    ASSERT_TRUE(z.View.feet[0].ok) << z.View.feet[0].error.toStdString();
    ASSERT_TRUE(z.View.feet[1].ok) << z.View.feet[1].error.toStdString();
    QFile file(TfmAnaZone10::ResultsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TZone10Results stored = DecodeZone10Results(file.readAll());
    file.close();
    EXPECT_EQ(stored.measurement, first.toString());
    EXPECT_FALSE(stored.Get(QStringLiteral("ImageL35"), QStringLiteral("nbCpt")).isEmpty());

    // The counts against the zone mask over the frames moved like the maximum image.
    const TZone10Foot& f = z.View.feet[0];
    const TAcqDynamique& acq = *OpenMeasurement().Dynamic();
    const std::unique_ptr<TSample> prepared = acq.SampleMaxLeft->Prepare(false);
    int shift = 0;
    for (int c0 = 0; c0 < 48; ++c0)
        if (acq.SampleMaxLeft->CheckCol(std::uint16_t(c0), 0, 999)) {
            for (int c1 = 0; c1 < 48; ++c1)
                if (prepared->CheckCol(std::uint16_t(c1), 0, 999)) {
                    shift = c1 - c0;
                    break;
                }
            break;
        }
    int loaded = 0;
    for (int n : {6, 18, 30}) {
        std::array<int, 10> count{};
        const TSample& s = acq.SampleLeft[n];
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const int from = x - shift;
                const int zoneOf = f.mask[std::size_t(x + y * 48)];
                if (zoneOf < 10 && from >= 0 && from < 48 && s.Buffer[std::size_t(from + y * 48)] > 0)
                    ++count[std::size_t(zoneOf)];
            }
        EXPECT_EQ(f.images[std::size_t(n)].nbCpt, count) << n;
        for (int c0 : count)
            loaded += c0;
    }
    EXPECT_GT(loaded, 0);
    // Duration x pressure: the pressure times the zone's running contact time.
    for (int zz = 0; zz < 10; ++zz) {
        double d = 0;
        for (int n = 0; n < 36; ++n) {
            const TZone10ImageRow& row = f.images[std::size_t(n)];
            d = row.nbCpt[std::size_t(zz)] > 0 ? d + 10 : 0;
            EXPECT_EQ(row.impulse[std::size_t(zz)], int(std::nearbyint(row.pression[std::size_t(zz)] * d)))
                << zz << " " << n;
        }
    }
    // Curves read back from the file: one point per image of each zone.
    ASSERT_EQ(z.View.curves[0].series.size(), 10u);
    EXPECT_EQ(z.View.curves[0].series[7].points.size(), 36u);
    EXPECT_EQ(z.View.curves[1].series[7].points.size(), 30u);
    z.cbAxe->click();
    z.cbMax->click();
    Golden(zone, QStringLiteral("zones_ten.png"));
    z.rgType->setCurrentIndex(2);
    EXPECT_TRUE(z.cbLog->isEnabled());
    z.rgType->setCurrentIndex(1);
    EXPECT_FALSE(z.cbLog->isEnabled());

    // A moved point is stored; another measurement starts from its own points and sections.
    z.MovePoint(tfLeft, 0, {z.img[0]->width() / 2, z.img[0]->height() / 10});
    const int moved = z.View.mobil[0][0].y();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    stored = DecodeZone10Results(file.readAll());
    file.close();
    EXPECT_EQ(stored.Get(QStringLiteral("Gauche"), QStringLiteral("ligneDeb")), QString::number(moved));
    const QVariant second = SaveDynamic(20, 22);
    Open();
    ShowZones(C_ANA_10);
    ASSERT_EQ(z.CurId, second.toString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    stored = DecodeZone10Results(file.readAll());
    EXPECT_EQ(stored.measurement, second.toString());
    EXPECT_TRUE(stored.Get(QStringLiteral("ImageL20"), QStringLiteral("nbCpt")).isEmpty());
    EXPECT_FALSE(stored.Get(QStringLiteral("ImageL19"), QStringLiteral("nbCpt")).isEmpty());
    EXPECT_EQ(stored.Get(QStringLiteral("Gauche"), QStringLiteral("ligneDeb")),
              QString::number(z.View.feet[0].ligneDeb));
}

TEST_F(Zones, TwelveZonesGridAxesAndFeet) {
    SaveDynamic(32, 28);
    Open();
    ShowZones(C_ANA_12);
    TfmAnaZone12& z = *zone->Zone12;
    EXPECT_TRUE(zone->B_LeftFoot->isVisibleTo(zone));
    EXPECT_TRUE(zone->B_Export->isVisibleTo(zone));
    EXPECT_FALSE(zone->B_Export->isEnabled()); // the workbook side is not there
    ASSERT_TRUE(z.View.result.ok);
    EXPECT_EQ(z.View.curImg, 33);
    // The zones share the foot's loaded cells, none twice.
    std::vector<int> all;
    for (const auto& cells : z.View.result.cells)
        all.insert(all.end(), cells.begin(), cells.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_GT(all.size(), 100u);
    // On the maximum image the grid shows its values, zeros included.
    const TAcqDynamique& acq = *OpenMeasurement().Dynamic();
    const TZoneContext c = Ctx();
    for (int zz = 1; zz <= 12; ++zz) {
        const double f =
            RefForce(*acq.SampleMaxLeft, z.View.result.cells[std::size_t(zz - 1)], 64, acq, c.forceMax);
        EXPECT_EQ(z.ResGrid->item(zz, 1)->text(), QString::asprintf("%.0f", f)) << zz;
        EXPECT_FALSE(z.ResGrid->item(zz, 2)->text().isEmpty());
    }
    EXPECT_EQ(z.ResGrid->item(3, 0)->text(), QStringLiteral("Zone 3"));
    EXPECT_EQ(z.chForce->chart()->series().size(), 12);
    Golden(zone, QStringLiteral("zones_twelve.png"));

    // On a frame an empty value leaves its cell empty; a hidden zone keeps its row.
    z.SetCurrentImage(2);
    bool empty = false;
    for (int zz = 1; zz <= 12; ++zz)
        empty = empty || z.ResGrid->item(zz, 1)->text().isEmpty();
    EXPECT_TRUE(empty);
    z.SetCurrentImage(16);
    const QString kept = z.ResGrid->item(5, 2)->text();
    z.ToggleZone(5);
    EXPECT_EQ(z.View.curves[0].series.size(), 11u);
    z.SetCurrentImage(3);
    EXPECT_EQ(z.ResGrid->item(5, 2)->text(), kept);
    z.ToggleZone(5);

    // A tangent end moved: the mechanical axis and the bisector meet at the tangents' crossing.
    const auto before = z.View.axes.cc[8];
    z.MoveAxisEnd(1, 1, {z.View.axes.cc[1].x1 + 2, z.View.axes.cc[1].y1});
    EXPECT_EQ(z.View.axes.cc[8].x2, z.View.axes.cc[9].x2);
    EXPECT_NE(z.View.axes.cc[8].x1, before.x1);
    // The forefoot line moved: the third lines follow.
    const int third = z.View.axes.cc[6].y1;
    z.MoveBand(4, z.View.axes.cc[4].y1 + 3);
    EXPECT_NE(z.View.axes.cc[6].y1, third);
    // The right foot.
    zone->B_RightFoot->click();
    EXPECT_EQ(z.View.foot, tfRight);
    EXPECT_EQ(z.View.curImg, 29);
    EXPECT_TRUE(z.View.result.ok);
}

TEST_F(Zones, NonSquarePlateThroughEveryAnalysis) {
    // 48 columns of 64 rows: rows and columns scale apart.
    const QVariant key = SaveDynamic(24, 22, {48, 64, 8});
    Open();
    ShowZones(C_ANA_2);
    TfmAnaZone2& two = *zone->Zone2;
    ASSERT_EQ(two.CurID, key.toString());
    EXPECT_EQ(two.View.feet[0].zone.splitRow, 32); // half of 64 rows
    const TAcqDynamique& acq = *OpenMeasurement().Dynamic();
    const TZoneContext c = Ctx();
    const TSample& s = acq.SampleLeft[12];
    EXPECT_TRUE(Near(two.View.feet[0].zone.rear[13], RefForce(s, Rows(s, 32, 63), 64, acq, c.forceMax)));
    ShowZones(C_ANA_7);
    EXPECT_LE(zone->Zone7->View.feet[0].rects[0].Bottom, 63);
    EXPECT_GT(zone->Zone7->View.feet[0].rects[0].Bottom, 47); // the frame reaches the lower rows
    ShowZones(C_ANA_10);
    EXPECT_TRUE(zone->Zone10->View.feet[0].ok || !zone->Zone10->Error.isEmpty());
    if (zone->Zone10->View.feet[0].ok) {
        EXPECT_EQ(zone->Zone10->View.feet[0].images.size(), 24u);
    }
    ShowZones(C_ANA_12);
    EXPECT_TRUE(zone->Zone12->View.result.ok);
    for (int a = 1; a <= 9; ++a)
        EXPECT_LE(zone->Zone12->View.axes.cc[std::size_t(a)].y1, 64);
    Golden(zone, QStringLiteral("zones_twelve_nonsquare.png"));
}

TEST_F(Zones, LongRecordingAndFinePitch) {
    // More than 500 images, and a fine-pitched plate whose zones hold more than 200 cells.
    const QVariant key = SaveDynamic(520, 30, {96, 128, 4, 1484});
    Open();
    ShowZones(C_ANA_10);
    ASSERT_TRUE(zone->Zone10->View.feet[0].ok) << zone->Zone10->Error.toStdString();
    EXPECT_EQ(zone->Zone10->View.feet[0].images.size(), 520u);
    ShowZones(C_ANA_12);
    // The forefoot line dragged up to the first rows: the three bands below it share the
    // whole print and grow past 200 cells.
    zone->Zone12->MoveBand(4, 2);
    const TZone12Result& r = zone->Zone12->View.result;
    ASSERT_TRUE(r.ok);
    std::size_t largest = 0;
    for (const auto& cells : r.cells)
        largest = std::max(largest, cells.size());
    EXPECT_GT(largest, 200u);
    // Its surface counts every loaded cell of the maximum image (4 mm sensors: 0.16 cm²).
    for (int zz = 0; zz < 12; ++zz) {
        int loaded = 0;
        for (int i : r.cells[std::size_t(zz)])
            if (OpenMeasurement().Dynamic()->SampleMaxLeft->Buffer[std::size_t(i)] > CurFilter) ++loaded;
        if (loaded >= 4) {
            EXPECT_NEAR(r.resGlobaux[1][std::size_t(zz)], loaded * 0.16, 1e-4) << zz;
        }
    }
    EXPECT_EQ(zone->Zone12->CurId, key.toString());
}

TEST_F(Zones, AnotherMeasurementDrawsItsChartsAsIfItWereOpenedFirst) {
    // The screens keep their charts from one measurement to the next: what they draw for the
    // second must be what a new window draws for it.
    const QVariant first = SaveDynamic(40, 36);
    const QVariant second = SaveDynamic(64, 50, {48, 64, 8});
    const auto open = [&](const QVariant& key) {
        ASSERT_TRUE(data->tMes->Locate("PK_MES", key));
        Open();
    };
    // Every chart of the four zone analyses and of the dynamic screen, drawn.
    const auto charts = [&] {
        std::vector<std::pair<QString, QImage>> drawn;
        const auto take = [&](QWidget* screen) {
            for (QChartView* v : screen->findChildren<QChartView*>())
                if (v->isVisible()) drawn.emplace_back(v->objectName(), v->grab().toImage());
        };
        for (int kind : {C_ANA_2, C_ANA_7, C_ANA_10, C_ANA_12}) {
            ShowZones(kind);
            take(zone->Stack->currentWidget());
        }
        host->pcAnalyse->setCurrentIndex(0);
        QApplication::processEvents();
        take(dyn);
        return drawn;
    };
    open(first);
    charts();
    const QChart* total = zone->Zone2->chTotal->chart();
    const QChart* curve = dyn->grX->chart();
    open(second);
    const auto again = charts();
    EXPECT_EQ(zone->Zone2->chTotal->chart(), total) << "the two-zone total chart kept";
    EXPECT_EQ(dyn->grX->chart(), curve) << "the dynamic screen's curve chart kept";

    rig.Release();
    OpenMeasurement().Clear();
    MakeWindows();
    open(second);
    const auto fresh = charts();
    ASSERT_EQ(again.size(), fresh.size());
    ASSERT_GT(fresh.size(), 15u);
    for (std::size_t k = 0; k < fresh.size(); ++k)
        EXPECT_TRUE(again[k] == fresh[k]) << k << " " << fresh[k].first.toStdString();
}

} // namespace
