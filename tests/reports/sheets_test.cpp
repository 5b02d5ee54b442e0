// The record sheets: filled from the record pages of a started main window (the print buttons
// wired by the print module), or from their views, printed to PDF and read back.
#include "analyses/balance.h"
#include "app/mainwindow_fixture.h"
#include "app/records/clinical.h"
#include "app/records/examen.h"
#include "app/records/fpi.h"
#include "app/records/patient.h"
#include "app/records/ports.h"
#include "app/records/practice.h"
#include "app/records_testutil.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "program/recordsheets.h"
#include "program/reportforms.h"
#include "reports/pdf_util.h"
#include "reports/sheets.h"
#include "results/openmeasurement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Text read back from a PDF breaks lines and pads columns at will. simplified() trims the ends and
// turns each run of white space into one space, so the tests can look for phrases such as "DURAND
// Jean" that sit in separate boxes on the page.
QString Squeeze(const QString& s) {
    return s.simplified();
}

class RecordSheets : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        // Set before any printing, with an empty file list, so that the files counted by
        // PrintedText() are those of this test alone.
        PrintRedirect = {out.path(), {}};
        // The lambda supplies the open measurement that RegisterRecordForms needs, so that it can
        // stand in the list beside the two registrations passed by name.
        CreateMainWindow(
            {RegisterOptionsForms, [] { RegisterRecordForms(OpenMeasurement()); }, RegisterReportForms});
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        // The redirection is global while its folder belongs to this fixture: left in place, it
        // would send the next test's files to a folder that QTemporaryDir removes with the
        // fixture.
        PrintRedirect = {};
    }
    // The text of the only file printed so far.
    QString PrintedText() {
        // EXPECT and not ASSERT, since an ASSERT can only leave a void function. An empty list is
        // therefore handled on the next line, and with several files the failure is recorded and
        // the last one is read.
        EXPECT_EQ(PrintRedirect.files.size(), 1u);
        return PrintRedirect.files.empty() ? QString() : Squeeze(pdftest::Text(PrintRedirect.files.back()));
    }
    // Renders the first page of the last file and saves it as a picture to look at. Nothing is
    // compared with an earlier picture: the check is that the page can be rendered at all. A
    // failed ASSERT leaves this helper only, and the calling test goes on.
    void Golden(const QString& name) {
        ASSERT_FALSE(PrintRedirect.files.empty());
        const QImage page = pdftest::Render(PrintRedirect.files.back(), 1, 60, out.path());
        ASSERT_FALSE(page.isNull());
        page.save(QDir(pdftest::GoldenFolder()).filePath(name + ".png"));
    }
    QTemporaryDir out;
};

TEST_F(RecordSheets, PatientSheetPrintsThePageAsShownWithItsUnsavedEdits) {
    AddRow(*data->tPat,
           {{"NOM", "LEFÈVRE"}, {"PRENOM", "Anaïs"}, {"VILLE", "Lyon"}, {"NOTE", "Hallux valgus"}});
    fmPatient->InitPatient();
    ASSERT_TRUE(fmPatient->B_Print->isEnabled()) << "the print module enables the patient sheet";
    // The fields are changed on the page and nothing saves them before the print. The stored row
    // has no mobile number or height, so those texts can reach the sheet only from the controls.
    fmPatient->B_ModifClick();
    fmPatient->T_Mobile->setText("06 12 34 56 78");
    fmPatient->T_Taille->setText("172");
    RecordsPorts.PrintPatient();
    const QString text = PrintedText();
    EXPECT_TRUE(text.contains("Fiche patient")) << text.toStdString();
    EXPECT_TRUE(text.contains("LEFÈVRE")) << text.toStdString();
    EXPECT_TRUE(text.contains("Anaïs"));
    EXPECT_TRUE(text.contains("06 12 34 56 78")) << "unsaved edits print as shown";
    // The unit is taken from the program's own message, so the check does not depend on how the
    // unit is worded.
    EXPECT_TRUE(text.contains("172 " + Msg_UnitLong)) << text.toStdString();
    EXPECT_TRUE(text.contains("Hallux valgus"));
    Golden("sheet_patient");
    fmPatient->B_CancelClick();
}

