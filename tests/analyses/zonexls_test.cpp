// The workbooks of the zone page on stored dynamic measurements: the ten-zone workbook and the
// twelve-zone sequence export, written through the export button, read back by openpyxl and
// compared with what the zone screens show; the mends of the ten-zone sheets as table cases.
#include "results/openmeasurement.h"
#include "zone_fixture.h"

#include "analyses/zonexls.h"
#include "common/openpyxl_reader.h"
#include "common/xls_rig.h"
#include "model/resdyn.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace zone_fixture;
using namespace zones;

namespace {

// Drives the zone page as a user would and checks the workbooks it writes. The fixture tests store
// a measurement with SaveDynamic, load it with Open, pick a view with ShowZones and click the
// export button; the rig records the files opened, the messages shown and how often a path was
// asked for. The written workbook is then read back through openpyxl and compared with the curves
// and results the page or the open measurement still holds, so that measurement has to stay open
// during the checks. The ZoneWorkbookLines tests skip the page and call the sheet and formatting
// functions directly on made-up input.
class ZoneWorkbooks : public ZoneDb {
protected:
    // Connects the exports to the page with a minimal patient sheet: the callback names it and
    // fills one cell, enough to recognise it in the workbook. It dereferences zone, so the page
    // must exist before this is called.
    void Wire(TfmAnalyse&) override {
        WireZoneExports(*zone, [](TWorksheet& ws) {
            ws.SetName(QStringLiteral("Patient"));
            ws.SetCell(1, 1, QStringLiteral("Nom"));
        });
    }
    // The twelve-zone dialog, answered by `answer` once shown.
    QString RunDialog(const std::function<void(TfmXLExpSeq&)>& answer) {
        // The modal dialog keeps click() from returning until it is closed, so the answer has to
        // be queued first. The zero timer then fires inside the dialog's own event loop, where the
        // dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TfmXLExpSeq*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            answer(*d);
        });
        zone->B_Export->click();
        // The list is not cleared here, so this is the latest path opened in the whole test. A
        // caller expecting a refusal checks that opened is empty instead of relying on the
        // returned path.
        return opened.isEmpty() ? QString() : opened.last();
    }

    // Members are initialised in declaration order and the references below bind to fields of rig,
    // so rig has to stay the first of them.
    TXlsRig rig;
    QTemporaryDir& dir = rig.dir;
    QString& existing = rig.existing;
    QStringList &opened = rig.opened, &messages = rig.messages;
    int& asked = rig.asked;
};

