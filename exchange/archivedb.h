#pragma once
// The database inside an exchange archive: the template tables (the practice tables of the
// same names with their columns in the archive's order; PATIENT without GUID_PAT, and no
// surrogate keys), their generators, creation of a new archive database in a private folder
// and opening of an archive database read from outside.
#include "app/db/schema.h"

#include <QSqlDatabase>
#include <QString>

#include <vector>

// Name of the database entry of an archive (found whatever its letter case on reading).
inline const QString kArchiveDatabaseName = QStringLiteral("DBExport.FDB");

// One template table: the main schema's table of the same name, restricted and ordered to
// the archive's columns. `key` is empty for the detail tables keyed by their master.
struct TArchiveTable {
    QString table;
    QString key;
    QString generator;
    QStringList columns;
    // Column definitions taken from the main schema.
    std::vector<TColumnDef> Definitions() const;
};

// The eleven template tables in the archive's order.
const std::vector<TArchiveTable>& ArchiveTables();
const TArchiveTable& ArchiveTable(const QString& table);

// Creates an empty archive database `folder`/kArchiveDatabaseName, opened embedded
// in-process (the file is the program's private scratch, never a server's). Throws
// TDatabaseError.
void CreateArchiveDatabase(const QString& folder);

// A Qt connection on an archive database file, removed when the object goes.
class TArchiveConnection {
public:
    // Opens `path` embedded. With `untrusted`, the file is first attached through the client
    // library with the database triggers off and refused when it holds any code or anything
    // beyond plain tables: triggers of any kind but the engine's own (those of CHECK
    // constraints included), procedures, functions, packages, views, external tables,
    // computed columns, secondary and shadow files. Throws TDatabaseError.
    TArchiveConnection(const QString& path, bool untrusted);
    ~TArchiveConnection();
    TArchiveConnection(const TArchiveConnection&) = delete;
    TArchiveConnection& operator=(const TArchiveConnection&) = delete;

    QSqlDatabase Database() const;
    // Closes the connection (the file can then be read or removed).
    void Close();

    // Column names of a table of the opened database (upper case, in position order).
    QStringList ColumnsOf(const QString& table);

private:
    QString name_;
};

// Checks an archive database file with the client library (see TArchiveConnection).
void CheckUntrustedDatabase(const QString& path);
