// The automatic export by recipe on stored measurements shown by a real analysis host: the
// files of the recipe read back (pictures by Qt's image reader, videos by ffprobe, the patient
// file by the INI class, matrices and APD files by their bytes), hostile recipes and names that
// must not reach outside the export root, and the notification of a listening program.
#include "analyses/anamrvx.h"
#include "analyses/anarun.h"
#include "analyses/running_fixture.h"
#include "analyses/view3d.h"
#include "analyses/walkway_fixture.h"
#include "analysis/anadyn.h"
#include "analysis/analysis_fixture.h"
#include "analysis/anapost.h"
#include "analysis/anasta.h"
#include "analysis/host_rig.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "app/kill_util.h"
#include "common/ffprobe.h"
#include "common/tinydisk.h"
#include "exchange/export_host.h"
#include "exchange/kxexport.h"
#include "exchange/readback.h"
#include "model/acquisition.h"
#include "model/inifile.h"
#include "model/palette.h"
#include "model/restrack.h"
#include "model/settings.h"
#include "platform/registered_messages.h"
#include "program/exchangeforms.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QDirIterator>
#include <QImageReader>
#include <QLocalServer>
#include <QLockFile>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <cstdio>

using namespace analysis_fixture;

namespace {

using export_readback::Bytes;
using export_readback::ImageFormat;

using analysis_fixture::kPlate;

// Every file under a folder with its size and modification time.
QMap<QString, qint64> Snapshot(const QString& folder) {
    QMap<QString, qint64> files;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        files.insert(info.filePath(), info.isDir() ? -1 : info.size());
    }
    return files;
}

class AutoExport : public DatabaseFixture {
protected:
    void SetUp() override {
        InitMetrique(0, 0);
        CurFilter = 5;
        globalDrawMode = DrawModeNormal;
        DatabaseFixture::SetUp();
        F_Data = data.get();
        palette = std::make_unique<PaletteOwner>();
        saved = {ExePath, LinkPath, VideoPath};
        ExePath = tmp.filePath("program/");
        root = tmp.filePath("outside/export");
        QDir().mkpath(ExePath);
        QDir().mkpath(root);
        LinkPath = root + "/";
        // A file beside the export root that nothing may touch.
        QFile keep(tmp.filePath("outside/keep.txt"));
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
        keep.write("keep");
        keep.close();
        pat = AddRow(*data->tPat, {{"NOM", "MARTIN"}, {"PRENOM", "Léa"}, {"SEXE", "F"}, {"PIED", "Droit"}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 3, 1)}, {"POIDS", 72}});
        gTblAcquisition = data->tMes.get();
        export_host::Make(rig, *data, errors, exporter, messages);
    }
    void TearDown() override {
        aKxExport = nullptr;
        AnalysisPorts.View3D = nullptr;
        export_host::Release();
        exporter.reset();
        rig.Release();
        F_Data = nullptr;
        gTblAcquisition = nullptr;
        OpenMeasurement().Clear();
        std::tie(ExePath, LinkPath, VideoPath) = saved;
        globalDrawMode = DrawModeNormal;
    }
    void Recipe(const QByteArray& xml) {
        QFile f(ExePath + "exportcfg.xml");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }
    void Post(const QString& code, int frames, int freq, QTime hour) {
        data->tMes->Append();
        data->tMes->SetField("TYPE", code);
        data->tMes->SetField("HEURE", hour);
        data->tMes->SetField("NBIMAGE", frames);
        data->tMes->SetField("FREQUENCE", freq);
        data->tMes->SetField("DUREE", freq ? frames * 1000 / freq : 0);
        data->tMes->SetField("ID_PLA", kPlate);
        OpenMeasurement().SaveToDB();
        mes = data->tMes->KeyValue();
    }
    // Stores a measurement and exports it as the acquisition page does after a save.
    void SaveStatic(QTime hour = QTime(14, 30, 52)) {
        OpenMeasurement().InitFromType("S");
        OpenMeasurement().Static()->sample = std::make_unique<TSample>(StandingImage(48, 48));
        Post("S", 1, 0, hour);
        AutoExportSaved("S");
    }
    void SaveDynamic(int frames, int freq = 50, QTime hour = QTime(14, 30, 52)) {
        OpenMeasurement().InitFromType("D");
        const TSample base = StandingImage(48, 48);
        for (int i = 0; i < frames; ++i) {
            OpenMeasurement().Dynamic()->SampleLeft.Add(std::make_unique<TSample>(SwayFrame(base, i)));
            OpenMeasurement().Dynamic()->SampleRight.Add(std::make_unique<TSample>(SwayFrame(base, i + 3)));
        }
        Post("D", frames, freq, hour);
        AutoExportSaved("D");
    }
    void SavePosture(int frames, int freq = 20, QTime hour = QTime(14, 30, 52)) {
        OpenMeasurement().InitFromType("P");
        const TSample base = StandingImage(48, 48);
        for (int i = 0; i < frames; ++i)
            OpenMeasurement().Posture()->SampleList.Add(std::make_unique<TSample>(SwayFrame(base, i)));
        Post("P", frames, freq, hour);
        AutoExportSaved("P");
    }
    QString Out(const QString& name) const { return root + "/" + name; }

    std::unique_ptr<PaletteOwner> palette;
    std::unique_ptr<TfmAnalyse> host;
    std::unique_ptr<TfmLoad> load;
    std::unique_ptr<TCadenoExport> exporter;
    THostRig rig{host, load};
    QString root;
    QVariant pat, mes;
    QStringList errors, messages;
    std::tuple<QString, QString, QString> saved;
};

