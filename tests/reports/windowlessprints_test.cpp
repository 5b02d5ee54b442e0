// The walkway reports, the pass report of the multiple-pass capture, the scan variant of the
// static report and the video report made with no window in existence: the measurement is read
// back from a real database into the open measurement, the values come from the layers below the screens,
// and the report is written to PDF and read back with pdftotext and pdftoppm.
#include "analyses/walkway_fixture.h"
#include "analysis/analysis_fixture.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "common/refpages.h"
#include "model/acquisition.h"
#include "model/gaitfixture.h"
#include "model/helpers.h"
#include "model/palette.h"
#include "model/restrack.h"
#include "model/settings.h"
#include "reports/pdf_util.h"
#include "reports/ports.h"
#include "reports/printscan.h"
#include "reports/printvideo.h"
#include "reports/printwalkway.h"
#include "reports/reportrender.h"
#include "reports/stored_fixture.h"
#include "results/openmeasurement.h"
#include "results/picturevalues.h"
#include "results/walkview.h"

#include <QApplication>
#include <QTime>

#include <gtest/gtest.h>

#include <memory>

using namespace analysis_fixture;

namespace {

constexpr int kWalkway = 1484;

class WindowlessPrints : public StoredMeasurementFixture {
protected:
    void SetUp() override {
        StoredMeasurementFixture::SetUp();
        keepChoices = OpenMeasurement().Choices();
        OpenMeasurement().Choices() = TViewChoices{};
    }
    void TearDown() override {
        StoredMeasurementFixture::TearDown();
        OpenMeasurement().Choices() = keepChoices;
    }
    void AddPatientAndExam() override {
        AddRow(*data->tPat, {{"NOM", "GARNIER"}, {"PRENOM", "Élodie"}, {"SEXE", "F"}});
        AddRow(*data->tExa,
               {{"DATE_EXA", QDate(2026, 5, 6)}, {"POIDS", 64}, {"INTITULE", "Bilan de marche"}});
    }
    static gaitfixture::Gait Walk() {
        gaitfixture::Gait g;
        g.Steps = 4;
        g.StepLength = 380;
        g.FirstLeft = false;
        return g;
    }
    // Stores a walkway pass and opens it again from its row as the loader does.
    void StoreAndOpenWalk() {
        walkway_fixture::SaveWalkway(*data, Walk(), kWalkway, QStringLiteral("Marche spontanée"));
        OpenMeasurement().Clear();
        OpenMeasurement().InitFromDB();
    }
    // The line of the text holding `label`, spaces simplified.
    static QString Line(const QString& text, const QString& label) {
        for (const QString& l : text.split('\n'))
            if (l.contains(label)) return l.simplified();
        return {};
    }
    static int Inked(const QImage& picture) {
        int inked = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y) & 0xFFFFFF;
                inked += p != 0xFFFFFF && p != 0;
            }
        return inked;
    }
    // Every spatio-temporal row of the text reads the pass's left and right values.
    static void ExpectSpatioTemporalRows(const QString& text, const TResTrack& r) {
        const std::pair<const char*, const std::array<std::int32_t, 3>*> rows[] = {
            {"Durée du Pas", &r.stepTime},
            {"Durée du Cycle", &r.gaitCycle},
            {"Durée du Simple Appui", &r.sglSupportTime},
            {"Durée du Double Appui", &r.dblSupportTime},
            {"Longueur du Pas", &r.stepLength},
            {"Longueur du Cycle", &r.strideLength}};
        for (const auto& [label, pair] : rows) {
            ASSERT_GT((*pair)[0], 0) << label;
            EXPECT_TRUE(Line(text, QString::fromUtf8(label))
                            .endsWith(QStringLiteral(": %1 %2").arg((*pair)[0]).arg((*pair)[1])))
                << label << ": " << Line(text, QString::fromUtf8(label)).toStdString();
        }
    }

    TViewChoices keepChoices;
};

