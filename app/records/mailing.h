#pragma once
// The mail-merge window "Publipostage": patients chosen by pathology or prescriber and by
// examination date, written out as a mail-merge text file (name and postal address) or, for
// invoicing, one line per examination with the patient's contact data, as a text file or an
// .xlsx workbook.
//
// Text files: values joined by ";" without quoting or header, lines ended by CR LF, in
// Windows-1252; dates as dd/MM/yyyy (the short date format of the system locale fSettings).
//
// Ownership: the window deletes itself when closed; it refers to the database module
// without owning it. The cursors of PATIENT and EXAMEN are left on the last patient written.
#include "model/hookstate.h"

#include <QByteArray>
#include <QDate>
#include <QDialog>
#include <QString>
#include <QVariant>

#include <functional>
#include <stdexcept>
#include <vector>

class TF_Data;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Which patients: 0 all, 1 by pathology, 2 by prescriber.
struct TPubliCriteria {
    int critere = 0;
    QVariant pathKey; // PATH.PK_PTH (criterion 1)
    QVariant presKey; // PRES.PK_PRE (criterion 2)
    bool byDate = false;
    QDate deb, fin; // examination date DATE_EXA in [deb, fin]
};

class PubliWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keys of the chosen patients, in the statement's order (by name for all patients without
// dates, the database's order otherwise). Throws TDatabaseError.
std::vector<QVariant> PubliPatientKeys(TF_Data& data, const TPubliCriteria& c);

// The mail-merge or invoicing text of those patients, encoded.
QByteArray PubliText(TF_Data& data, const std::vector<QVariant>& keys, bool facture);

// The invoicing listing as a workbook of one worksheet at `path`. Throws PubliWriteError.
void WriteFactureWorkbook(TF_Data& data, const std::vector<QVariant>& keys, const QString& path);

class TfmPubli : public QDialog {
    Q_OBJECT
public:
    explicit TfmPubli(TF_Data& data, QWidget* parent = nullptr);

    void rgCritereClick();
    void B_OKClick();
    // Writes the invoicing listing into a new workbook and opens it.
    void ExportFactureXL();

    QGroupBox* rgCritere;
    QRadioButton* rbTous;
    QRadioButton* rbPath;
    QRadioButton* rbPres;
    QComboBox* cbPath;
    QComboBox* cbPres;
    QCheckBox* cbDate;
    QLineEdit* meDateDeb;
    QLineEdit* meDateFin;
    QCheckBox* Facture;
    QPushButton* B_OK;
    QPushButton* B_Cancel;
    QFileDialog* SaveDialog;
    // File written by the last OK (text file or workbook); empty when nothing was written.
    QString WrittenFile;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int Critere() const;
    TPubliCriteria Criteria(bool& ok);
    TF_Data& data_;
};
