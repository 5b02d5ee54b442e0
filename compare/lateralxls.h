#pragma once
// The medio-lateral workbook "Exporter dans Excel" (TfmXLExpLat) of the comparison's
// medio-lateral screen: for each of the screen's four quantities, a curve sheet (the
// lateral-minus-medial curves of both feet of each slot) and a quotient sheet (the
// lateral/medial quotients of both feet for every image of each slot and the global image),
// each with the acquisition block of the filled. The values are the screen's own: its curves
// and its quotients for the quantity, which the export sets and gives back. The choice dialog
// and the run of the export are in compare/lateralxlsdialog.h.
#include "app/core/xlsvalues.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

class TfmAnaLateral;

// A slot's measurement as the sheets write it.
struct TLatXlsSlot {
    TXlsAcqValues values;
    int nbImages = 0;
};
using TLatXlsSlots = std::array<std::optional<TLatXlsSlot>, 2>;

QString LatCurveSheetName(const QString& quantity);    // "Forces Médio-Latéral"
QString LatQuotientSheetName(const QString& quantity); // "Quotients Forces"
// Rows 1 .. 12: the captions in column A and each filled slot's values in its group column
// offset + 2 + w x (k - 1), k counting the filled filled.
void LatAcqSheet(TWorksheet& ws, const TLatXlsSlots& filled, const TXlsCaptions& c, int w, int offset);
// One curve sheet, quantity q of the screen.
void LatGraphSheet(TWorksheet& ws, TfmAnaLateral& screen, int q, const TLatXlsSlots& filled, bool appending);
// One quotient sheet, quantity q of the screen.
void LatIndiceSheet(TWorksheet& ws, TfmAnaLateral& screen, int q, const TLatXlsSlots& filled, bool appending);
