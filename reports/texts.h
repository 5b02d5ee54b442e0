#pragma once

// The reports library's translation contexts: one struct per context of the library's catalogue, declared
// once for the files that show its texts, which are compiled together (docs/development.md). The context
// names are those of the catalogue.

#include <QCoreApplication>

// The referral letter's texts.
struct TF_PrintRefertoTx {
    Q_DECLARE_TR_FUNCTIONS(TF_PrintReferto)
};

// The report sheets' texts.
struct TF_Print2Tx {
    Q_DECLARE_TR_FUNCTIONS(TF_Print2)
};
