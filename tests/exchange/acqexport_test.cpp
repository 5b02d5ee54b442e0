// The automatic export after each save of the acquisition page on simulated plates: the page's
// hook loads the saved row into a real analysis host and the recipe's files appear in the
// export root, read back by their readers.
#include "acquisition/page_fixture.h"
#include "analyses/anamrvx.h"
#include "analyses/anarun.h"
#include "analyses/running_fixture.h"
#include "analyses/view3d.h"
#include "analysis/anadyn.h"
#include "analysis/anapost.h"
#include "analysis/anasta.h"
#include "analysis/host_rig.h"
#include "common/ffprobe.h"
#include "devices/simspeedsensor.h"
#include "devices/speedsensor.h"
#include "exchange/export_host.h"
#include "exchange/kxexport.h"
#include "exchange/readback.h"
#include "model/inifile.h"
#include "model/restrack.h"
#include "program/exchangeforms.h"
#include "results/openmeasurement.h"

#include <QDir>
#include <QImageReader>
#include <QStackedWidget>
#include <QToolButton>

namespace {

using export_readback::Bytes;
using export_readback::ImageFormat;

// Pixels neither white nor grey.
int ColouredPixels(const QImage& picture) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // The comparison adds 0 or 1. Grey, white and black have three equal channels and add
            // 0, while (200, 10, 10) adds 1.
            n += c.red() != c.green() || c.green() != c.blue();
        }
    return n;
}

// The frames of a recording as the simulated walkway sends them (the last one repeated).
std::function<std::vector<std::uint8_t>(int)> Playing(std::shared_ptr<const TSampleList> rec) {
    // The lambda holds its own shared pointer, so the recording lives as long as the simulated
    // plate can ask for frames.
    return [rec](int i) {
        // An index below 0 gives the first frame and one past the end gives the last: with 50
        // frames, 70 becomes 49. The recording must hold at least one frame, or the clamp's bounds
        // would be reversed.
        const TSample& s = rec->Get(std::clamp(i, 0, rec->Count() - 1));
        return std::vector<std::uint8_t>(s.Buffer.begin(), s.Buffer.end());
    };
}

// An APD file as its writer makes it at the date and time written in `actual`: side 'L', 'R'
// or 'B', the block of `max` for `rectFoot` (a walkway footprint's block has no margin), then
// the frames of `frames` (none for a static file).
QByteArray ExpectedApd(const QByteArray& actual, char side, const TSample& max, TFoot rectFoot, bool walkway,
                       const TSampleList* frames, int freq, int plateCode, const QString& patientFile) {
    // Finds the line starting with the key and an equals sign and returns the rest, so
    // "Date=04-03-2026" gives "04-03-2026". Trimming drops the carriage return left by splitting
    // at the line feed. A missing key gives an empty string.
    const auto value = [&actual](const QByteArray& key) {
        for (const QByteArray& line : actual.split('\n'))
            if (line.startsWith(key + '=')) return QString::fromLatin1(line.mid(key.size() + 1).trimmed());
        return QString();
    };
    // The time of writing can't be known beforehand, so it is taken from the file under test. What
    // is still checked is that both values are in these formats and that the rest of the bytes
    // agree.
    const QDateTime when(QDate::fromString(value("Date"), "dd-MM-yyyy"),
                         QTime::fromString(value("Time"), "HH:mm:ss"));
    TApdFile f;
    f.FootSide = QLatin1Char(side);
    f.Plate = UnconnectedGeometry(plateCode);
    // The structure holds pointers to the maximum image and to the frames, not copies, so the
    // caller's samples must live until ApdBytes returns.
    f.MaxImage = &max;
    f.Block = ApdBlockOf(max, rectFoot, walkway);
    // Without frames the recording fields keep their defaults, which is the static case; the
    // callers then pass 0 as the frequency.
    if (frames) {
        f.Recording = true;
        f.Frequency = freq;
        f.MaxIdx = frames->Count();
        for (int i = 0; i < frames->Count(); ++i)
            f.Frames.push_back(&(*frames)[i]);
    }
    return ApdBytes(f, ReadApdCustomer(patientFile), when);
}

// The APD file of the footprint of `side` of a walkway or running result.
QByteArray FootprintApd(const QByteArray& actual, const TResTrack& res, TFoot side, bool walkway, int freq,
                        int plateCode, const QString& patientFile) {
    // The result's arrays follow the order of the footprints, not the side. If the first foot is
    // the right one, the right side is at index 0 and the left at 1.
    const std::size_t k = res.firstFoot == side ? 0 : 1;
    return ExpectedApd(actual, side == tfLeft ? 'L' : 'R', *res.SampleMaxFoot[k], tfTwice, walkway,
                       res.SampleFoot[k].get(), freq, plateCode, patientFile);
}

