#pragma once

// The database module's translation contexts: one struct per context of the library's catalogue, declared
// once for the files that show its texts, which are compiled together (docs/development.md). The context
// names are those of the catalogue.

#include <QCoreApplication>

// The database's texts.
struct TDatabaseTx {
    Q_DECLARE_TR_FUNCTIONS(TDatabase)
};

// The tables' texts.
struct TDataTableTx {
    Q_DECLARE_TR_FUNCTIONS(TDataTable)
};

// The schema's texts.
struct SchemaTx {
    Q_DECLARE_TR_FUNCTIONS(Schema)
};