// The birth date prints as entered, and nothing follows its caption when there is none.
TEST_F(RecordSheets, PatientSheetPrintsTheBirthDateOnlyWhenThereIsOne) {
    AddRow(*data->tPat, {{"NOM", "MARTIN"}, {"PRENOM", "Paul"}});
    fmPatient->InitPatient();
    // With no date the caption is followed directly by the "à" of the birthplace, the gap between
    // them having been reduced to one space by Squeeze().
    const struct {
        QString entered, printed;
    } cases[] = {{"", "Né(e) le : à"}, {"14/07/1975", "Né(e) le : 14/07/1975 à"}};
    for (const auto& c : cases) {
        fmPatient->B_ModifClick();
        fmPatient->T_BirthDT->setText(c.entered);
        // PrintedText() expects exactly one file, so the file of the previous pass must be
        // forgotten first.
        PrintRedirect.files.clear();
        RecordsPorts.PrintPatient();
        const QString text = PrintedText();
        EXPECT_TRUE(text.contains(c.printed)) << text.toStdString();
        // An empty date must not print as its bare separators. A complete date such as 14/07/1975
        // never has two slashes together.
        EXPECT_FALSE(text.contains("//")) << text.toStdString();
        fmPatient->B_CancelClick();
    }
}

TEST_F(RecordSheets, ExaminationSheetPrescriberLineClassAndClinicalGrid) {
    AddRow(*data->tPat, {{"NOM", "DURAND"}, {"PRENOM", "Jean"}});
    fmPatient->InitPatient();
    AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 2, 1)}, {"INTITULE", "Bilan annuel"}, {"CLASSE", 1}});
    fmExamen->InitExamen();
    ASSERT_TRUE(fmExamen->B_Print->isEnabled());
    ASSERT_NE(fmClinicalExam, nullptr);
    // setEditText puts free text in the edit line, so the name need not be an entry of the list.
    fmExamen->T_Pres->setEditText("Dr Martin");
    fmExamen->T_PrescDT->setText(QString());
    fmClinicalExam->dbCB[1][1]->setEditText("Plat");
    fmClinicalExam->dbCB[1][2]->setEditText("Creux");
    fmClinicalExam->Usure[1]->setChecked(true); // antero-external, left

    // The last argument selects the edition: -1 gives the ordinary sheet, and 36 further down
    // gives the dental one.
    TExamSheet sheet = ExamSheetOf(*fmExamen, *fmClinicalExam, -1);
    EXPECT_EQ(sheet.presc, fmExamen->lPres->text() + " Dr Martin") << "no date: the prescriber only";
    EXPECT_TRUE(sheet.labels[10].isEmpty()) << "label 10 is always blank";
    EXPECT_EQ(sheet.labels[1], fmClinicalExam->labParam[1]->text() + " :");
    fmExamen->T_PrescDT->setText("03/01/2025");
    // The sheet keeps the texts read at the time of the call, so it is built again after the date
    // changes. The " - " separator comes with the date and is absent without one.
    sheet = ExamSheetOf(*fmExamen, *fmClinicalExam, -1);
    EXPECT_EQ(sheet.presc, fmExamen->lPres->text() + " Dr Martin - 03/01/2025");
    // The class: the adult box when ticked, else the child box's caption.
    fmExamen->T_Adulte->setChecked(true);
    EXPECT_EQ(ExamSheetOf(*fmExamen, *fmClinicalExam, -1).classe, fmExamen->T_Adulte->text());
    fmExamen->T_Adulte->setChecked(false);
    EXPECT_EQ(ExamSheetOf(*fmExamen, *fmClinicalExam, -1).classe, fmClinicalExam->cbEnfant->text());
    // Dental edition, neither adult nor child: temporary teeth when ticked, else adolescent.
    fmClinicalExam->cbEnfant->setChecked(false);
    fmClinicalExam->cbDentTemp->setChecked(true);
    TExamSheet dental = ExamSheetOf(*fmExamen, *fmClinicalExam, 36);
    EXPECT_EQ(dental.classe, fmClinicalExam->cbDentTemp->text());
    // The dental edition has a frame of its own and leaves label 11 and the shoe type heading
    // blank.
    EXPECT_TRUE(dental.dentalFrame);
    EXPECT_TRUE(dental.labels[11].isEmpty());
    EXPECT_TRUE(dental.shoeTypeHeading.isEmpty());
    fmClinicalExam->cbDentTemp->setChecked(false);
    EXPECT_EQ(ExamSheetOf(*fmExamen, *fmClinicalExam, 36).classe, fmClinicalExam->cbAdo->text());

    RecordsPorts.PrintExamen();
    const QString text = PrintedText();
    EXPECT_TRUE(text.contains("Bilan annuel")) << text.toStdString();
    EXPECT_TRUE(text.contains("DURAND Jean")) << text.toStdString();
    EXPECT_TRUE(text.contains("Dr Martin - 03/01/2025"));
    EXPECT_TRUE(text.contains("Plat")) << text.toStdString();
    EXPECT_TRUE(text.contains("Creux"));
    EXPECT_TRUE(text.contains("Interrogatoire"));
    Golden("sheet_examination");
}

