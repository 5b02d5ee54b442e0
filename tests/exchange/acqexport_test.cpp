// The automatic export after each save of the acquisition page on simulated plates: the page's
// hook loads the saved row into a real analysis host and the recipe's files appear in the
// export root, read back by their readers.
#include "acquisition/page_fixture.h"
#include "analysis/anadyn.h"
#include "analysis/anapost.h"
#include "analysis/anasta.h"
#include "analysis/host_rig.h"
#include "common/ffprobe.h"
#include "exchange/forms.h"
#include "exchange/kxexport.h"
#include "model/inifile.h"

#include <QDir>
#include <QImageReader>
#include <QStackedWidget>
#include <QToolButton>

namespace {

class AcquisitionExport : public AcquiPageTest {
protected:
    void SetUp() override {
        AcquiPageTest::SetUp();
        if (HasFatalFailure()) return;
        savedLink = LinkPath;
        root = tmp.filePath("export");
        QDir().mkpath(root);
        LinkPath = root + "/";
        gTblAcquisition = data->tMes.get();
        rig.Make(*data, errors, [](TfmAnalyse& h) {
            h.AddScreen(new TfmAnaSta(h, h.Screens));
            h.AddScreen(new TfmAnaPost(h, h.Screens));
            h.AddScreen(new TfmAnaDyn(h, h.Screens));
        });
        exporter = std::make_unique<TCadenoExport>();
        aKxExport = exporter.get();
        ConnectExportToAnalysis(*host, *exporter, nullptr);
        exporter->Services.ShowMessage = [this](const QString& t) { messages << t; };
        QFile recipe(ExePath + "exportcfg.xml");
        ASSERT_TRUE(recipe.open(QIODevice::WriteOnly));
        recipe.write(R"(<export>
  <configuration><file_struct>date_patient_id</file_struct></configuration>
  <item name="all patient" enable="1"/>
  <item name="static carto" enable="1"><file_ext>jpg</file_ext></item>
  <item name="static matrix" enable="1"><file_ext>txt</file_ext></item>
  <item name="dynamic apd" enable="1"/>
  <item name="dynamic video" enable="1"/>
  <item name="posturo iso" enable="1"><file_ext>bmp</file_ext></item>
  <item name="posturo matrix" enable="1"><file_ext>dat</file_ext></item>
</export>)");
    }
    void TearDown() override {
        aKxExport = nullptr;
        exporter.reset();
        page.reset();
        rig.Release();
        gTblAcquisition = nullptr;
        LinkPath = savedLink;
        AcquiPageTest::TearDown();
    }
    void Page(const TAcqParams& params = {}) {
        MakePage(params);
        page->Hooks.AutoExport = &AutoExportSaved;
    }
    // The folder and file prefix of the stored row.
    QString Base() {
        const QString folder =
            root + "/" + QDate::currentDate().toString("yyMMdd") + "/" + data->tPat->AsString("PK_PAT");
        return folder + "/" + TimePrefix(data->tMes->FieldByName("HEURE").toTime());
    }

    std::unique_ptr<TfmAnalyse> host;
    std::unique_ptr<TfmLoad> load;
    analysis_fixture::THostRig rig{host, load};
    std::unique_ptr<TCadenoExport> exporter;
    QString root, savedLink;
    QStringList errors, messages;
};

TEST_F(AcquisitionExport, StaticSavedOnABoardIsExported) {
    BoardPlate(1515);
    Page();
    page->B_New->click();
    ASSERT_TRUE(WaitFor([&] { return page->FramesShown >= 2; }));
    page->B_Acqui->click();
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }));
    ASSERT_TRUE(page->LastStored.isValid()) << prompts.join("|").toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const QString B = Base();
    EXPECT_EQ(TIniFile(B + ".ini").ReadString("Measurement", "MeasurementId", {}),
              page->LastStored.toString());
    QImageReader picture(B + "_STA_car.jpg");
    EXPECT_EQ(picture.size(), QSize(400, 400)) << B.toStdString();
    QFile matrix(B + "_STA_MAT.txt");
    ASSERT_TRUE(matrix.open(QIODevice::ReadOnly));
    EXPECT_EQ(matrix.readAll(), ImageMatrixBytes(*gAcqStatique->sample, fmDECIMAL, true));
}

TEST_F(AcquisitionExport, DynamicAndPostureSavedOnABoardAreExported) {
    BoardPlate(1515);
    TAcqParams params;
    params.FreqAcq = 100;
    params.NbImgAcq = 30;
    params.DureeAcq = 300;
    Page(params);
    answers = {true, true, true, true};
    page->B_NewClick(1);
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 60000)) << prompts.join("|").toStdString();
    ASSERT_TRUE(page->LastStored.isValid());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    QString B = Base();
    for (const char* side : {"_DL.apd", "_DR.apd"}) {
        QFile apd(B + side);
        ASSERT_TRUE(apd.open(QIODevice::ReadOnly)) << side;
        const QByteArray text = apd.readAll();
        EXPECT_TRUE(text.contains("TimeDiff=10.0\r\n")) << side;
        EXPECT_TRUE(text.contains("[Data1]\r\n")) << side;
    }
    for (const char* name : {"_VL.avi", "_VR.avi"}) {
        const test_video::ProbedVideo v = test_video::Probe(B + name);
        ASSERT_TRUE(v.ok) << name << v.error.toStdString();
        EXPECT_EQ(v.frameRate, "100/1");
    }

    // Posture: the page is made again for its parameters.
    page.reset();
    delete fmType;
    delete fmProgress;
    fmType = nullptr;
    fmProgress = nullptr;
    params.FreqAcq = 20;
    params.DureeAcq = 1000;
    Page(params);
    page->B_NewClick(2);
    ASSERT_TRUE(WaitFor([&] { return page->FramesShown >= 1; }));
    page->B_Acqui->click();
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 60000));
    ASSERT_TRUE(page->LastStored.isValid());
    B = Base();
    EXPECT_EQ(QImageReader(B + "_POS_iso.bmp").format(), "bmp");
    QFile matrix(B + "_POS_MAT.dat");
    ASSERT_TRUE(matrix.open(QIODevice::ReadOnly));
    EXPECT_EQ(matrix.size(), qint64(gAcqPosturo->SampleList.Count()) * 48 * 48);
    EXPECT_EQ(TIniFile(B + ".ini").ReadString("Measurement", "MeasurementId", {}),
              page->LastStored.toString());
}

} // namespace
