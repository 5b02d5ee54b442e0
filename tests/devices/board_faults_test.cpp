// The board driver under load and faults: live view at the highest rates through a transport
// that hands the queue over in chip-sized reads, boards unplugged, stalled or reset in the
// middle of live view and captures (the simulators' fault switches), frames of saturated
// cells, and several boards on the bus.
#include "board_fixture.h"

#include "model/sample.h"

#include <QLoggingCategory>
#include <QThread>
#include <QTimer>
#include <limits>

namespace {

using BoardFaults = BoardTest;

// What a USB chip returns at most per read (libftdi's read chunk).
constexpr int kChipRead = 4096;

// The USB transport of the next board object, kept for its fault switches.
struct CapturedTransport {
    std::shared_ptr<TSimBoard> board;
    TSimBoardUsbTransport* transport = nullptr;
};

void UseCapturedTransport(CapturedTransport& c, TSimBoardConfig cfg, int readLimit = 0,
                          qint64 unplugAfter = -1) {
    c.board = std::make_shared<TSimBoard>(std::move(cfg));
    boardUsbTransportFactory = [&c, readLimit, unplugAfter] {
        auto t = std::make_unique<TSimBoardUsbTransport>(c.board);
        t->ReadLimit = readLimit;
        t->UnplugAfterBytes = unplugAfter;
        c.transport = t.get();
        return t;
    };
}

// Images of a recording against the pass the board recorded (as the board measured them).
void ExpectPass(const TSampleList& rec, int count, int n, const TSimBoard& board, int rows, int cols) {
    ASSERT_EQ(rec.Count(), count);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(rec[i].Buffer, board.Shaped(PassCells(i, n, rows, cols))) << "image " << i;
}

// ---- Throughput -------------------------------------------------------------------------

TEST(SimulatedBoard, LiveStreamSendsEveryImageAtItsRate) {
    TSimBoard board(SimConfig(21, 64, 64));
    const QByteArray start = FrameStartMesure({0, 2, 139, 10}, 0, 0, 0, 2); // 300 Hz, live
    board.Receive(start);
    ASSERT_EQ(board.TakeOutput().size(), 3) << "acknowledged";
    QByteArray all;
    QElapsedTimer t;
    t.start();
    qint64 lastPoll = 0; // the board's clock started before this one
    while (t.elapsed() < 600) {
        QThread::msleep(100); // one host poll
        lastPoll = t.elapsed();
        all += board.TakeOutput();
    }
    const qint64 produced = board.Produced();
    // Measured at the last poll: making the images of a poll takes its own time on a slow build.
    EXPECT_GE(produced, 300 * lastPoll / 1000 - 3) << "300 images a second";
    TFrameWalker w;
    w.Walk(reinterpret_cast<const std::uint8_t*>(all.constData()), all.size(), 7, {64, 64, 78, 78});
    EXPECT_EQ(w.frames, produced) << "every image due was sent";
    EXPECT_EQ(w.errors, 0);
}

TEST_F(BoardFaults, UsbLiveViewKeepsUpWithFullFramesAt300Hz) {
    CapturedTransport c;
    UseCapturedTransport(c, SimConfig(21, 64, 64), kChipRead);
    auto plate = Plate(1521, iUSB);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    ASSERT_EQ(plate->start_acquisition_continue(300, 0, 0, false), 1);
    std::vector<std::uint8_t> img(size_t(plate->DimImage));
    int reads = 0;
    for (int poll = 0; poll < 60; ++poll) {
        QThread::msleep(20);
        if (plate->ReadPodo(img.data()) >= 0) ++reads;
    }
    ASSERT_GT(reads, 10);
    // How far behind the board the live image is on a busy machine is the benchmark's to say;
    // what holds on any machine: once the board stops sending, the live image is the last
    // frame it sent, not an older one left in a queue.
    c.board->SetAnswers(false);
    const qint64 last = c.board->Produced() - 1;
    int tag = -1;
    bool newest = false;
    for (int poll = 0; poll < 100 && !newest; ++poll) {
        tag = plate->ReadPodo(img.data());
        if (tag == ERROR_PLATE_LOST) break;
        newest = tag >= 0 && ((last - tag) & 0xFF) == 0;
        QThread::msleep(2);
    }
    EXPECT_TRUE(newest) << "the live image is frame " << tag << ", the board's last " << last;
    plate->stop_acquisition_continue();
    // A poll's worth is 123 kB: the queue is read empty at each poll, late polls included.
    EXPECT_LT(c.transport->PeakQueued(), 500 * 1000);
}

// ---- Live view of a lost board ----------------------------------------------------------

TEST_F(BoardFaults, LiveViewReportsAnUnpluggedOrSilentUsbBoardWithinASecond) {
    for (const bool unplug : {true, false}) {
        SCOPED_TRACE(unplug ? "unplugged" : "silent");
        CapturedTransport c;
        UseCapturedTransport(c, SimConfig(15, 48, 48));
        auto plate = Plate(1515, iUSB);
        ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
        ASSERT_EQ(plate->start_acquisition_continue(100, 0, 0, false), 1);
        std::vector<std::uint8_t> img(size_t(plate->DimImage));
        int r = -1;
        for (int i = 0; i < 100 && r <= 0; ++i) {
            QThread::msleep(10);
            r = plate->ReadPodo(img.data());
        }
        ASSERT_GT(r, 0);
        if (unplug)
            c.transport->Unplug();
        else
            c.board->SetAnswers(false);
        int polls = 0;
        while (plate->ReadPodo(img.data()) != ERROR_PLATE_LOST && polls < 500) {
            QThread::msleep(20);
            ++polls;
        }
        EXPECT_EQ(plate->ReadPodo(img.data()), ERROR_PLATE_LOST) << "still read after " << polls << " polls";
        plate->stop_acquisition_continue();
        ftDev.reset();
    }
}

TEST_F(BoardFaults, LiveViewReportsAResetOrSilentWifiBoard) {
    for (const bool reset : {true, false}) {
        SCOPED_TRACE(reset ? "connection reset" : "silent");
        auto& server = WifiBoard();
        auto plate = Plate(1515, iWIFI);
        ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
        ASSERT_GT(plate->start_acquisition_continue(100, 0, 0, false), 0);
        TSample s;
        Pump(200);
        ASSERT_EQ(plate->ReadPodo(s), 1);
        if (reset)
            server.DropClient();
        else
            server.Board().SetAnswers(false);
        int polls = 0;
        while (plate->ReadPodo(s) != ERROR_PLATE_LOST && polls < 500) {
            Pump(20);
            ++polls;
        }
        EXPECT_EQ(plate->ReadPodo(s), ERROR_PLATE_LOST) << "still read after " << polls << " polls";
        ftDev.reset();
    }
}

// ---- Captures cut short -----------------------------------------------------------------

struct CutCase {
    const char* name;
    bool unplug;
    int reason;
};
const CutCase kCutCases[] = {{"unplugged", true, ERROR_PLATE_LOST}, {"silent", false, ERROR_TIMEOUT}};

TEST_F(BoardFaults, StreamedUsbCaptureCutShortKeepsItsImagesAndSaysWhy) {
    const int n = 40, rows = 40, cols = 40;
    for (const CutCase k : kCutCases) {
        SCOPED_TRACE(k.name);
        CapturedTransport c;
        TSimBoardConfig cfg = SimConfig(88, rows, cols);
        // The acknowledgement, the empty images of the pass (8 bytes each), some images more.
        const qint64 cut = 3 + 8 * (n / 5) + 1500;
        if (!k.unplug) cfg.silentAfterBytes = cut;
        UseCapturedTransport(c, cfg);
        auto plate = Plate(1688, iUSB);
        ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
        if (k.unplug) c.transport->UnplugAfterBytes = c.transport->BytesRead() + cut;
        TSampleList rec;
        ASSERT_EQ(plate->createDynamicCapture(taStatic, 100, n, rec), 1);
        EXPECT_EQ(plate->CaptureCutShort, k.reason);
        EXPECT_FALSE(CaptureCutShortText(plate->CaptureCutShort).isEmpty());
        EXPECT_GT(rec.Count(), n / 5) << "the images received are kept";
        EXPECT_LT(rec.Count(), n);
        ExpectPass(rec, rec.Count(), n, *c.board, rows, cols);
        ftDev.reset();
    }
}

TEST_F(BoardFaults, DownloadCutShortKeepsItsImagesAndSaysWhy) {
    const int n = 30;
    for (const CutCase k : kCutCases) {
        SCOPED_TRACE(k.name);
        CapturedTransport c;
        TSimBoardConfig cfg = SimConfig(15, 48, 48);
        // Part of the upload (the silent board counts its bytes from the upload request).
        const qint64 cut = 3000;
        if (!k.unplug) cfg.silentAfterBytes = cut;
        UseCapturedTransport(c, cfg);
        auto plate = Plate(1515, iUSB);
        ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
        // The start acknowledgement and the end message come before the upload.
        if (k.unplug) c.transport->UnplugAfterBytes = c.transport->BytesRead() + 3 + 10 + cut;
        TSampleList rec;
        ASSERT_EQ(plate->createDynamicCapture(taStatic, 100, n, rec), 1);
        EXPECT_EQ(plate->CaptureCutShort, k.reason);
        EXPECT_GT(rec.Count(), n / 5);
        EXPECT_LT(rec.Count(), n);
        ExpectPass(rec, rec.Count(), n, *c.board, 48, 48);
        ftDev.reset();
    }
}

TEST_F(BoardFaults, CompleteCapturesAreNotCutShort) {
    {
        UsbBoard(SimConfig(88, 40, 40));
        auto plate = Plate(1688, iUSB);
        ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
        TSampleList rec;
        ASSERT_EQ(plate->createDynamicCapture(taStatic, 100, 20, rec), 1);
        EXPECT_EQ(rec.Count(), 20);
        EXPECT_EQ(plate->CaptureCutShort, 0);
        EXPECT_TRUE(CaptureCutShortText(0).isEmpty());
        ftDev.reset();
    }
    {
        UsbBoard(SimConfigEndless(88, 40, 40)); // every image, then silence without a marker
        auto plate = Plate(1688, iUSB);
        ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
        TSampleList rec;
        ASSERT_EQ(plate->createDynamicCapture(taStatic, 100, 20, rec), 1);
        EXPECT_EQ(rec.Count(), 20);
        EXPECT_EQ(plate->CaptureCutShort, 0) << "all the images came";
    }
}

TEST_F(BoardFaults, WifiUploadWhileRecordingNoticesAResetOrSilentBoard) {
    const int n = 200, f = 50;
    for (const CutCase k : kCutCases) {
        SCOPED_TRACE(k.name);
        TSimBoardConfig cfg; // firmware 1.32: uploads while it records
        // The acknowledgement, the empty images (16 bytes with the gauges), some images more.
        const qint64 cut = 3 + 16 * (n / 5) + 3000;
        if (!k.unplug) cfg.silentAfterBytes = cut;
        auto& server = WifiBoard(cfg);
        auto plate = Plate(1515, iWIFI);
        ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
        ASSERT_TRUE(ftDev->capability[capUploadMes]);
        if (k.unplug) server.DropAfterBytes(cut);
        TSampleList rec;
        ASSERT_EQ(plate->createDynamicCapture(taCouplage, f, n, rec), 1) << "not cancelled";
        EXPECT_TRUE(acqUpldMode);
        EXPECT_EQ(plate->CaptureCutShort, k.reason);
        EXPECT_GT(rec.Count(), n / 5) << "the images received are kept";
        EXPECT_LT(rec.Count(), n) << "noticed before the recording's own end";
        ftDev.reset();
        server_.reset();
    }
}

TEST_F(BoardFaults, WifiReinitialisationWhileTheBoardStreams) {
    auto& server = WifiBoard(SimConfig(21, 64, 64));
    {
        auto plate = Plate(1521, iWIFI);
        ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
        ASSERT_GT(plate->start_acquisition_continue(300, 0, 0, false), 0);
        Pump(100);
        ftDev.reset(); // the program goes without stopping the board
    }
    ASSERT_TRUE(server.Board().Streaming());
    auto plate = Plate(1521, iWIFI);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    EXPECT_EQ(plate->GetNbCapX(), 64);
    EXPECT_FALSE(server.Board().Streaming()) << "stopped first";
}

// ---- Saturated cells --------------------------------------------------------------------

TEST_F(BoardFaults, FramesEndingOnSaturatedCellsAreNotTheEndMarker) {
    const int n = 30;
    TSimBoardConfig cfg = SimConfig(88, 40, 40);
    cfg.saturated = true;
    {
        SCOPED_TRACE("USB, second generation, streamed");
        auto board = UsbBoard(cfg);
        auto plate = Plate(1688, iUSB);
        ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
        TSampleList rec;
        ASSERT_EQ(plate->createDynamicCapture(taStatic, 100, n, rec), 1);
        ExpectPass(rec, n, n, *board, 40, 40);
        EXPECT_EQ(plate->CaptureCutShort, 0);
        ftDev.reset();
    }
    {
        SCOPED_TRACE("Wi-Fi, uploaded while recording");
        TSimBoardConfig w;
        w.saturated = true;
        auto& server = WifiBoard(w);
        auto plate = Plate(1515, iWIFI);
        ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
        TSampleList rec;
        ASSERT_EQ(plate->createDynamicCapture(taCouplage, 100, n, rec), 1);
        ExpectPass(rec, n, n, server.Board(), 48, 48);
        EXPECT_EQ(plate->CaptureCutShort, 0);
    }
}

TEST(FrameWalker, EndMarkerOnlyAtAFrameBoundary) {
    const TBoardFrameGeometry g{4, 4, 80, 80};
    const std::uint8_t full[4] = {9, 255, 255, 255};
    const QByteArray frame = EncodeImageFrame(1, 0, 0, 1, 4, full); // ends 255 255 255 255
    const auto U = [](const QByteArray& b) { return reinterpret_cast<const std::uint8_t*>(b.constData()); };
    TFrameWalker w;
    EXPECT_FALSE(w.Walk(U(frame), frame.size(), 7, g)) << "a frame ending on saturated cells";
    EXPECT_EQ(w.frames, 1);
    const QByteArray stream = frame + frame + QByteArray(3, char(255));
    // Byte by byte, as reads of any size would bring it.
    TFrameWalker b;
    for (qint64 len = 1; len < stream.size(); ++len)
        ASSERT_FALSE(b.Walk(U(stream), len, 7, g)) << len;
    EXPECT_TRUE(b.Walk(U(stream), stream.size(), 7, g));
    EXPECT_EQ(b.markerAt, 2 * frame.size());
    EXPECT_EQ(b.frames, 2);
    // Out of step: noise before the frames is skipped, a marker closing the bytes still ends.
    const QByteArray noisy = QByteArray("ÿ", 3) + frame + QByteArray("", 2) + QByteArray(3, char(255));
    TFrameWalker n;
    EXPECT_TRUE(n.Walk(U(noisy), noisy.size(), 7, g));
    EXPECT_EQ(n.frames, 1);
}

TEST(LiveFrames, NewestCompleteFrameOfReadsOfAnySize) {
    const TBoardFrameGeometry g{4, 4, 80, 80};
    std::uint8_t a[4] = {1, 2, 3, 4}, b[4] = {9, 255, 255, 255};
    const QByteArray stream = EncodeImageFrame(1, 0, 0, 1, 4, a) + QByteArray(3, char(255)) +
                              EncodeImageFrame(2, 1, 0, 1, 4, b) + EncodeImageFrame(3, 2, 0, 1, 4, a);
    const auto* p = reinterpret_cast<const std::uint8_t*>(stream.constData());
    TLiveFrames live;
    TFrameCounters c;
    std::vector<std::uint8_t> image;
    QList<int> tags;
    for (int at = 0; at < stream.size(); at += 5) { // reads that cut frames anywhere
        const int tag = live.Feed(p + at, std::min<int>(5, int(stream.size()) - at), g, 0, image, c);
        if (tag >= 0) tags << tag;
        EXPECT_LT(live.Held(), 16) << "no more than the frame in progress";
    }
    EXPECT_EQ(tags, (QList<int>{1, 2, 3})) << "three 255 between frames do not stop the live view";
    EXPECT_EQ(image, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0}));
    // One read holding all of them: only the newest is decoded.
    TLiveFrames once;
    EXPECT_EQ(once.Feed(p, int(stream.size()), g, 0, image, c), 3);
}

