// The static text report written to a PDF file: its full frame, a footprint drawn in printer
// colours at the picture's size, six charts, legends and the composed text. Target: under
// 300 ms on one core, the file under 1 MB (counter "pdf_bytes").
#include "model/canvas.h"
#include "model/drawcontext.h"
#include "model/palette.h"
#include "model/sample.h"
#include "model/settings.h"
#include "reports/chartlook.h"
#include "reports/printanalysis.h"
#include "reports/printdyn.h"
#include "reports/printreferto.h"
#include "reports/reportrender.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <stdexcept>

namespace {

// Throws when the file can't be opened, and nothing in this file catches it, so a missing
// footprint stops the run instead of timing a report of an empty sample.
TSample staticFootprint() {
    // The path starts from this source file's own location as the compiler saw it, so the source
    // tree must still be in place when the benchmark runs.
    const QString path = QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                         QStringLiteral("/../../tests/data/footprint_static.smp");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("missing footprint_static.smp");
    TSample s;
    s.ReadFromStream(f);
    return s;
}

// The seed varies both the colour and the pie's angle. Green is 80 + 20 * seed, so seeds up to 8
// (green 240) stay within the 255 a QColor accepts.
QImage chart(QSize size, int seed) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0, QColor(20, 80 + seed * 20, 200));
    g.setColorAt(1, QColor(220, 60, 40));
    p.setBrush(g);
    // Qt counts pie angles in sixteenths of a degree: seed 2 gives 16 * (90 + 80) = 2720, a slice
    // of 170 degrees.
    p.drawPie(QRect(QPoint(10, 10), QSize(size.height() - 20, size.height() - 20)), 0, 16 * (90 + 40 * seed));
    return img;
}

// The footprint drawn in printer colours at the picture's size.
TImageSave PrinterFootprint(const TSample& s) {
    // The sample is held by reference, so it must outlive the returned function and every view
    // that stores it.
    return [&s](const QRect& r, QImage& target) {
        // The image is replaced before the painter opens on it; the painter, declared later,
        // closes before the caller reads the picture.
        target = QImage(r.size(), QImage::Format_RGB32);
        QPainter painter(&target);
        Canvas canvas(painter, true);
        // curPalette is dereferenced at each drawing, not when the function is made, so the
        // palette must exist for as long as pictures are drawn.
        PaletteSaveGuard printer(*curPalette, true);
        const SampleDrawContext sdc = SampleDrawContext::Create(&canvas, r.size(), &s);
        s.Draw(sdc, DrawModeNormal, false);
        return true;
    };
}

void BM_StaticTextReportToPdf(benchmark::State& state) {
    // Declared first, so it is destroyed last, after the view and the report that draw with the
    // palette.
    PaletteOwner palette;
    InitMetrique(0, 0);
    const TSample s = staticFootprint();
    TStaticReportView v;
    v.footprint = PrinterFootprint(s);
    // The cast comes before the division, which would otherwise drop the fraction of columns over
    // rows.
    v.propSample = double(s.NbrCptX) / s.NbrCptY;
    // i is captured by value because the functions are called after this loop has ended.
    for (int i = 0; i < 6; ++i)
        v.charts[std::size_t(i)] = {[](bool) {}, [i] { return chart({292, 224}, i); }};
    v.footTypes = {chart({90, 70}, 1), chart({90, 70}, 2), chart({90, 70}, 3)};
    v.surfaceText = QStringLiteral("Surface : 181 cm²");
    v.scaleVisible = true;
    v.scale = chart({24, 345}, 4);
    // The figures are computed once, outside the timing; only their formatting into text is timed
    // below.
    StaticImageFigures(s, 70, v.figures);
    TReportData data;
    data.patNom = QStringLiteral("LEFÈVRE");
    data.patPrenom = QStringLiteral("Anaïs");
    TReportOptions options;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("static.pdf"));
    for (auto _ : state) {
        TReport r = BuildRefertoSta(v, data, options);
        // The memo is looked up by its item name and filled after the report is built and before
        // it is written, so the composed text is part of the measured page.
        r.Item(QStringLiteral("ppRefMemo")).text = FormatRefertoSta(v.figures, 5);
        WriteReportPdf(r, file);
    }
    // Read after the loop, while the temporary folder still exists: the size is that of the last
    // iteration's file.
    state.counters["pdf_bytes"] = double(QFileInfo(file).size());
}

