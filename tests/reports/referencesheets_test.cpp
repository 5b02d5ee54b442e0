// Reference pages of the record sheets: the patient, examination, examination history and
// foot posture index sheets printed from the record pages of a started main window, and the
// load balance, list and statistics reports from their views, compared page by page with the
// looked-at pictures and texts of tests/data/reference/ (tests/common/refpages.h).
//
// After a change that alters a page on purpose, regenerate the references with one command,
// look at every picture it wrote and commit them:
//
//   scripts/regenerate_references.sh
//
// (every reference page of the reports and screens; this file's alone:
// VANTRI_REGENERATE_REFERENCES=1 build/tests/test_reports --gtest_filter='ReferenceSheets*').
//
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
#include "common/printedpages.h"
#include "common/refpages.h"
#include "program/reportforms.h"
#include "reports/sheets.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class ReferenceSheets : public MainWindowFixture {
protected:
    void SetUp() override {
        keepFont = QApplication::font();
        QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
        MainWindowFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        PrintRedirect = {out.path()};
        PrintRedirect.printDate = QDateTime(QDate(2026, 3, 4), QTime(11, 30));
        CreateMainWindow(
            {RegisterOptionsForms, [] { RegisterRecordForms(OpenMeasurement()); }, RegisterReportForms});
        AddRow(*data->tClefs, {{"NOM", "Cabinet Podologique du Marché"},
                               {"ADRESSE", "12 rue des Lilas 75011 Paris"},
                               {"TEL", "01 02 03 04 05"}});
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        PrintRedirect = {};
        QApplication::setFont(keepFont);
    }
    void ExpectPrinted(const QString& name) {
        EXPECT_TRUE(printedpages::PrintedMatchesReference(QStringLiteral("sheet_") + name, out.path()));
    }
    QFont keepFont;
    QTemporaryDir out;
};

TEST_F(ReferenceSheets, PatientExaminationHistoryAndFootPostureIndex) {
    AddRow(*data->tPat,
           {{"NOM", "LEFÈVRE"}, {"PRENOM", "Anaïs"}, {"VILLE", "Lyon"}, {"NOTE", "Hallux valgus"}});
    fmPatient->InitPatient();
    RecordsPorts.PrintPatient();
    ExpectPrinted("patient");

    AddRow(*data->tExa,
           {{"DATE_EXA", QDate(2024, 6, 3)}, {"INTITULE", "Premier bilan"}, {"NOTE", "Note un"}});
    AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 2, 1)},
                         {"INTITULE", "Bilan annuel"},
                         {"CLASSE", 1},
                         {"POIDS", 70},
                         {"NOTE", "Note deux"}});
    data->tExa->Refresh();
    data->tExa->First(); // the newest
    fmExamen->InitExamen();
    ASSERT_NE(fmClinicalExam, nullptr);
    fmExamen->T_Pres->setEditText("Dr Martin");
    fmExamen->T_PrescDT->setText("03/01/2025");
    fmClinicalExam->dbCB[1][1]->setEditText("Plat");
    fmClinicalExam->dbCB[1][2]->setEditText("Creux");
    RecordsPorts.PrintExamen();
    ExpectPrinted("examination");

    ASSERT_NE(fmHist, nullptr);
    fmHist->B_PrintClick();
    ExpectPrinted("history");

    ASSERT_NE(fmFPI, nullptr);
    fmFPI->B_PrintClick();
    ExpectPrinted("fpi");
}

TEST_F(ReferenceSheets, BalanceListAndStatistics) {
    AddRow(*data->tPat, {{"NOM", "MARTIN"}, {"PRENOM", "Léa"}});
    QWidget tab;
    TfmBalance view(&tab);
    for (int i = 0; i < 3; ++i)
        view.AddFrame({60, 40});
    view.AddFrame({55, 45});
    tab.resize(900, 420);
    tab.show();
    QApplication::processEvents();
    DoPrint(BuildBalance(view.Sheet(), ReadReportData(*data), {}));
    ExpectPrinted("balance");

    std::vector<TListRow> rows;
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 30; ++i)
            rows.push_back({QString("Pathologie %1").arg(g), QString("Patient %1-%2").arg(g).arg(i),
                            QDate(1980 + i, 1 + g, 14)});
    DoPrint(BuildList(lstPath, rows, ReadReportData(*data), {}));
    ExpectPrinted("list");

    const std::vector<TStatRow> stats{{QString("Hallux valgus"), 12}, {QString("Pied plat"), 7}};
    QImage chart(300, 200, QImage::Format_RGB32);
    chart.fill(Qt::white);
    {
        QPainter p(&chart);
        p.fillRect(40, 40, 80, 150, Qt::darkBlue);
        p.fillRect(180, 100, 80, 90, Qt::darkRed);
    }
    DoPrint(BuildStat(true, "Pathologies", {"19", "25", "40"}, stats, chart, ReadReportData(*data), {}));
    ExpectPrinted("statistics_chart");
    DoPrint(BuildStat(false, "Pathologies", {"19", "25", "40"}, stats, {}, ReadReportData(*data), {}));
    ExpectPrinted("statistics");
}

} // namespace
