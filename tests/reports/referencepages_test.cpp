// Reference pages of the analysis reports and screens: fixed measurements of the simulated
// patient (the MUN104 feet the simulated platforms send: standing, a posture recording, a step
// of each foot, a walkway pass and a treadmill run), printed from the analysis host's commands
// and compared page by page with the looked-at pictures and texts of tests/data/reference/
// (tests/common/refpages.h); the screens' main views are grabbed offscreen and compared too.
//
// After a change that alters a page on purpose, regenerate the references with one command,
// look at every picture it wrote and commit them:
//
//   scripts/regenerate_references.sh
//
// (every reference page of the reports and screens; this file's alone:
// VANTRI_REGENERATE_REFERENCES=1 build/tests/test_reports --gtest_filter='ReferencePages*').
//
#include "acquisition/ports.h"
#include "acquisition/savemesure.h"
#include "acquisition/xacqdyn.h"
#include "analyses/anamrvx.h"
#include "analyses/anarun.h"
#include "analyses/anazone.h"
#include "analyses/butterfly.h"
#include "analyses/mosaic.h"
#include "analyses/ports.h"
#include "analyses/realsize.h"
#include "analyses/running_fixture.h"
#include "analyses/view3d.h"
#include "analysis/anadyn.h"
#include "analysis/analysis_fixture.h"
#include "analysis/anapost.h"
#include "analysis/anasta.h"
#include "analysis/forms.h"
#include "analysis/host_rig.h"
#include "analysis/ports.h"
#include "analysis/video.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "common/printedpages.h"
#include "common/refpages.h"
#include "common/simpass.h"
#include "devices/simfeet.h"
#include "model/acquisition.h"
#include "model/plategeometry.h"
#include "model/sample.h"
#include "program/reportforms.h"
#include "report_fixture.h"
#include "reports/ports.h"
#include "reports/preview.h"
#include "reports/printmono.h"
#include "reports/printmosaic.h"
#include "reports/printmultidyn.h"
#include "reports/printrealsize.h"
#include "reports/printreferto.h"
#include "reports/printrun.h"
#include "reports/printvideo.h"
#include "reports/printwalkway.h"
#include "reports/printzone.h"
#include "results/openmeasurement.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kPlatePlate = 1515;   // 48 x 48 sensors, 8 mm
constexpr int kPlateWalkway = 1484; // 192 x 64 sensors

// A plate image of the simulated feet.
std::unique_ptr<TSample> Frame(const std::vector<std::uint8_t>& raw, const TPlateGeometry& g) {
    auto s = std::make_unique<TSample>();
    s->SetBuffer(std::uint16_t(g.NbCapX), std::uint16_t(g.NbCapY), g.DimCapX, g.DimCapY);
    for (std::size_t k = 0; k < raw.size() && k < std::size_t(g.DimImage()); ++k)
        s->Buffer[k] = raw[k];
    return s;
}

