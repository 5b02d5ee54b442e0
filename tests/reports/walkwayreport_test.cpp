// The walkway report printed from the analysis host's print button on a walkway pass of a
// known gait stored in a real database, read back with pdftotext and pdftoppm; a picture of
// its page is left under the build folder for a person to look at.
#include "analyses/anamrvx.h"
#include "analyses/spaciotemp.h"
#include "analyses/walkway_fixture.h"
#include "analysis/analysis_fixture.h"
#include "analysis/host_rig.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "app/records/loadmesure.h"
#include "common/refpages.h"
#include "model/acquisition.h"
#include "model/gaitfixture.h"
#include "model/medlat.h"
#include "model/palette.h"
#include "model/settings.h"
#include "program/reportforms.h"
#include "report_fixture.h"
#include "reports/pdf_util.h"
#include "reports/printmono.h"
#include "reports/printwalkway.h"
#include "reports/reportrender.h"
#include "results/openmeasurement.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <gtest/gtest.h>
#include <set>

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
                screen = new TfmAnaMrvx(h, OpenMeasurement(), h.Screens);
                h.AddScreen(screen);
            },
            [](TfmAnalyse&) { ConnectPrintToAnalysis(); });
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
    const TResTrack& r = *OpenMeasurement().Walkway()->Res;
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

TEST_F(WalkwayReport, TheImageShownIsMarkedOnTheScreensAndTheReportsCurves) {
    gaitfixture::Gait g;
    g.Steps = 4;
    g.StepLength = 380;
    SaveWalk(g);
    const int n = OpenMeasurement().Walkway()->SampleList.Count();
    ASSERT_GT(n, 4);
    const struct { int image, marker; } rows[] = {{1, 0}, {n / 2, n / 2 - 1}, {n, n - 1}, {n + 1, -1}};
    for (const auto& row : rows) {
        host->CurImage = row.image;
        host->Draw();
        EXPECT_EQ(screen->View.Curves.marker, row.marker) << row.image;
    }
    // The report's curves differ from those of the maximum image by one vertical stroke only.
    const QImage unmarked = PrintMrvxDetail().Item("ppGraph").picture.toImage();
    host->CurImage = n / 2;
    host->Draw();
    const QImage marked = PrintMrvxDetail().Item("ppGraph").picture.toImage();
    ASSERT_EQ(marked.size(), unmarked.size());
    int left = marked.width(), right = -1, rowsHit = 0;
    for (int y = 0; y < marked.height(); ++y) {
        bool hit = false;
        for (int x = 0; x < marked.width(); ++x)
            if (marked.pixel(x, y) != unmarked.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                hit = true;
            }
        rowsHit += hit;
    }
    ASSERT_GE(right, 0) << "no mark drawn";
    EXPECT_LT(right - left, marked.width() / 50);
    EXPECT_GT(rowsHit, marked.height() / 3);
}

// The report draws the curve kind the screen shows and its contact-time diagram at the size
// the screen shows it; once the screen is gone, the report of the measurement still opens and
// shows the forces.
TEST_F(WalkwayReport, TheReportDrawsTheCurvesAndDiagramTheScreenShows) {
    gaitfixture::Gait g;
    g.Steps = 4;
    g.StepLength = 380;
    SaveWalk(g);
    const auto differing = refpages::DifferingPixels;
    const auto graph = [] { return PrintMrvxDetail().Item("ppGraph").picture.toImage(); };
    const QImage forces = graph();
    const int area = forces.width() * forces.height();
    screen->cbGraph->setCurrentIndex(3);
    const QImage maxima = graph();
    EXPECT_GT(differing(maxima, forces), area / 50);
    screen->cbGraph->setCurrentIndex(0);
    EXPECT_LT(differing(graph(), forces), area / 500);
    screen->cbGraph->setCurrentIndex(3);
    // The diagram at the screen's size, whatever the window's.
    const QSize before = screen->ImgGraph->size();
    host->resize(host->width() + 180, host->height());
    QApplication::processEvents();
    ASSERT_NE(screen->ImgGraph->size(), before);
    EXPECT_EQ(PrintMrvxDetail().Item("ppBargraph").picture.toImage().size(),
              screen->ImgGraph->size().expandedTo(QSize(400, 60)));
    // Without the screen: the forces again.
    rig.Release();
    screen = nullptr;
    EXPECT_LT(differing(graph(), forces), area / 500);
}

