// The analysis host's picture outputs on stored measurements: pictures read back by Qt's image
// reader, videos by ffprobe, attachments by the DOCS table of the real database, and the
// private files written for practice software by their permissions.
#include "analysis/anapost.h"
#include "analysis/anasta.h"
#include "analysis/forms.h"
#include "analysis/ports.h"
#include "analysis_fixture.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "app/mainwindow_fixture.h"
#include "app/options/options.h"
#include "app/records/docs.h"
#include "app/records/loadmesure.h"
#include "common/ffprobe.h"
#include "model/acquisition.h"
#include "model/imageoutput.h"
#include "model/palette.h"
#include "model/sample.h"
#include "model/settings.h"
#include "program/shellhooks.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QStackedWidget>
#include <QToolButton>

using namespace analysis_fixture;

namespace {

// --- Computations -----------------------------------------------------------------------------

TEST(ImageOutput, StampHoldsNoSlashColonOrBlank) {
    // The sample date has one-digit month, hour, minute and second, so padded and unpadded stamps
    // differ: 9:04:05 may end in "0405" or in "45", and both are accepted below.
    const QString stamp = OutputStamp(QDateTime(QDate(2026, 3, 7), QTime(9, 4, 5)));
    EXPECT_FALSE(stamp.contains('/') || stamp.contains(':') || stamp.contains(' ')) << stamp.toStdString();
    EXPECT_TRUE(stamp.contains(QStringLiteral("26"))) << stamp.toStdString();
    EXPECT_TRUE(stamp.contains(QStringLiteral("0405")) || stamp.contains(QStringLiteral("45")))
        << stamp.toStdString();
    // The stamp ends up inside a stored document name, so prefix, stamp and extension together
    // have to pass the plain-name check.
    EXPECT_TRUE(IsPlainDocName(QStringLiteral("IMG_") + stamp + QStringLiteral(".jpg")));
}

TEST(ImageOutput, VideoFrameSizeByProportion) {
    // The size is picked by case, not interpolated: 2.0 gives 1000 x 500 and 3.0 gives 900 x 300,
    // yet 2.5, which lies between them, expects the same 500 x 500 square as 1.0 and 0.5.
    const std::pair<float, QSize> cases[] = {
        {2.0f, {1000, 500}}, {3.0f, {900, 300}}, {2.5f, {500, 500}}, {1.0f, {500, 500}}, {0.5f, {500, 500}}};
    for (const auto& [prop, size] : cases)
        EXPECT_EQ(VideoFrameSize(prop), size) << prop;
}

TEST(ImageOutput, RealSizeOfAStaticPlate) {
    TSample s;
    // 48 columns of 10.16 mm make 487.68 mm. At 3.78 pixels per millimetre the rounded 488 mm give
    // 1844.64, hence the 1845 below; rounding to whole millimetres comes first and the pixels are
    // computed from that result.
    s.SetBuffer(48, 48, 10.16f, 10.16f);
    EXPECT_EQ(PlateWidthMm(s), 488);                                    // 487.68 rounded
    EXPECT_EQ(RealSizePixels(488, 1.0f, false, {}), QSize(1845, 1845)); // 1844.64 rounded
    // The height is the rounded width divided by the proportion, 1845 / 2. The tie at 922.5 goes
    // down to 922 under round-half-to-even; rounding halves up would give 923.
    EXPECT_EQ(RealSizePixels(488, 2.0f, false, {}), QSize(1845, 922));  // 922.5 to the even neighbour
    // Dynamic: the width from the height and the reference picture's proportions.
    EXPECT_EQ(RealSizePixels(488, 1.0f, true, {200, 400}), QSize(922, 1845)); // 922.5 -> 922
    TSample empty;
    // A sample without a buffer measures 1 mm rather than 0, which keeps a pixel size derived from
    // it above zero.
    EXPECT_EQ(PlateWidthMm(empty), 1);
}

TEST(ImageOutput, CropBitmapCopiesTheBlock) {
    // Red encodes the column and green the row, up to 180 and 210, so no two pixels share a colour
    // and a shifted or transposed copy cannot pass.
    QImage in(10, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            in.setPixel(x, y, qRgb(x * 20, y * 30, 7));
    QImage out;
    // The arguments are left, top, width and height. The last output pixel (3, 4) therefore comes
    // from column 3 + 3 and row 2 + 4 of the source, which is (6, 6).
    CropBitmap(in, out, 3, 2, 4, 5);
    ASSERT_EQ(out.size(), QSize(4, 5));
    EXPECT_EQ(out.format(), in.format());
    EXPECT_EQ(out.pixel(0, 0), in.pixel(3, 2));
    EXPECT_EQ(out.pixel(3, 4), in.pixel(6, 6));
    // A block reaching out of the picture: the outside stays black.
    CropBitmap(in, out, 8, 6, 4, 4);
    // From (8, 6) the source has just columns 8 to 9 and rows 6 to 7 left, so output (1, 1) is its
    // last real pixel, while output (3, 3) would need (11, 9). The block keeps its requested size
    // and is not shrunk to fit.
    EXPECT_EQ(out.pixel(1, 1), in.pixel(9, 7));
    EXPECT_EQ(out.pixel(3, 3), qRgb(0, 0, 0));
}

TEST(ImageOutput, NamesOfThePictureFolderAndOfReportAttachments) {
    // The three numbers are the patient, examination and measurement keys, in that order, as the
    // picture folder test further down passes them. With tfTwice the name ends straight after the
    // measurement key, with no foot letter.
    EXPECT_EQ(PictureFolderFile(taStatic, tfTwice, 12, 34, 56, ".jpg"), "STA_12_34_56.jpg");
    EXPECT_EQ(PictureFolderFile(taPosturo, tfTwice, 12, 34, 56, ".bmp"), "POS_12_34_56.bmp");
    EXPECT_EQ(PictureFolderFile(taMarvex, tfTwice, 1, 2, 3, ".bmp"), "TRK_1_2_3.bmp");
    EXPECT_EQ(PictureFolderFile(taRunning, tfTwice, 1, 2, 3, ".bmp"), "RUN_1_2_3.bmp");
    EXPECT_EQ(PictureFolderFile(taDynamic, tfLeft, 12, 34, 56, ".jpg"), "DYN_12_34_56_L.jpg");
    EXPECT_EQ(PictureFolderFile(taDynamic, tfRight, 12, 34, 56, ".jpg"), "DYN_120_34_56_R.jpg");
    // Tag 1 takes its prefix from the kind of acquisition, and the flag matters there for running,
    // where it separates RUN1_ from RUN2_. Tags 2, 3 and 4 have prefixes of their own that do not
    // name the kind.
    const std::tuple<int, TTypeAcq, bool, const char*> prefixes[] = {
        {1, taStatic, false, "STA_"},    {1, taDynamic, false, "DYN_"},  {1, taPosturo, false, "POS_"},
        {1, taMarvex, false, "TRK_"},    {1, taRunning, false, "RUN1_"}, {1, taRunning, true, "RUN2_"},
        {2, taStatic, false, "REPORT_"}, {3, taDynamic, false, "VID_"},  {4, taStatic, false, "SCAN_"}};
    for (const auto& [tag, kind, piste, prefix] : prefixes)
        EXPECT_EQ(ReportAttachPrefix(tag, kind, piste), QString::fromLatin1(prefix)) << tag << " " << kind;
}

TEST(ImageOutput, PictureFormatFollowsTheExtensionAndFailuresAreReported) {
    QTemporaryDir dir;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The extension is matched without regard to case, and what is not a bitmap becomes JPEG:
    // "a.png" is expected to hold JPEG data under its .png name.
    const std::pair<const char*, QByteArray> cases[] = {
        {"a.png", "jpeg"}, {"b.jpg", "jpeg"}, {"c.BMP", "bmp"}, {"d.bmp", "bmp"}, {"e.jpeg", "jpeg"}};
    for (const auto& [name, format] : cases) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(SavePictureFile(picture, path)) << name;
        QImageReader back(path);
        // Without this the reader would let the file's suffix guide its choice of format; the test
        // wants what the bytes really are.
        back.setDecideFormatFromContent(true);
        EXPECT_EQ(back.format(), format) << name;
        EXPECT_EQ(back.read().size(), picture.size()) << name;
    }
    // A folder that does not exist: false with the reason, and nothing half-written anywhere.
    QString why;
    EXPECT_FALSE(SavePictureFile(picture, dir.filePath("missing/x.jpg"), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(SavePictureFile(QImage(), dir.filePath("empty.jpg"), &why));
    // A null picture has to be refused without leaving an empty file under the requested name.
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.jpg")));
}

TEST(ImageOutput, PrivateFilesAreTheOwnersOnly) {
    QTemporaryDir dir;
    const QString path = dir.filePath("INF_1.ini");
    // The file exists beforehand with group and other read access, because overwriting a file
    // normally keeps its old permissions. The write has to narrow them as well as replace the
    // contents.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                       QFileDevice::ReadGroup);
    old.close();
    ASSERT_TRUE(WritePrivateFile(path, "[Patient]\r\nNom=MARTIN\r\n"));
    const QFileDevice::Permissions p = QFile::permissions(path);
    EXPECT_FALSE(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                      QFileDevice::WriteOther));
    QFile back(path);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    // The bytes come back exactly as given, CR LF included, so no text-mode translation may take
    // place on the way.
    EXPECT_EQ(back.readAll(), QByteArray("[Patient]\r\nNom=MARTIN\r\n"));
}

// --- Host commands on stored measurements ----------------------------------------------------

using analysis_fixture::kPlate;

// The analysis window as the program builds it (the registrations main calls); the test keeps
// what it tells the user and answers its save dialog.
class HostOutputs : public MainWindowFixture {
protected:
    void SetUp() override {
        InitMetrique(0, 0);
        CurFilter = 5;
        globalDrawMode = DrawModeNormal;
        MainWindowFixture::SetUp();
        palette = std::make_unique<PaletteOwner>();
        // Taken before the windows are created, since they read their settings into these globals.
        // The order of the six values has to match TearDown and the declaration of `saved`: five
        // are strings, so swapping two would still compile.
        saved = {AttachPath, KXdocPath, PictureDir, formatImg, ExePath, AddOn};
        CreateMainWindow({RegisterOptionsForms, [] { RegisterRecordForms(OpenMeasurement()); },
                          [] { RegisterAnalysisForms(OpenMeasurement()); }, WireShellHooks});
        // The folders of the run, once the windows read their settings.
        AttachPath = tmp.filePath("Documents/Attached/");
        KXdocPath = tmp.filePath("Documents/");
        PictureDir = tmp.filePath("link/pictures/");
        ExePath = tmp.filePath("program/");
        QDir().mkpath(ExePath);
        ASSERT_TRUE(fmAnalyse && fmLoad && fmLoadDocs);
        // The forms are reached through the global pointers that creating the main window has
        // filled, which is why the assertion comes first.
        host = fmAnalyse;
        docs = fmLoadDocs;
        load = fmLoad;
        pat = AddRow(*data->tPat, {{"NOM", "MARTIN"}, {"PRENOM", "Léa"}, {"PIED", "Droit"}});
        exa = AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 3, 1)}, {"POIDS", 72}});
        // The global refers to a table owned by this test's data, so TearDown sets it back to
        // null.
        gTblAcquisition = data->tMes.get();
        // These hooks stand in for message boxes and the save dialog, which would otherwise wait
        // for a user. They capture the fixture, and AskSaveName hands back whatever `chosen` holds
        // at the time of the call, so a test sets it before the click.
        host->ReportError = [this](const QString& t) { errors << t; };
        host->ShowMessage = [this](const QString& t) { messages << t; };
        host->AskSaveName = [this](const QString&, const QString&) { return chosen; };
        main->resize(1400, 900);
        main->show();
        main->ChargePageControl(kPageAnalyse);
        QApplication::processEvents();
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        gTblAcquisition = nullptr;
        OpenMeasurement().Clear();
        std::tie(AttachPath, KXdocPath, PictureDir, formatImg, ExePath, AddOn) = saved;
    }
    // The sample has to be in the open measurement before post_ runs, because post_ saves that
    // measurement to the database and then loads it again.
    void OpenStatic(float pitch = 8) {
        OpenMeasurement().InitFromType("S");
        OpenMeasurement().Static()->sample = std::make_unique<TSample>(StandingImage(48, 48, pitch, pitch));
        post_("S", 1, 10);
    }
    void OpenPosture(int frames, int freq) {
        OpenMeasurement().InitFromType("P");
        // Each frame is derived from this one base image and its index, so the sequence is the
        // same on every run.
        const TSample base = StandingImage(48, 48);
        for (int i = 0; i < frames; ++i)
            OpenMeasurement().Posture()->SampleList.Add(std::make_unique<TSample>(SwayFrame(base, i)));
        post_("P", frames, freq);
    }
    // Stores the open measurement as a new row, then makes the browser load it as if the user had
    // selected it, so the commands under test work on data that went through the database. `freq`
    // is a divisor and must not be zero.
    void post_(const QString& code, int frames, int freq) {
        data->tMes->Append();
        data->tMes->SetField("TYPE", code);
        data->tMes->SetField("NBIMAGE", frames);
        data->tMes->SetField("FREQUENCE", freq);
        // Duration in milliseconds, by integer division: 30 frames at 50 Hz give 600.
        data->tMes->SetField("DUREE", frames * 1000 / freq);
        data->tMes->SetField("ID_PLA", kPlate);
        OpenMeasurement().SaveToDB();
        // The key is read once the row has been saved; the picture folder test builds its expected
        // file name from it.
        mes = data->tMes->KeyValue();
        ASSERT_TRUE(load->ChangeMesure(true));
        QApplication::processEvents();
    }
    // Lists the documents attached to this test's examination, sorted by name so that indexes are
    // stable. It returns a value, so it can use EXPECT but not ASSERT, which requires a void
    // function.
    QStringList StoredDocs() {
        QSqlQuery q = data->Query();
        q.prepare("SELECT NOM FROM DOCS WHERE FK_EXA = ? ORDER BY NOM");
        q.addBindValue(exa);
        EXPECT_TRUE(q.exec());
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
    static bool OwnerOnly(const QString& path) {
        // The existence check is needed because a missing file reports no permissions at all and
        // would otherwise count as private.
        return QFile::exists(path) &&
               !(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteGroup | QFileDevice::WriteOther));
    }

    // Not reset in TearDown, so it outlives the windows' teardown and goes with the fixture object
    // itself.
    std::unique_ptr<PaletteOwner> palette;
    TfmAnalyse* host = nullptr;
    TfmLoadDocs* docs = nullptr;
    TfmLoad* load = nullptr;
    QVariant pat, exa, mes;
    QString chosen;
    QStringList errors, messages;
    std::tuple<QString, QString, QString, QString, QString, bool> saved;
};

