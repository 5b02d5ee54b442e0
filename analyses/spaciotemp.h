#pragma once
// "Calculs Spatio-Temporels" (TfmSpacioTemp): the spatio-temporal parameters of up to four
// walkway measurements as left/right tables (step, cycle, single- and double-support, swing
// and stride durations, step and cycle lengths, progression angle).
//
// Shown modally for the loaded walkway measurement (mode 1) or for the walkway measurements of
// a set (any other mode above 0); with a mode of 0 or below it only fills its grids, which the
// walkway reports read. Each grid's content is kept in Grids (the plain values of
// SpacioTempGrid) and shown in the matching table.
#include "results/walkview.h"

#include <QDialog>

#include <array>
#include <vector>

class QLabel;
class QTableWidget;
class TAcquisition;

// A measurement of the set with what the panel titles show of it.
struct TSpacioSource {
    const TAcquisition* Acq = nullptr; // only walkway measurements fill a grid
    QString NomPat, DateMes, HeureMes;
};

class TfmSpacioTemp : public QDialog {
    Q_OBJECT
public:
    explicit TfmSpacioTemp(QWidget* parent = nullptr); // FormCreate
    // Mode 1: grid 1 from source `active` (nothing when there is none), one panel, no title.
    // Other modes: the walkway measurements among the first four sources fill grids 1, 2, ...
    // in order. Above 0 the window is shown modally and its result returned; else 0.
    int ShowModal(int ModeAffichage, const std::vector<TSpacioSource>& sources, int active = 0);
    // Grid numGrid (1..4) from a source; nothing unless it is exactly a walkway measurement.
    void updateGrid(int numGrid, const TSpacioSource& source);
    void SetLabels();
    // Number of grids filled by the last ShowModal.
    int Filled = 0;

    std::array<TSpacioTempGrid, 4> Grids;
    std::array<QTableWidget*, 4> sg{};
    std::array<QLabel*, 4> Label{};
    std::array<QWidget*, 4> Panel{};

private:
    void showGrid(int numGrid);
};