class ReferencePages : public ReportFixture {
protected:
    void SetUp() override {
        keepLanguage = CurLg;
        keepExpert = modeExpert;
        keepFont = QApplication::font();
        CurLg = 5; // French
        modeExpert = true;
        // The screens in the report fonts, whatever the machine's default font is.
        QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
        ReportFixture::SetUp();
        palette->palette().SetGrayScale(false); // as the options set it at start-up
        PrintRedirect.printDate = QDateTime(QDate(2026, 3, 4), QTime(11, 30));
        // The walkway synthesis draws its gait-cycle pictures from the program's files.
        ExePath = exe.path() + "/";
        QDir().mkpath(exe.path() + "/pepites");
        for (const char* name : {"MarchePG.png", "MarchePD.png"})
            QFile::copy(QStringLiteral(VANTRI_TEST_DATA "/../../resources/pepites/") + name,
                        exe.path() + "/pepites/" + name);
        AddRow(*data->tClefs, {{"NOM", "Cabinet Podologique du Marché"},
                               {"ADRESSE", "12 rue des Lilas 75011 Paris"},
                               {"TEL", "01 02 03 04 05"},
                               {"MAIL", "cabinet@example.org"},
                               {"WEB", "www.example.org"}});
        AddRow(*data->tPat, {{"NOM", "LEFÈVRE"}, {"PRENOM", "Anaïs"}, {"PIED", "Droit"}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2026, 3, 4)},
                             {"POIDS", 70},
                             {"TAILLE", 168},
                             {"POINTURE", 39},
                             {"INTITULE", "Bilan annuel"},
                             {"NOTE", "Douleurs plantaires à droite"}});
        ConnectMosaicAndButterflyPrint();
        rig.Make(
            *data, errors,
            [this](TfmAnalyse& h) {
                sta = new TfmAnaSta(h, OpenMeasurement(), h.Screens);
                post = new TfmAnaPost(h, OpenMeasurement(), h.Screens);
                dyn = new TfmAnaDyn(h, OpenMeasurement(), h.Screens);
                mrvx = new TfmAnaMrvx(h, OpenMeasurement(), h.Screens);
                h.AddScreen(sta);
                h.AddScreen(post);
                h.AddScreen(dyn);
                h.AddScreen(mrvx);
                run = AddRunningScreens(h, OpenMeasurement());
                fmButterfly = new TfmButterfly(h.TS_Butterfly);
                DockButterfly(h, *fmButterfly, OpenMeasurement());
                fmMosaiq = new TfmMosaiq(h, OpenMeasurement(), h.TS_Mosaique);
                DockMosaic(h, *fmMosaiq);
            },
            [this](TfmAnalyse& h) {
                ConnectPrintToAnalysis();
                ConnectRunPrint();
                zone = DockZonePage(h, OpenMeasurement());
                ConnectZonePrint(*zone);
            });
        NoteEditor = [](const QString&, const QString& note) { return note; };
        RefertoEditor = [](const QString&, const QString& text) {
            return text + "\nContrôle dans six mois.";
        };
        SynthesisNotes = [](const QString&) { return QStringLiteral("Reprise de la marche rapide."); };
        RunSynthNotes = [] { return QStringLiteral("Reprise progressive conseillée."); };
    }
    void TearDown() override {
        NoteEditor = nullptr;
        RefertoEditor = nullptr;
        SynthesisNotes = nullptr;
        RunSynthNotes = nullptr;
        AnalysesPorts.PrintMosaic = nullptr;
        AnalysesPorts.PrintButterfly = nullptr;
        ReportFixture::TearDown();
        fmButterfly = nullptr;
        fmMosaiq = nullptr;
        QApplication::setFont(keepFont);
        modeExpert = keepExpert;
        CurLg = keepLanguage;
    }

    // Stores the current measurement object as the examination's row of a fixed time.
    void Save(const QString& code, int frames, int freq, const QString& note, int plate, int vitesse = 0) {
        data->tMes->Append();
        data->tMes->SetField("TYPE", code);
        data->tMes->SetField("NBIMAGE", frames);
        data->tMes->SetField("FREQUENCE", freq);
        data->tMes->SetField("DUREE", frames * 1000 / freq);
        data->tMes->SetField("ID_PLA", plate);
        data->tMes->SetField("HEURE", QTime(10, 15, 0));
        data->tMes->SetField("NOTE", note);
        if (vitesse) data->tMes->SetField("VITESSE", vitesse);
        OpenMeasurement().SaveToDB();
    }
    void OpenStatic() {
        const TPlateGeometry g = UnconnectedGeometry(kPlatePlate);
        const TSimFeet feet(TSimGait{}, g.NbCapY, g.NbCapX, g.DimCapX, g.DimCapY);
        OpenMeasurement().InitFromType("S");
        OpenMeasurement().Static()->sample = Frame(feet.Standing(1.0), g);
        Save("S", 1, 10, "Pieds nus, appui équilibré", kPlatePlate);
        Open();
    }
    void OpenPosture() {
        const TPlateGeometry g = UnconnectedGeometry(kPlatePlate);
        const TSimFeet feet(TSimGait{}, g.NbCapY, g.NbCapX, g.DimCapX, g.DimCapY);
        OpenMeasurement().InitFromType("P");
        const int freq = 40, frames = 200;
        for (int i = 0; i < frames; ++i)
            OpenMeasurement().Posture()->SampleList.Add(Frame(feet.Standing(double(i) / freq), g));
        Save("P", frames, freq, "Yeux ouverts", kPlatePlate);
        Open();
    }
    // One step of each foot across the plate, recorded at 100 Hz from before the heel strikes
    // to after the toes leave, turned upright as the acquisition stores it by default.
    void OpenDynamic() {
        const TPlateGeometry g = UnconnectedGeometry(kPlatePlate);
        const TSimGait gait;
        const TSimFeet feet(gait, g.NbCapY, g.NbCapX, g.DimCapX, g.DimCapY);
        OpenMeasurement().InitFromType("D");
        const int freq = 100;
        const int frames = int((TSimFeet::kStepStart + gait.StanceS() + 0.1) * freq);
        for (int i = 0; i < frames; ++i) {
            OpenMeasurement().Dynamic()->SampleLeft.Add(Frame(feet.Step(double(i) / freq, false), g));
            OpenMeasurement().Dynamic()->SampleRight.Add(Frame(feet.Step(double(i) / freq, true), g));
        }
        OrientFeet(*OpenMeasurement().Dynamic(), true, false);
        Save("D", frames, freq, "Marche pieds nus", kPlatePlate);
        Open();
    }
    // A pass along the walkway at 100 Hz.
    void OpenWalkway() {
        const TPlateGeometry g = UnconnectedGeometry(kPlateWalkway);
        const TSimFeet feet(TSimGait{}, g.NbCapY, g.NbCapX, g.DimCapX, g.DimCapY);
        OpenMeasurement().InitFromType("T");
        const int freq = 100;
        const int frames = int(feet.WalkDuration() * freq) + 10;
        OpenMeasurement().Walkway()->SampleList.Freq = freq;
        for (int i = 0; i < frames; ++i)
            OpenMeasurement().Walkway()->SampleList.Add(Frame(feet.Walk(double(i) / freq), g));
        Save("T", frames, freq, "Marche spontanée", kPlateWalkway);
        Open();
    }
    // Four seconds of running on the treadmill at 200 Hz, the belt at the simulated speed.
    void OpenRunning() {
        const TPlateGeometry g = UnconnectedGeometry(runfixture::kPlate);
        const TSimGait gait;
        const TSimFeet feet(gait, g.NbCapY, g.NbCapX, g.DimCapX, g.DimCapY);
        const int freq = 200, frames = 4 * freq;
        TSampleList rec;
        rec.Freq = freq;
        for (int i = 0; i < frames; ++i)
            rec.Add(Frame(feet.Run(double(i) / freq), g));
        runfixture::SaveRecording(*data, rec, freq, int(gait.SpeedKmh * 1000), "Chaussures de course");
        data->tMes->Edit();
        data->tMes->SetField("HEURE", QTime(10, 15, 0));
        data->tMes->Post();
        Open();
    }

    // The one report printed since the last call against its references.
    void ExpectPrinted(const QString& name) {
        EXPECT_TRUE(errors.isEmpty()) << name.toStdString() << ": " << errors.join("\n").toStdString();
        errors.clear();
        EXPECT_TRUE(printedpages::PrintedMatchesReference(QStringLiteral("report_") + name, out.path()));
    }
    // The screen shown by the host against its reference, at half size.
    void ExpectScreen(QWidget* screen, const QString& name) {
        QApplication::processEvents();
        ASSERT_TRUE(screen);
        const QImage shot = screen->grab().toImage();
        EXPECT_TRUE(refpages::MatchesReference(
            shot.scaled(shot.width() / 2, shot.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
            QStringLiteral("screen_") + name));
    }

    // The video page of the open measurement with a still of the camera as the left foot's (or
    // the only) medium, at pressure image `image` (0: the page's own), its screen and its report
    // against their references.
    void ExpectVideoPage(const QString& name, int image = 0,
                         const std::function<void(TfmVideo&)>& check = nullptr) {
        VideoPath = out.filePath("movies");
        QDir().mkpath(VideoPath);
        const QString file = QStringLiteral("media%1l.jpg").arg(data->tMes->KeyValue().toLongLong());
        QImage still(400, 300, QImage::Format_RGB32);
        still.fill(QColor(20, 60, 200));
        {
            QPainter p(&still);
            p.fillRect(20, 20, 120, 60, Qt::white); // the still's top left corner
        }
        ASSERT_TRUE(still.save(QDir(VideoPath).filePath(file)));
        data->tMes->Edit();
        data->tMes->SetField("VIDEO_LEFT", file);
        data->tMes->SetField("FLAG1", 0);
        data->tMes->Post();
        Open();
        auto* video = new TfmVideo(OpenMeasurement(), data.get(), host.get());
        fmVideo = video;
        DockVideoPage(*host, *video, data.get());
        ConnectPrintToVideo(*video);
        host->pcAnalyse->setCurrentIndex(2);
        QApplication::processEvents();
        if (image > 0) {
            video->tbPodo->setValue(image);
            QApplication::processEvents();
            EXPECT_EQ(video->CurImg, image) << name.toStdString();
        }
        if (check) check(*video);
        EXPECT_TRUE(video->B_Print->isEnabled()) << name.toStdString();
        if (video->B_Print->isEnabled()) {
            ExpectScreen(video, name);
            video->B_Print->click();
            ExpectPrinted(name);
        }
        host->pcAnalyse->setCurrentIndex(0);
        QApplication::processEvents();
        fmVideo = nullptr;
    }

    int keepLanguage = 0;
    bool keepExpert = false;
    QFont keepFont;
    QTemporaryDir exe;
    TfmAnaSta* sta = nullptr;
    TfmAnaPost* post = nullptr;
    TfmAnaDyn* dyn = nullptr;
    TfmAnaMrvx* mrvx = nullptr;
    TRunScreen* run = nullptr;
    TfmAnaZone* zone = nullptr;
};

