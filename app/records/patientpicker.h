#pragma once
// TfmSelectPat: the modal dialog of the mobile synchronisation that decides which patient of
// the practice receives one patient sent by the phone: an existing patient picked in the list
// (incremental search on the name), or a new patient created from the phone's data.
//
// The dialog reads the current row of the synchronisation window's grids through the
// CurrentSyncRow hook and the current user through CurrentUser, which PickSyncPatient sets for
// the synchronisation window (through ExchangePorts.PickSyncPatient, set by the program).
#include "app/core/syncpatient.h"
#include "app/dialogs/modalresult.h"

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TDataTableModel;

class TfmSelectPat : public QDialog {
    Q_OBJECT
public:
    explicit TfmSelectPat(QWidget* parent = nullptr);

    // Not ports: what the picker's owner (the phone synchronisation) gives it for one use.
    std::function<TSyncPatientRow()> CurrentSyncRow;
    std::function<QString()> CurrentUser; // text of the options' edUser (PK_USE)

    int ShowModal();

    void B_OKClick();
    void dbgPatientDblClick();
    void edSearchPatChange();

    bool newPat = false;
    QString NomPatSelected, PrenomPatSelected;

    QTableView* dbgPatient;
    QLineEdit* edSearchPat;
    QLineEdit *eNom, *ePrenom, *eDate, *ePointure, *eTaille, *ePoids;
    QComboBox* cbSexe;
    QLabel *lPatNom, *lPatPrenom;
    QPushButton *B_OK, *B_Cancel;

public slots:
    void reject() override;

private:
    void Prepare();
    void SelectCurrentRow();
    TDataTableModel* model_ = nullptr;
};

// The window of the run while it shows (a value of the run, not a setting).
extern TfmSelectPat* fmSelectPat;

// Shows the picker over `over` for the synchronisation row `row` (read when it shows), the
// current user `currentUser` and whether the row's patient is a new one; true on OK with the
// chosen patient's names.
bool PickSyncPatient(QWidget& over, const std::function<TSyncPatientRow()>& row,
                     const std::function<QString()>& currentUser, bool newPatient, QString& nom,
                     QString& prenom);