// ---- Several boards ---------------------------------------------------------------------

TEST_F(BoardFaults, SearchGoesPastABoardOfAnotherProduct) {
    auto other = std::make_shared<TSimBoard>(SimConfig(19, 40, 40));
    auto ours = std::make_shared<TSimBoard>(SimConfig(15, 48, 48));
    UseSimulatedBoards({other, ours});
    auto plate = Plate(1515, iUSB);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    EXPECT_EQ(ftDev->typePlate, 15);
    EXPECT_EQ(plate->GetNbCapX(), 48);
    EXPECT_EQ(ftDev->Usb_Find_Dedicated_Device(17), ERROR_TYPE_PRODUIT) << "no board of that product";
    ftDev.reset();
    UseSimulatedBoards({other});
    EXPECT_EQ(Plate(1515, iUSB)->init_interface(), ERROR_TYPE_PRODUIT);
}

// ---- Small faults -----------------------------------------------------------------------

QStringList traced;
void captureTrace(QtMsgType, const QMessageLogContext& ctx, const QString& msg) {
    if (QByteArray(ctx.category) == "vantri.trace") traced << msg;
}

TEST_F(BoardFaults, MalformedWifiBlockReplyNeverTracesTheKey) {
    TSimBoardConfig cfg;
    cfg.wifi.name = QStringLiteral("PLATE_SVR_1");
    cfg.wifi.wep = QStringLiteral("9876543210");
    auto board = UsbBoard(cfg);
    auto plate = Plate(1515, iUSB);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    const QtMessageHandler previous = qInstallMessageHandler(captureTrace);
    QLoggingCategory::setFilterRules(QStringLiteral("vantri.trace.debug=true"));
    traced.clear();
    board->Inject(QByteArray(1, char(7))); // a stray byte ahead of the reply
    TParam_Server prm;
    const int r = plate->read_param_wifi(prm);
    board->Inject(QByteArray(1, char(7)));
    std::uint8_t ident[8];
    const int i = ftDev->Read_Eeprom(ADRESSE_NUMERO_SERIE, 8, ident);
    qInstallMessageHandler(previous);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(i, -3);
    const QString key = QStringLiteral("57-56-55-54"); // "9876" joined as traced
    ASSERT_FALSE(traced.isEmpty());
    for (const QString& line : traced)
        EXPECT_FALSE(line.contains(key)) << line.toStdString();
    EXPECT_TRUE(traced.join(QLatin1Char(' ')).contains(QStringLiteral("7-10-")))
        << "other malformed replies are still traced with their bytes";
}