TEST_F(AutoExport, NoRecipeNoOutput) {
    SaveStatic();
    EXPECT_TRUE(Snapshot(root).isEmpty());
}

TEST_F(AutoExport, StaticRecipeFilesReadBack) {
    Recipe(R"(<export>
  <item name="static patient" enable="1"/>
  <item name="static carto" enable="1"><file_ext>jpg</file_ext><x_res>300</x_res><y_res>200</y_res></item>
  <item name="static iso" enable="1"><file_ext>bmp</file_ext></item>
  <item name="static apd" enable="1"/>
  <item name="static matrix" enable="1"><file_ext>txt</file_ext></item>
  <item name="static 3d" enable="1"><file_ext>jpg</file_ext><x_res>320</x_res></item>
  <item name="dynamic carto" enable="1"><file_ext>jpg</file_ext></item>
</export>)");
    SaveStatic();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // The patient file with English keys.
    const TIniFile ini(Out("143052.ini"));
    EXPECT_EQ(ini.ReadString("Patient", "FirstName", {}), "MARTIN");
    EXPECT_EQ(ini.ReadString("Patient", "Sex", {}), "female");
    EXPECT_EQ(ini.ReadString("Measurement", "MeasurementId", {}), mes.toString());
    // Pictures: JPEG at the asked size, the bitmap at the default 400 x 400.
    EXPECT_EQ(ImageFormat(Out("143052_STA_car.jpg")), "jpeg");
    EXPECT_EQ(QImageReader(Out("143052_STA_car.jpg")).size(), QSize(300, 200));
    EXPECT_EQ(ImageFormat(Out("143052_STA_iso.bmp")), "bmp");
    EXPECT_EQ(QImageReader(Out("143052_STA_iso.bmp")).size(), QSize(400, 400));
    // Matrix and APD files as their writers give them for the stored image.
    EXPECT_EQ(Bytes(Out("143052_STA_MAT.txt")),
              ImageMatrixBytes(*OpenMeasurement().Static()->sample, fmDECIMAL, true));
    const QByteArray left = Bytes(Out("143052_SL.apd")), right = Bytes(Out("143052_SR.apd"));
    EXPECT_TRUE(left.contains("FirstName=MARTIN\r\n") && left.contains("FootSide=L\r\n"))
        << left.left(400).data();
    EXPECT_TRUE(right.contains("FootSide=R\r\nSize=") && right.contains("MinIdx=0\r\nMaxIdx=0\r\n"));
    EXPECT_FALSE(right.contains("[Data1]"));
    // The relief of the 3-D view, always a bitmap; the screen is back in its own mode.
    EXPECT_EQ(ImageFormat(Out("143052_STA_3d.bmp")), "bmp");
    EXPECT_EQ(QImageReader(Out("143052_STA_3d.bmp")).size(), QSize(320, 400));
    EXPECT_EQ(globalDrawMode, DrawModeNormal);
    // Nothing of another kind.
    EXPECT_FALSE(QFile::exists(Out("143052_DL_car.jpg")));
}

TEST_F(AutoExport, DynamicRecipeImagesMatricesAndVideos) {
    Recipe(R"(<export>
  <item name="dynamic iso" enable="1"><img_number>all</img_number></item>
  <item name="dynamic carto" enable="1"><file_ext>bmp</file_ext><img_number>2</img_number></item>
  <item name="dynamic matrix" enable="1"><file_ext>dat</file_ext></item>
  <item name="dynamic apd" enable="1"/>
  <item name="dynamic video" enable="1"/>
  <item name="dynamic 3d" enable="1"/>
</export>)");
    SaveDynamic(3);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // "all": numbered images and the maximum image, each foot; no extension given: JPEG in
    // ".xxx".
    for (const char* foot : {"DL", "DR"}) {
        for (const char* num : {"_001", "_002", "_003", ""})
            EXPECT_EQ(ImageFormat(Out(QStringLiteral("143052_%1_iso%2.xxx").arg(foot, num))), "jpeg")
                << foot << num;
        EXPECT_EQ(ImageFormat(Out(QStringLiteral("143052_%1_car_002.bmp").arg(foot))), "bmp");
        EXPECT_FALSE(QFile::exists(Out(QStringLiteral("143052_%1_car.bmp").arg(foot))));
    }
    EXPECT_EQ(ImageFormat(Out("143052_DL_3d.bmp")), "bmp");
    EXPECT_EQ(ImageFormat(Out("143052_DR_3d.bmp")), "bmp");
    // One byte per cell for a "dat" matrix.
    EXPECT_EQ(Bytes(Out("143052_DL_MAT.dat")),
              RecordingMatrixBytes(OpenMeasurement().Dynamic()->SampleLeft, fmASCII));
    EXPECT_EQ(Bytes(Out("143052_DR_MAT.dat")).size(), 3 * 48 * 48);
    const QByteArray apd = Bytes(Out("143052_DL.apd"));
    EXPECT_TRUE(apd.contains("TimeDiff=20.0\r\nMinIdx=1\r\nMaxIdx=3\r\n")) << apd.left(600).data();
    EXPECT_TRUE(apd.contains("[Data3]\r\n"));
    // The videos: Motion-JPEG AVI of the images and the maximum image at 50 frames a second.
    for (const char* name : {"143052_VL.avi", "143052_VR.avi"}) {
        const test_video::ProbedVideo v = test_video::Probe(Out(name));
        ASSERT_TRUE(v.ok) << name << v.error.toStdString();
        EXPECT_EQ(v.codec, "mjpeg");
        EXPECT_EQ(v.frames, 4);
        EXPECT_EQ(v.frameRate, "50/1");
        EXPECT_EQ(QSize(v.width, v.height), QSize(500, 500));
    }
}