// The real-size picture inks every pressed sensor's whole cell: its inked area is the pressed
// sensors' area on the plate, whatever size the screen gives its dots.
TEST_F(ReferencePages, RealSizePictureFillsEveryPressedSensor) {
    OpenStatic();
    const TSample& image = *OpenMeasurement().Static()->sample;
    int pressed = 0;
    for (const std::uint8_t v : image.Buffer)
        if (v > 0 && AtOrAboveFilter(v)) ++pressed;
    ASSERT_GT(pressed, 50);
    const double pressedMm2 = pressed * double(image.DimCptX) * image.DimCptY;
    const TRealSizeSource source = HostRealSizeSource(*host);
    const double dpi = 127; // 5 pixels per mm
    const QImage picture = RealSizePicture(source, tfTwice, QRectF(QPointF(0, 0), source.plateMm), dpi);
    ASSERT_FALSE(picture.isNull());
    const QRgb paper = picture.pixel(0, 0);
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != paper) ++inked;
    const double inkedMm2 = inked / 25.0;
    // The axes through the plate add a little ink; dots sized by pressure leave most of it white.
    EXPECT_GT(inkedMm2, 0.9 * pressedMm2);
    EXPECT_LT(inkedMm2, 1.4 * pressedMm2);
}

// The 3-D picture of the static report: the feet fill the picture, centred, with no empty
// plate around them.
TEST_F(ReferencePages, ThreeDPictureFillsItsBoxCentred) {
    OpenStatic();
    const QSize size(360, 360);
    const QImage picture = Picture3D(*OpenMeasurement().Static()->sample, size);
    ASSERT_EQ(picture.size(), size);
    const QRgb paper = QColor(Qt::white).rgb();
    int left = size.width(), right = -1, top = size.height(), bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != paper) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0);
    const int w = right - left + 1, h = bottom - top + 1;
    EXPECT_GE(std::max(w, h), 350) << w << " x " << h;
    EXPECT_NEAR(left, size.width() - 1 - right, 3);
    EXPECT_NEAR(top, size.height() - 1 - bottom, 3);
}

