#pragma once

// The analysis library's translation contexts: one struct per context of the library's catalogue, declared
// once for the files that show its texts, which are compiled together (docs/development.md). The context
// names are those of the catalogue.

#include <QCoreApplication>

// The annotations' texts.
struct TAnnotationsTx {
    Q_DECLARE_TR_FUNCTIONS(TAnnotations)
};
