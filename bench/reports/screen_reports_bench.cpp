// Reports of stored measurements at any length: from the screen showing the measurement to the
// PDF file written (the report's view taken from the screen, the report built, its pages
// painted), as a ratio to writing the same pages empty in the same run. Targets: under 300 ms
// at the standard lengths (60 s posture, 30 s treadmill, 10 s walkway) and for a dynamic
// measurement, under 500 ms at 300 s. The dynamic diabetic-foot synthesis is printed as its
// menu prints it (PrintSynthDyn(1), the text accepted as composed), to a PDF file through the
// print redirect, from the dynamic screen with its zone and medio-lateral pages.
#include "analyses/anamrvx.h"
#include "analyses/anarun.h"
#include "analyses/anazone.h"
#include "analysis/anadyn.h"
#include "analysis/anapost.h"
#include "analysis/anasta.h"
#include "app/records/loadmesure.h"
#include "bench/common/ratio.h"
#include "bench/model/recordings.h"
#include "compare/analateral.h"
#include "compare/forms.h"
#include "model/acquisition.h"
#include "model/palette.h"
#include "model/settings.h"
#include "program/reportforms.h"
#include "reports/printcore.h"
#include "reports/printdynscreen.h"
#include "reports/printmono.h"
#include "reports/printreferto.h"
#include "reports/printrun.h"
#include "reports/printwalkway.h"
#include "reports/reportrender.h"
#include "results/openmeasurement.h"
#include "tests/model/gaitfixture.h"
#include "tests/model/memoryrow.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// The same pages with nothing on them.
TReport EmptyPages(TReport r) {
    for (TReportBand* band : {&r.header, &r.title, &r.summary, &r.footer})
        band->items.clear();
    for (TReportPage& page : r.pages)
        page.detail.items.clear();
    return r;
}

// Writes the report built by `build` (view, build, pages) with its ratio to the empty pages.
void ReportWithRatio(benchmark::State& state, const std::function<TReport()>& build) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf")),
                  empty = dir.filePath(QStringLiteral("empty.pdf"));
    const TReport pages = EmptyPages(build());
    const double reference = benchratio::MedianMs([&] { WriteReportPdf(pages, empty); });
    benchratio::RunWithRatio(state, reference, [&] { WriteReportPdf(build(), file); });
    if (qEnvironmentVariableIsSet("VANTRI_BENCH_KEEP"))
        QFile::copy(file, qEnvironmentVariable("VANTRI_BENCH_KEEP"));
    state.counters["pages"] = pages.PageCount();
    state.counters["pdf_bytes"] = double(QFileInfo(file).size());
}

MemoryRow Row(const QString& type, TAcquisition& acq, int frames, int freq, int plate, int vitesse) {
    MemoryRow row;
    row.Fields = {{"PK_MES", 1},
                  {"TYPE", type},
                  {"NBIMAGE", frames},
                  {"FREQUENCE", freq},
                  {"DUREE", frames * 1000 / freq},
                  {"ID_PLA", plate},
                  {"VITESSE", vitesse},
                  {"DATA", TgAcquisition::Compress(TgAcquisition::Payload(acq))}};
    return row;
}

// Two feet standing on a 48 x 48 plate, their load swaying with frame i.
TSample PostureFrame(int i) {
    TSample s;
    s.SetBuffer(48, 48, 8, 8);
    const double a = 0.25 * std::sin(i * 0.05), b = 0.15 * std::cos(i * 0.03);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const double cx = x < 24 ? 12 : 36, dx = (x - cx) / 6.0, dy = (y - 24) / 16.0;
            if (dx * dx + dy * dy >= 1) continue;
            const double f = 1 + (y < 24 ? a : -a) + (x < 24 ? b : -b);
            s.Buffer[std::size_t(x + y * 48)] =
                std::uint8_t(std::min(255.0, 60 + 120 * (1 - dx * dx - dy * dy) * f));
        }
    return s;
}

struct Host {
    PaletteOwner palette;
    TfmAnalyse host{OpenMeasurement(), nullptr};
    Host() {
        InitMetrique(0, 0);
        CurFilter = 5;
    }
    void Show() {
        host.resize(1600, 900);
        host.show();
        QApplication::processEvents();
    }
    void Open(TTypeAcq kind, int frames, double prop) {
        OpenMeasurement().InitFromDB();
        TAnalyseState s;
        s.NbImages = frames;
        s.CurImage = frames + 1;
        s.PropSample = prop;
        host.ShowLoaded(kind, s);
        host.InitNavigation(kind);
        host.Draw();
        QApplication::processEvents();
    }
};

void BM_PostureReportToPdf(benchmark::State& state) {
    Host h;
    auto* screen = new TfmAnaPost(h.host, OpenMeasurement(), h.host.Screens);
    h.host.AddScreen(screen);
    h.Show();
    const int frames = int(state.range(0)) * 100;
    TAcqPosturo acq;
    for (int i = 0; i < frames; ++i)
        acq.SampleList.Add(std::make_unique<TSample>(PostureFrame(i)));
    MemoryRow row = Row(QStringLiteral("P"), acq, frames, 100, 1515, 0);
    gTblAcquisition = &row;
    h.Open(taPosturo, frames, 1.0);
    ReportWithRatio(state, [&] { return BuildPosturo(CurrentPosturoReportView(), {}, {}); });
    OpenMeasurement().Clear();
    gTblAcquisition = nullptr;
}
BENCHMARK(BM_PostureReportToPdf)->Arg(10)->Arg(60)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WalkwayReportToPdf(benchmark::State& state) {
    Host h;
    h.host.AddScreen(new TfmAnaMrvx(h.host, OpenMeasurement(), h.host.Screens));
    h.Show();
    gaitfixture::Gait g;
    g.X = 192;
    g.StepLength = 380;
    g.Frames = int(state.range(0)) * 200;
    TAcqTrack acq;
    acq.SampleList = gaitfixture::record(g);
    MemoryRow row = Row(QStringLiteral("T"), acq, g.Frames, 200, 1484, 0);
    acq.SampleList = TSampleList{};
    gTblAcquisition = &row;
    h.Open(taMarvex, g.Frames, 3.0);
    ReportWithRatio(state, [&] {
        return BuildMrvxDetail(
            WalkReportViewOf(*OpenMeasurement().Walkway(), OpenMeasurement().Choices(), h.host.Poids()), {},
            {});
    });
    OpenMeasurement().Clear();
    gTblAcquisition = nullptr;
}
BENCHMARK(BM_WalkwayReportToPdf)->Arg(10)->Arg(60)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(5);

