// The walkway driver on a simulated walkway: initialisation, configuration, deferred and
// live captures, standing captures, and corrupt transfers.
#include "devices/walkwayplate.h"
#include "model/palette.h"
#include "model/sample.h"
#include "model/samplelist.h"
#include "vendor_fixture.h"

namespace {

// A preview picture that counts how often it was shown.
class PreviewPicture : public TPreviewTarget {
public:
    // White all over, so that a corner pixel of another colour later proves that the driver drew
    // into it.
    PreviewPicture() : image(256, 128, QImage::Format_ARGB32) { image.fill(Qt::white); }
    QImage& Picture() override { return image; }
    void Refresh() override { ++shown; }
    QImage image;
    int shown = 0;
};

// Base of the walkway tests, built like the plate's: the driver and the test share one simulated
// walkway, which can be changed at any time.
class Walkway : public VendorFixture {
protected:
    std::unique_ptr<TPlateMarvex> Connect(int code, int matrices) {
        sim = std::make_shared<TSimMarvex>(code % 100, matrices);
        transport->Add(sim);
        auto p = std::make_unique<TPlateMarvex>(code, transport);
        EXPECT_EQ(p->init_interface(), PAS_ERREUR);
        // Kept before the flag is cleared: a test can still check that initialisation asked for
        // calibration, while its captures give raw values.
        calibrationAfterInit = needCalibration;
        needCalibration = false;
        return p;
    }
    std::shared_ptr<TSimMarvex> sim;
    bool calibrationAfterInit = false;
};

// Image `index` of a walkway of `columns` columns: a foot whose marker cell holds the
// index, and loaded cells on the first and last columns so that the whole width is used.
std::vector<std::uint8_t> walkImage(int columns, int index) {
    std::vector<std::uint8_t> img(std::size_t(columns * 64), 0);
    img[std::size_t(10 * columns + 0)] = 30;
    img[std::size_t(50 * columns + columns - 1)] = 40;
    // Row 20, column 70: the image needs more than 70 columns, which two matrices of 64 provide.
    // The marker runs from 20 to 219 and repeats every 200 images.
    img[std::size_t(20 * columns + 70)] = std::uint8_t(index % 200 + 20);
    return img;
}

TEST_F(Walkway, InitialisationReadsConfigurationAndIdentity) {
    auto p = Connect(1482, 2);
    EXPECT_TRUE(p->InterfaceInitialized);
    EXPECT_TRUE(calibrationAfterInit);
    EXPECT_EQ(p->mrvxNbMatrice, 2);
    EXPECT_EQ(p->GetNbCapX(), 128);
    EXPECT_EQ(p->GetNbCapY(), 64);
    // Two matrices of 64 columns by 64 rows: 128 * 64 = 8192 cells.
    EXPECT_EQ(p->DimImage, 8192);
    EXPECT_FLOAT_EQ(p->GetDimCapX(), 7.8f);
    EXPECT_EQ(p->mrvxStaVoffset[0], 10);
    EXPECT_EQ(p->mrvxDynVElectrode[3], 25);
    int fpga = 0, firmware = 0;
    EXPECT_EQ(p->Lire_EmbededVersions(fpga, firmware), 1);
    EXPECT_EQ(firmware, 205);
    EXPECT_EQ(p->TestPresencePlate(), 1);
    EXPECT_EQ(p->Release_Interface(), 1);
    // The size is no longer available after the release: asking for it throws instead of giving an
    // old value.
    EXPECT_THROW(p->GetNbCapX(), EPlateError);
}

TEST_F(Walkway, ConfigurationBytesGiveMatricesMemoryAndLevel) {
    // Built by hand because Connect initialises at once, and these bytes must be in place before
    // that.
    sim = std::make_shared<TSimMarvex>(82, 2);
    sim->Eeprom[0] = 0;
    sim->Eeprom[1] = 2;
    sim->Eeprom[2] = 2;
    sim->Eeprom[3] = 10;
    transport->Add(sim);
    TPlateMarvex p(1482, transport);
    ASSERT_EQ(p.init_interface(), 1);
    EXPECT_EQ(p.mrvxNbMatrice, 2);
    // Read without an object: the memory size is shared state, so initialising another walkway can
    // change it.
    EXPECT_EQ(mrvxRamSize, RAM_64MO);
    EXPECT_EQ(p.mrvxVMin, 10);
    EXPECT_EQ(p.NbCapX, 128);
    EXPECT_EQ(p.NbCapY, 64);
}

TEST_F(Walkway, InitialisationFailures) {
    TPlateMarvex absent(1484, transport);
    EXPECT_EQ(absent.init_interface(), -1);

    sim = std::make_shared<TSimMarvex>(82, 2);
    transport->Add(sim);
    // Unlike the plate driver, which reports another product as not found, this one has a code of
    // its own for it.
    EXPECT_EQ(absent.init_interface(), ERROR_TYPE_PRODUIT) << "product 82 when 84 is asked";
    EXPECT_FALSE(absent.InterfaceInitialized);

    TPlateMarvex p(1482, transport);
    sim->FailEepromAt = {ADRESSE_IDENTITE};
    EXPECT_EQ(p.init_interface(), ERROR_READ_EEPROM);
    // This replaces the list, so the identity can be read again. Unreadable voltages are not a
    // failure: initialisation goes on with default ones.
    sim->FailEepromAt = {ADRESSE_TENSIONS_MARVEX};
    EXPECT_EQ(p.init_interface(), 1);
    EXPECT_EQ(p.mrvxStaVoffset[1], 17) << "default voltages";
    EXPECT_EQ(p.mrvxDynVElectrode[2], 200);
    sim->FailVersion = true;
    EXPECT_EQ(p.init_interface(), -1) << "versions unreadable";
}

TEST_F(Walkway, DeferredConfigurationDependsOnTheFirmware) {
    struct Case {
        std::uint8_t major, minor;
        int freq;
        std::uint32_t index;
    };
    // The high byte of the index is the recording rate. Firmware 2.x records at 200 even when 50
    // is asked, 200 * 256 + 232 = 51432; firmware 1.50 records at 100, 100 * 256 + 40 = 25640.
    for (const Case c : {Case{2, 5, 100, 200u * 256 + 232}, Case{2, 0, 50, 200u * 256 + 232},
                         Case{1, 50, 100, 100u * 256 + 40}}) {
        SCOPED_TRACE(c.freq);
        transport = std::make_shared<TSimVendorTransport>();
        auto p = Connect(1482, 2);
        // Changed after the initialisation, and the result still follows it: the version that
        // counts is the one at the start of the acquisition.
        sim->Version.Bytes[5] = c.major;
        sim->Version.Bytes[4] = c.minor;
        // Drops the requests of the initialisation, so that the single configuration request
        // counted below comes from this call.
        sim->Requests.clear();
        ASSERT_EQ(p->mrvx_Perform_Acqui(10, FREQ_TPS_REEL, c.freq, mdInterface, maDIFFERE), 1);
        const auto cfg = sim->RequestsOf(VENDOR_WRITE_CONFIG);
        ASSERT_EQ(cfg.size(), 1u);
        EXPECT_EQ(cfg[0].Req_Index, c.index);
        EXPECT_EQ(cfg[0].Req_Value, 4u * 1024 + 1 * 256 + 8);
        // Deferred voltages at rate 200: the dynamic offsets, then the dynamic electrodes.
        const auto off = sim->RequestsOf(VENDOR_WRITE_VOFFSET);
        ASSERT_EQ(off.size(), 3u);
        // Value 18 for channel 1, with channels counted from 1 in the low byte: 18 * 256 + 1 =
        // 4609.
        EXPECT_EQ(off[0].Req_Value, 18u * 256 + 1);
    }
}

TEST_F(Walkway, CaptureReadsTheRecordedImages) {
    for (int code : {1482, 1484}) {
        SCOPED_TRACE(code);
        transport = std::make_shared<TSimVendorTransport>();
        auto p = Connect(code, code == 1482 ? 2 : 3);
        const int columns = p->GetNbCapX();
        // The column count is copied into the function because the simulated walkway holding it
        // outlives this pass of the loop.
        sim->Frame = [columns](int i) { return walkImage(columns, i); };
        MessageRecorder messages;
        TSampleList list;
        ASSERT_EQ(p->createDynamicCapture(taMarvex, 100, 120, list), 1);
        ASSERT_EQ(list.Count(), 120);
        EXPECT_EQ(list.Freq, 100);
        // The last image is due at 119 / 100 = 1.19 s, which is 238 steps of 5 ms; with image 0
        // that makes 239.
        EXPECT_EQ(sim->Wanted, 239) << "the walkway records the span at 200 Hz";
        EXPECT_EQ(list[0].NbrCptX, columns);
        EXPECT_EQ(list[0].NbrCptY, 64);
        // Image i is the walkway's image of i / 100 s.
        for (int i : {0, 1, 119}) {
            const std::vector<std::uint8_t> expected = walkImage(columns, 2 * i);
            // The whole buffer is compared, so a cell put in the wrong row or column fails as well
            // as a wrong image.
            EXPECT_EQ(list[i].Buffer, expected) << i;
        }
        EXPECT_EQ(p->DelaiAvantAcqui, 7);
        const std::vector<quint32> ids = messages.Ids();
        ASSERT_EQ(ids.size(), 3u);
        EXPECT_EQ(ids[0], WM_QZ_StartAcqui);
        EXPECT_EQ(ids[1], WM_QZ_1stImpact);
        EXPECT_EQ(messages.messages[1].wParam, 1);
        EXPECT_EQ(ids[2], WM_QZ_StopAcqui);
    }
}

TEST_F(Walkway, CalibrationScalesTheWholeCaptureByOneFactor) {
    auto p = Connect(1482, 2);
    sim->Frame = [](int i) {
        std::vector<std::uint8_t> img(128 * 64, 0);
        // Image 1 has the highest cell of the capture, which gives the factor 255 / 100 = 2.55.
        // Scaled one by one, the images with 51 would reach 255 too.
        img[5 * 128 + 5] = i == 1 ? 100 : 51;
        return img;
    };
    needCalibration = true;
    TSampleList list;
    // Asked at 200 Hz, the rate of the recording, so the images map one to one and none is
    // skipped.
    ASSERT_EQ(p->createDynamicCapture(taMarvex, 200, 3, list), 1);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[1].Buffer[5 * 128 + 5], 255);
    EXPECT_EQ(list[0].Buffer[5 * 128 + 5], 130) << "51 x 2.55, the factor of the whole capture";
    EXPECT_EQ(list[2].Buffer[5 * 128 + 5], 130);
}

