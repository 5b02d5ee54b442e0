// The save after a capture as the user meets it: a minute of running on the treadmill at the
// board's full rate (18,000 images of 64 x 64 at 300 Hz of the simulated patient, 73.7 MB of
// cells, the largest minute a practitioner records) stored by the acquisition page's own
// save (TfmAcqui::SaveTrack, what the page calls once the capture has ended), in a program
// database; then the hand-over to the analysis (whether the new measurement was handed over
// open, without reading it back).
//   - BM_SaveFirstInFreshProcess: the first save of a new process (the page having opened the
//     database's write thread at "Nouveau", as it does, while the capture ran) beside the
//     median of the five saves after it in the same process; ratio first / warmed (goal 1.5).
//   - BM_SaveGuiStall: the longest time the GUI thread did not run its events (a 5 ms timer)
//     during a warmed save, beside the longest gap of the same page shown and idle for 2 s
//     just before (what the machine's load alone causes); goal 50 ms.
//   - BM_SavePosture60sStored: the steady store of the benchmarks' 60 s posture recording
//     (StoreMesure, 6,000 frames of 64 x 48), as a ratio to the building and compression of its
//     payload alone measured in the same run; goals 50 ms on 4 cores, 100 ms on one.
#include "acquisition/acqui.h"
#include "acquisition/ports.h"
#include "acquisition/savemesure.h"
#include "app/db/database.h"
#include "bench/common/exam.h"
#include "bench/common/posture_fixture.h"
#include "bench/common/ratio.h"
#include "bench/common/stall_probe.h"
#include "devices/simfeet.h"
#include "model/acquisition.h"
#include "model/capturecurves.h"
#include "model/palette.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kFreq = 300, kSeconds = 60, kFrames = kFreq * kSeconds;
constexpr int kRows = 64, kCols = 64;
constexpr float kPitch = 7.8f; // the 64 x 64 board (1521)
constexpr int kWarmedRuns = 5;

QApplication& SaveBenchApp() {
    static int argc = 1;
    static char name[] = "bench_acquisition";
    static char* argv[] = {name, nullptr};
    if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance())) return *running;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv); // never destroyed (SQL driver globals)
    return *app;
}

const TSampleList& Running() {
    static const TSampleList list = [] {
        const TSimFeet feet(TSimGait{}, kRows, kCols, kPitch, kPitch);
        TSampleList l;
        for (int i = 0; i < kFrames; ++i) {
            auto s = std::make_unique<TSample>();
            s->SetBuffer(kCols, kRows, kPitch, kPitch);
            const std::vector<std::uint8_t> cells = feet.Run(double(i) / kFreq);
            std::copy(cells.begin(), cells.end(), s->Buffer.begin());
            l.Add(std::move(s));
        }
        l.Freq = kFreq;
        return l;
    }();
    return list;
}

// The acquisition page on the benchmarks' examination, set for a minute on the treadmill.
struct PageOnExam {
    PaletteOwner palette;
    benchexam::Exam exam;
    std::unique_ptr<TfmAcqui> page;
    std::vector<bool> opened;
    PageOnExam() {
        F_Data = &exam.data;
        page = std::make_unique<TfmAcqui>(OpenMeasurement());
        page->resize(900, 700);
        page->Params.FreqAcq = kFreq;
        page->Params.NbImgAcq = kFrames;
        page->Params.DureeAcq = kSeconds * 1000;
        page->Hooks.tapisOn = [] { return true; };
        page->Hooks.TypePlateforme = [] { return 1521; };
        AcquisitionPorts.ChangeMesure = [this](int, bool open) { opened.push_back(open); };
        page->Prompt = [](const QString&, TPromptKind, std::function<void(bool)> answer) { answer(true); };
        page->show();
    }
    ~PageOnExam() {
        page.reset();
        AcquisitionPorts = {};
        OpenMeasurement().Clear();
        gTblAcquisition = nullptr;
        F_Data = nullptr;
    }
    // The minute recorded, as the capture leaves it.
    static void Capture() {
        OpenMeasurement().InitFromType("T");
        OpenMeasurement().Walkway()->SampleList = CopyRecording(Running());
    }
    // One save of the minute through the page; its milliseconds.
    double Save() {
        return benchratio::TimeMs([&] {
            if (!page->SaveTrack(QStringLiteral("course")).isValid()) throw std::runtime_error("not stored");
        });
    }
};

