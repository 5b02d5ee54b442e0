#pragma once
// The longest gap between two runs of a timer of the GUI thread since the probe started or
// was restarted: how long the window could not answer. VANTRI_BENCH_GAPS prints every gap
// over 40 ms.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

struct StallProbe {
    QElapsedTimer clock;
    QTimer timer;
    qint64 last = 0, worst = 0;
    explicit StallProbe(int intervalMs) {
        clock.start();
        timer.setInterval(intervalMs);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            worst = std::max(worst, now - last);
            if (qEnvironmentVariableIsSet("VANTRI_BENCH_GAPS") && now - last > 40)
                qWarning("GAP %lld ms at %lld", now - last, now);
            last = now;
        });
        timer.start();
    }
    void Restart() {
        last = clock.elapsed();
        worst = 0;
    }
    // The worst gap, counting the one still open.
    qint64 Worst() {
        QCoreApplication::processEvents(); // the last tick
        return std::max(worst, clock.elapsed() - last);
    }
};