// The walkway report of a stored pass made with no window: the podometric and spatio-temporal
// values of the pass as the results compute them, its map painted in its frame at the
// proportions of the maximum image, its contact-time diagram and curves drawn.
TEST_F(WindowlessPrints, WalkwayReportOfAStoredPassNeedsNoWindow) {
    StoreAndOpenWalk();
    ASSERT_NE(OpenMeasurement().Walkway(), nullptr);
    ASSERT_NE(OpenMeasurement().Walkway()->Res, nullptr);
    const TReport r = PrintMrvxDetail();
    ASSERT_TRUE(NoWindow());
    const QString pdf = tmp.filePath(QStringLiteral("walkway.pdf"));
    WriteReportPdf(r, pdf);
    const QString text = pdftest::Text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Analyse de la marche"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Marche spontanée"))) << text.toStdString();
    const TAcqTrack& acq = *OpenMeasurement().Walkway();
    const auto grid = WalkResultsGrid(WalkResultsOf(acq, 64));
    for (int c = 0; c < 3; ++c) {
        ASSERT_FALSE(grid[0][std::size_t(c)].trimmed().isEmpty()) << c;
        EXPECT_TRUE(Line(text, QStringLiteral("Surface (cm²)")).contains(grid[0][std::size_t(c)].trimmed()))
            << Line(text, QStringLiteral("Surface (cm²)")).toStdString();
        EXPECT_TRUE(Line(text, QStringLiteral("P.Max")).contains(grid[2][std::size_t(c)].trimmed()))
            << Line(text, QStringLiteral("P.Max")).toStdString();
    }
    ExpectSpatioTemporalRows(text, *acq.Res);
    // The map at the maximum image's proportions (192 x 64 sensors), painted with the feet.
    const TReportItem& map = r.Item("ppCarto");
    EXPECT_NEAR(map.rect.width(), 3 * map.rect.height(), 1e-6);
    EXPECT_GT(Inked(map.picture.toImage()), 500);
    for (const char* name : {"ppBargraph", "ppGraph"})
        EXPECT_GT(Inked(r.Item(name).picture.toImage()), 100) << name;
    // On paper: the upper half of the page, where the map and the diagram are, is coloured.
    const QImage page = pdftest::Render(pdf, 1, 96, tmp.path());
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(Inked(page.copy(0, 0, page.width(), page.height() / 2)), 2000);
}

// The view choices of the screens that the owner of the open measurement keeps are the ones
// the report follows with no window: the curve kind, the size of the contact-time diagram and
// the proportions of the picture shown.
TEST_F(WindowlessPrints, WalkwayReportFollowsTheViewChoicesWithNoWindow) {
    StoreAndOpenWalk();
    TViewChoices& c = OpenMeasurement().Choices();
    const auto graph = [] { return PrintMrvxDetail().Item("ppGraph").picture.toImage(); };
    // The charts' anti-aliasing varies by a few pixels from one drawing to the next.
    const auto differing = refpages::DifferingPixels;
    const QImage forces = graph();
    const int area = forces.width() * forces.height();
    c.WalkCurve = 3;
    const QImage maxima = graph();
    EXPECT_GT(differing(maxima, forces), area / 50);
    c.WalkCurve = 0;
    EXPECT_LT(differing(graph(), forces), area / 500);
    c.WalkDiagramSize = QSize(900, 104);
    EXPECT_EQ(PrintMrvxDetail().Item("ppBargraph").picture.toImage().size(), QSize(900, 104));
    c.PropSample = 2;
    const auto report = PrintMrvxDetail();
    const TReportItem& map = report.Item("ppCarto");
    EXPECT_NEAR(map.rect.width(), 2 * map.rect.height(), 1e-6);
    EXPECT_TRUE(NoWindow());
}

// Without a walkway measurement the report says so instead of printing an empty page.
TEST_F(WindowlessPrints, WalkwayReportNeedsAWalkwayMeasurement) {
    OpenMeasurement().InitFromType("S");
    EXPECT_THROW(PrintMrvxDetail(), TReportError);
    OpenMeasurement().Clear();
    EXPECT_THROW(PrintMrvxDetail(), TReportError);
}

// A recorded pass of the multiple-pass capture printed from its values: its own results and
// spatio-temporal rows, its maximum image as the map; without a pass the print is refused.
TEST_F(WindowlessPrints, PassReportOfARecordedPassNeedsNoWindow) {
    const TSampleList images = gaitfixture::record(Walk());
    const std::unique_ptr<TSample> max = images.ComputeMax();
    TWalkPass pass;
    pass.images = &images;
    pass.max = max.get();
    pass.results = FillResTrack(images, 64);
    const TReport r = BuildMrvxDetail(PassReportView(pass), ReadReportData(*data), {});
    ASSERT_TRUE(NoWindow());
    const QString pdf = tmp.filePath(QStringLiteral("pass.pdf"));
    WriteReportPdf(r, pdf);
    const QString text = pdftest::Text(pdf);
    const auto grid = WalkResultsGrid(pass.results);
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(Line(text, QStringLiteral("P.Moy")).contains(grid[1][std::size_t(c)].trimmed()))
            << Line(text, QStringLiteral("P.Moy")).toStdString();
    TResTrack res(images, *max);
    res.Calculate();
    res.FillRectFoot();
    ExpectSpatioTemporalRows(text, res);
    EXPECT_GT(Inked(r.Item("ppCarto").picture.toImage()), 500);
    EXPECT_THROW(PassReportView(TWalkPass{}), TReportError);
}

