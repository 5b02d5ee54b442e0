#pragma once

// The comparison library's translation contexts: one struct per context of the library's catalogue,
// declared once for the files that show its texts, which are compiled together (docs/development.md). The
// context names are those of the catalogue.

#include <QCoreApplication>

// The comparison composer's texts.
struct TComposerTx {
    Q_DECLARE_TR_FUNCTIONS(TComposer)
};

// The comparison print's texts.
struct TPrintCompTx {
    Q_DECLARE_TR_FUNCTIONS(TPrintComp)
};