TEST_F(HostOutputs, ImageSaveInPrinterColoursCroppedToTheZoomAndTheScreenLeftAlone) {
    OpenStatic();
    // Read before the output, which is drawn in printer colours, to show afterwards that the
    // screen palette is as it was.
    const TColor screenBack = curPalette->Colors[clColorBack];
    const QString file = tmp.filePath("static.bmp");
    ASSERT_TRUE(host->ImageSave(1, QRect(0, 0, 400, 400), tfTwice, file));
    QImage back(file);
    ASSERT_EQ(back.size(), QSize(400, 400));
    EXPECT_EQ(back.pixel(1, 1), qRgb(255, 255, 255)); // printer background
    EXPECT_EQ(curPalette->Colors[clColorBack], screenBack);
    QImage(file).save(QDir(GoldenFolder()).filePath("imagesave_static.png"));

    // A zoom rectangle on the screen picture: the output is its block, scaled by the output
    // width over the screen picture's width; the on-screen zoom is unchanged.
    TAnalysisScreen* screen = host->ActiveScreen();
    const int screenWidth = screen->Image()->width();
    // For a screen picture 600 wide this is a 300 x 60 block at (150, 10). An 800 wide output
    // gives f = 1.333, so the file is expected to be 400 x 80 and not the 800 x 800 that was asked
    // for.
    const QRect zoom(screenWidth / 4, 10, screenWidth / 2, 60);
    host->SaveRect = zoom;
    const QString zoomed = tmp.filePath("zoom.PNG");
    ASSERT_TRUE(host->ImageSave(1, QRect(0, 0, 800, 800), tfTwice, zoomed));
    const double f = 800.0 / screenWidth;
    QImageReader reader(zoomed);
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), QByteArray("jpeg")); // ".PNG": JPEG data all the same
    EXPECT_EQ(reader.size(),
              QSize(int(std::nearbyint(zoom.width() * f)), int(std::nearbyint(zoom.height() * f))));
    EXPECT_EQ(host->SaveRect, zoom);

    // Clipboard: the picture is there and the result is false (no file).
    host->SaveRect = QRect();
    // An empty file name selects the clipboard. False therefore does not mean failure by itself;
    // the error list tells the two apart.
    EXPECT_FALSE(host->ImageSave(1, QRect(0, 0, 120, 100), tfTwice, QString()));
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(120, 100));

    // A failed write is no success, and says so.
    EXPECT_FALSE(host->ImageSave(1, QRect(0, 0, 100, 100), tfTwice, tmp.filePath("no/such/folder/x.jpg")));
    // Exactly one error also shows that the clipboard call above, which returned false too,
    // reported nothing.
    ASSERT_EQ(errors.size(), 1);
}

