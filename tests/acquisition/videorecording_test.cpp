// Video recording in step with an acquisition: the simulated recorder's files read back by
// ffprobe, the plate messages of the message bus driving the recordings and their offsets,
// and the media names and offsets in the stored MESURE row of a real database.
#include "acquisition/ports.h"
#include "acquisition/savemesure.h"
#include "acquisition/videorecorder.h"
#include "app/db/database.h"
#include "common/ffprobe.h"
#include "common/settings_files.h"
#include "common/tinydisk.h"
#include "devices/vendorcapture.h"
#include "mesure_fixture.h"
#include "model/inifile.h"
#include "model/settings.h"
#include "platform/registered_messages.h"
#include "results/openmeasurement.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <limits>

namespace {

TEST(VideoRecorder, SimulatedRecordingIsARealVideoOnlyOnceStopped) {
    QTemporaryDir dir;
    const QString file = dir.filePath("_vid.avi");
    TSimulatedRecorder rec(160, 120, 20);
    QString why;
    ASSERT_TRUE(rec.Start(file, why)) << why.toStdString();
    EXPECT_TRUE(rec.Recording());
    QTest::qWait(260);
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_TRUE(rec.Stop(why)) << why.toStdString();
    EXPECT_FALSE(rec.Recording());
    const test_video::ProbedVideo v = test_video::Probe(file);
    ASSERT_TRUE(v.ok) << v.error.toStdString();
    EXPECT_EQ(QSize(v.width, v.height), QSize(160, 120));
    EXPECT_EQ(v.frameRate, "20/1");
    // As long as the recording lasted: about 260 ms at 20 frames a second.
    EXPECT_GE(v.frames, 5);
    EXPECT_LE(v.frames, 40);
    // A folder that cannot hold the file: a clear failure, never a recording.
    EXPECT_FALSE(rec.Start(dir.filePath("none/_vid.avi"), why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(rec.Recording());
}

// The capture settings: a format the source offers is recorded (read back by ffprobe); one it
// does not offer, or another source's, leaves the source's own.
TEST(VideoRecorder, CaptureSettingsChooseTheRecordedFormat) {
    QTemporaryDir dir;
    TSimulatedRecorder rec(96, 64, 25);
    const QList<TVideoDevice> devices = rec.Devices();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_TRUE(devices.first().Formats.contains((TVideoFormat{QSize(320, 240), 15})));
    const QString id = devices.first().Id;
    struct Case {
        TVideoCaptureOptions options;
        QSize size;
        const char* rate;
    } cases[] = {
        {{id, QSize(320, 240), 15}, QSize(320, 240), "15/1"},
        {{id, QSize(320, 240), 25}, QSize(96, 64), "25/1"}, // no such rate at that size
        {{QStringLiteral("another"), QSize(320, 240), 15}, QSize(96, 64), "25/1"},
        {{}, QSize(96, 64), "25/1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString file = dir.filePath(QStringLiteral("v%1.avi").arg(n++));
        rec.Options = c.options;
        QString why;
        ASSERT_TRUE(rec.Start(file, why)) << why.toStdString();
        QTest::qWait(150);
        ASSERT_TRUE(rec.Stop(why)) << why.toStdString();
        const test_video::ProbedVideo v = test_video::Probe(file);
        ASSERT_TRUE(v.ok) << v.error.toStdString();
        EXPECT_EQ(QSize(v.width, v.height), c.size) << n;
        EXPECT_EQ(v.frameRate, c.rate) << n;
    }
}

TEST(VideoRecorder, CaptureSettingsAreKeptInTheSettingsFile) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("vantrid10.ini"));
    const TVideoCaptureOptions chosen{QStringLiteral("/dev/video2"), QSize(640, 480), 30};
    chosen.Write(ini); // no file: nothing is created
    EXPECT_FALSE(QFile::exists(ini));
    EXPECT_EQ(TVideoCaptureOptions::Read(ini), TVideoCaptureOptions{});
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Video]\r\nEtalon=0.5\r\n");
    f.close();
    chosen.Write(ini);
    EXPECT_EQ(TVideoCaptureOptions::Read(ini), chosen);
    EXPECT_EQ(TIniFile(ini).ReadString(QStringLiteral("Video"), QStringLiteral("Etalon"), {}),
              QStringLiteral("0.5"));
    // A size with a side of 0 or below, or a negative rate, is the source's own.
    testsettings::WriteSetting(dir.path(), acqsettings::VideoHeight, -4);
    testsettings::WriteSetting(dir.path(), acqsettings::VideoFrameRate, -1);
    const TVideoCaptureOptions bad = TVideoCaptureOptions::Read(ini);
    EXPECT_FALSE(bad.Size.isValid());
    EXPECT_EQ(bad.FrameRate, 0);
}

TEST(VideoRecorder, WithoutACameraTheSimulatedRecorderStandsIn) {
    std::unique_ptr<TVideoRecorder> camera = MakeCameraRecorder();
    if (camera->Available()) GTEST_SKIP() << "this machine has a camera";
    QTemporaryDir dir;
    QString why;
    EXPECT_FALSE(camera->Start(dir.filePath("_vid.avi"), why));
    EXPECT_EQ(why, "Source vidéo désactivée ou en veille");
    EXPECT_FALSE(QFile::exists(dir.filePath("_vid.avi")));
    EXPECT_TRUE(MakeDefaultRecorder()->Available());
}

TEST(VideoRecorder, OffsetsBeyondThirtyTwoBitsAreStoredAsNotSynchronised) {
    const std::pair<qint64, qint32> cases[] = {
        {0, 0},
        {15000000, 15000000},
        {-1, -1},
        {std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::max()},
        {qint64(std::numeric_limits<qint32>::max()) + 1, -1},
        {qint64(215000) * 10000, -1}};
    for (const auto& [offset, stored] : cases)
        EXPECT_EQ(StoredOffset(offset), stored) << offset;
}

class VideoRecordingTest : public AcqDatabaseFixture {
protected:
    void SetUp() override {
        AcqDatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        RegisterMessages();
        VideoPath = movies.path() + "/";
        rec = std::make_unique<TVideoRecording>(std::make_unique<TSimulatedRecorder>(96, 64, 25));
        rec->Data = data.get();
        rec->ReportError = [this](const QString& t) { errors << t; };
        AcquisitionPorts.BoardSendsOffsets = [this] { return board; };
    }
    void TearDown() override {
        rec.reset();
        AcquisitionPorts = {};
        AcqDatabaseFixture::TearDown();
    }
    static void RegisterMessages() {
        if (!WM_QZ_StartAcqui) registerSynchroMessages();
    }
    // A plate message as the drivers post it, delivered.
    static void Post(std::uint32_t msg, qint64 lParam = 0) {
        platform::MessageBus::instance().post(msg, 0, lParam);
        QTest::qWait(30);
    }
    // A stored dynamic measurement with the recorded media of the synchronised recording.
    QVariant StoreDynamic() {
        OpenMeasurement().InitFromType("D");
        OpenMeasurement().Dynamic()->SampleLeft = Step(5, 4, 3, 180);
        OpenMeasurement().Dynamic()->SampleRight = Step(5, 28, -3, 120);
        TMesureValues v;
        v.moviesFolder = VideoPath;
        for (const auto& m : rec->Recorded(true))
            v.media.push_back({m.file, m.foot, m.offset});
        return StoreMesure(*data, OpenMeasurement(), TMesKind::Dynamic, v);
    }

