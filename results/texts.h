#pragma once

// The results library's translation contexts: one struct per context of the library's catalogue, declared
// once for the files that show its texts, which are compiled together (docs/development.md). The context
// names are those of the catalogue.

#include <QCoreApplication>

// The texts of the comparison values.
struct CompareValuesTx {
    Q_DECLARE_TR_FUNCTIONS(CompareValues)
};

// The texts of the dynamic values and their phases.
struct DynamicValuesTx {
    Q_DECLARE_TR_FUNCTIONS(DynamicValues)
};

// The texts of the posture values.
struct PostureValuesTx {
    Q_DECLARE_TR_FUNCTIONS(PostureValues)
};

// The texts of the running views.
struct RunViewTx {
    Q_DECLARE_TR_FUNCTIONS(RunView)
};

// The texts of the static values.
struct StaticValuesTx {
    Q_DECLARE_TR_FUNCTIONS(StaticValues)
};

// The texts of the walkway values.
struct WalkValuesTx {
    Q_DECLARE_TR_FUNCTIONS(WalkValues)
};

// The texts of the zone views.
struct ZoneViewsTx {
    Q_DECLARE_TR_FUNCTIONS(ZoneViews)
};
