// The vendor-driver plate on simulated plates: initialisation, image corrections, live
// reads, dynamic and standing captures.
#include "devices/vendorplate.h"
#include "model/sample.h"
#include "model/samplelist.h"
#include "vendor_fixture.h"

#include <QDir>
#include <QFile>

namespace {

// Base of the driver tests. It keeps its own pointer to the simulated plate, so a test can change
// the images, the EEPROM or the faults after the driver has connected.
class TessorPlate : public VendorFixture {
protected:
    // A plate of that product and matrix, initialised.
    std::unique_ptr<TPlateTessor> Connect(int code, int matrix) {
        // The plate's identity is the last two digits of the product code: a driver for 1374 looks
        // for a plate 74.
        sim = std::make_shared<TSimTessor>(code % 100, matrix);
        transport->Add(sim);
        auto p = std::make_unique<TPlateTessor>(code, transport);
        // EXPECT and not ASSERT: an ASSERT returns without a value, which does not compile in a
        // function that returns a pointer.
        EXPECT_EQ(p->init_interface(), PAS_ERREUR);
        // Initialisation reads images as well. Counting again from 0 lets a test compare the count
        // with the reads of its own capture.
        sim->ImagesRead = 0;
        // Initialisation asks for calibration; captures are checked on raw values, as the
        // acquisition page has them for dynamic captures.
        calibrationAfterInit = needCalibration;
        needCalibration = false;
        return p;
    }
    std::shared_ptr<TSimTessor> sim;
    bool calibrationAfterInit = false;
};

// An image of n x n cells with a foot (ten cells of 60) and a marker cell holding the
// index of the read, so that the captured images can be traced back to the reads.
std::vector<std::uint8_t> footImage(int n, int index) {
    std::vector<std::uint8_t> img(std::size_t(n * n), 0);
    for (int i = 0; i < 10; ++i)
        img[std::size_t(5 * n + 10 + i)] = 60;
    // The marker stays between 20 and 219: it fits a byte, is never an empty cell and lies above
    // the filter of 5. It repeats every 200 reads, so read 251 gives 51 + 20 = 71. The image needs
    // at least 21 columns and rows to hold it.
    img[std::size_t(20 * n + 20)] = std::uint8_t(index % 200 + 20);
    return img;
}

TEST_F(TessorPlate, InitialisationGivesTheGeometryOfTheMatrix) {
    struct Case {
        int code, matrix;
        float pitch;
    };
    for (const Case c : {Case{1374, 40, 10.f}, Case{1365, 48, 8.f}, Case{1370, 64, 7.8f}}) {
        SCOPED_TRACE(c.code);
        transport = std::make_shared<TSimVendorTransport>();
        // Cleared before connecting, so that the true expected below can only come from this
        // initialisation.
        needCalibration = false;
        auto p = Connect(c.code, c.matrix);
        EXPECT_TRUE(p->InterfaceInitialized);
        EXPECT_EQ(p->GetNbCapX(), c.matrix);
        EXPECT_EQ(p->NbCapY, c.matrix);
        EXPECT_EQ(p->DimImage, c.matrix * c.matrix);
        EXPECT_FLOAT_EQ(p->GetDimCapX(), c.pitch);
        EXPECT_TRUE(calibrationAfterInit);
        EXPECT_EQ(p->GetParameter(11), 120);
        EXPECT_EQ(p->GetParameter(12), 30);
        EXPECT_EQ(p->GetParameter(13), 4);
        // A parameter number that is not known gives -1.
        EXPECT_EQ(p->GetParameter(99), -1);
        EXPECT_EQ(p->TestPresencePlate(), 1);
        EXPECT_EQ(p->Release_Interface(), 1);
        EXPECT_FALSE(p->InterfaceInitialized);
        EXPECT_EQ(p->Release_Interface(), 0) << "not initialised";
    }
}

TEST_F(TessorPlate, InitialisationFailures) {
    // One driver object goes through all the failures: a failed initialisation leaves it able to
    // try again.
    TPlateTessor absent(1374, transport);
    EXPECT_EQ(absent.init_interface(), ERROR_TESSOR_INIT);

    auto other = std::make_shared<TSimTessor>(70, 64);
    transport->Add(other);
    EXPECT_EQ(absent.init_interface(), ERROR_TESSOR_INIT) << "another product";

    // This plate has the right product, so the search gets past the 70. The refusal belongs to the
    // driver, since tessor_Init_Interface by itself returns 32 for such a matrix.
    auto small = std::make_shared<TSimTessor>(74, 32);
    transport->Add(small);
    EXPECT_EQ(absent.init_interface(), ERROR_TESSOR_INIT) << "a 32 x 32 matrix is refused";
    EXPECT_FALSE(absent.InterfaceInitialized);

    // With a matrix of 40 the size is no longer a reason to refuse, which leaves the unreadable
    // identity as the cause.
    small->Eeprom[0] = 40;
    small->FailEepromAt = {ADRESSE_IDENTITE};
    // The search reads the identity too: the plate is then not found at all.
    EXPECT_EQ(absent.init_interface(), ERROR_TESSOR_INIT);
}

TEST_F(TessorPlate, UnreadableIdentityAfterOpeningGivesMinus24) {
    auto p = Connect(1374, 40);
    ASSERT_EQ(p->Release_Interface(), 1);
    // The search passes, then the identity read of the last step fails.
    int reads = 0;
    // The fault is set from inside the second image read of the initialisation. Set earlier, it
    // would make the search fail and give ERROR_TESSOR_INIT, as in the test above.
    sim->Frame = [&](int) {
        if (++reads == 2) sim->FailEepromAt = {ADRESSE_IDENTITE};
        return std::vector<std::uint8_t>(1600, 0);
    };
    EXPECT_EQ(p->init_interface(), ERROR_READ_EEPROM);
    EXPECT_FALSE(p->InterfaceInitialized);
}

TEST_F(TessorPlate, OperationsNeedAWorkingLink) {
    TPlateTessor p(1374, transport);
    // Four bytes are enough, as the exception must come before anything is written to the buffer.
    std::uint8_t img[4] = {};
    TSampleList list;
    // Caught by hand because the message and the help context are checked too, which EXPECT_THROW
    // does not do.
    try {
        p.ReadPodo(img);
        ADD_FAILURE() << "no exception";
    } catch (const EPlateError& e) {
        EXPECT_STREQ(e.what(), "Initialisation not done");
        EXPECT_EQ(e.HelpContext, ERROR_PLATE_NOT_INITIALIZED);
    }
    EXPECT_THROW(p.start_acquisition_continue(40), EPlateError);
    EXPECT_THROW(p.createDynamicCapture(taDynamic, 100, 10, list), EPlateError);
    // Stopping is the exception to the rule: without a link it does not throw and returns 1.
    EXPECT_EQ(p.stop_acquisition_continue(), 1);
}

// Model corrections: each case sets a few cells of an otherwise empty image and names
// the cell to check after the read.
struct CorrectionCase {
    const char* name;
    int code, matrix;
    // Pairs of cell index and value; the index counts row by row, so row r and column c are at r *
    // matrix + c.
    std::vector<std::pair<int, std::uint8_t>> cells;
    int checked;
    std::uint8_t expected;
};
// GoogleTest finds this function by the type of its argument and prints the case name in place of
// the raw bytes of the structure.
void PrintTo(const CorrectionCase& c, std::ostream* os) {
    *os << c.name;
}

class TessorCorrections : public TessorPlate, public ::testing::WithParamInterface<CorrectionCase> {};

TEST_P(TessorCorrections, ModelArtefactsAreCleared) {
    const CorrectionCase& c = GetParam();
    auto p = Connect(c.code, c.matrix);
    // Set after Connect, so the reads made during initialisation do not see this image.
    sim->Frame = [&](int) {
        std::vector<std::uint8_t> img(std::size_t(c.matrix * c.matrix), 0);
        for (auto [i, v] : c.cells)
            img[std::size_t(i)] = v;
        return img;
    };
    needCalibration = false;
    // Filled with 99, so that a 0 found afterwards was written by the read and not left over.
    std::vector<std::uint8_t> out(std::size_t(p->DimImage), 99);
    ASSERT_EQ(p->ReadPodo(out.data()), 1);
    EXPECT_EQ(out[std::size_t(c.checked)], c.expected);
    // The bytes are added as int and cannot cancel out: a sum of 0 means that all three are 0.
    EXPECT_EQ(out[0] + out[1] + out[2], 0) << "the first three cells are always cleared";
}

// First cell of the fourth row: 192 on a 64 matrix, 120 on a 40 matrix. On the 64 matrix, + 32 is
// the first cell of the right half and + 63 the last of the row.
const int row3_64 = 3 * 64;
const int row3_40 = 3 * 40;
// The cases come in pairs around each limit. The middle cell is cleared with a last cell of 30 but
// kept with one of 5, equal to the filter, so the comparison is strict. On the 40 matrix a second
// cell of 4 clears the first and one of 5 keeps it. On the 1365, 100 - 35 = 65, and 20 stops at 0
// instead of wrapping round as a byte would. A neighbour of just 1 or 3 is enough to keep a middle
// or diagonal cell.
INSTANTIATE_TEST_SUITE_P(
    Models, TessorCorrections,
    ::testing::Values(
        CorrectionCase{"IsolatedMiddleCleared",
                       1370,
                       64,
                       {{row3_64 + 63, 30}, {row3_64 + 32, 50}, {row3_64 + 2, 9}},
                       row3_64 + 32,
                       0},
        CorrectionCase{"MiddleKeptWhenLastCellAtFilter",
                       1370,
                       64,
                       {{row3_64 + 63, 5}, {row3_64 + 32, 50}},
                       row3_64 + 32,
                       50},
        CorrectionCase{"MiddleKeptWithANeighbour",
                       1370,
                       64,
                       {{row3_64 + 63, 30}, {row3_64 + 32, 50}, {row3_64 + 33, 1}},
                       row3_64 + 32,
                       50},
        CorrectionCase{"FirstCellClearedWhenThirdIsZero", 1370, 64, {{row3_64, 40}}, row3_64, 0},
        CorrectionCase{
            "FirstCellKeptWhenThirdIsLoaded", 1370, 64, {{row3_64, 40}, {row3_64 + 2, 1}}, row3_64, 40},
        CorrectionCase{
            "FirstCellClearedBelowFilter", 1374, 40, {{row3_40, 40}, {row3_40 + 1, 4}}, row3_40, 0},
        CorrectionCase{"FirstCellKeptAtFilter", 1374, 40, {{row3_40, 40}, {row3_40 + 1, 5}}, row3_40, 40},
        CorrectionCase{"BlazeLoweredByItsThreshold", 1365, 48, {{2256, 100}}, 2256, 65},
        CorrectionCase{"BlazeNotBelowZero", 1365, 48, {{2209, 20}}, 2209, 0},
        CorrectionCase{"IsolatedDiagonalCleared", 1367, 48, {{2211, 80}}, 2211, 0},
        CorrectionCase{"DiagonalKeptWithANeighbour", 1367, 48, {{2211, 80}, {2212, 3}}, 2211, 80}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TessorPlate, ShortOrLateImagesKeepThePreviousImage) {
    auto p = Connect(1374, 40);
    std::vector<std::uint8_t> out(1600, 77);
    // One byte short of the 1600 of a 40 x 40 image: the read is refused as a whole and nothing is
    // copied.
    sim->Frame = [](int) { return std::vector<std::uint8_t>(1599, 50); };
    EXPECT_EQ(p->tessor_read_matrix(out.data()), -1);
    EXPECT_EQ(out[500], 77);

    // Overlapped reads: a plate that does not answer within 2 s gives -4.
    QFile ini(QDir(ProgramFolder()).filePath(QStringLiteral("VantriD10.INI")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[cpu]\r\nOverlap=1\r\n");
    // Closing writes the buffered text to disk; setIoParam would otherwise read an empty file.
    ini.close();
    EXPECT_EQ(p->setIoParam(), 1);
    EXPECT_TRUE(p->bOverlapedIO);
    sim->TimeoutReads = 1;
    // Time is taken from the simulated transport, the clock on which the 2 s limit is counted.
    const qint64 before = transport->Elapsed();
    EXPECT_EQ(p->tessor_read_matrix(out.data()), -4);
    EXPECT_GE(transport->Elapsed() - before, 2000);
    EXPECT_EQ(out[500], 77);
    // Removed so that later tests do not find it, and to show that a missing setting also switches
    // overlapped reads off again.
    ini.remove();
    EXPECT_EQ(p->setIoParam(), -1) << "[cpu] Overlap missing";
    EXPECT_FALSE(p->bOverlapedIO);
}

TEST_F(TessorPlate, LiveImagesAreCalibratedAndLoseThePositionerCells) {
    auto p = Connect(1365, 48);
    sim->Frame = [](int) {
        std::vector<std::uint8_t> img(48 * 48, 0);
        img[1000] = 100;
        // Higher than the 100 of the other cell on purpose: scaled before this cell is cleared,
        // cell 1000 would reach about 212 and not 255. The clearing therefore has to come before
        // the calibration.
        img[10] = 120; // under the positioner
        return img;
    };
    cfgPositioneur = 1;
    needCalibration = true;
    TSample s;
    ASSERT_EQ(p->ReadPodo(s), 1);
    EXPECT_EQ(s.NbrCptX, 48);
    EXPECT_EQ(s.Buffer[10], 0);
    EXPECT_EQ(s.Buffer[1000], 255) << "the highest cell is scaled to 255";
}

TEST_F(TessorPlate, DynamicCaptureWaitsForTheFootAndResamplesTheReads) {
    auto p = Connect(1374, 40);
    const int arrival = 20; // empty images before the foot
    sim->Frame = [&](int i) { return i < arrival ? std::vector<std::uint8_t>(1600, 0) : footImage(40, i); };
    // Created after Connect, so that it records the messages of the capture alone.
    MessageRecorder messages;
    TSampleList list;
    // 150 images at 100 Hz: 1.5 s, room for 450 reads at 300 per second.
    ASSERT_EQ(p->createDynamicCapture(taDynamic, 100, 150, list), 1);
    ASSERT_EQ(list.Count(), 150);
    EXPECT_EQ(list[0].NbrCptX, 40);
    EXPECT_FLOAT_EQ(list[0].DimCptX, 10.f);
    for (int i : {0, 1, 2, 77, 149}) {
        SCOPED_TRACE(i);
        // 450 reads for 150 images make a step of 3. Image 77 is read 20 + 231 = 251 and image 149
        // is read 467, whose marker is 67 + 20 = 87.
        const int read = arrival + 3 * i; // reads 0, 3, 6, ... from the foot's arrival
        EXPECT_EQ(list[i].Buffer[20 * 40 + 20], std::uint8_t(read % 200 + 20));
    }
    const std::vector<quint32> ids = messages.Ids();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], WM_QZ_StartAcqui);
    EXPECT_EQ(ids[1], WM_QZ_1stImpact);
    EXPECT_EQ(ids[2], WM_QZ_StopAcqui);
}

TEST_F(TessorPlate, DynamicCaptureDropsEmptyImagesAtTheEnd) {
    auto p = Connect(1374, 40);
    // The foot leaves after 60 reads; a slow plate (100 reads per second) for 50 images
    // at 50 Hz: 100 reads, resampled to 50.
    sim->ReadCostUs = 10000;
    sim->Frame = [](int i) { return i < 60 ? footImage(40, i) : std::vector<std::uint8_t>(1600, 0); };
    TSampleList list;
    ASSERT_EQ(p->createDynamicCapture(taDynamic, 50, 50, list), 1);
    // The step is 2, so images 0 to 29 come from reads 0 to 58, which hold the foot, and the 20
    // images from read 60 on are dropped.
    EXPECT_EQ(list.Count(), 30);
    EXPECT_FALSE(list[29].IsEmpty());
}

TEST_F(TessorPlate, ReadFailuresWhileWaitingCancelTheCapture) {
    auto p = Connect(1374, 40);
    sim->FailReadsFrom = 0;
    MessageRecorder messages;
    TSampleList list;
    EXPECT_EQ(p->createDynamicCapture(taDynamic, 100, 50, list), -1);
    // Nobody cancelled: the driver sets the flag itself when the reads fail. The stop message is
    // still sent, but no first impact.
    EXPECT_TRUE(p->userCancel);
    EXPECT_EQ(list.Count(), 0);
    const std::vector<quint32> ids = messages.Ids();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids.back(), WM_QZ_StopAcqui);
}

TEST_F(TessorPlate, CancelWhileWaitingForTheFoot) {
    auto p = Connect(1374, 40);
    // The hook plays the user: it cancels from inside the capture's own wait, so the test needs no
    // second thread.
    transport->OnSleep = [&](qint64 ms) {
        if (ms > 3000) p->CancelAcqui();
    };
    TSampleList list;
    EXPECT_EQ(p->createDynamicCapture(taDynamic, 100, 50, list), -1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(p->createDynamicCapture(taDynamic, 0, 50, list), -1) << "no rate";
}

TEST_F(TessorPlate, StandingCaptureStopsWhenThePatientStepsOff) {
    auto p = Connect(1365, 48);
    // 40 loaded images, then empty ones: the capture ends at the sixth empty image.
    sim->Frame = [](int i) { return i <= 40 ? footImage(48, i) : std::vector<std::uint8_t>(48 * 48, 0); };
    MessageRecorder messages;
    TSampleList list;
    ASSERT_EQ(p->createPosturoCapture(taPosturo, nullptr, 10, 100, list), 1);
    // Read 0 sizes the image, reads 1 to 40 are loaded and six empty ones end the capture: 47
    // reads. The empty ones are not kept.
    EXPECT_EQ(sim->ImagesRead, 41 + 6);
    EXPECT_EQ(list.Count(), 40) << "fewer images than asked: all of them are kept";
    const std::vector<quint32> ids = messages.Ids();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], WM_QZ_StartAcqui);
    EXPECT_EQ(ids[2], WM_QZ_StopAcqui);
}

