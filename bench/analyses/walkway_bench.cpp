// The walkway screen: a stored 10 s walkway pass at 200 Hz on 192 x 64 sensors, from its
// compressed payload (the DATA column) to the walkway screen drawn offscreen with its results,
// curves and contact-time diagram, and its accumulated contact-time view. Target: under 60 ms
// on one core.
#include "analyses/anamrvx.h"
#include "app/records/loadmesure.h"
#include "bench/common/shown.h"
#include "bench/model/recordings.h"
#include "model/acquisition.h"
#include "model/palette.h"
#include "model/settings.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QBuffer>
#include <QStackedWidget>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kWalkway = 1484; // 192 x 64 sensors

QByteArray StoredWalkway() {
    TAcqTrack acq;
    acq.SampleList = benchrec::Walkway10s();
    return TgAcquisition::Compress(TgAcquisition::Payload(acq));
}

// Reads the stored payload as the loader does and makes it the current measurement.
TAcquisition* Load(const QByteArray& stored) {
    const QString code = QStringLiteral("T");
    auto acq = TgAcquisition::Create(code);
    QByteArray payload = TgAcquisition::Inflate(
        stored, TgAcquisition::DeclaredPayloadSize(stored, code, kWalkway, code), code);
    QBuffer buffer(&payload);
    buffer.open(QIODevice::ReadOnly);
    acq->ReadFromStream(buffer);
    acq->Freq = 200;
    acq->ID_Plate = kWalkway;
    auto* t = static_cast<TAcqTrack*>(acq.get());
    t->SampleList.Freq = 200;
    t->SampleList.ID_Plate = kWalkway;
    t->CompleteResults();
    OpenMeasurement().Install(std::move(acq));
    return OpenMeasurement().Get();
}

void BM_StoredWalkwayToScreen(benchmark::State& state) {
    InitMetrique(0, 0);
    PaletteOwner palette;
    TfmAnalyse host(OpenMeasurement(), nullptr);
    auto* screen = new TfmAnaMrvx(host, OpenMeasurement(), host.Screens);
    host.AddScreen(screen);
    host.resize(1600, 900);
    host.show();
    QApplication::processEvents();
    const QByteArray stored = StoredWalkway();
    for (auto _ : state) {
        Load(stored);
        benchshown::ShowOpenMeasurement(host, 3.0);
        host.Draw();
        // The synthetic views of the pass: contact time and load.
        globalDrawMode = DrawModeTime;
        host.DrawDynamicView();
        globalDrawMode = DrawModeLoad;
        host.DrawDynamicView();
        globalDrawMode = DrawModeNormal;
        benchmark::DoNotOptimize(screen->Image1->Annot.constBits());
        OpenMeasurement().Clear();
    }
}
BENCHMARK(BM_StoredWalkwayToScreen)->Unit(benchmark::kMillisecond);

} // namespace

// Widgets need the application object for the whole run: this program has its own main.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
