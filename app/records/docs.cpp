/*
 * Attaches files to the current examination and lets the user open, rename, detach or delete them.
 * A chosen file is copied into the attachments folder when it lies elsewhere, then gets a row in
 * tDocs. FLAG1 of the examination row holds the number of attached documents and decides the "*"
 * in the tab caption, so adding or removing a row goes together with ChangeCount in one
 * transaction. File paths are rebuilt from the stored name after IsPlainDocName has accepted it.
 * The handlers work on the current records of the shared tables in F_Data, which must exist before
 * the widget is built.
 */
#include "app/records/docs.h"

#include "app/db/database.h"
#include "app/db/datatable_model.h"
#include "app/dialogs/actionerror.h"
#include "app/dialogs/modalresult.h"
#include "app/records/clinicalui.h"
#include "model/settings.h"
#include "platform/desktop.h"
#include "platform/spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TfmLoadDocs* fmLoadDocs = nullptr;

namespace {
const char* const kDocsCaption = QT_TRANSLATE_NOOP("TfmLoadDocs", "Documents liés");

// Extension with its dot, lower-cased ("" without one), and the name without it.
QString LowerExt(const QString& name) {
    // The last dot counts: "Scan.Final.PDF" gives ".pdf" here and "Scan.Final" from BaseName.
    const int dot = name.lastIndexOf('.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}
QString BaseName(const QString& name) {
    const int dot = name.lastIndexOf('.');
    return dot < 0 ? name : name.left(dot);
}
QString InFolder(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}
} // namespace

// Comparison is on the lower-cased extension, so "Lettre.DOCX" is T_WORD. A name without a dot, or
// with an extension not listed such as ".png", falls through to T_AUTRE.
int DocTypeOfName(const QString& fileName) {
    const QString ext = LowerExt(fileName);
    if (ext == ".doc" || ext == ".docx") return T_WORD;
    if (ext == ".pdf") return T_PDF;
    if (ext == ".jpg" || ext == ".jpeg" || ext == ".bmp") return T_IMG;
    return T_AUTRE;
}

// The test for ".." looks anywhere in the name, so "rapport..pdf" is refused as well as
// "../rapport.pdf". Both kinds of slash and the colon are refused on whatever platform the program
// runs.
bool IsPlainDocName(const QString& fileName) {
    return !fileName.isEmpty() && fileName != "." && !fileName.contains('/') && !fileName.contains('\\') &&
           !fileName.contains(':') && !fileName.contains("..") && !fileName.contains(QChar(0));
}

QString FreeDocName(const QString& folder, const QString& name) {
    if (!QFileInfo::exists(InFolder(folder, name))) return name;
    const QString base = BaseName(name);
    const QString ext = LowerExt(name);
    // With "Scan.PDF" and "Scan_1.pdf" already in the folder, i = 1 is taken and i = 2 returns
    // "Scan_2.pdf". A name that is free at once comes back above unchanged, its extension still in
    // the user's case.
    for (int i = 1;; ++i) {
        const QString candidate = base + "_" + QString::number(i) + ext;
        if (!QFileInfo::exists(InFolder(folder, candidate))) return candidate;
    }
}

QString DocsTabCaption(int count) {
    return count < 1 ? TfmLoadDocs::tr(kDocsCaption) : TfmLoadDocs::tr(kDocsCaption) + "*";
}

TfmLoadDocs::TfmLoadDocs(QWidget* parent) : QWidget(parent) {
    setObjectName("fmLoadDocs");
    // The button pointer is taken by reference so that the member itself is set. The literals are
    // marked with QT_TR_NOOP at the calls and translated here, at run time.
    auto tool = [this](QToolButton*& b, const char* name, const char* hint) {
        b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(tr(hint));
        b->setToolTip(tr(hint));
    };
    tool(B_Attach, "B_Attach", QT_TR_NOOP("Attacher un document"));
    tool(B_Detach, "B_Detach", QT_TR_NOOP("Détacher un document"));
    tool(B_Modif, "B_Modif", QT_TR_NOOP("Renommer"));
    tool(B_Delete, "B_Delete", QT_TR_NOOP("Supprimer un document"));
    connect(B_Attach, &QToolButton::clicked, this, Reporting([this] { B_AttachClick(); }));
    connect(B_Detach, &QToolButton::clicked, this, Reporting([this] { B_DetachClick(); }));
    connect(B_Modif, &QToolButton::clicked, this, Reporting([this] { B_ModifClick(); }));
    connect(B_Delete, &QToolButton::clicked, this, Reporting([this] { B_DeleteClick(); }));

    dbgDocs = new QTableView(this);
    dbgDocs->setObjectName("dbgDocs");
    dbgDocs->setAccessibleName(tr("Documents liés"));
    model_ = new TDataTableModel(*F_Data->tDocs, {"DATE_COURRIER", "NOM"},
                                 {tr("Date d'ajout"), tr("Nom du fichier")}, this);
    dbgDocs->setModel(model_);
    dbgDocs->verticalHeader()->hide();
    dbgDocs->horizontalHeader()->setStretchLastSection(true);
    ClinicalBindGrid(dbgDocs, *F_Data->tDocs);
    connect(dbgDocs, &QTableView::doubleClicked, this, Reporting([this] { dbgDocsDblClick(); }));

    auto* bar = new QHBoxLayout;
    for (QToolButton* b : {B_Attach, B_Detach, B_Modif, B_Delete})
        bar->addWidget(b);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(dbgDocs, 1);
}

QString TfmLoadDocs::TabCaption() const {
    return DocsTabCaption(F_Data->tExa->AsInteger("FLAG1"));
}

// Keeps FLAG1 in step with the rows of tDocs and never stores a negative count: 0 with delta -1
// stays 0. Callers run it inside their own transaction.
void TfmLoadDocs::ChangeCount(int delta) {
    TDataTable& exa = *F_Data->tExa;
    const int n = exa.AsInteger("FLAG1");
    const bool wasEditing = exa.Editing();
    if (!wasEditing) exa.Edit();
    exa.SetField("FLAG1", std::max(0, n + delta));
    // While the examination page edits the row, the count is posted with the examination.
    if (!wasEditing) exa.Post();
    // Signals when the count crosses between none and some: 0 to 1 or 1 to 0 emits, 1 to 2 does
    // not, as the caption would be the same.
    if ((n < 1) != (n + delta < 1)) emit TabCaptionChanged(DocsTabCaption(n + delta));
}

int TfmLoadDocs::AttacheDoc(const QString& theName) {
    if (!IsPlainDocName(theName)) return -1;
    if (!QFileInfo::exists(InFolder(AttachPath, theName)) || QFileInfo(InFolder(AttachPath, theName)).isDir())
        return -1;
    TDataTable& docs = *F_Data->tDocs;
    TDataTable& exa = *F_Data->tExa;
    // The row takes its two foreign keys from the current patient and examination, so both records
    // are needed before anything is appended.
    if (exa.RecNo() < 0 || F_Data->tPat->RecNo() < 0) return -1;
    // The row and the count are stored together or not at all.
    try {
        TTransaction tx(F_Data->Session());
        docs.Append();
        docs.SetField("DATE_COURRIER", QDate::currentDate());
        docs.SetField("FK_PAT", F_Data->tPat->FieldByName("PK_PAT"));
        docs.SetField("FK_EXA", exa.FieldByName("PK_EXA"));
        docs.SetField("CHEMIN", InFolder(AttachPath, theName));
        docs.SetField("NOM", theName);
        docs.SetField("TYPE", DocTypeOfName(theName));
        docs.Post();
        ChangeCount(+1);
        // Commit comes last: an exception from the append, the post or ChangeCount leaves the
        // block before it. The handler then reads the tables again, except an examination still
        // being edited, whose entries are not yet posted, and passes the exception on.
        tx.Commit();
    } catch (...) {
        docs.Refresh();
        if (!exa.Editing()) exa.Refresh();
        throw;
    }
    return 1;
}

int TfmLoadDocs::AttachFile(const QString& chosenPath) {
    const QFileInfo chosen(chosenPath);
    if (!chosen.isFile()) return -1;
    QString name = chosen.fileName();
    // Canonical paths resolve links and "..", so the same folder reached by another route is still
    // recognised. canonicalPath is empty for a folder that does not exist, hence the second test:
    // two empty paths must not count as equal.
    const bool inside = chosen.absoluteDir().canonicalPath() == QDir(AttachPath).canonicalPath() &&
                        !QDir(AttachPath).canonicalPath().isEmpty();
    if (!inside) {
        name = FreeDocName(AttachPath, name);
        // QFile::copy never replaces an existing file.
        if (!QFile::copy(chosen.absoluteFilePath(), InFolder(AttachPath, name))) return -1;
    }
    return AttacheDoc(name);
}

void TfmLoadDocs::B_AttachClick() {
    // The file to attach, asked in the desktop's open dialog (platform/desktop.h).
    const QString chosen = platform::ChooseExistingFile(
        this, {szDocPath,
               QStringLiteral("pdf"),
               {tr("Tout (*.*)"), tr("Documents Word (*.doc *.docx)"), tr("Documents Pdf (*.pdf)"),
                QStringLiteral("JPEG (*.jpg *.jpeg)"), tr("Fichiers Bitmap (*.bmp)")}});
    if (chosen.isEmpty()) return;
    AttachFile(chosen);
}

// Works from TYPE and NOM; the full path stored in CHEMIN is not read. Callers must handle the
// empty result.
QString TfmLoadDocs::CurrentDocPath() const {
    TDataTable& docs = *F_Data->tDocs;
    const QString name = docs.AsString("NOM");
    if (!IsPlainDocName(name)) return {};
    return InFolder(docs.AsInteger("TYPE") == T_COURRIER ? CourrierPath : AttachPath, name);
}

// Shared by detaching, deleting and dropping a stale reference. It deletes the row and lowers the
// count but does not touch the file, so a caller that wants the file gone removes it first.
void TfmLoadDocs::RemoveCurrentRow() {
    try {
        TTransaction tx(F_Data->Session());
        F_Data->tDocs->Delete();
        ChangeCount(-1);
        tx.Commit();
    } catch (...) {
        F_Data->tDocs->Refresh();
        if (!F_Data->tExa->Editing()) F_Data->tExa->Refresh();
        throw;
    }
}

void TfmLoadDocs::dbgDocsDblClick() {
    TDataTable& docs = *F_Data->tDocs;
    if (docs.RecNo() < 0 || docs.Editing()) return;
    const QString path = CurrentDocPath();
    // An empty path, from a stored name that is not plain, takes the same way as a missing file:
    // nothing is opened and the removal of the row is offered.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        OpenDocument(path); // the desktop's program (platform/spreadsheet.h)
        return;
    }
    if (ClinicalConfirm(tr("Le fichier n'existe pas. Voulez vous supprimer la référence: ") +
                        docs.AsString("NOM")) == mrOk)
        RemoveCurrentRow();
}

void TfmLoadDocs::B_DetachClick() {
    if (F_Data->tDocs->RecNo() < 0 || F_Data->tDocs->Editing()) return;
    RemoveCurrentRow();
}

void TfmLoadDocs::B_DeleteClick() {
    TDataTable& docs = *F_Data->tDocs;
    if (docs.RecNo() < 0 || docs.Editing()) return;
    const QString path = CurrentDocPath();
    if (ClinicalConfirm(tr("Voulez-vous supprimer le fichier \"%1\" ?").arg(docs.AsString("NOM"))) != mrOk)
        return;
    // The file goes first and the row follows once the removal has succeeded. If the file is
    // missing or cannot be removed, the row stays and the user gets the message.
    if (!path.isEmpty() && QFileInfo(path).isFile() && QFile::remove(path)) {
        RemoveCurrentRow();
    } else {
        ClinicalMessage(tr("Echec... "), this);
    }
}

void TfmLoadDocs::B_ModifClick() {
    TDataTable& docs = *F_Data->tDocs;
    if (docs.RecNo() < 0 || docs.Editing()) return;
    const QString nom = docs.AsString("NOM");
    if (!IsPlainDocName(nom)) return;
    // The user is asked for the base name alone and the extension is put back, so the document
    // kind in TYPE still fits. "Scan.PDF" answered with "Bilan" becomes "Bilan.pdf".
    const QString ext = LowerExt(nom);
    const QString base = BaseName(nom);
    const QString folder = docs.AsInteger("TYPE") == T_COURRIER ? CourrierPath : AttachPath;
    QString answer;
    if (!ClinicalAskName(tr(kDocsCaption), answer, base) || answer.isEmpty() || answer == base) return;
    const QString newName = answer + ext;
    if (!IsPlainDocName(newName)) return;
    const QString target = InFolder(folder, newName);
    if (QFileInfo::exists(target)) {
        ClinicalMessage(tr("Référence existante !"), this);
        return;
    }
    // The file is renamed before the row is changed; when the rename fails, the row has not been
    // touched.
    if (!QFile::rename(InFolder(folder, nom), target)) return;
    try {
        docs.Edit();
        docs.SetField("CHEMIN", target);
        docs.SetField("NOM", newName);
        docs.Post();
    } catch (...) {
        // The row keeps the old name: put the file back under it.
        docs.Cancel();
        QFile::rename(target, InFolder(folder, nom));
        throw;
    }
}
