// The opening of a stored measurement as the practitioner meets it: the first one of a new
// process (the first measurement opened after the program's start, the screen that opens after
// a capture) beside the same opening in a process that has opened one already.
//
// Each case makes a program folder with two measurements of the same kind and length, one cell
// apart (bench/open/child, "prepare"), then starts the program in a new process ("open"): up to
// its main window shown and the plate ready, untimed; then the first measurement is opened as
// the browser's "Valider" opens it (the analysis page, TfmLoad.ChangeMesure: the database read,
// the inflating, the screen of its kind built and the window drawn), timed; then the second one
// the same way (the warmed opening: the same work, the process's first-time costs paid); then
// the second one again, whose stored bytes and frames the browser and the open measurement
// keep. Each iteration is a new process.
//
// Counters: first_ms (median over the iterations of the first opening of a process),
// warmed_ms (median of the other measurement's openings, which pay fresh memory as the first
// does), first_over_warmed (their ratio), again_ms (the measurement opened once more, its
// stored bytes and frames kept), first_faults / warmed_faults / again_faults (page faults of
// those openings), and ms, the first opening, with reference_ms, the opening again, and ratio,
// first over again (the goal is 1.5 at most).
#include "bench/common/ratio.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The application object the helper processes are started and waited for under.
void App() {
    static int argc = 1;
    static char name[] = "bench_open";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// The helper's standard output, or an empty text when it failed (its error output then).
QString RunChild(const QStringList& args, QString& error) {
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    // Another build of the helper (another version of the program) through VANTRI_BENCH_OPEN_CHILD.
    const QString child = qEnvironmentVariableIsSet("VANTRI_BENCH_OPEN_CHILD")
                              ? qEnvironmentVariable("VANTRI_BENCH_OPEN_CHILD")
                              : QStringLiteral(VANTRI_OPEN_CHILD);
    p.start(child, args);
    if (!p.waitForFinished(15 * 60 * 1000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = QString::fromLocal8Bit(p.readAllStandardError()).right(500);
        if (error.isEmpty()) error = QStringLiteral("the helper failed (%1)").arg(p.exitCode());
        return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The run's error (the library keeps the text's address, not the text).
void Skip(benchmark::State& state, const QString& why) {
    static std::string kept;
    kept = why.toStdString();
    state.SkipWithError(kept.c_str());
}

// "name=value" of a line of the helper.
double Field(const QString& line, const QString& name) {
    for (const QString& w : line.split(' ', Qt::SkipEmptyParts))
        if (w.startsWith(name + '=')) return w.mid(name.size() + 1).toDouble();
    return 0;
}

void BM_OpenMeasurement(benchmark::State& state, const char* kind) {
    App();
    const int seconds = int(state.range(0));
    constexpr int kAgain = 3;
    QTemporaryDir folder;
    QString error;
    const QString prepared = RunChild(
        {QStringLiteral("prepare"), folder.path(), QString::fromLatin1(kind), QString::number(seconds)},
        error);
    const QString key = QString::number(Field(prepared.trimmed(), QStringLiteral("key")));
    const QString other = QString::number(Field(prepared.trimmed(), QStringLiteral("other")));
    if (prepared.isEmpty() || key == "0" || other == "0") {
        Skip(state, "prepare: " + error);
        return;
    }
    std::vector<double> first, warmed, again, firstFaults, warmedFaults, againFaults;
    for (auto _ : state) {
        const QString out =
            RunChild({QStringLiteral("open"), folder.path(), key, other, QString::number(kAgain)}, error);
        if (out.isEmpty()) {
            Skip(state, "open: " + error);
            return;
        }
        for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
            const double ms = Field(line, QStringLiteral("ms")),
                         faults = Field(line, QStringLiteral("faults"));
            if (line.startsWith(QStringLiteral("first"))) {
                first.push_back(ms);
                firstFaults.push_back(faults);
            } else if (line.startsWith(QStringLiteral("other"))) {
                warmed.push_back(ms);
                warmedFaults.push_back(faults);
            } else if (line.startsWith(QStringLiteral("again"))) {
                again.push_back(ms);
                againFaults.push_back(faults);
            }
        }
    }
    const double firstMs = benchratio::Median(first), warmedMs = benchratio::Median(warmed),
                 againMs = benchratio::Median(again);
    state.counters["first_ms"] = firstMs;
    state.counters["warmed_ms"] = warmedMs;
    state.counters["first_over_warmed"] = warmedMs > 0 ? firstMs / warmedMs : 0;
    state.counters["again_ms"] = againMs;
    state.counters["first_faults"] = benchratio::Median(firstFaults);
    state.counters["warmed_faults"] = benchratio::Median(warmedFaults);
    state.counters["again_faults"] = benchratio::Median(againFaults);
    state.counters["ms"] = firstMs;
    state.counters["reference_ms"] = againMs;
    state.counters["ratio"] = againMs > 0 ? firstMs / againMs : 0;
}

// Static and dynamic measurements hold one image, or one step of each foot: one length each.
BENCHMARK_CAPTURE(BM_OpenMeasurement, Static, "S")
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenMeasurement, Dynamic, "D")
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenMeasurement, Posture, "P")
    ->Arg(10)
    ->Arg(60)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenMeasurement, Walkway, "T")
    ->Arg(10)
    ->Arg(60)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenMeasurement, Treadmill, "R")
    ->Arg(10)
    ->Arg(60)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The end of a capture as the practitioner waits for it: range(0) seconds of walking on the
// 64 x 64 board at 300 Hz (a minute is 73.7 MB of cells) left by the capture in the open
// measurement, then the acquisition page's save (the measurement stored and handed over open)
// up to the analysis page drawn, in a program started as main starts it (bench/open/child,
// "capture"). Counters: first_ms (the first capture of a process), ms (the captures after it),
// with reference_ms, the recording's payload built and compressed alone in the same process,
// and ratio = ms / reference_ms.
void BM_CaptureEndToAnalysis(benchmark::State& state) {
    const int seconds = int(state.range(0));
    constexpr int kAgain = 3;
    std::vector<double> first, again, payload;
    for (auto _ : state) {
        QTemporaryDir folder;
        QString error;
        const QString out = RunChild(
            {QStringLiteral("capture"), folder.path(), QString::number(seconds), QString::number(kAgain)},
            error);
        if (out.isEmpty()) {
            Skip(state, "capture: " + error);
            return;
        }
        for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
            const double ms = Field(line, QStringLiteral("ms"));
            if (line.startsWith(QStringLiteral("payload")))
                payload.push_back(ms);
            else if (line.startsWith(QStringLiteral("first")))
                first.push_back(ms);
            else if (line.startsWith(QStringLiteral("again")))
                again.push_back(ms);
        }
    }
    const double againMs = benchratio::Median(again), reference = benchratio::Median(payload);
    state.counters["first_ms"] = benchratio::Median(first);
    state.counters["ms"] = againMs;
    state.counters["reference_ms"] = reference;
    state.counters["ratio"] = reference > 0 ? againMs / reference : 0;
}
BENCHMARK(BM_CaptureEndToAnalysis)
    ->Arg(10)
    ->Arg(60)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

} // namespace