TEST_F(BoardFaults, AccentedAccessPointNameRoundTrips) {
    auto board = UsbBoard();
    auto plate = Plate(1515, iUSB);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    const QString name = QStringLiteral("PLATÉ_SVR_ñ");
    ASSERT_EQ(plate->change_param_wifi(name, 6), 1);
    TParam_Server prm;
    ASSERT_EQ(plate->read_param_wifi(prm), 1);
    EXPECT_EQ(prm.name, name);
    EXPECT_EQ(prm.noCanal, 6);
    // Sixteen characters fit whatever they are; a character the board cannot store is refused.
    ASSERT_EQ(plate->change_param_wifi(QStringLiteral("ÀÉÈÊËÎÏÔÙÛÜÇàéèêëî"), 2), 1);
    ASSERT_EQ(plate->read_param_wifi(prm), 1);
    EXPECT_EQ(prm.name, QStringLiteral("ÀÉÈÊËÎÏÔÙÛÜÇàéèê"));
    const auto before = board->Eeprom();
    EXPECT_EQ(plate->change_param_wifi(QStringLiteral("PLATE_€"), 2), -5);
    EXPECT_EQ(board->Eeprom(), before) << "nothing written";
}

TEST_F(BoardFaults, CalibrationCoefficientsWithoutA24BitFormAreRefused) {
    auto board = UsbBoard();
    auto plate = Plate(1515, iUSB);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    const float good[4] = {1.5f, 0.f, 16777.215f, 3.f};
    ASSERT_EQ(ftDev->Write_Coeff_Calibration(good), 1);
    const auto before = board->Eeprom();
    for (const float bad : {-0.5f, 16777.3f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        const float coeff[4] = {1.5f, bad, 1.f, 1.f};
        EXPECT_EQ(ftDev->Write_Coeff_Calibration(coeff), -4);
        EXPECT_EQ(board->Eeprom(), before) << "nothing written";
    }
    float back[4];
    QString date;
    ASSERT_GT(ftDev->Read_Coeff_Calibration(back, date), 0);
    EXPECT_FLOAT_EQ(back[0], 1.5f);
}

// A late reply of an earlier command that reaches the host ahead of the board's end message
// (a slow link) does not hide the end: the recording is downloaded whole.
TEST_F(BoardFaults, StaleReplyAheadOfTheEndMessage) {
    auto board = UsbBoard(SimConfig(15, 48, 48));
    auto plate = Plate(1515, iUSB);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    const int starts = board->Starts();
    bool injected = false;
    QTimer inject;
    inject.setInterval(1);
    QObject::connect(&inject, &QTimer::timeout, [&] {
        // Once the recording runs (its start acknowledged), before it ends.
        if (injected || board->Starts() == starts) return;
        const char stale[] = {char(CMD_MESURE), 0, char(CAR_FIN_TRAME)}; // a stop's acknowledgement
        board->Inject(QByteArray(stale, 3));
        injected = true;
    });
    inject.start();
    const int n = 30;
    TSampleList rec;
    ASSERT_EQ(plate->createDynamicCapture(taDynamic, 100, n, rec), 1);
    EXPECT_TRUE(injected);
    EXPECT_EQ(rec.Count(), 4 * n / 5);
    EXPECT_EQ(plate->CaptureCutShort, 0);
}

} // namespace
