#pragma once

// The exchange library's translation contexts: one struct per context of the library's catalogue, declared
// once for the files that show its texts, which are compiled together (docs/development.md). The context
// names are those of the catalogue.

#include <QCoreApplication>

// The coupling's texts.
struct TCouplingTx {
    Q_DECLARE_TR_FUNCTIONS(TCoupling)
};

// The export files' texts (the context of the export class).
struct TCadenoExportTx {
    Q_DECLARE_TR_FUNCTIONS(TCadenoExport)
};
