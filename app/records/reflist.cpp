/*
 * Edits three reference lists (pathologies, prescribers, professions) and deletes entries that
 * other rows still refer to. ShowRefList picks the window for a kind; TfmRefList supplies the
 * toolbar, search and grid, and its derived classes supply the adding and renaming. Grid, edits
 * and wizard all work on one shared table and its cursor, so code that moves the cursor must put
 * it back before it edits or deletes. Deletion first counts the referring rows: with none the
 * entry goes at once, otherwise TfmChangeRef moves or clears the references and deletes the entry
 * in one transaction.
 */
#include "app/records/reflist.h"
#include "app/records/columnlimit.h"

#include "app/db/database.h"
#include "app/db/datatable_model.h"
#include "app/dialogs/actionerror.h"
#include "app/records/clinicalui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Ties a reference list to the single table and column that refer to it. These names are joined
// into SQL text as identifiers, while user values are bound as parameters.
struct TRefKind {
    const char* table;     // reference table
    const char* key;       // its key column
    const char* refTable;  // table that refers to it
    const char* refColumn; // the referring column
};

// The rows are indexed by the enum value itself, so their order must follow trPath, trPres,
// trProf. A new kind needs a row here, a case in KindTable and ShowRefList, and a block in Texts.
const TRefKind& Kind(TRef kind) {
    static const TRefKind kinds[] = {
        {"PATH", "PK_PTH", "EXAMEN", "FK_PTH"},
        {"PRES", "PK_PRE", "EXAMEN", "FK_PRE"},
        {"PROF", "PK_PRO", "PATIENT", "FK_PRO"},
    };
    // The range check comes before the indexing, because a value outside the enum would read past
    // the array. Texts relies on this same check.
    if (kind < trPath || kind > trProf)
        throw TDatabaseError(
            QCoreApplication::translate("Records", "Pas de liste de références de ce genre").toStdString());
    return kinds[kind];
}

// Returns the table object held by F_Data, not a copy: moving its cursor here moves it for
// everything else that uses that table.
TDataTable& KindTable(TRef kind) {
    switch (kind) {
    case trPath:
        return *F_Data->tPath;
    case trPres:
        return *F_Data->tPres;
    case trProf:
        return *F_Data->tProf;
    default:
        throw TDatabaseError(
            QCoreApplication::translate("Records", "Pas de liste de références de ce genre").toStdString());
    }
}

// Holds the wait cursor for the length of a scope. Qt stacks override cursors, so each set needs
// its restore; the destructor gives it even when a query throws.
class TListWaitCursor {
public:
    TListWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TListWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// Number of prescribers named exactly (name, first name).
int CountPres(const QString& name, const QString& firstName) {
    QSqlQuery q = F_Data->Query();
    q.prepare("SELECT COUNT(*) FROM PRES WHERE (NOM = ? AND PRENOM = ?)");
    q.addBindValue(name);
    q.addBindValue(firstName);
    // A COUNT query yields one row, so getting no row is treated as a failure too and is not
    // mistaken for zero.
    if (!q.exec() || !q.next())
        throw TDatabaseError(
            QCoreApplication::translate("Records", "Comptage des prescripteurs impossible : %1")
                .arg(q.lastError().text())
                .toStdString());
    return q.value(0).toInt();
}

QToolButton* ToolButton(const QString& name, const QString& hint, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(hint);
    b->setToolTip(hint);
    return b;
}

} // namespace

// Counts the rows that refer to one entry. For a pathology with key 7 it runs SELECT COUNT(*) on
// EXAMEN where FK_PTH = 7. B_DelClick chooses between direct deletion and the wizard on this
// number.
int RefListUsage(TRef kind, const QVariant& key) {
    const TRefKind& k = Kind(kind);
    QSqlQuery q = F_Data->Query();
    q.prepare("SELECT COUNT(*) FROM " + QuoteIdentifier(k.refTable) + " WHERE " +
              QuoteIdentifier(k.refColumn) + " = ?");
    q.addBindValue(key);
    // Failure must throw rather than give 0, since B_DelClick reads 0 as leave to delete the entry
    // without looking at its references.
    if (!q.exec() || !q.next())
        throw TDatabaseError(QCoreApplication::translate("Records", "Comptage des références impossible : %1")
                                 .arg(q.lastError().text())
                                 .toStdString());
    return q.value(0).toInt();
}

// Builds the editor for the kind, runs it modally and returns its result. The unique_ptr destroys
// the window on return even when it has a parent, so windows do not pile up under the parent. An
// unknown kind gives mrCancel here, whereas Kind and KindTable throw.
int ShowRefList(TRef kind, QWidget* parent) {
    std::unique_ptr<TfmRefList> editor;
    switch (kind) {
    case trPath:
        editor = std::make_unique<TfmPath>(parent);
        break;
    case trPres:
        editor = std::make_unique<TfmPres>(parent);
        break;
    case trProf:
        editor = std::make_unique<TfmProf>(parent);
        break;
    default:
        return mrCancel;
    }
    return editor->exec();
}

