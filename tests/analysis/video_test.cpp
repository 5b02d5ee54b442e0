// The video page of the analysis host on a real database: a posture measurement beside real
// videos made by FFmpeg's test source and played by Qt Multimedia, still pictures, and the
// light measuring palette over them.
#include "acquisition/videoparam.h"
#include "acquisition/videorecorder.h"
#include "analysis/anapost.h"
#include "analysis/anasta.h"
#include "analysis/forms.h"
#include "analysis/mediaview.h"
#include "analysis/toolmesurelight.h"
#include "analysis/video.h"
#include "analysis_fixture.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "app/records/docs.h"
#include "app/records/loadmesure.h"
#include "common/scoped_env.h"
#include "common/settings_files.h"
#include "model/acquisition.h"
#include "model/inifile.h"
#include "model/palette.h"
#include "model/settings.h"
#include "model/videosync.h"
#include "program/shellhooks.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace analysis_fixture;

namespace {

using analysis_fixture::kPlate;
// One frame of the test videos at 50 and 25 frames a second, in 100-ns units.
constexpr std::int64_t kFrame50 = 200'000, kFrame25 = 400'000;

// Waits (events running) until `ready` holds; false after 15 s.
bool WaitFor(const std::function<bool()>& ready) {
    QElapsedTimer t;
    t.start();
    while (!ready()) {
        if (t.elapsed() > 15000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Waits until the player's position is within `frame` (one frame of the video, in 100-ns units)
// of `expected`: the player settles on the frame it shows, which may be the next one.
testing::AssertionResult NearPosition(TVideoPlayback& player, std::int64_t expected, std::int64_t frame) {
    if (WaitFor([&] { return std::llabs(player.Position() - expected) <= frame; }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "player at " << player.Position() << ", expected " << expected << " within " << frame;
}

// A test video of FFmpeg's test source: AVI with MJPEG at `rate` frames per second.
bool MakeVideo(const QString& path, int seconds, int rate) {
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            {"-v", "error", "-y", "-f", "lavfi", "-i",
             QStringLiteral("testsrc=duration=%1:size=320x240:rate=%2").arg(seconds).arg(rate), "-c:v",
             "mjpeg", "-q:v", "5", path});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A still picture with a white background, a black frame and a blue square.
bool MakePicture(const QString& path) {
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(10, 10, 380, 280);
    p.fillRect(150, 100, 100, 100, Qt::blue);
    p.end();
    return img.save(path);
}

class VideoPage : public DatabaseFixture {
protected:
    void SetUp() override {
        InitMetrique(0, 0);
        CurFilter = 5;
        globalDrawMode = DrawModeNormal;
        modeExpert = true;
        DatabaseFixture::SetUp();
        F_Data = data.get();
        VideoPath = tmp.filePath("movies");
        AttachPath = tmp.filePath("attached") + "/";
        KXdocPath = tmp.filePath("docs");
        outside = tmp.filePath("elsewhere");
        for (const QString& d : {VideoPath, AttachPath, KXdocPath, outside})
            QDir().mkpath(d);
        palette = std::make_unique<PaletteOwner>();
        AddRow(*data->tPat, {{"NOM", "MARTIN"}, {"PRENOM", "Léa"}, {"PIED", "Droit"}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 3, 1)}, {"POIDS", 72}, {"FLAG1", 0}});
        gTblAcquisition = data->tMes.get();
        host = std::make_unique<TfmAnalyse>(OpenMeasurement(), data.get());
        fmAnalyse = host.get();
        host->AddScreen(new TfmAnaSta(*host, OpenMeasurement(), host->Screens));
        post = new TfmAnaPost(*host, OpenMeasurement(), host->Screens);
        host->AddScreen(post);
        host->ReportError = [this](const QString& t) { messages << t; };
        load = std::make_unique<TfmLoad>(*data, OpenMeasurement());
        fmLoad = load.get();
        WireBrowserHooks(*load);
        docs = std::make_unique<TfmLoadDocs>();
        fmLoadDocs = docs.get();
        video = new TfmVideo(OpenMeasurement(), data.get(), host.get());
        fmVideo = video;
        DockVideoPage(*host, *video, data.get());
        light = std::make_unique<TfmToolMesureLight>();
        fmToolMesureLight = light.get();
        light->ShowMessage = [this](const QString& t) { messages << t; };
        light->AskLength = [this](const QString& prompt) {
            prompts << prompt;
            return answer;
        };
        video->Confirm = [this](const QString& t) {
            questions << t;
            return confirm;
        };
        video->ShowMessage = [this](const QString& t) { messages << t; };
        video->ChooseVideo = [this](const QString&) { return chosen; };
        video->ChoosePicture = [this](const QString&) { return chosen; };
        video->ChooseSaveName = [this](const QString&) { return chosen; };
        host->resize(1200, 700);
        host->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        light.reset();
        host.reset();
        docs.reset();
        load.reset();
        fmToolMesureLight = nullptr;
        fmVideo = nullptr;
        fmLoadDocs = nullptr;
        fmLoad = nullptr;
        fmAnalyse = nullptr;
        gTblAcquisition = nullptr;
        F_Data = nullptr;
        VideoPath.clear();
        AttachPath.clear();
        KXdocPath.clear();
        OpenMeasurement().Clear();
    }

    // A posture recording of `frames` images at `freq` Hz, stored and loaded for analysis.
    QVariant SavePosture(int frames, int freq) {
        const TSample base = StandingImage(48, 48);
        OpenMeasurement().InitFromType("P");
        for (int i = 0; i < frames; ++i)
            OpenMeasurement().Posture()->SampleList.Add(std::make_unique<TSample>(SwayFrame(base, i)));
        data->tMes->Append();
        data->tMes->SetField("TYPE", "P");
        data->tMes->SetField("NBIMAGE", frames);
        data->tMes->SetField("FREQUENCE", freq);
        data->tMes->SetField("DUREE", frames * 1000 / freq);
        data->tMes->SetField("ID_PLA", kPlate);
        OpenMeasurement().SaveToDB();
        const QVariant key = data->tMes->KeyValue();
        EXPECT_TRUE(load->ChangeMesure(true));
        QApplication::processEvents();
        return key;
    }
    void SetMedium(const QString& name, const QVariant& flag) {
        data->tMes->Edit();
        data->tMes->SetField("VIDEO_LEFT", name);
        data->tMes->SetField("FLAG1", flag);
        data->tMes->Post();
    }
    QVariant Stored(const QVariant& key, const char* column) {
        QSqlQuery q = data->Query();
        q.prepare(QStringLiteral("SELECT %1 FROM MESURE WHERE PK_MES = ?").arg(QLatin1String(column)));
        q.addBindValue(key);
        EXPECT_TRUE(q.exec());
        return q.next() ? q.value(0) : QVariant(QStringLiteral("no row"));
    }
    // Opens the video page on the current measurement as the host's tab does.
    void EnterPage() {
        host->pcAnalyse->setCurrentIndex(0);
        host->pcAnalyse->setCurrentIndex(2);
        QApplication::processEvents();
    }
    QString Movie(const QString& name) const { return QDir(VideoPath).filePath(name); }
    // A posture of 50 images at 100 Hz with a video of 3 s at 50 images a second that is not
    // synchronised, on the video page once the video can be played; `key` is the recording's.
    testing::AssertionResult OpenUnsynchronisedVideo(QVariant& key) {
        key = SavePosture(50, 100);
        const QString name = QStringLiteral("media%1l.avi").arg(key.toLongLong());
        if (!MakeVideo(Movie(name), 3, 50)) return testing::AssertionFailure() << "no video made";
        SetMedium(name, -1);
        EnterPage();
        if (!WaitFor([&] { return video->VideoReady(); }))
            return testing::AssertionFailure() << "video not ready";
        return testing::AssertionSuccess();
    }
    void Golden(QWidget* w, const QString& name) {
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().toImage().save(QDir(GoldenFolder()).filePath(name + QStringLiteral(".png"))));
    }

    std::unique_ptr<PaletteOwner> palette;
    std::unique_ptr<TfmAnalyse> host;
    TfmAnaPost* post = nullptr;
    std::unique_ptr<TfmLoad> load;
    std::unique_ptr<TfmLoadDocs> docs;
    TfmVideo* video = nullptr; // a widget of the host's video page
    std::unique_ptr<TfmToolMesureLight> light;
    QString outside, chosen, answer;
    bool confirm = true;
    QStringList questions, messages, prompts;
};

TEST_F(VideoPage, SynchronisedVideoFollowsThePressureImages) {
    const QVariant key = SavePosture(300, 100);
    const QString name = QStringLiteral("media%1l.avi").arg(key.toLongLong());
    ASSERT_TRUE(MakeVideo(Movie(name), 4, 50));
    SetMedium(name, 20'000'000); // image 1 at 2 s
    EnterPage();
    ASSERT_EQ(video->CurID, key);
    ASSERT_TRUE(WaitFor([&] { return video->VideoReady(); })) << video->videoTime->text().toStdString();
    EXPECT_EQ(video->Player().Duration(), 40'000'000);
    EXPECT_TRUE(video->B_SyncVideo->isChecked());
    EXPECT_TRUE(video->B_SyncVideo->isEnabled());
    EXPECT_TRUE(video->tbVideo->isHidden()); // a synchronised video follows the images only
    EXPECT_TRUE(video->sbVideoPlay->isHidden());
    EXPECT_EQ(video->nbValidImg, 300);
    EXPECT_EQ(video->dureeValidImg, 3000);
    EXPECT_TRUE(NearPosition(video->Player(), 20'000'000, kFrame50));

    for (int i = 0; i < 10; ++i)
        video->sbPodoNext->click();
    EXPECT_EQ(video->CurImg, 11);
    EXPECT_TRUE(NearPosition(video->Player(), 21'000'000, kFrame50));
    EXPECT_EQ(video->podoTime->text(), QStringLiteral("110 / 3000 ms "));
    // The frame shown is the one of 2.1 s (50 frames a second: within one frame).
    ASSERT_TRUE(WaitFor([&] { return std::llabs(video->Player().FrameTime() - 21'000'000) <= 200'000; }))
        << video->Player().FrameTime();
    EXPECT_FALSE(video->dpVideo->Picture.isNull());
    EXPECT_EQ(video->videoTime->text(), QStringLiteral("2100 / 4000 ms "));

    // The image slider moves the video too; the last image is beyond the video's end.
    video->tbPodo->setValue(151);
    EXPECT_EQ(video->CurImg, 151);
    EXPECT_TRUE(NearPosition(video->Player(), 35'000'000, kFrame50));
    video->sbPodoLast->click();
    EXPECT_EQ(video->CurImg, 300);
    EXPECT_TRUE(
        NearPosition(video->Player(), 35'000'000, kFrame50)); // 2 s + 2.99 s is past the 4 s: not moved
    video->sbPodoFirst->click();
    EXPECT_TRUE(NearPosition(video->Player(), 20'000'000, kFrame50));

    video->B_Grille->setChecked(true);
    ASSERT_TRUE(WaitFor([&] { return std::llabs(video->Player().FrameTime() - 20'000'000) <= 200'000; }));
    const QImage shown = video->MediumPicture();
    const QLine line = videosync::GridLines(shown.size()).front();
    EXPECT_EQ(shown.pixelColor(line.p1().x() + 5, line.p1().y()), QColor(Qt::white));
    Golden(host.get(), QStringLiteral("video_tab_synchronised"));

    // Leaving the page stops the video.
    host->pcAnalyse->setCurrentIndex(0);
    EXPECT_FALSE(video->Player().Active());
}

TEST_F(VideoPage, RecordingButtonsStoreAVideoForTheFootShownWithoutOffset) {
    const QVariant key = SavePosture(50, 100);
    EnterPage();
    EXPECT_FALSE(video->B_Video_Rec->isEnabled()) << "no recording side yet";
    TVideoRecording rec(std::make_unique<TSimulatedRecorder>());
    rec.Data = data.get();
    gVideoRecording = &rec;
    WireVideoRecording(*video);
    ASSERT_TRUE(video->B_Video_Rec->isEnabled());
    EXPECT_FALSE(video->B_Video_StopRec->isEnabled());
    video->B_Video_Rec->click();
    EXPECT_FALSE(video->B_Video_Rec->isEnabled());
    ASSERT_TRUE(video->B_Video_StopRec->isEnabled()) << messages.join('\n').toStdString();
    QTest::qWait(300);
    video->B_Video_StopRec->click();
    gVideoRecording = nullptr;
    const QString name = QStringLiteral("media%1l.avi").arg(key.toLongLong());
    EXPECT_EQ(Stored(key, "VIDEO_LEFT").toString(), name) << messages.join('\n').toStdString();
    EXPECT_EQ(Stored(key, "FLAG1").toInt(), -1) << "a video recorded by hand is not synchronised";
    EXPECT_TRUE(QFile::exists(Movie(name)));
    EXPECT_EQ(video->MediaName, name) << "the page shows the new medium";
    EXPECT_TRUE(video->B_Video_Rec->isEnabled());
}

// "Paramètres de capture": our dialog over the recording side's sources; the choice goes to the
// recorder and into [Video] of the settings file; without a source the button says so.
TEST_F(VideoPage, CaptureSettingsAreChosenForTheRecorderAndKept) {
    QTemporaryDir home;
    ExePath = home.path() + "/";
    IniFileName = QStringLiteral("vantrid10.ini");
    testsettings::WriteSetting(home.path(), datasettings::VideoEtalon, QStringLiteral("0"));
    SavePosture(50, 100);
    EnterPage();
    EXPECT_FALSE(video->B_Video_Param->isEnabled()) << "no recording side yet";
    TVideoRecording rec(std::make_unique<TSimulatedRecorder>());
    gVideoRecording = &rec;
    WireVideoRecording(*video);
    ASSERT_TRUE(video->B_Video_Param->isEnabled());
    QStringList sources;
    AskVideoCaptureOptions = [&](const QList<TVideoDevice>& devices, TVideoCaptureOptions& options) {
        TVideoParamDialog dialog(devices, options);
        for (int i = 0; i < dialog.cbDevice->count(); ++i)
            sources << dialog.cbDevice->itemText(i);
        EXPECT_EQ(dialog.cbFormat->currentText(), QStringLiteral("Défaut"));
        dialog.cbFormat->setCurrentIndex(dialog.cbFormat->findText(QStringLiteral("320 x 240, 15 images/s")));
        dialog.show();
        QApplication::processEvents();
        Golden(&dialog, QStringLiteral("video_capture_settings"));
        options = dialog.Chosen();
        return true;
    };
    video->B_Video_Param->click();
    AskVideoCaptureOptions = nullptr;
    gVideoRecording = nullptr;
    EXPECT_EQ(sources, QStringList{QStringLiteral("Caméra simulée")});
    const TVideoCaptureOptions chosen{QStringLiteral("simulated"), QSize(320, 240), 15};
    EXPECT_EQ(rec.Recorder().Options, chosen);
    EXPECT_EQ(TVideoCaptureOptions::Read(ExePath + IniFileName), chosen);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(VideoPage, SynchronisingByHandStoresTheOffsetAndReleasingClearsIt) {
    QVariant key;
    ASSERT_TRUE(OpenUnsynchronisedVideo(key));
    EXPECT_FALSE(video->B_SyncVideo->isChecked());
    EXPECT_FALSE(video->tbVideo->isHidden());
    // Ten steps of 10 ms: five clicked faster than the player decodes, then five at a
    // practitioner's pace (the frame there shown, and the player's own report of its position
    // come in, before the next click). Each goes 10 ms on from the position asked before,
    // whatever the player reports meanwhile, so the steps are the same on any machine.
    for (int i = 1; i <= 10; ++i) {
        video->sbVideoNext->click();
        if (i > 5) {
            ASSERT_TRUE(WaitFor([&] {
                const std::int64_t shown = video->Player().FrameTime();
                return shown >= 0 && std::llabs(shown - i * 100'000) <= kFrame50;
            })) << "step "
                << i << ": frame at " << video->Player().FrameTime();
            QTest::qWait(30);
        }
        ASSERT_EQ(video->Player().Position(), i * 100'000) << "step " << i;
    }
    EXPECT_EQ(video->videoTime->text(), QStringLiteral("100 / 3000 ms "));
    video->tbVideo->setValue(500); // half of 3 s
    EXPECT_TRUE(NearPosition(video->Player(), 15'000'000, kFrame50));
    EXPECT_EQ(video->videoTime->text(), QStringLiteral("1500 / 3000 ms "));
    video->B_SyncVideo->click();
    EXPECT_TRUE(video->B_SyncVideo->isChecked());
    EXPECT_EQ(Stored(key, "FLAG1").toLongLong(), 15'000'000);
    EXPECT_TRUE(video->tbVideo->isHidden());
    video->sbPodoNext->click();
    EXPECT_TRUE(NearPosition(video->Player(), 15'100'000, kFrame50));
    video->B_SyncVideo->click();
    EXPECT_EQ(Stored(key, "FLAG1").toInt(), -1);
    EXPECT_EQ(video->frameStart, -1);
    // The first and last commands, and play: the position follows the video while it plays.
    video->sbVideoLast->click();
    EXPECT_TRUE(NearPosition(video->Player(), 30'000'000, kFrame50));
    video->sbVideoFirst->click();
    EXPECT_TRUE(NearPosition(video->Player(), 0, kFrame50));
    // The player moves asynchronously: play once the first frame is shown again.
    ASSERT_TRUE(
        WaitFor([&] { return video->Player().FrameTime() >= 0 && video->Player().FrameTime() < 100'000; }));
    video->sbVideoPlay->click();
    EXPECT_EQ(video->aviStatus, 2);
    ASSERT_TRUE(WaitFor([&] { return video->tbVideo->value() > 0; }))
        << video->aviStatus << " playing " << video->Player().Playing() << " at "
        << video->Player().Position() << " of " << video->Player().Duration() << " frames "
        << video->Player().FramesShown();
    video->sbVideoPlay->click();
    EXPECT_EQ(video->aviStatus, 1);
}

// A position sought while the video plays is not where a step after playing goes on from:
// the step pauses the video where it stopped.
TEST_F(VideoPage, AStepAfterPlayingGoesOnFromWherePlayingStopped) {
    QVariant key;
    ASSERT_TRUE(OpenUnsynchronisedVideo(key));
    video->sbVideoPlay->click();
    ASSERT_TRUE(WaitFor([&] { return video->Player().Playing(); }));
    video->Player().Seek(0);
    ASSERT_TRUE(WaitFor([&] { return video->Player().Position() >= 5'000'000; }));
    video->sbVideoNext->click();
    EXPECT_FALSE(video->Player().Playing());
    EXPECT_GE(video->Player().Position(), 5'100'000);
}

TEST_F(VideoPage, StoredMillisecondOffsetsAndOffsetsPastTheEnd) {
    const QVariant key = SavePosture(50, 100);
    const QString name = QStringLiteral("media%1l.avi").arg(key.toLongLong());
    ASSERT_TRUE(MakeVideo(Movie(name), 3, 25));
    SetMedium(name, 2000); // 2000 ms written by an older version
    EnterPage();
    ASSERT_TRUE(WaitFor([&] { return video->VideoReady(); }));
    EXPECT_EQ(Stored(key, "FLAG1").toLongLong(), 20'000'000);
    EXPECT_TRUE(video->B_SyncVideo->isChecked());
    EXPECT_TRUE(NearPosition(video->Player(), 20'000'000, kFrame25));

    SetMedium(name, 40'000'000); // past the 3 s of the video
    EnterPage();
    ASSERT_TRUE(WaitFor([&] { return video->VideoReady(); }));
    EXPECT_FALSE(video->B_SyncVideo->isChecked());
    EXPECT_EQ(video->frameStart, -1);
    EXPECT_TRUE(NearPosition(video->Player(), 0, kFrame25));
}

TEST_F(VideoPage, AssociatingAVideoReplacesTheOldMediumOnlyOnceTheNewOneIsInPlace) {
    const QVariant key = SavePosture(50, 100);
    const QString old = QStringLiteral("media%1l.jpg").arg(key.toLongLong());
    ASSERT_TRUE(MakePicture(Movie(old)));
    SetMedium(old, 0);
    const QString source = QDir(outside).filePath("walk.avi");
    ASSERT_TRUE(MakeVideo(source, 2, 25));
    EnterPage();
    EXPECT_FALSE(video->B_SyncVideo->isEnabled()); // a still picture
    EXPECT_FALSE(video->dpVideo->Picture.isNull());

    // Declined confirmation, then a cancelled choice, then a file that cannot be copied: the
    // old medium and the row stay as they were.
    confirm = false;
    video->B_LoadVideo->click();
    confirm = true;
    chosen.clear();
    video->B_LoadVideo->click();
    chosen = QDir(outside).filePath("missing.avi");
    video->B_LoadVideo->click();
    EXPECT_TRUE(QFile::exists(Movie(old)));
    EXPECT_EQ(Stored(key, "VIDEO_LEFT").toString(), old);
    EXPECT_EQ(questions.count(QStringLiteral("Un média existe pour cette mesure. Confirmez l'effacement")),
              3);
    EXPECT_EQ(messages.size(), 1);

    chosen = source;
    video->B_LoadVideo->click();
    const QString name = QStringLiteral("media%1l.avi").arg(key.toLongLong());
    EXPECT_EQ(Stored(key, "VIDEO_LEFT").toString(), name);
    EXPECT_EQ(Stored(key, "FLAG1").toInt(), -1);
    EXPECT_TRUE(QFile::exists(Movie(name)));
    EXPECT_FALSE(QFile::exists(Movie(old)));
    EXPECT_TRUE(QFile::exists(source)); // the source is kept
    EXPECT_TRUE(QDir(VideoPath).entryList({"*.part"}, QDir::Files).isEmpty());
    // The video just associated is not shown as synchronised.
    ASSERT_TRUE(WaitFor([&] { return video->VideoReady(); }));
    EXPECT_FALSE(video->B_SyncVideo->isChecked());
    EXPECT_TRUE(video->B_SyncVideo->isEnabled());
    EXPECT_FALSE(video->sbVideoPlay->isHidden());
    EXPECT_EQ(video->eVideoFileName->text(), name);

    // The same again replaces the file of the same name.
    video->B_LoadVideo->click();
    EXPECT_TRUE(QFile::exists(Movie(name)));
    EXPECT_EQ(Stored(key, "VIDEO_LEFT").toString(), name);
}

TEST_F(VideoPage, DeletingTheMediumAndAMissingFile) {
    const QVariant key = SavePosture(50, 100);
    const QString name = QStringLiteral("media%1l.png").arg(key.toLongLong());
    ASSERT_TRUE(MakePicture(Movie(name)));
    SetMedium(name, 0);
    EnterPage();
    ASSERT_TRUE(video->B_Del->isEnabled());
    confirm = false;
    video->B_Del->click();
    EXPECT_TRUE(QFile::exists(Movie(name)));
    confirm = true;
    video->B_Del->click();
    EXPECT_EQ(questions.last(), QStringLiteral("Voulez-vous vraiment supprimer : ") + Movie(name));
    EXPECT_FALSE(QFile::exists(Movie(name)));
    EXPECT_TRUE(Stored(key, "VIDEO_LEFT").isNull());
    EXPECT_FALSE(video->B_Del->isEnabled());
    EXPECT_TRUE(video->dpVideo->isHidden());

    // A dynamic measurement's row names a file that is not there: the reference is offered for
    // removal. A name that leaves the movies folder counts as missing and is never opened.
    QTemporaryDir away;
    ASSERT_TRUE(MakePicture(away.filePath("x.png")));
    for (const QString& stored : {QStringLiteral("gone.avi"), QStringLiteral("../x.png")}) {
        data->tMes->Edit();
        data->tMes->SetField("TYPE", "D");
        data->tMes->SetField("VIDEO_LEFT", stored);
        data->tMes->Post();
        confirm = false;
        video->VideoInitialization(key);
        EXPECT_EQ(Stored(key, "VIDEO_LEFT").toString(), stored);
        EXPECT_TRUE(video->dpVideo->isHidden());
        confirm = true;
        video->VideoInitialization(key);
        EXPECT_TRUE(questions.last().startsWith(
            QStringLiteral("Le fichier n'existe pas. Voulez vous supprimer la référence: ")));
        EXPECT_TRUE(Stored(key, "VIDEO_LEFT").isNull());
    }
    EXPECT_TRUE(QFile::exists(away.filePath("x.png")));
}

TEST_F(VideoPage, AVideoThatCannotBeReadIsReportedAndNothingIsStored) {
    const QVariant key = SavePosture(20, 100);
    const QString name = QStringLiteral("media%1l.avi").arg(key.toLongLong());
    {
        QFile f(Movie(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("RIFF\x10\0\0\0AVI LIST") + QByteArray(200, '\x7f'));
    }
    SetMedium(name, 20'000'000);
    EnterPage();
    ASSERT_TRUE(WaitFor([&] { return !video->videoTime->text().isEmpty(); }));
    EXPECT_FALSE(video->VideoReady());
    EXPECT_FALSE(video->B_SyncVideo->isEnabled());
    EXPECT_FALSE(video->B_SyncVideo->isChecked());
    video->sbPodoNext->click(); // no video to move
    video->VideoCmd(3);
    EXPECT_EQ(video->aviStatus, 1);
    EXPECT_EQ(Stored(key, "FLAG1").toInt(), 20'000'000);
    EXPECT_EQ(Stored(key, "VIDEO_LEFT").toString(), name);
    EXPECT_TRUE(QFile::exists(Movie(name)));
}

TEST_F(VideoPage, PicturesOfTheMediumAreSavedAndAttachedUnderNamesThatNeverCollide) {
    const QVariant key = SavePosture(20, 100);
    const QString name = QStringLiteral("media%1l.jpg").arg(key.toLongLong());
    ASSERT_TRUE(MakePicture(Movie(name)));
    SetMedium(name, 0);
    EnterPage();
    for (const char* file : {"shot.bmp", "shot.jpg"}) {
        chosen = QDir(outside).filePath(QLatin1String(file));
        video->SavePictureToFile();
        const QImage back(chosen);
        ASSERT_FALSE(back.isNull()) << file;
        EXPECT_EQ(back.size(), video->dpVideo->size());
        QFile f(chosen);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.read(2), QLatin1String(file).endsWith(QLatin1String("bmp")) ? QByteArray("BM")
                                                                                : QByteArray("\xFF\xD8"));
    }
    // Two attachments within one second, the first name already taken by another file.
    const QString wanted =
        videosync::AttachedPictureName(QDateTime::currentDateTime().toString("dd/MM/yyyy hh:mm:ss"));
    {
        QFile other(QDir(AttachPath).filePath(wanted));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("not a picture");
    }
    video->AttachPictureToExam();
    video->AttachPictureToExam();
    EXPECT_EQ(messages.count(QStringLiteral("Opération réussie...")), 2);
    QSqlQuery q = data->Query();
    ASSERT_TRUE(q.exec("SELECT NOM FROM DOCS ORDER BY NOM"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    ASSERT_EQ(names.size(), 2);
    EXPECT_NE(names[0], names[1]);
    for (const QString& n : names) {
        EXPECT_TRUE(n.startsWith("IMG_") && n.endsWith(".jpg")) << n.toStdString();
        EXPECT_FALSE(QImage(QDir(AttachPath).filePath(n)).isNull());
    }
    QFile other(QDir(AttachPath).filePath(wanted));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("not a picture")); // never replaced
    EXPECT_TRUE(QDir(AttachPath).entryList({"*.part"}, QDir::Files).isEmpty());
}

// --- Light measuring palette ---------------------------------------------------------------------

class LightPalette : public VideoPage {
protected:
    void SetUp() override {
        VideoPage::SetUp();
        key = SavePosture(20, 100);
        const QString name = QStringLiteral("media%1l.png").arg(key.toLongLong());
        ASSERT_TRUE(MakePicture(Movie(name)));
        SetMedium(name, 0);
        EnterPage();
        video->B_Mesure->click();
        QApplication::processEvents();
    }
    void Click(int x, int y) {
        QTest::mouseMove(video->dpVideo, QPoint(x, y));
        QTest::mousePress(video->dpVideo, Qt::LeftButton, {}, QPoint(x, y));
        QTest::mouseRelease(video->dpVideo, Qt::LeftButton, {}, QPoint(x, y));
    }
    QVariant key;
};

TEST_F(LightPalette, MeasuresAKnownLengthAndAngleOnATestPicture) {
    ASSERT_TRUE(light->isVisible());
    EXPECT_EQ(light->hWndCli, video->dpVideo);
    EXPECT_EQ(light->typeActif, kLightTargetVideo);
    EXPECT_TRUE(light->cbEtalon->isChecked()); // no video scale yet

    // Calibration: 100 mm over 200 pixels.
    answer = QStringLiteral("100");
    light->btnLength->click();
    EXPECT_TRUE(light->btnCancel->isEnabled());
    Click(50, 60);
    EXPECT_EQ(light->NbPts, 1);
    QTest::mouseMove(video->dpVideo, QPoint(150, 60));
    EXPECT_EQ(light->edCoor->text(), QStringLiteral("(150/60)"));
    Click(250, 60);
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Donner la longueur réelle en mm :")});
    EXPECT_FLOAT_EQ(light->EtalonVideo, 0.5f);
    EXPECT_FALSE(light->cbEtalon->isChecked());
    EXPECT_EQ(light->cbResults->currentText(), QStringLiteral("Longueur/100 mm"));

    // A 50-pixel segment then reads 25.
    light->btnLength->click();
    Click(100, 240);
    Click(100, 190);
    EXPECT_EQ(light->cbResults->currentText(), QStringLiteral("Longueur/25 mm"));
    EXPECT_EQ(prompts.size(), 1);

    // An angle of three clicks, one of them twice: the second click is the vertex.
    light->BtnAngle->click();
    Click(200, 150);
    Click(200, 150); // counts once
    EXPECT_EQ(light->NbPts, 2);
    Click(300, 150);
    Click(300, 250);
    EXPECT_EQ(light->cbResults->currentText(), QStringLiteral("Angle/90.0") + QChar(0x00B0));
    ASSERT_EQ(light->Outils.size(), 3u);
    EXPECT_EQ(light->Outils[2].X[1], 300.0);
    EXPECT_EQ(light->Outils[2].Y[1], 150.0);

    // Opposite rays.
    light->BtnAngle->click();
    Click(20, 280);
    Click(120, 280);
    Click(220, 280);
    EXPECT_EQ(light->cbResults->currentText(), QStringLiteral("Angle/180.0") + QChar(0x00B0));

    // The finished tools are drawn by the page's painter in magenta, 2 pixels wide.
    const QImage shown = video->MediumPicture();
    EXPECT_EQ(shown.pixelColor(150, 60), QColor(255, 0, 255));
    EXPECT_EQ(shown.pixelColor(300, 200), QColor(255, 0, 255));
    Golden(host.get(), QStringLiteral("video_tab_light_palette"));
    Golden(light.get(), QStringLiteral("light_palette"));

    // Clearing the selected result, then all.
    light->btnClear->click();
    EXPECT_EQ(light->Outils.size(), 3u);
    EXPECT_EQ(light->cbResults->count(), 3);
    light->btnClearAll->click();
    EXPECT_TRUE(light->Outils.empty());
}

TEST_F(LightPalette, CalibrationInputIsValidated) {
    for (const char* bad : {"", "abc", "0", "-20"}) {
        answer = QString::fromLatin1(bad);
        light->btnLength->click();
        Click(10, 10);
        Click(210, 10);
        EXPECT_EQ(light->EtalonVideo, 0.0f) << bad;
        EXPECT_TRUE(light->cbEtalon->isChecked()) << bad;
        EXPECT_TRUE(light->Outils.empty()) << bad;
        EXPECT_EQ(light->NbPts, 0) << bad;
        EXPECT_TRUE(light->btnLength->isEnabled()) << bad;
    }
    EXPECT_EQ(messages.count(QStringLiteral("Veuillez faire un étalonnage avant de mesurer une longueur.")),
              4);
    // Without calibration requested and without scale, a length does not start.
    light->cbEtalon->setChecked(false);
    light->btnLength->click();
    EXPECT_EQ(light->NbPts, 0);
    EXPECT_EQ(messages.size(), 5);
    // A comment is placed at its second click with its text.
    light->cbComment->setEditText(QStringLiteral("Genou"));
    light->btnComment->click();
    Click(30, 30);
    Click(80, 90);
    EXPECT_EQ(light->cbResults->currentText(), QStringLiteral("Commentaire/Genou"));
    EXPECT_EQ(light->cbComment->findText(QStringLiteral("Genou")), 0);
}

TEST_F(LightPalette, VideoScaleIsKeptInTheSettingsFile) {
    ExePath = tmp.path() + "/";
    IniFileName = QStringLiteral("vantrid10.ini");
    testsettings::WriteSetting(tmp.path(), datasettings::VideoEtalon, QStringLiteral("0"));
    {
        TfmToolMesureLight palette;
        EXPECT_EQ(palette.EtalonVideo, 0.0f);
        EXPECT_FLOAT_EQ(palette.EtalonScan, 0.91f);
        palette.EtalonVideo = 0.25f;
    }
    // Written as a decimal number in the C spelling.
    EXPECT_EQ(TIniFile(ExePath + IniFileName).ReadString("Video", "Etalon", ""), "0.25");
    TfmToolMesureLight again;
    EXPECT_FLOAT_EQ(again.EtalonVideo, 0.25f);
    EXPECT_FALSE(again.cbEtalon->isChecked());
}

} // namespace

namespace {

TEST_F(VideoPage, DynamicMeasurementShowsTheMediumOfTheFootChosen) {
    const TSample base = StandingImage(48, 48);
    OpenMeasurement().InitFromType("D");
    for (int i = 0; i < 30; ++i)
        OpenMeasurement().Dynamic()->SampleLeft.Add(std::make_unique<TSample>(SwayFrame(base, i)));
    for (int i = 0; i < 40; ++i)
        OpenMeasurement().Dynamic()->SampleRight.Add(std::make_unique<TSample>(SwayFrame(base, i + 3)));
    OpenMeasurement().Get()->Freq = 100;
    data->tMes->Append();
    data->tMes->SetField("TYPE", "D");
    data->tMes->SetField("NBIMAGE", 70);
    data->tMes->SetField("FREQUENCE", 100);
    data->tMes->SetField("DUREE", 700);
    data->tMes->SetField("ID_PLA", kPlate);
    OpenMeasurement().SaveToDB();
    const QVariant key = data->tMes->KeyValue();
    const QString name = QStringLiteral("media%1r.avi").arg(key.toLongLong());
    ASSERT_TRUE(MakeVideo(Movie(name), 1, 50));
    data->tMes->Edit();
    data->tMes->SetField("VIDEO_RIGHT", name);
    data->tMes->SetField("FLAG2", 2'000'000);
    data->tMes->Post();

    EnterPage();
    EXPECT_EQ(video->CurID, key);
    EXPECT_FALSE(video->B_RightFoot->isHidden());
    EXPECT_TRUE(video->B_LeftFoot->isChecked());
    EXPECT_EQ(video->nbValidImg, 30);
    EXPECT_EQ(video->dureeValidImg, 300);
    EXPECT_TRUE(video->MediaName.isEmpty());
    EXPECT_FALSE(video->B_SyncVideo->isEnabled());
    EXPECT_FALSE(video->imgDessin->Picture.isNull());

    video->B_RightFoot->click();
    EXPECT_EQ(video->nbValidImg, 40);
    EXPECT_EQ(video->MediaName, name);
    ASSERT_TRUE(WaitFor([&] { return video->VideoReady(); }));
    EXPECT_TRUE(video->B_SyncVideo->isChecked());
    for (int i = 0; i < 5; ++i)
        video->sbPodoNext->click();
    EXPECT_TRUE(NearPosition(video->Player(), 2'500'000, kFrame50));
    // Synchronised again by hand at the video's start: FLAG2 of the right foot.
    video->B_SyncVideo->click(); // off
    EXPECT_EQ(Stored(key, "FLAG2").toInt(), -1);
    video->sbVideoFirst->click();
    video->B_SyncVideo->click(); // on, at 0
    EXPECT_EQ(Stored(key, "FLAG2").toInt(), 0);
    EXPECT_TRUE(Stored(key, "FLAG1").isNull());
    // The dynamic frame of the right foot, with its time stamp, is painted.
    const QImage painted = video->imgDessin->Picture;
    int coloured = 0;
    for (int y = 0; y < painted.height(); y += 4)
        for (int x = 0; x < painted.width(); x += 4)
            coloured += QColor(painted.pixel(x, y)).saturation() > 100 ? 1 : 0;
    EXPECT_GT(coloured, 10);
    Golden(host.get(), QStringLiteral("video_tab_dynamic_right"));
}

// A media backend that cannot be loaded (its plug-in missing, or GStreamer without its
// plug-ins, which crashes on its first player) ends nothing: no player is made, the video says
// why it cannot be shown, the pressure images still play and recording says why it cannot start.
struct BrokenBackend {
    const char* what;
    QByteArray backend;
    bool noGstPlugins;
    const char* reason; // part of the message shown
};

class VideoPageWithoutBackend : public VideoPage, public testing::WithParamInterface<BrokenBackend> {
protected:
    void SetUp() override {
        backend.emplace("QT_MEDIA_BACKEND", GetParam().backend);
        if (GetParam().noGstPlugins) {
            ASSERT_TRUE(emptyGst.isValid());
            gstSystem.emplace("GST_PLUGIN_SYSTEM_PATH_1_0", emptyGst.path().toLocal8Bit());
            gstExtra.emplace("GST_PLUGIN_PATH_1_0", std::nullopt);
            gstOld.emplace("GST_PLUGIN_PATH", std::nullopt);
        }
        VideoPage::SetUp();
    }
    void TearDown() override {
        VideoPage::TearDown();
        gstOld.reset();
        gstExtra.reset();
        gstSystem.reset();
        backend.reset();
    }
    QTemporaryDir emptyGst;
    std::optional<ScopedEnv> backend, gstSystem, gstExtra, gstOld;
};

TEST_P(VideoPageWithoutBackend, TheVideoSaysWhyAndThePressureImagesStillPlay) {
    const QVariant key = SavePosture(100, 100);
    const QString name = QStringLiteral("media%1l.avi").arg(key.toLongLong());
    ASSERT_TRUE(MakeVideo(Movie(name), 2, 25));
    SetMedium(name, 0);
    EnterPage();
    ASSERT_EQ(video->CurID, key);
    ASSERT_TRUE(WaitFor([&] { return !video->videoTime->text().isEmpty(); }));
    const QString text = video->videoTime->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Vidéo indisponible : "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(GetParam().reason))) << text.toStdString();
    EXPECT_EQ(video->Player().Unavailable(), text);
    EXPECT_TRUE(video->videoTime->isVisibleTo(video));
    EXPECT_FALSE(video->VideoReady());
    EXPECT_FALSE(video->B_SyncVideo->isEnabled());
    EXPECT_FALSE(video->Player().Playing());

    // The pressure images play as without a video; the medium stays stored.
    for (int i = 0; i < 5; ++i)
        video->sbPodoNext->click();
    EXPECT_EQ(video->CurImg, 6);
    EXPECT_FALSE(video->imgDessin->Picture.isNull());
    EXPECT_EQ(Stored(key, "VIDEO_LEFT").toString(), name);

    // Recording: no source, and a start gives the same reason.
    std::unique_ptr<TVideoRecorder> recorders[] = {MakeDefaultRecorder(), MakeCameraRecorder()};
    for (const auto& recorder : recorders) {
        EXPECT_FALSE(recorder->Available());
        EXPECT_TRUE(recorder->Devices().isEmpty());
        QString error;
        EXPECT_FALSE(recorder->Start(tmp.filePath("rec.avi"), error));
        EXPECT_EQ(error, text);
        EXPECT_FALSE(recorder->Recording());
    }
    EXPECT_FALSE(QFile::exists(tmp.filePath("rec.avi")));
}

INSTANTIATE_TEST_SUITE_P(
    Backends, VideoPageWithoutBackend,
    testing::Values(BrokenBackend{"unknown", "nosuchbackend", false,
                                  "le module « nosuchbackend » de Qt Multimedia est introuvable"},
                    BrokenBackend{"gstreamer", "gstreamer", true, "paquet gstreamer1.0-plugins-base"}),
    [](const testing::TestParamInfo<BrokenBackend>& info) { return std::string(info.param.what); });

} // namespace