// Each test sets up a plate, makes the page, measures, and then compares the exported files with
// bytes computed from the open measurement. The export is started by the page's hook, so the tests
// do not call it themselves.
class AcquisitionExport : public AcquiPageTest {
protected:
    void SetUp() override {
        AcquiPageTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the lines below would go on with a fixture that is half made.
        if (HasFatalFailure()) return;
        root = tmp.filePath("export");
        QDir().mkpath(root);
        LinkPath = root + "/";
        // This global is a plain pointer into the table owned by the fixture's data, so TearDown
        // empties it before the base class ends.
        gTblAcquisition = data->tMes.get();
        export_host::Make(rig, *data, errors, exporter, messages);
        QFile recipe(ExePath + "exportcfg.xml");
        ASSERT_TRUE(recipe.open(QIODevice::WriteOnly));
        // The file types differ between the measurements on purpose of comparison: matrices with
        // txt are expected as decimal text and those with dat in the ASCII format, and pictures
        // are either jpg or bmp. The date_patient_id structure is the folder layout that Base()
        // rebuilds, so the two must change together.
        recipe.write(R"(<export>
  <configuration><file_struct>date_patient_id</file_struct></configuration>
  <item name="all patient" enable="1"/>
  <item name="static carto" enable="1"><file_ext>jpg</file_ext></item>
  <item name="static matrix" enable="1"><file_ext>txt</file_ext></item>
  <item name="static apd" enable="1"/>
  <item name="dynamic apd" enable="1"/>
  <item name="dynamic matrix" enable="1"><file_ext>txt</file_ext></item>
  <item name="dynamic video" enable="1"/>
  <item name="posturo iso" enable="1"><file_ext>bmp</file_ext></item>
  <item name="posturo matrix" enable="1"><file_ext>dat</file_ext></item>
  <item name="posturo apd" enable="1"/>
  <item name="track carto" enable="1"><file_ext>jpg</file_ext></item>
  <item name="track 3d" enable="1"/>
  <item name="track apd" enable="1"/>
  <item name="track matrix" enable="1"><file_ext>txt</file_ext></item>
  <item name="track video" enable="1"/>
  <item name="running iso" enable="1"><file_ext>bmp</file_ext></item>
  <item name="running impulse" enable="1"><file_ext>jpg</file_ext></item>
  <item name="running 3d" enable="1"/>
  <item name="running apd" enable="1"/>
  <item name="running matrix" enable="1"><file_ext>dat</file_ext></item>
  <item name="running video" enable="1"/>
</export>)");
    }
    // The global pointers are emptied before the exporter, the page and the rig are released, and
    // the base class goes last because the table belongs to its data.
    void TearDown() override {
        aKxExport = nullptr;
        AnalysisPorts.View3D = nullptr;
        export_host::Release();
        exporter.reset();
        page.reset();
        rig.Release();
        gTblAcquisition = nullptr;
        AcquiPageTest::TearDown();
    }
    // Call it after the plate is set up. The hook is set again with each page made here, so a
    // second page in the same test exports its saves too.
    void Page(const TAcqParams& params = {}) {
        MakePage(params);
        AcquisitionPorts.AutoExport = &AutoExportSaved;
    }
    // The folder and file prefix of the stored row.
    QString Base() {
        // Reads the current rows of the patient and measurement tables, so it is valid once a save
        // has been made and must be called again after another one. For patient 7 on 4 March 2026
        // the folder is 260304/7 under the root, and the stored time gives the file prefix.
        const QString folder =
            root + "/" + QDate::currentDate().toString("yyMMdd") + "/" + data->tPat->AsString("PK_PAT");
        return folder + "/" + TimePrefix(data->tMes->FieldByName("HEURE").toTime());
    }

    // The rig below takes references to these two pointers. Members are built in the order they
    // are declared, so both must stay above it.
    std::unique_ptr<TfmAnalyse> host;
    std::unique_ptr<TfmLoad> load;
    analysis_fixture::THostRig rig{host, load};
    std::unique_ptr<TCadenoExport> exporter;
    QString root;
    QStringList errors, messages;
};

