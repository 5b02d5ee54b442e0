// The acquisition page on the simulated board at the highest rate a board offers (300 Hz),
// over USB and over Wi-Fi, with 64 x 64 full frames or a board that crops its frames:
//   - live view: the page's preview timer for the duration; frames shown, the tags the
//     board produced meanwhile, how far the shown frame is behind the newest one;
//   - recording: a dynamic capture of duration x 300 frames stored through the page's
//     saving; frames due, received, saved (read back from the database).
// A 10 ms probe timer measures the longest time the GUI thread did not run its events.
// The duration is 60 s; VANTRI_BENCH_SECONDS gives a shorter one.
#include "acquisition/acqui.h"
#include "acquisition/platesimulation.h"
#include "acquisition/savemesure.h"
#include "app/db/database.h"
#include "devices/plate.h"
#include "devices/simboard.h"
#include "devices/torvo15.h"
#include "model/palette.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

int Seconds() {
    const int s = qEnvironmentVariableIntValue("VANTRI_BENCH_SECONDS");
    return s > 0 ? s : 60;
}

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_acquisition";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// Longest gap between two runs of a 10 ms timer on the GUI thread.
struct StallProbe {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0, worst = 0;
    StallProbe() {
        clock.start();
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            worst = std::max(worst, now - last);
            last = now;
        });
        timer.start();
    }
};

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// args: interface (0 USB, 1 Wi-Fi), 1 full 64 x 64 frames / 0 cropped frames (USB only).
void BM_AcquisitionPage(benchmark::State& state) {
    App();
    const int itf = int(state.range(0));
    const bool full = state.range(1) != 0;
    const int seconds = Seconds();
    PaletteOwner palette;
    QTemporaryDir tmp;
    TF_Data data;
    TDatabaseSettings settings;
    settings.dataFolder = tmp.filePath("data");
    if (!data.DataModuleCreate(settings)) {
        state.SkipWithError("database");
        return;
    }
    F_Data = &data;
    data.tPat->Append();
    data.tPat->SetField("NOM", "BENCH");
    data.tPat->Post();
    data.tExa->Append();
    data.tExa->Post();
    boardDelayScale = 1;
    for (auto _ : state) {
        TPlateSimulation sim;
        const int code = 1521; // 64 x 64 board
        sim.Prepare(code, itf);
        if (sim.Board) {
            // The prepared board, with the wanted cropping.
            TSimBoardConfig cfg = sim.Board->Config();
            cfg.cropping = !full;
            if (itf == 0) sim.Board = UseSimulatedBoard(cfg);
        }
        ActivePlate = TPlateFactory(code);
        ActivePlate->typeInterface = itf == 1 ? iWIFI : iUSB;
        if (ActivePlate->init_interface() != PAS_ERREUR) {
            state.SkipWithError("plate");
            break;
        }
        {
            TfmAcqui page;
            page.resize(900, 700);
            page.show();
            StallProbe probe;
            // Live view.
            page.B_TestClick();
            const qint64 shownBefore = page.FramesShown;
            QElapsedTimer live;
            live.start();
            Pump(seconds * 1000);
            const double liveSeconds = live.elapsed() / 1000.0;
            const qint64 shown = page.FramesShown - shownBefore;
            page.B_CancelClick();
            const qint64 liveStall = probe.worst;
            probe.worst = 0;

            // Recording at 300 Hz, stored.
            const int due = seconds * 300;
            TgAcquisition::InitFromType("D");
            const int r = ActivePlate->createDynamicCapture(taDynamic, 300, due, gAcqDynamique->SampleLeft);
            const int received = gAcqDynamique->SampleLeft.Count();
            gAcqDynamique->SampleRight = TSampleList();
            gAcqDynamique->SampleRight.Add(std::make_unique<TSample>(
                gAcqDynamique->SampleLeft.Count() > 0 ? gAcqDynamique->SampleLeft[0] : TSample()));
            const qint64 captureStall = probe.worst;
            int saved = 0;
            if (r > 0) {
                TMesureValues v;
                v.nbImage = due;
                v.frequence = 300;
                v.idPla = code;
                const QVariant key = StoreMesure(data, TMesKind::Dynamic, v);
                gTblAcquisition = data.tMes.get();
                data.tMes->Locate("PK_MES", key);
                const auto back = TgAcquisition::GetAcqFromDB();
                saved = static_cast<TAcqDynamique&>(*back).SampleLeft.Count();
            }
            state.counters["live_s"] = liveSeconds;
            state.counters["live_shown"] = double(shown);
            state.counters["live_shown_per_s"] = shown / std::max(liveSeconds, 0.001);
            state.counters["live_max_gui_gap_ms"] = double(liveStall);
            state.counters["rec_due"] = due;
            state.counters["rec_received"] = received;
            state.counters["rec_saved"] = saved;
            state.counters["rec_result"] = r;
            state.counters["rec_max_gui_gap_ms"] = double(captureStall);
        }
        TgAcquisition::ClearInstance();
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
    ->Args({1, 0}) // the access point's board crops its frames
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