TEST_F(TessorPlate, StandingCaptureResamplesToTheAskedCount) {
    auto p = Connect(1365, 48);
    sim->Frame = [](int i) { return footImage(48, i); };
    TSampleList list;
    // 2 s of reads at about 8 ms each: far more images than the 20 asked.
    ASSERT_EQ(p->createPosturoCapture(taPosturo, nullptr, 10, 20, list), 1);
    ASSERT_EQ(list.Count(), 20);
    const int count = sim->ImagesRead - 1; // the first read only sizes the image
    // About 250 reads for 20 images give a step near 12.5. Reads are whole, so the step is 12 or
    // 13, hence the tolerance of 1. Both markers lie well before the point where they repeat.
    const int step = list[1].Buffer[20 * 48 + 20] - list[0].Buffer[20 * 48 + 20];
    EXPECT_NEAR(step, double(count) / 20, 1.0);
}

TEST_F(TessorPlate, StandingCaptureWithoutAnyImageIsAFailure) {
    auto p = Connect(1365, 48);
    TSampleList list;
    // -2 sets this apart from a cancelled dynamic capture, which gives -1.
    EXPECT_EQ(p->createPosturoCapture(taPosturo, nullptr, 50, 10, list), -2);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(TessorPlate, AnUnpluggedPlateIsReportedAbsent) {
    auto p = Connect(1374, 40);
    sim->Unplugged = true;
    // The presence test also changes the state: it marks the driver as not initialised, and once
    // the plate is back it initialises it again without a call to init_interface.
    EXPECT_EQ(p->TestPresencePlate(), -6);
    EXPECT_FALSE(p->InterfaceInitialized);
    sim->Unplugged = false;
    EXPECT_EQ(p->TestPresencePlate(), 1);
    EXPECT_TRUE(p->InterfaceInitialized);
}

TEST_F(TessorPlate, TheFactoryCreatesTheDriverOnTheConfiguredTransport) {
    transport->Add(std::make_shared<TSimTessor>(74, 40));
    SetVendorTransport(transport);
    std::unique_ptr<TPlate> p = TPlateFactory(1374);
    // Cleared at once, because the setting is global and would reach later tests. The driver made
    // above keeps using the transport it was given.
    SetVendorTransport(nullptr);
    ASSERT_NE(dynamic_cast<TPlateTessor*>(p.get()), nullptr);
    EXPECT_FALSE(p->IsGeometryOnly());
    EXPECT_EQ(p->init_interface(), PAS_ERREUR);
    EXPECT_EQ(p->start_acquisition_continue(40), 1);
    TSample s;
    EXPECT_EQ(p->ReadPodo(s), 1);
    EXPECT_EQ(s.NbrCptX, 40);
}

} // namespace
