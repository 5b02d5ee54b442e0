// The ten-zone workbook of the zone page with its patient sheet written as the measurement
// workbook writes its own, as the start-up joins them; read back by openpyxl.
#include "analyses/zone_fixture.h"

#include "analyses/zonexls.h"
#include "common/openpyxl_reader.h"
#include "common/xls_rig.h"
#include "exchange/xlexp.h"

#include <QTemporaryDir>
#include <QToolButton>

using namespace zone_fixture;

namespace {

class ZonePatientSheet : public ZoneDb {
protected:
    void Wire(TfmAnalyse& h) override {
        WireZoneExports(*zone, [&h](TWorksheet& ws) { WritePatientSheet(ws, *h.Data()); });
    }
    TXlsRig rig;
};

TEST_F(ZonePatientSheet, FirstSheetIsTheMeasurementWorkbooksPatientSheet) {
    const QStringList& opened = rig.opened;
    SaveDynamic(30, 28);
    Open();
    ShowZones(C_ANA_10);
    ASSERT_TRUE(zone->B_Export->isEnabled());
    zone->B_Export->click();
    ASSERT_EQ(opened.size(), 1);
    const TReadWorkbook book = ReadWorkbookWithOpenpyxl(opened[0]);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    ASSERT_EQ(book.sheets.size(), 7);
    const TReadSheet& patient = book.sheets[0];
    EXPECT_EQ(patient.name, QStringLiteral("Patient"));
    EXPECT_EQ(patient.Cell(1, 1).toString(), QStringLiteral("Nom"));
    EXPECT_EQ(patient.Cell(1, 2).toString(), QStringLiteral("MARTIN"));
    EXPECT_EQ(patient.Cell(2, 2).toString(), QStringLiteral("Julie"));
    EXPECT_EQ(book.sheets[1].name, QStringLiteral("COP"));
}

} // namespace
