#pragma once
// "Exporter dans Excel" (TfmXLExp, single instance fmXLExp): the measurement workbook of the
// measurement loaded in the analysis host (dynamic "D", posture "P" or walkway "T"): a patient
// sheet, the calculated parameters, the centre-of-pressure coordinates and one sheet per chosen
// curve, each optionally headed by the acquisition block (rows 1 to 16).
//
// The workbook is written through the spreadsheet layer (platform/spreadsheet.h) as typed
// cells, from the values the screens show (the results library's views and curve builders), and opened
// with the desktop's default program. A new workbook is written into the documents folder under
// a name of its own; "Exporter dans un fichier existant" asks for a workbook this program wrote
// earlier, adds the blocks in free columns to the right of what its sheets hold (sheets it lacks
// are added at the end) and writes it again through a temporary file. A workbook written by
// another program is refused with a message and left untouched.
//
// The availability check (CheckExcel) asks whether workbooks can be written on this machine; when
// not, the callers show "L'exportation nécessite qu'Excel soit installé."
//
// Every value comes from the open measurement (OpenMeasurement()) and the current rows, computed
// through the results library as the screens compute theirs, with the screens' choices kept by
// the measurement's owner (the image shown, the posture split line) and the curve options of
// the run: the workbook is the same whether the analysis screens are there or not.
//
// Ownership: the dialog is a child of the main window, created once by the start-up.
#include "app/core/xlsvalues.h"
#include "model/globals.h"
#include "platform/spreadsheet.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QPushButton;
class TAcquisition;
class TF_Data;
class TfmAnalyse;
struct TCurveData;

// The message of an export that cannot write a workbook.
inline const QString& kMsgExcelMissing = kMsgXlsMissing;

// A screen text as a cell: a number when the whole text (blanks aside) is a number written with
// a point (as the screens format them), else the text itself; an empty text is an empty cell.
TCellValue XLCell(const QString& text);

// A block of rows: one caption and one value per row (the values may run past the captions).
struct TXLBlock {
    std::vector<TCellValue> captions, values;
};

// The patient block of the current PATIENT row: 16 rows, the note's further lines below row 16.
TXLBlock PatientBlock(TF_Data& data);
// The acquisition block of the current PATIENT, EXAMEN and MESURE rows: rows 1 to 16 (12 to 15
// empty), the measurement note on one line.
TXLBlock AcqBlock(TF_Data& data);
// The patient sheet (TfmXLExp.PatSheet without the dialog, for the other workbooks): names the
// sheet `sheetName`, sets column A to width 25, writes the captions in column A and the values in
// column B, or, when appending, in the first empty cell of row 1 from column B on.
void WritePatientSheet(TWorksheet& vWorksheet, TF_Data& data,
                       const QString& sheetName = QStringLiteral("Patient"), bool appending = false);
// The centres of pressure of a dynamic (left and right foot), posture (left, right, global) or
// walkway measurement (one pair of columns per whole footprint): a head row of captions, then
// one row per image of `images`, two empty cells where a path has ended or a frame has no load.
// Computed from the measurement alone (no window); empty for another kind.
TCellGrid CoordGrid(const TAcquisition& acq, int images);

// A curve block of one or two charts: the title line, the axis line, then one line per point of
// the first chart's first series, with the second chart's first series at the same index.
TCellGrid CurveBlock(const TCurveData& first, const TCurveData* second);

class TfmXLExp : public QDialog {
    Q_OBJECT
public:
    explicit TfmXLExp(QWidget* parent = nullptr); // FormCreate
    ~TfmXLExp() override;

    // Sets XL_OK (workbooks can be written) and clears CheckXL.
    static void CheckExcel();
    // The sheet named FeuilleNom, added after the last sheet when the workbook has none.
    static TWorksheet& RecupFeuille(TWorkbook& vXLWorkbook, const QString& FeuilleNom);

    // Prepares the boxes for the kind of the open measurement.
    void FormShow();
    // Checks (tag 1) or clears (tag 0) every visible box but cbExist.
    void B_SelectClick(int tag);
    // Writes the chosen items, opens the workbook and closes the dialog.
    void B_OKClick();
    // Number of chosen items (cbAcq is none).
    int ItemCount() const;
    // Writes the chosen items into a workbook: existing = appended to the sheets it holds.
    // `sheetDone` is called after each item's sheet.
    void WriteItems(TWorkbook& book, bool existing, const std::function<void()>& sheetDone = {});

    void PatSheet(TWorksheet& vWorksheet);
    void AcqSheet(TWorksheet& vWorksheet, int nbCol, int offset);
    void ParamMrvx(TWorksheet& vWorksheet);
    void ParamPost(TWorksheet& vWorksheet);
    void CoordSheet(TWorksheet& vWorksheet);
    void GraphSheet(TWorksheet& vWorksheet, int idxGraph);

    QString PatNom, ParamNom, CoordNom, SensorNom;
    QCheckBox *cbPat, *cbAcq, *cbCoord, *cbParam, *cbSensor;
    std::array<QCheckBox*, 6> cbGraph{};
    QCheckBox* cbExist;
    QPushButton *B_Select, *B_Efface, *B_OK, *B_Cancel;

    // Not a port: a test seam (the workbook dialog).
    // The existing workbook to add to (the open dialog by default); empty when cancelled. A seam
    // for the tests, not a port: the dialog's own file dialog. Its messages go through
    // ExchangePorts.DialogMessage.
    std::function<QString()> AskExistingFile;
    // Folder of new workbooks; when empty, KXdocPath (the temporary folder when that is missing).
    QString OutputFolder;
    // The workbook the last export wrote (empty when none).
    QString WrittenFile;
    // Whether the last export was stopped with "Annuler" of its waiting window ("fmXLExpProgress":
    // the sheets made, then the save); nothing is then written.
    bool Cancelled = false;

private:
    void ShowMessage(const QString& text);
    int firstRow() const;
    TTypeAcq kind() const;
    bool exist_ = false;
};

inline TfmXLExp* fmXLExp = nullptr;

// The analysis host's "Exporter les séries dans Excel": the availability check, the loaded row
// made current, then the dialog (registered with the exchange forms).
void ConnectXLExpToAnalysis(TfmAnalyse& host, TfmXLExp& dialog);
