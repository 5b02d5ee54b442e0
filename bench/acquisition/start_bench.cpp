// The program's start up to its login window, with the simulated board (TORVO15, 48 x 48, on
// USB) configured, repeated inside one process: units, settings files, translations, style,
// database (opened before the windows here, through OpenDatabase; main opens it behind them),
// login windows; the time from the start of those steps until the splash with its login
// panel has been shown and painted. The database engine is started once for the whole
// process; bench/startup times the start of a new process as a practitioner meets it. Two cases: the first
// start in a new program folder (the database is created) and a start after it (the database exists). The
// reference, measured in the same run, is a bare Qt dialog shown and painted; the ratio is start over
// reference. The counter plate_ready_ms says when, from the same start, the plate had been
// initialised behind the login window (its pauses are the board protocol's own, at full
// length).
#include "acquisition/configplate.h"
#include "acquisition/forms.h"
#include "app/shell/about.h"
#include "app/shell/hooks.h"
#include "app/shell/startup.h"
#include "bench/common/program_folder.h"
#include "bench/common/ratio.h"
#include "devices/plate.h"
#include "devices/torvo15.h"
#include "model/inifile.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

QApplication& StartBenchApp() {
    static int argc = 1;
    static char name[] = "bench_acquisition";
    static char* argv[] = {name, nullptr};
    if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance())) return *running;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A window shown and its first paint done.
void ShowAndPaint(QWidget& w) {
    w.show();
    w.repaint();
    QCoreApplication::processEvents();
}

double BareDialogMs() {
    return benchratio::MedianMs([] {
        QDialog d;
        ShowAndPaint(d);
    });
}

struct StartTimes {
    double loginMs = 0, plateReadyMs = 0;
};

// One start in `folder` up to the login window, then (untimed) until the plate is ready,
// and the end of the run.
StartTimes StartOnce(const QString& folder) {
    qputenv("VANTRI_HOME", folder.toLocal8Bit());
    StartTimes t;
    QElapsedTimer clock;
    clock.start();
    {
        TVantriStartup st(OpenMeasurement());
        st.ShowError = [](const QString&) {};
        st.InitUnits();
        st.CreateSettingsFiles();
        st.LoadTranslations();
        st.ApplyStyle();
        if (st.OpenDatabase() != TVantriStartup::rsRun) return t;
        st.CreateLoginWindows();
        QCoreApplication::processEvents();
        t.loginMs = double(clock.nsecsElapsed()) / 1e6;
        while (!(ActivePlate && ActivePlate->InterfaceInitialized) && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        t.plateReadyMs = double(clock.nsecsElapsed()) / 1e6;
    }
    return t;
}

void Report(benchmark::State& state, double referenceMs, const std::vector<double>& login,
            const std::vector<double>& ready) {
    const double ms = benchratio::Median(login);
    state.counters["ms"] = ms;
    state.counters["reference_ms"] = referenceMs;
    state.counters["ratio"] = referenceMs > 0 ? ms / referenceMs : 0;
    state.counters["plate_ready_ms"] = benchratio::Median(ready);
}

void BM_StartToLoginWindow(benchmark::State& state, bool firstStart) {
    StartBenchApp();
    RegisterPlateConfigForms();
    const double referenceMs = BareDialogMs();
    std::unique_ptr<SimBoardProgramFolder> kept;
    if (!firstStart) {
        kept = std::make_unique<SimBoardProgramFolder>();
        StartOnce(kept->dir.path()); // the first start, which makes the database
    }
    std::vector<double> login, ready;
    for (auto _ : state) {
        std::unique_ptr<SimBoardProgramFolder> fresh;
        if (firstStart) {
            state.PauseTiming();
            fresh = std::make_unique<SimBoardProgramFolder>();
            state.ResumeTiming();
        }
        const StartTimes t = StartOnce(firstStart ? fresh->dir.path() : kept->dir.path());
        if (t.loginMs <= 0) {
            state.SkipWithError("the database did not open");
            break;
        }
        login.push_back(t.loginMs);
        ready.push_back(t.plateReadyMs);
    }
    ShellHooks = TShellHooks{};
    Report(state, referenceMs, login, ready);
}
BENCHMARK_CAPTURE(BM_StartToLoginWindow, FirstStart, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_StartToLoginWindow, AfterFirstStart, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

} // namespace