// The ten-zone sheets against the screen: every value of every zone as the curves show it.
void CheckZoneSheet(const TReadSheet& s, const TfmAnaZone10& z, int kind, int countL, int countR, double ms) {
    // Works on a copy, because choosing the quantity and computing the curves both write into the
    // view and the page's own view must stay as the export saw it.
    TZone10View v = z.View;
    v.curVisu = kind;
    Zone10Curves(v, countL, countR, true, 100);
    // Checks one foot's block of count rows starting at row first. An ASSERT in here only leaves
    // the lambda, so the other block is still checked afterwards.
    const auto check = [&](int first, int foot, int count) {
        const TCurveData& d = v.curves[std::size_t(foot)];
        // Counts the points above zero. Without it, a sheet of zeros compared with empty curves
        // would pass.
        int filled = 0;
        for (int n = 0; n < count; ++n) {
            const int row = first + n;
            EXPECT_EQ(XlsNumber(s.Cell(row, 1)), n);
            // Time starts at 0 with the first image and is kept to one decimal: at 10 ms per
            // image, n = 7 of the left foot stands in row 23 with 70.
            EXPECT_DOUBLE_EQ(XlsNumber(s.Cell(row, 2)), RoundedAs(n * ms, 1)) << row;
            double sum = 0;
            for (int zz = 0; zz < 10; ++zz) {
                const auto& pts = d.series[std::size_t(zz)].points;
                // The screen's point of image n + 1.
                const auto it =
                    std::find_if(pts.begin(), pts.end(), [&](const QPointF& p) { return p.x() == n + 1; });
                // Has to stop here when the screen has no such point, since the next lines
                // dereference the iterator.
                ASSERT_NE(it, pts.end()) << zz << " " << n;
                // The cells hold two decimals, so they may differ from the curve by half a
                // hundredth: 1.234 written as 1.23 is 0.004 away. The extra 1e-9 absorbs the
                // floating-point error at exactly half.
                EXPECT_NEAR(XlsNumber(s.Cell(row, 3 + zz)), it->y(), 0.005 + 1e-9)
                    << kind << " " << row << " " << zz;
                // Adds the rounded cells and not the curve values. Ten roundings could add up to
                // 0.05, far beyond the 1e-6 allowed for the Sum column below.
                sum += XlsNumber(s.Cell(row, 3 + zz));
                filled += it->y() > 0 ? 1 : 0;
            }
            EXPECT_NEAR(XlsNumber(s.Cell(row, 13)), sum, 1e-6) << row;
        }
        EXPECT_GT(filled, 0);
    };
    // Row 14 holds the title and row 15 the column headings: the ten zones in columns 3 to 12,
    // then the sum in 13. The first image follows in row 16.
    EXPECT_EQ(s.Cell(14, 1).toString(), QStringLiteral("Force graphs zones"));
    EXPECT_EQ(s.Cell(15, 3).toString(), QStringLiteral("Orteil 1"));
    EXPECT_EQ(s.Cell(15, 12).toString(), QStringLiteral("Talon ext."));
    EXPECT_EQ(s.Cell(15, 13).toString(), QStringLiteral("Sum"));
    check(16, 0, countL);
    // Two rows lie between the last left image and the right foot's block. With 36 left and 30
    // right images, the left data fills rows 16 to 51, the right block starts at row 54, its
    // headings are in row 62 and its data in rows 63 to 92.
    const int r = 16 + countL + 2;
    EXPECT_EQ(s.Cell(r, 1).toString(), QStringLiteral("Right foot data"));
    EXPECT_EQ(s.Cell(r + 2, 1).toString(), QStringLiteral("Right rectangle position"));
    EXPECT_EQ(s.Cell(r + 8, 13).toString(), QStringLiteral("Sum"));
    check(r + 9, 1, countR);
    // The row after the last right image must be empty, which catches a block written one image
    // too long.
    EXPECT_TRUE(s.Cell(r + 9 + countR, 1).isNull());
}

