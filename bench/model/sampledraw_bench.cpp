// Drawing of a 192 x 64 walkway footprint image into a 1,920 x 640 picture, in the normal
// mode at each smoothing level (with the switches the options set for it) and in the iso mode.
// The live preview draws every frame it shows.
#include "model/canvas.h"
#include "model/drawcontext.h"
#include "model/palette.h"
#include "model/sample.h"
#include "model/sampledraw.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

TSample walkway() {
    // The fixture of the tests, found from this source file's folder.
    const QString path = QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                         QStringLiteral("/../../tests/data/footprint_walkway.smp");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("missing footprint_walkway.smp");
    TSample s;
    s.ReadFromStream(f);
    return s;
}

void drawLoop(benchmark::State& state, TDrawModes mode, std::uint8_t res, bool carre, bool dimMax,
              bool direct = true) {
    PaletteOwner palette;
    const TSample s = walkway();
    QImage image(1920, 640, QImage::Format_RGB32);
    QPainter painter(&image);
    Canvas canvas(painter, direct);
    const SampleDrawContext sdc = SampleDrawContext::Create(&canvas, QSize(1920, 640), &s);
    DrawRes = res;
    swCarre = carre;
    swDimMax = dimMax;
    swBordsIso = true;
    for (auto _ : state) {
        s.Draw(sdc, mode, false);
        benchmark::ClobberMemory();
    }
    DrawRes = 0;
    swCarre = swDimMax = swBordsIso = false;
}

void BM_DrawNormal_Res0(benchmark::State& state) {
    drawLoop(state, DrawModeNormal, 0, false, false);
}
void BM_DrawNormal_Res2(benchmark::State& state) {
    drawLoop(state, DrawModeNormal, 2, false, true);
}
void BM_DrawNormal_Res4(benchmark::State& state) {
    drawLoop(state, DrawModeNormal, 4, true, true);
}
void BM_DrawNormal_Res8(benchmark::State& state) {
    drawLoop(state, DrawModeNormal, 8, false, true);
}
void BM_DrawNormal_Res8_BySize(benchmark::State& state) {
    drawLoop(state, DrawModeNormal, 8, false, false);
}
// The same pixels painted through QPainter rectangles, as on a widget or a printer.
void BM_DrawNormal_Res0_ViaPainter(benchmark::State& state) {
    drawLoop(state, DrawModeNormal, 0, false, false, false);
}
void BM_DrawNormal_Res8_ViaPainter(benchmark::State& state) {
    drawLoop(state, DrawModeNormal, 8, false, true, false);
}
void BM_DrawISO(benchmark::State& state) {
    drawLoop(state, DrawModeISO, 0, false, false);
}

BENCHMARK(BM_DrawNormal_Res0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawNormal_Res2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawNormal_Res4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawNormal_Res8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawNormal_Res8_BySize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawNormal_Res0_ViaPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawNormal_Res8_ViaPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawISO)->Unit(benchmark::kMillisecond);

} // namespace
