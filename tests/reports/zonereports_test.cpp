// The zone reports printed from the zone page's print button on a stored dynamic
// measurement of a real database, each read back from its PDF file with pdftotext; a picture
// of each first page is left under the build folder for a person to look at.
#include "analyses/zone_fixture.h"
#include "reports/pdf_util.h"
#include "reports/printcore.h"
#include "reports/printzone.h"

#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace zone_fixture;

namespace {

class ZoneReports : public ZoneDb {
protected:
    void SetUp() override {
        ASSERT_TRUE(out.isValid());
        ZoneDb::SetUp();
        AddRow(*data->tClefs, {{"NOM", "Cabinet du Parc"}});
        PrintRedirect = {out.path(), {}};
    }
    void TearDown() override {
        PrintRedirect = {};
        ZoneDb::TearDown();
    }
    void Wire(TfmAnalyse&) override { ConnectZonePrint(*zone); }
    // The one report printed since the last call, as text; its first page kept as a picture.
    QString Printed(const QString& golden) {
        EXPECT_EQ(PrintRedirect.files.size(), 1u);
        if (PrintRedirect.files.empty()) return {};
        const QString pdf = PrintRedirect.files.back();
        PrintRedirect.files.clear();
        EXPECT_EQ(pdftest::Pages(pdf), 1);
        const QImage page = pdftest::Render(pdf, 1, 60, out.path());
        EXPECT_TRUE(page.save(pdftest::GoldenFolder() + "/" + golden + ".png"));
        return pdftest::Text(pdf);
    }
    QTemporaryDir out;
};

TEST_F(ZoneReports, EveryZoneAnalysisPrintsItsReport) {
    SaveDynamic(30, 28);
    Open();
    ShowZones(C_ANA_2);
    ASSERT_TRUE(zone->B_Print->isEnabled());

    // Two zones, symmetric variant while the total chart is shown.
    zone->B_Print->click();
    QString text = Printed(QStringLiteral("report_zones_two_sym"));
    EXPECT_TRUE(text.contains(QStringLiteral("Analyse Dynamique")));
    EXPECT_TRUE(text.contains(QStringLiteral("MARTIN")));
    EXPECT_TRUE(text.contains(QStringLiteral("Elasticité")));
    EXPECT_TRUE(text.contains(zone->Zone2->View.feet[0].interText));
    EXPECT_TRUE(text.contains(QStringLiteral("Coef charge")));
    EXPECT_TRUE(text.contains(zone->Zone2->View.feet[1].zone.charge));
    EXPECT_TRUE(zone->B_Print->isEnabled()); // enabled again after printing
    // The plain variant without the total chart: no value row printed.
    zone->Zone2->View.totalVisible = false;
    zone->B_Print->click();
    text = Printed(QStringLiteral("report_zones_two"));
    EXPECT_TRUE(text.contains(QStringLiteral("Analyse Dynamique")));
    EXPECT_FALSE(text.contains(QStringLiteral("Elasticité")));
    EXPECT_FALSE(text.contains(QStringLiteral("Coef charge")));
    zone->Zone2->View.totalVisible = true;

    // Seven zones: with four active zones the load coefficients.
    ShowZones(C_ANA_7);
    zone->B_Print->click();
    text = Printed(QStringLiteral("report_zones_seven"));
    EXPECT_TRUE(text.contains(QStringLiteral("Analyse par zones")));
    EXPECT_TRUE(text.contains(QStringLiteral("PIED GAUCHE")));
    EXPECT_TRUE(text.contains(QStringLiteral("PIED DROIT")));
    EXPECT_FALSE(text.contains(QStringLiteral("Coef charge")));
    zone->Zone7->NbZonesActives = 4;
    zone->Zone7->SetNbZonesActives();
    zone->B_Print->click();
    text = Printed(QStringLiteral("report_zones_seven_coef"));
    EXPECT_TRUE(text.contains(QStringLiteral("Coef charge")));
    EXPECT_TRUE(text.contains(QStringLiteral("1/2 = ") + zone->Zone7->View.coef[0][0]));
    EXPECT_TRUE(text.contains(QStringLiteral("2/4 = ") + zone->Zone7->View.coef[1][3]));

    // Ten zones: no prescriber on this one.
    ShowZones(C_ANA_10);
    zone->B_Print->click();
    text = Printed(QStringLiteral("report_zones_ten"));
    EXPECT_TRUE(text.contains(QStringLiteral("Analyse par zones")));
    EXPECT_TRUE(text.contains(QStringLiteral("PIED DROIT")));
    EXPECT_FALSE(text.contains(QStringLiteral("Correspondant")));

    // Twelve zones: the grid as the screen shows it.
    ShowZones(C_ANA_12);
    zone->B_Print->click();
    text = Printed(QStringLiteral("report_zones_twelve"));
    EXPECT_TRUE(text.contains(QStringLiteral("Analyse 12 zones")));
    EXPECT_TRUE(text.contains(QStringLiteral("Zone 12")));
    EXPECT_TRUE(text.contains(QStringLiteral("P.Moy")));
    const QTableWidget* grid = zone->Zone12->ResGrid;
    for (int r : {1, 4, 9})
        EXPECT_TRUE(text.contains(grid->item(r, 3)->text())) << r;

    // Another kind prints nothing.
    PrintAnaZone(7);
    EXPECT_TRUE(PrintRedirect.files.empty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The two-zone report takes the total chart as the legend boxes leave it, and no hover state:
// neither the load phases of a hovered row nor a widened marker nor a hovered intersection row.
TEST_F(ZoneReports, TwoZoneReportFollowsTheLegendBoxesNotTheHover) {
    SaveDynamic(30, 28);
    Open();
    ShowZones(C_ANA_2);
    TfmAnaZone2& z = *zone->Zone2;
    z.SetCurveShown(tfRight, false);
    z.HoverTime(0);
    z.HoverPic(0);
    z.HoverInterSec(tfLeft, 0);
    ASSERT_FALSE(z.View.totalCurve.spans.empty());
    ASSERT_FALSE(z.View.feet[0].curve.spans.empty());
    const TZone2ReportView v = Zone2ReportViewOf(z.View, *OpenMeasurement().Dynamic());
    ASSERT_EQ(v.total.series.size(), 1u);
    EXPECT_EQ(v.total.series[0].name, QStringLiteral("Pied gauche"));
    EXPECT_TRUE(v.total.spans.empty());
    EXPECT_FALSE(v.total.band);
    ASSERT_EQ(v.total.marks.size(), 3u); // the left foot's peaks and trough
    for (const TCurveMark& m : v.total.marks) {
        EXPECT_EQ(m.width, 2) << m.text.toStdString();
        EXPECT_TRUE(m.text.endsWith(QLatin1Char('G'))) << m.text.toStdString();
    }
    EXPECT_TRUE(v.zoneCurves[0].spans.empty());
    EXPECT_EQ(v.zoneCurves[0].series.size(), 2u);
}

TEST_F(ZoneReports, BuildersReadOnlyTheirViews) {
    // The twelve-zone report from a view alone: its grid texts and zone colours.
    TZone12ReportView v;
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 5; ++c)
            v.grid[std::size_t(r)][std::size_t(c)] = QStringLiteral("c%1x%2").arg(r).arg(c);
    const TReport report = BuildAnaZone12(v, {}, {});
    EXPECT_EQ(report.Item(QStringLiteral("ppResGrid43")).text, QStringLiteral("c4x3"));
    EXPECT_EQ(report.Item(QStringLiteral("ppResGrid20")).textColor, zones::Zone12Colour(2));
    EXPECT_EQ(report.paper, QPageSize::A4);
    const TReport seven = BuildAnaZone7({}, {}, {});
    EXPECT_EQ(seven.paper, QPageSize::A4);
    EXPECT_EQ(BuildAnaZone10({}, {}, {}).paper, QPageSize::A4);
    EXPECT_FALSE(seven.Item(QStringLiteral("pplabChargeL")).visible);
}

} // namespace