TEST_F(ReferencePages, StaticReports) {
    OpenStatic();
    ASSERT_EQ(host->Screens->currentWidget(), sta);
    ExpectScreen(sta, "static");
    host->B_Print->click();
    ExpectPrinted("static");
    host->popPrintSpecific->setVisible(true);
    host->popPrintSpecific->trigger();
    ExpectPrinted("static_note");
    host->popPrintSynthDyn->trigger();
    ExpectPrinted("static_synthesis");
    // The real-size print of the dialog's default frame.
    AnalysesPorts.PrintRealSize = [](const TRealSizeRequest& q) { PrintRealSize(q); };
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<TfmRealSize*>(QApplication::activeModalWidget())) {
            dialog->B_Print->click();
            dialog->close();
        }
    });
    host->popPrintReal->trigger();
    AnalysesPorts.PrintRealSize = nullptr;
    ExpectPrinted("static_realsize");
    // With the 3-D option the report draws the program's own 3-D view.
    const bool keep3D = Visu3D;
    Visu3D = true;
    host->B_Print->click();
    Visu3D = keep3D;
    ExpectPrinted("static_3d");
}

// The real-size print on the other papers of the dialog: the whole feet at 1:1 on A4
// landscape, A3 portrait and the 340 mm square.
TEST_F(ReferencePages, RealSizeOnOtherPapers) {
    OpenStatic();
    AnalysesPorts.PrintRealSize = [](const TRealSizeRequest& q) { PrintRealSize(q); };
    const struct {
        int format;
        const char* name;
    } papers[] = {{kRealSizeA4L, "static_realsize_a4_landscape"},
                  {kRealSizeA3P, "static_realsize_a3"},
                  {kRealSizeCustom, "static_realsize_custom"}};
    for (const auto& paper : papers) {
        const int format = paper.format;
        QTimer::singleShot(0, [format] {
            if (auto* dialog = qobject_cast<TfmRealSize*>(QApplication::activeModalWidget())) {
                dialog->rgFormats->button(format)->click();
                dialog->B_Print->click();
                dialog->close();
            }
        });
        host->popPrintReal->trigger();
        ExpectPrinted(QString::fromLatin1(paper.name));
    }
    AnalysesPorts.PrintRealSize = nullptr;
}

