// The running reports: printed from the analysis host's commands and the per-step view's
// button on a stored treadmill measurement of a real database, read back with pdftotext and
// pdfinfo (page orientations); the builders' rules on plain views.
#include "acquisition/platesimulation.h"
#include "analyses/anarun.h"
#include "analyses/running_fixture.h"
#include "analysis/analysis_fixture.h"
#include "analysis/forms.h"
#include "analysis/host_rig.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "app/records/loadmesure.h"
#include "devices/plate.h"
#include "model/palette.h"
#include "model/restrack.h"
#include "model/settings.h"
#include "program/reportforms.h"
#include "report_fixture.h"
#include "reports/pdf_util.h"
#include "reports/printmono.h"
#include "reports/printrun.h"
#include "reports/reportrender.h"
#include "results/openmeasurement.h"
#include "results/runview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using runfixture::Treadmill;

class RunReports : public ReportFixture {
protected:
    void SetUp() override {
        keepExpert = modeExpert;
        modeExpert = true;
        ReportFixture::SetUp();
        AddRow(*data->tClefs, {{"NOM", "Cabinet Podologique du Marché"}});
        AddRow(*data->tPat, {{"NOM", "LEFÈVRE"}, {"PRENOM", "Anaïs"}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2026, 3, 4)}, {"POIDS", 72}, {"INTITULE", "Bilan course"}});
        rig.Make(
            *data, errors, [this](TfmAnalyse& h) { screen = AddRunningScreens(h, OpenMeasurement()); },
            [](TfmAnalyse&) {
                ConnectPrintToAnalysis();
                ConnectRunPrint();
            });
        RunSynthNotes = [] { return QStringLiteral("Reprise progressive conseillée."); };
    }
    void TearDown() override {
        RunSynthNotes = nullptr;
        ReportFixture::TearDown();
        modeExpert = keepExpert;
    }
    QVariant SaveRun(const gaitfixture::Gait& g, int vitesse) {
        return runfixture::SaveRun(*data, g, vitesse, "Chaussures de course");
    }
    // The one PDF printed since the last call; each page saved under the build folder.
    QString Printed(const QString& golden, QString* text) {
        const QString pdf = TakePrinted();
        if (pdf.isEmpty()) return {};
        *text = pdftest::Text(pdf);
        for (int p = 1; p <= pdftest::Pages(pdf); ++p)
            EXPECT_TRUE(pdftest::Render(pdf, p, 60, out.path())
                            .save(pdftest::GoldenFolder() + "/" + golden + QString::number(p) + ".png"));
        return pdf;
    }

    bool keepExpert = false;
    TRunScreen* screen = nullptr;
};

void ExpectAll(const QString& text, const QStringList& wanted) {
    const QString flat = text.simplified();
    for (const QString& s : wanted)
        EXPECT_TRUE(flat.contains(s.simplified())) << s.toStdString() << "\n" << text.toStdString();
}

bool Landscape(const QSize& pt) {
    return pt.width() > pt.height();
}

