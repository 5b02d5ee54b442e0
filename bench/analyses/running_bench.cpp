// The running views of a stored treadmill measurement, on one core: from the DATA column (a
// 30 s treadmill at 200 Hz on 128 x 64 cells, belt at 4 km/h) to the global view with all
// its footprints, results, grid and curves, and the per-step view with the curves of every
// step in the four quantities, their averages, best steps and means.
//
// Memory: before each measured pass the previous measurement is freed, its payload block
// given back, and the process's peak resident size reset (/proc/self/clear_refs, 5);
// peak_ratio is the growth of the peak during the pass over the recording's own cells.
#include "bench/model/recordings.h"
#include "model/acquisition.h"
#include "model/payloadreader.h"
#include "model/resrunning.h"
#include "model/restrack.h"
#include "model/settings.h"
#include "results/runview.h"
#include "tests/model/memoryrow.h"

#include <benchmark/benchmark.h>

namespace {

struct StoredRun {
    QByteArray data;
    double recordingBytes = 0;
    int frames = 0;
};

const StoredRun& Stored() {
    static const StoredRun st = [] {
        CurFilter = 5;
        TAcqRunning r;
        r.SampleList = benchrec::Treadmill30s();
        StoredRun s;
        s.frames = r.SampleList.Count();
        s.recordingBytes = double(s.frames) * 128 * 64;
        s.data = TgAcquisition::Compress(TgAcquisition::Payload(r));
        return s;
    }();
    return st;
}

void BM_TreadmillToRunningViews(benchmark::State& state) {
    const StoredRun& st = Stored();
    InitMetrique(0, 0);
    MemoryRow row;
    row.Fields = {{"PK_MES", 1},
                  {"TYPE", "R"},
                  {"NBIMAGE", st.frames},
                  {"FREQUENCE", 200},
                  {"DUREE", st.frames * 5},
                  {"ID_PLA", 1482},
                  {"VITESSE", 4000},
                  {"DATA", st.data}};
    gTblAcquisition = &row;
    CurFilter = 5;
    double worst = 0;
    int feet = 0, curves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ReleaseSparePayloadBlock();
        benchrec::ResetPeak();
        const double before = benchrec::ResidentMB() * 1048576.0;
        state.ResumeTiming();

        auto acq = TgAcquisition::Create("R");
        TgAcquisition::LoadFromDB(*acq);
        auto& run = dynamic_cast<TAcqRunning&>(*acq);
        const double kmh = row.Fields["VITESSE"].toInt() / 1000.0;
        const TRunGlobView glob = ComputeRunGlob(run, kmh, 70, 0, true, Qt::red, Qt::blue, 2);
        const TResTrack& track = *run.Res->ResPas;
        TRunPasView pas = MakeRunPasView(track);
        RefreshRunPas(pas, track, glob, true, run.Freq);
        curves = 0;
        for (int q = 0; q < 4; ++q)
            for (const auto& side : pas.steps)
                for (const TRunStep& s : side) {
                    benchmark::DoNotOptimize(RunStepCurve(glob, s.foot, q, true, run.Freq).data());
                    ++curves;
                }
        feet = track.nbFullFeet;

        state.PauseTiming();
        worst = std::max(worst, (benchrec::PeakMB() * 1048576.0 - before) / st.recordingBytes);
        acq.reset();
        state.ResumeTiming();
    }
    gTblAcquisition = nullptr;
    state.counters["footprints"] = feet;
    state.counters["step_curves"] = curves;
    state.counters["peak_ratio"] = worst;
    state.counters["recording_MB"] = st.recordingBytes / 1e6;
}
BENCHMARK(BM_TreadmillToRunningViews)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

namespace {

// The views alone, on a measurement already loaded.
void BM_RunningViewsOfLoaded(benchmark::State& state) {
    const StoredRun& st = Stored();
    InitMetrique(0, 0);
    MemoryRow row;
    row.Fields = {{"PK_MES", 1},
                  {"TYPE", "R"},
                  {"NBIMAGE", st.frames},
                  {"FREQUENCE", 200},
                  {"DUREE", st.frames * 5},
                  {"ID_PLA", 1482},
                  {"DATA", st.data}};
    gTblAcquisition = &row;
    CurFilter = 5;
    auto acq = TgAcquisition::Create("R");
    TgAcquisition::LoadFromDB(*acq);
    gTblAcquisition = nullptr;
    auto& run = dynamic_cast<TAcqRunning&>(*acq);
    const int part = int(state.range(0));
    for (auto _ : state) {
        if (part == 1) { // the unrolled track of the model alone
            run.Res->ComputePas(*RunInterImg(4.0, 200));
            continue;
        }
        const TRunGlobView glob = ComputeRunGlob(run, 4.0, 70, 0, true, Qt::red, Qt::blue, 2);
        TRunPasView pas = MakeRunPasView(*run.Res->ResPas);
        RefreshRunPas(pas, *run.Res->ResPas, glob, true, run.Freq);
        benchmark::DoNotOptimize(pas.calculs.means.data());
    }
}
BENCHMARK(BM_RunningViewsOfLoaded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
