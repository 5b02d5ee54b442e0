#pragma once
// Documents attached to examinations: files in the attachments folder AttachPath (or, for
// letters, CourrierPath) each linked to an examination by a DOCS row. TfmLoadDocs is the
// "Documents liés" tab of the examination page; AttacheDoc is also how other screens
// register a file they have just written into the attachments folder.
//
// File names that come from outside (the user's answers, stored DOCS rows, callers) never
// leave the documents folders: a name with a path separator, a drive colon or ".." is
// refused. Copies into the attachments folder never replace an existing file.
#include <QDate>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

class QTableView;
class QToolButton;
class TDataTableModel;

// Document kinds of DOCS.TYPE.
enum TDocType { T_COURRIER = 1, T_WORD = 2, T_PDF = 3, T_IMG = 4, T_AUTRE = 5 };

// Kind of an attached file from the lower-cased extension of its name (never T_COURRIER).
int DocTypeOfName(const QString& fileName);
// True for a plain file name that stays inside its folder.
bool IsPlainDocName(const QString& fileName);
// `name` when folder + name does not exist, else base + "_" + i + ext for the first i = 1,
// 2, ... that is free (ext lower-cased, as the copy is stored).
QString FreeDocName(const QString& folder, const QString& name);

// The tab caption for a document count.
QString DocsTabCaption(int count);

class TfmLoadDocs : public QWidget {
    Q_OBJECT
public:
    explicit TfmLoadDocs(QWidget* parent = nullptr);

    // Registers the file AttachPath + theName for the current patient and examination: -1
    // when it does not exist (or the name is not a plain file name, or there is no current
    // examination), 1 once the DOCS row is stored and the count increased.
    int AttacheDoc(const QString& theName);

    // The steps of "Attacher un document" after the file was chosen: copy into the
    // attachments folder under a free name unless it is already there, then AttacheDoc.
    // -1 when the copy failed or nothing was attached.
    int AttachFile(const QString& chosenPath);

    void B_AttachClick();   // asks for a file, then AttachFile
    void B_DetachClick();   // removes the row, keeps the file
    void B_DeleteClick();   // asks, deletes the file, then the row
    void B_ModifClick();    // renames the file and the row
    void dbgDocsDblClick(); // opens the document, or offers to remove a stale reference

    // The path of the current document's file: CourrierPath for letters, else AttachPath,
    // then NOM. Empty when NOM is not a plain file name.
    QString CurrentDocPath() const;

    // Caption of the examination page's documents tab for the current examination.
    QString TabCaption() const;

    QTableView* dbgDocs;
    QToolButton* B_Attach;
    QToolButton* B_Detach;
    QToolButton* B_Modif;
    QToolButton* B_Delete;

signals:
    // The documents tab caption changes ("Documents liés", with "*" while there is one).
    void TabCaptionChanged(const QString& caption);

private:
    void ChangeCount(int delta);
    void RemoveCurrentRow();
    TDataTableModel* model_;
};

// The single instance, created by the examination page.
extern TfmLoadDocs* fmLoadDocs;