// The 3-D view over the static and the dynamic screens.
TEST_F(ReferencePages, ThreeDScreens) {
    auto* view = new Tfm3D(host.get());
    view->hide();
    AnalysisPorts.View3D = [view](TfmAnalyse& h) { return Connect3DView(h, *view); };
    OpenStatic();
    host->pop3D->trigger();
    ASSERT_TRUE(view->isVisible());
    ExpectScreen(sta, "static_3d");
    host->popNormal->trigger();
    OpenDynamic();
    host->pop3D->trigger();
    ASSERT_TRUE(view->isVisible());
    // The view lies over both feet's pictures, the two surfaces side by side.
    const QRect over(view->mapToGlobal(QPoint(0, 0)), view->size());
    for (const auto& [img, foot] : dyn->OutputImages()) {
        ASSERT_TRUE(img);
        EXPECT_TRUE(over.contains(QRect(img->mapToGlobal(QPoint(0, 0)), img->size()))) << int(foot);
    }
    EXPECT_TRUE(view->Ch3d_2->isVisible());
    EXPECT_GT(view->Ch3d_2->width(), dyn->width() / 3);
    ExpectScreen(dyn, "dynamic_3d");
    host->popNormal->trigger();
    // A posture: the relief of the image over the floor on which its centre-of-gravity path is
    // drawn, up to the image shown.
    OpenPosture();
    host->pop3D->trigger();
    ASSERT_TRUE(view->isVisible());
    ASSERT_FALSE(view->Ch3d->Floor.isNull()) << "the path's floor";
    const QRgb gait = ColorToRgb(curPalette->Colors[clGaitLine]);
    const auto pathPixels = [gait](const QImage& picture) {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                n += (picture.pixel(x, y) & 0xFFFFFF) == (gait & 0xFFFFFF);
        return n;
    };
    const int wholePath = pathPixels(view->Ch3d->Floor);
    EXPECT_GT(wholePath, 0) << "the path on the floor";
    EXPECT_GT(pathPixels(view->grab().toImage()), 0) << "the path seen on the view";
    ExpectScreen(post, "posture_3d");
    host->CurImage = 2;
    host->Draw3D();
    EXPECT_LT(pathPixels(view->Ch3d->Floor), wholePath) << "the path up to the image shown";
    host->popNormal->trigger();
    AnalysisPorts.View3D = nullptr;
}

TEST_F(ReferencePages, PostureReports) {
    OpenPosture();
    ASSERT_EQ(host->Screens->currentWidget(), post);
    ExpectScreen(post, "posture");
    host->B_Print->click();
    ExpectPrinted("posture");
    host->popPrintSpecific->setVisible(true);
    host->popPrintSpecific->trigger();
    ExpectPrinted("posture_note");
    // The video page's report: a still of the camera beside the pressure image.
    ExpectVideoPage("posture_video");
}

// The mosaic of a posture recording: both feet in every thumbnail, no key times.
TEST_F(ReferencePages, PostureMosaic) {
    OpenPosture();
    host->pcAnalyse->setCurrentIndex(1);
    QApplication::processEvents();
    ExpectScreen(fmMosaiq, "posture_mosaic");
    fmMosaiq->B_Print->click();
    ExpectPrinted("posture_mosaic");
}