TEST_F(WalkwayReport, MedioLateralBlockOfEachFootsFirstFullFootprint) {
    gaitfixture::Gait g;
    g.Steps = 4;
    g.StepLength = 380;
    g.FirstLeft = false;
    SaveWalk(g);
    ASSERT_GE(OpenMeasurement().Walkway()->Res->nbFullFeet, 2);
    const std::array<QColor, 2> colours{QColor(200, 0, 0), QColor(0, 0, 200)};
    const TMedLatBlock b = MedLatBlock(*OpenMeasurement().Walkway(), 64, colours);
    // Footprint 0 is the right foot (the pass starts on the right), footprint 1 the left one.
    const struct { int side, footprint; } rows[] = {{1, 0}, {0, 1}};
    for (const auto& row : rows) {
        const std::size_t s = std::size_t(row.side);
        const TResDyn* step = MedLatStep(*OpenMeasurement().Walkway(), 1, row.footprint);
        ASSERT_NE(step, nullptr);
        ASSERT_FALSE(step->ResMedLat[cLateral].empty()) << "split computed";
        const int frames = step->RefSample->Count();
        const double index = MedLatIndex(step, 0, frames + 1);
        EXPECT_GT(index, 0) << row.side;
        EXPECT_EQ(b.indices[s], QString::asprintf("%.03f", index));
        ASSERT_EQ(b.charts[s].series.size(), 1u);
        EXPECT_EQ(b.charts[s].series[0].color, colours[s]);
        EXPECT_EQ(int(b.charts[s].series[0].points.size()), frames);
        EXPECT_TRUE(b.charts[s].title.startsWith(row.side == 1 ? "Pied droit" : "Pied gauche"));
        // The picture: the footprint on white, in the two colours of the split.
        const QImage& img = b.pictures[s];
        ASSERT_FALSE(img.isNull());
        int black = 0, white = 0;
        std::set<QRgb> colouredCells;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2) {
                const QRgb c = img.pixel(x, y) & 0xFFFFFF;
                black += c == 0;
                white += c == 0xFFFFFF;
                if (c != 0 && c != 0xFFFFFF) colouredCells.insert(c);
            }
        EXPECT_EQ(black, 0);
        EXPECT_GT(white, img.width() * img.height() / 8);
        EXPECT_GE(colouredCells.size(), 2u);
    }
    // A walkway without full footprint has an empty block.
    TAcqTrack none;
    const TMedLatBlock empty = MedLatBlock(none, 64, colours);
    EXPECT_TRUE(empty.indices[0].isEmpty() && empty.pictures[1].isNull() && empty.charts[0].series.empty());
}

TEST_F(WalkwayReport, SynthesisPrintsItsThreePagesInTheNormalDrawMode) {
    gaitfixture::Gait g;
    g.Steps = 4;
    g.StepLength = 380;
    g.FirstLeft = false;
    SaveWalk(g);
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
    // Page 3: the medio-lateral indices of the pass's feet, left then right.
    const TMedLatBlock medLat = MedLatBlock(*OpenMeasurement().Walkway(), 64, {Qt::red, Qt::blue});
    const QString page3 = pdftest::Run("pdftotext", {"-layout", "-f", "3", "-l", "3", pdf, "-"}).simplified();
    for (const QString& index : medLat.indices) {
        ASSERT_FALSE(index.isEmpty());
        EXPECT_TRUE(page3.contains(QStringLiteral("Indice L/M ") + index)) << page3.toStdString();
    }
    // The page numbers (pdftotext may drop the blanks around the slash).
    const QString packed = QString(text).remove(' ');
    EXPECT_TRUE(packed.contains("1/3") && packed.contains("3/3"));
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(pdftest::Render(pdf, page, 96, out.path())
                        .save(pdftest::GoldenFolder() +
                              QStringLiteral("/report_walkway_synthesis_%1.png").arg(page)));
    SynthesisNotes = nullptr;
}

} // namespace
