#pragma once
// What the sequence exports of the zone page and of the medio-lateral screen share on the
// screen side: the choice dialog "Exporter dans Excel" with its families of check boxes, and
// the run of an export (the workbook chosen or created, filled, saved through a temporary file
// and opened with the desktop's program). The values and captions the sheets write are in
// app/core/xlsvalues.h.
//
// The user's choices of files go through XlsFileChoice(), which tests replace.
#include "app/core/xlsvalues.h"
#include "platform/spreadsheet.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QPushButton;
class TF_Data;

// The choice dialog "Exporter dans Excel": families of check boxes, checked at first; the box
// "Exporter dans un fichier existant" (Tag 100, unchecked); "&Sélectionner tout" and
// "&Effacer tout" check or clear every visible box but Tag 100.
class TXlsChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit TXlsChoiceDialog(QWidget* parent = nullptr);
    // A family under its title; returns its boxes.
    std::vector<QCheckBox*> AddFamily(const QString& title, const QStringList& captions, int columns = 1);
    void B_SelectClick(int tag);
    // Chosen boxes of a family.
    static int Count(const std::vector<QCheckBox*>& boxes);

    QCheckBox* cbExist;
    QPushButton *B_Select, *B_Efface, *B_OK, *B_Cancel;

private:
    std::vector<QCheckBox*> boxes_;
    class QVBoxLayout* families_;
};

// What an export asks of the user: files and messages; tests replace them. An empty file is a
// cancel.
struct TXlsFileChoice {
    // Not ports: the export's dialogs, test seams.
    // The workbook to add to.
    std::function<QString(QWidget* parent)> openExisting;
    // Where to write a new workbook: by default `suggested` with the time in the documents
    // folder (the temporary folder when that is missing).
    std::function<QString(QWidget* parent, const QString& suggested)> saveNew;
    // A message to the user (a message box by default).
    std::function<void(QWidget* parent, const QString& text)> message;
};
TXlsFileChoice& XlsFileChoice();

// CheckExcel: decided once per run while CheckXL is set; false (with the message shown) when
// no workbook can be written.
bool XlsAvailable(QWidget* parent);
// The same decision without a message: XlsWriterUsable (app/core/xlsvalues.h).

// Runs an export: with `existing`, the chosen workbook read back (our own workbooks only) and
// given to `fill` for appending; else a new workbook of `sheets` sheets. The workbook is then
// saved through a temporary file and opened with the desktop's program. A waiting window
// ("fmXlsProgress") counts the sheets made and the save; its "Annuler" before the save, like
// a cancel of the file choice, writes nothing; an error is shown and leaves the chosen file as it was.
// Returns the file written, empty when nothing was.
QString RunWorkbookExport(QWidget* parent, bool existing, int sheets, const QString& suggestedName,
                          const std::function<void(TWorkbook&, bool appending)>& fill);