// range(0) seconds of a treadmill at 4 km/h; range(1): 0 the per-step report, 1 the synthesis.
void BM_TreadmillReportToPdf(benchmark::State& state) {
    Host h;
    TRunScreen* screen = AddRunningScreens(h.host, OpenMeasurement());
    h.Show();
    gaitfixture::Gait g;
    g.X = 128;
    g.Frames = int(state.range(0)) * 200;
    g.Cadence = 105;
    g.Steps = int(state.range(0)) * 105 / 60 - 1;
    g.StanceSteps = 1.2f;
    g.FirstHeel = 720;
    g.BeltMmPerFrame = 4.0f / 3.6f * 1000.0f / 200.0f;
    TAcqRunning acq;
    acq.SampleList = gaitfixture::record(g);
    MemoryRow row = Row(QStringLiteral("R"), acq, g.Frames, 200, 1482, 4000);
    acq.SampleList = TSampleList{};
    gTblAcquisition = &row;
    h.Open(taRunning, g.Frames, 2.0);
    h.host.LoadedKey = 1; // the measurement's key, as the browser leaves it
    screen->glob->T_Vitesse->setText(QStringLiteral("4"));
    screen->glob->InitRun(h.host.LoadedKey, false);
    h.host.pcAnalyse->setCurrentIndex(7);
    QApplication::processEvents();
    if (!screen->pas->Filled()) state.SkipWithError("the step page is not filled");
    const bool synthesis = state.range(1) == 1;
    ReportWithRatio(state, [&] {
        const TRunReportView v = RunReportViewOf(RunValuesOfRun(true), true);
        return synthesis ? BuildSynthRun(v, {}, {}) : BuildRunPas(v, {}, {});
    });
    h.host.pcAnalyse->setCurrentIndex(0);
    OpenMeasurement().Clear();
    gTblAcquisition = nullptr;
}
BENCHMARK(BM_TreadmillReportToPdf)
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({30, 0})
    ->Args({30, 1})
    ->Args({60, 0})
    ->Args({60, 1})
    ->Args({300, 0})
    ->Args({300, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The diabetic-foot synthesis of a dynamic measurement (one step of each foot, 200 frames at
// 100 Hz on 64 x 64 cells), printed from the dynamic screen as its menu prints it.
void BM_DynamicDiabeticFootReportToPdf(benchmark::State& state) {
    Host h;
    h.host.AddScreen(new TfmAnaSta(h.host, OpenMeasurement(), h.host.Screens));
    h.host.AddScreen(new TfmAnaDyn(h.host, OpenMeasurement(), h.host.Screens));
    DockZonePage(h.host, OpenMeasurement());
    DockMedLat(h.host, *new TfmAnaLateral(nullptr), OpenMeasurement());
    const bool expert = modeExpert;
    modeExpert = true; // the zone page's tab shows
    h.Show();
    TAcqDynamique acq;
    acq.SampleLeft = benchrec::Step(false);
    acq.SampleRight = benchrec::Step(true);
    const int frames = acq.SampleLeft.Count();
    MemoryRow row = Row(QStringLiteral("D"), acq, frames, 100, 1521, 0);
    gTblAcquisition = &row;
    fmAnalyse = &h.host;
    ConnectPrintToAnalysis();
    RefertoEditor = [](const QString&, const QString& text) { return text; };
    QTemporaryDir dir;
    PrintRedirect = TPrintRedirect(dir.path());
    h.Open(taDynamic, frames, 1.0);
    h.host.LoadedKey = 1; // the measurement's key, as the browser leaves it
    const TReport pages = EmptyPages(PrintSynthDyn(1));
    const QString empty = dir.filePath(QStringLiteral("empty.pdf"));
    const double reference = benchratio::MedianMs([&] { WriteReportPdf(pages, empty); });
    benchratio::RunWithRatio(state, reference, [&] { PrintSynthDyn(1); });
    state.counters["pages"] = pages.PageCount();
    if (!PrintRedirect.files.empty())
        state.counters["pdf_bytes"] = double(QFileInfo(PrintRedirect.files.back()).size());
    if (qEnvironmentVariableIsSet("VANTRI_BENCH_KEEP") && !PrintRedirect.files.empty())
        QFile::copy(PrintRedirect.files.back(), qEnvironmentVariable("VANTRI_BENCH_KEEP"));
    PrintRedirect = TPrintRedirect{};
    RefertoEditor = nullptr;
    modeExpert = expert;
    OpenMeasurement().Clear();
    fmAnalyse = nullptr;
    gTblAcquisition = nullptr;
}
BENCHMARK(BM_DynamicDiabeticFootReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