// Goes through the sheets in workbook order. The expected centre of force and plate width come
// from the open measurement, the zone values from the page's view. The counts must be those of the
// stored measurement, since every row position of the right foot depends on countL.
void CheckTenZoneWorkbook(const QString& path, const TfmAnaZone10& z, int countL, int countR) {
    const TReadWorkbook book = ReadWorkbookWithOpenpyxl(path);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    // Stops on a mismatch, because the sheets are then used by position and the pointers returned
    // by Sheet() are dereferenced without another check.
    ASSERT_EQ(book.Names(), (QStringList{"Patient", "COP", "Force by Zone", "Area by Zone", "Impulse by Zone",
                                         "Matrix", "Feuil7"}));
    EXPECT_TRUE(book.sheets[6].cells.isEmpty());
    // Both feet at the rate of the measurement: 10 ms per image at 100 Hz, whatever their counts.
    const double ms = 10;
    const TReadSheet& cop = *book.Sheet(QStringLiteral("COP"));
    EXPECT_EQ(cop.Cell(1, 1).toString(), QStringLiteral("Center of force"));
    EXPECT_EQ(cop.Cell(2, 1).toString(), QStringLiteral("Measurement done on"));
    EXPECT_EQ(cop.Cell(3, 2).toString(), QStringLiteral("100 Hz"));
    EXPECT_EQ(cop.Cell(12, 1).toString(), QStringLiteral("Rect Height"));
    EXPECT_EQ(XlsNumber(cop.Cell(12, 2)), 0);
    EXPECT_NEAR(cop.widths.value(1), 25, 1); // the writer adds its padding
    EXPECT_EQ(cop.Cell(14, 5).toString(), QStringLiteral("Force(N)"));
    // The centre of force is compared with the stored results of each foot, not with anything the
    // page has drawn.
    const TResDyn& resL = *OpenMeasurement().Dynamic()->ResLeft;
    const TResDyn& resR = *OpenMeasurement().Dynamic()->ResRight;
    // The first, an inner and the last image are enough to catch a shifted start or end: rows 15,
    // 22 and 50 for 36 images. The index 7 needs a left foot of at least 8 images.
    for (int i : {0, 7, countL - 1}) {
        EXPECT_DOUBLE_EQ(XlsNumber(cop.Cell(15 + i, 2)), RoundedAs(i * ms, 1));
        EXPECT_NEAR(XlsNumber(cop.Cell(15 + i, 3)), resL.CdPTotal[std::size_t(i)].X, 0.005 + 1e-9) << i;
        EXPECT_NEAR(XlsNumber(cop.Cell(15 + i, 4)), resL.CdPTotal[std::size_t(i)].Y, 0.005 + 1e-9) << i;
        // The force column has its heading in row 14 but its cells stay empty.
        EXPECT_TRUE(cop.Cell(15 + i, 5).isNull());
    }
    // The headings are one row higher than on the zone sheets, so the right block is too: with 36
    // and 30 images it starts at row 53, its headings are in row 61 and its data in rows 62 to 91.
    const int r = 15 + countL + 2;
    EXPECT_EQ(cop.Cell(r, 1).toString(), QStringLiteral("Right foot data"));
    EXPECT_EQ(cop.Cell(r + 8, 1).toString(), QStringLiteral("Frame"));
    for (int i : {0, countR - 1}) {
        EXPECT_DOUBLE_EQ(XlsNumber(cop.Cell(r + 9 + i, 2)), RoundedAs(i * ms, 1));
        EXPECT_NEAR(XlsNumber(cop.Cell(r + 9 + i, 3)), resR.CdPTotal[std::size_t(i)].X, 0.005 + 1e-9) << i;
    }
    EXPECT_TRUE(cop.Cell(r + 9 + countR, 1).isNull());
    // The order matters: index k picks the title, the sheet at position 2 + k and the quantity
    // drawn by the screen.
    const char* const titles[3] = {"Pressures and Forces measurement", "Area measurement",
                                   "Impulse calculations"};
    for (int k = 0; k < 3; ++k) {
        const TReadSheet& s = book.sheets[2 + k];
        EXPECT_EQ(s.Cell(1, 1).toString(), QString::fromLatin1(titles[k]));
        CheckZoneSheet(s, z, k, countL, countR, ms);
    }
    const TReadSheet& matrix = *book.Sheet(QStringLiteral("Matrix"));
    EXPECT_EQ(matrix.Cell(1, 1).toString(), QStringLiteral("Dynamic roll off"));
    EXPECT_NEAR(matrix.widths.value(2), 4, 1);
    // The narrow width goes up to NbrCptX - 1 and no further: for a sample of 48 columns, 47 has a
    // width and 48 has no entry.
    EXPECT_NEAR(matrix.widths.value(OpenMeasurement().Dynamic()->SampleMaxLeft->NbrCptX - 1), 4, 1);
    EXPECT_FALSE(matrix.widths.contains(OpenMeasurement().Dynamic()->SampleMaxLeft->NbrCptX));
}

TEST_F(ZoneWorkbooks, TenZoneWorkbookHoldsWhatTheScreenShows) {
    // A planted "tmp000.txt" in the program folder is neither read nor deleted.
    const QString planted = ExePath + QStringLiteral("tmp000.txt");
    {
        // The inner block closes the file, so its bytes are on disk before the export runs.
        QFile f(planted);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PLANTED\t1\t2\r");
    }
    SaveDynamic(36, 30);
    Open();
    // The export button follows the view: enabled for twelve zones, disabled for C_ANA_2 and
    // enabled again for ten zones.
    ShowZones(C_ANA_12);
    EXPECT_TRUE(zone->B_Export->isEnabled());
    ShowZones(C_ANA_2);
    EXPECT_FALSE(zone->B_Export->isEnabled());
    ShowZones(C_ANA_10);
    // Without zones on the left foot there would be nothing to compare, so the test ends here.
    ASSERT_TRUE(zone->Zone10->View.feet[0].ok);
    ASSERT_TRUE(zone->B_Export->isEnabled());
    zone->B_Export->click();
    ASSERT_EQ(opened.size(), 1);
    CheckTenZoneWorkbook(opened[0], *zone->Zone10, 36, 30);
    // Opening for reading fails if the export deleted the planted file, and the byte comparison
    // shows whether it was rewritten.
    QFile f(planted);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("PLANTED\t1\t2\r"));
    const TReadWorkbook book = ReadWorkbookWithOpenpyxl(opened[0]);
    // Looks for the planted word in the Matrix sheet, where it would show if the text had been
    // taken in as sheet data.
    for (const auto& c : book.Sheet(QStringLiteral("Matrix"))->cells)
        EXPECT_NE(c.toString(), QStringLiteral("PLANTED"));
    // The program folder outlives this test, so the planted file is removed from it.
    f.remove();
}

