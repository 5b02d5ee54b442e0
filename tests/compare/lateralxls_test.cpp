// The medio-lateral workbook of the comparison page: two stored dynamic measurements in the
// medio-lateral screen, exported through its button, read back by openpyxl and compared with
// the screen's curves and quotients; appending to the same workbook; the group columns.
#include "compare_fixture.h"

#include "common/openpyxl_reader.h"
#include "common/xls_rig.h"
#include "compare/analateral.h"
#include "compare/lateralxlsdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace compare_fixture;

namespace {

// Exports the curves and quotients of the medio-lateral screen through its modal dialog, reads the
// saved workbook back and compares its cells with what the screen holds. The fixture queues an
// answer to the dialog, clicks the export button and takes the path from the rig's list of opened
// files. The rig also gathers messages, and a single one fails the test at teardown. The last test
// does without screen and dialog: it calls the writer of the acquisition block directly on
// hand-made slots.
class LateralWorkbook : public CompareFixture {
protected:
    void TearDown() override {
        EXPECT_TRUE(rig.messages.isEmpty()) << rig.messages.join('\n').toStdString();
        CompareFixture::TearDown();
    }
    // click() does not return while the dialog is open, so the answer is queued before it and runs
    // from the dialog's event loop. This also keeps the captures by reference alive. The answer
    // has to close the dialog, otherwise the click never ends.
    QString Run(const std::function<void(TfmXLExpLat&)>& answer) {
        // The list keeps the files of earlier runs in the same test. Comparing the counts tells a
        // new export from an old one: with one file already listed, a path comes back only once
        // there are two, otherwise the string is empty.
        const int before = int(opened.size());
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TfmXLExpLat*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            answer(*d);
        });
        page->fmAnaLateral->B_Export->click();
        return int(opened.size()) > before ? opened.last() : QString();
    }

    TXlsRig rig;
    // Both are references into the rig, so a test that assigns existing changes the rig itself.
    // They stay declared after rig because members are initialised in declaration order.
    QString& existing = rig.existing;
    QStringList& opened = rig.opened;
};