// A disk that fills up half way through a run: the export publishes nothing (a reader of the
// folder would take the patient file and the first pictures for a finished export), removes
// its work and says so once, in French.
TEST_F(AutoExport, FullDiskPublishesNothingAndIsSaidOnceInFrench) {
    TTinyDisk disk(192);
    SKIP_WITHOUT_TINY_DISK(disk);
    exporter->rootDir = disk.Path();
    Recipe(R"(<export>
  <item name="dynamic patient" enable="1"/>
  <item name="dynamic iso" enable="1"><file_ext>jpg</file_ext><img_number>all</img_number></item>
  <item name="dynamic carto" enable="1"><file_ext>jpeg</file_ext><img_number>all</img_number></item>
  <item name="dynamic matrix" enable="1"><file_ext>txt</file_ext></item>
  <item name="dynamic apd" enable="1"/>
</export>)");
    SaveDynamic(40);
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_EQ(messages[0].count(QStringLiteral("Le disque est plein")), 1) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Aucun fichier de cette exportation n'a été gardé")))
        << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(QStringLiteral("not written"))) << messages[0].toStdString();
    EXPECT_TRUE(exporter->Written.isEmpty()) << exporter->Written.join('\n').toStdString();
    // No file of the run, no work folder, no lock, no claim.
    EXPECT_TRUE(Snapshot(disk.Path()).isEmpty()) << Snapshot(disk.Path()).keys().join('\n').toStdString();

    // Once there is room again, the same recipe publishes its whole set.
    Recipe(R"(<export>
  <item name="dynamic patient" enable="1"/>
  <item name="dynamic iso" enable="1"><file_ext>jpg</file_ext><img_number>1</img_number></item>
  <item name="dynamic matrix" enable="1"><file_ext>dat</file_ext></item>
  <item name="dynamic apd" enable="1"/>
</export>)");
    messages.clear();
    SaveDynamic(2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    for (const char* name : {"143052.ini", "143052_DL_iso_001.jpg", "143052_DR_iso_001.jpg",
                             "143052_DL_MAT.dat", "143052_DR_MAT.dat", "143052_DL.apd", "143052_DR.apd"})
        EXPECT_TRUE(QFile::exists(disk.Path(name))) << name;
}

TEST_F(AutoExport, PostureRecipeAndARateOfZeroRefused) {
    Recipe(R"(<export>
  <item name="posturo impulse" enable="1"><file_ext>jpg</file_ext></item>
  <item name="posturo apd" enable="1"/>
  <item name="posturo matrix" enable="1"><file_ext>txt</file_ext></item>
  <item name="posturo video" enable="1"/>
</export>)");
    SavePosture(4, 0);
    // No time between images: neither an APD file nor a video, and the user is told. The run
    // publishes its whole set or nothing: the picture it had made is not kept either.
    EXPECT_FALSE(QFile::exists(Out("143052_POS_imp.jpg")));
    EXPECT_FALSE(QFile::exists(Out("143052_POS.apd")));
    EXPECT_FALSE(QFile::exists(Out("143052_POS.avi")));
    EXPECT_TRUE(Snapshot(root).isEmpty()) << Snapshot(root).keys().join('\n').toStdString();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Echec... ")) << messages[0].toStdString();
}

TEST_F(AutoExport, FolderSchemesWithAHostilePatientName) {
    Recipe(R"(<export>
  <configuration><file_struct>date_patient_name</file_struct></configuration>
  <item name="static patient" enable="1"/>
  <item name="static matrix" enable="1"><file_ext>txt</file_ext></item>
</export>)");
    data->tPat->Edit();
    data->tPat->SetField("NOM", "../../..");
    data->tPat->SetField("PRENOM", "/etc");
    data->tPat->Post();
    const QMap<QString, qint64> outside = Snapshot(tmp.filePath("outside"));
    SaveStatic();
    const QString day = QDate::currentDate().toString("yyMMdd");
    // One folder level for the name, inside the day's folder.
    const QString folder = root + "/" + day + "/" + SafeFolderName("../../.._/etc");
    EXPECT_TRUE(QFile::exists(folder + "/143052.ini")) << Snapshot(root).keys().join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(folder + "/143052_STA_MAT.txt"));
    // Outside the root, nothing new and nothing gone.
    QMap<QString, qint64> after = Snapshot(tmp.filePath("outside"));
    for (auto it = after.begin(); it != after.end();)
        it = it.key().startsWith(root + "/") ? after.erase(it) : std::next(it);
    EXPECT_EQ(after, outside);
}

