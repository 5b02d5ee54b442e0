#pragma once
// TfmSelectPat: the modal dialog of the mobile synchronisation that decides which patient of
// the practice receives one patient sent by the phone: an existing patient picked in the list
// (incremental search on the name), or a new patient created from the phone's data.
//
// The dialog reads the current row of the synchronisation window's grids through the
// CurrentSyncRow hook (wired by the synchronisation window) and the current user through
// CurrentUser.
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

// The row of the synchronisation grids the dialog works on.
struct TSyncPatientRow {
    QString mobileNom, mobilePrenom;            // sgMobile columns 0, 1
    QString birthDate, pointure, taille, poids; // sgInfo columns 0..3
    QString ordiNom, ordiPrenom;                // sgOrdi columns 0, 1
};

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

// The window of the run (a value of the run, not a setting).
extern TfmSelectPat* fmSelectPat;
