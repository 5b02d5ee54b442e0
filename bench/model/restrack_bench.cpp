// Walkway gait results and the treadmill virtual walkway on recordings of a known gait.
//
// Peak memory: before each measured pass the process's peak resident size is reset
// (/proc/self/clear_refs, 5), so the counter peak_MB is the highest resident size of the
// process during the pass, the input recordings included; before_MB is the resident size when
// the pass starts and input_MB the recording's own cells.
#include "bench/model/recordings.h"
#include "model/resrunning.h"
#include "model/restrack.h"

#include <benchmark/benchmark.h>

namespace {

const TSampleList& walkwayRecording() {
    static const TSampleList list = benchrec::Walkway10s();
    return list;
}

const TSampleList& treadmillRecording() {
    static const TSampleList list = benchrec::Treadmill30s();
    return list;
}

void BM_WalkwayResults(benchmark::State& state) {
    const TSampleList& rec = walkwayRecording();
    CurFilter = 5;
    int feet = 0;
    benchrec::ResetPeak();
    const double before = benchrec::ResidentMB();
    for (auto _ : state) {
        auto max = rec.ComputeMax();
        TResTrack r(rec, *max);
        r.Calculate();
        r.FillRectFoot();
        feet = r.nbFullFeet;
        benchmark::DoNotOptimize(r.cadence);
    }
    state.counters["footprints"] = feet;
    state.counters["peak_MB"] = benchrec::PeakMB();
    state.counters["before_MB"] = before;
    state.counters["input_MB"] = double(rec.Count()) * 192 * 64 / 1e6;
}
BENCHMARK(BM_WalkwayResults)->Unit(benchmark::kMillisecond);

void BM_TreadmillVirtualWalkway(benchmark::State& state) {
    const TSampleList& rec = treadmillRecording();
    CurFilter = 5;
    const float interImg = 4.0f / 3.6f * 1000.0f / 200.0f;
    TResRunning run(rec);
    double cells = 0, full = 0;
    int feet = 0;
    benchrec::ResetPeak();
    const double before = benchrec::ResidentMB();
    for (auto _ : state) {
        run.ComputePas(interImg);
        cells = double(run.SamplePasList->CellBytes());
        full =
            double(run.SamplePasList->Count()) * run.SamplePasList->NbrCptX() * run.SamplePasList->NbrCptY();
        feet = run.ResPas ? run.ResPas->nbFullFeet : 0;
    }
    state.counters["footprints"] = feet;
    state.counters["peak_MB"] = benchrec::PeakMB();
    state.counters["before_MB"] = before;
    state.counters["input_MB"] = double(rec.Count()) * 128 * 64 / 1e6;
    state.counters["walkway_MB"] = cells / 1e6;
    state.counters["full_layout_MB"] = full / 1e6;
}
BENCHMARK(BM_TreadmillVirtualWalkway)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TreadmillFramePaths(benchmark::State& state) {
    const TSampleList& rec = treadmillRecording();
    for (auto _ : state) {
        TResRunning run(rec);
        benchmark::DoNotOptimize(run.CdPTotal.data());
    }
}
BENCHMARK(BM_TreadmillFramePaths)->Unit(benchmark::kMillisecond);

} // namespace
