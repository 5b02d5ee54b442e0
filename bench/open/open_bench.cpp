// The opening of a stored measurement as the practitioner meets it: the first one of a new
// process (the first measurement opened after the program's start, the screen that opens after
// a capture) beside the openings that follow it in the same process.
//
// Each case makes a program folder with one measurement (bench/open/child, "prepare"), then
// starts the program in a new process ("open"): up to its main window shown and the plate
// ready, untimed; then the measurement is opened as the browser's "Valider" opens it (the
// analysis page, TfmLoad.ChangeMesure: the database read, the screen of its kind built and the
// window drawn), timed, once and then again. Each iteration is a new process.
//
// Counters: first_ms (median over the iterations of the first opening of a process),
// warmed_ms (median of the openings after it), first_over_warmed (their ratio; the goal is
// 1.5 at most), first_faults / warmed_faults (page faults of those openings), and ms, the
// warmed opening, with reference_ms and ratio against a bare Qt dialog shown and painted in
// this process in the same run.
#include "bench/common/ratio.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_open";
    static char* argv[] = {name, nullptr};
    if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance())) return *running;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

double BareDialogMs() {
    App();
    return benchratio::MedianMs([] {
        QDialog d;
        d.show();
        d.repaint();
        QCoreApplication::processEvents();
    });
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
    const double reference = BareDialogMs();
    const int seconds = int(state.range(0));
    constexpr int kAgain = 5;
    QTemporaryDir folder;
    QString error;
    const QString prepared =
        RunChild({QStringLiteral("prepare"), folder.path(), QString::fromLatin1(kind), QString::number(seconds)},
                 error);
    const QString key = prepared.trimmed().section('=', 1);
    if (key.isEmpty()) {
        Skip(state, "prepare: " + error);
        return;
    }
    std::vector<double> first, again, firstFaults, againFaults;
    for (auto _ : state) {
        const QString out =
            RunChild({QStringLiteral("open"), folder.path(), key, QString::number(kAgain)}, error);
        if (out.isEmpty()) {
            Skip(state, "open: " + error);
            return;
        }
        for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
            const bool isFirst = line.startsWith(QStringLiteral("first"));
            (isFirst ? first : again).push_back(Field(line, QStringLiteral("ms")));
            (isFirst ? firstFaults : againFaults).push_back(Field(line, QStringLiteral("faults")));
        }
    }
    const double firstMs = benchratio::Median(first), warmedMs = benchratio::Median(again);
    state.counters["first_ms"] = firstMs;
    state.counters["warmed_ms"] = warmedMs;
    state.counters["first_over_warmed"] = warmedMs > 0 ? firstMs / warmedMs : 0;
    state.counters["first_faults"] = benchratio::Median(firstFaults);
    state.counters["warmed_faults"] = benchratio::Median(againFaults);
    state.counters["ms"] = warmedMs;
    state.counters["reference_ms"] = reference;
    state.counters["ratio"] = reference > 0 ? warmedMs / reference : 0;
}

// Static and dynamic measurements hold one image, or one step of each foot: one length each.
BENCHMARK_CAPTURE(BM_OpenMeasurement, Static, "S")->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenMeasurement, Dynamic, "D")->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenMeasurement, Posture, "P")
    ->Arg(10)->Arg(60)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenMeasurement, Walkway, "T")
    ->Arg(10)->Arg(60)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenMeasurement, Treadmill, "R")
    ->Arg(10)->Arg(60)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