// The scan variant of the static report lays the superposition it is given in the footprint's
// frame, with no window: a magenta band drawn on it is on paper.
TEST_F(WindowlessPrints, ScanReportShowsTheGivenSuperpositionWithNoWindow) {
    auto acq = TgAcquisition::Create(QStringLiteral("S"));
    static_cast<TAcqStatique&>(*acq).sample = std::make_unique<TSample>(StandingImage(48, 48));
    data->tMes->Append();
    data->tMes->SetField("TYPE", "S");
    data->tMes->SetField("HEURE", QTime(9, 15, 0));
    data->tMes->SetField("NBIMAGE", 1);
    data->tMes->SetField("ID_PLA", 1515);
    TgAcquisition::SaveToDB(*acq);
    OpenMeasurement().Clear();
    OpenMeasurement().InitFromDB();
    const auto magenta = [](const QImage& page) {
        int n = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                n += c.red() > 200 && c.green() < 60 && c.blue() > 200;
            }
        return n;
    };
    QImage soles(400, 300, QImage::Format_RGB888);
    soles.fill(Qt::white);
    for (int y = 120; y < 180; ++y)
        for (int x = 0; x < 400; ++x)
            soles.setPixelColor(x, y, QColor(255, 0, 255));
    const struct {
        QImage superposition;
        bool shown;
    } cases[] = {{soles, true}, {QImage(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const TReport r = PrintStaticScan(c.superposition);
        ASSERT_TRUE(NoWindow());
        const QString pdf = tmp.filePath(QStringLiteral("scan%1.pdf").arg(c.shown));
        WriteReportPdf(r, pdf);
        const QImage page = pdftest::Render(pdf, 1, 96, tmp.path());
        ASSERT_FALSE(page.isNull());
        if (c.shown)
            EXPECT_GT(magenta(page), 2000);
        else
            EXPECT_EQ(magenta(page), 0);
    }
}

// The video report of a stored posture measurement made from what the video page shows, with no
// window: the frame and its time on paper, the values of the page's image as the results
// compute them; without the page the report is refused.
TEST_F(WindowlessPrints, VideoReportOfWhatThePageShowsNeedsNoWindow) {
    auto acq = TgAcquisition::Create(QStringLiteral("P"));
    const TSample standing = StandingImage(48, 48);
    for (int i = 0; i < 12; ++i)
        static_cast<TAcqPosturo&>(*acq).SampleList.Add(std::make_unique<TSample>(SwayFrame(standing, i)));
    data->tMes->Append();
    data->tMes->SetField("TYPE", "P");
    data->tMes->SetField("HEURE", QTime(9, 15, 0));
    data->tMes->SetField("NBIMAGE", 12);
    data->tMes->SetField("FREQUENCE", 10);
    data->tMes->SetField("DUREE", 1200);
    data->tMes->SetField("ID_PLA", 1515);
    TgAcquisition::SaveToDB(*acq);
    OpenMeasurement().Clear();
    OpenMeasurement().InitFromDB();
    const TAcqPosturo& posture = *OpenMeasurement().Posture();
    TVideoShown shown;
    shown.frame = QImage(320, 240, QImage::Format_RGB888);
    shown.frame.fill(QColor(255, 0, 255));
    shown.time = QStringLiteral("00:01.500");
    shown.image = 5;
    const TReport r = PrintVideo(shown);
    ASSERT_TRUE(NoWindow());
    const TGlobalValues g =
        ComputeGlobal(posture.SampleList.Get(4), 64, std::uint32_t(std::max(posture.SommeMax, 0)));
    const QString surface = FormatValue(lSurfFormat, g.Surface);
    EXPECT_TRUE(r.Item("ppVideoSurf").text.startsWith(surface)) << r.Item("ppVideoSurf").text.toStdString();
    const QString pdf = tmp.filePath(QStringLiteral("video.pdf"));
    WriteReportPdf(r, pdf);
    const QString text = pdftest::Text(pdf).simplified();
    for (const QString& s : {QStringLiteral("Capture vidéo"), QStringLiteral("Temps : 00:01.500"), surface,
                             FormatValue(lPressureFormat, g.PMax)})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    const QImage page = pdftest::Render(pdf, 1, 96, tmp.path());
    int magenta = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            magenta += c.red() > 200 && c.green() < 60 && c.blue() > 200;
        }
    EXPECT_GT(magenta, 20000);
    EXPECT_GT(Inked(r.Item("ppVideoFeet").picture.toImage()), 100);
    const auto keep = ReportsPorts.VideoShown;
    ReportsPorts.VideoShown = nullptr;
    EXPECT_THROW(PrintVideo(), TReportError);
    ReportsPorts.VideoShown = keep;
}

} // namespace
