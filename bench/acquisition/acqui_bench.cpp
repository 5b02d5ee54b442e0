// The acquisition page on the simulated board at the highest rate a board offers (300 Hz),
// over USB and over Wi-Fi, with 64 x 64 full frames or frames cropped by the board:
//   - live view (streamed by the board at the page's 80 Hz): the page's preview timer for
//     the duration; frames due (measured by the
//     board), sent, shown, and the delay from capture to screen: after each frame the page
//     drew, how far the frame shown is behind the newest one the board has measured;
//   - recording: a capture of duration x 300 frames (dynamic up to the board's 30 s, else
//     posture) stored through the page's saving; frames due, sent by the board, received, saved (read back
//     from the database).
// A 10 ms probe timer measures the longest time the GUI thread did not run its events, during
// the live view, during the capture and during the save after it (which is also timed on its
// own), each also as a ratio to the longest gap of the same page shown and idle for 3 s just
// before (the reference, measured in the same run: what the machine's load alone causes). The
// goal is no gap over 50 ms on a 2-core machine (taskset -c 0,1). The
// simulated board runs on a thread of its own, as a real board is a device of its own.
// The duration is 60 s; VANTRI_BENCH_SECONDS gives a shorter one.
#include "acquisition/acqui.h"
#include "acquisition/platesimulation.h"
#include "acquisition/savemesure.h"
#include "app/db/database.h"
#include "bench/common/exam.h"
#include "bench/common/stall_probe.h"
#include "devices/plate.h"
#include "devices/platetorvo15.h"
#include "devices/simboard.h"
#include "devices/torvo15.h"
#include "model/palette.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kRate = 300;
constexpr int kLiveRate = 80;          // the page streams its live view at 80 images a second
constexpr int kPageTimerMs = 150;      // the page's preview timer
constexpr int kIdleReferenceMs = 3000; // the idle page's gaps, the reference of the stalls

int Seconds() {
    const int s = qEnvironmentVariableIntValue("VANTRI_BENCH_SECONDS");
    return s > 0 ? s : 60;
}

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_acquisition";
    static char* argv[] = {name, nullptr};
    if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance())) return *running;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: the SQL driver's globals are gone by the time statics are.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// After each frame the page drew: frames between the one shown (the driver's newest live