// ---- TfmRefList ----------------------------------------------------------------------------

TfmRefList::TfmRefList(TRef kind, TDataTable& table, const QString& caption, const QString& gridName,
                       const QStringList& fields, const QStringList& titles, QWidget* parent)
    : QDialog(parent), kind_(kind), table_(table) {
    setWindowTitle(caption);
    auto* toolbar = new QHBoxLayout;
    B_New = ToolButton("B_New", tr("Nouveau"), this);
    B_Mod = ToolButton("B_Mod", tr("Modifier"), this);
    B_Del = ToolButton("B_Del", tr("Supprimer"), this);
    auto* label = new QLabel(tr("Rechercher"), this);
    Search = new QLineEdit(this);
    Search->setObjectName("Search");
    label->setBuddy(Search);
    connect(Search, &QLineEdit::textEdited, this, Reporting([this](const QString& t) {
                // Upper-case entry.
                const QString upper = t.toUpper();
                if (upper != t) {
                    // setText sends the cursor to the end, so its position is saved and put back.
                    // Typing "i" into "MARTN" before the N gives "MARTiN" with the cursor at 5;
                    // without the restore the next letter would land after the N. setText does not
                    // emit textEdited, so this slot does not call itself.
                    const int pos = Search->cursorPosition();
                    Search->setText(upper);
                    Search->setCursorPosition(pos);
                }
                SearchChange(upper);
            }));
    for (QWidget* w :
         {static_cast<QWidget*>(B_New), static_cast<QWidget*>(B_Mod), static_cast<QWidget*>(B_Del)})
        toolbar->addWidget(w);
    toolbar->addStretch();
    toolbar->addWidget(label);
    toolbar->addWidget(Search);
    // The base class only wires the buttons; the handlers for new and modify that run are those of
    // the derived class, as with the F2 and F3 keys in FormKeyUp.
    connect(B_New, &QToolButton::clicked, this, Reporting([this] { B_NewClick(); }));
    connect(B_Mod, &QToolButton::clicked, this, Reporting([this] { B_ModClick(); }));
    connect(B_Del, &QToolButton::clicked, this, Reporting([this] { B_DelClick(); }));

    Grid = new QTableView(this);
    Grid->setObjectName(gridName);
    Grid->setAccessibleName(caption);
    model_ = new TDataTableModel(table_, fields, titles, this);
    Grid->setModel(model_);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->verticalHeader()->hide();
    ClinicalBindGrid(Grid, table_);

    // The area to the right of the grid, left empty here for derived classes: TfmPres fills it
    // with its form, TfmNameList hides it.
    body_ = new QWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    auto* middle = new QHBoxLayout;
    middle->addWidget(Grid, 1);
    middle->addWidget(body_);
    layout->addLayout(middle);
    resize(520, 400);
}

// Moves to the first row, in the table's current order, whose NOM starts with the text, ignoring
// case. With no match the cursor stays where it is.
void TfmRefList::SearchChange(const QString& text) {
    // Outside browse state the search does nothing, so that typing in it cannot move the cursor
    // off a row that is being edited.
    if (table_.State() != TDataTable::dsBrowse) return;
    for (int r = 0; r < table_.RecordCount(); ++r)
        if (table_.ValueAt(r, "NOM").toString().startsWith(text, Qt::CaseInsensitive)) {
            table_.MoveTo(r);
            return;
        }
}

// Deletes the current entry after confirmation, directly when no row refers to it and through the
// wizard otherwise. The name and key are read first, while the cursor is known to stand on the
// chosen row, because the wizard moves that same cursor.
void TfmRefList::B_DelClick() {
    if (table_.State() != TDataTable::dsBrowse || table_.RecNo() < 0) return;
    const QString name = table_.AsString("NOM");
    if (ClinicalConfirm(tr("Voulez-vous vraiment supprimer %1 ?").arg(name)) != mrOk) return;
    const QVariant key = table_.KeyValue();
    int count = 0;
    {
        // The inner block ends the wait cursor before the wizard opens; otherwise the user would
        // work through its pages under an hourglass.
        TListWaitCursor wait;
        count = RefListUsage(kind_, key);
    }
    if (count == 0) {
        table_.Delete();
    } else {
        TfmChangeRef wizard(this);
        wizard.ShowModal(kind_, key.toInt(), name);
    }
    // Runs whichever way the deletion ended, a cancelled wizard included, so the grid shows the
    // rows as the database now holds them.
    table_.Refresh();
    Grid->setFocus();
}

void TfmRefList::FormKeyUp(int key) {
    switch (key) {
    case Qt::Key_F2:
        B_NewClick();
        break;
    case Qt::Key_F3:
        B_ModClick();
        break;
    case Qt::Key_F4:
        B_DelClick();
        break;
    case Qt::Key_F5:
        FormClose();
        break;
    case Qt::Key_F6:
        Search->setFocus();
        break;
    default:
        break;
    }
}