TEST_F(Walkway, CaptureTimesOutOnlyOnceImagesStopComing) {
    auto p = Connect(1482, 2);
    sim->StallAfter = 500;
    TSampleList list;
    const qint64 start = transport->Elapsed();
    // 1,000 images at 100 Hz: limit 30,000 ms; the images stop at 500 (2.5 s at 200 Hz).
    EXPECT_EQ(p->createDynamicCapture(taMarvex, 100, 1000, list), 0);
    const qint64 waited = transport->Elapsed() - start;
    EXPECT_GE(waited, 30000);
    EXPECT_LT(waited, 31500);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(sim->Mode, maSTOP) << "the walkway is stopped";

    // While images keep arriving the wait goes on past the limit.
    sim->StallAfter = -1;
    // The hook sets the rate again at each wait of a deferred recording, over the one the driver
    // has configured. At 20 images per second the 1,999 images take about 100 s, far past the 30 s
    // limit, and the capture must still succeed.
    sim->Config.Frequence_Differe = 0;
    transport->OnSleep = [&](qint64) {
        if (sim->Mode == maDIFFERE) sim->Config.Frequence_Differe = 20; // 20 images per second
    };
    EXPECT_EQ(p->createDynamicCapture(taMarvex, 100, 1000, list), 1);
    EXPECT_EQ(list.Count(), 1000);
}