// The waiting window of the export: "Annuler" once the sheets are made writes no workbook and
// opens nothing; let through, the bar reaches its end.
TEST_F(ZoneWorkbooks, AnnulerBeforeTheSaveWritesNothing) {
    SaveDynamic(36, 30);
    Open();
    ShowZones(C_ANA_10);
    ASSERT_TRUE(zone->B_Export->isEnabled());
    bool cancel = true;
    // Starting at -1 makes the later checks fail if the waiting window was never seen.
    int last = -1, maximum = -1;
    QTimer watch;
    // With an interval of 0 the timer fires whenever events are processed, including while the
    // export is still running inside click().
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* window = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        // Other modal windows and moments without one are passed over; only the export's progress
        // window is watched.
        if (!window || window->objectName() != "fmXlsProgress") return;
        last = window->value();
        maximum = window->maximum();
        // Value 1 is the point where the sheets are made but not yet saved. The value is recorded
        // before the click, so the cancelled run leaves last at 1.
        if (cancel && window->value() == 1) {
            auto* button = window->findChild<QPushButton*>();
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), "Annuler");
            button->click();
        }
    });
    watch.start();
    zone->B_Export->click();
    EXPECT_TRUE(opened.isEmpty());
    // Cancelling is the user's choice and brings up no message.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(last, 1);
    // Hidden files are listed too, so a temporary file left behind would also be noticed.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "nothing written";

    // The same page exports again after the cancelled run, which shows that cancelling left
    // nothing blocked.
    cancel = false;
    zone->B_Export->click();
    watch.stop();
    ASSERT_EQ(opened.size(), 1) << messages.join('\n').toStdString();
    EXPECT_EQ(last, maximum) << "the bar reaches its end";
    CheckTenZoneWorkbook(opened[0], *zone->Zone10, 36, 30);
}

TEST_F(ZoneWorkbooks, TenZoneWorkbookOnANonSquarePlate) {
    SaveDynamic(24, 22, {48, 64, 8});
    Open();
    ShowZones(C_ANA_10);
    // The zone division may refuse a plate of this shape. The comparison covers both feet, so a
    // refusal of either one skips the test and gives the page's reason.
    if (!zone->Zone10->View.feet[0].ok || !zone->Zone10->View.feet[1].ok)
        GTEST_SKIP() << "ten zones refused on this plate: " << zone->Zone10->Error.toStdString();
    zone->B_Export->click();
    ASSERT_EQ(opened.size(), 1);
    CheckTenZoneWorkbook(opened[0], *zone->Zone10, 24, 22);
}

// A workbook another program wrote is not added to, and a folder that cannot be written gets no
// file: a clear message each time, the files there left as they were.
TEST_F(ZoneWorkbooks, RefusedFilesAreLeftAsTheyWere) {
    SaveDynamic(20, 18);
    Open();
    ShowZones(C_ANA_12);
    existing = dir.filePath(QStringLiteral("other.xlsx"));
    // Starts with the four signature bytes of a ZIP archive, as every xlsx does, so looking at the
    // first bytes alone would not be enough to turn it away.
    const QByteArray foreign("PK\x03\x04 not a workbook of ours");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(foreign);
    }
    RunDialog([](TfmXLExpSeq& d) {
        d.cbExist->setChecked(true);
        d.B_OK->click();
    });
    EXPECT_TRUE(opened.isEmpty());
    // Messages add up over the whole test: one here, two after the failed save and four at the
    // end.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Ce classeur ne peut pas être complété")));
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), foreign);

    ShowZones(C_ANA_10);
    // Replaces the rig's file chooser for the save, so it has to count the question itself. The
    // folder in the path it returns does not exist.
    XlsFileChoice().saveNew = [this](QWidget*, const QString&) {
        ++asked;
        return dir.filePath(QStringLiteral("missing/folder/z.xlsx"));
    };
    zone->B_Export->click();
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains(QStringLiteral("n'a pas pu être écrit")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing/folder/z.xlsx"))));

    // When the run found that no workbook can be written, every export is refused at once.
    ASSERT_EQ(asked, 1);
    // With both flags off, the export from either view gives the same message before a path is
    // asked for, so asked stays at 1.
    CheckXL = false;
    XL_OK = false;
    zone->B_Export->click();
    ShowZones(C_ANA_12);
    zone->B_Export->click(); // no dialog is shown
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(messages.size(), 4);
    EXPECT_EQ(messages[2], kMsgXlsMissing);
    EXPECT_EQ(messages[3], kMsgXlsMissing);
}

