#pragma once
// What the sequence exports of the zone page and of the medio-lateral screen share: the
// acquisition values of a measurement read from the database without moving the program's
// cursor, the shoe-size rule, the choice dialog "Exporter dans Excel" with its families of
// check boxes, and the run of an export (the workbook chosen or created, filled, saved through
// a temporary file and opened with the desktop's program).
//
// The user's choices of files go through XlsFileChoice(), which tests replace.
#include "platform/spreadsheet.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QPushButton;
class TF_Data;

// The message shown when no workbook can be written.
inline const QString kMsgXlsMissing = QStringLiteral("L'exportation nécessite qu'Excel soit installé.");

// The captions of the patient, examination, measurement-browser and acquisition pages that the
// acquisition blocks repeat in column A.
struct TXlsCaptions {
    QString nom, prenom, taille, pointure, poids, date, heure, duree, frequence, note;
    static TXlsCaptions Current();
};

// One measurement's values for an acquisition block. Missing rows give empty strings and 0.
struct TXlsAcqValues {
    bool patientFound = false;
    QString nom, prenom;
    int age = 0;
    double taille = 0, poids = 0;
    QString pointure; // its first two characters when whole, else in full
    QString date;     // examination date, dd/MM/yyyy
    QString heure;    // measurement time, HH:mm:ss
    double dureeMs = 0;
    int frequence = 0;
    QString type; // MESURE.TYPE
    QString note; // CR LF made blanks
};
// The values of patient idPat, examination idExa and measurement idMes, read by key (bind
// parameters) without moving the tables' current rows.
TXlsAcqValues ReadXlsAcqValues(TF_Data& data, int idPat, int idExa, int idMes);
// The shoe size as the sheets write it: a whole number as its first two characters, any other
// value in full; empty for no value.
QString ShoeSizeText(const QVariant& pointure);
// A number or, for a text that is not one, the text.
TCellValue NumberOrText(const QString& text);
// "Statique", "Dynamique", "Marvex", "Posturologique" for a measurement type letter.
QString XlsTypeText(const QString& type);
// A value rounded as printf's "%.<decimals>f" writes it.
double RoundedAs(double value, int decimals);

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
    // The workbook to add to.
    std::function<QString(QWidget* parent)> openExisting;
    // Where to write a new workbook: by default `suggested` with the time in the documents
    // folder (the temporary folder when that is missing).
    std::function<QString(QWidget* parent, const QString& suggested)> saveNew;
    // A message to the user (a message box by default).
    std::function<void(QWidget* parent, const QString& text)> message;
};
TXlsFileChoice& XlsFileChoice();

// The patient sheet of the measurement workbook, supplied by the side that writes that workbook;
// the ten-zone workbook writes its first sheet with it (left empty while unset).
inline std::function<void(TWorksheet&)> XlsPatSheet;

// CheckExcel: decided once per run while CheckXL is set; false (with the message shown) when
// no workbook can be written.
bool XlsAvailable(QWidget* parent);
// The same decision without a message.
bool XlsWriterUsable();

// Runs an export: with `existing`, the chosen workbook read back (our own workbooks only) and
// given to `fill` for appending; else a new workbook of `sheets` sheets. The workbook is then
// saved through a temporary file and opened with the desktop's program. A waiting window
// ("fmXlsProgress") counts the sheets made and the save; its "Annuler" before the save, like
// a cancel of the file choice, writes nothing; an error is shown and leaves the chosen file as it was. Returns the file written,
// empty when nothing was.
QString RunWorkbookExport(QWidget* parent, bool existing, int sheets, const QString& suggestedName,
                          const std::function<void(TWorkbook&, bool appending)>& fill);