TEST_F(Walkway, CancelEndsTheWait) {
    auto p = Connect(1482, 2);
    transport->OnSleep = [&](qint64) {
        if (sim->Recorded() > 10) p->CancelAcqui();
    };
    TSampleList list;
    // -5 is the code of a cancelled walkway capture, and the walkway must be stopped before the
    // call returns.
    EXPECT_EQ(p->createDynamicCapture(taMarvex, 100, 500, list), -5);
    EXPECT_EQ(sim->Mode, maSTOP);
}

// Corrupt transfers: each case changes the blocks of a three-image capture.
struct TamperCase {
    const char* name;
    // Receives the information block and the data block by reference, so a case can change bytes
    // as well as cut or lengthen either one.
    std::function<void(std::vector<std::uint8_t>&, std::vector<std::uint8_t>&)> tamper;
    int images; // images the capture keeps (0: the capture fails with -2)
};
void PrintTo(const TamperCase& c, std::ostream* os) {
    *os << c.name;
}

// One test body for all the cases, run on the fixture above with a new walkway each time.
class WalkwayTransfers : public Walkway, public ::testing::WithParamInterface<TamperCase> {};

TEST_P(WalkwayTransfers, CorruptBlocksNeverOverrunAndSkipTheBadImages) {
    auto p = Connect(1482, 2);
    sim->Frame = [](int i) { return walkImage(128, i); };
    sim->Tamper = GetParam().tamper;
    TSampleList list;
    // Three images at 200 Hz, so one recorded image gives one captured image and a refused one
    // lowers the count by exactly one.
    const int r = p->createDynamicCapture(taMarvex, 200, 3, list);
    if (GetParam().images == 0) {
        EXPECT_EQ(r, -2);
        EXPECT_EQ(list.Count(), 0);
    } else {
        EXPECT_EQ(r, 1);
        EXPECT_EQ(list.Count(), GetParam().images);
    }
}

