// Stored measurements, from the DATA column to the results, on one core: the load of each
// measurement (inflate, frames, maximum image and results), the inflation alone, the results'
// one pass over the frames alone, the 60 s posture save (payload and compression, with its
// ratio to a memcpy of the payload; the compression on 1 to 8 threads, in real time), and memcpy of the same
// payload bytes for comparison. Bytes processed are payload bytes.
//
// The measurements: posture 60 s at 100 Hz on 64 x 48 cells, walkway 10 s at 200 Hz on
// 192 x 64, treadmill 30 s at 200 Hz on 128 x 64, and a dynamic step of 2 x 200 frames of
// 64 x 64.
//
// Memory of a load (the FreshMemory loads): before each measured load the previous one is
// freed, its block given back, and the process's peak resident size is reset
// (/proc/self/clear_refs, 5); peak_ratio is the growth of the peak during the load over the
// recording's own cells.
#include "bench/model/recordings.h"
#include "model/acquisition.h"
#include "model/payloadreader.h"
#include "results/openmeasurement.h"
#include "tests/model/memoryrow.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <map>

#include "bench/common/posture_fixture.h"
#include "bench/common/ratio.h"

using bench_fixture::FillPosture;

namespace {

enum Kind { Posture60s, Walkway10s, Treadmill30s, DynamicStep };

struct Stored {
    QString type;
    int plate = 0, freq = 0, frames = 0;
    QByteArray data;
    QByteArray payload;
    double recordingBytes = 0;
};

const Stored& StoredMeasurement(Kind k) {
    static std::map<Kind, Stored> cache;
    if (auto it = cache.find(k); it != cache.end()) return it->second;
    CurFilter = 5;
    Stored st;
    std::unique_ptr<TAcquisition> acq;
    if (k == DynamicStep) {
        auto d = std::make_unique<TAcqDynamique>();
        d->SampleLeft = benchrec::Step(false);
        d->SampleRight = benchrec::Step(true);
        st = {"D", 1521, 100, 200, {}, {}, 2.0 * 200 * 64 * 64};
        acq = std::move(d);
    } else {
        if (k == Posture60s) {
            auto p = std::make_unique<TAcqPosturo>();
            FillPosture(p->SampleList);
            st = {"P", 1370, 100, 6000, {}, {}, 6000.0 * 64 * 48};
            acq = std::move(p);
        } else if (k == Walkway10s) {
            auto t = std::make_unique<TAcqTrack>();
            t->SampleList = benchrec::Walkway10s();
            st = {"T", 1484, 200, 2000, {}, {}, 2000.0 * 192 * 64};
            acq = std::move(t);
        } else {
            auto r = std::make_unique<TAcqRunning>();
            r->SampleList = benchrec::Treadmill30s();
            st = {"R", 1482, 200, 6000, {}, {}, 6000.0 * 128 * 64};
            acq = std::move(r);
        }
    }
    st.payload = TgAcquisition::Payload(*acq);
    st.data = TgAcquisition::Compress(st.payload);
    return cache.emplace(k, std::move(st)).first->second;
}

MemoryRow RowOf(const Stored& st) {
    MemoryRow row;
    row.Fields = {{"PK_MES", 1},
                  {"TYPE", st.type},
                  {"NBIMAGE", st.frames},
                  {"FREQUENCE", st.freq},
                  {"DUREE", st.frames * 1000 / st.freq},
                  {"ID_PLA", st.plate},
                  {"DATA", st.data}};
    return row;
}

void SetPayloadBytes(benchmark::State& state, const Stored& st) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) * st.payload.size());
    state.counters["payload_MB"] = st.payload.size() / 1e6;
    state.counters["stored_MB"] = st.data.size() / 1e6;
}

// `fresh`: the spare block of the previous load is given back first, so that the load gets
// new memory (and its peak is measured); else loads follow each other as when measurements
// are opened in turn.
void BM_Load(benchmark::State& state, Kind k, bool fresh) {
    const Stored& st = StoredMeasurement(k);
    MemoryRow row = RowOf(st);
    gTblAcquisition = &row;
    CurFilter = 5;
    double worst = 0;
    if (!fresh) { // the previous measurement's block is there, as after a first load
        auto first = TgAcquisition::Create(st.type);
        TgAcquisition::LoadFromDB(*first);
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (fresh) ReleaseSparePayloadBlock();
        benchrec::ResetPeak();
        const double before = benchrec::ResidentMB() * 1048576.0;
        state.ResumeTiming();
        auto acq = TgAcquisition::Create(st.type);
        TgAcquisition::LoadFromDB(*acq);
        state.PauseTiming();
        worst = std::max(worst, (benchrec::PeakMB() * 1048576.0 - before) / st.recordingBytes);
        acq.reset();
        state.ResumeTiming();
    }
    gTblAcquisition = nullptr;
    SetPayloadBytes(state, st);
    if (fresh) state.counters["peak_ratio"] = worst;
}
BENCHMARK_CAPTURE(BM_Load, Posture60s, Posture60s, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, Walkway10s, Walkway10s, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, Treadmill30s, Treadmill30s, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, DynamicStep, DynamicStep, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, Posture60sFreshMemory, Posture60s, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, Walkway10sFreshMemory, Walkway10s, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, Treadmill30sFreshMemory, Treadmill30s, true)->Unit(benchmark::kMillisecond);