// The mosaic of nine chosen images of the step ("Automatique") in the report's grid, with the key
// times and phases picked on the thumbnails.
TEST_F(ReferencePages, DynamicMosaicOfChosenImagesWithItsPhases) {
    OpenDynamic();
    host->pcAnalyse->setCurrentIndex(1);
    QApplication::processEvents();
    const auto pointOf = [this](int image) {
        const QSize size = fmMosaiq->imgMos->size();
        for (int y = 0; y < size.height(); y += 4)
            for (int x = 0; x < size.width(); x += 4)
                if (fmMosaiq->ImageAt(QPoint(x, y)) == image) return QPoint(x + 10, y + 10);
        return QPoint(-1, -1);
    };
    fmMosaiq->rbPh->setChecked(true);
    for (int image : {14, 24}) {
        const QPoint at = pointOf(image);
        ASSERT_NE(at, QPoint(-1, -1)) << image;
        ASSERT_EQ(fmMosaiq->ImageAt(at), image);
        fmMosaiq->MosaicClick(at, false);
    }
    EXPECT_EQ(fmMosaiq->tabTime[1], 14);
    EXPECT_EQ(fmMosaiq->tabTime[2], 24);
    fmMosaiq->rbImg->setChecked(true);
    fmMosaiq->B_Auto->click();
    ASSERT_EQ(fmMosaiq->nbImg, 9);
    QApplication::processEvents();
    ExpectScreen(fmMosaiq, "dynamic_mosaic_chosen");
    fmMosaiq->B_Print->click();
    ExpectPrinted("dynamic_mosaic_chosen");
}

// The video report of a dynamic: the left foot's narrow picture with its values, at an image
// where the foot is down.
TEST_F(ReferencePages, VideoReportOfADynamic) {
    OpenDynamic();
    ExpectVideoPage("dynamic_video", 40);
}

// The video report of a walkway: its wide picture at the left, without values. On the page the
// walkway keeps its proportions, three times as wide as high.
TEST_F(ReferencePages, VideoReportOfAWalkway) {
    OpenWalkway();
    ASSERT_GT(host->PropSample, 2.5f);
    ExpectVideoPage("walkway_video", 60, [this](TfmVideo& video) {
        const QImage& shown = video.imgDessin->Picture;
        ASSERT_FALSE(shown.isNull());
        // The drawn part: the rows and columns holding anything but the black background.
        int top = shown.height(), bottom = -1, left = shown.width(), right = -1;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qGray(shown.pixel(x, y)) > 40) {
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    left = std::min(left, x), right = std::max(right, x);
                }
        ASSERT_GE(bottom, top);
        const double ratio = double(right - left + 1) / (bottom - top + 1);
        EXPECT_NEAR(ratio, host->PropSample, 0.1 * host->PropSample);
    });
}

TEST_F(ReferencePages, DynamicReports) {
    OpenDynamic();
    ASSERT_EQ(host->Screens->currentWidget(), dyn);
    ExpectScreen(dyn, "dynamic");
    host->B_Print->click();
    ExpectPrinted("dynamic");
    host->popPrintSpecific->setVisible(true);
    host->popPrintSpecific->trigger();
    ExpectPrinted("dynamic_note");
    host->popPrintSynthDyn->trigger();
    ExpectPrinted("dynamic_synthesis");
    host->popPrintDiabetik->trigger();
    ExpectPrinted("dynamic_diabetic");
    // The automatic text of the step, as the export prints it.
    ASSERT_TRUE(AnalysisPorts.PrintReferto);
    AnalysisPorts.PrintReferto(taDynamic);
    ExpectPrinted("dynamic_referto");
    // The mosaic and the butterfly diagram of the step.
    host->pcAnalyse->setCurrentIndex(1);
    QApplication::processEvents();
    ExpectScreen(fmMosaiq, "dynamic_mosaic");
    fmMosaiq->B_Print->click();
    ExpectPrinted("dynamic_mosaic");
    host->pcAnalyse->setCurrentIndex(6);
    QApplication::processEvents();
    ExpectScreen(fmButterfly, "dynamic_butterfly");
    fmButterfly->B_Print->click();
    ExpectPrinted("dynamic_butterfly");
    // The zone analyses of the step.
    const struct {
        int kind;
        const char* name;
    } zones[] = {{C_ANA_2, "zones_two"},
                 {C_ANA_7, "zones_seven"},
                 {C_ANA_10, "zones_ten"},
                 {C_ANA_12, "zones_twelve"}};
    for (const auto& z : zones) {
        host->pcAnalyse->setCurrentWidget(host->TS_ZONE);
        QApplication::processEvents();
        zone->ZoneButtonClick(z.kind);
        QApplication::processEvents();
        ExpectScreen(zone, QString::fromLatin1(z.name));
        // Each footprint is painted at the size it is shown (and printed) at, not stretched from
        // an earlier size with its texts.
        for (const TAnaImage* im : zone->findChildren<TAnaImage*>()) {
            if (im->isVisible() && !im->Picture.isNull()) {
                EXPECT_EQ(im->Picture.size(), im->size()) << z.name;
            }
        }
        ASSERT_TRUE(zone->B_Print->isEnabled()) << z.name;
        if (z.kind == C_ANA_7) {
            // The footprints print their frame texts ("G/87", "870 ms") in dark ink on white:
            // the band of the texts at the top of each picture holds dark pixels.
            ASSERT_NE(fmAnaZone7, nullptr);
            // Where the screen writes them in light ink on black, the print is dark.
            const TReport seven =
                BuildAnaZone7(Zone7ReportViewOf(fmAnaZone7->View, *OpenMeasurement().Dynamic()), {}, {});
            for (int f = 0; f < 2; ++f) {
                const QImage printed = seven.Item(f == 0 ? "ppZLeft" : "ppZRight").picture.toImage();
                const QImage& shown = fmAnaZone7->img[std::size_t(f)]->Picture;
                ASSERT_EQ(printed.size(), shown.size()) << f;
                int text = 0, dark = 0;
                for (int y = 0; y < 12; ++y)
                    for (int x = 0; x < shown.width(); ++x)
                        if (qGray(shown.pixel(x, y)) > 200) {
                            ++text;
                            if (qGray(printed.pixel(x, y)) < 100) ++dark;
                        }
                EXPECT_GT(text, 20) << f;
                EXPECT_GT(dark, text * 3 / 4) << f;
            }
        }
        zone->B_Print->click();
        ExpectPrinted(QString::fromLatin1(z.name));
    }
}