TEST_F(LateralWorkbook, EightSheetsWithTheScreensCurvesAndQuotients) {
    AddDynamic(20, 20);
    AddDynamic(24, 22);
    TfmAnaLateral& ml = *page->fmAnaLateral;
    ASSERT_TRUE(ml.Slots[1].Used());
    ASSERT_TRUE(ml.B_Export->isEnabled());
    // A quantity other than the first or the last, so that the checks after the export can tell a
    // restored screen from one left where a pass over the quantities began or ended.
    ml.cbGraph->setCurrentIndex(2);
    const QString eL1 = ml.Edit[0]->text();
    const QString path = Run([](TfmXLExpLat& d) {
        ASSERT_EQ(d.cbGraph.size(), 4u);
        EXPECT_EQ(d.cbIndice[3]->text(), QStringLiteral("P. maximales"));
        EXPECT_TRUE(
            d.grab().save(QDir(GoldenFolder()).filePath(QStringLiteral("compare_medlat_export_dialog.png"))));
        d.B_OK->click();
    });
    ASSERT_FALSE(path.isEmpty());
    // The screen is given back its quantity and quotients.
    EXPECT_EQ(ml.cbGraph->currentIndex(), 2);
    EXPECT_EQ(ml.Edit[0]->text(), eL1);
    const TReadWorkbook book = ReadWorkbookWithOpenpyxl(path);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    ASSERT_EQ(book.Names(),
              (QStringList{"Forces Médio-Latéral", "Quotients Forces", "Surfaces Médio-Latéral",
                           "Quotients Surfaces", "P. moyennes Médio-Latéral", "Quotients P. moyennes",
                           "P. maximales Médio-Latéral", "Quotients P. maximales"}));
    // Points of each left curve. They also give the first row that must be empty below it: 16 + 20
    // = 36 and 16 + 24 = 40.
    const int counts[2] = {20, 24};
    for (int q = 0; q < 4; ++q) {
        ml.cbGraph->setCurrentIndex(q); // the screen's own curves and quotients of quantity q
        // Sheets go in pairs, curves then quotients: quantity 3 is read from sheets 6 and 7.
        const TReadSheet& curves = book.sheets[2 * q];
        const TReadSheet& quotients = book.sheets[2 * q + 1];
        for (const TReadSheet* s : {&curves, &quotients}) {
            EXPECT_EQ(s->Cell(1, 1).toString(), QStringLiteral("Nom"));
            EXPECT_EQ(s->Cell(7, 1).toString(), QStringLiteral("Type"));
            EXPECT_NEAR(s->widths.value(1), 25, 1);
        }
        // A curve group is X and Y for the left foot, then for the right, plus an empty column,
        // hence the step of 5. A quotient group is the image number and two quotients plus an
        // empty column, hence 4.
        for (int k = 0; k < 2; ++k) {
            // Curve groups at B and G, quotient groups at B and F.
            const int g = 2 + 5 * k, h = 2 + 4 * k;
            EXPECT_EQ(curves.Cell(1, g).toString(), QStringLiteral("MARTIN"));
            EXPECT_EQ(XlsNumber(curves.Cell(6, g)), 70);
            EXPECT_EQ(curves.Cell(7, g).toString(), QStringLiteral("Dynamique"));
            EXPECT_EQ(curves.Cell(8, g).toString(), QStringLiteral("01/03/2025"));
            EXPECT_EQ(quotients.Cell(2, h).toString(), QStringLiteral("Anne"));
            EXPECT_EQ(curves.Cell(14, g).toString(), ml.View.Left.title);
            EXPECT_EQ(curves.Cell(14, g + 2).toString(), ml.View.Right.title);
            EXPECT_EQ(curves.Cell(15, g + 3).toString(), QStringLiteral("Y"));
            const auto& left = ml.View.Left.series[std::size_t(k)].points;
            const auto& right = ml.View.Right.series[std::size_t(k)].points;
            ASSERT_EQ(int(left.size()), counts[k]);
            for (std::size_t p = 0; p < left.size(); ++p) {
                // X must match exactly. Y gets a relative tolerance with a floor: 4.01e-7 for a
                // value of 400, and still 1e-9 near zero.
                EXPECT_DOUBLE_EQ(XlsNumber(curves.Cell(16 + int(p), g)), left[p].x());
                EXPECT_NEAR(XlsNumber(curves.Cell(16 + int(p), g + 1)), left[p].y(),
                            1e-9 * (1 + std::fabs(left[p].y())));
                // The loop follows the left curve, and the right one may have fewer points.
                if (p < right.size()) {
                    EXPECT_NEAR(XlsNumber(curves.Cell(16 + int(p), g + 3)), right[p].y(),
                                1e-9 * (1 + std::fabs(right[p].y())));
                }
            }
            EXPECT_TRUE(curves.Cell(16 + counts[k], g).isNull());
            EXPECT_EQ(quotients.Cell(14, h).toString(), QStringLiteral("Images"));
            EXPECT_EQ(quotients.Cell(14, h + 1).toString(), QStringLiteral("PG - Indice L/M"));
            const int n = page->Children()[std::size_t(k)]->NbImages;
            // First, middle and last image. Image m stands in row 14 + m, so 20 images would be
            // sampled in rows 15, 24 and 34.
            for (int m : {1, n / 2, n}) {
                // Slots are numbered from 1 here, while k counts from 0.
                const auto [l, r] = ml.AfficheQuotient(k + 1, 1, m);
                EXPECT_EQ(XlsNumber(quotients.Cell(14 + m, h)), m);
                EXPECT_DOUBLE_EQ(XlsNumber(quotients.Cell(14 + m, h + 1)), RoundedAs(l, 3)) << q << " " << m;
                EXPECT_DOUBLE_EQ(XlsNumber(quotients.Cell(14 + m, h + 2)), RoundedAs(r, 3)) << q << " " << m;
            }
            // Called for its effect on the edit fields, which the next checks read: fields 0 and 1
            // for the first measurement, 2 and 3 for the second. The whole-image row comes right
            // after the last image, at 15 + n.
            ml.AfficheQuotient(k + 1, 0, n + 1);
            EXPECT_EQ(quotients.Cell(15 + n, h).toString(), QStringLiteral("Image globale"));
            EXPECT_DOUBLE_EQ(XlsNumber(quotients.Cell(15 + n, h + 1)),
                             ml.Edit[std::size_t(2 * k)]->text().toDouble());
            EXPECT_DOUBLE_EQ(XlsNumber(quotients.Cell(15 + n, h + 2)),
                             ml.Edit[std::size_t(2 * k + 1)]->text().toDouble());
        }
    }
}

