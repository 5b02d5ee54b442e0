// The mosaic and butterfly reports printed from their screens' print buttons on stored
// measurements of a real database, read back with pdftotext and pdftoppm; a picture of each
// page is left under the build folder for a person to look at.
#include "analyses/butterfly.h"
#include "analyses/mosaic.h"
#include "analyses/ports.h"
#include "analysis/anadyn.h"
#include "analysis/analysis_fixture.h"
#include "analysis/host_rig.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "app/records/loadmesure.h"
#include "model/acquisition.h"
#include "model/palette.h"
#include "model/settings.h"
#include "program/reportforms.h"
#include "report_fixture.h"
#include "reports/pdf_util.h"
#include "reports/printmosaic.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace analysis_fixture;

namespace {

// Drives the print buttons of the two screens on synthetic measurements and judges the PDF by its
// text and by the ink found in chosen regions. SetUp adds the rows, connects the print ports and
// docks the screens; a test then saves a posture or dynamic measurement, opens it on a page of the
// analysis window, prints and reads back. Printed has to come before Inked in a test, because it
// renders the page image. The screen pointers are filled by the callback given to the rig and hold
// only until TearDown.
class MosaicReports : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        palette->palette().SetGrayScale(false); // as the options set it at start-up
        AddRow(*data->tClefs, {{"NOM", "Cabinet Podologique du Marché"}});
        AddRow(*data->tPat, {{"NOM", "LEFÈVRE"}, {"PRENOM", "Anaïs"}, {"PIED", "Droit"}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2026, 3, 4)}, {"POIDS", 72}, {"INTITULE", "Bilan annuel"}});
        ConnectMosaicAndButterflyPrint();
        // The callback receives the analysis window and fills it; the two screens are kept in the
        // fixture so that tests can reach their buttons and fields directly.
        rig.Make(*data, errors, [this](TfmAnalyse& h) {
            h.AddScreen(new TfmAnaDyn(h, OpenMeasurement(), h.Screens));
            fmButterfly = new TfmButterfly(h.TS_Butterfly);
            DockButterfly(h, *fmButterfly, OpenMeasurement());
            fmMosaiq = new TfmMosaiq(h, OpenMeasurement(), h.TS_Mosaique);
            DockMosaic(h, *fmMosaiq);
        });
    }
    // The print ports are globals, so they are cleared before the base fixture goes down. The
    // screen pointers are only set to null here, not deleted.
    void TearDown() override {
        AnalysesPorts.PrintMosaic = nullptr;
        AnalysesPorts.PrintButterfly = nullptr;
        ReportFixture::TearDown();
        fmButterfly = nullptr;
        fmMosaiq = nullptr;
    }
    // InitFromType comes first so that Posture() has a list to fill. Every frame is derived from
    // one base image and its index; 30 frames at 50 Hz make 0.6 s.
    void SavePosture(int frames) {
        OpenMeasurement().InitFromType("P");
        const TSample base = StandingImage(48, 48);
        for (int i = 0; i < frames; ++i)
            OpenMeasurement().Posture()->SampleList.Add(std::make_unique<TSample>(SwayFrame(base, i)));
        Save("P", frames, 50);
    }
    // Cuts each swaying frame at column 24 into two full-size 48 x 48 images: left keeps columns 0
    // to 23, right keeps 24 to 47, and the rest is zero.
    void SaveDynamic(int frames) {
        OpenMeasurement().InitFromType("D");
        const TSample base = StandingImage(48, 48);
        for (int i = 0; i < frames; ++i) {
            // right is copied while left is still whole; a copy taken after the loop would have
            // lost its own half.
            TSample left = SwayFrame(base, i), right = left;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 48; ++x) {
                    // Pixels are stored row by row: x = 30, y = 2 is index 126, zeroed in left and
                    // kept in right.
                    left.Buffer[std::size_t(x + y * 48)] = x < 24 ? left.Buffer[std::size_t(x + y * 48)] : 0;
                    right.Buffer[std::size_t(x + y * 48)] =
                        x >= 24 ? right.Buffer[std::size_t(x + y * 48)] : 0;
                }
            OpenMeasurement().Dynamic()->SampleLeft.Add(std::make_unique<TSample>(left));
            OpenMeasurement().Dynamic()->SampleRight.Add(std::make_unique<TSample>(right));
        }
        Save("D", frames, 100);
    }
    void Save(const char* code, int frames, int freq) { SaveMeasure(code, frames, freq); }
    // Page 1 is used for the mosaic and 6 for the butterfly. Events are processed twice so that
    // work posted during the first pass also runs before the test goes on.
    void Open(int page) {
        ReportFixture::Open();
        host->pcAnalyse->setCurrentIndex(page);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // Returns an empty string when nothing was printed, so the text checks that follow fail
    // instead of reading a file that is not there.
    QString Printed(const QString& golden) {
        const QString pdf = TakePrinted();
        if (pdf.isEmpty()) return {};
        EXPECT_EQ(pdftest::Pages(pdf), 1);
        page = pdftest::Render(pdf, 1, 96, out.path());
        EXPECT_TRUE(page.save(pdftest::GoldenFolder() + "/" + golden + ".png"));
        return pdftest::Text(pdf);
    }
    // Fixes the header height to the compact one, so tests give their regions without adding it.
    int Inked(const QRectF& region) const { return ReportFixture::Inked(region, kCompactHeaderHeight); }
};

