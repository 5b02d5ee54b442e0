/*
 * Plays the device end of a serial line on the master side of a pseudo-terminal. The constructor
 * opens the pair and hangs a read notifier on the event loop; arriving bytes gather in pending_,
 * are cut into commands and answered through Write(). A start command sets the period and runs the
 * timer, which sends one count per tick until stop or Disconnect(). If the terminal cannot be
 * opened, master_ stays -1 and Write() refuses.
 */
#include "devices/simspeedsensor.h"

#include "model/trace.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

TSimPavo::TSimPavo(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        outstring(QStringLiteral("simulated speed sensor: no pseudo-terminal (errno %1)").arg(errno));
        if (master_ >= 0) ::close(master_);
        master_ = -1;
        return;
    }
    char name[128] = {};
    if (ptsname_r(master_, name, sizeof name) != 0) {
        ::close(master_);
        master_ = -1;
        return;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    // Non-blocking, so that neither a read nor a write on the master can hold up the event loop.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TSimPavo::onReadable);
    connect(timer_, &QTimer::timeout, this, [this] { Write(QByteArray::number(PeriodCount()) + "\r\n"); });
}

// At 25 counts a second and a 100 ms period each call adds 2.5: from the starting 0.5 the reports
// run 3, 2, 3, 2.
int TSimPavo::PeriodCount() {
    if (CountsPerSecond <= 0) return Count;
    carried_ += CountsPerSecond * interval_ / 1000.0;
    const double whole = std::floor(carried_);
    carried_ -= whole;
    return int(whole);
}

TSimPavo::~TSimPavo() {
    Disconnect();
}

bool TSimPavo::Write(const QByteArray& bytes) {
    if (master_ < 0) return false;
    return ::write(master_, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
}

void TSimPavo::Disconnect() {
    timer_->stop();
    // The notifier goes before the descriptor it watches is closed.
    notifier_.reset();
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

void TSimPavo::onReadable() {
    char buffer[256];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) {
        // EIO: the slave side is not open at the moment; look again a little later
        // rather than being woken without pause.
        if (n < 0 && errno == EIO) {
            notifier_->setEnabled(false);
            QTimer::singleShot(20, this, [this] {
                // Disconnect() may have removed the notifier during the 20 ms.
                if (notifier_) notifier_->setEnabled(true);
            });
        }
        return;
    }
    Received.append(buffer, n);
    pending_.append(buffer, n);
    // Commands end with line feed and carriage return.
    for (qsizetype end; (end = pending_.indexOf("\n\r")) >= 0;) {
        const QString cmd = QString::fromLatin1(pending_.left(end));
        pending_.remove(0, end + 2);
        Commands << cmd;
        command(cmd);
    }
}

void TSimPavo::command(const QString& cmd) {
    if (cmd == QLatin1String("init")) {
        Write(InitAnswer);
    } else if (cmd == QLatin1String("resetmrvx")) {
        Write(ResetAnswer);
    } else if (cmd.startsWith(QLatin1String("start_"))) {
        bool ok = false;
        const int n = cmd.mid(6).toInt(&ok);
        // Any other period gets no echo and leaves a running timer as it was.
        if (!ok || n < 1 || n > 20) return;
        interval_ = n * 100;
        carried_ = 0.5; // the belt is anywhere between two marks
        Write(cmd.toLatin1() + "\r\n");
        timer_->start(interval_);
    } else if (cmd == QLatin1String("stop")) {
        timer_->stop();
    }
}
