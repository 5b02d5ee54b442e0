// Step and posture results on recordings of realistic size: one 200-frame step of 64 x 64
// (2 s at 100 Hz) and a 60 s posture recording at 100 Hz (6,000 frames of 64 x 64).
#include "bench/model/recordings.h"
#include "model/canvas.h"
#include "model/drawcontext.h"
#include "model/globals.h"
#include "model/palette.h"
#include "model/resdyn.h"
#include "model/respost.h"
#include "model/samplelist.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr int kSide = 64;

const TSampleList& step() {
    static const TSampleList list = benchrec::Step();
    return list;
}

const TSample& stepMax() {
    static const std::unique_ptr<TSample> mx = step().ComputeMax();
    return *mx;
}

// Two feet standing still, the whole body swaying on a slow Lissajous path of a few mm.
const TSampleList& posture() {
    static const TSampleList list = [] {
        TSampleList l;
        l.ID_Plate = 1521;
        l.Freq = 100;
        for (int i = 0; i < 6000; ++i) {
            auto s = std::make_unique<TSample>();
            s->SetBuffer(kSide, kSide, 7.8f, 7.8f);
            const double ox = 0.8 * std::sin(i * 0.013), oy = 1.1 * std::sin(i * 0.0071 + 1);
            for (int foot = 0; foot < 2; ++foot) {
                const double cx = (foot == 0 ? 20 : 44) + ox, cy = 32 + oy;
                for (int y = 10; y < 54; ++y)
                    for (int x = cx - 8; x <= cx + 8; ++x) {
                        const double d = ((x - cx) / 7) * ((x - cx) / 7) + ((y - cy) / 20) * ((y - cy) / 20);
                        if (d < 1) s->Buffer[std::size_t(x + y * kSide)] = std::uint8_t(30 + 200 * (1 - d));
                    }
            }
            l.Add(std::move(s));
        }
        return l;
    }();
    return list;
}

void setUnits() {
    CurFilter = 5;
    CoeffPathLen = 1;
    CoeffUnitSurface = 1;
    CoeffUnitPressure = 1;
}

// Paths, front and rear maxima of the step.
void BM_StepCreate(benchmark::State& state) {
    setUnits();
    const TSampleList& l = step();
    for (auto _ : state) {
        TResDyn r(l, tfLeft, &stepMax());
        benchmark::DoNotOptimize(r.CdPTotal.data());
    }
}
BENCHMARK(BM_StepCreate)->Unit(benchmark::kMillisecond);

// Medial/lateral split of every frame on a new result (the cell sides found first).
void BM_StepComputeMedial(benchmark::State& state) {
    setUnits();
    const TSampleList& l = step();
    for (auto _ : state) {
        state.PauseTiming();
        TResDyn r(l, tfLeft, &stepMax());
        state.ResumeTiming();
        r.ComputeMedial(70, 60000, 0.05f);
        benchmark::DoNotOptimize(r.ResMedLat[cLateral].data());
    }
}
BENCHMARK(BM_StepComputeMedial)->Unit(benchmark::kMillisecond);

// The whole step result as the dynamic screen needs it: creation and the split.
void BM_StepResults(benchmark::State& state) {
    setUnits();
    const TSampleList& l = step();
    for (auto _ : state) {
        TResDyn r(l, tfLeft, &stepMax());
        r.ComputeMedial(70, 60000, 0.05f);
        benchmark::DoNotOptimize(r.ResMedLat[cMedial].data());
    }
}
BENCHMARK(BM_StepResults)->Unit(benchmark::kMillisecond);

// The medial/lateral picture of every frame of the step, as when the medio-lateral view plays
// the step (640 x 640 pixels, no refinement), on one result.
void BM_StepDrawMedialAllFrames(benchmark::State& state) {
    setUnits();
    PaletteOwner palette;
    DrawRes = std::uint8_t(state.range(0));
    const TSampleList& l = step();
    TResDyn r(l, tfLeft, &stepMax());
    QImage img(640, 640, QImage::Format_RGB32);
    QPainter painter(&img);
    Canvas C(painter);
    const auto sdc = SampleDrawContext::Create(&C, QSize(640, 640), &l[0]);
    for (auto _ : state)
        for (int i = 0; i < l.Count(); ++i)
            r.DrawMedial(sdc, l[i], false);
    DrawRes = 0;
}
BENCHMARK(BM_StepDrawMedialAllFrames)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// Centres of every frame (three per frame) and the sway parameters.
void BM_PostureResults(benchmark::State& state) {
    setUnits();
    const TSampleList& l = posture();
    for (auto _ : state) {
        TResPost p = TResPost::Create(l, nullptr);
        p.TreatAll();
        benchmark::DoNotOptimize(p.Length);
    }
}
BENCHMARK(BM_PostureResults)->Unit(benchmark::kMillisecond);

// The sway parameters alone (what loading a measurement runs three times).
void BM_PostureTreatAll(benchmark::State& state) {
    setUnits();
    TResPost p = TResPost::Create(posture(), nullptr);
    for (auto _ : state) {
        p.TreatAll();
        benchmark::DoNotOptimize(p.Length);
    }
}
BENCHMARK(BM_PostureTreatAll)->Unit(benchmark::kMillisecond);

} // namespace