TEST_F(RunReports, TreadmillTrackStepsAndSynthesisPrintFromTheCommands) {
    const auto g = Treadmill(10, 170, 0.7f, 12);
    SaveRun(g, 10000);
    Open();
    ASSERT_EQ(host->CurAcq, taRunning);
    ASSERT_TRUE(host->B_Print->isEnabled());

    // The treadmill view: "Analyse de la course" at 10 km/h, one portrait A4 page with its
    // number.
    host->B_Print->click();
    QString text;
    QString pdf = Printed("report_run_tapis", &text);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(pdftest::Pages(pdf), 1);
    EXPECT_EQ(pdftest::PageSizePt(pdf, 1), QSize(595, 842));
    ExpectAll(text, {"LEFÈVRE", "Analyse de la course"});
    EXPECT_TRUE(text.contains(QRegularExpression("\\b1\\s*/\\s*1\\b"))) << text.toStdString();

    // The track view: landscape, the step table of the global view's grid in two blocks.
    host->B_RunPiste->click();
    host->B_Print->click();
    pdf = Printed("report_run_piste", &text);
    EXPECT_TRUE(Landscape(pdftest::PageSizePt(pdf, 1)));
    const auto& grid = screen->glob->View.grid;
    ASSERT_EQ(grid.size(), 12u);
    ExpectAll(text,
              {"Analyse de la course", "Vitesse :", "10 km/h", "Pas", "P.Moy (g/cm²)", "Surface (cm²)"});
    EXPECT_TRUE(text.contains(grid[11][1].trimmed())) << text.toStdString();

    // The per-step view's button.
    host->pcAnalyse->setCurrentIndex(7);
    QApplication::processEvents();
    ASSERT_TRUE(screen->pas->Filled());
    ASSERT_TRUE(screen->pas->B_Print->isEnabled());
    screen->pas->B_Print->click();
    pdf = Printed("report_run_pas", &text);
    EXPECT_FALSE(Landscape(pdftest::PageSizePt(pdf, 1)));
    ExpectAll(text, {"Analyse de la marche", "MOYENNES", screen->pas->cbLeft->currentText(),
                     screen->pas->cbRight->currentText(), "Suspension (ms)"});

    // The synthesis: four pages, the first landscape and the others portrait.
    host->pcAnalyse->setCurrentIndex(0);
    ASSERT_TRUE(host->popPrintSynthDyn->isEnabled());
    host->popPrintSynthDyn->trigger();
    pdf = Printed("report_run_synthesis", &text);
    ASSERT_EQ(pdftest::Pages(pdf), 4);
    EXPECT_TRUE(Landscape(pdftest::PageSizePt(pdf, 1)));
    for (int p = 2; p <= 4; ++p)
        EXPECT_FALSE(Landscape(pdftest::PageSizePt(pdf, p))) << p;
    ExpectAll(text, {"Analyse de la marche", "double appui", "enjambée", "Forces", "P. maximales", "Papillon",
                     "Pieds représentatifs", "Résultats Podométriques", "Notes personnelles",
                     "Reprise progressive conseillée."});
    // The page number and count on every page.
    for (int p = 1; p <= 4; ++p)
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b%1\\s*/\\s*4\\b").arg(p)))) << p;
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

// --- From a stored measurement with no window ---------------------------------------------------

// The running reports of a treadmill measurement read back from the database with no window in
// existence, then the running screens opened on it: the same numbers.
class StoredRunning : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        AddRow(*data->tPat, {{"NOM", "LEFÈVRE"}, {"PRENOM", "Anaïs"}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2026, 3, 4)}, {"POIDS", 72}});
    }
    void MakeWindows() {
        rig.Make(
            *data, errors, [this](TfmAnalyse& h) { screen = AddRunningScreens(h, OpenMeasurement()); },
            [](TfmAnalyse&) {
                ConnectPrintToAnalysis();
                ConnectRunPrint();
            });
    }
    static bool NoWindow() { return QApplication::allWidgets().isEmpty(); }
    QString PdfText(const TReport& report, const QString& name) {
        const QString pdf = out.filePath(name + QStringLiteral(".pdf"));
        WriteReportPdf(report, pdf);
        return pdftest::Text(pdf);
    }
    TRunScreen* screen = nullptr;
};

// A row of the step table as pdftotext gives it: its number and values apart by blanks.
QRegularExpression StepRow(int row, const std::array<QString, 4>& cells) {
    return QRegularExpression(QStringLiteral("\\b%1\\s+%2\\s+%3\\s+%4\\b")
                                  .arg(row)
                                  .arg(QRegularExpression::escape(cells[1].trimmed()),
                                       QRegularExpression::escape(cells[2].trimmed()),
                                       QRegularExpression::escape(cells[3].trimmed())));
}