TEST_F(AcquisitionExport, StaticSavedOnABoardIsExported) {
    BoardPlate(1515);
    Page();
    page->B_New->click();
    // The live image must be running before the capture button is clicked, so the test waits for
    // two shown frames.
    ASSERT_TRUE(WaitFor([&] { return page->FramesShown >= 2; }));
    page->B_Acqui->click();
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }));
    ASSERT_TRUE(page->LastStored.isValid()) << prompts.join("|").toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const QString B = Base();
    // The identifier ties the files to the row just stored, so files left by another measurement
    // would not pass.
    EXPECT_EQ(TIniFile(B + ".ini").ReadString("Measurement", "MeasurementId", {}),
              page->LastStored.toString());
    QImageReader picture(B + "_STA_car.jpg");
    EXPECT_EQ(picture.size(), QSize(400, 400)) << B.toStdString();
    QFile matrix(B + "_STA_MAT.txt");
    ASSERT_TRUE(matrix.open(QIODevice::ReadOnly));
    // The expected bytes come from the measurement now open, which is the saved row that the hook
    // loaded.
    EXPECT_EQ(matrix.readAll(), ImageMatrixBytes(*OpenMeasurement().Static()->sample, fmDECIMAL, true));
    const int plate = data->tMes->AsInteger("ID_PLA");
    // Both files are made from the same standing image; the foot selects the block, and there are
    // no frames to add.
    for (const auto& [name, side, foot] :
         {std::tuple{"_SL.apd", 'L', tfLeft}, std::tuple{"_SR.apd", 'R', tfRight}}) {
        const QByteArray apd = Bytes(B + name);
        // The file read is passed in just for its date and time; the rest of the expected bytes is
        // built from the sample.
        EXPECT_EQ(apd, ExpectedApd(apd, side, *OpenMeasurement().Static()->sample, foot, false, nullptr, 0,
                                   plate, B + ".ini"))
            << name;
    }
}

TEST_F(AcquisitionExport, DynamicAndPostureSavedOnABoardAreExported) {
    BoardPlate(1515);
    TAcqParams params;
    // The three values agree with each other: 30 images at 100 Hz last 30 x 1000 / 100 = 300 ms.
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
        // The time between two frames in milliseconds: 1000 / 100 Hz = 10.0.
        EXPECT_TRUE(text.contains("TimeDiff=10.0\r\n")) << side;
        EXPECT_TRUE(text.contains("[Data1]\r\n")) << side;
    }
    // Each foot's recording, as saved (turned and centred), in its APD and matrix files.
    const int plate = data->tMes->AsInteger("ID_PLA");
    const TAcqDynamique& dyn = *OpenMeasurement().Dynamic();
    EXPECT_EQ(Bytes(B + "_DL.apd"), ExpectedApd(Bytes(B + "_DL.apd"), 'L', *dyn.SampleMaxLeft, tfTwice, false,
                                                &dyn.SampleLeft, 100, plate, B + ".ini"));
    EXPECT_EQ(Bytes(B + "_DR.apd"), ExpectedApd(Bytes(B + "_DR.apd"), 'R', *dyn.SampleMaxRight, tfTwice,
                                                false, &dyn.SampleRight, 100, plate, B + ".ini"));
    EXPECT_EQ(Bytes(B + "_DL_MAT.txt"), RecordingMatrixBytes(dyn.SampleLeft, fmDECIMAL));
    EXPECT_EQ(Bytes(B + "_DR_MAT.txt"), RecordingMatrixBytes(dyn.SampleRight, fmDECIMAL));
    for (const char* name : {"_VL.avi", "_VR.avi"}) {
        const test_video::ProbedVideo v = test_video::Probe(B + name);
        ASSERT_TRUE(v.ok) << name << v.error.toStdString();
        // The video plays at the rate of the recording, 100 images a second.
        EXPECT_EQ(v.frameRate, "100/1");
    }

    // Posture: the page is made again for its parameters.
    page.reset();
    // These two forms are globals that outlive the page, so they are deleted and set to null
    // before the second page is made.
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
    // The posture is a new row with its own time, so the prefix of the dynamic measurement no
    // longer applies.
    B = Base();
    EXPECT_EQ(QImageReader(B + "_POS_iso.bmp").format(), "bmp");
    QFile matrix(B + "_POS_MAT.dat");
    ASSERT_TRUE(matrix.open(QIODevice::ReadOnly));
    // This format takes one byte per cell, so a 48 x 48 frame is 2304 bytes and 20 frames would be
    // 46080. The frame count comes from the stored recording rather than from the parameters.
    EXPECT_EQ(matrix.size(), qint64(OpenMeasurement().Posture()->SampleList.Count()) * 48 * 48);
    EXPECT_EQ(matrix.readAll(), RecordingMatrixBytes(OpenMeasurement().Posture()->SampleList, fmASCII));
    const QByteArray apd = Bytes(B + "_POS.apd");
    // The two feet share one recording here, so there is a single file with side B instead of a
    // left and a right one.
    EXPECT_EQ(apd, ExpectedApd(apd, 'B', *OpenMeasurement().Posture()->SampleMax, tfTwice, false,
                               &OpenMeasurement().Posture()->SampleList, 20, data->tMes->AsInteger("ID_PLA"),
                               B + ".ini"));
    EXPECT_EQ(TIniFile(B + ".ini").ReadString("Measurement", "MeasurementId", {}),
              page->LastStored.toString());
}

