#pragma once
// The workbooks of the zone page:
// - the ten-zone workbook (ExportXL): a patient sheet, the centre-of-pressure path of each
//   foot ("COP"), one sheet per curve kind of the ten-zone analysis ("Force by Zone",
//   "Area by Zone", "Impulse by Zone"), the "Matrix" sheet, and an empty seventh sheet;
// - the twelve-zone sequence export (TfmXLExpSeq): one sheet per chosen quantity of the
//   twelve-zone analysis with one column per chosen zone, for every image of the foot and the
//   global image.
// The sheets are filled from what the screens hold (TZone10View, TZone12View), never from a
// recomputation, and never through the clipboard: numbers are written as numbers.
#include "analyses/xlsexport.h"
#include "results/openmeasurement.h"
#include "results/zoneviews.h"

#include <QPointF>

#include <array>
#include <functional>
#include <vector>

class TfmAnaZone;

// --- Ten zones ----------------------------------------------------------------------------------

// The header values of the ten-zone sheets.
struct TZone10XlsInfo {
    QString date, time; // examination date, measurement time
    int freq = 0;
    int nbImages = 0;                   // images loaded in the analysis host; 0: headers only
    std::array<int, 2> count{};         // images of each foot
    std::array<double, 2> msPerImage{}; // each foot's own time step
    int matrixCols = 0;                 // columns of the left maximum image
    std::array<std::vector<QPointF>, 2>
        cop; // each foot's centre of pressure per image (sensors), NaN without load
};
// Milliseconds per image of a foot: the recording's time step 1000 / freq, both feet being
// sampled at the rate of the measurement; without a rate, the duration over the recording's
// image count; 0 when neither is known.
double MsPerImage(int freq, int dureeMs, int nbImage);
// The info of the loaded measurement (measurement.Dynamic(); the analysis host's rows and
// image count, or with no host the program's current rows and the measurement's image count).
TZone10XlsInfo CurrentZone10XlsInfo(const TOpenMeasurement& measurement);

// Rows 1 .. 13: the title, the measurement line, both scanning speeds and the left block.
void Zone10Header(TWorksheet& ws, const QString& title, const TZone10XlsInfo& info);
// "COP": the left foot's lines from row 15; the right block at 15 + left count + 2 and its
// lines 9 rows further down.
void xlExportCop(TWorksheet& ws, const TZone10XlsInfo& info);
// Zone sheets, kind 0 force, 1 area, 2 duration x pressure: the values of the curves of the
// screen (a missing or negative value an empty cell that keeps its column) and their sum.
void xlExportZone(TWorksheet& ws, const TZone10XlsInfo& info, const TZone10View& view, int kind);
// "Matrix": its header; no file of the program folder is read.
void xlExportMatrix(TWorksheet& ws, const TZone10XlsInfo& info);
// The seven sheets into the first seven sheets of `wb`, `patSheet` writing the first.
void Zone10Workbook(TWorkbook& wb, const TZone10XlsInfo& info, const TZone10View& view,
                    const std::function<void(TWorksheet&)>& patSheet);

// --- Twelve zones -------------------------------------------------------------------------------

// The acquisition block of the sequence export, rows 1 .. 13, values at column offset + 2.
struct TZone12XlsAcq {
    TXlsCaptions captions;
    TXlsAcqValues values;
    bool leftFoot = true;
};
void Zone12AcqSheet(TWorksheet& ws, const TZone12XlsAcq& acq, int offset);
// "Force (%)" gives "Force par zone": the caption up to the blank before its "(".
QString Zone12SheetName(const QString& caption);
// One quantity sheet: the image column at (15, offset + 2), then the chosen zones' columns.
// With `appending` the block goes two columns right of the last filled cell of row 15.
void Zone12GraphSheet(TWorksheet& ws, int quantity, const QString& caption, const zones::TZone12Result& r,
                      const std::array<bool, 12>& zonesChosen, const TZone12XlsAcq& acq, bool appending);

// The dialog of the twelve-zone sequence export.
class TfmXLExpSeq : public TXlsChoiceDialog {
    Q_OBJECT
public:
    // The quantity captions are the headers of the twelve-zone results grid.
    TfmXLExpSeq(const QStringList& quantities, QWidget* parent = nullptr);
    std::vector<QCheckBox*> cbGraph, cbZone;
};

// The export buttons of the zone page: the ten-zone workbook or the twelve-zone dialog, by the
// analysis shown. `patSheet` writes the patient sheet of the ten-zone workbook.
void WireZoneExports(TfmAnaZone& zone, std::function<void(TWorksheet&)> patSheet);
// The button's action, run by WireZoneExports; returns the file written (empty: none).
QString ExportZone10(TfmAnaZone& zone, const std::function<void(TWorksheet&)>& patSheet);
QString ExportZone12(TfmAnaZone& zone, TfmXLExpSeq& dialog);
