// The board driver over USB against the simulated board behind the transport interface,
// with the real reader thread; and the libftdi transport without a device.
#include "board_fixture.h"

#include "model/sample.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

namespace {

using BoardUsb = BoardTest;

// The last two digits of the plate code name the product it expects: 1515 needs a board of product
// 15. The steps depend on their order: the settings are read on connection, a measurement needs a
// connected plate, and the board goes to sleep only once the measurement has stopped.
TEST_F(BoardUsb, ConnectsReadsItsSettingsAndServesLiveImages) {
    auto board = UsbBoard();
    auto plate = Plate(1515, iUSB);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    EXPECT_TRUE(plate->InterfaceInitialized);
    EXPECT_EQ(plate->GetNbCapX(), 48);
    EXPECT_EQ(plate->GetNbCapY(), 48);
    EXPECT_FLOAT_EQ(plate->GetDimCapX(), 8.f);
    ASSERT_TRUE(ftDev);
    EXPECT_EQ(ftDev->typePlate, 15);
    // The driver keeps the cell size ten times larger than the plate reports it: 80 here is the
    // 8.0 of GetDimCapX.
    EXPECT_EQ(ftDev->dimCptx, 80);
    EXPECT_TRUE(ftDev->capability[capDyn300]) << "firmware 1.32";
    EXPECT_FALSE(ftDev->capability[capUploadMes]) << "upload while measuring is a Wi-Fi capability";
    EXPECT_EQ(ftThread, ftDev->thread());

    ASSERT_EQ(plate->start_acquisition_continue(15, 0, 0, false), 1);
    // The four bytes behind the command byte are compared as hex, so the check covers what went
    // over the line and not only the rate the driver remembers.
    EXPECT_EQ(board->LastCommand().mid(1, 4).toHex(), QByteArray("0007a120")) << "15 Hz runs at 100 Hz";
    // A second start throws and leaves the running measurement alone: the images read below come
    // from the first start.
    EXPECT_THROW(plate->start_acquisition_continue(100, 0, 0, false), EPlateError) << "Already in measure";
    TSample s;
    int tag = -1;
    // Polls for at most 100 x 10 ms, one second. Tag 0 keeps the loop going as -1 does, so the
    // image compared below has a tag of at least 1.
    for (int i = 0; i < 100 && tag <= 0; ++i) {
        QThread::msleep(10);
        tag = plate->ReadPodo(s);
    }
    ASSERT_GT(tag, 0) << "the reader thread parsed a live image";
    EXPECT_EQ(s.NbrCptX, 48);
    // The expected image is computed from the returned tag, so it does not matter which live image
    // the poll caught, but pixels of one frame returned with the tag of another would fail.
    EXPECT_EQ(s.Buffer, TSimBoard::LiveImage(tag, 48, 48)) << "the image of the tag the thread reported";
    EXPECT_EQ(ftDev->Mise_En_Veille(), -1) << "no sleep while the thread reads the board";
    EXPECT_FALSE(board->Asleep());

    EXPECT_GT(plate->stop_acquisition_continue(), 0);
    EXPECT_FALSE(plate->mesure_en_continue);
    EXPECT_FALSE(ftDev->thread()->Running());
    EXPECT_FALSE(board->Streaming());
    // The same call that was refused above now succeeds, because the stop has ended the reader
    // thread first.
    EXPECT_GT(ftDev->Mise_En_Veille(), 0);
    EXPECT_TRUE(board->Asleep());
    EXPECT_EQ(plate->Release_Interface(), 1);
    EXPECT_EQ(ftThread, nullptr);
}

// Guards the state shared through the global ftDev: a plate built only for its geometry must not
// write its own matrix size into the driver of the connected board. If it did, live frames would
// be parsed with the wrong size and written into a buffer made for another one.
TEST_F(BoardUsb, GeometryOnlyPlateNeverChangesTheLivePlate) {
    UsbBoard();
    auto plate = Plate(1515, iUSB);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    ASSERT_EQ(ftDev->dimImage, 48 * 48);
    // Plates made for stored recordings of other boards: the live board keeps its geometry.
    for (int code : {1521, 1688, 813}) {
        SCOPED_TRACE(code);
        auto stored = TPlateFactory(code);
        // init_unconnected gives the plate its geometry without a board. The stored plate dies at
        // the end of each round, so the checks on ftDev cover its initialisation while it still
        // exists.
        ASSERT_EQ(stored->init_unconnected(), 1);
        EXPECT_EQ(ftDev->nbCptx, 48);
        EXPECT_EQ(ftDev->nbCpty, 48);
        EXPECT_EQ(ftDev->dimImage, 48 * 48);
    }
    // A buffer sized from DimImage before init_unconnected would have no room for an image.
    EXPECT_EQ(TPlateFactory(1521)->DimImage, 0) << "until init_unconnected";

    // The live images keep coming whole into the plate's 48 x 48 image, never past it.
    ASSERT_EQ(plate->start_acquisition_continue(100, 0, 0, false), 1);
    // This ReadPodo overload takes a bare pointer and no length, so the caller must provide
    // DimImage bytes. The buffer has 48 x 48 = 2304 of them plus 8 guard bytes of 0xEE.
    std::vector<std::uint8_t> img(size_t(plate->DimImage) + 8, 0xEE);
    int tag = -1;
    for (int i = 0; i < 100 && tag <= 0; ++i) {
        QThread::msleep(10);
        tag = plate->ReadPodo(img.data());
    }
    ASSERT_GT(tag, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(img.begin(), img.begin() + plate->DimImage),
              TSimBoard::LiveImage(tag, 48, 48));
    // An image of a larger matrix, such as 64 x 64 = 4096 bytes, would run over the guard bytes.
    for (size_t i = size_t(plate->DimImage); i < img.size(); ++i)
        ASSERT_EQ(img[i], 0xEE);
    plate->stop_acquisition_continue();
}

// Two corrections are checked on the same live image: the positioner's cells are blanked and the
// rest is scaled up to the full byte range.
TEST_F(BoardUsb, PositionerCellsAndCalibrationOfTheLiveImage) {
    UsbBoard(SimConfig(19, 40, 40));
    auto plate = Plate(1519, iUSB);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    EXPECT_FLOAT_EQ(plate->DimCapX, 10.f);
    // The fixture does not save cfgPositioneur, so the test keeps the old value itself.
    // needCalibration needs no such care: SetUp clears it before each test of the fixture.
    const int saved = cfgPositioneur;
    cfgPositioneur = 1;
    needCalibration = true;
    ASSERT_EQ(plate->start_acquisition_continue(50, 0, 0, false), 1);
    TSample s;
    int tag = -1;
    for (int i = 0; i < 100 && tag <= 0; ++i) {
        QThread::msleep(10);
        tag = plate->ReadPodo(s);
    }
    // Put back before the next ASSERT, because a failing ASSERT leaves the test at once and the
    // setting would leak into later tests.
    cfgPositioneur = saved;
    ASSERT_GT(tag, 0);
    // posList1_40 holds indices into the flat 40 x 40 image, not row and column pairs.
    for (int c : posList1_40)
        EXPECT_EQ(s.Buffer[size_t(c)], 0) << c;
    EXPECT_EQ(s.getMax(), 255) << "scaled so that the highest cell is 255";
    plate->stop_acquisition_continue();
}

TEST_F(BoardUsb, DynamicCaptureDownloadsParsesAndAnnounces) {
    UsbBoard();
    auto plate = Plate(1515, iUSB);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    TSampleList rec;
    const int n = 30;
    ASSERT_EQ(plate->createDynamicCapture(taDynamic, 100, n, rec), 1);
    // Of 30 images the last fifth is empty: 4 * 30 / 5 = 24 remain. The count is asserted first so
    // that the loop below cannot pass over a short list.
    ASSERT_EQ(rec.Count(), 4 * n / 5) << "the empty images at the end are dropped";
    for (int i = 0; i < rec.Count(); ++i)
        ASSERT_EQ(rec[i].Buffer, PassCells(i, n, 48, 48)) << "image " << i;
    EXPECT_FLOAT_EQ(rec[0].DimCptX, 8.f);

    // PostedIds runs the pending events before it reads the recorder, so posted_ may be indexed
    // directly only after this call.
    const QList<quint32> ids = PostedIds();
    ASSERT_EQ(ids, (QList<quint32>{WM_QZ_StartAcqui, WM_QZ_1stImpact, WM_QZ_StopAcqui}));
    // The value is a time in milliseconds: image 6 at 10 ms an image gives 60. Index 1 is the
    // first impact because the order of the three messages has just been asserted.
    EXPECT_EQ(posted_[1].lParam, 60) << "first hit at image 6 of a 100 Hz pass";
    EXPECT_FALSE(plate->mesure_en_continue);
}

// A board that measures on its own clock makes a recording's images as they fall due, on
// its own thread: the GUI thread, which polls the line during a deferred capture, only takes
// bytes, and the driver receives exactly the images the board recorded.
TEST_F(BoardUsb, ABoardWithItsOwnClockRecordsOffTheThreadThatReadsTheLine) {
    // The kept counts follow the same four fifths: 4 * 30 / 5 = 24 and 4 * 20 / 5 = 16.
    struct Case {
        int product, matrix, code, n, kept;
    } cases[] = {
        {15, 48, 1515, 30, 24}, // deferred: downloaded after its end message
        {88, 40, 1688, 20, 16}, // streamed while it runs, up to its end marker
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        // The counters are atomic because the board raises them on its own thread while the test
        // reads them on the GUI thread.
        struct Made {
            std::atomic<int> all{0}, onGui{0};
        };
        // The scene function holds a share of the counters, so they live as long as the board can
        // still call it, even past the end of this round.
        auto made = std::make_shared<Made>();
        TSimBoardConfig cfg = SimConfig(c.product, c.matrix, c.matrix);
        cfg.ownClock = true;
        cfg.scene = [made, c](int mode, int i, int, bool right) {
            // Calls with mode 0 stay out of both counts, so the total can be compared exactly with
            // the number of recorded images.
            if (mode != 0) {
                ++made->all;
                if (QThread::currentThread() == qApp->thread()) ++made->onGui;
            }
            return TSimBoard::PassImage(i, c.n, c.matrix, c.matrix, right);
        };
        UsbBoard(cfg);
        auto plate = Plate(c.code, iUSB);
        ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
        TSampleList rec;
        ASSERT_EQ(plate->createDynamicCapture(taDynamic, 100, c.n, rec), 1);
        // Equal to n and not to the kept count: the empty images at the end are made and sent too,
        // and the driver is the one that drops them. A larger total would mean an image was made
        // twice.
        EXPECT_EQ(made->all, c.n);
        EXPECT_EQ(made->onGui, 0) << "the GUI thread made images of the board";
        ASSERT_EQ(rec.Count(), c.kept) << "the empty images at the end are dropped";
        for (int i = 0; i < rec.Count(); ++i)
            ASSERT_EQ(rec[i].Buffer, PassCells(i, c.n, c.matrix, c.matrix)) << "image " << i;
        // ftDev is global and outlives the plate. Both are released here, the plate first, so that
        // the second case connects to its own board and not to the one before.
        plate.reset();
        ftDev.reset();
    }
}

TEST_F(BoardUsb, SecondGenerationStreamsAndEndsAtItsMarker) {
    auto board = UsbBoard(SimConfig(88, 40, 40));
    auto plate = Plate(1688, iUSB);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    EXPECT_EQ(ftDev->typePlate, 88);
    EXPECT_FALSE(ftDev->capability[capDyn300]) << "product 88 gets no capability";
    TSampleList rec;
    ASSERT_EQ(plate->createDynamicCapture(taDynamic, 100, 20, rec), 1);
    ASSERT_EQ(rec.Count(), 16);
    for (int i = 0; i < rec.Count(); ++i)
        ASSERT_EQ(rec[i].Buffer, PassCells(i, 20, 40, 40)) << "image " << i;
    // The stop is sent even though the board has already ended the recording with its marker.
    EXPECT_EQ(board->LastCommand(), FrameCommand(CMD_STOP_Z91));
}

// A rate below what the board runs at is reached by recording faster and dropping images. Here 8
// Hz is asked for, the board records 6 images at 10 Hz, and one in two is kept: 3 images at 5 Hz.
TEST_F(BoardUsb, SecondGenerationPostureBelowTenHertz) {
    auto board = UsbBoard(SimConfig(88, 40, 40));
    auto plate = Plate(1688, iUSB);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    TSampleList rec;
    ASSERT_EQ(plate->createPosturoCapture(taPosturo, nullptr, 8, 3, rec), 1);
    // left(5) returns a shorter command whole, so the match also proves that nothing follows the
    // two bytes.
    EXPECT_EQ(board->LastCommand().left(5), QByteArray("\x15\xff", 2)) << "stopped after the download";
    // The plate reports the rate it really delivered, 10 / 2 = 5, and not the 8 that was asked
    // for. Code that turns image numbers into times has to use this value.
    EXPECT_EQ(plate->frequence, 5);
    ASSERT_EQ(rec.Count(), 3) << "6 images at 10 Hz thinned by 2";
    // The second image of each pair is kept: k = 0, 1, 2 gives images 1, 3 and 5.
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(rec[k].Buffer, PassCells(2 * k + 1, 6, 40, 40)) << "kept image " << 2 * k + 1;
}

TEST_F(BoardUsb, SilenceAfterTheLastBytesEndsAStreamedMeasurement) {
    UsbBoard(SimConfigEndless(88, 40, 40));
    auto plate = Plate(1688, iUSB);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    // Started on the driver and not through the plate, so no capture loop is running that could
    // end the measurement itself.
    ASSERT_EQ(ftDev->Start_Mesure(100, 1, 10, 2, 0), 1);
    ASSERT_TRUE(ftThread->Running());
    QElapsedTimer t;
    t.start();
    // A plain sleep is enough here because the reader thread sets the flag without the event loop.
    // The limit of 3 seconds turns a missing end into a failed check instead of a hang.
    while (!ftDev->Z91finAcq && t.elapsed() < 3000)
        QThread::msleep(5);
    EXPECT_TRUE(ftDev->Z91finAcq) << "no end marker: the silence ended it";
    EXPECT_EQ(ftDev->Detect_Fin_Dechargement(), -1);
    // More than 50 bytes are in the stream, so the silence that ended the measurement came after
    // data and not from a board that had sent nothing.
    EXPECT_GT(ftDev->StreamPosition(), 10 * 5);
    ftDev->Stop_Mesure();
}

TEST_F(BoardUsb, CaptureThatNeverEndsIsCancelledAndLeavesTheRecording) {
    UsbBoard(SimConfigEndless());
    auto plate = Plate(1515, iUSB);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    TSampleList rec;
    // Stands for a recording made earlier: a failed capture must neither clear the caller's list
    // nor add to it.
    rec.Add(std::make_unique<TSample>());
    EXPECT_EQ(plate->createDynamicCapture(taDynamic, 100, 10, rec), 0);
    EXPECT_EQ(rec.Count(), 1) << "untouched";
    // The stop message is sent for a failed capture too, so a receiver that reacted to the start
    // also hears of the end. No first impact is announced.
    EXPECT_EQ(PostedIds(), (QList<quint32>{WM_QZ_StartAcqui, WM_QZ_StopAcqui}));
    EXPECT_FALSE(plate->mesure_en_continue);
}

// A pass the practitioner cancels before its end was not walked: the board's next pass is
// the same foot's, so a capture loop that lost a pass still gets its passes in turn.
TEST_F(BoardUsb, APassCutShortIsWalkedAgainWithTheSameFoot) {
    TSimBoardConfig cfg;
    cfg.passFeet = "LR";
    UsbBoard(cfg);
    auto plate = Plate(1515, iUSB);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    const int n = 30;
    TSampleList cut;
    // The timer can fire only because the capture runs the event loop while it waits. Thirty
    // images at 100 Hz span 300 ms, so 40 ms falls inside the pass; the return value 0 below
    // confirms the cancellation.
    QTimer::singleShot(40, [&plate] { plate->CancelAcqui(); });
    EXPECT_EQ(plate->createDynamicCapture(taDynamic, 100, n, cut), 0);
    // Left is expected first, then right. Had the cancelled pass used up the L of "LR", the first
    // recording here would not be the left foot's.
    for (const bool right : {false, true}) {
        TSampleList rec;
        ASSERT_EQ(plate->createDynamicCapture(taDynamic, 100, n, rec), 1);
        ASSERT_GT(rec.Count(), n / 2);
        for (int i = 0; i < rec.Count(); ++i)
            ASSERT_EQ(rec[i].Buffer, TSimBoard::PassImage(i, n, 48, 48, right))
                << (right ? "the right foot's pass, image " : "the left foot's pass again, image ") << i;
    }
}

TEST_F(BoardUsb, ConnectionFailures) {
    {
        SCOPED_TRACE("another product than the code's minor");
        UsbBoard(SimConfig(19, 40, 40));
        auto plate = Plate(1515, iUSB);
        EXPECT_EQ(plate->init_interface(), ERROR_TYPE_PRODUIT);
        EXPECT_FALSE(plate->InterfaceInitialized);
        // Without a successful connection the getters throw instead of returning a size of zero
        // that a caller might use.
        EXPECT_THROW(plate->GetNbCapX(), EPlateError);
    }
    {
        SCOPED_TRACE("a board that never answers");
        UsbBoard(SimConfigSilent());
        auto plate = Plate(1515, iUSB);
        // The same silent board gives ERROR_TIMEOUT over Wi-Fi, so the code depends on the link as
        // well as on the fault.
        EXPECT_EQ(plate->init_interface(), ERROR_READ_EEPROM);
        EXPECT_FALSE(plate->InterfaceInitialized);
    }
    {
        SCOPED_TRACE("an interface other than USB or Wi-Fi");
        auto plate = Plate(1515, iSerie);
        EXPECT_EQ(plate->init_interface(), ERROR_TYPE_INTERFACE);
    }
    {
        SCOPED_TRACE("a plate not initialised");
        auto plate = Plate(1515, iUSB);
        EXPECT_EQ(plate->TestPresencePlate(), -1);
        // Four bytes are far too few for an image, so the exception has to come before anything is
        // written.
        std::uint8_t img[4];
        EXPECT_THROW(plate->ReadPodo(img), EPlateError);
        EXPECT_THROW(plate->start_acquisition_continue(350, 0, 0, false), EPlateError);
    }
}

// The connection is made while the board still answers. Only then is it silenced, so the failures
// below come from single commands and not from the initialisation.
TEST_F(BoardUsb, RepliesThatStopComingTimeOut) {
    auto board = UsbBoard();
    auto plate = Plate(1515, iUSB);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    EXPECT_EQ(plate->TestPresencePlate(), 8) << "the identity read answers";
    board->SetAnswers(false);
    // Shortens the wait of the commands below, which would otherwise each run to the full timeout.
    ftDev->durTimeOut = 30;
    EXPECT_EQ(ftDev->Get_ParamVolatil(pVFIRMWARE), -2);
    std::uint8_t value = 0;
    EXPECT_EQ(ftDev->Read_I2c(1, value), -2);
    std::array<std::uint8_t, 4> d{};
    EXPECT_EQ(getDivisorFromFreq(90, d), -1);
    // The codes belong to their method: -2 is a timeout for the two reads above but an unknown
    // rate here. 90 Hz has no divisor, while 100 Hz has one and so gets as far as waiting for the
    // acknowledgement.
    EXPECT_EQ(ftDev->Start_Mesure(90, 0, 0, 2, 0), -2) << "unknown rate";
    EXPECT_EQ(ftDev->Start_Mesure(100, 0, 0, 2, 0), -3) << "no acknowledgement";
}

TEST_F(BoardUsb, UnpluggedDeviceFailsTheWaitAndTheWrite) {
    std::shared_ptr<TSimBoard> board = std::make_shared<TSimBoard>();
    TSimBoardUsbTransport* transport = nullptr;
    // The factory hands the transport to the driver and keeps a bare pointer to it, which is valid
    // only as long as the driver keeps that transport. TearDown puts the old factory back.
    boardUsbTransportFactory = [board, &transport] {
        auto t = std::make_unique<TSimBoardUsbTransport>(board);
        transport = t.get();
        return t;
    };
    auto plate = Plate(1515, iUSB);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    transport->Unplug();
    // -1 tells a lost device from a silent one, which gives -2 for the same call.
    EXPECT_EQ(ftDev->Get_ParamVolatil(pVFPGA), -1);
    EXPECT_EQ(ftDev->Usb_Close_Device(), -3) << "device information unreadable";
}

TEST_F(BoardUsb, EepromAndWifiBlockThroughTheDriver) {
    TSimBoardConfig cfg;
    cfg.wifi.name = QStringLiteral("PLATE_SVR_3");
    cfg.wifi.tabIP = {192, 168, 0, 1};
    cfg.wifi.port = 5001;
    cfg.wifi.noCanal = 11;
    auto board = UsbBoard(cfg);
    auto plate = Plate(1515, iUSB);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    TParam_Server prm;
    ASSERT_EQ(plate->read_param_wifi(prm), 1);
    EXPECT_EQ(prm.name, QStringLiteral("PLATE_SVR_3"));
    EXPECT_EQ(prm.port, 5001);
    EXPECT_EQ(prm.noCanal, 11);

    ASSERT_EQ(plate->change_param_wifi(QStringLiteral("ABCDEFGHIJKLMNOPQRST"), 4), 1);
    // Read from the board itself and not through the driver, so an error made alike in writing and
    // reading cannot hide.
    const auto e = board->Eeprom();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(e.data() + 64), 16), QByteArray("ABCDEFGHIJKLMNOP"))
        << "the first 16 bytes of a 20-byte name";
    EXPECT_EQ(e[102], 3);

    float coeff[4] = {1.5f, 2.f, 0.25f, 3.f};
    ASSERT_EQ(ftDev->Write_Coeff_Calibration(coeff), 1);
    float back[4] = {};
    QString date;
    ASSERT_GT(ftDev->Read_Coeff_Calibration(back, date), 0);
    EXPECT_FLOAT_EQ(back[2], 0.25f);
    std::uint8_t furtifs[5];
    ASSERT_EQ(ftDev->Read_Points_Furtifs(furtifs), 5);
    EXPECT_EQ(furtifs[0], 35);

    // Here a name that is too long is refused, whereas change_param_wifi above cuts it. The
    // 10-character key is acceptable, so -5 can only come from the 16-character name; then the
    // name is shortened and the 13-character key gives -4.
    TParam_Server svr;
    svr.name = QStringLiteral("0123456789ABCDEF");
    svr.wep = QStringLiteral("0123456789");
    EXPECT_EQ(ftDev->Set_Server_Name(svr), -5);
    svr.name = QStringLiteral("PLATE");
    svr.wep = QStringLiteral("0123456789ABC");
    EXPECT_EQ(ftDev->Set_Server_Name(svr), -4);
    svr.wep = QStringLiteral("0123456789");
    EXPECT_EQ(ftDev->Set_Server_Name(svr), 1);
}

