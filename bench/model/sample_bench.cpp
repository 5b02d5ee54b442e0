// Whole-image scans of a 192 x 64 walkway image. Bytes processed are cells.
#include "model/sample.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

namespace {
// Times single-image operations of TSample, three scans and the stream write and read, on a
// synthetic image of four separate elliptical prints. Each benchmark builds its image before the
// loop, so making it is not timed. After the loop, setCells turns the iteration count into cell
// throughput.
TSample footprintImage() {
    TSample s;
    s.SetBuffer(192, 64, 8.47f, 8.47f);
    for (int y = 8; y < 56; ++y)
        for (int x = 0; x < 192; ++x) {
            // Folds x into 48-cell tiles, so the prints centre on columns 24, 72, 120 and 168.
            // Each reaches 12 columns either side: 12 * 12 = 144 is below 150, 13 * 13 = 169 is
            // not.
            const int d = (x % 48) - 24;
            if (d * d + (y - 32) * (y - 32) / 4 < 150)
                s.Buffer[x + y * 192] = std::uint8_t(20 + (x * 7 + y * 3) % 200);
        }
    return s;
}

void setCells(benchmark::State& state, const TSample& s) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(s.Buffer.size()));
}

void BM_getSurface(benchmark::State& state) {
    const TSample s = footprintImage();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.getSurface());
    setCells(state, s);
}
BENCHMARK(BM_getSurface);

void BM_CalculeCdp(benchmark::State& state) {
    const TSample s = footprintImage();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.CalculeCdp(tfTwice));
    setCells(state, s);
}
BENCHMARK(BM_CalculeCdp);

void BM_GetRectUtile(benchmark::State& state) {
    const TSample s = footprintImage();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.GetRectUtile(tfTwice));
    setCells(state, s);
}
BENCHMARK(BM_GetRectUtile);

void BM_StreamWrite(benchmark::State& state) {
    const TSample s = footprintImage();
    QByteArray bytes;
    bytes.reserve(20000);
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    for (auto _ : state) {
        // Rewinding makes each pass overwrite the same bytes; otherwise the array would grow with
        // every iteration.
        buf.seek(0);
        s.WriteToStream(buf, false);
    }
    setCells(state, s);
}
BENCHMARK(BM_StreamWrite);

void BM_StreamRead(benchmark::State& state) {
    const TSample s = footprintImage();
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        s.WriteToStream(out, false);
    }
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TSample back;
    for (auto _ : state) {
        // The previous read moved the position past the image.
        in.seek(0);
        benchmark::DoNotOptimize(back.ReadFromStream(in));
    }
    setCells(state, s);
}
BENCHMARK(BM_StreamRead);
} // namespace
