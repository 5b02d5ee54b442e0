// Frames lost by the board's captures: a simulated 64 x 64 board at 300 Hz with full frames,
// serving from a thread of its own (as a board is a device of its own), driven as the
// acquisition page drives it: a moment of live view at the page's 80 Hz, the live view
// stopped, then a standing capture at 300 Hz, RUNS times in a row on one connection. Every
// image is compared with the one the board recorded.
//   frames_lost   images of the board missing from, or different in, the recordings (must
//                 be 0);
//   ratio_to_usb  seconds per capture over Wi-Fi divided by seconds per capture over USB,
//                 the reference run in the same process with the same board and captures.
// bench_devices --capture_seconds=N sets the length of one capture (2 s unless given), and
// --capture_runs=N the number of captures (20 unless given).
#include "capture_loss.h"

#include "devices/platetorvo15.h"
#include "devices/simboard.h"
#include "devices/torvo15.h"
#include "devices/wifi.h"
#include "model/sample.h"
#include "model/samplelist.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <benchmark/benchmark.h>

#include <memory>

int gCaptureSeconds = 2;
int gCaptureRuns = 20;

namespace {

constexpr int kLossRows = 64, kLossCols = 64, kLossRate = 300, kLiveRate = 80, kLossChipRead = 4096;

TSimBoardConfig LossBoardConfig() {
    TSimBoardConfig c;
    c.product = 21;
    c.rows = kLossRows;
    c.cols = kLossCols;
    c.cropping = false; // full frames
    return c;
}

// The simulated access point on a thread of its own.
struct BoardThread {
    QThread thread;
    TSimBoardServer* server = nullptr;
    int port = -1;
    explicit BoardThread(std::shared_ptr<TSimBoard> board) {
        server = new TSimBoardServer(std::move(board));
        server->moveToThread(&thread);
        thread.start();
        QMetaObject::invokeMethod(
            server, [this] { port = server->Listen(0); }, Qt::BlockingQueuedConnection);
    }
    ~BoardThread() {
        QMetaObject::invokeMethod(
            server, [this] { delete server; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
};

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Totals {
    qint64 expected = 0, identical = 0;
    int runs = 0, runsWithLoss = 0, failures = 0;
    double seconds = 0;
};

// RUNS captures on one connection; false when the plate could not be connected.
bool Captures(bool wifi, Totals& totals) {
    auto board = std::make_shared<TSimBoard>(LossBoardConfig());
    std::unique_ptr<BoardThread> accessPoint;
    auto plate = std::make_unique<TPlateTorvo15>(1521);
    if (wifi) {
        accessPoint = std::make_unique<BoardThread>(board);
        wifiPort = accessPoint->port;
        ipAddr = QStringLiteral("127.0.0.1");
        plate->typeInterface = iWIFI;
    } else {
        boardUsbTransportFactory = [board] {
            auto t = std::make_unique<TSimBoardUsbTransport>(board);
            t->ReadLimit = kLossChipRead;
            return t;
        };
        plate->typeInterface = iUSB;
    }
    if (plate->init_interface() != PAS_ERREUR) return false;
    const int n = gCaptureSeconds * kLossRate;
    std::vector<std::vector<std::uint8_t>> images;
    images.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        images.push_back(TSimBoard::PassImage(i, n, kLossRows, kLossCols));
    std::vector<std::uint8_t> live(size_t(kLossRows * kLossCols));
    for (int run = 0; run < gCaptureRuns; ++run) {
        // The page's live view, then its stop, as a capture starts.
        plate->start_acquisition_continue(kLiveRate, 0, 0, false);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 300) {
            Pump(10);
            plate->ReadPodo(live.data());
        }
        plate->stop_acquisition_continue();
        TSampleList rec;
        t.restart();
        const int r = plate->createDynamicCapture(taPosturo, kLossRate, n, rec);
        totals.seconds += t.elapsed() / 1000.0;
        int identical = 0;
        for (int i = 0; i < rec.Count() && i < n; ++i)
            if (rec[i].Buffer == images[size_t(i)]) ++identical;
        ++totals.runs;
        totals.expected += n;
        totals.identical += identical;
        if (identical != n) ++totals.runsWithLoss;
        if (r != 1) ++totals.failures;
    }
    plate->Release_Interface();
    plate.reset();
    ftDev.reset();
    return true;
}

void BM_CaptureLoss(benchmark::State& state) {
    const double scale = boardDelayScale;
    boardDelayScale = 1; // the board's pauses as the program has them
    for (auto _ : state) {
        Totals usb, wifi;
        if (!Captures(false, usb) || !Captures(true, wifi)) {
            state.SkipWithError("no connection");
            break;
        }
        state.counters["runs"] = wifi.runs;
        state.counters["frames_expected"] = double(wifi.expected);
        state.counters["frames_lost"] = double(wifi.expected - wifi.identical);
        state.counters["runs_with_loss"] = wifi.runsWithLoss;
        state.counters["failed_captures"] = wifi.failures;
        state.counters["usb_frames_lost"] = double(usb.expected - usb.identical);
        state.counters["s_per_capture"] = wifi.seconds / std::max(wifi.runs, 1);
        state.counters["usb_s_per_capture"] = usb.seconds / std::max(usb.runs, 1);
        state.counters["ratio_to_usb"] = usb.seconds > 0 ? wifi.seconds / usb.seconds : -1;
        if (wifi.identical != wifi.expected) state.SkipWithError("frames lost over Wi-Fi");
    }
    boardDelayScale = scale;
}

} // namespace

void RegisterCaptureLossBenchmark() {
    benchmark::RegisterBenchmark("BoardCaptureLoss300Hz64x64/WiFi", BM_CaptureLoss)
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
}