// The static analysis report: the same footprint, six charts built from chart values as the
// screen's and drawn at three times their layout size, the examination column.
void BM_StaticReportToPdf(benchmark::State& state) {
    PaletteOwner palette;
    InitMetrique(0, 0);
    const TSample s = staticFootprint();
    TStaticReportView v;
    v.footprint = PrinterFootprint(s);
    v.propSample = double(s.NbrCptX) / s.NbrCptY;
    TChartData donut{TChartData::Donut, QStringLiteral("Surface par cadran (cm²)"), {{}}, 90};
    // Fills the single series with 30, 35, 40 and 45, while red rises from 0 to 120 and blue falls
    // from 200 to 80.
    for (int q = 0; q < 4; ++q)
        donut.series[0].push_back({QString(), 30.0 + 5 * q, QColor(40 * q, 120, 200 - 40 * q)});
    // The bars start as a copy of the donut and keep its first two values, 30 and 35.
    TChartData bars = donut;
    bars.kind = TChartData::Bar;
    bars.series[0].resize(2);
    for (int i = 0; i < 6; ++i) {
        // Slots 0, 2 and 4 get the donut and 1, 3 and 5 the bars; each function keeps its own copy
        // of the data.
        const TChartData data = i % 2 == 0 ? donut : bars;
        v.charts[std::size_t(i)] = {[](bool) {}, [data] { return DonutPicture(data, QSize(370, 200)); }};
    }
    v.surfaceText = QStringLiteral("Surface=181 cm²");
    v.scaleVisible = true;
    v.scale = chart({24, 345}, 4);
    TReportData data;
    data.patNom = QStringLiteral("LEFÈVRE");
    data.patPrenom = QStringLiteral("Anaïs");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("static_analysis.pdf"));
    for (auto _ : state)
        WriteReportPdf(BuildStatic(v, data, TReportOptions{}), file);
    state.counters["pdf_bytes"] = double(QFileInfo(file).size());
}

// The dynamic reports: the feet in printer colours at their pictures' sizes, the phase donuts,
// the calculation bars and the curves built from curve values as the screen's. Target: the
// one-page report under 300 ms on one core; the three-page synthesis is measured beside it.
TDynReportView DynamicView(const TSample& s) {
    // The view keeps a reference to the sample through its render function, so the caller's sample
    // must live as long as the view.
    TDynReportView v;
    const TImageSave draw = PrinterFootprint(s);
    // Foot, image, mode and flag are ignored: each request draws the same static footprint, and
    // only the size changes the work.
    v.render = [draw](TFoot, int, TDrawModes, bool, QSize size) {
        QImage target;
        draw(QRect(QPoint(0, 0), size), target);
        return target;
    };
    v.phases = true;
    v.phasesLeft = v.phasesRight = {TChartData::Donut,
                                    QString(),
                                    {{{"T3", 20, Qt::red}, {"T2", 60, Qt::green}, {"T1", 20, Qt::blue}}},
                                    90};
    v.captions = {QStringLiteral("Surface (cm²) :"), QStringLiteral("P.Max (g/cm²) :"),
                  QStringLiteral("P.Moy (g/cm²) :"), QStringLiteral("Durée (ms) :")};
    // Four values per foot, as many as there are captions.
    v.bars.Left = {95, 420, 1200, 620};
    v.bars.Right = {99, 400, 1150, 600};
    TCurveData curve;
    curve.title = QStringLiteral("Forces - Pied gauche");
    curve.bottomTitle = QStringLiteral("Images");
    curve.bottomWhole = true;
    curve.series.push_back({QStringLiteral("Series1"), Qt::red, 2, {}});
    // The 62 points follow a sine around 50 and stay between 10 and 90: k = 16 gives about 90, k =
    // 47 about 10.
    for (int k = 1; k <= 62; ++k)
        curve.series[0].points.emplace_back(k, 50 + 40 * std::sin(k / 10.0));
    v.grX = v.grY = curve;
    v.synthese2.fill(curve);
    v.typeLeft.fill(curve);
    v.typeRight.fill(curve);
    // One positive and one negative input, so the two panels are computed from values of opposite
    // sign.
    v.cpeiLeft = ComputeCpeiPanel(800, false, tfLeft);
    v.cpeiRight = ComputeCpeiPanel(-300, false, tfRight);
    return v;
}

void BM_DynamicReportToPdf(benchmark::State& state) {
    PaletteOwner palette;
    InitMetrique(0, 0);
    const TSample s = staticFootprint();
    // The view is made once, untimed; building the report and writing it are repeated in the loop.
    const TDynReportView v = DynamicView(s);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dynamic.pdf"));
    for (auto _ : state)
        WriteReportPdf(BuildDyn2(v, TReportData{}, TReportOptions{}, 0), file);
    state.counters["pdf_bytes"] = double(QFileInfo(file).size());
}

// Uses the same view as the one-page report, so the two times differ by the report built, not by
// its data.
void BM_DynamicSynthesisToPdf(benchmark::State& state) {
    PaletteOwner palette;
    InitMetrique(0, 0);
    const TSample s = staticFootprint();
    const TDynReportView v = DynamicView(s);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("synthesis.pdf"));
    for (auto _ : state)
        WriteReportPdf(BuildSynthDyn(v, TReportData{}, TReportOptions{}, 0, QStringLiteral("Texte")), file);
    state.counters["pdf_bytes"] = double(QFileInfo(file).size());
}

} // namespace

// No iteration count is fixed here, so the library chooses how many times each report is written.
BENCHMARK(BM_StaticTextReportToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaticReportToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DynamicReportToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DynamicSynthesisToPdf)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Must be set before the QApplication is constructed, which is when Qt picks its platform; it
    // lets the run work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the charts are graphics widgets
    // QApplication has already removed the arguments it knows from argc and argv, so the library
    // parses what remains.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
