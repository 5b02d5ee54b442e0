/*
 * Runs database jobs one at a time on a background thread, in the order they were posted. Post
 * fills the queue and starts the thread at the first job; Loop takes the jobs off and runs them.
 * The connection and its session are opened and closed only inside jobs, so they stay on that
 * thread, as Qt SQL requires. Run and Close wait for their job through a mutex, a condition and a
 * flag on the caller's own stack.
 */
#include "app/db/dbwriter.h"

#include "app/db/database.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>

#include <atomic>
#include <chrono>

namespace {
// Connection names must be unique in the process; the first writer made gets a name ending in
// "-writer-1".
std::atomic<int> writerCounter{0};
}

TDbWriter::TDbWriter(TF_Data& data)
    : QObject(&data), mainConnection_(data.Session().ConnectionName()),
      connection_(QStringLiteral("%1-writer-%2").arg(mainConnection_).arg(++writerCounter)) {}

TDbWriter::~TDbWriter() {
    if (!thread_.joinable()) return;
    // Queued before stop_ is set, so the closing runs on the writer's thread, after the jobs
    // already waiting.
    Post([this] { CloseConnection(); });
    {
        const std::lock_guard<std::mutex> hold(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void TDbWriter::Loop() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock<std::mutex> hold(lock_);
            wake_.wait(hold, [this] { return stop_ || !queue_.empty(); });
            // Empty here means that stop_ is set; jobs queued before the stop have all been run.
            if (queue_.empty()) return;
            work = std::move(queue_.front());
            queue_.erase(queue_.begin());
        }
        // The lock is released by now, so others can post while the job runs.
        work();
    }
}

void TDbWriter::Post(std::function<void()> work) {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        queue_.push_back(std::move(work));
        // Started under the lock, so that two first posts cannot both start a thread.
        if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    }
    wake_.notify_all();
}

void TDbWriter::OpenConnection() {
    if (session_ && session_->Database().isOpen()) return;
    if (!QSqlDatabase::contains(connection_)) QSqlDatabase::cloneDatabase(mainConnection_, connection_);
    // With false, database() does not open the connection itself, and a failure of open() below
    // can be reported.
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.isOpen() && !db.open())
        throw TDatabaseError(QCoreApplication::translate(
                                 "TDatabase", "Ouverture d'une seconde connexion à la base impossible : %1")
                                 .arg(db.lastError().text())
                                 .toStdString());
    if (!session_) session_ = std::make_unique<TDbSession>(connection_);
}

void TDbWriter::CloseConnection() {
    if (!QSqlDatabase::contains(connection_)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isOpen()) {
            if (session_ && session_->Depth() > 0) db.rollback();
            db.close();
        }
    }
    // The handle above has gone out of scope and the session goes next: removeDatabase wants no
    // user of the connection left.
    session_.reset();
    QSqlDatabase::removeDatabase(connection_); // on the thread that made it
}

void TDbWriter::Warm(std::function<void(TDbSession&)> prepare) {
    Post([this, prepare = std::move(prepare)] {
        try {
            OpenConnection();
            if (prepare) prepare(*session_);
        } catch (const std::exception&) {
            // The write that needs it opens it again and reports the failure.
        }
    });
}

void TDbWriter::Close() {
    if (!thread_.joinable()) return;
    // After the jobs already queued.
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    Post([&] {
        CloseConnection();
        const std::lock_guard<std::mutex> hold(m);
        done = true;
        cv.notify_all();
    });
    std::unique_lock<std::mutex> hold(m);
    cv.wait(hold, [&] { return done; });
}

void TDbWriter::Run(const std::function<void(TDbSession&)>& job, const std::function<void()>& whileWaiting) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr failure;
    Post([&] {
        try {
            OpenConnection();
            job(*session_);
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard<std::mutex> hold(m);
        // Set and signalled under m, so the caller cannot wake and destroy m and cv while they are
        // still in use here.
        done = true;
        cv.notify_all();
    });
    std::unique_lock<std::mutex> hold(m);
    if (whileWaiting) {
        // The calling thread's events are served as they fall due, every 5 ms at most apart.
        hold.unlock();
        // m is free during the call, so the job can finish without waiting for the events.
        whileWaiting();
        hold.lock();
        while (!cv.wait_for(hold, std::chrono::milliseconds(5), [&] { return done; })) {
            hold.unlock();
            whileWaiting();
            hold.lock();
        }
    } else {
        cv.wait(hold, [&] { return done; });
    }
    hold.unlock();
    if (failure) std::rethrow_exception(failure);
}

TDbWriter& DbWriter(TF_Data& data) {
    if (auto* w = data.findChild<TDbWriter*>(QString(), Qt::FindDirectChildrenOnly)) return *w;
    return *new TDbWriter(data);
}
