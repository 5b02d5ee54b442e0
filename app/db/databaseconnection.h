#pragma once
// Where the practice database is and how to reach it, creation of a new database file, and
// the process environment the embedded Firebird engine needs.
//
// Embedded mode (no server host): the database file is opened in-process by the Firebird
// engine that the client library loads; only one process can have the file open at a time.
// Server mode: the file is reached through a Firebird server, named by host and port.
#include "app/db/schema.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QSqlDatabase;

// Connection settings, filled by the start-up from the main settings file.
struct TDatabaseSettings {
    QString host;       // empty: embedded, the file is opened in-process
    int port = 3050;    // server port (server mode only)
    QString dataFolder; // folder of the database file (on the server in server mode)
    QString fileName = QStringLiteral("DBVantri.fdb");
    QString user = QStringLiteral("SYSDBA");
    QString password; // server mode only; embedded needs none

    bool Embedded() const { return host.isEmpty(); }
    // Database path as the engine sees it: data folder + file name.
    QString DatabasePath() const;
    // Connection string of the client library: "host/port:path" or the path alone.
    QString ConnectionString() const;
};

// Sets the engine's lock and temporary folders to private per-user folders, unless the
// environment already names them. Firebird's shared default lock folder is created with
// permissions that shut out every other user, so without this the first user to open a
// database embedded would lock everyone else out. Must run before the client library first
// opens a database in the process; called by the functions below.
void PrepareFirebirdEnvironment();

// The messages of a Firebird status vector (ISC_STATUS_ARRAY), joined by " - ".
QString FirebirdStatusText(const std::intptr_t* status);

enum class TDatabaseState { Exists, Missing };

// Whether the database file exists, asked of the engine (or server) that would open it.
// Throws TDatabaseError when the database cannot be reached for another reason (server
// down, wrong password, not a database), so that a fault never passes for a missing file.
TDatabaseState ProbeDatabase(const TDatabaseSettings& settings);

// Creates a new database file with the complete current schema and its CLEFS row. In
// embedded mode the data folder is created when missing and the database is built under a
// temporary name and renamed when complete, so an interrupted creation never leaves a
// half-built "DBVantri.fdb". Throws TDatabaseError; nothing is left behind on failure.
void CreateDatabase(const TDatabaseSettings& settings, TSchemaLayout layout = TSchemaLayout::Current);
// The same with another schema: `buildSchema` creates the tables on the new, open database
// (throwing TDatabaseError on failure).
void CreateDatabase(const TDatabaseSettings& settings, const std::function<void(QSqlDatabase&)>& buildSchema);

// Opens a Qt connection named `connectionName` (QIBASE driver, UTF-8). Throws TDatabaseError.
void OpenConnection(const TDatabaseSettings& settings, const QString& connectionName);

// An attachment to the database through the client library's own API (no Qt connection, so
// any thread may make it and another release it). While one is held, the database stays open
// in the process: a Qt connection opened then is made at once, without starting the engine or
// opening the file again.
class TDatabaseAttachment {
public:
    ~TDatabaseAttachment(); // detaches
    TDatabaseAttachment(const TDatabaseAttachment&) = delete;
    TDatabaseAttachment& operator=(const TDatabaseAttachment&) = delete;

    // Attaches to the database, creating it first (CreateDatabase) when it is missing. Throws
    // TDatabaseError with the texts ProbeDatabase and CreateDatabase give.
    static std::unique_ptr<TDatabaseAttachment> Attach(const TDatabaseSettings& settings);

private:
    TDatabaseAttachment() = default;
    std::uintptr_t handle_ = 0; // the client library's database handle
};