TEST_F(HostOutputs, AttachedPicturesAreStoredUnderTheirOwnNamesWithoutTheClipboard) {
    OpenStatic();
    // A text put there first reveals any use of the clipboard on the way to the attachment: a
    // copied picture would replace it.
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
    host->PopAttachImgClick(tfTwice);
    // Two clicks this close can get the same time stamp, so the second name needs something more
    // to differ; otherwise it would collide with the first file and its row.
    host->PopAttachImgClick(tfTwice); // within the same second
    EXPECT_EQ(messages, QStringList({"Opération réussie...", "Opération réussie..."}));
    const QStringList stored = StoredDocs();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_NE(stored[0], stored[1]);
    for (const QString& name : stored) {
        EXPECT_TRUE(name.startsWith("IMG_")) << name.toStdString();
        QImageReader back(QDir(AttachPath).filePath(name));
        back.setDecideFormatFromContent(true);
        EXPECT_EQ(back.format(), QByteArray("jpeg"));
        EXPECT_EQ(back.size().height(), 500);
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own text"));
    // Two rows and two files: no intermediate picture stays in the attachment folder.
    EXPECT_EQ(QDir(AttachPath).entryList(QDir::Files).size(), 2);
}

TEST_F(HostOutputs, ReportAttachmentOnlyWhenAPdfWasWritten) {
    OpenStatic();
    // Stands in for the report printer with a small but real PDF. The painter is ended explicitly
    // because that completes the file, and its result becomes the port's answer.
    AnalysisPorts.PrintReportToPdf = [](int tag, const QString& file) {
        QPdfWriter pdf(file);
        QPainter p(&pdf);
        p.drawText(100, 100, QStringLiteral("Rapport %1").arg(tag));
        return p.end();
    };
    host->popPrintAttachClick(1);
    ASSERT_EQ(messages.value(0), "Opération réussie...");
    const QStringList stored = StoredDocs();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].startsWith("STA_") && stored[0].endsWith(".pdf")) << stored[0].toStdString();

    // The report says it printed, but no PDF is there: a failure, and no row.
    AnalysisPorts.PrintReportToPdf = [](int, const QString&) { return true; };
    // The port's answer alone is not trusted; the file must exist too. The row count stays at the
    // one left by the first click.
    host->popPrintAttachClick(1);
    EXPECT_TRUE(messages.value(1).startsWith("Echec... "));
    EXPECT_EQ(StoredDocs().size(), 1);
}

