// The board's Wi-Fi link reads what comes in reads of any size: a measurement streamed while
// it records against the simulated board on loopback, its bytes cut into the driver's reads
// at every offset (the start's reply and the first frames in one read, a frame split across
// two reads anywhere, every byte a read of its own), a stop whose reply comes behind the
// frames still on the line, and a live view stopped over a slow link right before a capture.
#include "board_fixture.h"

#include "model/sample.h"

#include <algorithm>

namespace {

using BoardWifiReads = BoardTest;

constexpr int kSide = 20; // a 20 x 20 board: small frames, every offset tried
constexpr int kBlockRows = 3, kBlockCols = 4;

// Image i of the small board: a 3 x 4 block that moves and changes from one image to the next.
std::vector<std::uint8_t> BlockImage(int i) {
    std::vector<std::uint8_t> img(size_t(kSide * kSide), 0);
    const int r0 = 2 + i % 5, c0 = 3 + i % 7;
    for (int r = 0; r < kBlockRows; ++r)
        for (int c = 0; c < kBlockCols; ++c)
            img[size_t((r0 + r) * kSide + c0 + c)] = std::uint8_t(20 + (i * 7 + r * kBlockCols + c) % 200);
    return img;
}

TSimBoardConfig SmallBoard() {
    TSimBoardConfig c = SimConfig(15, kSide, kSide);
    c.scene = [](int, int i, int, bool) { return BlockImage(i); };
    return c;
}

// The bytes a streamed measurement of n images puts on the line behind the start's reply.
QByteArray StreamSent(const TSimBoard& board, int n, std::vector<std::uint8_t> (*image)(int)) {
    QByteArray s;
    for (int i = 0; i < n; ++i)
        s += board.Frame(i % 256, image(i), false);
    return s + QByteArray(3, char(CAR_FIN_TRAME));
}

// A streamed measurement of n images at 300 Hz started on the board object and run to its end
// marker, then stopped: the stream the board object kept.
QByteArray StreamedMeasurement(int n) {
    EXPECT_EQ(ftDev->Start_Mesure(300, 1, n, 1, 4), 1);
    QElapsedTimer t;
    t.start();
    while (!ftDev->Z91finAcq && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(ftDev->endMarkerSeen.load());
    ftDev->Stop_Mesure();
    std::vector<std::uint8_t> stream;
    const qint64 len = ftDev->TakeStream(stream);
    return QByteArray(reinterpret_cast<const char*>(stream.data()), qsizetype(len));
}

// What the driver has read of the link from now on covers `written` bytes.
std::function<bool(qint64)> ReadByDriver() {
    const qint64 base = ftDev->wifiReceived;
    return [base](qint64 written) { return ftDev && ftDev->wifiReceived >= base + written; };
}

TEST_F(BoardWifiReads, StreamedMeasurementKeepsEveryByteWhereverTheReadsEnd) {
    auto& server = WifiBoard(SmallBoard());
    auto plate = Plate(1515, iWIFI);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    const int n = 6;
    const QByteArray expected = StreamSent(server.Board(), n, BlockImage);
    const qint64 frame = expected.size() / n; // every frame carries the same block
    ASSERT_EQ(frame, 7 + kBlockRows * kBlockCols + 1);
    const qint64 total = 3 + expected.size(); // the reply, the frames, the end marker

    struct Case {
        std::string name;
        std::vector<qint64> cuts;
    };
    std::vector<Case> cases;
    // The first read ends at each offset: the reply cut, the reply with the first frame or
    // part of it, every frame cut between two reads at each of its bytes.
    for (qint64 at = 1; at < total; ++at)
        cases.push_back({"first read ends at byte " + std::to_string(at), {at}});
    // The reply and the first frame in one read, then the second frame cut anywhere.
    for (qint64 at = 1; at < frame; ++at)
        cases.push_back(
            {"reply and first frame, then " + std::to_string(at) + " bytes", {3 + frame, 3 + frame + at}});
    std::vector<qint64> everyByte(static_cast<size_t>(total));
    for (qint64 i = 0; i < total; ++i)
        everyByte[size_t(i)] = i + 1;
    cases.push_back({"every byte a read", everyByte});

    int failures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SplitOutput(c.cuts, ReadByDriver());
        const QByteArray stream = StreamedMeasurement(n);
        EXPECT_EQ(stream.size(), expected.size()) << "nothing added, nothing lost";
        EXPECT_TRUE(stream == expected) << "the stream is the board's";
        std::vector<std::uint8_t> images(size_t(14 + n * kSide * kSide));
        TFrameCounters counters;
        EXPECT_EQ(ExtractRecording(reinterpret_cast<const std::uint8_t*>(stream.constData()), stream.size(),
                                   stream.size(), ftDev->Geometry(), 4, images.data(), qint64(images.size()),
                                   nullptr, 0, n, counters),
                  n);
        if (::testing::Test::HasFailure() && ++failures >= 3) break;
    }
}

TEST_F(BoardWifiReads, ReplyWithMoreThanTheInputBufferBehindIt) {
    TSimBoardConfig cfg = SimConfig(21, 64, 64);
    cfg.cropping = false; // full frames of 4,104 bytes
    auto& server = WifiBoard(cfg);
    auto plate = Plate(1521, iWIFI);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    const int n = 80;
    const qint64 frame = 7 + 64 * 64 + 1;
    // The reply and 60 frames (246 kB, nearly four input buffers) come in one write.
    server.SplitOutput({3 + 60 * frame}, ReadByDriver());
    const QByteArray stream = StreamedMeasurement(n);
    auto image = [](int i) { return TSimBoard::PassImage(i, 80, 64, 64); };
    QByteArray expected;
    for (int i = 0; i < n; ++i)
        expected += server.Board().Frame(i % 256, image(i), false);
    expected += QByteArray(3, char(CAR_FIN_TRAME));
    EXPECT_EQ(stream.size(), expected.size());
    EXPECT_TRUE(stream == expected);
}

// The page's live view, stopped, then a standing capture, over a link whose bytes take
// latencyMs to come, from a board that answers a stop stopDelayMs late.
struct SlowLink {
    std::string name;
    int latencyMs, stopDelayMs;
};

void PrintTo(const SlowLink& l, std::ostream* os) {
    *os << l.name;
}

class BoardWifiSlowLink : public BoardTest, public ::testing::WithParamInterface<SlowLink> {};

TEST_P(BoardWifiSlowLink, CaptureAfterALiveViewKeepsEveryImage) {
    TSimBoardConfig cfg;
    cfg.firmware = 0x0120; // 1.32: uploads while it records
    cfg.stopReplyDelayMs = GetParam().stopDelayMs;
    auto& server = WifiBoard(cfg);
    auto plate = Plate(1515, iWIFI);
    ASSERT_EQ(plate->init_interface(), PAS_ERREUR);
    ASSERT_TRUE(ftDev->capability[capUploadMes]);
    server.SetLatency(GetParam().latencyMs);
    boardDelayScale = 1; // the board's pauses as the program has them (the fixture restores it)
    const int n = 30;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        ASSERT_GT(plate->start_acquisition_continue(80, 0, 0, false), 0);
        Pump(200);
        ASSERT_GT(plate->stop_acquisition_continue(), 0);
        TSampleList rec;
        ASSERT_EQ(plate->createPosturoCapture(taPosturo, nullptr, 100, n, rec), 1);
        EXPECT_TRUE(acqUpldMode);
        ASSERT_EQ(rec.Count(), n) << "every image";
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(rec[i].Buffer, PassCells(i, n, 48, 48)) << "image " << i;
        EXPECT_EQ(plate->CaptureCutShort, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, BoardWifiSlowLink,
                         ::testing::Values(
                             // The live view's last frames still on the line behind the stop.
                             SlowLink{"FramesInFlight", 120, 0},
                             // A stop's reply later than its wait: it comes during the wait
                             // for the start's reply, ahead of it.
                             SlowLink{"StopReplyPastItsWait", 0, 600}),
                         [](const ::testing::TestParamInfo<SlowLink>& i) { return i.param.name; });

TEST(LiveFrames, StopReplyIsFoundBehindTheFramesInReadsOfAnySize) {
    const TBoardFrameGeometry g{4, 4, 80, 80};
    const std::uint8_t a[4] = {1, 2, 3, 4};
    // A frame whose last cells are 14 and 0: it ends with the reply's three bytes.
    const std::uint8_t lookalike[4] = {9, 9, 14, 0};
    const QByteArray reply("\x0e\x00\xff", 3);
    const QByteArray frames = EncodeImageFrame(1, 0, 0, 1, 4, a) +
                              EncodeImageFrame(2, 1, 0, 1, 4, lookalike) +
                              QByteArray(3, char(CAR_FIN_TRAME)) + EncodeImageFrame(3, 2, 0, 1, 4, a);
    const QByteArray line = frames + reply;
    const auto* p = reinterpret_cast<const std::uint8_t*>(line.constData());
    for (int cut = 1; cut < line.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        TLiveFrames live;
        live.ExpectReply({14, 0, 255}, false);
        EXPECT_FALSE(live.FeedUntilReply(p, cut, g, 0)) << "not before its last byte";
        EXPECT_TRUE(live.FeedUntilReply(p + cut, int(line.size()) - cut, g, 0));
        EXPECT_EQ(live.Held(), 0);
    }
    // A live view under way: the frame in progress it holds is walked on.
    TLiveFrames live;
    TFrameCounters c;
    std::vector<std::uint8_t> image;
    const int half = 10;
    EXPECT_EQ(live.Feed(p, half, g, 0, image, c), -1);
    live.ExpectReply({14, 0, 255}, true);
    EXPECT_FALSE(live.FeedUntilReply(p + half, int(frames.size()) - half, g, 0))
        << "the look-alike frame is a frame";
    EXPECT_TRUE(live.FeedUntilReply(p + frames.size(), 3, g, 0));
    // Out of step (the last frame's start never seen): a reply that closes the bytes ends.
    const int last = int(frames.size()) - 12;
    TLiveFrames lost;
    lost.ExpectReply({14, 0, 255}, false);
    EXPECT_TRUE(lost.FeedUntilReply(p + last + 3, int(line.size()) - last - 3, g, 0));
}

} // namespace