// The mask covers the unfilled part of a gauge: height x (100 - last) / 100, rounded half to even,
// or the full height while fewer than two frames are recorded.
TEST_F(RecordSheets, BalanceGaugeMasks) {
    struct Case {
        std::vector<double> left;
        double last;
        int height, mask;
    };
    const Case cases[] = {
        {{60}, 60, 200, 200},      // one frame recorded: both gauges empty
        {{60, 60}, 60, 200, 80},   // 60 % on a gauge 200 high
        {{55, 45}, 100, 200, 0},   // all the load: no mask
        {{55, 45}, 0, 200, 200},   // none
        {{50, 50}, 59.5, 100, 40}, // 40.5 rounds to the even 40
        {{50, 50}, 58.5, 100, 42}, // 41.5 rounds to the even 42
    };
    for (const Case& c : cases) {
        TBalanceSheet s;
        // In these cases the history matters only by its length. {55, 45} with a last share of 100
        // gives no mask, although its last entry is 45.
        s.loadG = c.left;
        EXPECT_EQ(BalanceMaskHeight(s, c.last, c.height), c.mask) << c.last << " on " << c.height;
    }
}

TEST_F(RecordSheets, BalanceReportShowsTheGridsAndGauges) {
    AddRow(*data->tPat, {{"NOM", "MARTIN"}, {"PRENOM", "Léa"}});
    // The live view after four frames, as its print button hands it over.
    QWidget tab;
    // Declared after the widget it is built on: locals are destroyed in reverse order, so the view
    // goes first.
    TfmBalance view(&tab);
    // With the 55/45 frame added below, the left mean is (3 x 60 + 55) / 4 = 58.75, shown as 59,
    // and the right one (3 x 40 + 45) / 4 = 41.25, shown as 41. The six printed values are thus
    // 60, 59, 55 on the left and 45, 41, 40 on the right.
    for (int i = 0; i < 3; ++i)
        view.AddFrame({60, 40});
    view.AddFrame({55, 45});
    // The tab is sized, shown and its events processed before Sheet() is called, so that the
    // layout has given the view its real size when the chart's picture is taken.
    tab.resize(900, 420);
    tab.show();
    QApplication::processEvents();
    const TBalanceSheet s = view.Sheet();
    EXPECT_EQ(s.maxG, "60");
    EXPECT_EQ(s.minD, "40");
    ASSERT_FALSE(s.chart.isNull());
    const TReport r = BuildBalance(s, ReadReportData(*data), {});
    EXPECT_DOUBLE_EQ(r.Item("ppInsideG").rect.height(), 135); // (100 - 55) x 300 / 100
    // The gauges follow the last frame and not the mean: (100 - 45) x 300 / 100.
    EXPECT_DOUBLE_EQ(r.Item("ppInsideD").rect.height(), 165);
    DoPrint(r);
    const QString text = PrintedText();
    EXPECT_TRUE(text.contains("Poussée Gauche / Droite")) << text.toStdString();
    EXPECT_TRUE(text.contains("MARTIN Léa"));
    for (const char* v : {"60 %", "59 %", "55 %", "45 %", "41 %", "40 %"})
        EXPECT_TRUE(text.contains(v)) << v;
    Golden("sheet_balance");
}

