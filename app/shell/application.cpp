#include "app/shell/application.h"

#include "model/trace.h"

#include <QMessageBox>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <exception>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

// --- Errors of user actions -----------------------------------------------------------------

TVantriApplication::TVantriApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TVantriApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& ex) {
        ReportActionError(QString::fromUtf8(ex.what()));
    } catch (...) {
        ReportActionError(QStringLiteral("unknown error"));
    }
    return false;
}

// --- Termination signals --------------------------------------------------------------------

namespace {

// The self-pipe: [0] written by the handler, [1] read by the notifier. Created once, kept
// for the whole run (a handler may still run while the program ends).
int selfPipe[2] = {-1, -1};

extern "C" void OnQuitSignal(int number) {
    const int saved = errno;
    const char c = static_cast<char>(number);
    [[maybe_unused]] const ssize_t n = ::write(selfPipe[0], &c, 1);
    errno = saved;
}

bool MakeSelfPipe() {
    if (selfPipe[0] >= 0) return true;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
    for (int fd : fds)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    selfPipe[0] = fds[0];
    selfPipe[1] = fds[1];
    return true;
}

} // namespace

TQuitSignals::TQuitSignals(QObject* parent) : QObject(parent) {
    if (!MakeSelfPipe()) {
        outstring(QStringLiteral("Termination signals: no socket pair"));
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(selfPipe[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        char c = 0;
        int last = 0;
        while (::read(selfPipe[1], &c, 1) == 1)
            last = static_cast<unsigned char>(c);
        if (last != 0) emit quitRequested(last);
    });
    Install();
}

TQuitSignals::~TQuitSignals() {
    // Back to the default action; the pipe stays for a handler that may still be running.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(SIGTERM, &dfl, nullptr);
    ::sigaction(SIGINT, &dfl, nullptr);
}

bool TQuitSignals::Install() {
    if (!MakeSelfPipe()) return false;
    struct sigaction sa {};
    sa.sa_handler = &OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &sa, nullptr) == 0 && ::sigaction(SIGINT, &sa, nullptr) == 0;
}
