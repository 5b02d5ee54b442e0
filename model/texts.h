#pragma once

// The measurement model's translation contexts: one struct per context of the library's catalogue, declared
// once for the files that show its texts, which are compiled together (docs/development.md). The context
// names are those of the catalogue.

#include <QCoreApplication>

// The measurement model's texts.
struct TModelTx {
    Q_DECLARE_TR_FUNCTIONS(TModel)
};

// The static result's drawing texts.
struct TResStatTx {
    Q_DECLARE_TR_FUNCTIONS(TResStat)
};

// The track drawing's texts.
struct TResTrackTx {
    Q_DECLARE_TR_FUNCTIONS(TResTrack)
};

// The units' names.
struct UnitsTx {
    Q_DECLARE_TR_FUNCTIONS(Units)
};

// The zone computation's texts.
struct TZoneCalcTx {
    Q_DECLARE_TR_FUNCTIONS(TZoneCalc)
};