void TfmRefList::FormClose() {
    // Whoever opened the window owns and frees it; closing only records that it may go.
    FreeOnClose = true;
}

// Esc comes here. QDialog's own version would end with QDialog::Rejected; this one gives callers
// the same mrCancel code as the rest of the program's dialogs.
void TfmRefList::reject() {
    done(mrCancel);
}

void TfmRefList::keyReleaseEvent(QKeyEvent* e) {
    // A held key sends repeated release events. Ignoring them keeps a long press on F2 from
    // opening the name prompt again and again.
    if (!e->isAutoRepeat()) FormKeyUp(e->key());
    QDialog::keyReleaseEvent(e);
}

// ---- Professions and pathologies -----------------------------------------------------------

TfmNameList::TfmNameList(TRef kind, TDataTable& table, const QString& caption, const QString& gridName,
                         QWidget* parent)
    : TfmRefList(kind, table, caption, gridName, {"NOM"}, {tr("Nom")}, parent), caption_(caption) {
    body_->hide();
}

// Asks for a name and adds it. An empty name, one made of spaces, or one already in the list when
// case is ignored ends the call without a message: with "Asthme" present, " asthme " is trimmed
// and adds nothing.
void TfmNameList::B_NewClick() {
    QString answer;
    if (!ClinicalAskName(caption_, answer) || answer.isEmpty()) return;
    const QString name = answer.trimmed();
    if (name.isEmpty()) return;
    for (int r = 0; r < table_.RecordCount(); ++r)
        if (table_.ValueAt(r, "NOM").toString().compare(name, Qt::CaseInsensitive) == 0) return;
    table_.Append();
    table_.SetField("NOM", name);
    table_.Post();
    table_.Refresh();
}

// Renames the current entry. The duplicate check uses Locate, which moves the cursor, so the order
// is fixed: save the key, look for the name, return to the key, then edit.
void TfmNameList::B_ModClick() {
    if (table_.State() != TDataTable::dsBrowse || table_.RecNo() < 0) return;
    const QString current = table_.AsString("NOM");
    QString answer;
    if (!ClinicalAskName(caption_, answer, current) || answer.isEmpty() || answer == current) return;
    const QString name = answer.trimmed();
    if (name.isEmpty()) return;
    const QVariant key = table_.KeyValue();
    // Finding the name on the entry's own key is not a clash, which lets a change of case or of
    // outer spaces go through. A hit on another key stops the rename, and the cursor is then on
    // that other entry.
    if (table_.Locate("NOM", name, true) && table_.KeyValue() != key) {
        ClinicalMessage(QCoreApplication::translate("Records", kMsgRefExistante), this);
        return;
    }
    // Back to the entry being renamed before Edit, which acts on the current row.
    table_.Locate(table_.Def().key, key);
    table_.Edit();
    table_.SetField("NOM", name);
    table_.Post();
    table_.Refresh();
}

TfmProf::TfmProf(QWidget* parent)
    : TfmNameList(trProf, *F_Data->tProf, tr("Professions"), "DG_Prof", parent) {
    setObjectName("fmProf");
}

TfmPath::TfmPath(QWidget* parent)
    : TfmNameList(trPath, *F_Data->tPath, tr("Pathologies"), "DG_Patho", parent) {
    setObjectName("fmPath");
}

// ---- Prescribers ---------------------------------------------------------------------------

