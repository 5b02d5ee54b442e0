// The static text report written to a PDF file: its full frame, a footprint drawn in printer
// colours at the picture's size, six charts, legends and the composed text. Target: under
// 300 ms on one core, the file under 1 MB (counter "pdf_bytes").
#include "model/canvas.h"
#include "model/drawcontext.h"
#include "model/palette.h"
#include "model/sample.h"
#include "model/settings.h"
#include "reports/printreferto.h"
#include "reports/reportrender.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

TSample staticFootprint() {
    const QString path = QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                         QStringLiteral("/../../tests/data/footprint_static.smp");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("missing footprint_static.smp");
    TSample s;
    s.ReadFromStream(f);
    return s;
}

QImage chart(QSize size, int seed) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0, QColor(20, 80 + seed * 20, 200));
    g.setColorAt(1, QColor(220, 60, 40));
    p.setBrush(g);
    p.drawPie(QRect(QPoint(10, 10), QSize(size.height() - 20, size.height() - 20)), 0, 16 * (90 + 40 * seed));
    return img;
}

void BM_StaticTextReportToPdf(benchmark::State& state) {
    PaletteOwner palette;
    InitMetrique(0, 0);
    const TSample s = staticFootprint();
    TStaticReportView v;
    v.footprint = [&s](const QRect& r, QImage& target) {
        target = QImage(r.size(), QImage::Format_RGB32);
        QPainter painter(&target);
        Canvas canvas(painter, true);
        PaletteSaveGuard printer(*curPalette, true);
        const SampleDrawContext sdc = SampleDrawContext::Create(&canvas, r.size(), &s);
        s.Draw(sdc, DrawModeNormal, false);
        return true;
    };
    v.propSample = double(s.NbrCptX) / s.NbrCptY;
    for (int i = 0; i < 6; ++i)
        v.charts[std::size_t(i)] = {[](bool) {}, [i] { return chart({292, 224}, i); }};
    v.footTypes = {chart({90, 70}, 1), chart({90, 70}, 2), chart({90, 70}, 3)};
    v.surfaceText = QStringLiteral("Surface : 181 cm²");
    v.scaleVisible = true;
    v.scale = chart({24, 345}, 4);
    StaticImageFigures(s, 70, v.figures);
    TReportData data;
    data.patNom = QStringLiteral("LEFÈVRE");
    data.patPrenom = QStringLiteral("Anaïs");
    TReportOptions options;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("static.pdf"));
    for (auto _ : state) {
        TReport r = BuildRefertoSta(v, data, options);
        r.Item(QStringLiteral("ppRefMemo")).text = FormatRefertoSta(v.figures, 5);
        WriteReportPdf(r, file);
    }
    state.counters["pdf_bytes"] = double(QFileInfo(file).size());
}

} // namespace

BENCHMARK(BM_StaticTextReportToPdf)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
