// The zone reports and the ten-zone workbook made from a stored dynamic measurement with no
// window in existence: the measurement is read back from a real database into the open
// measurement, the zone values are computed by the results layer, the reports are written to
// PDF (read back with pdftotext) and the workbook to a file (read back with openpyxl). Then the
// zone page is opened on the same measurement and shows the same numbers.
#include "analyses/zone_fixture.h"
#include "analyses/zonexls.h"
#include "common/openpyxl_reader.h"
#include "reports/pdf_util.h"
#include "reports/printzone.h"
#include "reports/reportrender.h"
#include "results/zoneviews.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTableWidget>

#include <map>

using namespace zone_fixture;

namespace {

class StoredZones : public ZoneDb {
protected:
    bool WindowsAtSetUp() const override { return false; }
    void Wire(TfmAnalyse&) override { ConnectZonePrint(*zone); }

    static bool NoWindow() { return QApplication::allWidgets().isEmpty(); }
    // The report of a zone kind of the open measurement, as text.
    QString ReportText(int kind) {
        const QString pdf = tmp.filePath(QStringLiteral("zones%1.pdf").arg(kind));
        WriteReportPdf(ZoneReport(kind), pdf);
        return pdftest::Text(pdf);
    }
    // The stored step, read back from the database as the only open measurement.
    void OpenStored(int nLeft, int nRight) {
        SaveDynamic(nLeft, nRight);
        OpenMeasurement().Clear();
        OpenMeasurement().InitFromDB();
        ASSERT_NE(OpenMeasurement().Dynamic(), nullptr);
        ASSERT_EQ(OpenMeasurement().Dynamic()->SampleLeft.Count(), nLeft);
    }
    // The zone page shown on the stored measurement, the zone values computed by its screens.
    void ShowOnScreen(int kind) {
        if (!host) {
            MakeWindows();
            Open();
        }
        ShowZones(kind);
    }
};

// A row of the twelve-zone grid as pdftotext gives it: its cells apart by blanks.
QRegularExpression GridRow(const std::array<QString, 5>& cells) {
    QString pattern;
    for (const QString& c : cells)
        pattern += (pattern.isEmpty() ? QString() : QStringLiteral("\\s+")) + QRegularExpression::escape(c);
    return QRegularExpression(pattern);
}

TEST_F(StoredZones, ZoneReportsOfAStoredMeasurementNeedNoWindowAndShowTheScreensNumbers) {
    OpenStored(30, 28);
    ASSERT_TRUE(NoWindow());

    // Made with no window: each kind's report, the zone values kept by the open measurement.
    const QString two = ReportText(0), ten = ReportText(2), twelve = ReportText(3);
    QString seven = ReportText(1);
    EXPECT_FALSE(seven.contains(QStringLiteral("1/2 = "))); // seven zones: no load coefficient
    // With four active zones, the load coefficients of the zones are printed.
    {
        TZoneValues& z = *ZoneValuesOfRun(1);
        Zone7SetZones(z.seven, z.seven.key, *OpenMeasurement().Dynamic(), z.seven.inputs, 4);
        seven = ReportText(1);
    }
    const TZoneValues& printed = OpenMeasurement().Zones();
    EXPECT_TRUE(NoWindow());
    EXPECT_TRUE(two.contains(QStringLiteral("Analyse Dynamique")));
    EXPECT_TRUE(ten.contains(QStringLiteral("Analyse par zones")));
    EXPECT_TRUE(twelve.contains(QStringLiteral("Analyse 12 zones")));
    ASSERT_FALSE(printed.two.key.isEmpty());
    ASSERT_FALSE(printed.twelve.key.isEmpty());
    const std::array<QString, 4> coefLeft = printed.seven.coef[0];
    const std::array<QString, 2> inter = {printed.two.feet[0].interText, printed.two.feet[1].interText};
    const std::array<QString, 2> charge = {printed.two.feet[0].zone.charge, printed.two.feet[1].zone.charge};
    EXPECT_GT(printed.two.feet[0].zone.inter.ms, 0);

    // The zone page opened on the same measurement computes its own values: the same numbers.
    ShowOnScreen(C_ANA_2);
    const TfmAnaZone2& z2 = *zone->Zone2;
    for (std::size_t f = 0; f < 2; ++f) {
        EXPECT_EQ(z2.lTimeInterSec[f]->text(), inter[f]) << f;
        EXPECT_TRUE(two.contains(z2.lTimeInterSec[f]->text())) << f;
        EXPECT_EQ(z2.T_Charge[f]->text(), charge[f]) << f;
        EXPECT_TRUE(two.contains(z2.T_Surf[f]->text() + QLatin1Char(' ') + Msg_UnitSurface)) << f;
        EXPECT_TRUE(two.contains(z2.T_PMax[f]->text() + QLatin1Char(' ') + Msg_UnitPressure)) << f;
    }

    ShowOnScreen(C_ANA_7);
    zone->Zone7->NbZonesActives = 4;
    zone->Zone7->SetNbZonesActives();
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(zone->Zone7->eCoef[0][k]->text(), coefLeft[k]) << k;
        EXPECT_TRUE(seven.contains(zone->Zone7->eCoef[0][k]->text())) << k;
    }
    EXPECT_TRUE(seven.contains(QStringLiteral("1/2 = ") + zone->Zone7->eCoef[0][0]->text()));
    EXPECT_TRUE(seven.contains(QStringLiteral("2/4 = ") + zone->Zone7->eCoef[1][3]->text()));