// The sheet lines of made-up results: a negative, missing or unreadable value leaves its own
// cell empty, keeps the later values in their columns, and stays out of the sum.
TEST(ZoneWorkbookLines, UnreadableValuesKeepTheirColumns) {
    struct Case {
        const char* items;
        // One value per zone, for columns 3 to 12.
        std::array<double, 10> written; // NaN: empty cell
        double sum;
    };
    // NaN never equals itself, so the check below has to use std::isnan and not a comparison.
    const double e = std::numeric_limits<double>::quiet_NaN();
    // Values are divided by 10000 and kept to two decimals: 10000 is written as 1 and 12345 as
    // 1.23. In the second case -5 leaves column 4 empty, 20000 still lands in column 5 as 2, and
    // the sum is 1 + 2 + 3 = 6. A list that ends early leaves the remaining zones empty.
    const Case cases[] = {
        {"10000,20000,0,0,0,0,0,0,0,30000,", {1, 2, 0, 0, 0, 0, 0, 0, 0, 3}, 6},
        {"10000,-5,20000,0,0,0,0,0,0,30000,", {1, e, 2, 0, 0, 0, 0, 0, 0, 3}, 6},
        {"10000,,20000,0,0,0,0,0,0,30000,", {1, e, 2, 0, 0, 0, 0, 0, 0, 3}, 6},
        {"10000,x,20000,0,0,0,0,0,0,30000,", {1, e, 2, 0, 0, 0, 0, 0, 0, 3}, 6},
        {"12345,", {1.23, e, e, e, e, e, e, e, e, e}, 1.23},
    };
    for (const Case& c : cases) {
        TZone10View v;
        // Quantity 0, asked for below, is read from the "pression" entry of the left foot's first
        // image.
        v.results.Set(QStringLiteral("ImageL0"), QStringLiteral("pression"), QString::fromLatin1(c.items));
        TZone10XlsInfo info;
        info.nbImages = 1;
        // One left image and no right one, so row 16 is the only row of data.
        info.count = {1, 0};
        info.msPerImage = {10, 10};
        TWorkbook wb;
        TWorksheet& ws = wb.AddSheet();
        xlExportZone(ws, info, v, 0);
        for (int z = 0; z < 10; ++z) {
            const TCellValue cell = ws.Cell(16, 3 + z);
            if (std::isnan(c.written[std::size_t(z)])) {
                // An empty cell and a cell holding 0 are different results here: monostate means
                // that nothing was written.
                EXPECT_TRUE(std::holds_alternative<std::monostate>(cell)) << c.items << " " << z;
            } else {
                ASSERT_TRUE(std::holds_alternative<double>(cell)) << c.items << " " << z;
                EXPECT_DOUBLE_EQ(std::get<double>(cell), c.written[std::size_t(z)]) << c.items << " " << z;
            }
        }
        // The type is checked first because std::get throws when the cell holds something else.
        ASSERT_TRUE(std::holds_alternative<double>(ws.Cell(16, 13)));
        EXPECT_DOUBLE_EQ(std::get<double>(ws.Cell(16, 13)), c.sum) << c.items;
    }
}

TEST(ZoneWorkbookLines, NoImageLoadedLeavesHeadersOnly) {
    TZone10XlsInfo info;
    info.freq = 100;
    // The feet have counts, but nbImages is not set and the view is empty, so the sheets must not
    // rely on the counts alone.
    info.count = {5, 5};
    info.matrixCols = 48;
    TWorkbook wb;
    Zone10Workbook(wb, info, TZone10View{}, {});
    ASSERT_EQ(wb.SheetCount(), 7);
    // Sheets are numbered from 1 here, so this covers COP to Matrix; the patient sheet and the
    // empty seventh are left out. Each one stops at row 12, before the headings of the data.
    for (int s = 2; s <= 6; ++s) {
        EXPECT_EQ(wb.Sheet(s).LastRow(), 12) << s;
        EXPECT_EQ(wb.Sheet(s).LastColumn(), 2) << s;
    }
}