// The information block has 12 bytes per image, so info[12 + 5] belongs to the second one. Bytes 2
// and 3 are checked as columns, 4 and 5 as rows (up to 63), 6 and 7 as the size. Cut to 30 bytes,
// the block holds two whole records and a part, hence two images. Half the data still gives three
// images, so missing cells do not drop one. A block that is too large or empty fails the whole
// capture.
INSTANTIATE_TEST_SUITE_P(
    Blocks, WalkwayTransfers,
    ::testing::Values(
        TamperCase{"Intact", [](auto&, auto&) {}, 3},
        TamperCase{"RowMaxBelowRowMin", [](auto& info, auto&) { info[4] = 9, info[5] = 3; }, 2},
        TamperCase{"RowOutsideThePlate", [](auto& info, auto&) { info[12 + 5] = 64; }, 2},
        TamperCase{"ColumnAbove191", [](auto& info, auto&) { info[3] = 200; }, 2},
        TamperCase{"ColumnBelowTheWalkwayStart", [](auto& info, auto&) { info[2] = 10; }, 2},
        // The first image is refused, and its size carries the next ones past the data
        // block: they stay empty.
        TamperCase{"SizeAboveAnImage", [](auto& info, auto&) { info[6] = 0xFF, info[7] = 0xFF; }, 2},
        TamperCase{"DataBlockCutShort", [](auto&, auto& data) { data.resize(data.size() / 2); }, 3},
        TamperCase{"InfoRecordCutShort", [](auto& info, auto&) { info.resize(30); }, 2},
        TamperCase{"InfoBlockTooLarge", [](auto& info, auto&) { info.resize(30000); }, 0},
        TamperCase{"EmptyBlocks", [](auto& info, auto& data) { info.clear(), data.clear(); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Walkway, LiveImagesInDirectMode) {
    auto p = Connect(1482, 2);
    sim->Frame = [](int i) { return walkImage(128, i); };
    TSample s;
    EXPECT_EQ(p->ReadPodo(s), -1) << "not streaming";
    ASSERT_EQ(p->start_acquisition_continue(40), 1);
    EXPECT_EQ(p->start_acquisition_continue(40), -1) << "already streaming";
    const auto cfg = sim->RequestsOf(VENDOR_WRITE_CONFIG);
    // Live images are configured at the rate asked, 40 * 256 + 40 = 10280. The last request is
    // taken because the initialisation may have sent others.
    EXPECT_EQ(cfg.back().Req_Index, 40u * 256 + 40);
    // Gives the simulated walkway time to record: at 40 per second, about 20 images are waiting
    // when the read comes.
    transport->Sleep(500);
    needCalibration = true;
    ASSERT_EQ(p->ReadPodo(s), 1);
    EXPECT_EQ(s.NbrCptX, 128);
    EXPECT_EQ(s.getMax(), 255) << "live images are calibrated";
    EXPECT_EQ(p->stop_acquisition_continue(), 1);
    EXPECT_FALSE(p->mesure_en_continue);
    s.Buffer.assign(s.Buffer.size(), 9);
    EXPECT_EQ(p->ReadPodo(s), -1);
    // Streaming but stopped on the walkway's side: not acquiring, image cleared.
    p->mesure_en_continue = true;
    EXPECT_EQ(p->ReadPodo(s), -2);
    EXPECT_EQ(s.getMax(), 0);
}

TEST_F(Walkway, StandingCaptureBelow20HzRecordsAt20AndThins) {
    auto p = Connect(1482, 2);
    sim->Frame = [](int i) { return walkImage(128, i); };
    int previews = 0;
    transport->OnSleep = [&](qint64) {
        // Equality and not "at least": validation is given once, and the waits of the recording
        // that follows do not set it again.
        if (++previews == 14) p->userValidate = true; // after a few positioning images
    };
    PaletteOwner palette;
    PreviewPicture preview;
    TSampleList list;
    ASSERT_EQ(p->createPosturoCapture(taPosturo, &preview, 10, 30, list), 1);
    EXPECT_GE(preview.shown, 4) << "one preview per positioning image";
    EXPECT_NE(preview.image.pixel(0, 0), QColor(Qt::white).rgb()) << "the image was drawn";
    const auto starts = sim->RequestsOf(VENDOR_INIT_ACQ);
    // Direct start of the positioning, then the deferred start of 60 images at 20 Hz.
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(starts[starts.size() - 1].Req_Value, 60u);
    EXPECT_EQ(starts[starts.size() - 1].Req_Index, std::uint32_t(maDIFFERE));
    ASSERT_EQ(list.Count(), 30);
    // Every second image counting back from the last (59): 1, 3, ..., 59.
    EXPECT_EQ(list[29].Buffer[20 * 128 + 70], 59 + 20);
    // Image i is recorded image 59 - 2 * (29 - i), so the first is 1 and not 0: the thinning is
    // aligned on the end of the recording.
    EXPECT_EQ(list[0].Buffer[20 * 128 + 70], 1 + 20);
}

TEST_F(Walkway, CancelDuringPositioningStillStartsThenStops) {
    auto p = Connect(1482, 2);
    transport->OnSleep = [&](qint64 ms) {
        if (ms > 5000) p->CancelAcqui();
    };
    MessageRecorder messages;
    TSampleList list;
    // Without a preview target the positioning runs all the same. At 40 Hz nothing is thinned, so
    // the 3000 images asked go straight to the memory limit.
    EXPECT_EQ(p->createPosturoCapture(taPosturo, nullptr, 40, 3000, list), -5);
    const auto starts = sim->RequestsOf(VENDOR_INIT_ACQ);
    // At least three: the direct start of the positioning, the deferred start and the stop. They
    // are read from the end, as more may come before.
    ASSERT_GE(starts.size(), 3u);
    EXPECT_EQ(starts[starts.size() - 2].Req_Value, std::uint32_t(NB_MAX_IMAGES_32MO)) << "limited to 2,036";
    EXPECT_EQ(starts[starts.size() - 2].Req_Index, std::uint32_t(maDIFFERE));
    EXPECT_EQ(starts.back().Req_Index, std::uint32_t(maSTOP));
    const std::vector<quint32> ids = messages.Ids();
    // No first impact is announced for a cancelled capture, but the stop message is still sent.
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids.back(), WM_QZ_StopAcqui);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(Walkway, TheFactoryCreatesTheWalkwayDriver) {
    transport->Add(std::make_shared<TSimMarvex>(84, 3));
    SetVendorTransport(transport);
    std::unique_ptr<TPlate> p = TPlateFactory(1484);
    // Cleared as soon as the driver exists, so that the global transport does not reach the next
    // tests; the driver goes on with the one it received.
    SetVendorTransport(nullptr);
    ASSERT_NE(dynamic_cast<TPlateMarvex*>(p.get()), nullptr);
    EXPECT_EQ(p->init_interface(), PAS_ERREUR);
    // Three matrices of 64 columns: 192.
    EXPECT_EQ(p->GetNbCapX(), 192);
}

} // namespace