TEST_F(AcquisitionExport, WalkwaySavedFromTheWalkwayIsExported) {
    gaitfixture::Gait g;
    g.X = 192;
    g.Freq = 100;
    g.Steps = 3;
    g.StepLength = 420;
    g.LeadFrames = 2;
    g.FirstLeft = false; // the first footprint is the right foot
    // The recording is shared between the simulated walkway, which sends it, and the test, which
    // takes the number of frames from it.
    const auto rec = std::make_shared<const TSampleList>(gaitfixture::record(g));
    auto sim = std::make_shared<TSimMarvex>(84, 3);
    sim->Frame = Playing(rec);
    // Firmware 1.00: the walkway records at the rate asked, the pass's (a later firmware
    // records at 200 Hz whatever is asked).
    sim->Version.Bytes = {1, 2, 3, 1, 0, 1, 0, 0};
    VendorPlate(1484, sim);
    TAcqParams params;
    params.FreqAcq = g.Freq;
    params.NbImgAcq = rec->Count();
    // The duration covers the whole recording: 250 frames at 100 Hz would give 2500 ms.
    // Multiplying first keeps the integer division from losing the fraction of a second.
    params.DureeAcq = rec->Count() * 1000 / g.Freq;
    Page(params);
    page->B_NewClick(5);
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 60000)) << prompts.join("|").toStdString();
    ASSERT_TRUE(page->LastStored.isValid()) << prompts.join("|").toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_EQ(data->tMes->AsString("TYPE"), "T");
    // The result is dereferenced on the next line, so the test has to stop here if the walkway
    // measurement or its result is absent.
    ASSERT_TRUE(OpenMeasurement().Walkway() && OpenMeasurement().Walkway()->Res);
    const TResTrack& res = *OpenMeasurement().Walkway()->Res;
    ASSERT_EQ(res.nbFullFeet, 3);
    // The indices used further down rest on this: with the right foot first, the right footprint
    // is 0 and the left one 1.
    ASSERT_EQ(res.firstFoot, tfRight);
    const QString B = Base();
    EXPECT_EQ(TIniFile(B + ".ini").ReadString("Measurement", "MeasurementId", {}),
              page->LastStored.toString());
    // The shown image and the 3-D relief, at the walkway pictures' size.
    EXPECT_EQ(ImageFormat(B + "_TRK_car.jpg"), "jpeg");
    EXPECT_EQ(QImageReader(B + "_TRK_car.jpg").size(), QSize(1200, 400));
    EXPECT_EQ(ImageFormat(B + "_TRK_3d.bmp"), "bmp");
    const QImage relief = QImageReader(B + "_TRK_3d.bmp").read();
    EXPECT_EQ(relief.size(), QSize(1200, 400));
    // A blank picture would have the right format and size as well, so the coloured pixels are
    // counted to show that something was drawn.
    EXPECT_GT(ColouredPixels(relief), 1000) << "the relief of the maximum image";
    // Each side's file holds that side's footprint: the left one is the second footprint.
    for (const TFoot side : {tfLeft, tfRight}) {
        const std::size_t k = side == tfLeft ? 1 : 0;
        const QString letter = side == tfLeft ? "L" : "R";
        EXPECT_EQ(Bytes(B + "_TRK" + letter + "_MAT.txt"),
                  RecordingMatrixBytes(*res.SampleFoot[k], fmDECIMAL))
            << letter.toStdString();
        const QByteArray apd = Bytes(B + "_D" + letter + ".apd");
        // The walkway flag is true here, which gives the block without a margin; the treadmill
        // test passes false for its footprints.
        EXPECT_EQ(apd, FootprintApd(apd, res, side, true, g.Freq, 1484, B + ".ini")) << letter.toStdString();
    }
    // The video of the pass and its maximum image, three columns per row: 900 x 300.
    const test_video::ProbedVideo v = test_video::Probe(B + "_Video.avi");
    ASSERT_TRUE(v.ok) << v.error.toStdString();
    // The extra frame is the maximum image that goes with the pass.
    EXPECT_EQ(v.frames, rec->Count() + 1);
    EXPECT_EQ(v.frameRate, "100/1");
    EXPECT_EQ(QSize(v.width, v.height), QSize(900, 300));
}

