// The butterfly, the mosaic and the playback speed on the analysis host: stored dynamic and
// walkway measurements of a real database opened through the measurement browser, the
// butterfly of a multiple dynamic capture, and the pictures a person looks at.
#include "acquisition/ports.h"
#include "acquisition/xacqdyn.h"
#include "analyses/anamrvx.h"
#include "analyses/anazone.h"
#include "analyses/butterfly.h"
#include "analyses/forms.h"
#include "analyses/mosaic.h"
#include "analyses/speed.h"
#include "analysis/anadyn.h"
#include "analysis/analysis_fixture.h"
#include "analysis/dynphases.h"
#include "analysis/forms.h"
#include "analysis/host_rig.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "app/mainwindow_fixture.h"
#include "app/records/loadmesure.h"
#include "app/records_testutil.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/login.h"
#include "app/shell/mainwindow.h"
#include "common/simpass.h"
#include "model/acquisition.h"
#include "model/gaitfixture.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/settings.h"
#include "program/acquisitionports.h"
#include "program/shellhooks.h"
#include "results/mosaicpicture.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

using namespace analysis_fixture;

namespace {

using analysis_fixture::kPlate;
constexpr int kWalkway = 1484; // 192 x 64 sensors
constexpr int kButterflyPage = 6, kMosaicPage = 1;

// Frame i of n of one step: the foot's template rolling from the heel to the toes.
TSample StepFrame(int i, int n) {
    TStepLayout at;
    at.varyLoad = false;
    return RollingStepFrame(i, n, at);
}

void AddStep(TSampleList& l, int n) {
    for (int i = 0; i < n; ++i)
        l.Add(std::make_unique<TSample>(StepFrame(i, n)));
}

bool NonBlack(const QImage& img) {
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3)
            if (qGray(img.pixel(x, y)) > 30) return true;
    return false;
}

// Grey pixels (the maximum images behind the frames).
int Grey(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) > 30 && qRed(p) < 200) ++n;
        }
    return n;
}

class ButterflyMosaic : public DatabaseFixture {
protected:
    void SetUp() override {
        InitMetrique(0, 0);
        CurFilter = 5;
        globalDrawMode = DrawModeNormal;
        modeExpert = true;
        DatabaseFixture::SetUp();
        palette = std::make_unique<PaletteOwner>();
        palette->palette().SetGrayScale(false);
        AddRow(*data->tPat, {{"NOM", "DURAND"}, {"PRENOM", "Marc"}, {"PIED", "Droit"}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 3, 1)}, {"POIDS", 80}});
        gTblAcquisition = data->tMes.get();
        rig.Make(*data, errors, [this](TfmAnalyse& h) {
            dyn = new TfmAnaDyn(h, OpenMeasurement(), h.Screens);
            h.AddScreen(dyn);
            fmButterfly = new TfmButterfly(h.TS_Butterfly);
            DockButterfly(h, *fmButterfly, OpenMeasurement());
            fmMosaiq = new TfmMosaiq(h, OpenMeasurement(), h.TS_Mosaique);
            fmMosaiq->ReportError = [this](const QString& t) { errors << t; };
            DockMosaic(h, *fmMosaiq);
        });
        ASSERT_TRUE(ini.isValid());
        iniFile = ini.filePath("vantrid10.ini");
        speed = std::make_unique<TfmSpeed>(OpenMeasurement(), iniFile);
        fmSpeed = speed.get();
        ConnectSpeed(*speed, host.get());
    }
    void TearDown() override {
        speed.reset();
        rig.Release();
        fmButterfly = nullptr;
        fmMosaiq = nullptr;
        gTblAcquisition = nullptr;
        OpenMeasurement().Clear();
    }
    QVariant Save(const char* type, int nbImages, int freq, int plate) {
        data->tMes->Append();
        data->tMes->SetField("TYPE", type);
        data->tMes->SetField("NBIMAGE", nbImages);
        data->tMes->SetField("FREQUENCE", freq);
        data->tMes->SetField("DUREE", nbImages * 1000 / freq);
        data->tMes->SetField("ID_PLA", plate);
        OpenMeasurement().SaveToDB();
        return data->tMes->KeyValue();
    }
    QVariant SaveDynamic(int nLeft, int nRight) {
        OpenMeasurement().InitFromType("D");
        AddStep(OpenMeasurement().Dynamic()->SampleLeft, nLeft);
        AddStep(OpenMeasurement().Dynamic()->SampleRight, nRight);
        return Save("D", std::min(nLeft, nRight), 100, kPlate);
    }
    QVariant SaveWalkway(int steps) {
        gaitfixture::Gait g;
        g.Steps = steps;
        g.StepLength = 400;
        OpenMeasurement().InitFromType("T");
        OpenMeasurement().Walkway()->SampleList = gaitfixture::record(g);
        return Save("T", OpenMeasurement().Walkway()->SampleList.Count(), g.Freq, kWalkway);
    }
    void Open() {
        ASSERT_TRUE(load->ChangeMesure(true));
        QApplication::processEvents();
    }
    void ShowPage(int index) {
        host->pcAnalyse->setCurrentIndex(index);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    std::unique_ptr<PaletteOwner> palette;
    std::unique_ptr<TfmAnalyse> host;
    TfmAnaDyn* dyn = nullptr;
    std::unique_ptr<TfmLoad> load;
    QStringList errors;
    THostRig rig{host, load};
    QTemporaryDir ini;
    QString iniFile;
    std::unique_ptr<TfmSpeed> speed;
};

