// Screens at any recording length: a stored measurement read from its DATA column to its
// screen drawn whole (pictures and charts painted, as the window shows them), as a ratio to
// drawing the same empty host in the same run. Targets: under 50 ms at 60 s and under 100 ms
// at 300 s.
//   - the walkway screen of a pass of range(0) seconds at 200 Hz on 192 x 64 sensors;
//   - the two-zone analysis of a dynamic measurement (one step of each foot, 200 frames at
//     100 Hz on 64 x 64 cells);
//   - the treadmill's "Analyse des pas" tab of range(0) seconds at 200 Hz on 128 x 64 sensors,
//     belt at 4 km/h, 105 steps a minute (the unrolled track laid out, then the step page);
//   - one step of that page's animation, as a ratio to drawing the filled page.
// The screens' figures also give "opening_ms": the median time of reading the stored
// measurement within them (InitFromDB: the payload inflated and scanned, the results the
// loader completes, such as a walkway's footprints and contacts), before the screen shows it.
#include "analyses/anamrvx.h"
#include "analyses/anarun.h"
#include "analyses/anazone.h"
#include "analysis/anadyn.h"
#include "analysis/anasta.h"
#include "app/records/loadmesure.h"
#include "bench/common/exam.h"
#include "bench/common/ratio.h"
#include "bench/common/shown.h"
#include "bench/model/recordings.h"
#include "model/acquisition.h"
#include "model/palette.h"
#include "model/settings.h"
#include "results/openmeasurement.h"
#include "tests/model/gaitfixture.h"
#include "tests/model/memoryrow.h"

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The drawn window, kept as a picture to look at when VANTRI_BENCH_KEEP names a PNG file.
void Keep(const QPixmap& shot) {
    benchmark::DoNotOptimize(shot);
    if (qEnvironmentVariableIsSet("VANTRI_BENCH_KEEP")) shot.save(qEnvironmentVariable("VANTRI_BENCH_KEEP"));
}

// The measurement row the loader reads, with the recording's compressed payload.
MemoryRow Row(const QString& type, const TSampleList& rec, int plate, int vitesse) {
    auto acq = TgAcquisition::Create(type);
    if (auto* t = dynamic_cast<TAcqTrack*>(acq.get()))
        for (int k = 0; k < rec.Count(); ++k)
            t->SampleList.Add(std::make_unique<TSample>(rec.Get(k)));
    if (auto* r = dynamic_cast<TAcqRunning*>(acq.get()))
        for (int k = 0; k < rec.Count(); ++k)
            r->SampleList.Add(std::make_unique<TSample>(rec.Get(k)));
    MemoryRow row;
    row.Fields = {{"PK_MES", 1},
                  {"TYPE", type},
                  {"NBIMAGE", rec.Count()},
                  {"FREQUENCE", 200},
                  {"DUREE", rec.Count() * 5},
                  {"ID_PLA", plate},
                  {"VITESSE", vitesse},
                  {"DATA", TgAcquisition::Compress(TgAcquisition::Payload(*acq))}};
    return row;
}

TSampleList Walkway(int seconds) {
    gaitfixture::Gait g;
    g.X = 192;
    g.StepLength = 380;
    g.Frames = seconds * 200;
    return gaitfixture::record(g);
}

TSampleList Treadmill(int seconds) {
    gaitfixture::Gait g;
    g.X = 128;
    g.Frames = seconds * 200;
    g.Cadence = 105;
    g.Steps = seconds * 105 / 60 - 1;
    g.StanceSteps = 1.2f;
    g.FirstHeel = 720;
    g.BeltMmPerFrame = 4.0f / 3.6f * 1000.0f / 200.0f;
    return gaitfixture::record(g);
}

void BM_WalkwayScreenDrawn(benchmark::State& state) {
    InitMetrique(0, 0);
    CurFilter = 5;
    PaletteOwner palette;
    benchexam::Exam exam;
    TfmAnalyse host(OpenMeasurement(), &exam.data);
    auto* screen = new TfmAnaMrvx(host, OpenMeasurement(), host.Screens);
    host.AddScreen(screen);
    host.resize(1600, 900);
    host.show();
    QApplication::processEvents();
    const double reference = benchratio::MedianMs([&] { benchmark::DoNotOptimize(host.grab()); });
    MemoryRow row = Row(QStringLiteral("T"), Walkway(int(state.range(0))), 1484, 0);
    gTblAcquisition = &row;
    std::vector<double> opening;
    benchratio::RunWithRatio(state, reference, [&] {
        opening.push_back(benchratio::TimeMs([] { OpenMeasurement().InitFromDB(); }));
        benchshown::ShowOpenMeasurement(host, 3.0);
        host.Draw();
        Keep(host.grab());
        OpenMeasurement().Clear();
    });
    gTblAcquisition = nullptr;
    state.counters["opening_ms"] = benchratio::Median(opening);
}
BENCHMARK(BM_WalkwayScreenDrawn)->Arg(10)->Arg(60)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(5);

// The analysis host with the running screens, shown at 1600 x 900.
struct RunningHost {
    const bool ready = (InitMetrique(0, 0), CurFilter = 5, true); // before the palette
    PaletteOwner palette;
    benchexam::Exam exam;
    TfmAnalyse host{OpenMeasurement(), &exam.data};
    TRunScreen* screen = nullptr;
    RunningHost() {
        screen = AddRunningScreens(host, OpenMeasurement());
        host.resize(1600, 900);
        host.show();
        QApplication::processEvents();
    }
};

