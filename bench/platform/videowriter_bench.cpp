// AVI export speed: 1,000 frames of 640 x 480 encoded as Motion-JPEG and written (target
// under 2 s).
#include "platform/videowriter.h"

#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <vector>

static void BM_AviExport1000Frames640x480(benchmark::State& state) {
    // Pressure-picture-like frames: a black background with coloured blobs that move.
    std::vector<QImage> frames;
    for (int i = 0; i < 25; ++i) {
        QImage img(640, 480, QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        for (int k = 0; k < 12; ++k)
            p.fillRect(40 + k * 45, 60 + (i * 7 + k * 13) % 300, 36, 90,
                       QColor::fromHsv((k * 30) % 360, 255, 230));
        frames.push_back(img);
    }
    QTemporaryDir dir;
    for (auto _ : state) {
        TVideoWriter w(dir.filePath(QStringLiteral("bench.avi")), 640, 480, 100);
        for (int i = 0; i < 1000; ++i)
            w.AddFrame(frames[std::size_t(i) % frames.size()]);
        w.Finish();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_AviExport1000Frames640x480)->Unit(benchmark::kMillisecond)->Iterations(3);