TfmPres::TfmPres(QWidget* parent)
    : TfmRefList(trPres, *F_Data->tPres, tr("Correspondants"), "dg_Pres", {"NOM", "PRENOM"},
                 {tr("Nom"), tr("Prénom")}, parent) {
    setObjectName("fmPres");
    auto* form = new QFormLayout(body_);
    // Creates one form field bound to a column. The column name also makes the object name (CP
    // gives DB_CP), and only enabled fields are connected to FieldEdited.
    auto edit = [&](QLineEdit*& e, const char* column, const QString& label, bool enabled) {
        e = new QLineEdit(body_);
        e->setObjectName(QString("DB_") + column);
        e->setEnabled(enabled);
        LimitToColumn(e, table_.Def().table, QString::fromLatin1(column));
        form->addRow(label, e);
        if (enabled)
            connect(e, &QLineEdit::textEdited, this,
                    Reporting([this, column](const QString& t) { FieldEdited(column, t); }));
    };
    // Name and first name are shown but disabled here: they change through B_NewClick and
    // B_ModClick, which check for an existing prescriber with the same pair.
    edit(eNom, "NOM", tr("Nom"), false);
    edit(ePrenom, "PRENOM", tr("Prénom"), false);
    edit(eIdent, "IDENT", tr("Identification"), true);
    edit(eAdresse, "ADRESSE", tr("Adresse"), true);
    edit(eCp, "CP", tr("Code postal"), true);
    edit(eVille, "VILLE", tr("Ville"), true);
    edit(eTel, "TEL", tr("Téléphone"), true);
    edit(eMail, "MAIL", tr("E-mail"), true);
    B_Close = new QPushButton(tr("Valider"), body_);
    B_Close->setObjectName("B_Close");
    B_Cancel = new QPushButton(tr("Annuler"), body_);
    B_Cancel->setObjectName("B_Cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(B_Close);
    buttons->addWidget(B_Cancel);
    form->addRow(buttons);
    connect(B_Close, &QPushButton::clicked, this, Reporting([this] { B_CloseClick(); }));
    connect(B_Cancel, &QPushButton::clicked, this, Reporting([this] { B_CancelClick(); }));
    // The form follows the shared cursor, whether the grid, the search or a refresh moved it. The
    // direct call after it fills the form for the row that is current at opening, before any such
    // signal.
    connect(&table_, &TDataTable::CurrentRowChanged, this, [this] { ShowRow(); });
    ShowRow();
}

// Copies the current row into the edits. setText does not emit textEdited, so filling the form
// does not put the table in edit state; showing_ stops a nested call if reading the row brings the
// signal back here.
void TfmPres::ShowRow() {
    if (showing_) return;
    showing_ = true;
    const std::pair<QLineEdit*, const char*> edits[] = {
        {eNom, "NOM"}, {ePrenom, "PRENOM"}, {eIdent, "IDENT"}, {eAdresse, "ADRESSE"},
        {eCp, "CP"},   {eVille, "VILLE"},   {eTel, "TEL"},     {eMail, "MAIL"}};
    for (const auto& [e, column] : edits)
        e->setText(table_.AsString(column));
    showing_ = false;
}

// The first keystroke in a field puts the row in edit state, and later ones only update the
// column. Nothing reaches the database until B_CloseClick posts. With no current row and no edit
// under way, the text is ignored.
void TfmPres::FieldEdited(const QString& column, const QString& text) {
    if (table_.RecNo() < 0 && !table_.Editing()) return;
    if (!table_.Editing()) table_.Edit();
    table_.SetField(column, text);
}

void TfmPres::B_NewClick() {
    // A row with unposted field changes must be validated or cancelled first; appending now would
    // mix two pending changes on one table.
    if (table_.Editing()) return;
    QString name, firstName;
    if (!ClinicalAskName(tr("Correspondants"), name, {}, true, tr("Prénom"), &firstName)) return;
    // The pair of name and first name must be new: two prescribers may share a name if their first
    // names differ. An existing pair ends the call without a message, unlike in B_ModClick.
    if (name.isEmpty() || CountPres(name, firstName) != 0) return;
    table_.Append();
    table_.SetField("NOM", name);
    table_.SetField("PRENOM", firstName);
    table_.Post();
    table_.Refresh();
}

void TfmPres::B_ModClick() {
    if (table_.Editing() || table_.RecNo() < 0) return;
    const QString oldName = table_.AsString("NOM");
    const QString oldFirst = table_.AsString("PRENOM");
    QString name, firstName;
    if (!ClinicalAskName(tr("Correspondants"), name, oldName, true, tr("Prénom"), &firstName, oldFirst))
        return;
    // An unchanged pair leaves here, because the count that follows would find the row itself and
    // report it as a duplicate.
    if (name.isEmpty() || (name == oldName && firstName == oldFirst)) return;
    if (CountPres(name, firstName) > 0) {
        ClinicalMessage(QCoreApplication::translate("Records", kMsgRefExistante), this);
        return;
    }
    table_.Edit();
    table_.SetField("NOM", name);
    table_.SetField("PRENOM", firstName);
    table_.Post();
    table_.Refresh();
}

void TfmPres::B_CloseClick() {
    // If Post throws, done is not reached: the window stays open with the edit still on screen.
    if (table_.Editing()) table_.Post();
    done(mrOk);
}

void TfmPres::B_CancelClick() {
    if (table_.Editing()) {
        table_.Cancel();
        // The edits still hold the abandoned text, so they are refilled from the row as it stands
        // after the cancel.
        ShowRow();
    }
    done(mrCancel);
}

// Esc drops pending changes and closes. The window's close box goes through closeEvent first,
// which refuses while an edit is pending.
void TfmPres::reject() {
    B_CancelClick();
}

bool TfmPres::FormCloseQuery() {
    if (!table_.Editing()) return true;
    ClinicalMessage(kMsgEditMode, this);
    return false;
}

void TfmPres::closeEvent(QCloseEvent* e) {
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    // QDialog answers a close by calling reject, so an accepted close ends in B_CancelClick with
    // mrCancel; no edit is pending by then.
    QDialog::closeEvent(e);
}

// ---- Deletion wizard -----------------------------------------------------------------------

namespace {
// The wizard's wording for one kind. The caption goes into the window title, line1 takes the name
// of the deleted entry as %1, line2 the name of its replacement, and line3 has no placeholder.
struct TWizardTexts {
    const char* label;
    const char* caption;
    const char* intro;
    const char* choice;
    const char* optMove;
    const char* optClear;
    const char* line1;
    const char* line2;
    const char* line3;
};

// The static array holds French source texts marked for translation; the tr calls in ShowModal and
// Page3Enter translate them when shown. As in Kind, the blocks must follow the order of the enum.
const TWizardTexts& Texts(TRef kind) {
    static const TWizardTexts texts[] = {
        {QT_TRANSLATE_NOOP("TfmChangeRef", "La pathologie :"),
         QT_TRANSLATE_NOOP("TfmChangeRef", "d'une pathologie"),
         QT_TRANSLATE_NOOP("TfmChangeRef", "est référencé par les patients et les examens suivants :"),
         QT_TRANSLATE_NOOP("TfmChangeRef", "Choix d'une nouvelle pathologie :"),
         QT_TRANSLATE_NOOP("TfmChangeRef",
                           "Supprimer la pathologie et en définir une autre pour les examens concernés."),
         QT_TRANSLATE_NOOP("TfmChangeRef",
                           "Supprimer la pathologie, les examens concernés n'auront plus de pathologie"),
         QT_TRANSLATE_NOOP("TfmChangeRef", "La pathologie \"%1\" va être supprimée."),
         QT_TRANSLATE_NOOP("TfmChangeRef",
                           "Les examens concernés vont être associés à la pathologie \"%1\"."),
         QT_TRANSLATE_NOOP("TfmChangeRef", "Les examens concernés n'auront plus de pathologie")},
        {QT_TRANSLATE_NOOP("TfmChangeRef", "Le correspondant :"),
         QT_TRANSLATE_NOOP("TfmChangeRef", "d'un correspondant"),
         QT_TRANSLATE_NOOP("TfmChangeRef", "est référencé par les patients et les examens suivants :"),
         QT_TRANSLATE_NOOP("TfmChangeRef", "Choix d'un nouveau correspondant :"),
         QT_TRANSLATE_NOOP("TfmChangeRef",
                           "Supprimer le correspondant et en définir un autre pour les examens concernés."),
         QT_TRANSLATE_NOOP(
             "TfmChangeRef",
             "Supprimer le correspondant, les examens concernés n'auront plus de correspondant."),
         QT_TRANSLATE_NOOP("TfmChangeRef", "Le correspondant \"%1\" va être supprimé."),
         QT_TRANSLATE_NOOP("TfmChangeRef",
                           "Les examens concernés vont être associés au correspondant \"%1\"."),
         QT_TRANSLATE_NOOP("TfmChangeRef", "Les examens concernés n'auront plus de correspondant.")},
        {QT_TRANSLATE_NOOP("TfmChangeRef", "La profession :"),
         QT_TRANSLATE_NOOP("TfmChangeRef", "d'une profession"),
         QT_TRANSLATE_NOOP("TfmChangeRef", "est référencée par les patients :"),
         QT_TRANSLATE_NOOP("TfmChangeRef", "Choix d'une nouvelle profession :"),
         QT_TRANSLATE_NOOP("TfmChangeRef",
                           "Supprimer la profession et en définir une autre pour les patients concernés."),
         QT_TRANSLATE_NOOP("TfmChangeRef",
                           "Supprimer la profession, les patients concernés n'auront plus de profession."),
         QT_TRANSLATE_NOOP("TfmChangeRef", "La profession \"%1\" va être supprimée."),
         QT_TRANSLATE_NOOP("TfmChangeRef",
                           "Les patients concernés vont être associés à la profession \"%1\"."),
         QT_TRANSLATE_NOOP("TfmChangeRef", "Les patients concernés n'auront plus de profession.")},
    };
    Kind(kind); // refuses other kinds
    return texts[kind];
}

QPushButton* ListButton(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}
} // namespace

// Builds the four pages once, with no data: ShowModal fills them for a given entry. Page numbers
// follow the order of creation and GoTo uses them directly, so a page inserted here shifts every
// GoTo call.
TfmChangeRef::TfmChangeRef(QWidget* parent) : QDialog(parent) {
    setObjectName("fmChangeRef");
    Pages = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    auto addPage = [this] {
        auto* page = new QWidget(Pages);
        Pages->addWidget(page);
        return page;
    };
    // Adds the button row of a page. Every page gets its own Cancel button, gathered in cancels_
    // so that btLastEndClick can disable them together.
    auto bottom = [this](QVBoxLayout* l, QPushButton* prior, QPushButton* next) {
        auto* row = new QHBoxLayout;
        row->addStretch();
        if (prior) row->addWidget(prior);
        if (next) row->addWidget(next);
        auto* cancel = ListButton(tr("Annuler"), "btcancel", l->parentWidget());
        connect(cancel, &QPushButton::clicked, this, Reporting([this] { btcancelClick(); }));
        cancels_.push_back(cancel);
        row->addWidget(cancel);
        l->addLayout(row);
    };

    // Page 0: the references.
    {
        auto* page = addPage();
        auto* l = new QVBoxLayout(page);
        auto* head = new QHBoxLayout;
        labRef = new QLabel(page);
        labName = new QLabel(page);
        QFont bold = labName->font();
        bold.setBold(true);
        labName->setFont(bold);
        head->addWidget(labRef);
        head->addWidget(labName, 1);
        l->addLayout(head);
        labIntro = new QLabel(page);
        l->addWidget(labIntro);
        sgList = new QTableWidget(0, 4, page);
        sgList->setObjectName("sgList");
        sgList->setHorizontalHeaderLabels({tr("Nom"), tr("Prénom"), tr("Date"), tr("Titre")});
        sgList->setEditTriggers(QAbstractItemView::NoEditTriggers);
        sgList->verticalHeader()->hide();
        l->addWidget(sgList, 1);
        btDisplayNext = ListButton(tr("&Suivant >"), "btDisplayNext", page);
        connect(btDisplayNext, &QPushButton::clicked, this, Reporting([this] { btDisplayNextClick(); }));
        bottom(l, nullptr, btDisplayNext);
    }
    // Page 1: options.
    {
        auto* page = addPage();
        auto* l = new QVBoxLayout(page);
        l->addWidget(new QLabel(tr("Options possibles :"), page));
        auto option = [&](QRadioButton*& rb, QLabel*& lab, const char* name) {
            auto* row = new QHBoxLayout;
            rb = new QRadioButton(page);
            rb->setObjectName(name);
            lab = new QLabel(page);
            lab->setWordWrap(true);
            // The text is a separate label, because a radio button does not wrap its own;
            // eventFilter makes a click on the label select the option.
            lab->installEventFilter(this);
            row->addWidget(rb);
            row->addWidget(lab, 1);
            l->addLayout(row);
        };
        option(rbAssociate, labAssociate, "rbAssociate");
        option(rbDelete, labDelete, "rbDelete");
        l->addStretch();
        btOptPrior = ListButton(tr("< &Précédent"), "btOptPrior", page);
        btOptNext = ListButton(tr("&Suivant >"), "btOptNext", page);
        connect(btOptPrior, &QPushButton::clicked, this, Reporting([this] { btOptPriorClick(); }));
        connect(btOptNext, &QPushButton::clicked, this, Reporting([this] { btOptNextClick(); }));
        bottom(l, btOptPrior, btOptNext);
    }
    // Page 2: choice of the new entry.
    {
        auto* page = addPage();
        auto* l = new QVBoxLayout(page);
        labChoice = new QLabel(page);
        l->addWidget(labChoice);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(tr("Recherche"), page));
        edSearch = new QLineEdit(page);
        edSearch->setObjectName("edSearch");
        edSearch->installEventFilter(this);
        connect(edSearch, &QLineEdit::textEdited, this,
                Reporting([this](const QString& t) { edSearchChange(t); }));
        row->addWidget(edSearch, 1);
        l->addLayout(row);
        dgChoice = new QTableView(page);
        dgChoice->setObjectName("dgChoice");
        dgChoice->verticalHeader()->hide();
        dgChoice->horizontalHeader()->setStretchLastSection(true);
        connect(dgChoice, &QTableView::doubleClicked, this, Reporting([this] { btNewNextClick(); }));
        l->addWidget(dgChoice, 1);
        btNewPrior = ListButton(tr("< &Précédent"), "btNewPrior", page);
        btNewNext = ListButton(tr("&Suivant >"), "btNewNext", page);
        connect(btNewPrior, &QPushButton::clicked, this, Reporting([this] { btNewPriorClick(); }));
        connect(btNewNext, &QPushButton::clicked, this, Reporting([this] { btNewNextClick(); }));
        bottom(l, btNewPrior, btNewNext);
    }
    // Page 3: summary.
    {
        auto* page = addPage();
        auto* l = new QVBoxLayout(page);
        labLine1 = new QLabel(page);
        labLine2 = new QLabel(page);
        labLine3 = new QLabel(page);
        labEnd = new QLabel(page);
        labEnd->setObjectName("labEnd");
        labEnd->setWordWrap(true);
        for (QLabel* lab : {labLine1, labLine2, labLine3, labEnd})
            l->addWidget(lab);
        l->addStretch();
        btLastPrior = ListButton(tr("< &Précédent"), "btLastPrior", page);
        btLastEnd = ListButton(tr("&Terminer"), "btLastEnd", page);
        connect(btLastPrior, &QPushButton::clicked, this, Reporting([this] { btLastPriorClick(); }));
        connect(btLastEnd, &QPushButton::clicked, this, Reporting([this] { btLastEndClick(); }));
        bottom(l, btLastPrior, btLastEnd);
    }
    // The first page's Cancel button, as the pages were built in order.
    btcancel = cancels_.front();
    rbAssociate->setChecked(true);
    resize(560, 400);
}