// The stored treadmill measurement shown on the host as the browser opens it, with the belt's
// speed as the raw view shows it (the track is laid out with it); returns the milliseconds of
// reading it.
double OpenTreadmill(TfmAnalyse& host, TRunScreen& screen) {
    const double opening = benchratio::TimeMs([] { OpenMeasurement().InitFromDB(); });
    benchshown::ShowOpenMeasurement(host, 2.0);
    host.LoadedKey = 1; // the measurement's key, as the browser leaves it
    screen.glob->T_Vitesse->setText(QStringLiteral("4"));
    return opening;
}

void BM_TreadmillStepsScreenDrawn(benchmark::State& state) {
    RunningHost shown;
    TfmAnalyse& host = shown.host;
    TRunScreen* screen = shown.screen;
    const double reference = benchratio::MedianMs([&] { benchmark::DoNotOptimize(host.grab()); });
    MemoryRow row = Row(QStringLiteral("R"), Treadmill(int(state.range(0))), 1482, 4000);
    gTblAcquisition = &row;
    int steps = 0;
    std::vector<double> opening;
    benchratio::RunWithRatio(state, reference, [&] {
        opening.push_back(OpenTreadmill(host, *screen));
        screen->glob->InitRun(host.LoadedKey, false);
        host.pcAnalyse->setCurrentIndex(7);
        if (!screen->pas->Filled()) state.SkipWithError("the step page is not filled");
        Keep(host.grab());
        steps = int(screen->pas->View.steps[0].size() + screen->pas->View.steps[1].size());
        host.pcAnalyse->setCurrentIndex(0);
        OpenMeasurement().Clear();
    });
    gTblAcquisition = nullptr;
    state.counters["steps"] = steps;
    state.counters["opening_ms"] = benchratio::Median(opening);
}
BENCHMARK(BM_TreadmillStepsScreenDrawn)
    ->Arg(10)
    ->Arg(30)
    ->Arg(60)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The step page's animation: one step of the two step feet through their images with the page
// drawn, as a ratio to drawing the same filled page in the same run.
void BM_TreadmillStepsAnimationStep(benchmark::State& state) {
    RunningHost shown;
    TfmAnalyse& host = shown.host;
    TRunScreen* screen = shown.screen;
    MemoryRow row = Row(QStringLiteral("R"), Treadmill(int(state.range(0))), 1482, 4000);
    gTblAcquisition = &row;
    OpenTreadmill(host, *screen);
    screen->glob->InitRun(host.LoadedKey, false);
    host.pcAnalyse->setCurrentIndex(7);
    TfmAnaRunPas& pas = *screen->pas;
    if (!pas.Filled()) state.SkipWithError("the step page is not filled");
    pas.Navigate(1);
    QApplication::processEvents();
    const double reference = benchratio::MedianMs([&] { Keep(pas.grab()); });
    benchratio::RunWithRatio(state, reference, [&] {
        pas.TimerTick();
        Keep(pas.grab());
    });
    host.pcAnalyse->setCurrentIndex(0);
    OpenMeasurement().Clear();
    gTblAcquisition = nullptr;
}
BENCHMARK(BM_TreadmillStepsAnimationStep)->Arg(60)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TwoZoneScreenDrawn(benchmark::State& state) {
    InitMetrique(0, 0);
    CurFilter = 5;
    PaletteOwner palette;
    benchexam::Exam exam;
    TfmAnalyse host(OpenMeasurement(), &exam.data);
    host.AddScreen(new TfmAnaSta(host, OpenMeasurement(), host.Screens));
    host.AddScreen(new TfmAnaDyn(host, OpenMeasurement(), host.Screens));
    TfmAnaZone* zone = DockZonePage(host, OpenMeasurement());
    host.resize(1600, 900);
    host.show();
    QApplication::processEvents();
    const double reference = benchratio::MedianMs([&] { benchmark::DoNotOptimize(host.grab()); });
    TAcqDynamique acq;
    acq.SampleLeft = benchrec::Step(false);
    acq.SampleRight = benchrec::Step(true);
    const int frames = acq.SampleLeft.Count();
    MemoryRow row;
    row.Fields = {{"PK_MES", 1},
                  {"TYPE", "D"},
                  {"NBIMAGE", frames},
                  {"FREQUENCE", 100},
                  {"DUREE", frames * 10},
                  {"ID_PLA", 1521},
                  {"DATA", TgAcquisition::Compress(TgAcquisition::Payload(acq))}};
    gTblAcquisition = &row;
    fmAnalyse = &host;
    int key = 0;
    benchratio::RunWithRatio(state, reference, [&] {
        OpenMeasurement().InitFromDB();
        TAnalyseState s;
        s.NbImages = frames;
        s.CurImage = frames + 1;
        s.PropSample = 1.0;
        host.ShowLoaded(taDynamic, s);
        host.LoadedKey = ++key; // another measurement each time, as the browser leaves it
        host.InitNavigation(taDynamic);
        host.Draw();
        host.pcAnalyse->setCurrentWidget(host.TS_ZONE);
        zone->ZoneButtonClick(C_ANA_2);
        Keep(host.grab());
        host.pcAnalyse->setCurrentIndex(0);
        OpenMeasurement().Clear();
    });
    gTblAcquisition = nullptr;
    fmAnalyse = nullptr;
}
BENCHMARK(BM_TwoZoneScreenDrawn)->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace
