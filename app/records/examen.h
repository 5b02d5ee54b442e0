#pragma once
// The examination page (page 1 of the main window): the current EXAMEN row of F_Data->tExa
// (detail of the current patient, newest first) with its BILAN row, the prescriber and the
// pathology resolved by name and added on the fly, and the tabs that host the documents,
// FPI and history pages.
//
// NewExamen / ValidExamen are also how the acquisition page creates the day's examination.
// The page owns its widgets only; other windows are reached through the hooks below, which
// the main window wires (an unset hook does nothing).
#include "app/dialogs/messages.h"
#include "model/hookstate.h"
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolBar;

inline constexpr const char* kMsgSupprimerExamen =
    QT_TRANSLATE_NOOP("Records", "Voulez-vous supprimer cet examen et les mesures associées ?");
inline constexpr const char* kMsgReferenceExistante = QT_TRANSLATE_NOOP("Records", "Référence existante !");

// The note of a new examination in the pharmacy layout: "Envoyé par " + name, then each
// non-empty line of address, telephone, e-mail and web address, each ended by CR LF. Empty
// when the name is empty.
QString PharmacyNote(const QString& nom, const QString& adresse, const QString& tel, const QString& mail,
                     const QString& web);

class TfmExamen : public QWidget {
    Q_OBJECT
public:
    explicit TfmExamen(QWidget* parent = nullptr);

    // Docks a companion page into tab 1 (documents), 2 (FPI) or 3 (history).
    void DockPage(int tab, QWidget* page);

    void NewExamen();
    void ValidExamen();
    void InitExamen();
    void Maj(bool Flag);
    void InitNavigation();
    // Print and export are enabled only while their hooks are set; run again after setting one.
    void RefreshHookedButtons();
    // Dental edition: the title becomes the choice list "Cita", the pathology "Registro",
    // the prescriber "Remitido por", and the adult box shows (run at creation in edition 36).
    void InitOPM();

    void B_NewClick();
    void B_ModifClick();
    void B_OKClick();
    void B_CancelClick();
    void B_DelClick();
    void B_LoadClick();
    void B_PrintClick();
    void B_ExportClick();
    void T_PathExit();
    void T_PresExit();
    void T_PoidsExit();
    // Whether the tab may change now; shows the editing message when not.
    bool pcExamenChanging();

    bool ModeNew = false;

    QToolBar *tbExa, *tbExport;
    QPushButton *B_New, *B_Load, *B_Print, *B_Modif, *B_OK, *B_Cancel, *B_Del, *B_Export;
    QTabWidget* pcExamen;
    QWidget *TS_Exa, *TS_Docs, *TS_FPI, *TS_Hist;
    QGroupBox *gbExamen, *gbCorrespondant;
    QLineEdit *T_Date, *T_Intitule, *T_Poids, *T_Taille, *T_Pointure, *E_IMC, *T_PathEdit, *T_Presc,
        *T_PrescDT;
    QCheckBox* T_Adulte;
    QComboBox *T_Path, *T_Pres, *T_Cita;
    QPlainTextEdit* TM_Note;
    QLabel *lExaAge, *lExaPoids, *lExaTaille, *lIntitule, *lPath, *lPres;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void LoadControls();
    void WriteControls();
    void ShowRefNames();
    void ShowDocsCaption();

    bool editing_ = false;
    bool inExit_ = false;
    int lastTab_ = 0;
};

// The window of the run (a value of the run, not a setting).
extern TfmExamen* fmExamen;