// The balance report made from the histories alone, with no view, prints the cells the view's
// grids show for the same frames (rounded shares, a mean that rounds half to even).
TEST_F(RecordSheets, BalanceSheetWithoutTheViewPrintsTheViewsCells) {
    AddRow(*data->tPat, {{"NOM", "MARTIN"}, {"PRENOM", "Léa"}});
    // The {0, 0} frame carries no load and is left out, else both minimums would be 0. The halves
    // go to the even number: 58.5 gives 58, 59.5 gives 60, 41.5 gives 42 and 40.5 gives 40. The
    // left mean is 239 / 4 = 59.75, shown as 60.
    const TBalanceShares frames[] = {{60.4, 39.6}, {0, 0}, {58.5, 41.5}, {61.2, 38.8}, {59.5, 40.5}};
    TBalanceHistory history;
    QWidget tab;
    TfmBalance view(&tab);
    for (const TBalanceShares& f : frames) {
        history.Add(f);
        view.AddFrame(f);
    }
    const TBalanceSheet s = BalanceSheet(history, QSize(600, 400));
    const std::array<QString, 6> sheetCells{s.maxG, s.moyG, s.minG, s.maxD, s.moyD, s.minD};
    // The six cells are listed as maximum, mean and minimum, left foot first, which matches rows 0
    // to 2 of each grid. For example i = 4 is the right mean, row 1 of sgResD.
    for (int i = 0; i < 6; ++i) {
        QTableWidget* grid = i < 3 ? view.sgResG : view.sgResD;
        EXPECT_EQ(sheetCells[std::size_t(i)], grid->item(i % 3, 1)->text()) << i;
    }
    // 60, 58, 61, 60 on the left: 61 / 60 / 58, 40, 42, 39, 40 on the right: 42 / 40 / 39.
    EXPECT_EQ(s.maxG, "61");
    EXPECT_EQ(s.moyG, "60");
    EXPECT_EQ(s.minD, "39");
    EXPECT_EQ(s.loadG, (std::vector<double>{60, 58, 61, 60}));
    DoPrint(BuildBalance(s, ReadReportData(*data), {}));
    const QString text = PrintedText();
    for (const QString& v : sheetCells)
        EXPECT_TRUE(text.contains(v + " %")) << v.toStdString() << "\n" << text.toStdString();
}

TEST_F(RecordSheets, ListsGroupAndRunOverPages) {
    // Ninety rows, more than one page holds, with the rows of a group next to each other. Each
    // patient has a date of his own: "Patient 1-5" is born on 14/02/1985.
    std::vector<TListRow> rows;
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 30; ++i)
            rows.push_back({QString("Pathologie %1").arg(g), QString("Patient %1-%2").arg(g).arg(i),
                            QDate(1980 + i, 1 + g, 14)});
    const TReport r = BuildList(lstPath, rows, ReadReportData(*data), {});
    EXPECT_GT(r.PageCount(), 1);
    DoPrint(r);
    ASSERT_EQ(PrintRedirect.files.size(), 1u);
    EXPECT_EQ(pdftest::Pages(PrintRedirect.files.back()), r.PageCount());
    const QString text = Squeeze(pdftest::Text(PrintRedirect.files.back()));
    EXPECT_TRUE(text.contains("Liste des patients par pathologie"));
    // The patients' lines read "Patient 1-..." and the title has a small "p", so only the group's
    // heading can match.
    EXPECT_EQ(text.count("Pathologie 1"), 1) << "each group heads once";
    // The date is searched together with the name, otherwise "Patient 0-1" would also be found
    // inside "Patient 0-10".
    for (const TListRow& row : rows)
        EXPECT_TRUE(text.contains(row.PatName + " " + row.BirthDt.toString("dd/MM/yyyy")))
            << row.PatName.toStdString();
}

TEST_F(RecordSheets, StatisticsPrintTheChartOrTheList) {
    const std::vector<TStatRow> rows{{QString("Hallux valgus"), 12}, {QString("Pied plat"), 7}};
    QImage chart(300, 200, QImage::Format_RGB32);
    // The pixels of a new QImage are undefined until it is filled.
    chart.fill(Qt::red);
    TReport withChart =
        BuildStat(true, "Pathologies", {"19", "25", "40"}, rows, chart, ReadReportData(*data), {});
    EXPECT_EQ(withChart.PageCount(), 1);
    EXPECT_FALSE(withChart.Item("ppStatImg").picture.isNull());
    // Find() returns a null pointer for an item that is not there, which is the expected result
    // here: the chart replaces the list.
    EXPECT_EQ(withChart.Find("ppItem0"), nullptr);
    // Only this report is printed, the one with the chart being checked in memory, so
    // PrintedText() still finds a single file.
    DoPrint(BuildStat(false, "Pathologies", {"19", "25", "40"}, rows, {}, ReadReportData(*data), {}));
    const QString text = PrintedText();
    EXPECT_TRUE(text.contains("Nombre de patients : 19")) << text.toStdString();
    EXPECT_TRUE(text.contains("Hallux valgus 12"));
    EXPECT_TRUE(text.contains("Pied plat 7"));
}