    ShowOnScreen(C_ANA_12);
    const QTableWidget* grid = zone->Zone12->ResGrid;
    int rowsWithLoad = 0;
    for (int r = 1; r <= 12; ++r) {
        std::array<QString, 5> cells;
        for (int c = 0; c < 5; ++c)
            cells[std::size_t(c)] = grid->item(r, c)->text();
        rowsWithLoad += cells[1] != QStringLiteral("0");
        EXPECT_TRUE(twelve.contains(GridRow(cells))) << r << " " << cells[0].toStdString();
    }
    EXPECT_GT(rowsWithLoad, 3);
}

TEST_F(StoredZones, TenZoneWorkbookOfAStoredMeasurementNeedsNoWindow) {
    OpenStored(30, 28);
    const TZoneValues* values = ZoneValuesOfRun(C_ANA_10);
    ASSERT_NE(values, nullptr);
    ASSERT_TRUE(values->ten.feet[0].ok) << values->ten.error.toStdString();
    const TZone10XlsInfo info = CurrentZone10XlsInfo(OpenMeasurement());
    EXPECT_EQ(info.nbImages, 28);
    EXPECT_EQ(info.count[0], 30);
    TWorkbook book;
    Zone10Workbook(book, info, values->ten, {});
    const QString file = tmp.filePath(QStringLiteral("zones10.xlsx"));
    book.Save(file);
    EXPECT_TRUE(NoWindow());

    const TReadWorkbook read = ReadWorkbookWithOpenpyxl(file);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    const TReadSheet* forces = read.Sheet(QStringLiteral("Force by Zone"));
    ASSERT_NE(forces, nullptr);

    // The ten-zone screen's force curves of the left foot: the workbook's rows, image by image.
    ShowOnScreen(C_ANA_10);
    ASSERT_TRUE(zone->Zone10->View.feet[0].ok);
    const TCurveData& curves = zone->Zone10->View.curves[0];
    ASSERT_EQ(curves.series.size(), std::size_t(zones::NB_ZONES10));
    int compared = 0;
    for (int z = 0; z < zones::NB_ZONES10; ++z) {
        std::map<int, double> byImage;
        for (const QPointF& p : curves.series[std::size_t(z)].points)
            byImage[int(p.x())] = p.y();
        for (int n = 0; n < info.count[0]; ++n) {
            const QJsonValue cell = forces->Cell(16 + n, 3 + z);
            const auto shown = byImage.find(n + 1);
            if (shown == byImage.end()) { // no value on the screen: an empty cell
                EXPECT_TRUE(cell.isUndefined() || cell.isNull()) << z << " " << n;
                continue;
            }
            ASSERT_TRUE(cell.isDouble()) << z << " " << n;
            EXPECT_NEAR(cell.toDouble(), shown->second, 0.005 + 1e-9) << z << " " << n;
            compared += shown->second > 0;
        }
    }
    EXPECT_GT(compared, 20);
}

} // namespace
