/*
 * Attaches to the database on a worker thread and keeps the outcome for other threads to read.
 * Start launches Run, which stores the attachment or the error text under the mutex, sets
 * finished_, and only then wakes Wait and emits the signal. Release joins the thread before it
 * drops the attachment.
 */
#include "app/db/databaseopening.h"

#include "app/db/schema.h"

TDatabaseOpening::TDatabaseOpening(const TDatabaseSettings& settings, std::function<void()> afterEngine,
                                   QObject* parent, bool startNow)
    : QObject(parent), settings_(settings), afterEngine_(std::move(afterEngine)) {
    if (startNow) Start();
}

void TDatabaseOpening::Start() {
    // The thread stays joinable after Run returns, until Release joins it; from then on finished_
    // is what stops a second start.
    if (thread_.joinable() || Finished()) return;
    // The engine's environment is set here, on the caller's thread, before the engine starts.
    PrepareFirebirdEnvironment();
    thread_ = std::thread([this] { Run(); });
}

TDatabaseOpening::~TDatabaseOpening() {
    Release();
}

void TDatabaseOpening::Run() {
    std::unique_ptr<TDatabaseAttachment> attachment;
    QString failure;
    try {
        attachment = TDatabaseAttachment::Attach(settings_);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // Runs after a failed attachment too, and before finished_ is set.
    if (afterEngine_) afterEngine_();
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        attachment_ = std::move(attachment);
        failure_ = failure;
        finished_ = true;
    }
    done_.notify_all();
    emit finished();
}

bool TDatabaseOpening::Finished() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return finished_;
}

void TDatabaseOpening::Wait() {
    Start();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return finished_; });
}

QString TDatabaseOpening::Failure() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
}

void TDatabaseOpening::Release() {
    if (thread_.joinable()) thread_.join();
    const std::lock_guard<std::mutex> lock(mutex_);
    attachment_.reset();
}