TEST_F(StoredRunning, TrackAndStepReportsNeedNoWindowAndShowTheScreensNumbers) {
    runfixture::SaveRun(*data, Treadmill(10, 170, 0.7f, 12), 10000, "Chaussures de course");
    OpenMeasurement().Clear();
    OpenMeasurement().InitFromDB();
    ASSERT_NE(OpenMeasurement().Running(), nullptr);
    ASSERT_TRUE(NoWindow());

    // With no window: the track laid out at the stored 10 km/h, the steps of the best curves.
    const QString track = PdfText(PrintRunPiste(), QStringLiteral("piste"));
    const QString steps = PdfText(PrintRunPas(), QStringLiteral("pas"));
    EXPECT_TRUE(NoWindow());
    const TRunValues& printed = OpenMeasurement().Runs();
    ASSERT_EQ(printed.glob.grid.size(), 12u);
    EXPECT_TRUE(track.contains(QStringLiteral("10 km/h"))) << track.toStdString();
    const std::array<QString, 2> stepNames = {
        QStringLiteral("Pied %1").arg(RunChosenFoot(printed.pas, 0) + 1),
        QStringLiteral("Pied %1").arg(RunChosenFoot(printed.pas, 1) + 1)};

    // The running screens on the same measurement lay it out themselves: the same grid, each row
    // of it in the printed step table, and the same chosen steps.
    MakeWindows();
    Open();
    host->B_RunPiste->click();
    QApplication::processEvents();
    const QTableWidget* grid = screen->glob->sgResults;
    ASSERT_EQ(grid->rowCount(), 12);
    for (int r = 0; r < grid->rowCount(); ++r) {
        std::array<QString, 4> cells;
        for (int c = 0; c < 4; ++c)
            cells[std::size_t(c)] = grid->item(r, c)->text();
        EXPECT_TRUE(track.contains(StepRow(r + 1, cells))) << r << "\n" << track.toStdString();
    }
    host->pcAnalyse->setCurrentIndex(7);
    QApplication::processEvents();
    ASSERT_TRUE(screen->pas->Filled());
    EXPECT_EQ(screen->pas->cbLeft->currentText(), stepNames[0]);
    EXPECT_EQ(screen->pas->cbRight->currentText(), stepNames[1]);
    EXPECT_TRUE(steps.contains(screen->pas->cbLeft->currentText()));
    EXPECT_TRUE(steps.contains(screen->pas->cbRight->currentText()));
    EXPECT_TRUE(steps.contains(screen->pas->L_Appuis->text())) << steps.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

// The program's simulated runner (170 steps a minute, 8 km/h) captured on the walkway under the
// belt at 100 Hz for 2 s, as the acquisition page asks the plate for it, and stored: the per-step
// report, made with no window, gives back the runner's contact and flight times, and the
// per-step screen opened afterwards shows the report's values.
TEST_F(StoredRunning, StepReportOfTheSimulatedRunnerGivesBackItsTimesAsTheScreenDoes) {
    InitMetrique(0, 0);
    CurFilter = 5;
    {
        TPlateSimulation simulation;
        ASSERT_TRUE(simulation.Prepare(runfixture::kPlate, 0, true));
        auto plate = TPlateFactory(runfixture::kPlate);
        ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
        needCalibration = false;
        TSampleList run;
        ASSERT_EQ(plate->createDynamicCapture(taMarvex, 100, 200, run), 1);
        plate->Release_Interface();
        const TSimGait gait = simulation.Gait;
        runfixture::SaveRecording(*data, run, run.Freq, int(gait.SpeedKmh * 1000), "Simulation");
    }
    const TSimGait gait;
    const double stepS = 60.0 / gait.RunCadenceSpm, stanceMs = 700 * stepS, flightMs = 300 * stepS;
    OpenMeasurement().Clear();
    OpenMeasurement().InitFromDB();
    ASSERT_NE(OpenMeasurement().Running(), nullptr);
    EXPECT_EQ(OpenMeasurement().Running()->SampleList.Count(), 200);
    const QString steps = PdfText(PrintRunPas(), QStringLiteral("pas"));
    const TRunValues& printed = OpenMeasurement().Runs();
    ASSERT_FALSE(printed.stepsKey.isEmpty()) << "the report holds the steps";
    const TRunCalculs reported = printed.pas.calculs;
    EXPECT_TRUE(reported.suspension);
    EXPECT_TRUE(steps.contains(reported.supportLabel)) << steps.toStdString();
    EXPECT_NEAR(reported.means[0][3], stanceMs, 10) << "left contact";
    EXPECT_NEAR(reported.means[1][3], stanceMs, 10) << "right contact";
    EXPECT_NEAR(reported.means[0][4], flightMs, 10) << "flight";
    for (int side = 0; side < 2; ++side)
        EXPECT_TRUE(steps.contains(QStringLiteral("Pied %1").arg(RunChosenFoot(printed.pas, side) + 1)));

    MakeWindows();
    Open();
    host->pcAnalyse->setCurrentIndex(7);
    QApplication::processEvents();
    ASSERT_TRUE(screen->pas->Filled()) << errors.join("|").toStdString();
    EXPECT_EQ(screen->pas->View.calculs.means, reported.means);
    EXPECT_EQ(screen->pas->L_Appuis->text(), reported.supportLabel);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

// Printing the treadmill report while the treadmill view is shown leaves the hidden track view
// alone: shown afterwards, it lays the track out at its own size (its contact-time strip as wide
// as the strip's place).
TEST_F(StoredRunning, TreadmillReportLeavesTheTrackViewToLayItselfOut) {
    runfixture::SaveRun(*data, Treadmill(10, 170, 0.7f, 12), 10000, "Chaussures de course");
    MakeWindows();
    host->resize(1200, 800);
    host->show();
    Open();
    ASSERT_EQ(host->CurAcq, taRunning);
    host->B_Print->click();
    ASSERT_FALSE(TakePrinted().isEmpty());
    host->B_RunPiste->click();
    QApplication::processEvents();
    const QLabel* strip = screen->glob->ImgGraph;
    ASSERT_GT(strip->width(), 300);
    EXPECT_EQ(strip->pixmap().width(), strip->width());
}

// --- The builders alone ------------------------------------------------------------------------

TEST(RunReportBuild, TrackFitsItsGuideByItsProportions) {
    const QRectF guide(10, 20, 400, 100);
    // Wider than the guide: full width, centred vertically.
    EXPECT_EQ(RunTrackFit({800, 100}, guide), QRectF(10, 45, 400, 50));
    // Taller: full height, centred horizontally.
    EXPECT_EQ(RunTrackFit({100, 100}, guide), QRectF(160, 20, 100, 100));
    EXPECT_EQ(RunTrackFit({0, 0}, guide), guide);
}

TRunReportView Rows(int n) {
    TRunReportView v;
    for (int k = 1; k <= n; ++k)
        v.grid.push_back({QStringLiteral("Pied %1").arg(k), QString::number(100 + k),
                          QString::number(300 + k), QString::number(500 + k)});
    return v;
}

TEST(RunReportBuild, StepTableShowsItsRowsAndItsSecondBlockPastTen) {
    const struct {
        int steps, shown;
        bool second;
    } cases[] = {{0, 0, false}, {10, 10, false}, {11, 11, true}, {25, 20, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        const TReport r = BuildRunPiste(Rows(c.steps), {}, {});
        for (int row = 1; row <= 20; ++row) {
            EXPECT_EQ(r.Item("ppRNum" + QString::number(row)).visible, row <= c.shown) << row;
            EXPECT_EQ(r.Item("ppRSurf" + QString::number(row)).visible, row <= c.shown) << row;
        }
        EXPECT_EQ(r.Item("pplabRunPistePas2").visible, c.second);
        EXPECT_EQ(r.Item("pplabRunPisteSurf2").visible, c.second);
        if (c.shown > 0) {
            EXPECT_EQ(r.Item("ppRMax1").text, "501");
        }
        const TReport s = BuildSynthRun(Rows(c.steps), {}, {});
        EXPECT_EQ(s.Item("ppSynthRNum" + QString::number(std::max(c.shown, 1))).visible, c.shown > 0);
        EXPECT_EQ(s.Item("pplabSynthRunPas2").visible, c.second);
    }
}

TEST(RunReportBuild, TitleByTheBeltSpeedAndLegendsByTheMaximumLine) {
    TRunReportView v;
    v.vitesse = 6000;
    EXPECT_EQ(BuildRunTapis(v, {}, {}).Item("ppRunTitre").text, "Analyse de la course");
    EXPECT_EQ(BuildRunPiste(v, {}, {}).Item("ppTitre").text, "Analyse de la course");
    v.vitesse = 5999;
    EXPECT_EQ(BuildRunTapis(v, {}, {}).Item("ppRunTitre").text, "Analyse de la marche");
    EXPECT_EQ(BuildRunPiste(v, {}, {}).Item("ppTitre").text, "Analyse de la marche");
    v.vitesse = 12000;
    EXPECT_EQ(BuildRunPas(v, {}, {}).Item("ppRunTitre").text, "Analyse de la marche");
    EXPECT_EQ(BuildSynthRun(v, {}, {}).Item("ppTitre").text, "Analyse de la marche");

    EXPECT_FALSE(BuildRunTapis(v, {}, {}).Item("ppTapisLabMaxLine").visible);
    v.maxLine = true;
    v.maxLineColour = QColor(0, 128, 0);
    const TReport r = BuildRunTapis(v, {}, {});
    EXPECT_TRUE(r.Item("ppTapisLabMaxLine").visible);
    EXPECT_EQ(r.Item("ppTapisColMaxLine").penColor, QColor(0, 128, 0));
    EXPECT_FALSE(r.Item("ppTapisLabGaitLine").visible);
    // The track reports never show the legends.
    EXPECT_FALSE(BuildRunPiste(v, {}, {}).Item("ppPisteLabMaxLine").visible);
}

} // namespace