TEST_F(AcquisitionExport, TreadmillSavedFromTheWalkwayIsExportedWithItsTrack) {
    InitMetrique(0, 0);
    const gaitfixture::Gait g = runfixture::Treadmill(6, 150, 0.9f, 4, true, 100);
    const auto rec = std::make_shared<const TSampleList>(gaitfixture::record(g));
    auto sim = std::make_shared<TSimMarvex>(82, 2);
    sim->Frame = Playing(rec);
    sim->Version.Bytes = {1, 2, 3, 1, 0, 1, 0, 0}; // firmware 1.00: records at the rate asked
    VendorPlate(runfixture::kPlate, sim);
    TAcqParams params;
    params.FreqAcq = g.Freq;
    params.NbImgAcq = rec->Count();
    params.DureeAcq = rec->Count() * 1000 / g.Freq;
    // The belt speed from the speed sensor: 6 km/h as the box counts it (3 counts per 500 ms,
    // 6 a second, x 1 + 0).
    TSimPavo box;
    // The box is declared before the sensor, so it is destroyed after it and the sensor's port
    // stays open at the other end for as long as the sensor exists.
    box.Count = 3;
    TPavoSpeed sensor;
    ASSERT_TRUE(sensor.OpenComm(box.SlavePath(), 9600));
    Page(params);
    ReadBeltSpeedFrom(sensor);
    // A failed ASSERT in the helper leaves the helper alone, so the test has to stop itself before
    // measuring without a belt speed.
    if (HasFatalFailure()) return;
    // The same choice, 5, is stored as type R on this plate and as T on the walkway plate.
    page->B_NewClick(5);
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 60000)) << prompts.join("|").toStdString();
    ASSERT_TRUE(page->LastStored.isValid()) << prompts.join("|").toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_EQ(data->tMes->AsString("TYPE"), "R");
    // The speed is stored in metres per hour: 6 km/h x 1000 = 6000.
    ASSERT_EQ(data->tMes->AsInteger("VITESSE"), 6000);
    // The track was laid out at the stored speed: every footprint found.
    ASSERT_TRUE(OpenMeasurement().Running() && OpenMeasurement().Running()->Res &&
                OpenMeasurement().Running()->Res->ResPas);
    const TResTrack& res = *OpenMeasurement().Running()->Res->ResPas;
    // The number of full footprints must equal the number of steps generated, so a footprint lost
    // or split in two is noticed.
    ASSERT_EQ(res.nbFullFeet, g.Steps);
    const QString B = Base();
    EXPECT_EQ(TIniFile(B + ".ini").ReadString("Measurement", "MeasurementId", {}),
              page->LastStored.toString());
    // Iso-pressure and impulse pictures are two files of their own types.
    EXPECT_EQ(ImageFormat(B + "_RUN_iso.bmp"), "bmp");
    EXPECT_EQ(QImageReader(B + "_RUN_iso.bmp").size(), QSize(1200, 400));
    EXPECT_EQ(ImageFormat(B + "_RUN_imp.jpg"), "jpeg");
    EXPECT_EQ(ImageFormat(B + "_RUN_3d.bmp"), "bmp");
    for (const TFoot side : {tfLeft, tfRight}) {
        // The index is worked out from the first foot found, as this test does not check which
        // foot that is.
        const std::size_t k = res.firstFoot == side ? 0 : 1;
        const QString letter = side == tfLeft ? "L" : "R";
        // The recipe asks for dat here, so the expected matrix is in the ASCII format, unlike the
        // walkway's decimal text.
        EXPECT_EQ(Bytes(B + "_RUN" + letter + "_MAT.dat"), RecordingMatrixBytes(*res.SampleFoot[k], fmASCII))
            << letter.toStdString();
        const QByteArray apd = Bytes(B + "_D" + letter + ".apd");
        EXPECT_EQ(apd, FootprintApd(apd, res, side, false, g.Freq, runfixture::kPlate, B + ".ini"))
            << letter.toStdString();
    }
    // The treadmill video: twice as wide as high.
    const test_video::ProbedVideo v = test_video::Probe(B + "_Video.avi");
    ASSERT_TRUE(v.ok) << v.error.toStdString();
    // One frame more than the recording, as for the walkway pass.
    EXPECT_EQ(v.frames, rec->Count() + 1);
    EXPECT_EQ(QSize(v.width, v.height), QSize(1000, 500));
}

} // namespace
