#pragma once
// The reference lists that patients and examinations point at by key: prescribers (PRES,
// EXAMEN.FK_PRE), professions (PROF, PATIENT.FK_PRO) and pathologies (PATH, EXAMEN.FK_PTH).
// Each has a modal editor; deleting an entry that is still referred to goes through the
// wizard TfmChangeRef, which moves the references to another entry or clears them (key 0)
// and deletes the entry, all in one transaction.
//
// The editors and the wizard work on the tables of the database module F_Data, which must
// outlive them. Callers create an editor, show it with exec() and free it (ShowRefList).
#include "app/dialogs/messages.h"
#include "app/dialogs/modalresult.h"

#include <QDialog>
#include <QString>
#include <QVariant>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;
class QTableWidget;
class QToolButton;
class TDataTable;
class TDataTableModel;

enum TRef { trPath = 0, trPres = 1, trProf = 2, trNorme = 3 };

// Texts of the reference-list windows.
inline constexpr const char* kMsgRefExistante = QT_TRANSLATE_NOOP("Records", "Référence existante !");

// Number of rows that refer to entry `key` of the list kind: examinations for pathologies
// and prescribers, patients for professions.
int RefListUsage(TRef kind, const QVariant& key);

// Opens the editor of a list kind modally (as the main menu does) and frees it afterwards;
// the modal result.
int ShowRefList(TRef kind, QWidget* parent = nullptr);

// What the three editors share: the grid of the list, the search edit, the New / Modify /
// Delete buttons and their keys (F2 New, F3 Modify, F4 Delete, F6 search; F5 reaches the
// close handler, which only marks the window to be freed and so has no visible effect).
class TfmRefList : public QDialog {
    Q_OBJECT
public:
    QLineEdit* Search;
    QToolButton* B_New;
    QToolButton* B_Mod;
    QToolButton* B_Del;
    QTableView* Grid;

    TDataTable& Table() const { return table_; }

    // Positions the table on the first row whose NOM begins with the text, ignoring case.
    void SearchChange(const QString& text);
    virtual void B_NewClick() = 0;
    virtual void B_ModClick() = 0;
    // Confirms, counts the references and deletes the entry at once or through the wizard.
    void B_DelClick();
    void FormKeyUp(int key);
    // Marks the window to be freed when it closes (its opener frees it); closes nothing.
    void FormClose();
    bool FreeOnClose = false;

public slots:
    void reject() override; // Escape and the title bar close with Cancel

protected:
    TfmRefList(TRef kind, TDataTable& table, const QString& caption, const QString& gridName,
               const QStringList& fields, const QStringList& titles, QWidget* parent);
    void keyReleaseEvent(QKeyEvent* e) override;
    void SyncGrid();

    TRef kind_;
    TDataTable& table_;
    TDataTableModel* model_;
    QWidget* body_; // area under the tool bar where a window puts its own controls
};

// "Professions" and "Pathologies": one name per entry.
class TfmNameList : public TfmRefList {
    Q_OBJECT
public:
    void B_NewClick() override;
    void B_ModClick() override;

protected:
    TfmNameList(TRef kind, TDataTable& table, const QString& caption, const QString& gridName,
                QWidget* parent);

private:
    QString caption_;
};

class TfmProf : public TfmNameList {
    Q_OBJECT
public:
    explicit TfmProf(QWidget* parent = nullptr);
};

class TfmPath : public TfmNameList {
    Q_OBJECT
public:
    explicit TfmPath(QWidget* parent = nullptr);
};

// "Correspondants": name and first name through the name dialog, the other columns typed in
// the edits of the current row. "Valider" posts a pending edit and closes with OK,
// "Annuler" (or Escape) cancels it and closes with Cancel; any other way of closing while an
// edit is pending is refused.
class TfmPres : public TfmRefList {
    Q_OBJECT
public:
    explicit TfmPres(QWidget* parent = nullptr);
    void B_NewClick() override;
    void B_ModClick() override;
    void B_CloseClick();
    void B_CancelClick();
    bool FormCloseQuery();

    QLineEdit *eNom, *ePrenom, *eIdent, *eAdresse, *eCp, *eVille, *eTel, *eMail;
    QPushButton* B_Close;
    QPushButton* B_Cancel;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void ShowRow();
    void FieldEdited(const QString& column, const QString& text);
    bool showing_ = false;
};

// The reference-deletion wizard: list of the references, option (move or clear), choice of
// the new entry, summary and the change itself.
class TfmChangeRef : public QDialog {
    Q_OBJECT
public:
    explicit TfmChangeRef(QWidget* parent = nullptr);
    // Prepares the wizard for entry ID (named Name) of the list kind and shows it modally.
    int ShowModal(TRef TypeRef, int ID, const QString& Name);

    void btDisplayNextClick();
    void btOptPriorClick();
    void btOptNextClick();
    void btNewPriorClick();
    void btNewNextClick();
    void btLastPriorClick();
    void btLastEndClick();
    void Page3Enter();
    void edSearchChange(const QString& text);
    void btcancelClick();

    TRef CurTypeRef = trPath;
    int OldID = 0;
    QString OldName;
    QVariant OldRef; // key of the entry's row in its table
    QString CurFieldName;

    QStackedWidget* Pages;
    QLabel* labRef;   // label before the name
    QLabel* labName;  // name of the entry
    QLabel* labIntro; // introduction of the list
    QTableWidget* sgList;
    QPushButton* btDisplayNext;
    QRadioButton* rbAssociate;
    QRadioButton* rbDelete;
    QLabel* labAssociate;
    QLabel* labDelete;
    QPushButton *btOptPrior, *btOptNext;
    QLabel* labChoice;
    QLineEdit* edSearch;
    QTableView* dgChoice;
    QPushButton *btNewPrior, *btNewNext;
    QLabel *labLine1, *labLine2, *labLine3, *labEnd;
    QPushButton *btLastPrior, *btLastEnd;
    QPushButton* btcancel; // "Annuler" (one on every page; this is the first)

public slots:
    void reject() override; // Escape and the title bar: "Annuler", or "&Fermer" once done

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TDataTable* RefTable() const;
    bool SingleRow() const;
    void GoTo(int page);
    QString FinalText(int line) const;
    bool done_ = false;
    TDataTableModel* choiceModel_ = nullptr;
    std::vector<QPushButton*> cancels_;
};