TEST_F(BoardUsb, GaugeReadingsOfALiveFrame) {
    UsbBoard();
    auto plate = Plate(1515, iUSB);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    int g[4] = {};
    ASSERT_EQ(ftDev->Read_Jauge_Value(g), 1);
    std::uint16_t expected[3];
    TSimBoard::Gauges(0, expected);
    EXPECT_EQ(g[1], expected[1]);
    EXPECT_EQ(g[2], expected[2]);
    // The first gauge is held only to a lower bound, while the other two must match the board's
    // values for frame 0 exactly. There are three gauges, so the fourth entry is 0.
    EXPECT_GE(g[0], 1000);
    EXPECT_EQ(g[3], 0);
}

// Runs against the real library and so needs a machine with no such device attached. No call may
// crash or block on a transport that was never opened: the queries and the write return negative
// codes, and closing it returns 0.
TEST(FtdiTransport, WithoutADeviceOpeningReportsNotFound) {
    auto t = CreateFtdiTransport();
    EXPECT_EQ(t->DeviceCount(), 0);
    EXPECT_EQ(t->Open(0), TRANSPORT_DEVICE_NOT_FOUND);
    EXPECT_FALSE(t->IsOpen());
    EXPECT_LT(t->QueueStatus(), 0);
    std::uint8_t b[2] = {16, 255};
    EXPECT_LT(t->Write(b, 2), 0);
    EXPECT_EQ(t->Close(), 0);

    // The board driver on it finds no board.
    TTorvo15 board(iUSB, CreateFtdiTransport());
    EXPECT_EQ(board.Usb_Find_Dedicated_Device(15), -1);
    EXPECT_EQ(board.Usb_Init_Interface(0), -1);
    // -2 for a device that was never opened, against -3 for one that was unplugged while open.
    EXPECT_EQ(board.Usb_Close_Device(), -2);
}

} // namespace
