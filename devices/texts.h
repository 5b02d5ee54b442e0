#pragma once

// The devices library's translation contexts: one struct per context of the library's catalogue, declared
// once for the files that show its texts, which are compiled together (docs/development.md). The context
// names are those of the catalogue.

#include <QCoreApplication>

// The texts of the plates that reach the user.
struct TPlateTx {
    Q_DECLARE_TR_FUNCTIONS(TPlate)
};