// tag, read right after the page read it) and the newest the board has measured.
struct DelayProbe {
    qint64 samples = 0, behind = 0;
    double sumMs = 0, worstMs = 0;
    DelayProbe(TfmAcqui& page, TSimBoard& board) {
        QObject::connect(page.tmAcq, &QTimer::timeout, page.tmAcq, [this, &page, &board] {
            if (page.FramesShown == lastShown_ || !ftDev) return;
            lastShown_ = page.FramesShown;
            const int tag = ftDev->lastLiveTag;
            if (tag < 0) return;
            const qint64 newest = board.DueNow() - 1;
            const double ms = double((newest - tag) & 0xFF) * 1000.0 / kLiveRate;
            ++samples;
            sumMs += ms;
            worstMs = std::max(worstMs, ms);
            if (ms > kPageTimerMs) ++behind;
        });
    }

private:
    qint64 lastShown_ = -1;
};

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The simulated access point on a thread of its own.
struct WifiBoardThread {
    QThread thread;
    TSimBoardServer* server = nullptr;
    int port = -1;
    explicit WifiBoardThread(std::shared_ptr<TSimBoard> board) {
        server = new TSimBoardServer(std::move(board));
        server->moveToThread(&thread);
        thread.start();
        QMetaObject::invokeMethod(
            server, [this] { port = server->Listen(0); }, Qt::BlockingQueuedConnection);
    }
    ~WifiBoardThread() {
        QMetaObject::invokeMethod(
            server, [this] { delete server; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
};

// args: interface (0 USB, 1 Wi-Fi), 1 full 64 x 64 frames / 0 cropped frames.
void BM_AcquisitionPage(benchmark::State& state) {
    App();
    const int itf = int(state.range(0));
    const bool full = state.range(1) != 0;
    const int seconds = Seconds();
    PaletteOwner palette;
    std::unique_ptr<benchexam::Exam> exam;
    try {
        exam = std::make_unique<benchexam::Exam>();
    } catch (const std::runtime_error&) {
        state.SkipWithError("database");
        return;
    }
    TF_Data& data = exam->data;
    F_Data = &data;
    boardDelayScale = 1;
    for (auto _ : state) {
        TPlateSimulation sim;
        const int code = 1521; // 64 x 64 board
        sim.Prepare(code, itf);
        std::unique_ptr<WifiBoardThread> accessPoint;
        if (sim.Board) {
            // The prepared board, with the wanted cropping.
            TSimBoardConfig cfg = sim.Board->Config();
            cfg.cropping = !full;
            if (itf == 0) {
                sim.Board = UseSimulatedBoard(cfg);
            } else {
                sim.Server.reset();
                sim.Board = std::make_shared<TSimBoard>(cfg);
                accessPoint = std::make_unique<WifiBoardThread>(sim.Board);
                wifiPort = accessPoint->port;
            }
        }
        ActivePlate = TPlateFactory(code);
        ActivePlate->typeInterface = itf == 1 ? iWIFI : iUSB;
        if (!sim.Board || ActivePlate->init_interface() != PAS_ERREUR) {
            state.SkipWithError("plate");
            break;
        }
        TSimBoard& board = *sim.Board;
        {
            TfmAcqui page(OpenMeasurement());
            page.resize(900, 700);
            page.show();
            StallProbe probe(10);
            DelayProbe delay(page, board);
            // Reference: the longest gap of the same page, shown and idle, on this machine now.
            probe.Restart();
            Pump(kIdleReferenceMs);
            const qint64 idleStall = std::max<qint64>(probe.worst, 1);
            // Live view.
            probe.Restart();
            page.B_TestClick();
            const qint64 shownBefore = page.FramesShown;
            const qint64 dueBefore = board.DueNow(), sentBefore = board.Produced();
            QElapsedTimer live;
            live.start();
            Pump(seconds * 1000);
            const double liveSeconds = live.elapsed() / 1000.0;
            const qint64 shown = page.FramesShown - shownBefore;
            const qint64 liveDue = board.DueNow() - dueBefore, liveSent = board.Produced() - sentBefore;
            page.B_CancelClick();
            const qint64 liveStall = probe.worst;

            // Recording at 300 Hz, stored: a dynamic capture, or a posture one past the
            // dynamic captures' 30 s limit.
            const int due = seconds * kRate;
            const bool dynamic = seconds * 1000 <= MAX_TIME_FOR_DYN_ACQ;
            OpenMeasurement().InitFromType(dynamic ? "D" : "P");
            TSampleList& recording =
                dynamic ? OpenMeasurement().Dynamic()->SampleLeft : OpenMeasurement().Posture()->SampleList;
            probe.Restart();
            const int r = dynamic
                              ? ActivePlate->createDynamicCapture(taDynamic, kRate, due, recording)
                              : ActivePlate->createPosturoCapture(taPosturo, nullptr, kRate, due, recording);
            QCoreApplication::processEvents(); // the probe's last tick
            const qint64 captureStall = probe.worst;
            const qint64 recSent = board.Produced();
            const int received = recording.Count();
            if (dynamic) {
                OpenMeasurement().Dynamic()->SampleRight = TSampleList();
                OpenMeasurement().Dynamic()->SampleRight.Add(
                    std::make_unique<TSample>(recording.Count() > 0 ? recording[0] : TSample()));
            }
            int saved = 0;
            double saveMs = 0;
            qint64 saveStall = 0;
            if (r > 0) {
                TMesureValues v;
                v.nbImage = received;
                v.duree = received * 1000 / kRate;
                v.frequence = kRate;
                v.idPla = code;
                QElapsedTimer save;
                probe.Restart();
                save.start();
                const QVariant key =
                    StoreMesure(data, OpenMeasurement(), dynamic ? TMesKind::Dynamic : TMesKind::Posture, v);
                saveMs = double(save.elapsed());
                QCoreApplication::processEvents(); // the probe's last tick
                saveStall = probe.worst;
                gTblAcquisition = data.tMes.get();
                data.tMes->Locate("PK_MES", key);
                const auto back = TgAcquisition::GetAcqFromDB();
                saved = dynamic ? static_cast<TAcqDynamique&>(*back).SampleLeft.Count()
                                : static_cast<TAcqPosturo&>(*back).SampleList.Count();
            }
            state.counters["live_s"] = liveSeconds;
            state.counters["live_due"] = double(liveDue);
            state.counters["live_sent"] = double(liveSent);
            state.counters["live_shown"] = double(shown);
            state.counters["live_shown_per_s"] = shown / std::max(liveSeconds, 0.001);
            state.counters["live_delay_mean_ms"] = delay.samples ? delay.sumMs / double(delay.samples) : -1;
            state.counters["live_delay_max_ms"] = delay.worstMs;
            state.counters["live_behind_timer"] = double(delay.behind);
            state.counters["idle_max_gui_gap_ms"] = double(idleStall);
            state.counters["live_max_gui_gap_ms"] = double(liveStall);
            state.counters["live_gap_ratio_to_idle"] = double(liveStall) / double(idleStall);
            state.counters["rec_due"] = due;
            state.counters["rec_sent"] = double(recSent);
            state.counters["rec_received"] = received;
            state.counters["rec_saved"] = saved;
            state.counters["rec_result"] = r;
            state.counters["rec_max_gui_gap_ms"] = double(captureStall);
            state.counters["rec_gap_ratio_to_idle"] = double(captureStall) / double(idleStall);
            state.counters["save_ms"] = saveMs;
            state.counters["save_max_gui_gap_ms"] = double(saveStall);
            state.counters["save_gap_ratio_to_idle"] = double(saveStall) / double(idleStall);
        }
        OpenMeasurement().Clear();
        ActivePlate->Release_Interface();
        ActivePlate.reset();
        ftDev.reset();
    }
    gTblAcquisition = nullptr;
    F_Data = nullptr;
}

BENCHMARK(BM_AcquisitionPage)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