TEST(ZoneWorkbookLines, TimeStepOfEachFoot) {
    struct Case {
        int freq, duree, nbImage;
        double ms;
    };
    // The frequency decides when there is one: 100 Hz gives 10 ms even for 999 ms over 12 images.
    // Without it, duration over images is used, 400 / 40 = 10. When neither can be worked out the
    // step is 0, which also avoids dividing by zero images.
    const Case cases[] = {{100, 300, 30, 10}, {100, 999, 12, 10}, {50, 0, 0, 20},
                          {0, 400, 40, 10},   {0, 0, 40, 0},      {0, 400, 0, 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(MsPerImage(c.freq, c.duree, c.nbImage), c.ms) << c.freq << " " << c.duree;
}

// --- Twelve zones -------------------------------------------------------------------------------

TEST(ZoneWorkbookLines, SequenceSheetNames) {
    // The unit in brackets is dropped, with or without a space before it, and a caption without
    // brackets is kept whole. This also keeps the slash of "N/cm²" out of the name, as Excel does
    // not allow it in sheet names.
    const std::pair<const char*, const char*> cases[] = {{"Force (%)", "Force par zone"},
                                                         {"Surface (cm²)", "Surface par zone"},
                                                         {"P.Max (kPa)", "P.Max par zone"},
                                                         {"P.Moy(N/cm²)", "P.Moy par zone"},
                                                         {"Force", "Force par zone"}};
    for (const auto& [caption, name] : cases)
        EXPECT_EQ(Zone12SheetName(QString::fromUtf8(caption)), QString::fromUtf8(name)) << caption;
}

TEST(ZoneWorkbookLines, ShoeSizes) {
    // A whole size loses its decimals, a half size keeps one, an empty value gives empty text and
    // a text is passed on as it is.
    const std::pair<QVariant, const char*> cases[] = {{QVariant(42.0), "42"},
                                                      {QVariant(42.5), "42.5"},
                                                      {QVariant(9), "9"},
                                                      {QVariant(), ""},
                                                      {QVariant(QStringLiteral("38")), "38"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(ShoeSizeText(value), QString::fromLatin1(text)) << value.toString().toStdString();
}

TEST_F(ZoneWorkbooks, TwelveZoneSequenceAndItsAppend) {
    SaveDynamic(32, 28);
    Open();
    ShowZones(C_ANA_12);
    TfmAnaZone12& z = *zone->Zone12;
    ASSERT_TRUE(z.View.result.ok);
    ASSERT_TRUE(zone->B_Export->isEnabled());
    // Remembers the current row of the patient table, because the export must leave it where it
    // was.
    const int tPatRow = F_Data->tPat->RecNo();
    // Nothing chosen: nothing written.
    RunDialog([](TfmXLExpSeq& d) {
        // Clears the choices, then confirms. The export ends without even asking for a path.
        d.B_Efface->click();
        EXPECT_FALSE(d.cbExist->isChecked());
        d.B_OK->click();
    });
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(asked, 0);
    // All quantities, zones 2 and 7.
    const QString path = RunDialog([](TfmXLExpSeq& d) {
        ASSERT_EQ(d.cbGraph.size(), 4u);
        EXPECT_EQ(d.cbGraph[0]->text(), QStringLiteral("Force (%)"));
        EXPECT_TRUE(
            d.grab().save(QDir(GoldenFolder()).filePath(QStringLiteral("zones_seq_export_dialog.png"))));
        // The boxes are found by the zone number in their Tag property, so the test does not
        // depend on their order in the list.
        for (QCheckBox* c : d.cbZone)
            c->setChecked(c->property("Tag").toInt() == 2 || c->property("Tag").toInt() == 7);
        d.B_OK->click();
    });
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(F_Data->tPat->RecNo(), tPatRow);
    TReadWorkbook book = ReadWorkbookWithOpenpyxl(path);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    ASSERT_EQ(book.Names(),
              (QStringList{"Force par zone", "Surface par zone", "P.Max par zone", "P.Moy par zone"}));
    const int n = 32;
    // One index serves three orders that must agree: the sheets, the quantities within a zone's
    // curves and the rows of resGlobaux.
    for (int q = 0; q < 4; ++q) {
        const TReadSheet& s = book.sheets[q];
        EXPECT_EQ(s.Cell(1, 1).toString(), QStringLiteral("Nom"));
        EXPECT_EQ(s.Cell(1, 2).toString(), QStringLiteral("MARTIN"));
        EXPECT_EQ(XlsNumber(s.Cell(5, 2)), 39);
        EXPECT_EQ(s.Cell(7, 2).toString(), QStringLiteral("12/05/2026"));
        EXPECT_EQ(s.Cell(9, 1).toString(), QStringLiteral("Durée(s)"));
        EXPECT_DOUBLE_EQ(XlsNumber(s.Cell(9, 2)), 0.28);
        EXPECT_EQ(s.Cell(10, 1).toString(), QStringLiteral("Fréquence(Hz)"));
        EXPECT_EQ(XlsNumber(s.Cell(10, 2)), 100);
        EXPECT_EQ(s.Cell(11, 2).toString(), QStringLiteral("Dynamique"));
        EXPECT_EQ(s.Cell(12, 2).toString(), QStringLiteral("Pied gauche"));
        EXPECT_EQ(s.Cell(15, 2).toString(), QStringLiteral("Images"));
        // Image m stands in row 15 + m: image 1 in row 16, image 32 in row 47, and the global
        // image follows in row 48.
        EXPECT_EQ(XlsNumber(s.Cell(16, 2)), 1);
        EXPECT_EQ(XlsNumber(s.Cell(15 + n, 2)), n);
        EXPECT_EQ(s.Cell(16 + n, 2).toString(), QStringLiteral("Image globale"));
        EXPECT_EQ(s.Cell(15, 3).toString(), QStringLiteral("Zone 2"));
        EXPECT_EQ(s.Cell(15, 4).toString(), QStringLiteral("Zone 7"));
        EXPECT_TRUE(s.Cell(15, 5).isNull());
        // Pairs of zone number and column. The chosen zones are packed side by side, so zone 7
        // takes column 4 straight after zone 2.
        const std::pair<int, int> zonesAt[] = {{2, 3}, {7, 4}};
        for (const auto& [zz, col] : zonesAt) {
            // Curves are indexed by zone, then quantity, then image number starting at 1. The
            // global results below take the quantity first and the zone second.
            const auto& curve = z.View.result.curves[std::size_t(zz - 1)][std::size_t(q)];
            for (int m = 1; m <= n; ++m)
                EXPECT_DOUBLE_EQ(XlsNumber(s.Cell(15 + m, col)), RoundedAs(curve[std::size_t(m)], 1))
                    << q << " " << m;
            EXPECT_DOUBLE_EQ(XlsNumber(s.Cell(16 + n, col)),
                             RoundedAs(z.View.result.resGlobaux[std::size_t(q)][std::size_t(zz - 1)], 1));
        }
    }
    // Appending: the new image column two columns right of the last filled cell of row 15,
    // every zone this time.
    existing = path;
    RunDialog([](TfmXLExpSeq& d) {
        d.cbExist->setChecked(true);
        // Leaves only the first quantity chosen, so the append touches a single sheet.
        for (std::size_t q = 1; q < 4; ++q)
            d.cbGraph[q]->setChecked(false);
        d.B_OK->click();
    });
    book = ReadWorkbookWithOpenpyxl(path);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    // The new block goes into the sheet of the same name and no fifth sheet is added.
    EXPECT_EQ(book.sheets.size(), 4);
    const TReadSheet& s = *book.Sheet(QStringLiteral("Force par zone"));
    EXPECT_EQ(s.Cell(15, 4).toString(), QStringLiteral("Zone 7"));
    EXPECT_TRUE(s.Cell(15, 5).isNull());
    EXPECT_EQ(s.Cell(15, 6).toString(), QStringLiteral("Images"));
    // The patient block is repeated with the new data, its values in the same column as the
    // images, as in the first block.
    EXPECT_EQ(s.Cell(1, 6).toString(), QStringLiteral("MARTIN"));
    EXPECT_EQ(s.Cell(15, 7).toString(), QStringLiteral("Zone 1"));
    // Twelve zones from column 7 end in column 18.
    EXPECT_EQ(s.Cell(15, 18).toString(), QStringLiteral("Zone 12"));
    EXPECT_EQ(s.Cell(16 + n, 18).type(), QJsonValue::Double);
    // The other sheets kept as they were.
    EXPECT_TRUE(book.Sheet(QStringLiteral("Surface par zone"))->Cell(15, 6).isNull());
}

} // namespace