TEST_F(HostOutputs, PostureVideoReadBackByFfprobe) {
    const int frames = 30;
    OpenPosture(frames, 50);
    chosen = tmp.filePath("Documents/posture.avi");
    // The export does not create the target folder, as the failing case at the end of this test
    // relies on.
    QDir().mkpath(QFileInfo(chosen).path());
    host->popExportVideoClick();
    ASSERT_EQ(messages, QStringList{"Opération réussie..."}) << errors.join(' ').toStdString();
    const test_video::ProbedVideo v = test_video::Probe(chosen);
    ASSERT_TRUE(v.ok) << v.error.toStdString();
    EXPECT_EQ(v.codec, "mjpeg");
    EXPECT_EQ(QSize(v.width, v.height), VideoFrameSize(host->PropSample));
    // The video plays at the acquisition frequency, so its 30 measured frames last as long as the
    // measurement did.
    EXPECT_EQ(v.frameRate, "50/1");
    EXPECT_EQ(v.frames, frames + 1); // the last frame is the maximum image
    // Nothing else is left beside it.
    EXPECT_EQ(QFileInfo(chosen).dir().entryList(QDir::Files), QStringList{"posture.avi"});

    // A folder that cannot be written: the failure is reported.
    messages.clear();
    chosen = tmp.filePath("none/posture.avi");
    host->popExportVideoClick();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Echec... ")) << messages[0].toStdString();
}

