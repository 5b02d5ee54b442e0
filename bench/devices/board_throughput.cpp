// The board driver at the highest load: a simulated 64 x 64 board at 300 Hz, full frames,
// over USB (through a transport that hands the queue over in the chip's reads of 4,096 bytes)
// and over Wi-Fi (loopback TCP). For each link:
//   live      D seconds of live view: how far the live image stays behind the newest frame the
//             board sent (frames and milliseconds), and how the memory of the process moves;
//   recording a D-second recording at 300 Hz: every image compared with the one the board
//             recorded.
// D is 60 s unless given: bench_devices --seconds=5 (Google Benchmark's own options too).
// The same program runs the capture-loss benchmark of capture_loss.cpp.
#include "capture_loss.h"
#include "devices/platetorvo15.h"
#include "devices/simboard.h"
#include "devices/torvo15.h"
#include "devices/wifi.h"
#include "model/globals.h"
#include "model/sample.h"
#include "model/samplelist.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>

namespace {

constexpr int kRows = 64, kCols = 64, kRate = 300, kChipRead = 4096;
int gSeconds = 60;

class NoNetwork : public TWifiNetworkApi {
public:
    void Connect(const QString&, const QString&) override {}
    void Disconnect(const QString&) override {}
    int Available(const QString&, const QString&, bool& connected) override {
        connected = true;
        return 1;
    }
};

// Resident memory of the process in kB.
long RssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

TSimBoardConfig BoardConfig() {
    TSimBoardConfig c;
    c.product = 21;
    c.rows = kRows;
    c.cols = kCols;
    c.cropping = false; // full frames
    return c;
}

// A connected plate on the link, its board, and the TCP server of the Wi-Fi board.
struct Link {
    std::shared_ptr<TSimBoard> board;
    std::unique_ptr<TSimBoardServer> server;
    std::unique_ptr<TPlateTorvo15> plate;
};

Link Connect(bool wifi) {
    Link l;
    l.board = std::make_shared<TSimBoard>(BoardConfig());
    auto plate = std::make_unique<TPlateTorvo15>(1521);
    if (wifi) {
        l.server = std::make_unique<TSimBoardServer>(l.board);
        wifiPort = l.server->Listen(0);
        ipAddr = QStringLiteral("127.0.0.1");
        plate->typeInterface = iWIFI;
    } else {
        auto board = l.board;
        boardUsbTransportFactory = [board] {
            auto t = std::make_unique<TSimBoardUsbTransport>(board);
            t->ReadLimit = kChipRead;
            return t;
        };
        plate->typeInterface = iUSB;
    }
    if (plate->init_interface() == PAS_ERREUR) l.plate = std::move(plate);
    return l;
}

void Live(benchmark::State& state, bool wifi) {
    for (auto _ : state) {
        Link l = Connect(wifi);
        if (!l.plate) {
            state.SkipWithError("no connection");
            return;
        }
        l.plate->start_acquisition_continue(kRate, 0, 0, false);
        std::vector<std::uint8_t> image(size_t(kRows * kCols));
        QElapsedTimer t;
        t.start();
        int worst = 0;
        long rssStart = -1, rssMax = 0, reads = 0, lost = 0, withinPoll = 0;
        double lagSum = 0;
        while (t.elapsed() < gSeconds * 1000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(5);
            if (l.plate->ReadPodo(image.data()) == ERROR_PLATE_LOST) ++lost;
            const int tag = ftDev->lastLiveTag;
            const qint64 newest = l.board->DueNow() - 1;
            if (t.elapsed() < 1000 || tag < 0) continue; // first second: warming up
            if (rssStart < 0) rssStart = RssKb();
            rssMax = std::max(rssMax, RssKb());
            const int lag = int((newest - tag) & 0xFF);
            worst = std::max(worst, lag);
            if (lag <= kRate / 10) ++withinPoll; // one 100 ms poll
            lagSum += lag;
            ++reads;
        }
        const long rssEnd = RssKb();
        l.plate->stop_acquisition_continue();
        state.counters["lag_max_frames"] = worst;
        state.counters["lag_max_ms"] = worst * 1000.0 / kRate;
        state.counters["lag_mean_frames"] = reads ? lagSum / double(reads) : -1;
        state.counters["within_one_poll_pct"] = reads ? 100.0 * double(withinPoll) / double(reads) : -1;
        state.counters["lost_reads"] = double(lost);
        state.counters["frames_sent"] = double(l.board->Produced());
        state.counters["rss_growth_kB"] = double(rssEnd - rssStart);
        state.counters["rss_peak_over_start_kB"] = double(rssMax - rssStart);
        ftDev.reset();
    }
}

void Recording(benchmark::State& state, bool wifi) {
    for (auto _ : state) {
        Link l = Connect(wifi);
        if (!l.plate) {
            state.SkipWithError("no connection");
            return;
        }
        const int n = gSeconds * kRate;
        TSampleList rec;
        QElapsedTimer t;
        t.start();
        // A standing capture: uploaded while it records on Wi-Fi, downloaded after it on USB.
        const int r = l.plate->createDynamicCapture(taPosturo, kRate, n, rec);
        const double seconds = t.elapsed() / 1000.0;
        int identical = 0;
        for (int i = 0; i < rec.Count() && i < n; ++i)
            if (rec[i].Buffer == TSimBoard::PassImage(i, n, kRows, kCols)) ++identical;
        state.counters["result"] = r;
        state.counters["frames_expected"] = n;
        state.counters["frames_received"] = rec.Count();
        state.counters["frames_identical"] = identical;
        state.counters["capture_s"] = seconds;
        state.counters["cut_short"] = l.plate->CaptureCutShort;
        if (identical != n) state.SkipWithError("the recording is not the board's");
        ftDev.reset();
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            gSeconds = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--capture_seconds=", 18) == 0)
            gCaptureSeconds = std::max(1, std::atoi(argv[i] + 18));
        else if (std::strncmp(argv[i], "--capture_runs=", 15) == 0)
            gCaptureRuns = std::max(1, std::atoi(argv[i] + 15));
        else
            args.push_back(argv[i]);
    }
    std::vector<char*> qtArgs = args;
    int qtCount = int(qtArgs.size());
    QCoreApplication app(qtCount, qtArgs.data());
    int n = int(args.size());
    registerSynchroMessages();
    wifiNetworkApi = std::make_unique<NoNetwork>();
    boardDelayScale = 0.05; // protocol pauses; reply time-outs and the stream are real time
    for (const bool wifi : {false, true}) {
        const std::string link = wifi ? "WiFi" : "Usb";
        benchmark::RegisterBenchmark(("BoardLive300Hz64x64/" + link).c_str(),
                                     [wifi](benchmark::State& s) { Live(s, wifi); })
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BoardRecording300Hz64x64/" + link).c_str(),
                                     [wifi](benchmark::State& s) { Recording(s, wifi); })
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
    }
    RegisterCaptureLossBenchmark();
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ftDev.reset();
    return 0;
}