TEST_F(LateralWorkbook, AppendingPlacesNewGroupsAfterOneEmptyColumn) {
    AddDynamic(18, 18);
    TfmAnaLateral& ml = *page->fmAnaLateral;
    // Clears the dialog first, so the ticks it opens with have no influence, then asks for one
    // curve sheet and one quotient sheet.
    const auto forcesOnly = [](TfmXLExpLat& d) {
        d.B_Efface->click();
        d.cbGraph[0]->setChecked(true);
        d.cbIndice[0]->setChecked(true);
    };
    const QString path = Run([&](TfmXLExpLat& d) {
        forcesOnly(d);
        d.B_OK->click();
    });
    ASSERT_FALSE(path.isEmpty());
    // Set before the second dialog opens, so that its export is added to the first file. That is
    // why the path returned by the second run is not needed.
    existing = path;
    Run([&](TfmXLExpLat& d) {
        forcesOnly(d);
        d.cbGraph[1]->setChecked(true); // a sheet the workbook lacks: added at the end
        d.cbExist->setChecked(true);
        d.B_OK->click();
    });
    const TReadWorkbook book = ReadWorkbookWithOpenpyxl(path);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    ASSERT_EQ(book.Names(),
              (QStringList{"Forces Médio-Latéral", "Quotients Forces", "Surfaces Médio-Latéral"}));
    const TReadSheet& curves = book.sheets[0];
    const TReadSheet& quotients = book.sheets[1];
    // Curves: B..E then G; quotients: B..D then F.
    EXPECT_EQ(curves.Cell(15, 5).toString(), QStringLiteral("Y"));
    EXPECT_TRUE(curves.Cell(15, 6).isNull());
    EXPECT_EQ(curves.Cell(15, 7).toString(), QStringLiteral("X"));
    EXPECT_EQ(curves.Cell(1, 7).toString(), QStringLiteral("MARTIN"));
    // The same measurement is exported twice, so the first Y of the new group (column 8) must
    // equal that of the old one (column 3). The quotients below are compared likewise, columns 7
    // and 3.
    EXPECT_EQ(XlsNumber(curves.Cell(16, 8)), XlsNumber(curves.Cell(16, 3)));
    EXPECT_TRUE(quotients.Cell(14, 5).isNull());
    EXPECT_EQ(quotients.Cell(14, 6).toString(), QStringLiteral("Images"));
    EXPECT_EQ(XlsNumber(quotients.Cell(15, 7)), XlsNumber(quotients.Cell(15, 3)));
    EXPECT_EQ(ml.cbGraph->currentIndex(), 0);
}

// The acquisition block's groups: an empty slot takes no column; a slot whose patient is not
// found keeps rows 1 to 6 empty and its other rows.
TEST(LateralWorkbookBlock, GroupsOfTheFilledSlots) {
    TXlsAcqValues found;
    found.patientFound = true;
    found.nom = QStringLiteral("DURAND");
    found.type = QStringLiteral("D");
    found.heure = QStringLiteral("10:01:00");
    TXlsAcqValues lost = found;
    lost.patientFound = false;
    struct Case {
        TLatXlsSlots filled;
        // Group i of the filled slots starts at column 2 + offset + i * w: width 4 and offset 4
        // give 6 and 10. In the first case the empty slot is not counted, so the second slot lands
        // in column 2, not 7.
        int w, offset;
        std::vector<int> columns; // group columns written
        bool nameWritten;
    };
    const Case cases[] = {
        {{std::nullopt, TLatXlsSlot{found, 5}}, 5, 0, {2}, true},
        {{TLatXlsSlot{found, 5}, TLatXlsSlot{found, 5}}, 5, 0, {2, 7}, true},
        {{TLatXlsSlot{found, 5}, TLatXlsSlot{found, 5}}, 4, 4, {6, 10}, true},
        {{TLatXlsSlot{lost, 5}, std::nullopt}, 4, 0, {2}, false},
    };
    for (const Case& c : cases) {
        TWorkbook wb;
        TWorksheet& ws = wb.AddSheet();
        LatAcqSheet(ws, c.filled, TXlsCaptions::Current(), c.w, c.offset);
        for (int col : c.columns) {
            // Looks at the type the cell holds, not its text: for a patient not found, the name
            // cell must hold no string at all.
            EXPECT_EQ(std::holds_alternative<QString>(ws.Cell(1, col)), c.nameWritten) << col;
            EXPECT_EQ(ws.Cell(7, col), TCellValue(QStringLiteral("Dynamique"))) << col;
            EXPECT_EQ(ws.Cell(9, col), TCellValue(QStringLiteral("10:01:00"))) << col;
        }
        // Nothing may be written to the right of the last group's first column, even for a slot
        // that was skipped.
        EXPECT_EQ(ws.LastColumn(), c.columns.back());
    }
}

} // namespace
