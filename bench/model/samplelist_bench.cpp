// Whole-recording passes over 2,000 frames of 192 x 64 (a 10 s walkway pass at 200 Hz, about
// 25 MB of cells). Bytes processed are cells.
#include "model/samplelist.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

namespace {

// Times passes over a whole recording: the maximum, time and sum computations, and the stream
// write and read. walkwayPass builds the synthetic recording once, on its first call, and the
// benchmarks share it read-only. Each fetches its input before the loop, so building it is not
// timed, and reports throughput through setListCells afterwards.
constexpr int kFrames = 2000, kX = 192, kY = 64;

// Footprints that roll along the walkway: each frame loads an ellipse around a moving centre.
const TSampleList& walkwayPass() {
    static const TSampleList list = [] {
        TSampleList l;
        for (int i = 0; i < kFrames; ++i) {
            auto s = std::make_unique<TSample>();
            s->SetBuffer(kX, kY, 8.47f, 8.47f);
            // The centre moves from column 10 to 179 over the pass, and its row switches between
            // 20 and 44 every 250 frames. Frame 1000, for example, has cx = 10 + 85 = 95 and cy =
            // 20.
            const int cx = 10 + (i * 170) / kFrames, cy = 20 + (i / 250 % 2) * 24;
            for (int y = 0; y < kY; ++y)
                for (int x = 0; x < kX; ++x) {
                    // Weighting x by 4 gives an ellipse reaching 8 columns and 17 rows from the
                    // centre, so no frame's print is cut by the image edge. Loaded cells run from
                    // 255 at the centre down to 6 at d = 299, never 0.
                    const int d = (x - cx) * (x - cx) * 4 + (y - cy) * (y - cy);
                    if (d < 300) s->Buffer[std::size_t(x + y * kX)] = std::uint8_t(255 - d * 250 / 300);
                }
            l.Add(std::move(s));
        }
        return l;
    }();
    return list;
}

QByteArray walkwayStream() {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    walkwayPass().WriteToStream(out);
    return bytes;
}

void setListCells(benchmark::State& state) {
    // The cast comes first so that the whole product is 64-bit: at 24,576,000 cells a pass, a
    // 32-bit int would overflow from the 88th iteration.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kFrames * kX * kY);
}

void BM_ComputeMax(benchmark::State& state) {
    const TSampleList& l = walkwayPass();
    for (auto _ : state)
        benchmark::DoNotOptimize(l.ComputeMax());
    setListCells(state);
}
BENCHMARK(BM_ComputeMax)->Unit(benchmark::kMillisecond);

void BM_ComputeTime(benchmark::State& state) {
    const TSampleList& l = walkwayPass();
    const auto kind = std::uint8_t(state.range(0));
    int leMax = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(l.ComputeTime(kind, leMax));
    setListCells(state);
}
BENCHMARK(BM_ComputeTime)->Arg(DynamicViewDuration)->Arg(DynamicViewLoad)->Unit(benchmark::kMillisecond);

void BM_CalculSommeMax(benchmark::State& state) {
    const TSampleList& l = walkwayPass();
    for (auto _ : state)
        benchmark::DoNotOptimize(l.CalculSommeMax());
    setListCells(state);
}
BENCHMARK(BM_CalculSommeMax)->Unit(benchmark::kMillisecond);

void BM_RecordingStreamWrite(benchmark::State& state) {
    const TSampleList& l = walkwayPass();
    for (auto _ : state) {
        // A new array each pass, so its growth while writing is part of the time.
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        l.WriteToStream(out);
        benchmark::DoNotOptimize(bytes.data());
    }
    setListCells(state);
}
BENCHMARK(BM_RecordingStreamWrite)->Unit(benchmark::kMillisecond);

// The same into a buffer that already has room (a caller reusing its memory stream).
void BM_RecordingStreamWriteReused(benchmark::State& state) {
    const TSampleList& l = walkwayPass();
    QByteArray bytes;
    bytes.reserve(TSampleList::StreamSize(kFrames, kX, kY));
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    for (auto _ : state) {
        out.seek(0);
        l.WriteToStream(out);
    }
    setListCells(state);
}
BENCHMARK(BM_RecordingStreamWriteReused)->Unit(benchmark::kMillisecond);

void BM_RecordingStreamRead(benchmark::State& state) {
    const QByteArray bytes = walkwayStream();
    for (auto _ : state) {
        QBuffer in;
        // The buffer shares the array's bytes rather than copying them, and must get them before
        // it is opened.
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        // A new list each pass, so creating and freeing its frames is timed too.
        TSampleList l;
        l.ReadFromStream(in);
        benchmark::DoNotOptimize(l.Count());
    }
    setListCells(state);
}
BENCHMARK(BM_RecordingStreamRead)->Unit(benchmark::kMillisecond);

} // namespace