TEST_F(MosaicReports, ChosenCellsPrintFramedAtTheirPlacesWithTheKeyTimesOfADynamicStep) {
    SaveDynamic(40);
    Open(1);
    TfmMosaiq& m = *fmMosaiq;
    ASSERT_TRUE(m.B_Print->isEnabled());
    // Cells 1, 2 and 5 chosen; cell 5 names an image past the recording (taken as its last).
    m.Img_Sel = {3, 17, 0, 0, 999, 0, 0, 0, 0};
    m.nbImg = 5;
    // At 100 frames per second frame 12 falls at 120 ms, and the 15 frames from 25 to 40 are 37.5
    // % of the 40 recorded; both numbers are looked for in the text below.
    m.tabTime = {1, 12, 25, 40};
    m.Times = MosaicTimes(m.tabTime, 100, 40);
    m.B_PrintClick();
    // Built from the choices held by the measurement, not from the screen fields set above, hence
    // after the print click.
    const TMosaicReportView view = MosaicReportViewOf(OpenMeasurement(), OpenMeasurement().Choices().Mosaic);
    EXPECT_FALSE(view.cells[0].isNull());
    EXPECT_FALSE(view.cells[4].isNull());
    EXPECT_TRUE(view.cells[2].isNull());
    const QString text = Printed("report_mosaic_dynamic");
    EXPECT_TRUE(text.contains("Mosaïque"));
    EXPECT_TRUE(text.contains("LEFÈVRE"));
    for (const char* s : {"T1", "T4", "Ph1", "Ph3", "120", "37.5"})
        EXPECT_TRUE(text.contains(s)) << s;
    // Cells 1, 2 and 5 are inked, cell 3 and 9 are blank.
    const double w = 745.7, x0 = (w - 707) / 2, y0 = kCompactDetailTop + 30;
    // The grid has three columns with a pitch of 236. Cell index 4 is column 1, row 1, so it
    // starts 246 right of x0 and 246 below y0. The inset of 10 and the side of 210 keep frames and
    // neighbouring cells out of the count, which lets a blank cell be exactly 0.
    const auto cell = [&](int i) {
        return QRectF(x0 + (i % 3) * 236 + 10, y0 + (i / 3) * 236 + 10, 210, 210);
    };
    EXPECT_GT(Inked(cell(0)), 500);
    EXPECT_GT(Inked(cell(1)), 500);
    EXPECT_GT(Inked(cell(4)), 500);
    EXPECT_EQ(Inked(cell(2)), 0);
    EXPECT_EQ(Inked(cell(8)), 0);
    EXPECT_TRUE(m.B_Print->isEnabled());
}

TEST_F(MosaicReports, APostureMosaicWithoutChoicePrintsTheWholeMosaicAndNoKeyTimes) {
    SavePosture(30);
    Open(1);
    // No image is selected first, so Img_Sel stays as the screen opened it.
    fmMosaiq->B_Print->click();
    const QString text = Printed("report_mosaic_posture");
    EXPECT_TRUE(text.contains("Mosaïque"));
    EXPECT_FALSE(text.contains("Ph1"));
    EXPECT_FALSE(text.contains("T1"));
    EXPECT_GT(Inked(QRectF(100, kCompactDetailTop + 60, 500, 500)), 5000);
}

TEST_F(MosaicReports, ButterflyReportPrintsTheDiagramAsDrawnOnWhite) {
    SaveDynamic(30);
    Open(6);
    // click() does nothing on a disabled button, so this stops the test here with a clear cause.
    ASSERT_TRUE(fmButterfly->B_Print->isEnabled());
    fmButterfly->B_Print->click();
    const QString text = Printed("report_butterfly");
    EXPECT_TRUE(text.contains("Analyse dynamique"));
    EXPECT_TRUE(text.contains("LEFÈVRE"));
    EXPECT_GT(Inked(QRectF(150, kCompactDetailTop + 60, 440, 440)), 2000);
    // Nothing of another window can be in it: the picture is the diagram's own rendering.
    const QImage picture = fmButterfly->PrintPicture(200);
    // In a picture 200 pixels high, row 199 is the last: this samples the bottom left corner,
    // where only the background shows.
    EXPECT_EQ(picture.pixelColor(1, 199), QColor(Qt::white));
}

} // namespace
