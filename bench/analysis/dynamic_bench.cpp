// The dynamic screen: a stored step of each foot (200 frames of 64 x 64 per foot) from its
// DATA blob, read as the loader reads it, to the screen with its results, every curve choice
// built and the feet drawn.
#include "analysis/anadyn.h"
#include "app/records/loadmesure.h"
#include "bench/common/shown.h"
#include "model/acquisition.h"
#include "model/datarow.h"
#include "model/palette.h"
#include "model/settings.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QComboBox>
#include <QMap>
#include <QStackedWidget>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kFrames = 200;
constexpr int kSide = 64;
constexpr int kDynamicPlate = 1515;

// A MESURE row in memory.
class Row : public TDataRow {
public:
    // Keyed by field name; a name that was never set reads back as an invalid QVariant, since
    // QMap::value inserts nothing.
    QMap<QString, QVariant> values;
    QVariant FieldByName(const QString& f) override { return values.value(f); }
    void SetField(const QString& f, const QVariant& v) override { values[f] = v; }
    bool Editing() const override { return false; }
    void Edit() override {}
    void Post() override {}
};

// Builds frame i as an ellipse of cells with a pressure band sliding along it: the band's centre c
// runs from y = 56 at i = 0 to y = 8 at i = 199, while load rises from about 0.4 to about 1 in
// mid-step and falls back.
TSample StepFrame(int i, bool mirrored) {
    TSample s;
    s.SetBuffer(kSide, kSide, 8, 8);
    const double c = 56 - 48.0 * i / (kFrames - 1), load = 0.4 + 0.6 * std::sin(M_PI * (i + 0.5) / kFrames);
    // These bounds are the box around the ellipse centred on (32, 32) with half-axes 10 and 24, so
    // the cells outside it are left as SetBuffer made them.
    for (int y = 8; y < 56; ++y)
        for (int x = 22; x < 42; ++x) {
            const double dx = (x - 32) / 10.0, dy = (y - 32) / 24.0;
            if (dx * dx + dy * dy >= 1) continue;
            const double d = (y - c) / 12.0;
            // The largest possible value is 160 * 1 * 1.25 * 1 = 200, so the clamp to 255 below
            // acts only if these factors are raised.
            const double v = 160 * load * (0.25 + std::exp(-d * d)) * (1 - dx * dx * 0.5);
            // Mirroring sends column x to 63 - x, for example 23 to 40, so both feet come from one
            // formula.
            s.Buffer[std::size_t(mirrored ? kSide - 1 - x : x) + std::size_t(y) * kSide] =
                std::uint8_t(std::min(255.0, v));
        }
    return s;
}

void BM_StoredDynamicToScreen(benchmark::State& state) {
    InitMetrique(0, 0);
    CurFilter = 5;
    PaletteOwner palette;
    // Filled and compressed once ahead of the loop, so neither is timed.
    TAcqDynamique src;
    for (int i = 0; i < kFrames; ++i) {
        src.SampleLeft.Add(std::make_unique<TSample>(StepFrame(i, false)));
        src.SampleRight.Add(std::make_unique<TSample>(StepFrame(i, true)));
    }
    Row row;
    row.values = {{QStringLiteral("TYPE"), QStringLiteral("D")},
                  {QStringLiteral("DATA"), TgAcquisition::Compress(TgAcquisition::Payload(src))},
                  {QStringLiteral("FREQUENCE"), 100},
                  {QStringLiteral("DUREE"), kFrames * 10},
                  {QStringLiteral("ID_PLA"), kDynamicPlate},
                  {QStringLiteral("NBIMAGE"), kFrames}};
    // The loader reads through this global pointer to a local row: the row must outlive the loop,
    // and the pointer is reset before the function returns.
    gTblAcquisition = &row;
    TfmAnalyse host(OpenMeasurement(), nullptr);
    auto* dyn = new TfmAnaDyn(host, OpenMeasurement(), host.Screens);
    host.AddScreen(dyn);
    host.resize(1600, 900);
    host.show();
    QApplication::processEvents();
    for (auto _ : state) {
        OpenMeasurement().InitFromDB();
        benchshown::ShowOpenMeasurement(host, 1.0);
        host.Draw();
        // Every other curve choice built as the reports build them.
        for (int graph = dgSurfaces; graph <= dgSynthese2; ++graph)
            benchmark::DoNotOptimize(BuildDynCurves(graph, *OpenMeasurement().Dynamic(), dyn->View.resDynLeft,
                                                    dyn->View.resDynRight, dyn->CurveOptions(),
                                                    dyn->View.ForceMax));
        benchmark::DoNotOptimize(dyn->ImgRight->Picture.constBits());
    }
    OpenMeasurement().Clear();
    gTblAcquisition = nullptr;
}
BENCHMARK(BM_StoredDynamicToScreen)->Unit(benchmark::kMillisecond);

} // namespace