void SavePump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The child of BM_SaveFirstInFreshProcess: prints the first save's and the warmed saves' times.
void BM_SaveChild(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("VANTRI_SAVE_BENCH_CHILD")) {
        state.SkipWithError("child process of BM_SaveFirstInFreshProcess");
        return;
    }
    SaveBenchApp();
    for (auto _ : state) {
        PageOnExam p;
        // What the page does once the capture's parameters are given, a minute before the save.
        WarmStoring(p.exam.data, PayloadRoom(kFrames, kCols, kRows));
        p.Capture();   // the capture's minute
        SavePump(500); // the page shown and drawn meanwhile
        StallProbe probe(5);
        const double first = p.Save();
        const qint64 firstStall = probe.Worst();
        std::vector<double> warmed;
        for (int i = 0; i < kWarmedRuns; ++i) {
            p.Capture();
            SavePump(50);
            warmed.push_back(p.Save());
        }
        std::printf("SAVE_FIRST_MS %.3f SAVE_WARMED_MS %.3f SAVE_FIRST_GAP_MS %lld\n", first,
                    benchratio::Median(warmed), firstStall);
        std::fflush(stdout);
    }
}
BENCHMARK(BM_SaveChild)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SaveFirstInFreshProcess(benchmark::State& state) {
    if (!qEnvironmentVariableIsEmpty("VANTRI_SAVE_BENCH_CHILD")) {
        state.SkipWithError("parent");
        return;
    }
    SaveBenchApp();
    std::vector<double> firsts, warmeds, gaps;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VANTRI_SAVE_BENCH_CHILD", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--benchmark_filter=^BM_SaveChild/"});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            state.SkipWithError("child failed");
            return;
        }
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        const int at = out.indexOf("SAVE_FIRST_MS");
        if (at < 0) {
            state.SkipWithError("child said nothing");
            return;
        }
        const QStringList w = out.mid(at).section('\n', 0, 0).split(' ');
        firsts.push_back(w.value(1).toDouble());
        warmeds.push_back(w.value(3).toDouble());
        gaps.push_back(w.value(5).toDouble());
    }
    const double first = benchratio::Median(firsts), warmed = benchratio::Median(warmeds);
    state.counters["first_ms"] = first;
    state.counters["warmed_ms"] = warmed;
    state.counters["first_ratio_to_warmed"] = warmed > 0 ? first / warmed : 0;
    state.counters["first_max_gui_gap_ms"] = *std::max_element(gaps.begin(), gaps.end());
}
BENCHMARK(BM_SaveFirstInFreshProcess)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SaveGuiStall(benchmark::State& state) {
    SaveBenchApp();
    PageOnExam p;
    p.Capture();
    p.Save(); // warmed
    StallProbe probe(5);
    SavePump(2000);
    const qint64 idle = std::max<qint64>(probe.Worst(), 1);
    std::vector<double> stalls, saves;
    for (auto _ : state) {
        state.PauseTiming();
        p.Capture();
        SavePump(50);
        state.ResumeTiming();
        probe.Restart();
        saves.push_back(p.Save());
        stalls.push_back(double(probe.Worst()));
    }
    const double stall = *std::max_element(stalls.begin(), stalls.end());
    state.counters["save_ms"] = benchratio::Median(saves);
    state.counters["idle_max_gui_gap_ms"] = double(idle);
    state.counters["save_max_gui_gap_ms"] = stall;
    state.counters["save_gap_ratio_to_idle"] = stall / double(idle);
    state.counters["handed_over_open"] =
        std::all_of(p.opened.begin(), p.opened.end(), [](bool b) { return b; });
}
BENCHMARK(BM_SaveGuiStall)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_SavePosture60sStored(benchmark::State& state) {
    SaveBenchApp();
    PaletteOwner palette;
    benchexam::Exam exam;
    OpenMeasurement().InitFromType("P");
    bench_fixture::FillPosture(OpenMeasurement().Posture()->SampleList);
    TMesureValues v;
    v.nbImage = bench_fixture::kPostureFrames;
    v.frequence = 100;
    v.duree = v.nbImage * 10;
    v.idPla = 1370;
    const double reference =
        benchratio::MedianMs([] { (void)TgAcquisition::StoredPayload(*OpenMeasurement().Get()); });
    const std::unique_ptr<TAcquisition> kept = [] {
        auto a = TgAcquisition::Create("P");
        static_cast<TAcqPosturo&>(*a).SampleList = CopyRecording(OpenMeasurement().Posture()->SampleList);
        return a;
    }();
    const auto fresh = [&] {
        OpenMeasurement().InitFromType("P");
        OpenMeasurement().Posture()->SampleList = CopyRecording(static_cast<TAcqPosturo&>(*kept).SampleList);
    };
    fresh();
    StoreMesure(exam.data, OpenMeasurement(), TMesKind::Posture, v); // warmed
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        fresh();
        state.ResumeTiming();
        times.push_back(
            benchratio::TimeMs([&] { StoreMesure(exam.data, OpenMeasurement(), TMesKind::Posture, v); }));
    }
    const double ms = benchratio::Median(times);
    state.counters["ms"] = ms;
    state.counters["reference_ms"] = reference;
    state.counters["ratio"] = reference > 0 ? ms / reference : 0;
    OpenMeasurement().Clear();
    gTblAcquisition = nullptr;
}
BENCHMARK(BM_SavePosture60sStored)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace
