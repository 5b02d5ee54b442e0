#pragma once
// The application object of vantri99 and the end of the run on a termination signal.
//
// TVantriApplication delivers every event as QApplication does, but an error that escapes
// what the event started (a click, a menu entry, a message of another program) stops there:
// it is reported to the user in a dialog and the program goes on, instead of ending.
//
// TQuitSignals turns SIGTERM and SIGINT into the signal quitRequested, delivered by the event
// loop: the signal handler only writes the signal's number into a socket pair (a self-pipe),
// which a QSocketNotifier reads. The database client library installs its own handlers of
// these signals when it is loaded (they shut its engine down under the running program), so
// Install() is called again once the database is open.
#include "app/dialogs/actionerror.h"

#include <QApplication>
#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

class TVantriApplication : public QApplication {
public:
    TVantriApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

class TQuitSignals : public QObject {
    Q_OBJECT
public:
    explicit TQuitSignals(QObject* parent = nullptr);
    ~TQuitSignals() override;
    // (Re)installs the handlers of SIGTERM and SIGINT; false when the system refuses.
    static bool Install();

signals:
    void quitRequested(int signalNumber);

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};