TEST_F(ButterflyMosaic, DynamicButterflyOpensOnTheGlobalFrameAndNextNeverReachesIt) {
    const ScopedSetting whole(prefs::DynGlo, true); // "Image globale", as the options choose it
    SaveDynamic(30, 26);
    Open();
    ShowPage(kButterflyPage);
    TfmButterfly& b = *fmButterfly;
    ASSERT_EQ(b.theNbImages, 56);
    EXPECT_EQ(b.theNumImage, 57); // the global frame
    EXPECT_TRUE(b.B_Ana_Last->isVisibleTo(&b));
    ASSERT_FALSE(b.pDessinBut->Picture.isNull());
    EXPECT_EQ(b.pDessinBut->Picture.width(), b.pDessinBut->Picture.height());
    EXPECT_TRUE(NonBlack(b.pDessinBut->Picture));
    b.pDessinBut->Picture.save(GoldenFolder() + "/butterfly_dynamic_global.png");
    // Both maxima side by side: load in each half of the global picture.
    const QImage& g = b.pDessinBut->Picture;
    EXPECT_TRUE(NonBlack(g.copy(0, 0, g.width() / 2, g.height())));
    EXPECT_TRUE(NonBlack(g.copy(g.width() / 2, 0, g.width() / 2, g.height())));
    b.B_Ana_Next->click(); // from the global frame back to frame 1
    EXPECT_EQ(b.theNumImage, 1);
    b.B_Ana_Last->click();
    b.B_Ana_Prev->click();
    EXPECT_EQ(b.theNumImage, 56);
    b.B_Ana_Next->click();
    EXPECT_EQ(b.theNumImage, 1);
    for (int i = 0; i < 40; ++i)
        b.B_Ana_Next->click();
    b.pDessinBut->Picture.save(GoldenFolder() + "/butterfly_dynamic_frame41.png");
    // A right-foot frame over both maxima in grey: the left half holds only the grey one.
    const QImage& f = b.pDessinBut->Picture;
    EXPECT_GT(Grey(f.copy(0, 20, f.width() / 2 - 40, f.height() - 20)), 100);
    // The animation advances by the speed's images per tick and wraps to 1.
    speed->tbSpeed->setValue(10); // 100 Hz, +10: 1 ms and 5 images per tick
    EXPECT_EQ(b.nbIncTimer, 5);
    EXPECT_EQ(host->SpeedStep, 5);
    EXPECT_EQ(host->timerAnime->interval(), 1);
    b.theNumImage = 54;
    b.timerAnimeTimer();
    EXPECT_EQ(b.theNumImage, 1);
    // The same measurement again keeps the butterfly; leaving the page stops the animation.
    b.B_Ana_Anime->setChecked(true);
    EXPECT_TRUE(b.timerAnime->isActive());
    ShowPage(0);
    EXPECT_FALSE(b.timerAnime->isActive());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(ButterflyMosaic, WalkwayButterflyLaysTheStepsOverOnePlace) {
    const ScopedSetting whole(prefs::DynGlo, true); // "Image globale", as the options choose it
    SaveWalkway(4);
    Open();
    ASSERT_NE(OpenMeasurement().Walkway(), nullptr);
    ASSERT_TRUE(OpenMeasurement().Walkway()->Res);
    ShowPage(kButterflyPage);
    TfmButterfly& b = *fmButterfly;
    EXPECT_EQ(b.curFrom, bsWalkway);
    EXPECT_EQ(b.theNbImages, OpenMeasurement().Walkway()->SampleList.Count());
    EXPECT_EQ(b.theNumImage, 1);
    EXPECT_FALSE(b.B_Ana_Last->isVisibleTo(&b));
    ASSERT_EQ(b.Butterfly.Glob.Count(), OpenMeasurement().Walkway()->Res->nbFullFeet);
    // A frame of the second step's contact.
    b.theNumImage = OpenMeasurement().Walkway()->Res->startImg[1] + 10;
    b.ImagePaint();
    EXPECT_TRUE(NonBlack(b.pDessinBut->Picture));
    b.pDessinBut->Picture.save(GoldenFolder() + "/butterfly_walkway.png");
    // The walkway screen's entry builds the same butterfly.
    b.Butterfly = TButterfly{};
    ShowWalkwayButterfly(host->LoadedKey, *OpenMeasurement().Walkway());
    EXPECT_EQ(b.theNbImages, OpenMeasurement().Walkway()->SampleList.Count());
}

TEST_F(ButterflyMosaic, MosaicPagesChoosesAndEditsTheKeyTimes) {
    const QVariant key = SaveDynamic(40, 30);
    Open();
    ShowPage(kMosaicPage);
    TfmMosaiq& m = *fmMosaiq;
    ASSERT_EQ(m.CurID, key);
    EXPECT_EQ(m.Range.Start, 1);
    EXPECT_EQ(m.Range.End, 25);
    EXPECT_TRUE(m.gbSelection->isVisibleTo(&m));
    ASSERT_FALSE(m.imgMos->Picture.isNull());
    m.imgMos->Picture.save(GoldenFolder() + "/mosaic_dynamic.png");
    m.B_GoNext->click();
    EXPECT_EQ(m.Range.Start, 16);
    EXPECT_EQ(m.Range.End, 40);
    m.B_GoPrev->click();
    // Clicks on the thumbnails of a 5 x 5 page choose images.
    const QSize cell(m.imgMos->width() / 5, m.imgMos->height() / 5);
    m.MosaicClick(QPoint(cell.width() * 2 + 3, 3), false);
    m.MosaicClick(QPoint(3, cell.height() + 3), false);
    EXPECT_EQ(m.nbImg, 2);
    EXPECT_EQ(m.StaticText[0]->text(), "3");
    EXPECT_EQ(m.StaticText[1]->text(), "6");
    EXPECT_FALSE(m.B_Auto->isEnabled());
    m.B_EraseAll->click();
    m.B_Auto->click();
    EXPECT_EQ(m.Img_Sel, (std::array<int, 9>{1, 5, 10, 15, 20, 25, 30, 35, 40}));
    // Phase mode: image 12 then image 25 of the 40-image left step.
    m.rbPh->setChecked(true);
    EXPECT_TRUE(m.gbPhases->isVisibleTo(&m));
    m.B_ZoomOut->click(); // 6 x 6: images 1 .. 36
    ASSERT_EQ(m.Range.End, 36);
    const QSize c6(m.imgMos->width() / 6, m.imgMos->height() / 6);
    const auto at = [&](int n) {
        return QPoint(((n - 1) % 6) * c6.width() + 3, ((n - 1) / 6) * c6.height() + 3);
    };
    m.MosaicClick(at(12), false);
    m.MosaicClick(at(25), false);
    EXPECT_EQ(m.tabTime, (std::array<int, 4>{1, 12, 25, 40}));
    EXPECT_EQ(m.stT[1]->text(), "120");
    EXPECT_EQ(m.stPHPC[2]->text(), "37.5");
    EXPECT_TRUE(m.timeChanged);
    m.MosaicClick(at(30), false); // T4 set: nothing changes
    EXPECT_EQ(m.tabTime[2], 25);
    // Stored with the measurement; leaving the page refreshes the dynamic screen's phases.
    ShowPage(0);
    EXPECT_EQ(dyn->View.tabTime_G, (TPhaseTimes{1, 12, 25, 40}));
    ShowPage(kMosaicPage);
    m.B_RazPhases->click();
    EXPECT_EQ(m.tabTime, (std::array<int, 4>{-1, -1, -1, -1}));
    ASSERT_TRUE(data->tMes->Locate("PK_MES", key));
    EXPECT_EQ(GetTimeDyn(*data->tMes, tfLeft), (TPhaseTimes{-1, -1, -1, -1}));
    // The right foot: its own recording, the choice cleared.
    m.B_RightFoot->click();
    EXPECT_EQ(m.MosList, &OpenMeasurement().Dynamic()->SampleRight);
    EXPECT_EQ(m.Range.End, 25);
    EXPECT_EQ(m.nbImg, 0);
    // A double click shows that image on the detail page.
    m.MosaicClick(QPoint(3, 3), true);
    EXPECT_EQ(host->pcAnalyse->currentIndex(), 0);
    EXPECT_EQ(host->CurImage, 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// What the mosaic screen shows is kept with the owner of the open measurement as the user
// changes it, and drawn from there the screen's picture is the same to the pixel: the mosaic
// report made from the owner cannot differ from the screen.
TEST_F(ButterflyMosaic, MosaicScreenKeepsWhatItShowsWithTheOwnerAndDrawsFromIt) {
    SaveDynamic(40, 30);
    Open();
    ShowPage(kMosaicPage);
    TfmMosaiq& m = *fmMosaiq;
    const TMosaicChoices& kept = OpenMeasurement().Choices().Mosaic;
    const auto samePicture = [&] {
        QImage drawn(m.imgMos->Picture.size(), QImage::Format_RGB32);
        PaintMosaic(drawn, OpenMeasurement(), kept, m.DrawResMos);
        return drawn == m.imgMos->Picture;
    };
    ASSERT_FALSE(m.imgMos->Picture.isNull());
    EXPECT_EQ(kept.Kind, taDynamic);
    EXPECT_EQ(kept.Foot, tfLeft);
    EXPECT_EQ(kept.Range.End, 25);
    EXPECT_TRUE(samePicture());
    // Paging, the other foot, the automatic choice and the key times reach the owner.
    m.B_RightFoot->click();
    m.B_GoNext->click();
    EXPECT_EQ(kept.Foot, tfRight);
    EXPECT_EQ(kept.Range, m.Range);
    EXPECT_EQ(kept.Range.Count, 30);
    EXPECT_TRUE(samePicture());
    m.B_Auto->click();
    EXPECT_EQ(kept.nbImg, 9);
    EXPECT_EQ(kept.Img_Sel, m.Img_Sel);
    m.rbPh->setChecked(true);
    m.MosaicClick(QPoint(3, 3), false); // the first image of the page
    EXPECT_EQ(kept.tabTime, m.tabTime);
    EXPECT_EQ(kept.tabTime[1], m.Range.Start);
    EXPECT_EQ(MosaicTimesOf(OpenMeasurement(), kept).T[1], m.stT[1]->text());
    EXPECT_TRUE(samePicture()) << "the key time is written on its thumbnail";
    // The printable picture of the whole mosaic is the one the screen paints for printing.
    m.B_EraseAll->click();
    m.ImagePaint(true);
    EXPECT_EQ(MosaicPrintPicture(OpenMeasurement(), kept), m.ImagePrint);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(ButterflyMosaic, WalkwayMosaicHasMoreRowsThanColumnsAndAReloadedMeasurementIsNotUsedStale) {
    SaveWalkway(2);
    Open();
    ShowPage(kMosaicPage);
    TfmMosaiq& m = *fmMosaiq;
    EXPECT_FALSE(m.gbSelection->isVisibleTo(&m));
    EXPECT_FALSE(m.gbPhases->isVisibleTo(&m));
    ASSERT_NE(m.MosList, nullptr);
    ASSERT_FALSE(m.imgMos->Picture.isNull());
    m.imgMos->Picture.save(GoldenFolder() + "/mosaic_walkway.png");
    EXPECT_EQ(m.ImageAt(QPoint(m.imgMos->width() - 2, 2)), 3); // 3 columns of wide thumbnails
    // Another measurement loaded while the page stays: the old recording is dropped.
    ShowPage(0);
    OpenMeasurement().Clear();
    EXPECT_EQ(m.ImagePaint(false), -5);
    EXPECT_EQ(m.MosList, nullptr);
}

TEST_F(ButterflyMosaic, ZoomedWalkwayMosaicDrawsAndReachesEveryImageOfThePage) {
    SaveWalkway(2);
    Open();
    ShowPage(kMosaicPage);
    TfmMosaiq& m = *fmMosaiq;
    ASSERT_NE(m.MosList, nullptr);
    ASSERT_GT(m.MosList->Count(), 25);
    m.B_ZoomIn->click(); // 4 x 4 images of three times wider than high
    ASSERT_EQ(m.Range.Start, 1);
    ASSERT_EQ(m.Range.End, 16);
    const QImage picture = m.imgMos->Picture;
    ASSERT_FALSE(picture.isNull());
    // Every image of the page lies on the picture, where a click finds it.
    std::set<int> reached;
    QRect last;
    for (int y = 0; y < m.imgMos->height(); y += 3)
        for (int x = 0; x < m.imgMos->width(); x += 3)
            if (const int n = m.ImageAt(QPoint(x, y))) {
                reached.insert(n);
                if (n == 16) last |= QRect(x, y, 1, 1);
            }
    EXPECT_EQ(int(reached.size()), 16);
    ASSERT_FALSE(last.isEmpty()) << "the last image has a place on the picture";
    ASSERT_TRUE(picture.rect().contains(last));
    // Its thumbnail is drawn there (not the bare background), and a click chooses it.
    const QRgb background = picture.pixel(picture.width() - 1, picture.height() - 1);
    int drawn = 0;
    for (int y = last.top(); y <= last.bottom(); ++y)
        for (int x = last.left(); x <= last.right(); ++x)
            drawn += picture.pixel(x, y) != background;
    EXPECT_GT(drawn, last.width() * last.height() / 50);
    picture.save(GoldenFolder() + "/mosaic_walkway_zoomed.png");
    m.MosaicClick(last.center(), false);
    EXPECT_EQ(m.nbImg, 1);
    EXPECT_EQ(m.Img_Sel[0], 16);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(ButterflyMosaic, SpeedPositionsPerKindPersistOnlyInAnExistingFile) {
    SaveDynamic(30, 26);
    Open();
    EXPECT_EQ(speed->CurType, int(taDynamic));
    EXPECT_EQ(speed->tbSpeed->maximum(), 10);
    EXPECT_EQ(host->timerAnime->interval(), 10);
    host->B_Speed->setChecked(true);
    EXPECT_TRUE(speed->isVisible());
    speed->tbSpeed->setValue(-10);
    EXPECT_EQ(host->timerAnime->interval(), 60);
    host->B_Speed->setChecked(false); // closing: remembered, but no file to write
    EXPECT_EQ(speed->tabSpeed[1], -10);
    EXPECT_FALSE(QFile::exists(iniFile));
    // With the settings file the position is written under [Speed] and read by a new window.
    QFile f(iniFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    speed->show();
    speed->tbSpeed->setValue(4);
    speed->close();
    EXPECT_FALSE(host->B_Speed->isChecked());
    TfmSpeed again(OpenMeasurement(), iniFile);
    EXPECT_EQ(again.tabSpeed[1], 4);
    // Kind 0 changes nothing; a walkway gets the wide range.
    speed->InitSpeed(0);
    EXPECT_EQ(speed->CurType, int(taDynamic));
    speed->InitSpeed(taMarvex);
    EXPECT_EQ(speed->tbSpeed->maximum(), 20);
    EXPECT_EQ(speed->tbSpeed->value(), 0);
}

TEST_F(ButterflyMosaic, MultipleCaptureShowsTheButterflyOfItsPairsAndTheZoomOfAPass) {
    WireAcquisitionPorts(); // the capture window's butterfly and zoom, as the program wires them
    TfmXAcqDyn w;
    w.Prompt = [](const QString&, TPromptKind, std::function<void(bool)> answer) { answer(true); };
    EXPECT_FALSE(w.btnBut->isEnabled());
    ASSERT_EQ(w.AddCapture(SimulatedPass(false, 30)), 1);
    EXPECT_FALSE(w.btnBut->isEnabled()); // one foot only
    ASSERT_EQ(w.AddCapture(SimulatedPass(true, 30)), 2);
    ASSERT_EQ(w.AddCapture(SimulatedPass(false, 34)), 1);
    ASSERT_EQ(w.AddCapture(SimulatedPass(true, 28)), 2);
    const int expected = w.tabSList[0][0]->Count() + w.tabSList[1][0]->Count() + w.tabSList[0][1]->Count() +
                         w.tabSList[1][1]->Count();
    ASSERT_TRUE(w.btnBut->isEnabled());
    ASSERT_TRUE(bool(AcquisitionPorts.ShowCaptureZoom));
    int frames = 0;
    QImage picture;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* b = dialog->findChild<TfmButterfly*>();
        ASSERT_NE(b, nullptr);
        frames = b->theNbImages;
        b->B_Ana_Next->click();
        picture = b->pDessinBut->Picture;
        dialog->reject();
    });
    w.btnBut->click();
    EXPECT_EQ(frames, expected);
    EXPECT_TRUE(NonBlack(picture));
    picture.save(GoldenFolder() + "/butterfly_captures.png");
    bool zoomShown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        zoomShown = dialog && dialog->inherits("TfmZoomDyn");
        if (dialog) dialog->reject();
    });
    w.ZoomView(2, 1);
    EXPECT_TRUE(zoomShown);
    AcquisitionPorts = {};
}

// ---- As the start-up creates them ----------------------------------------------------------------

class AnalysesWiring : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // Every window of the start-up but the scan page, whose scanner library the scan tests
        // set up themselves.
        CreateMainWindow({RegisterOptionsForms, [] { RegisterRecordForms(OpenMeasurement()); },
                          [] { RegisterAnalysisForms(OpenMeasurement()); },
                          [] { RegisterAnalysesForms(OpenMeasurement()); }, WireShellHooks},
                         [](const TFormCreation& c) { return c.name != QStringLiteral("fmAnaScan"); });
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        AnalysesPorts = {}; // none of the program's ports
    }
    PaletteOwner palette;
};

