#pragma once

// The platform library's translation contexts: one struct per context of the library's catalogue, declared
// once for the files that show its texts, which are compiled together (docs/development.md). The context
// names are those of the catalogue.

#include <QCoreApplication>

// The media back end's texts.
struct MediaBackendTx {
    Q_DECLARE_TR_FUNCTIONS(MediaBackend)
};

// The workbooks' texts.
struct TWorkbookTx {
    Q_DECLARE_TR_FUNCTIONS(TWorkbook)
};

// The video writer's texts.
struct TVideoWriterTx {
    Q_DECLARE_TR_FUNCTIONS(TVideoWriter)
};

// The texts of the system libraries loaded at their first use.
struct TSystemLibraryTx {
    Q_DECLARE_TR_FUNCTIONS(TSystemLibrary)
};