// The inflation alone, into a buffer already resident.
void BM_Inflate(benchmark::State& state, Kind k) {
    const Stored& st = StoredMeasurement(k);
    QByteArray out(st.payload.size(), '\0');
    for (auto _ : state) {
        TgAcquisition::InflateInto(st.data, reinterpret_cast<std::uint8_t*>(out.data()),
                                   std::size_t(out.size()), "m");
        benchmark::DoNotOptimize(out.data());
    }
    SetPayloadBytes(state, st);
}
BENCHMARK_CAPTURE(BM_Inflate, Posture60s, Posture60s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Inflate, Walkway10s, Walkway10s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Inflate, Treadmill30s, Treadmill30s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Inflate, DynamicStep, DynamicStep)->Unit(benchmark::kMillisecond);

// The one pass over the frames that the results on reading make (what the recording's results
// read of its frames).
void BM_ScanFrames(benchmark::State& state, Kind k) {
    const Stored& st = StoredMeasurement(k);
    auto acq = TgAcquisition::Create(st.type);
    QBuffer b;
    b.setData(st.payload);
    b.open(QIODevice::ReadOnly);
    acq->ReadFromStream(b);
    const TSampleList& list = k == DynamicStep ? dynamic_cast<TAcqDynamique&>(*acq).SampleLeft
                                               : dynamic_cast<TAcqRecording&>(*acq).SampleList;
    const unsigned needs = dynamic_cast<const TAcqRecording&>(*acq).ScanNeeds();
    CurFilter = 5;
    for (auto _ : state)
        benchmark::DoNotOptimize(list.Scan(needs));
    const double cells = double(list.Count()) * list[0].NbrCptX * list[0].NbrCptY;
    state.SetBytesProcessed(std::int64_t(double(state.iterations()) * cells));
}
BENCHMARK_CAPTURE(BM_ScanFrames, Posture60s, Posture60s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanFrames, Treadmill30s, Treadmill30s)->Unit(benchmark::kMillisecond);

// Contact-time image of the treadmill recording (cells processed).
void BM_ComputeTimeTreadmill(benchmark::State& state) {
    const Stored& st = StoredMeasurement(Treadmill30s);
    TAcqRunning acq;
    QBuffer b;
    b.setData(st.payload);
    b.open(QIODevice::ReadOnly);
    acq.ReadFromStream(b);
    CurFilter = 5;
    int leMax = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(acq.SampleList.ComputeTime(std::uint8_t(state.range(0)), leMax));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * acq.SampleList.Count() * 128 * 64);
}
BENCHMARK(BM_ComputeTimeTreadmill)
    ->Arg(DynamicViewDuration)
    ->Arg(DynamicViewLoad)
    ->Unit(benchmark::kMillisecond);

// memcpy of the same payload bytes, into a buffer already resident.
void BM_Memcpy(benchmark::State& state, Kind k) {
    const Stored& st = StoredMeasurement(k);
    QByteArray out(st.payload.size(), '\0');
    for (auto _ : state) {
        std::memcpy(out.data(), st.payload.constData(), std::size_t(st.payload.size()));
        benchmark::ClobberMemory();
    }
    SetPayloadBytes(state, st);
}
BENCHMARK_CAPTURE(BM_Memcpy, Posture60s, Posture60s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memcpy, Walkway10s, Walkway10s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memcpy, Treadmill30s, Treadmill30s)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memcpy, DynamicStep, DynamicStep)->Unit(benchmark::kMillisecond);

// Saving the 60 s posture: its payload, compressed, into DATA of the row, on as many threads
// as the process may use (run it under taskset to choose the cores). Its ratio is to copying
// the payload's bytes once (memcpy into a resident buffer), measured in the same run.
void BM_SavePosture60s(benchmark::State& state) {
    const Stored& st = StoredMeasurement(Posture60s);
    OpenMeasurement().InitFromType("P");
    FillPosture(OpenMeasurement().Posture()->SampleList);
    MemoryRow row = RowOf(st);
    gTblAcquisition = &row;
    QByteArray copy(st.payload.size(), '\0');
    const double referenceMs = benchratio::MedianMs([&] {
        std::memcpy(copy.data(), st.payload.constData(), std::size_t(st.payload.size()));
        benchmark::ClobberMemory();
    });
    benchratio::RunWithRatio(state, referenceMs, [] { OpenMeasurement().SaveToDB(); });
    if (row.Fields["DATA"].toByteArray() != st.data) state.SkipWithError("another stored form");
    gTblAcquisition = nullptr;
    OpenMeasurement().Clear();
    SetPayloadBytes(state, st);
}
BENCHMARK(BM_SavePosture60s)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parts of the save: the payload written out, and its compression on 1 to 8 threads
// (the save uses one per core; the stored bytes are the same for any count).
void BM_PayloadPosture60s(benchmark::State& state) {
    const Stored& st = StoredMeasurement(Posture60s);
    TAcqPosturo acq;
    FillPosture(acq.SampleList);
    for (auto _ : state)
        benchmark::DoNotOptimize(TgAcquisition::Payload(acq));
    SetPayloadBytes(state, st);
}
BENCHMARK(BM_PayloadPosture60s)->Unit(benchmark::kMillisecond);

void BM_CompressPosture60s(benchmark::State& state) {
    const Stored& st = StoredMeasurement(Posture60s);
    for (auto _ : state)
        if (TgAcquisition::Compress(st.payload, unsigned(state.range(0))) != st.data)
            state.SkipWithError("another stored form");
    SetPayloadBytes(state, st);
}
BENCHMARK(BM_CompressPosture60s)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