// A practitioner's print: the report opens in the preview, "Imprimer" opens the print dialog,
// "Print to File (PDF)" with a file name is accepted, and the printer writes the file at its
// own resolution (1200 dpi). The pages are the references', charts and values included.
TEST_F(ReferencePages, PrintedThroughThePreviewAndThePrintDialog) {
    if (refpages::Regenerating()) GTEST_SKIP() << "the references are printed by the other tests";
    const TPrintRedirect keepRedirect = PrintRedirect;
    PrintRedirect = {};
    ReportsPorts.PreviewOption = [] { return true; };
    struct TBack {
        TPrintRedirect keep;
        ~TBack() {
            PrintRedirect = keep;
            ReportsPorts.PreviewOption = nullptr;
        }
    } back{keepRedirect};
    const struct {
        const char* name;
        std::function<void()> open;
        std::function<void()> print;
    } cases[] = {
        {"dynamic", [this] { OpenDynamic(); }, [this] { host->B_Print->click(); }},
        {"posture", [this] { OpenPosture(); }, [this] { host->B_Print->click(); }},
        {"static", [this] { OpenStatic(); }, [this] { host->B_Print->click(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        const QString file = out.filePath(QStringLiteral("dialog_%1.pdf").arg(QLatin1String(c.name)));
        QStringList seen;
        QTimer desk;
        desk.setInterval(20);
        QObject::connect(&desk, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                if (seen.contains(QStringLiteral("dialog"))) return;
                seen << QStringLiteral("dialog");
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
                if (!name) {
                    dialog->reject();
                    return;
                }
                name->setText(file);
                dialog->accept();
                return;
            }
            if (fmPreview && fmPreview->isVisible()) {
                if (!seen.contains(QStringLiteral("preview"))) {
                    seen << QStringLiteral("preview");
                    QTimer::singleShot(0, fmPreview, [] {
                        if (fmPreview) fmPreview->PrintClick();
                    });
                } else if (seen.contains(QStringLiteral("dialog"))) {
                    fmPreview->close();
                }
            }
        });
        desk.start();
        c.print();
        desk.stop();
        ASSERT_TRUE(seen.contains(QStringLiteral("dialog"))) << seen.join(' ').toStdString();
        ASSERT_TRUE(QFileInfo::exists(file));
        // The file name the dialog was given, nothing else beside it.
        EXPECT_EQ(QDir(out.path()).entryList({QStringLiteral(".dialog_*")}, QDir::Files | QDir::Hidden),
                  QStringList());
        // Printed today: the date at the foot of the page is the one the references were printed on.
        const QString name = QStringLiteral("report_") + c.name;
        const std::vector<QImage> pages = refpages::PdfPages(file, out.path());
        ASSERT_FALSE(pages.empty());
        for (std::size_t k = 0; k < pages.size(); ++k)
            EXPECT_TRUE(refpages::MatchesReference(pages[k], QStringLiteral("%1-%2").arg(name).arg(k + 1)));
        QString text = refpages::PdfText(file);
        text.replace(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                     keepRedirect.printDate.date().toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_TRUE(refpages::TextMatchesReference(text, name));
    }
}

// The zone reports' other variants: the plain two-zone report (printed while the total chart is
// hidden) and the seven-zone report of four zones with their load coefficients.
TEST_F(ReferencePages, ZoneReportVariants) {
    OpenDynamic();
    host->pcAnalyse->setCurrentWidget(host->TS_ZONE);
    QApplication::processEvents();
    zone->ZoneButtonClick(C_ANA_2);
    QApplication::processEvents();
    ASSERT_NE(fmAnaZone2, nullptr);
    fmAnaZone2->View.totalVisible = false;
    zone->B_Print->click();
    fmAnaZone2->View.totalVisible = true;
    ExpectPrinted("zones_two_plain");
    zone->ZoneButtonClick(C_ANA_7);
    QApplication::processEvents();
    zone->rbNbZones->click();
    QApplication::processEvents();
    ASSERT_TRUE(fmAnaZone7->View.coefVisible);
    ExpectScreen(zone, "zones_seven_coef");
    zone->B_Print->click();
    ExpectPrinted("zones_seven_coef");
}

TEST_F(ReferencePages, WalkwayReports) {
    OpenWalkway();
    ASSERT_EQ(host->Screens->currentWidget(), mrvx);
    ExpectScreen(mrvx, "walkway");
    host->B_Print->click();
    ExpectPrinted("walkway");
    host->popPrintSynthDyn->trigger();
    ExpectPrinted("walkway_synthesis");
    // The real-size print of a walkway starts on A4 landscape, its frame over the feet.
    AnalysesPorts.PrintRealSize = [](const TRealSizeRequest& q) { PrintRealSize(q); };
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<TfmRealSize*>(QApplication::activeModalWidget())) {
            dialog->B_Print->click();
            dialog->close();
        }
    });
    host->popPrintReal->trigger();
    AnalysesPorts.PrintRealSize = nullptr;
    ExpectPrinted("walkway_realsize");
}

