#pragma once
// The database module's write thread: long writes (a measurement's payload of several
// megabytes, its commit) run there, on a connection of the thread's own, while the GUI thread
// keeps drawing. A Qt SQL connection belongs to the thread that made it, so the thread clones
// the module's connection (same database, same settings) the first time it is used, and keeps
// it for the next writes: a second attachment of the same process to the embedded engine.
//
// Rows written here are not seen by the module's tables until they read again (Refresh).
//
// Ownership: the writer is a child of its TF_Data (DbWriter finds or makes it); it owns its
// thread and that thread's connection. The module closes the connection when it closes its own
// (CloseAll), so that nothing holds the database file open then; the next use opens it again.
#include "app/db/datatable.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class TF_Data;

class TDbWriter : public QObject {
    Q_OBJECT
public:
    explicit TDbWriter(TF_Data& data);
    ~TDbWriter() override; // waits for the job under way, closes the connection, joins

    // Starts the thread and opens its connection without waiting for it, so that a first write
    // finds them ready; `prepare`, when given, then runs with the session: what the first write
    // would otherwise do for the first time in the process (a failure is left to that write).
    void Warm(std::function<void(TDbSession&)> prepare = {});
    // Runs `job` on the write thread with its session (a transaction is the job's to open), and
    // returns once it has ended; an exception it raised is raised again here. Meanwhile the
    // calling thread runs `whileWaiting` every few milliseconds (serving its events).
    void Run(const std::function<void(TDbSession&)>& job, const std::function<void()>& whileWaiting = {});
    // Runs `work` on the write thread after the jobs already queued, without waiting for it.
    void Queue(std::function<void()> work) { Post(std::move(work)); }
    // Closes the thread's connection (at the end of the job under way).
    void Close();

private:
    void Loop();
    void Post(std::function<void()> work);
    void OpenConnection();
    void CloseConnection();

    QString mainConnection_;
    QString connection_;
    std::unique_ptr<TDbSession> session_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::vector<std::function<void()>> queue_;
    bool stop_ = false;
    std::thread thread_;
};

// The writer of `data` (made at the first call).
TDbWriter& DbWriter(TF_Data& data);

// Rows written through a session of another thread, outside the table's cursor, with the
// column rules of the table (types, ranges, text blobs). `values` are by column name.
// Throws TDatabaseError.
QVariant NextKeyThrough(TDbSession& session, const TTableDef& def);
void InsertThrough(TDbSession& session, const TTableDef& def,
                   const std::vector<std::pair<QString, QVariant>>& values);
void UpdateThrough(TDbSession& session, const TTableDef& def, const QVariant& key,
                   const std::vector<std::pair<QString, QVariant>>& values);
// Compiles, without running them, the statements NextKeyThrough and InsertThrough run for the
// table, so that the engine has read the table's description before the first write.
void PrepareInsertThrough(TDbSession& session, const TTableDef& def);