TEST_F(AutoExport, HostileRecipeStaysInsideTheRoot) {
    // A destination of "/", a ".." destination and a delete of the root.
    QDir().mkpath(tmp.filePath("outside/other"));
    QFile other(tmp.filePath("outside/other/data.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("x");
    other.close();
    // A file of the user's in the root, and one in a folder the program did not make.
    QDir().mkpath(root + "/mine");
    for (const QString& name : {root + "/user.txt", root + "/mine/user.txt"}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("user");
    }
    // A link inside the root to the folder outside it.
    ASSERT_TRUE(QFile::link(tmp.filePath("outside/other"), root + "/link"));
    const QMap<QString, qint64> before = Snapshot(tmp.filePath("outside"));
    for (const QByteArray& dest : {QByteArray("/"), tmp.filePath("outside/export/../other").toUtf8()}) {
        Recipe("<export><configuration><destination_path>" + dest +
               "</destination_path><delete>root</delete><file_struct>uniq_ident</file_struct></configuration>"
               "<item name=\"dynamic matrix\" enable=\"1\"><file_ext>../../x</file_ext></item></export>");
        SaveDynamic(2);
        EXPECT_EQ(exporter->rootDir, root) << dest.data();
    }
    // The matrices went into the root (no coupling file: no sub-folder), under a safe extension.
    EXPECT_TRUE(QFile::exists(Out("143052_DL_MAT._.._x"))) << Snapshot(root).keys().join('\n').toStdString();
    // What was there is still there; only the export's files were added.
    const QMap<QString, qint64> after = Snapshot(tmp.filePath("outside"));
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_EQ(after.value(it.key(), -2), it.value()) << it.key().toStdString();
    for (const QString& name : after.keys())
        if (!before.contains(name)) {
            EXPECT_TRUE(name.startsWith(root + "/143052") || name.startsWith(root + "/.143052"))
                << name.toStdString();
        }
}

TEST_F(AutoExport, DeleteEmptiesOnlyTheProgramsFolders) {
    Recipe(R"(<export>
  <configuration><file_struct>date_patient_id</file_struct><delete>root</delete></configuration>
  <item name="dynamic matrix" enable="1"><file_ext>txt</file_ext></item>
</export>)");
    QFile user(root + "/user.txt");
    ASSERT_TRUE(user.open(QIODevice::WriteOnly));
    user.close();
    SaveDynamic(2, 50, QTime(10, 0, 0));
    const QString folder = root + "/" + QDate::currentDate().toString("yyMMdd") + "/" + pat.toString();
    ASSERT_TRUE(QFile::exists(folder + "/100000_DL_MAT.txt"));
    SaveDynamic(2, 50, QTime(11, 0, 0));
    // The earlier export's files are gone from the program's folder, the user's file stays.
    EXPECT_FALSE(QFile::exists(folder + "/100000_DL_MAT.txt"));
    EXPECT_TRUE(QFile::exists(folder + "/110000_DL_MAT.txt"));
    EXPECT_TRUE(QFile::exists(root + "/user.txt"));
}

TEST_F(AutoExport, TwoMeasurementsOfTheSameSecondKeepTheirFiles) {
    Recipe(R"(<export><item name="static matrix" enable="1"><file_ext>txt</file_ext></item>
  <item name="static patient" enable="1"/></export>)");
    SaveStatic(QTime(9, 5, 7));
    const QVariant first = mes;
    const QByteArray firstMatrix = Bytes(Out("090507_STA_MAT.txt"));
    SaveStatic(QTime(9, 5, 7));
    EXPECT_EQ(Bytes(Out("090507_STA_MAT.txt")), firstMatrix);
    EXPECT_EQ(TIniFile(Out("090507.ini")).ReadString("Measurement", "MeasurementId", {}), first.toString());
    EXPECT_EQ(TIniFile(Out("090507_2.ini")).ReadString("Measurement", "MeasurementId", {}), mes.toString());
    EXPECT_TRUE(QFile::exists(Out("090507_2_STA_MAT.txt")));
    // Exporting the first one again writes over its own files only.
    data->tMes->Locate("PK_MES", first);
    AutoExportSaved("S");
    EXPECT_FALSE(QFile::exists(Out("090507_3.ini")));
}

TEST_F(AutoExport, UnreadableRecipeWritesNothing) {
    Recipe("<export><item name=\"static matrix\" enable=\"1\"></export");
    SaveStatic();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Syntax Error; File: ")) << messages[0].toStdString();
    EXPECT_TRUE(Snapshot(root).isEmpty());
}

TEST_F(AutoExport, ListeningProgramIsNotified) {
    platform::MessageBus& bus = platform::MessageBus::instance();
    const QString endpoint = QStringLiteral("vantri-export-test-%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(bus.listen(endpoint));
    const QString socketPath = QDir(QDir::tempPath()).filePath(endpoint);
    // A listening program: names itself, prints the first line it gets.
    QProcess listener;
    listener.start("python3", {"-c",
                               "import socket,sys\n"
                               "s=socket.socket(socket.AF_UNIX)\n"
                               "s.connect(sys.argv[1])\n"
                               "s.sendall(b'title Insole CAD Studio\\n')\n"
                               "s.settimeout(20)\n"
                               "b=b''\n"
                               "while not b.endswith(b'\\n'):\n"
                               "    c=s.recv(1)\n"
                               "    if not c: break\n"
                               "    b+=c\n"
                               "print(b.decode().strip())\n",
                               socketPath});
    ASSERT_TRUE(listener.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(bus.peerCount(), 1, 10000);
    Recipe(R"(<export><configuration><notify application="cad" msgid="49999"/></configuration>
  <item name="static matrix" enable="1"><file_ext>txt</file_ext></item></export>)");
    // The title line reaches the endpoint before the export looks for it.
    QTest::qWait(200);
    SaveStatic();
    QTRY_COMPARE_WITH_TIMEOUT(listener.state(), QProcess::NotRunning, 20000);
    EXPECT_EQ(listener.readAllStandardOutput().trimmed(), QByteArray("49999 0 0"));
    // An empty application text matches nothing.
    EXPECT_FALSE(exporter->notify(QString(), 49999));
    bus.closeEndpoint();
}

// --- Link folder -----------------------------------------------------------------------------

TEST_F(AutoExport, LinkFolderWalkwayFootprintsMatricesAndPictures) {
    struct Case {
        int steps;
        bool firstLeft;
    };
    // Three footprints from the left, two from the right, a single one: the files of the
    // missing second footprint, written by the earlier export, go.
    const QString link = ExePath + "link/";
    for (const Case c : {Case{3, true}, Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(c.steps);
        gaitfixture::Gait g;
        g.Steps = c.steps;
        g.FirstLeft = c.firstLeft;
        g.StepLength = 420;
        walkway_fixture::SaveWalkway(*data, g, 1484, {});
        ASSERT_TRUE(load->ChangeMesure(false));
        ASSERT_TRUE(OpenMeasurement().Walkway() && OpenMeasurement().Walkway()->Res);
        const TResTrack& res = *OpenMeasurement().Walkway()->Res;
        ASSERT_EQ(res.nbFullFeet, c.steps);
        if (c.steps > 1) {
            ASSERT_EQ(res.firstFoot, c.firstLeft ? tfLeft : tfRight);
        }
        // The screen's background is not the printer's.
        curPalette->Colors[clColorBack] = 0x203040;
        ASSERT_EQ(exporter->ExportMatrixFiles(taMarvex, fmDECIMAL), 1)
            << exporter->Failures.join('\n').toStdString();
        EXPECT_EQ(curPalette->Colors[clColorBack], 0x203040u) << "the palette is restored";
        // "DynLF" is the first footprint, "DynRF" the second, whichever foot each is.
        const char* names[] = {"DynLF", "DynRF"};
        for (std::size_t k = 0; k < 2; ++k) {
            const QString name = link + names[k];
            if (int(k) >= c.steps) {
                EXPECT_FALSE(QFile::exists(name + ".txt"));
                EXPECT_FALSE(QFile::exists(name + ".bmp"));
                continue;
            }
            EXPECT_EQ(Bytes(name + ".txt"), RecordingMatrixBytes(*res.SampleFoot[k], fmDECIMAL)) << names[k];
            // 400 x 400 in printer colours, the footprint at 6.25 pixels per sensor, centred.
            ASSERT_EQ(ImageFormat(name + ".bmp"), "bmp");
            const QImage picture = QImageReader(name + ".bmp").read().convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(picture.size(), QSize(400, 400));
            const TSample& max = *res.SampleMaxFoot[k];
            const int w = 400 * max.NbrCptX / 64, h = 400 * max.NbrCptY / 64;
            const QRect footArea((400 - w) / 2, (400 - h) / 2, w, h);
            QRect drawn;
            for (int y = 0; y < 400; ++y)
                for (int x = 0; x < 400; ++x)
                    if (picture.pixel(x, y) != qRgb(255, 255, 255)) drawn |= QRect(x, y, 1, 1);
            EXPECT_FALSE(drawn.isEmpty()) << names[k];
            EXPECT_TRUE(footArea.contains(drawn)) << names[k];
            // The footprint's sensors drawn where they are: its hottest cell is coloured.
            std::size_t hot = 0;
            for (std::size_t i = 0; i < max.Buffer.size(); ++i)
                if (max.Buffer[i] > max.Buffer[hot]) hot = i;
            const int hx = int(hot % std::size_t(max.NbrCptX)), hy = int(hot / std::size_t(max.NbrCptX));
            const QColor at = picture.pixelColor(footArea.left() + int((hx + 0.5) * 6.25),
                                                 footArea.top() + int((hy + 0.5) * 6.25));
            EXPECT_NE(at, QColor(Qt::white)) << names[k];
        }
        curPalette->InitColors();
    }
}

TEST_F(AutoExport, LinkFolderRunningTrackOfTheTrackView) {
    const gaitfixture::Gait g = runfixture::Treadmill(6, 150, 0.9f, 3, true, 100);
    runfixture::SaveRun(*data, g, 6000, {});
    ASSERT_TRUE(load->ChangeMesure(false));
    const QString link = ExePath + "link/";
    // The treadmill view: the recording and its picture, no track.
    ASSERT_EQ(exporter->ExportMatrixFiles(taRunning, fmASCII), 1)
        << exporter->Failures.join('\n').toStdString();
    EXPECT_EQ(Bytes(link + "Run.dat"),
              RecordingMatrixBytes(OpenMeasurement().Running()->SampleList, fmASCII));
    EXPECT_EQ(QImageReader(link + "Run.bmp").size(), QSize(800, 400));
    EXPECT_FALSE(QFile::exists(link + "RunPiste.dat"));
    // The track view: the unrolled track, every frame of it.
    host->B_RunPiste->click();
    ASSERT_TRUE(OpenMeasurement().Running()->Res && OpenMeasurement().Running()->Res->SamplePasList);
    const TVirtualWalkway& track = *OpenMeasurement().Running()->Res->SamplePasList;
    TSampleList frames;
    for (int k = 0; k < track.Count(); ++k)
        frames.Add(track.Frame(k));
    frames.Freq = track.Freq;
    ASSERT_EQ(exporter->ExportMatrixFiles(taRunning, fmDECIMAL), 1)
        << exporter->Failures.join('\n').toStdString();
    const QByteArray text = Bytes(link + "RunPiste.txt");
    EXPECT_TRUE(text.startsWith("Frame 0 (0.0)\r\n"));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nFrame %1 (").arg(track.Count() - 1).toLatin1()));
    EXPECT_EQ(text, RecordingMatrixBytes(frames, fmDECIMAL));
    ASSERT_EQ(exporter->ExportMatrixFiles(taRunning, fmASCII), 1);
    EXPECT_EQ(Bytes(link + "RunPiste.dat"), RecordingMatrixBytes(frames, fmASCII));
}

} // namespace

namespace {

const QByteArray kDynamicPictures = R"(<export>
  <item name="dynamic patient" enable="1"/>
  <item name="dynamic iso" enable="1"><file_ext>jpg</file_ext><img_number>all</img_number></item>
  <item name="dynamic matrix" enable="1"><file_ext>dat</file_ext></item>
  <item name="dynamic apd" enable="1"/>
</export>)";

QProgressDialog* ExportWindow() {
    return qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
}

} // namespace

// The waiting window of a run counts the recipe's items to the last; "Annuler" stops the run
// before its next item and nothing of it is written.
TEST_F(AutoExport, ProgressReachesItsEndAndACancelledRunWritesNothing) {
    Recipe(kDynamicPictures);
    const auto waiting = ExchangePorts.Waiting;
    ASSERT_TRUE(waiting);
    QList<int> values;
    int maximum = -1;
    bool cancel = false;
    // Each run's window as the program shows it, its progress watched.
    ExchangePorts.Waiting = [&](const QString& message) {
        TExportWaiting w = waiting(message);
        EXPECT_TRUE(w.Progress && w.Cancelled && w.Close);
        w.Progress = [&values, &maximum, &cancel, progress = w.Progress](int done, int total) {
            progress(done, total);
            QProgressDialog* window = ExportWindow();
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->objectName(), "fmExportProgress");
            values << window->value();
            maximum = window->maximum();
            if (cancel && done == 1) {
                auto* button = window->findChild<QPushButton*>();
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->text(), "Annuler");
                button->click();
            }
        };
        return w;
    };
    SaveDynamic(3);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(maximum, 4);
    EXPECT_EQ(values, (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(ExportWindow(), nullptr) << "the window goes with the run";
    EXPECT_FALSE(exporter->Cancelled());
    EXPECT_TRUE(QFile::exists(Out("143052_DL_MAT.dat")));

    const QMap<QString, qint64> before = Snapshot(tmp.filePath("outside"));
    cancel = true;
    values.clear();
    SaveDynamic(3, 50, QTime(15, 0, 1));
    EXPECT_TRUE(exporter->Cancelled());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(values.value(1), 1);
    EXPECT_EQ(ExportWindow(), nullptr);
    EXPECT_TRUE(exporter->Written.isEmpty()) << exporter->Written.join('\n').toStdString();
    EXPECT_EQ(Snapshot(tmp.filePath("outside")), before) << "no file, no work folder, no claim";
}

// The deletion of a recipe takes effect only with a run that publishes: a run cancelled before
// its first item, or one that fails on a full disk, leaves the earlier export's files.
TEST_F(AutoExport, DeleteWaitsForTheRunToPublish) {
    TTinyDisk disk(192);
    SKIP_WITHOUT_TINY_DISK(disk);
    exporter->rootDir = disk.Path();
    const QByteArray configuration =
        "<configuration><file_struct>date_patient_id</file_struct><delete>root</delete></configuration>";
    Recipe("<export>" + configuration +
           "<item name=\"dynamic matrix\" enable=\"1\"><file_ext>txt</file_ext></item></export>");
    SaveDynamic(2, 50, QTime(10, 0, 0));
    const QString folder = disk.Path() + "/" + QDate::currentDate().toString("yyMMdd") + "/" + pat.toString();
    const QString earlier = folder + "/100000_DL_MAT.txt";
    ASSERT_TRUE(QFile::exists(earlier)) << Snapshot(disk.Path()).keys().join('\n').toStdString();
    const QByteArray earlierBytes = Bytes(earlier);

    // Cancelled before its first item.
    const auto waiting = ExchangePorts.Waiting;
    ExchangePorts.Waiting = [&](const QString& message) {
        TExportWaiting w = waiting(message);
        w.Progress = [progress = w.Progress](int done, int total) {
            progress(done, total);
            if (QProgressDialog* window = ExportWindow(); window && done == 0)
                if (auto* button = window->findChild<QPushButton*>()) button->click();
        };
        return w;
    };
    SaveDynamic(2, 50, QTime(11, 0, 0));
    EXPECT_TRUE(exporter->Cancelled());
    EXPECT_EQ(Bytes(earlier), earlierBytes) << "a cancelled run deletes nothing";
    EXPECT_FALSE(QFile::exists(folder + "/110000_DL_MAT.txt"));
    ExchangePorts.Waiting = waiting;

    // Failing on a full disk.
    Recipe(
        "<export>" + configuration +
        "<item name=\"dynamic iso\" enable=\"1\"><file_ext>bmp</file_ext><img_number>all</img_number></item>"
        "</export>");
    messages.clear();
    SaveDynamic(40, 50, QTime(12, 0, 0));
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Le disque est plein"))) << messages[0].toStdString();
    EXPECT_EQ(Bytes(earlier), earlierBytes) << "a failed run deletes nothing";
}

// The same measurement exported again over its earlier export's files: when a move fails part
// way, the files already moved are taken back and the earlier files they replaced are put
// back, so that the folder holds the earlier set whole, not half of each.
TEST_F(AutoExport, ARunThatFailsOverAnEarlierExportPutsItsFilesBack) {
    Recipe(R"(<export>
  <item name="dynamic matrix" enable="1"><file_ext>dat</file_ext></item>
  <item name="dynamic apd" enable="1"/>
</export>)");
    SaveDynamic(3);
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const QStringList names = QDir(root).entryList(QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 3) << names.join('\n').toStdString();
    QMap<QString, QByteArray> earlier;
    for (const QString& n : names)
        earlier.insert(n, Bytes(Out(n)));
    // The place of the last file taken by a folder that no file can replace.
    const QString blocked = Out(names.back());
    ASSERT_TRUE(QFile::remove(blocked));
    ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
    // One more image, so that the new files differ from the earlier ones.
    const TSample base = StandingImage(48, 48);
    OpenMeasurement().Dynamic()->SampleLeft.Add(std::make_unique<TSample>(SwayFrame(base, 7)));
    OpenMeasurement().Dynamic()->SampleRight.Add(std::make_unique<TSample>(SwayFrame(base, 9)));
    messages.clear();
    AutoExportSaved("D");
    EXPECT_FALSE(messages.isEmpty()) << "the failure is said";
    for (const QString& n : names.mid(0, names.size() - 1))
        EXPECT_EQ(Bytes(Out(n)), earlier.value(n)) << n.toStdString() << ": the earlier export's file";
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    for (const QString& left : Snapshot(root).keys())
        EXPECT_FALSE(QFileInfo(left).fileName().startsWith(".vantri-export.")) << left.toStdString();
}

// The work folder of an export running in another program (its lock held) is not a leftover:
// the next start of this one leaves it; once that export has ended, it is removed.
TEST_F(AutoExport, LeftoversOfAnotherProgramsRunningExportAreLeftAlone) {
    const QString work = QDir(root).filePath(".vantri-export.0123456789abcdef0123456789abcdef.part");
    ASSERT_TRUE(QDir().mkpath(work));
    QFile half(QDir(work).filePath("143052_MAT.dat"));
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    half.write("half");
    half.close();
    auto running = std::make_unique<QLockFile>(work + ".lock");
    ASSERT_TRUE(running->tryLock(0));
    EXPECT_TRUE(RemoveExportLeftovers({root}).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(half.fileName())) << "a running export's file";
    running.reset(); // that export has ended without finishing
    EXPECT_EQ(RemoveExportLeftovers({root}), QStringList{work});
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_FALSE(QFileInfo::exists(work + ".lock"));
}

namespace {
const char* const kAutoExportKillEnv = "VANTRI_AUTOEXPORTKILL_CHILD";
}

// The child of KilledDuringAnExportLeavesOnlyWholeFiles: saves and exports dynamic
// measurements into the folder it is given, one after the other.
TEST_F(AutoExport, KillChildExportsMeasurements) {
    const QString folder = qEnvironmentVariable(kAutoExportKillEnv);
    if (folder.isEmpty()) GTEST_SKIP() << "child process of KilledDuringAnExportLeavesOnlyWholeFiles";
    exporter->rootDir = folder;
    Recipe(kDynamicPictures);
    for (int n = 1;; ++n) {
        std::printf("saving %d\n", n);
        std::fflush(stdout);
        SaveDynamic(24, 50, QTime(14, 30, 52));
        ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        std::printf("saved %d\n", n);
        std::fflush(stdout);
    }
}

namespace {
const char* const kPublishKillEnv = "VANTRI_PUBLISHKILL_CHILD";
// A few files, so that a kill can be placed at each rename of the export.
const QByteArray kDynamicFiles = R"(<export>
  <item name="dynamic patient" enable="1"/>
  <item name="dynamic matrix" enable="1"><file_ext>dat</file_ext></item>
  <item name="dynamic apd" enable="1"/>
</export>)";

// The files of a folder (hidden ones too, not below it) and their bytes.
QMap<QString, QByteArray> FilesOf(const QString& folder) {
    QMap<QString, QByteArray> files;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        files.insert(f.fileName(), Bytes(f.filePath()));
    return files;
}
} // namespace

// The child of KilledAtAnyRenameOfAnExportKeepsTheEarlierOne: stores its first dynamic
// measurement, of 30 images, and exports it into the folder it is given.
TEST_F(AutoExport, PublishKillChildExportsOnce) {
    const QString folder = qEnvironmentVariable(kPublishKillEnv);
    if (folder.isEmpty()) GTEST_SKIP() << "child process of KilledAtAnyRenameOfAnExportKeepsTheEarlierOne";
    exporter->rootDir = folder;
    Recipe(kDynamicFiles);
    SaveDynamic(30);
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// An export that replaces an earlier one of the same measurement, killed at each rename it
// makes (as it writes its files and as it moves them into place), leaves after the next start
// the earlier export whole, byte for byte; run to its end, it leaves its own.
TEST_F(AutoExport, KilledAtAnyRenameOfAnExportKeepsTheEarlierOne) {
    if (!qEnvironmentVariableIsEmpty(kPublishKillEnv)) GTEST_SKIP();
    const QString folder = tmp.filePath("published");
    ASSERT_TRUE(QDir().mkpath(folder));
    exporter->rootDir = folder;
    Recipe(kDynamicFiles);
    SaveDynamic(24);
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const QMap<QString, QByteArray> earlier = FilesOf(folder);
    const auto matrix = std::find_if(earlier.keyBegin(), earlier.keyEnd(),
                                     [](const QString& n) { return n.endsWith("_MAT.dat"); });
    ASSERT_NE(matrix, earlier.keyEnd()) << QStringList(earlier.keys()).join(' ').toStdString();
    ASSERT_EQ(earlier.value(*matrix).size(), 24 * 48 * 48);

    int kills = 0;
    bool ranThrough = false;
    for (int n = 1; n <= 100 && !ranThrough; ++n) {
        SCOPED_TRACE(testing::Message() << "killed at rename " << n);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kPublishKillEnv, folder);
        env.insert("LD_PRELOAD", VANTRI_KILL_AT_RENAME);
        env.insert("VANTRI_KILL_AT_RENAME", QString::number(n));
        env.insert("VANTRI_KILL_RENAME_MATCH", ".vantri-export.");
        // (the sanitizers' runtime then comes after the preloaded library)
        env.insert("ASAN_OPTIONS", "verify_asan_link_order=0:" + env.value("ASAN_OPTIONS"));
        env.remove("GTEST_TOTAL_SHARDS");
        env.remove("GTEST_SHARD_INDEX");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=AutoExport.PublishKillChildExportsOnce"});
        ASSERT_TRUE(child.waitForFinished(120000));
        if (child.exitStatus() == QProcess::NormalExit) {
            ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
            ranThrough = true;
            continue;
        }
        ++kills;
        // The next start.
        RemoveExportLeftovers({folder});
        EXPECT_TRUE(QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
            << "a work folder is left";
        const QMap<QString, QByteArray> now = FilesOf(folder);
        EXPECT_EQ(QStringList(now.keys()), QStringList(earlier.keys()));
        for (auto it = earlier.cbegin(); it != earlier.cend(); ++it)
            EXPECT_TRUE(now.value(it.key()) == it.value())
                << it.key().toStdString() << " is not the earlier file";
    }
    ASSERT_TRUE(ranThrough) << "the child never ran through its export";
    // Its files' writes and their moves into place, each replacing an earlier file.
    EXPECT_GE(kills, 2 * (earlier.size() - 1)) << "kills placed inside the export";
    const QMap<QString, QByteArray> after = FilesOf(folder);
    EXPECT_EQ(QStringList(after.keys()), QStringList(earlier.keys())) << "the same measurement's names";
    EXPECT_EQ(after.value(*matrix).size(), 30 * 48 * 48)
        << "the export that ran through replaced the earlier";
}

// A program killed while it exports leaves, after the next start, only whole files of the
// recipe beside each other: no work folder and no temporary file.
TEST_F(AutoExport, KilledDuringAnExportLeavesOnlyWholeFiles) {
    if (!qEnvironmentVariableIsEmpty(kAutoExportKillEnv)) GTEST_SKIP();
    // The names one whole run writes, after its prefix.
    Recipe(kDynamicPictures);
    SaveDynamic(24);
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const QRegularExpression prefix("^(\\.?)1430\\d\\d(_\\d+)?");
    QSet<QString> names;
    for (const QString& f : QDir(root).entryList(QDir::Files | QDir::Hidden))
        names << QString(f).replace(prefix, "\\1");
    ASSERT_GE(names.size(), 50);

    const QString killRoot = tmp.filePath("killed");
    QDir().mkpath(killRoot);
    LinkPath = killRoot + "/";
    qint64 saveMs = 300;
    int removed = 0;
    for (double fraction : {0.2, 0.5, 0.8, 0.95}) {
        SCOPED_TRACE(fraction);
        const int saved = KillDuringSave("AutoExport.KillChildExportsMeasurements", kAutoExportKillEnv,
                                         killRoot, fraction, saveMs);
        ASSERT_GE(saved, 1);
        // The next start.
        removed += int(RemoveExportLeftovers(ExportRoots()).size());
        QDirIterator it(killRoot, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f = it.nextFileInfo();
            ASSERT_FALSE(f.isDir()) << f.filePath().toStdString() << " is left";
            const QString name = f.fileName();
            EXPECT_TRUE(names.contains(QString(name).replace(prefix, "\\1"))) << name.toStdString();
            if (name.endsWith(".jpg")) {
                const QByteArray bytes = Bytes(f.filePath());
                EXPECT_TRUE(bytes.startsWith("\xFF\xD8") && bytes.endsWith("\xFF\xD9"))
                    << name.toStdString() << " is not a whole picture";
            } else if (name.endsWith("_MAT.dat")) {
                EXPECT_EQ(f.size(), 24 * 48 * 48) << name.toStdString();
            }
        }
    }
    EXPECT_GT(removed, 0) << "no kill landed inside an export";
}
