// The walkway report printed from the analysis host's print button on a walkway pass of a
// known gait stored in a real database, read back with pdftotext and pdftoppm; a picture of
// its page is left under the build folder for a person to look at.
#include "report_fixture.h"
#include "analyses/anamrvx.h"
#include "analyses/spaciotemp.h"
#include "analysis/analysis_fixture.h"
#include "analyses/walkway_fixture.h"
#include "analysis/host_rig.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "app/records/loadmesure.h"
#include "model/acquisition.h"
#include "model/gaitfixture.h"
#include "model/palette.h"
#include "model/settings.h"
#include "reports/pdf_util.h"
#include "reports/printmono.h"
#include "reports/printwalkway.h"
#include "reports/reportrender.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace analysis_fixture;

namespace {

class WalkwayReport : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        AddRow(*data->tClefs, {{"NOM", "Cabinet de la Marche"}});
        AddRow(*data->tPat, {{"NOM", "GARNIER"}, {"PRENOM", "Élodie"}, {"BIRTHDT", QDate(1975, 1, 9)}});
        AddRow(*data->tExa,
               {{"DATE_EXA", QDate(2026, 5, 6)}, {"POIDS", 64}, {"INTITULE", "Bilan de marche"}});
        rig.Make(
            *data, errors,
            [this](TfmAnalyse& h) {
                screen = new TfmAnaMrvx(h, h.Screens);
                h.AddScreen(screen);
            },
            [](TfmAnalyse& h) { ConnectPrintToAnalysis(h); });
    }
    void SaveWalk(const gaitfixture::Gait& g) {
        walkway_fixture::SaveWalkway(*data, g, 1484, "Marche spontanée");
        Open();
    }

    TfmAnaMrvx* screen = nullptr;
};

