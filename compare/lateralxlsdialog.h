#pragma once
// The choice dialog of the medio-lateral workbook (TfmXLExpLat) and the run of its export from
// the comparison's medio-lateral screen; the sheets it writes are in compare/lateralxls.h.
#include "analyses/xlsexport.h"
#include "compare/lateralxls.h"

#include <functional>
#include <vector>

class TF_Data;
class TfmAnaLateral;
class TfmCompChild;

class TfmXLExpLat : public TXlsChoiceDialog {
    Q_OBJECT
public:
    // The captions of both families are the entries of the screen's quantity list.
    explicit TfmXLExpLat(TfmAnaLateral& screen, QWidget* parent = nullptr);
    std::vector<QCheckBox*> cbGraph, cbIndice;
};

// Runs the chosen export on the screen's filled; returns the file written (empty: none).
QString ExportLateral(TfmAnaLateral& screen, TfmXLExpLat& dialog, const TLatXlsSlots& filled);
// Enables the screen's export button: it checks that workbooks can be written, then shows the
// dialog; `filled` gives the values of the measurements in the screen's slots at the click.
void WireLateralExport(TfmAnaLateral& screen, std::function<TLatXlsSlots()> filled);
// The same on the comparison's screen: `children` gives the comparison set, whose child
// IdMesDyn - 1 fills a slot.
void WireLateralExport(TfmAnaLateral& screen, TF_Data& data,
                       std::function<std::vector<TfmCompChild*>()> children);