    QTemporaryDir movies;
    std::unique_ptr<TVideoRecording> rec;
    QStringList errors;
    bool board = false;
};

TEST_F(VideoRecordingTest, DynamicCaptureGivesLeftAndRightVideosWithTheirOffsets) {
    board = true; // the acquisition board sends ms since the capture start
    rec->StartTWExevid();
    EXPECT_TRUE(rec->TempFolder().startsWith(QDir::tempPath()));
    EXPECT_FALSE(rec->TempFolder().startsWith(QDir::currentPath() + "/"));
    Post(WM_QZ_StartAcqui);
    Post(WM_QZ_1stImpact, 1500);
    Post(WM_QZ_StopAcqui);
    EXPECT_TRUE(QFile::exists(rec->TempFile("_left.avi")));
    Post(WM_QZ_StartAcqui);
    Post(WM_QZ_1stImpact, 320);
    Post(WM_QZ_StopAcqui);
    rec->StopTWExevid();
    EXPECT_EQ(rec->frame1, 1500LL * 10000);
    EXPECT_EQ(rec->frame2, 320LL * 10000);
    EXPECT_TRUE(QFile::exists(rec->TempFile("_right.avi")));
    EXPECT_FALSE(QFile::exists(rec->TempFile("_vid.avi")));
    // Messages after the end of the recording do nothing.
    Post(WM_QZ_StartAcqui);
    EXPECT_FALSE(rec->Recorder().Recording());

    const QVariant key = StoreDynamic();
    const QString left = QStringLiteral("media%1l.avi").arg(key.toInt()),
                  right = QStringLiteral("media%1r.avi").arg(key.toInt());
    EXPECT_EQ(data->tMes->AsString("VIDEO_LEFT"), left);
    EXPECT_EQ(data->tMes->AsString("VIDEO_RIGHT"), right);
    EXPECT_EQ(data->tMes->AsInteger("FLAG1"), 15000000);
    EXPECT_EQ(data->tMes->AsInteger("FLAG2"), 3200000);
    for (const QString& name : {left, right}) {
        const test_video::ProbedVideo v = test_video::Probe(QDir(VideoPath).filePath(name));
        ASSERT_TRUE(v.ok) << v.error.toStdString();
        EXPECT_EQ(v.codec, "mjpeg");
        EXPECT_EQ(QSize(v.width, v.height), QSize(96, 64));
        EXPECT_GE(v.frames, 1);
    }
    // The temporaries go once the measurement holds their copies.
    EXPECT_FALSE(QFile::exists(rec->TempFile("_left.avi")));
    EXPECT_FALSE(QFile::exists(rec->TempFile("_right.avi")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(VideoRecordingTest, TickCountImpactsAreMeasuredFromTheCaptureStart) {
    rec->StartTWExevid();
    Post(WM_QZ_StartAcqui);
    // A walkway first impact 1500 ms after the start tick.
    Post(WM_QZ_1stImpact, qint64(rec->dwStart) + 1500);
    Post(WM_QZ_StopAcqui);
    rec->StopTWExevid();
    EXPECT_EQ(rec->frame1, 1500LL * 10000);
    // The next synchronised recording starts with no offset.
    rec->StartTWExevid();
    EXPECT_EQ(rec->frame1, 0);
    EXPECT_FALSE(QFile::exists(rec->TempFile("_left.avi")));
    rec->StopTWExevid();
}

TEST_F(VideoRecordingTest, CopieVideoKeepsTheExtensionsCaseAndChecksTheCopy) {
    AddRow(*data->tMes, {{"PK_MES", 52}, {"FK_EXA", data->tExa->KeyValue()}, {"TYPE", "D"}});
    ASSERT_TRUE(data->tMes->Locate("PK_MES", 52));
    QTemporaryDir src;
    const QString clip = src.filePath("Clip.MP4");
    {
        QFile f(clip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100000, 'v'));
    }
    rec->frame2 = 4200000;
    ASSERT_TRUE(rec->copieVideo(clip, tfRight, false));
    EXPECT_EQ(data->tMes->AsString("VIDEO_RIGHT"), "media52r.MP4");
    EXPECT_EQ(data->tMes->AsInteger("FLAG2"), 4200000);
    EXPECT_TRUE(QFile::exists(clip)); // kept: delFile not set
    EXPECT_EQ(QFileInfo(QDir(VideoPath).filePath("media52r.MP4")).size(), 100000);

    // The movies folder cannot take it: nothing written into the row, the source kept, the
    // failure reported.
    VideoPath = movies.filePath("missing/");
    EXPECT_FALSE(rec->copieVideo(clip, tfLeft, true));
    EXPECT_TRUE(data->tMes->IsNull("VIDEO_LEFT"));
    EXPECT_TRUE(QFile::exists(clip));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Impossible de copier la vidéo vers ")))
        << errors[0].toStdString();
    QSqlQuery q = data->Query();
    ASSERT_TRUE(q.exec("SELECT VIDEO_LEFT, VIDEO_RIGHT FROM MESURE WHERE PK_MES = 52"));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).isNull());
    EXPECT_EQ(q.value(1).toString(), "media52r.MP4");
}

TEST_F(VideoRecordingTest, ManualRecordingIsStoredUnsynchronisedAndLongOffsetsAreRefused) {
    AddRow(*data->tMes, {{"PK_MES", 60}, {"FK_EXA", data->tExa->KeyValue()}, {"TYPE", "S"}});
    ASSERT_TRUE(data->tMes->Locate("PK_MES", 60));
    rec->frame1 = 15000000; // left from an earlier synchronised recording
    ASSERT_TRUE(rec->StartManualRecording());
    QTest::qWait(120);
    ASSERT_TRUE(rec->StopManualRecording(tfLeft)) << errors.join('\n').toStdString();
    EXPECT_EQ(data->tMes->AsString("VIDEO_LEFT"), "media60l.avi");
    EXPECT_EQ(data->tMes->AsInteger("FLAG1"), -1);
    EXPECT_FALSE(QFile::exists(rec->TempFile("_left.avi")));
    EXPECT_TRUE(test_video::Probe(QDir(VideoPath).filePath("media60l.avi")).ok);

    // An impact 215 s into the video does not fit the 32-bit column: stored as not
    // synchronised, and said.
    QTemporaryDir src;
    const QString clip = src.filePath("late.avi");
    QFile f(clip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("video");
    f.close();
    ASSERT_TRUE(rec->copieVideo(clip, tfRight, true, qint64(215000) * 10000));
    EXPECT_EQ(data->tMes->AsInteger("FLAG2"), -1);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_FALSE(QFile::exists(clip));
}

TEST_F(VideoRecordingTest, AVideoThatCouldNotBePlacedIsKeptAndReported) {
    QTemporaryDir program;
    const QString left = program.filePath("_left.avi");
    {
        QFile f(left);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("left video");
    }
    OpenMeasurement().InitFromType("D");
    OpenMeasurement().Dynamic()->SampleLeft = Step(5, 4, 3, 180);
    OpenMeasurement().Dynamic()->SampleRight = Step(5, 28, -3, 120);
    TMesureValues v;
    v.moviesFolder = movies.filePath("missing");
    v.media = {{left, tfLeft, 15000000}};
    QStringList failures;
    const QVariant key = StoreMesure(*data, OpenMeasurement(), TMesKind::Dynamic, v, {}, &failures);
    EXPECT_TRUE(key.isValid()); // the measurement is stored all the same
    EXPECT_TRUE(data->tMes->IsNull("VIDEO_LEFT"));
    EXPECT_TRUE(QFile::exists(left)); // the only copy of the recording stays
    EXPECT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.value(0).startsWith(QStringLiteral("Impossible de copier la vidéo vers ")))
        << failures.value(0).toStdString();
}

// A movies folder on a disk that fills up during the copy: the user reads that the disk is
// full, in French; neither the row nor the folder holds a part of the video, and the recording
// stays. Once by the measurement's save, once by the copy of a manual recording.
TEST_F(VideoRecordingTest, AVideoCopiedToAFullDiskSaysTheDiskIsFull) {
    TTinyDisk disk(64);
    SKIP_WITHOUT_TINY_DISK(disk);
    QTemporaryDir program;
    const QString left = program.filePath("_left.avi");
    {
        QFile f(left);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(200000, 'v'));
    }
    OpenMeasurement().InitFromType("D");
    OpenMeasurement().Dynamic()->SampleLeft = Step(5, 4, 3, 180);
    OpenMeasurement().Dynamic()->SampleRight = Step(5, 28, -3, 120);
    TMesureValues v;
    v.moviesFolder = disk.Path();
    v.media = {{left, tfLeft, 15000000}};
    QStringList failures;
    const QVariant key = StoreMesure(*data, OpenMeasurement(), TMesKind::Dynamic, v, {}, &failures);
    ASSERT_TRUE(key.isValid());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("Le disque est plein"))) << failures[0].toStdString();
    EXPECT_TRUE(data->tMes->IsNull("VIDEO_LEFT"));
    EXPECT_TRUE(QFile::exists(left));
    EXPECT_TRUE(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    ASSERT_TRUE(data->tMes->Locate("PK_MES", key));
    VideoPath = disk.Path() + "/";
    EXPECT_FALSE(rec->copieVideo(left, tfLeft, true));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Le disque est plein"))) << errors[0].toStdString();
    EXPECT_TRUE(data->tMes->IsNull("VIDEO_LEFT"));
    EXPECT_TRUE(QFile::exists(left));
    EXPECT_TRUE(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