TEST_F(RecordSheets, NotesRunFromTheCursorToTheOldestExamination) {
    AddRow(*data->tPat, {{"NOM", "DURAND"}, {"PRENOM", "Jean"}});
    fmPatient->InitPatient();
    AddRow(*data->tExa, {{"DATE_EXA", QDate(2023, 5, 2)}, {"INTITULE", "Premier"}, {"NOTE", "Note un"}});
    AddRow(*data->tExa, {{"DATE_EXA", QDate(2024, 6, 3)}, {"INTITULE", "Deuxième"}, {"NOTE", "Note deux"}});
    AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 7, 4)}, {"INTITULE", "Troisième"}, {"NOTE", "Note trois"}});
    // The examinations were added oldest first. The table is read again so that they stand in its
    // own order, newest first, which the ASSERT below confirms before the test relies on it.
    data->tExa->Refresh();
    data->tExa->First(); // the newest
    ASSERT_EQ(data->tExa->AsString("INTITULE"), "Troisième");
    ASSERT_NE(fmHist, nullptr);
    ASSERT_TRUE(fmHist->B_Print->isEnabled());
    fmHist->B_PrintClick(); // the history of the examinations before the current one
    const QString text = PrintedText();
    EXPECT_TRUE(text.contains("Examens antérieurs"));
    EXPECT_FALSE(text.contains("Troisième")) << text.toStdString();
    EXPECT_TRUE(text.contains("03/06/2024 Deuxième")) << text.toStdString();
    EXPECT_TRUE(text.contains("Note un"));
    // Printing walks the same table the pages read, so it must return to the row it started from,
    // or the program would be left on another examination.
    EXPECT_EQ(data->tExa->AsString("INTITULE"), "Troisième") << "the cursor comes back";
}

TEST_F(RecordSheets, FootPostureIndexSheetIsOneLandscapePage) {
    AddRow(*data->tPat, {{"NOM", "DURAND"}, {"PRENOM", "Jean"}});
    ASSERT_NE(fmFPI, nullptr);
    ASSERT_TRUE(fmFPI->B_Print->isEnabled());
    fmFPI->B_PrintClick();
    const QString text = PrintedText();
    EXPECT_TRUE(text.contains("Foot Posture Index"));
    EXPECT_TRUE(text.contains("DURAND Jean"));
    // Page size alone tells the orientation: a landscape page is wider than it is high.
    const QSize size = pdftest::PageSizePt(PrintRedirect.files.back(), 1);
    EXPECT_GT(size.width(), size.height());
    // The grid, read-only while it can be printed, prints in black ink: under the patient's
    // name the darkest pixels are black, not the grey of disabled controls.
    ASSERT_FALSE(fmFPI->sgRes->isEnabled());
    const QImage page = pdftest::Render(PrintRedirect.files.back(), 1, 100, out.path());
    ASSERT_FALSE(page.isNull());
    // Starts at white, so a page with nothing in the searched area fails the check below instead
    // of passing it.
    int darkest = 255;
    // The top quarter and the bottom tenth are skipped, because the black text of the heading
    // would hide a grid printed in grey. On a page 800 pixels high, rows 200 to 719 are searched.
    for (int y = page.height() / 4; y < page.height() - page.height() / 10; ++y)
        for (int x = 0; x < page.width(); ++x)
            darkest = std::min(darkest, qGray(page.pixel(x, y)));
    // The limit is above 0 because thin strokes are smoothed when rendered and may not reach full
    // black.
    EXPECT_LT(darkest, 60);
    // Qt sets this attribute on a widget given a palette of its own. Its absence shows that the
    // black ink used for the print was not left on the grid on screen.
    EXPECT_FALSE(fmFPI->sgRes->testAttribute(Qt::WA_SetPalette)) << "the grid keeps the page's colours";
}

} // namespace