TEST_F(AnalysesWiring, ButterflyMosaicAndSpeedJoinTheAnalysisHost) {
    ASSERT_NE(fmAnalyse, nullptr);
    ASSERT_NE(fmButterfly, nullptr);
    ASSERT_NE(fmMosaiq, nullptr);
    ASSERT_NE(fmSpeed, nullptr);
    EXPECT_TRUE(fmAnalyse->TS_Butterfly->isAncestorOf(fmButterfly));
    EXPECT_TRUE(fmAnalyse->TS_Mosaique->isAncestorOf(fmMosaiq));
    EXPECT_TRUE(fmAnalyse->pcAnalyse->isTabEnabled(kButterflyPage));
    EXPECT_TRUE(fmAnalyse->pcAnalyse->isTabEnabled(kMosaicPage));
    EXPECT_TRUE(fmAnalyse->B_Speed->isEnabled());
    ASSERT_NE(fmLoad, nullptr);
    EXPECT_TRUE(bool(fmLoad->Hooks.InitSpeed));
    // The zone page's export button runs the zone workbooks.
    ASSERT_NE(fmAnaZone, nullptr);
    EXPECT_TRUE(bool(fmAnaZone->ExportXL));
    main.reset();
    EXPECT_EQ(fmButterfly, nullptr);
    EXPECT_EQ(fmMosaiq, nullptr);
    EXPECT_EQ(fmSpeed, nullptr);
}

} // namespace
