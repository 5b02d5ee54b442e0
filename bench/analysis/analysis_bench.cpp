// Analysis screens: from a stored measurement (its compressed payload) to the screen fully
// drawn offscreen, and one animation step on a full-HD window.
#include "analysis/anapost.h"
#include "analysis/anasta.h"
#include "app/records/loadmesure.h"
#include "bench/common/exam.h"
#include "bench/common/ratio.h"
#include "model/acquisition.h"
#include "model/palette.h"
#include "model/settings.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QBuffer>
#include <QStackedWidget>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr int kPlate = 1515; // 48 x 48 sensors, 8 mm

// Two feet standing on the plate, their load swaying with frame i.
TSample Frame(int i) {
    TSample s;
    s.SetBuffer(48, 48, 8, 8);
    const double a = 0.25 * std::sin(i * 0.05), b = 0.15 * std::cos(i * 0.03);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const double cx = x < 24 ? 12 : 36, dx = (x - cx) / 6.0, dy = (y - 24) / 16.0;
            if (dx * dx + dy * dy >= 1) continue;
            const double f = 1 + (y < 24 ? a : -a) + (x < 24 ? b : -b);
            s.Buffer[std::size_t(x + y * 48)] =
                std::uint8_t(std::min(255.0, 60 + 120 * (1 - dx * dx - dy * dy) * f));
        }
    return s;
}

struct Workspace {
    PaletteOwner palette;
    benchexam::Exam exam;
    std::unique_ptr<TfmAnalyse> host;
    TfmAnaSta* sta;
    TfmAnaPost* post;
    explicit Workspace(QSize size) {
        InitMetrique(0, 0);
        host = std::make_unique<TfmAnalyse>(OpenMeasurement(), &exam.data);
        sta = new TfmAnaSta(*host, OpenMeasurement(), host->Screens);
        post = new TfmAnaPost(*host, OpenMeasurement(), host->Screens);
        host->AddScreen(sta);
        host->AddScreen(post);
        host->resize(size);
        host->show();
        QApplication::processEvents();
    }
};

// The stored (compressed) payload of a measurement.
QByteArray Stored(const QString& code, int frames) {
    auto acq = TgAcquisition::Create(code);
    if (auto* s = dynamic_cast<TAcqStatique*>(acq.get())) s->sample = std::make_unique<TSample>(Frame(0));
    if (auto* p = dynamic_cast<TAcqPosturo*>(acq.get()))
        for (int i = 0; i < frames; ++i)
            p->SampleList.Add(std::make_unique<TSample>(Frame(i)));
    return TgAcquisition::Compress(TgAcquisition::Payload(*acq));
}

// Reads the stored payload as the loader does (one block inflated once, the frames slices of
// it) and makes it the current measurement.
TAcquisition* Load(const QString& code, const QByteArray& stored, int frames) {
    auto acq = TgAcquisition::Create(code);
    TgAcquisition::LoadFromStored(*acq, stored, code, 100, frames * 10, kPlate, QStringLiteral("benchmark"));
    OpenMeasurement().Install(std::move(acq));
    return OpenMeasurement().Get();
}

void Show(Workspace& w, TTypeAcq kind) {
    TAnalyseState state;
    state.NbImages = MeasurementImageCount(*OpenMeasurement().Get());
    state.CurImage = kind == taStatic ? 1 : state.NbImages + 1;
    state.PropSample = 1.0;
    w.host->ShowLoaded(kind, state);
    w.host->InitNavigation(kind);
    w.host->Draw();
}

void BM_StoredPostureToScreen(benchmark::State& state) {
    Workspace w(QSize(1600, 900));
    const int frames = 6000; // 60 s at 100 Hz
    const QByteArray stored = Stored("P", frames);
    for (auto _ : state) {
        Load("P", stored, frames);
        Show(w, taPosturo);
        benchmark::DoNotOptimize(w.post->Image1->Annot.constBits());
        OpenMeasurement().Clear();
    }
}
BENCHMARK(BM_StoredPostureToScreen)->Unit(benchmark::kMillisecond);

// The posture screen of a stored measurement of range(0) seconds at 100 Hz, drawn whole (its
// picture and both curve charts painted), as a ratio to drawing the same empty host. Target:
// under 50 ms at 60 s and under 100 ms at 300 s.
void BM_PostureScreenDrawn(benchmark::State& state) {
    Workspace w(QSize(1600, 900));
    const double reference = benchratio::MedianMs([&] { benchmark::DoNotOptimize(w.host->grab()); });
    const int frames = int(state.range(0)) * 100;
    const QByteArray stored = Stored("P", frames);
    benchratio::RunWithRatio(state, reference, [&] {
        Load("P", stored, frames);
        Show(w, taPosturo);
        benchmark::DoNotOptimize(w.host->grab());
        OpenMeasurement().Clear();
    });
}
BENCHMARK(BM_PostureScreenDrawn)->Arg(60)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_StoredStaticToScreen(benchmark::State& state) {
    Workspace w(QSize(1600, 900));
    const QByteArray stored = Stored("S", 1);
    for (auto _ : state) {
        Load("S", stored, 1);
        Show(w, taStatic);
        benchmark::DoNotOptimize(w.sta->Image1->Annot.constBits());
        OpenMeasurement().Clear();
    }
}
BENCHMARK(BM_StoredStaticToScreen)->Unit(benchmark::kMillisecond);

void BM_AnimationStepFullHd(benchmark::State& state) {
    Workspace w(QSize(1920, 1080));
    const int frames = 600;
    Load("P", Stored("P", frames), frames);
    Show(w, taPosturo);
    w.host->CurImage = 1;
    for (auto _ : state) {
        w.host->timerAnimeTimer();
        benchmark::DoNotOptimize(w.post->Image1->Annot.constBits());
    }
    OpenMeasurement().Clear();
}
BENCHMARK(BM_AnimationStepFullHd)->Unit(benchmark::kMillisecond);

} // namespace

namespace {
// The part of the posture load that is the model's: inflating, reading and the results, as a
// ratio to copying the payload's bytes once (memcpy into a resident buffer) in the same run.
void BM_StoredPostureModelOnly(benchmark::State& state) {
    const int frames = int(state.range(0)) * 100;
    const QByteArray stored = Stored("P", frames);
    const QByteArray payload =
        TgAcquisition::Inflate(stored, TgAcquisition::DeclaredPayloadSize(stored, "P", kPlate, "P"), "P");
    QByteArray copy(payload.size(), '\0');
    const double reference = benchratio::MedianMs([&] {
        std::memcpy(copy.data(), payload.constData(), std::size_t(payload.size()));
        benchmark::ClobberMemory();
    });
    benchratio::RunWithRatio(state, reference, [&] {
        benchmark::DoNotOptimize(Load("P", stored, frames));
        OpenMeasurement().Clear();
    });
}
BENCHMARK(BM_StoredPostureModelOnly)->Arg(60)->Arg(300)->Unit(benchmark::kMillisecond);
} // namespace

// Widgets need the application object for the whole run, and it must go before the exit
// handlers run: this program has its own main.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
