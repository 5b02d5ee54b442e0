// The static, posture and dynamic reports of a stored measurement made with no window in
// existence, following the view choices the screens leave with the open measurement's owner
// (split line, curves shown, images of the feet, phases): the measurement is read back from a
// real database into the open measurement and the reports are written to PDF and read back
// with pdftotext and pdftoppm.
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "model/acquisition.h"
#include "model/palette.h"
#include "model/settings.h"
#include "reports/pdf_util.h"
#include "reports/printanalysis.h"
#include "reports/printdynscreen.h"
#include "reports/printmono.h"
#include "reports/printreferto.h"
#include "reports/reportrender.h"
#include "reports/stored_fixture.h"
#include "results/dynview.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QTime>

#include <memory>

using namespace analysis_fixture;

namespace {

class StoredMono : public StoredMeasurementFixture {
protected:
    void SetUp() override {
        keepLanguage = CurLg;
        CurLg = 5;
        StoredMeasurementFixture::SetUp();
        OpenMeasurement().Choices() = TViewChoices{};
        RefertoEditor = [](const QString&, const QString& text) { return text; };
    }
    void TearDown() override {
        RefertoEditor = nullptr;
        PrintRedirect = {};
        CurLg = keepLanguage;
        StoredMeasurementFixture::TearDown();
        OpenMeasurement().Choices() = TViewChoices{};
    }
    // Pixels of a picture that differ from its top-left corner (its background).
    static int Inked(const QImage& picture) {
        if (picture.isNull()) return 0;
        const QRgb back = picture.pixel(0, 0);
        int inked = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                inked += picture.pixel(x, y) != back;
        return inked;
    }

    int keepLanguage = 0;
};

// The static report takes the split line where the static screen left it: the front and back
// shares of each foot move with the line, and the report of the default line is the one of a
// line halfway.
TEST_F(StoredMono, StaticReportFollowsTheSplitLineWithNoWindow) {
    StoreAndOpen("S", 1);
    const auto shares = [](double split) {
        OpenMeasurement().Choices().StaticSplit = split;
        return CurrentStaticReportView().figures.repart;
    };
    const auto high = shares(0.3), middle = shares(0.5), low = shares(0.7);
    ASSERT_TRUE(NoWindow());
    EXPECT_NE(high, low);
    EXPECT_NE(high, middle);
    OpenMeasurement().Choices() = TViewChoices{};
    EXPECT_EQ(CurrentStaticReportView().figures.repart, middle);
    // Each foot's two shares still make the foot's whole load.
    for (const auto& r : {high, low})
        EXPECT_NEAR(r[0] + r[1], middle[0] + middle[1], 1.0);
}

// The posture report shows the curves chosen on the posture screen: both deviation curves, or
// the one tall instability curve.
TEST_F(StoredMono, PostureReportShowsTheCurvesChosenWithNoWindow) {
    StoreAndOpen("P", 12);
    for (int graph : {0, 1}) {
        SCOPED_TRACE(graph);
        OpenMeasurement().Choices().PostureGraph = graph;
        const TReport r = PrintPosturo();
        ASSERT_TRUE(NoWindow());
        EXPECT_TRUE(r.Item("ppPosturoGraph1").visible);
        EXPECT_EQ(r.Item("ppPosturoGraph2").visible, graph == 0);
        const QString pdf = tmp.filePath(QStringLiteral("posture%1.pdf").arg(graph));
        WriteReportPdf(r, pdf);
        EXPECT_TRUE(pdftest::Text(pdf).contains(QStringLiteral("MARTIN")));
    }
}

// The dynamic one-page report of a stored step with no window: the feet painted at the images
// chosen on the dynamic screen (the first image shows the heel only, the maximum image the
// whole foot), the phases when the screen shows them, the CPEI of the results in the text.
TEST_F(StoredMono, DynamicReportFollowsTheImagesAndPhasesWithNoWindow) {
    StoreAndOpen("D", 30);
    const TAcqDynamique& acq = *OpenMeasurement().Dynamic();
    ASSERT_TRUE(acq.ResLeft);
    const auto left = [](int image, bool phases) {
        OpenMeasurement().Choices().DynImageLeft = image;
        OpenMeasurement().Choices().DynPhases = phases;
        return PrintDyn2(0);
    };
    const TReport first = left(1, false);
    ASSERT_TRUE(NoWindow());
    const TReport whole = left(acq.SampleLeft.Count() + 1, true);
    const int heel = Inked(first.Item("ppDyn2Image1").picture.toImage());
    const int foot = Inked(whole.Item("ppDyn2Image1").picture.toImage());
    EXPECT_GT(heel, 0);
    EXPECT_GT(foot, heel);
    EXPECT_FALSE(first.Item("ppDyn2_PhasesL").visible);
    EXPECT_TRUE(whole.Item("ppDyn2_PhasesL").visible);
    const QString pdf = tmp.filePath(QStringLiteral("dyn2.pdf"));
    WriteReportPdf(whole, pdf);
    const QString text = pdftest::Text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("MARTIN"))) << text.toStdString();
    const TCpeiPanel cpei = ComputeCpeiPanel(acq.ResLeft->Cpei, false, tfLeft);
    EXPECT_TRUE(text.contains(cpei.Value)) << cpei.Value.toStdString() << "\n" << text.toStdString();
    const QImage page = pdftest::Render(pdf, 1, 60, tmp.path());
    EXPECT_GT(Inked(page), 0);
}

// The dynamic synthesis of a stored step with no window: its three pages, the automatic text on
// the last one, printed through the print folder.
TEST_F(StoredMono, DynamicSynthesisNeedsNoWindow) {
    StoreAndOpen("D", 30);
    PrintRedirect = {tmp.path(), {}};
    RefertoEditor = [](const QString&, const QString& text) { return text + "\nContrôle dans six mois."; };
    const TReport r = PrintSynthDyn(0);
    ASSERT_TRUE(NoWindow());
    ASSERT_EQ(PrintRedirect.files.size(), 1u);
    const QString pdf = PrintRedirect.files.back();
    EXPECT_EQ(pdftest::Pages(pdf), 3);
    const QString text = pdftest::Text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Contrôle dans six mois."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("MARTIN")));
    EXPECT_EQ(globalDrawMode, DrawModeNormal);
}

} // namespace