TEST_F(HostOutputs, RealSizePictureOfTheStaticPlate) {
    OpenStatic(10.16f);
    const TSample& s = *OpenMeasurement().Static()->sample;
    const int mm = PlateWidthMm(s);
    chosen = tmp.filePath("real.jpg");
    host->popRealSizeClick(tfTwice);
    QImageReader back(chosen);
    // Same arithmetic as the plate computation above: 488 mm * 3.78 = 1844.64, so 1845 pixels. The
    // height then follows from the proportion of the picture shown by the host.
    const int width = int(std::nearbyint(mm * 3.78));
    EXPECT_EQ(back.size(), QSize(width, int(std::nearbyint(width / double(host->PropSample)))));
    // No temporary bitmap may be left in the working directory.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("_SYSTEM.BMP")));
}

TEST_F(HostOutputs, PictureFolderAndPatientFilesForPracticeSoftware) {
    AddOn = true;
    formatImg = ".jpg";
    OpenStatic();
    EXPECT_FALSE(host->B_Save2file->isEnabled()); // the patient file's writer is not there
    AnalysisPorts.PatientInfo = [](bool french) {
        return french ? QByteArray("[Patient]\r\nNom=MARTIN\r\n")
                      : QByteArray("[Patient]\r\nName=MARTIN\r\n");
    };
    // The button's state is worked out when navigation is initialised, so setting the port is not
    // enough; the same call is needed after changing ports in the matrix test.
    host->InitNavigation(taStatic);
    EXPECT_TRUE(host->B_Save2file->isEnabled());
    host->B_Save2fileClick();
    const QString picture =
        PictureFolderFile(taStatic, tfTwice, pat.toLongLong(), exa.toLongLong(), mes.toLongLong(), ".jpg");
    QImageReader back(QDir(PictureDir).filePath(picture));
    EXPECT_EQ(back.size(), QSize(int(std::nearbyint(host->PropSample * 500)), 500));
    const QString info = QDir(PictureDir).filePath(QStringLiteral("INF_%1.ini").arg(pat.toLongLong()));
    EXPECT_TRUE(OwnerOnly(info));
    QFile f(info);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The port offers a French and an English text, and the French one is expected in the file.
    EXPECT_EQ(f.readAll(), QByteArray("[Patient]\r\nNom=MARTIN\r\n"));
    // Success is silent here, unlike the attachment commands, which confirm with a message.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HostOutputs, MatrixExportsWriteTheLinkPatientFile) {
    OpenStatic();
    EXPECT_FALSE(host->PopExportMatrixClip->isEnabled()); // the link export is not there
    // Captured by reference, so the test can switch the export between failure (-1) and success
    // (1) without setting the port again.
    int result = 1;
    QList<int> formats;
    AnalysisPorts.ExportMatrixFiles = [&](TTypeAcq, int format) {
        formats << format;
        return result;
    };
    AnalysisPorts.PatientInfo = [](bool) { return QByteArray("[Patient]\r\n"); };
    host->InitNavigation(taStatic);
    EXPECT_TRUE(host->PopExportMatrixClip->isEnabled());
    const QString link = QDir(ExePath).filePath("link/patient.ini");

    result = -1;
    host->PopExportMatrixClipClick(0);
    EXPECT_EQ(messages.value(0), "Echec... ");
    // A failed matrix export must not leave a patient file behind, so that file may not be written
    // ahead of a successful export.
    EXPECT_FALSE(QFile::exists(link));

    result = 1;
    host->PopExportMatrixClipClick(0);
    EXPECT_EQ(messages.value(1), "Opération réussie... (Decimal)");
    host->PopExportMatrixClipClick(1); // CadCam
    EXPECT_EQ(messages.value(2), "Opération réussie... (Ascii)");
    EXPECT_EQ(exFormat, 2); // stays for later exports
    // Menu tag 0 asks for format 1 and tag 1 for format 2. The list has three entries because the
    // failed first call reached the port as well.
    EXPECT_EQ(formats, QList<int>({1, 1, 2}));
    EXPECT_TRUE(OwnerOnly(link));
}

} // namespace
