#pragma once
// The slow part of opening the practice database, done on a thread of its own so that the
// start-up shows its login window meanwhile: the start of the embedded engine (the first
// attachment of the process loads and initialises it) and, on a first start, the creation of
// the database. The thread makes no Qt connection of the module's (a Qt SQL connection belongs
// to the thread that made it): it attaches through the client library and holds that
// attachment, so that the module's own connection, opened afterwards on the GUI thread
// (TF_Data::DataModuleCreate with this opening), is made at once.
//
// Ownership: the opening owns its thread and the attachment; its destructor waits for the
// thread (a creation under way is finished, never cut) and releases the attachment.
#include "app/db/databaseconnection.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TDatabaseOpening : public QObject {
    Q_OBJECT
public:
    // Starts the thread at once, or with `startNow` false at Start() (or at the first Wait()).
    // `afterEngine`, when set, runs on that thread once its work is done (the engine has then
    // put in whatever it puts in, such as its signal handlers).
    explicit TDatabaseOpening(const TDatabaseSettings& settings, std::function<void()> afterEngine = {},
                              QObject* parent = nullptr, bool startNow = true);
    ~TDatabaseOpening() override;

    const TDatabaseSettings& Settings() const { return settings_; }
    // Starts the thread when it has not started yet.
    void Start();
    bool Started() const { return thread_.joinable() || Finished(); }
    bool Finished() const;
    // Starts the thread if need be and blocks until its work is done.
    void Wait();
    // Empty when the database is there and attached; else the cause (the text of the
    // TDatabaseError that reaching or creating it raised). Valid once finished.
    QString Failure() const;
    // Waits for the thread and releases the attachment (once the module has its own
    // connection, or has failed).
    void Release();

signals:
    // Emitted from the opening's thread when its work is done (received queued).
    void finished();

private:
    void Run();

    const TDatabaseSettings settings_;
    // Not a port: what the caller gives this opening.
    const std::function<void()> afterEngine_;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    QString failure_;
    std::unique_ptr<TDatabaseAttachment> attachment_;
    std::thread thread_;
};