TEST_F(WalkwayReport, PrintButtonPrintsThePassWithItsSpatioTemporalRows) {
    gaitfixture::Gait g;
    g.Steps = 4;
    g.StepLength = 380;
    g.FirstLeft = false;
    SaveWalk(g);
    ASSERT_EQ(host->Screens->currentWidget(), screen);
    ASSERT_TRUE(host->B_Print->isEnabled());
    EXPECT_FALSE(host->popPrintSpecific->isEnabled());
    host->B_Print->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    ASSERT_EQ(PrintRedirect.files.size(), 1u);
    const QString pdf = PrintRedirect.files.back();
    EXPECT_TRUE(pdf.endsWith("ppMrvxDetail_1.pdf"));
    EXPECT_EQ(pdftest::Pages(pdf), 1);
    EXPECT_EQ(pdftest::PageSizePt(pdf, 1), QSize(595, 842));
    const QString text = pdftest::Text(pdf);
    const QImage page = pdftest::Render(pdf, 1, 96, out.path());
    EXPECT_TRUE(page.save(pdftest::GoldenFolder() + "/report_walkway.png"));
    const QString flat = text.simplified();
    for (const QString& s :
         {QStringLiteral("GARNIER Élodie"), QStringLiteral("Analyse de la marche"),
          QStringLiteral("Bilan de marche"), QStringLiteral("Marche spontanée"),
          QStringLiteral("Résultats Podométriques"), QStringLiteral("Résultats Spatio-Temporels"),
          QStringLiteral("Durée du Pas (ms) :"), QStringLiteral("Longueur du Cycle (mm) :"),
          QStringLiteral("Angle (°) :"), QStringLiteral("Surface (cm²) :")})
        EXPECT_TRUE(flat.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    // Each spatio-temporal row reads the model's left and right values on its line.
    const TResTrack& r = *gAcqTrack->Res;
    const auto line = [&text](const QString& label) {
        for (const QString& l : text.split('\n'))
            if (l.contains(label)) return l.simplified();
        return QString();
    };
    const std::pair<QString, const std::array<std::int32_t, 3>*> rows[] = {
        {"Durée du Pas", &r.stepTime},
        {"Durée du Cycle", &r.gaitCycle},
        {"Durée du Simple Appui", &r.sglSupportTime},
        {"Durée du Double Appui", &r.dblSupportTime},
        {"Durée du Balancement", &r.ambulationTime},
        {"Durée de l'Enjambée", &r.stanceTime},
        {"Longueur du Pas", &r.stepLength},
        {"Longueur du Cycle", &r.strideLength}};
    for (const auto& [label, pair] : rows) {
        ASSERT_GT((*pair)[0], 0) << label.toStdString();
        EXPECT_TRUE(line(label).endsWith(QStringLiteral(": %1 %2").arg((*pair)[0]).arg((*pair)[1])))
            << label.toStdString() << ": " << line(label).toStdString();
    }
    // The podometric values as the screen shows them.
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(line("Surface (cm²)").contains(screen->View.Grid[0][std::size_t(c)].trimmed()));
    // The map, the diagram and the curves are drawn in their boxes.
    const TReport report = PrintMrvxDetail();
    for (const char* name : {"ppCarto", "ppBargraph", "ppGraph"})
        EXPECT_FALSE(report.Item(name).picture.isNull()) << name;
    // The map is three times as wide as high unless the picture's ratio is exactly 2.
    EXPECT_NEAR(report.Item("ppCarto").rect.width(), 3 * report.Item("ppCarto").rect.height(), 1e-6);
    EXPECT_TRUE(report.Item("ppSpacio06").text.isEmpty());
    EXPECT_FALSE(report.Item("ppGaitLegend").visible);
}

TEST_F(WalkwayReport, MapIsTwiceAsWideForARatioOfTwo) {
    gaitfixture::Gait g;
    g.X = 128;
    g.Steps = 2;
    g.StepLength = 400;
    SaveWalk(g);
    host->PropSample = 2;
    const TReport report = PrintMrvxDetail();
    EXPECT_NEAR(report.Item("ppCarto").rect.width(), 2 * report.Item("ppCarto").rect.height(), 1e-6);
    // Two footprints: the third podometric column and the other foot's cycle stay empty.
    EXPECT_TRUE(report.Item("ppSurf3").text.isEmpty());
    EXPECT_FALSE(report.Item("ppSurf2").text.isEmpty());
}

TEST_F(WalkwayReport, SynthesisPrintsItsThreePagesInTheNormalDrawMode) {
    gaitfixture::Gait g;
    g.Steps = 4;
    g.StepLength = 380;
    g.FirstLeft = false;
    SaveWalk(g);
    const QString keepExe = ExePath;
    QTemporaryDir exe;
    ExePath = exe.path() + "/";
    SynthesisNotes = [](const QString& title) {
        EXPECT_EQ(title, "Notes personnelles");
        return QStringLiteral("Reprise de la course dans un mois.");
    };
    // Without the gait-cycle pictures the print stops with an error.
    host->InitNavigation(taMarvex);
    ASSERT_TRUE(host->popPrintSynthDyn->isEnabled());
    host->popPrintSynthDyn->trigger();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(PrintRedirect.files.empty());
    errors.clear();
    // With them: the right-start picture, "pas droit" first, the curves and the notes.
    QDir().mkpath(exe.path() + "/pepites");
    for (const char* name : {"MarchePG.png", "MarchePD.png"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VANTRI_TEST_DATA "/../../resources/pepites/") + name,
                                exe.path() + "/pepites/" + name));
    host->popDureeClick(DrawModeTime);
    host->popPrintSynthDyn->trigger();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(globalDrawMode, DrawModeNormal);
    ASSERT_EQ(PrintRedirect.files.size(), 1u);
    const QString pdf = PrintRedirect.files.back();
    EXPECT_TRUE(pdf.endsWith("ppSynthMrvx_1.pdf"));
    EXPECT_EQ(pdftest::Pages(pdf), 3);
    const QString text = pdftest::Text(pdf).simplified();
    for (const char* s : {"Analyse de la marche", "double appui", "simple appui", "cycle", "enjambée",
                          "Résultats Spatio-Temporels", "Forces", "Surfaces", "P. moyennes", "P. maximales",
                          "Médio-latéral", "Notes personnelles", "Reprise de la course dans un mois."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    EXPECT_LT(text.indexOf("pas droit"), text.indexOf("pas gauche"));
    // The page numbers (pdftotext may drop the blanks around the slash).
    const QString packed = QString(text).remove(' ');
    EXPECT_TRUE(packed.contains("1/3") && packed.contains("3/3"));
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(pdftest::Render(pdf, page, 96, out.path())
                        .save(pdftest::GoldenFolder() +
                              QStringLiteral("/report_walkway_synthesis_%1.png").arg(page)));
    SynthesisNotes = nullptr;
    ExePath = keepExe;
}

} // namespace