TDataTable* TfmChangeRef::RefTable() const {
    return &KindTable(CurTypeRef);
}

// True when the list holds one entry. That entry is the one being deleted, so there is nothing to
// move the references to, and the pages for options and choice are skipped.
bool TfmChangeRef::SingleRow() const {
    return RefTable()->RecordCount() == 1;
}

bool TfmChangeRef::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) {
        if (o == labAssociate) rbAssociate->setChecked(true); // labAssociateClick
        if (o == labDelete) rbDelete->setChecked(true);       // labDeleteClick
    }
    if (o == edSearch && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter in the search field confirms the choice. The event is swallowed, otherwise the
        // dialog would also press its default button and could advance or cancel on the same key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) { // edSearchKeyPress
            btNewNextClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Prepares the wizard for one entry and runs it. The reference table's cursor must stand on that
// entry at the call: the name shown and OldRef are read from it.
int TfmChangeRef::ShowModal(TRef TypeRef, int ID, const QString& Name) {
    const TWizardTexts& t = Texts(TypeRef);
    CurTypeRef = TypeRef;
    OldID = ID;
    OldName = Name;
    CurFieldName = Kind(TypeRef).key;
    TDataTable& table = *RefTable();
    setWindowTitle(tr("Assistant pour la suppression %1").arg(tr(t.caption)));
    labRef->setText(tr(t.label));
    labName->setText(table.AsString("NOM"));
    labIntro->setText(tr(t.intro));
    labChoice->setText(tr(t.choice));
    labAssociate->setText(tr(t.optMove));
    labDelete->setText(tr(t.optClear));

    // The referring rows.
    QSqlQuery q = F_Data->Query();
    if (TypeRef == trProf) {
        q.prepare(
            "SELECT Patient.Nom, Patient.Prenom FROM Prof INNER JOIN Patient ON Prof.PK_PRO = Patient.FK_PRO "
            "WHERE Prof.PK_PRO = ? ORDER BY Patient.Nom, Patient.Prenom");
    } else {
        const QString ref = TypeRef == trPath
                                ? "INNER JOIN Path ON Examen.FK_PTH = Path.PK_PTH WHERE Path.PK_PTH = ?"
                                : "INNER JOIN Pres ON Examen.FK_PRE = Pres.PK_PRE WHERE Pres.PK_PRE = ?";
        // DISTINCT merges examinations with the same patient, date and title, so the list can be
        // shorter than the count from RefListUsage.
        q.prepare("SELECT DISTINCT Patient.Nom, Patient.Prenom, Examen.Date_Exa, Examen.Intitule "
                  "FROM (Examen INNER JOIN Patient ON Examen.FK_PAT = Patient.PK_PAT) " +
                  ref + " ORDER BY Patient.Nom, Patient.Prenom, Examen.Date_Exa");
    }
    q.addBindValue(ID);
    sgList->setRowCount(0);
    if (q.exec()) {
        while (q.next()) {
            const int r = sgList->rowCount();
            sgList->insertRow(r);
            // Professions give two columns and the other kinds four. The loop stops at whichever
            // is smaller, the record or the grid, leaving date and title blank for professions.
            for (int c = 0; c < q.record().count() && c < 4; ++c) {
                const QVariant v = q.value(c);
                const QString text =
                    v.typeId() == QMetaType::QDate ? v.toDate().toString("dd/MM/yyyy") : v.toString();
                sgList->setItem(r, c, new QTableWidgetItem(text));
            }
        }
    }

    // The model stays bound to the table of the first call, so one wizard object serves one kind.
    // B_DelClick makes a new wizard for each deletion.
    if (!choiceModel_) {
        choiceModel_ = new TDataTableModel(table, {"NOM"}, {tr("Nom")}, this);
        dgChoice->setModel(choiceModel_);
        ClinicalBindGrid(dgChoice, table);
    }
    // Saved before First moves the shared cursor. Cancelling uses it to return the list window to
    // the row it was on, and the final step uses it to find the entry to delete.
    OldRef = table.KeyValue();
    if (!table.IsEmpty()) table.First();
    done_ = false;
    GoTo(0);
    return exec();
}

void TfmChangeRef::GoTo(int page) {
    Pages->setCurrentIndex(page);
    if (page == 2) edSearch->setFocus();
    // The summary is rebuilt at each entry to the page, so going back and choosing something else
    // does not leave the old text.
    if (page == 3) Page3Enter();
}

void TfmChangeRef::btDisplayNextClick() {
    if (SingleRow()) {
        // Without another entry, clearing the references is the sole possibility. Setting the
        // button matters, since the summary and the final step both read it.
        rbDelete->setChecked(true);
        GoTo(3);
    } else {
        GoTo(1);
    }
}

void TfmChangeRef::btOptPriorClick() {
    GoTo(0);
}

void TfmChangeRef::btOptNextClick() {
    GoTo(rbDelete->isChecked() ? 3 : 2);
}

void TfmChangeRef::btNewPriorClick() {
    GoTo(1);
}

void TfmChangeRef::btNewNextClick() {
    TDataTable& table = *RefTable();
    // The list offers the entry being deleted along with the others, and the cursor may start on
    // it. Accepting it would point the references at the row about to go, so the user must pick
    // another.
    if (table.RecNo() < 0 || table.KeyValue().toInt() == OldID) {
        ClinicalMessage(tr("Choisissez une nouvelle référence"), this);
        return;
    }
    GoTo(3);
}

// Retraces the way in: from a single-entry list back to page 0, from the clearing option to page
// 1, from a chosen replacement to page 2.
void TfmChangeRef::btLastPriorClick() {
    if (SingleRow())
        GoTo(0);
    else
        GoTo(rbDelete->isChecked() ? 1 : 2);
}

void TfmChangeRef::Page3Enter() {
    const TWizardTexts& t = Texts(CurTypeRef);
    labLine1->setText(tr(t.line1).arg(OldName));
    const bool move = !rbDelete->isChecked();
    // The replacement is whatever row the shared cursor is on, as left by the choice page. Only
    // the line that applies is filled, and the other is hidden below.
    if (move)
        labLine2->setText(tr(t.line2).arg(RefTable()->AsString("NOM")));
    else
        labLine3->setText(tr(t.line3));
    labLine2->setVisible(move);
    labLine3->setVisible(!move);
    labEnd->setText(tr("Cliquez sur terminer pour effectuer le changement."));
}

// Serves two clicks of one button. The first does the change and turns the button into "&Fermer";
// the second, seen by done_, closes with mrOk.
void TfmChangeRef::btLastEndClick() {
    if (done_) {
        done(mrOk); // "&Fermer"
        return;
    }
    TListWaitCursor wait;
    // The way back and the Cancel buttons are shut before the work starts, as the choice can no
    // longer be changed or withdrawn from here.
    btLastPrior->setEnabled(false);
    for (auto* b : cancels_)
        b->setEnabled(false);
    TDataTable& table = *RefTable();
    const bool move = !rbDelete->isChecked();
    // Read before the cursor moves back to the old entry, since it stands on the replacement now.
    // Clearing writes 0 into the referring column, not NULL.
    const QVariant newKey = move ? table.KeyValue() : QVariant(0);
    done_ = true;
    btLastEnd->setText(tr("&Fermer"));
    btLastEnd->setFocus();

    const TRefKind& k = Kind(CurTypeRef);
    try {
        // References are changed before the entry is deleted, and Commit is reached only if both
        // steps worked. Moving pathology 7 to 12 sets FK_PTH = 12 where it was 7, then deletes
        // entry 7.
        TTransaction tx(F_Data->Session());
        QSqlQuery q = F_Data->Query();
        q.prepare("UPDATE " + QuoteIdentifier(k.refTable) + " SET " + QuoteIdentifier(k.refColumn) +
                  " = ? WHERE " + QuoteIdentifier(k.refColumn) + " = ?");
        q.addBindValue(newKey);
        q.addBindValue(OldID);
        if (!q.exec()) throw TDatabaseError(q.lastError().text().toStdString());
        // Delete acts on the current row, which may be the replacement, so the cursor must first
        // be on the old entry. The saved key is tried, then OldID; if neither finds it, the
        // exception skips the Commit.
        if (!table.Locate(table.Def().key, OldRef) || table.KeyValue().toInt() != OldID) {
            if (!table.Locate(table.Def().key, OldID))
                throw TDatabaseError(
                    QCoreApplication::translate("Records", "L'entrée à supprimer n'existe plus")
                        .toStdString());
        }
        table.Delete();
        tx.Commit();
    } catch (const std::exception& e) {
        // By now the transaction object has been destroyed on leaving the try block, so the table
        // is reread after it ended. The error goes into the summary page and the button still
        // closes the window.
        table.Refresh();
        labEnd->setText(tr("Echec... ") + QString::fromUtf8(e.what()));
        return;
    }
    (CurTypeRef == trProf ? F_Data->tPat : F_Data->tExa)->Refresh();
    labEnd->setText(tr("Opération réussie..."));
}

// Puts the cursor back on the entry the wizard was opened for, as browsing the choice page moved
// it in the list window too.
void TfmChangeRef::btcancelClick() {
    TDataTable& table = *RefTable();
    if (OldRef.isValid() && table.State() == TDataTable::dsBrowse) table.Locate(table.Def().key, OldRef);
    done(mrCancel);
}

// Esc and the close box act as "&Fermer" once the final step has been started, and as Cancel
// before that.
void TfmChangeRef::reject() {
    if (done_)
        done(mrOk);
    else if (!cancels_.empty() && cancels_.front()->isEnabled())
        btcancelClick();
}

// Same prefix search as TfmRefList::SearchChange. The row it reaches is at once the current
// choice, which btNewNextClick then checks.
void TfmChangeRef::edSearchChange(const QString& text) {
    TDataTable& table = *RefTable();
    for (int r = 0; r < table.RecordCount(); ++r)
        if (table.ValueAt(r, "NOM").toString().startsWith(text, Qt::CaseInsensitive)) {
            table.MoveTo(r);
            return;
        }
}