TEST_F(ReferencePages, RunningReports) {
    OpenRunning();
    ASSERT_EQ(host->CurAcq, taRunning);
    // The treadmill view at an image where a foot is down.
    run->raw->TrackBar->setValue(40);
    QApplication::processEvents();
    ExpectScreen(host->Screens->currentWidget(), "running");
    host->B_Print->click();
    ExpectPrinted("running_treadmill");
    host->B_RunPiste->click();
    ExpectScreen(host->Screens->currentWidget(), "running_track");
    host->B_Print->click();
    ExpectPrinted("running_track");
    host->pcAnalyse->setCurrentIndex(7);
    QApplication::processEvents();
    ASSERT_TRUE(run->pas->Filled());
    ExpectScreen(run->pas, "running_steps");
    run->pas->B_Print->click();
    ExpectPrinted("running_steps");
    host->pcAnalyse->setCurrentIndex(0);
    host->popPrintSynthDyn->trigger();
    ExpectPrinted("running_synthesis");
}

// The comparison sheet of the multiple dynamic capture: three passes of the left foot and two
// of the right one across the plate, as the simulated board sends them.
TEST_F(ReferencePages, MultipleDynamicCaptureSheet) {
    AcquisitionPorts.PrintMultiDyn = [this](const TMultiDynSheet& sheet) {
        TReportOptions options;
        options.showDate = false;
        DoPrint(MultiDynReport(sheet, ReadReportData(*data), options));
    };
    {
        TfmXAcqDyn w;
        w.Poids = 70;
        for (int n : {30, 40, 35})
            ASSERT_EQ(w.AddCapture(SimulatedPass(false, n)), 1);
        for (int n : {30, 45})
            ASSERT_EQ(w.AddCapture(SimulatedPass(true, n)), 2);
        ASSERT_TRUE(w.btnPrint->isEnabled());
        w.btnPrint->click(); // no capture loop runs: printed at once
        w.resize(1200, 800);
        ExpectScreen(&w, "multiple_dynamic");
    }
    AcquisitionPorts.PrintMultiDyn = nullptr;
    ExpectPrinted("multiple_dynamic");
}

} // namespace
