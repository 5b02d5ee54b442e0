/*
 * Shows and edits the current examination of the current patient, with its tabs for linked
 * documents, FPI and history. InitExamen fills the controls from the tExa record, and Maj switches
 * the page between rest and editing. B_NewClick and B_ModifClick put the examination and its
 * tBilan record into edit mode; B_OKClick copies the controls back and posts through ValidExamen,
 * while B_CancelClick undoes. ModeNew tells these last steps whether the examination was just
 * created. Printing, export, navigation and measurement are reached through the function hooks in
 * RecordsPorts, which may be unset.
 */
#include "app/records/examen.h"
#include "app/records/columnlimit.h"

#include "app/db/database.h"
#include "app/dialogs/actionerror.h"
#include "app/dialogs/shareddialogs.h"
#include "app/records/clinical.h"
#include "app/records/patient.h"
#include "app/records/ports.h"
#include "model/helpers.h"
#include "model/settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

TfmExamen* fmExamen = nullptr;

namespace {

constexpr const char* kExamDateFormat = "dd/MM/yyyy";

QLineEdit* ExamEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QPushButton* ExamButton(QToolBar* bar, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(caption);
    bar->addWidget(b);
    return b;
}

// Text that is not a whole number gives a null variant, so an empty field is stored as null and
// not as 0: "72" gives 72, "" and "72.5" give null. Callers that need a number call toInt on the
// result, which turns null into 0.
QVariant ExamIntOfText(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? QVariant(v) : QVariant();
}

QVariant ExamRealOfText(const QString& text) {
    if (text.trimmed().isEmpty()) return {};
    try {
        return QVariant(double(MyStrToFloat(text.trimmed())));
    } catch (const EConvertError&) {
        // Text that cannot be read as a number is treated like an empty field and gives null, so
        // the exception does not reach the saving code.
        return {};
    }
}

QString ExamIntText(const QVariant& v) {
    return v.isValid() && !v.isNull() ? QString::number(v.toLongLong()) : QString();
}

QString ExamRealText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    // Works on a copy so that the shared fSettings keeps its own options. Without group separators
    // a value over 999 stays plain digits, and the shortest form prints 41.5 without trailing
    // zeros.
    QLocale l = fSettings;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
}

// NOM of the row of `table` whose key equals `fk`; the cursor moves to it. Empty when none.
QString NameOfKey(TDataTable& table, const QVariant& fk) {
    // A key of 0 means no reference, just like null, and is not looked up.
    if (!fk.isValid() || fk.isNull() || fk.toInt() == 0) return {};
    if (!table.Locate(table.Def().key, fk)) return {};
    return table.AsString("NOM");
}

// Compares without regard to case, so "hallux" is found when "Hallux" is in the table. T_PathExit
// and T_PresExit use it to decide whether a typed name is new.
bool NameExists(TDataTable& table, const QString& name) {
    for (int i = 0; i < table.RecordCount(); ++i)
        if (table.ValueAt(i, "NOM").toString().compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

// Builds the note that NewExamen puts into a new examination. Empty parts leave no blank line: a
// name and a telephone number alone give two lines, each ended by CR LF. Without a name the result
// is empty, whatever the other parts hold.
QString PharmacyNote(const QString& nom, const QString& adresse, const QString& tel, const QString& mail,
                     const QString& web) {
    if (nom.isEmpty()) return {};
    QString note = TfmExamen::tr("Envoyé par %1").arg(nom) + "\r\n";
    for (const QString& line : {adresse, tel, mail, web})
        if (!line.isEmpty()) note += line + "\r\n";
    return note;
}

TfmExamen::TfmExamen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fmExamen"));
    auto* root = new QVBoxLayout(this);
    auto* bars = new QHBoxLayout;
    root->addLayout(bars);
    tbExa = new QToolBar(this);
    tbExa->setObjectName(QStringLiteral("tbExa"));
    tbExa->setFocusPolicy(Qt::StrongFocus);
    B_New = ExamButton(tbExa, "B_New", tr("Nouveau"));
    B_Load = ExamButton(tbExa, "B_Load", tr("Recherche"));
    B_Load->setCheckable(true);
    B_Print = ExamButton(tbExa, "B_Print", tr("Imprimer"));
    B_Modif = ExamButton(tbExa, "B_Modif", tr("Modifier"));
    B_OK = ExamButton(tbExa, "B_OK", tr("Valider"));
    B_Cancel = ExamButton(tbExa, "B_Cancel", tr("Annuler"));
    B_Del = ExamButton(tbExa, "B_Del", tr("Supprimer"));
    tbExport = new QToolBar(this);
    B_Export = ExamButton(tbExport, "B_Export", tr("Exporter l'examen"));
    bars->addWidget(tbExa);
    bars->addWidget(tbExport);
    bars->addStretch();

    pcExamen = new QTabWidget(this);
    pcExamen->setObjectName(QStringLiteral("pcExamen"));
    TS_Exa = new QWidget;
    TS_Docs = new QWidget;
    TS_FPI = new QWidget;
    TS_Hist = new QWidget;
    pcExamen->addTab(TS_Exa, tr("Examen"));
    pcExamen->addTab(TS_Docs, tr("Documents liés"));
    pcExamen->addTab(TS_FPI, tr("FPI"));
    pcExamen->addTab(TS_Hist, tr("Historique"));
    // DockPage adds its page to host->layout(), so these three tabs need a layout from the start.
    for (QWidget* w : {TS_Docs, TS_FPI, TS_Hist})
        new QVBoxLayout(w);
    root->addWidget(pcExamen, 1);

    auto* page = new QHBoxLayout(TS_Exa);
    auto* col = new QVBoxLayout;
    page->addLayout(col, 1);
    gbExamen = new QGroupBox(tr("Examen"), TS_Exa);
    gbExamen->setObjectName(QStringLiteral("gbExamen"));
    auto* g = new QGridLayout(gbExamen);
    // The add helper captures this counter by reference and advances it after each line; the notes
    // below, which span three columns, advance it themselves. It is set back to 0 before the
    // second group's grid is filled.
    int row = 0;
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    // A field's label names it to a screen reader too (its buddy).
    auto add = [&](QGridLayout* grid, QLabel* l, QWidget* w, QWidget* extra = nullptr) {
        l->setBuddy(w);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row, 1);
        if (extra) grid->addWidget(extra, row, 2);
        ++row;
    };
    T_Date = ExamEdit(gbExamen, "T_Date");
    T_Date->setEnabled(false);
    lExaAge = label(QString());
    lExaAge->setObjectName(QStringLiteral("lExaAge"));
    T_Intitule = ExamEdit(gbExamen, "T_Intitule");
    LimitToColumn(T_Intitule, QStringLiteral("EXAMEN"), QStringLiteral("INTITULE"));
    T_Cita = new QComboBox(gbExamen);
    T_Cita->setObjectName(QStringLiteral("T_Cita"));
    T_Cita->addItems({QStringLiteral("Primera visita"), QStringLiteral("Seguimiento"),
                      QStringLiteral("Fin de tratamiento")});
    T_Cita->hide();
    T_Poids = ExamEdit(gbExamen, "T_Poids");
    T_Taille = ExamEdit(gbExamen, "T_Taille");
    T_Pointure = ExamEdit(gbExamen, "T_Pointure");
    E_IMC = ExamEdit(gbExamen, "E_IMC");
    E_IMC->setReadOnly(true);
    T_Adulte = new QCheckBox(tr("Adulte"), gbExamen);
    T_Adulte->setObjectName(QStringLiteral("T_Adulte"));
    T_Adulte->setEnabled(false);
    T_Path = new QComboBox(gbExamen);
    T_Path->setObjectName(QStringLiteral("T_Path"));
    T_Path->setEditable(true);
    // Typed text must not enter the list by itself: T_PathExit first asks whether the pathology
    // should be added to the table. T_Pres is set up the same way for T_PresExit.
    T_Path->setInsertPolicy(QComboBox::NoInsert);
    T_PathEdit = ExamEdit(gbExamen, "T_PathEdit");
    T_PathEdit->setReadOnly(true);
    T_PathEdit->setFrame(false);
    TM_Note = new QPlainTextEdit(gbExamen);
    TM_Note->setObjectName(QStringLiteral("TM_Note"));
    lExaPoids = label(tr("Poids (%1)").arg(Msg_UnitPoids));
    lExaTaille = label(tr("Taille (%1)").arg(Msg_UnitLong));
    add(g, label(tr("Date")), T_Date, lExaAge);
    lIntitule = label(tr("Intitulé"));
    lPath = label(tr("Pathologie"));
    lPres = label(tr("Adressé par"));
    {
        // The title edit and the dental edition's choice list share one cell.
        auto* cell = new QWidget(gbExamen);
        auto* h = new QHBoxLayout(cell);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(T_Intitule);
        h->addWidget(T_Cita);
        add(g, lIntitule, cell);
        // Their label is not beside them but beside their cell.
        T_Intitule->setAccessibleName(lIntitule->text());
        T_Cita->setAccessibleName(lIntitule->text());
    }
    add(g, lExaPoids, T_Poids, T_Adulte);
    add(g, lExaTaille, T_Taille);
    add(g, label(tr("Pointure")), T_Pointure);
    add(g, label(tr("IMC")), E_IMC);
    add(g, lPath, T_Path, T_PathEdit);
    T_PathEdit->setAccessibleName(lPath->text()); // the pathology shown in place of its list at rest
    {
        QLabel* notes = label(tr("Notes de l'examen"));
        notes->setBuddy(TM_Note);
        g->addWidget(notes, row++, 0, 1, 3);
    }
    g->addWidget(TM_Note, row++, 0, 1, 3);
    col->addWidget(gbExamen);

    gbCorrespondant = new QGroupBox(tr("Correspondant"), TS_Exa);
    gbCorrespondant->setObjectName(QStringLiteral("gbCorrespondant"));
    auto* gc = new QGridLayout(gbCorrespondant);
    row = 0;
    T_Pres = new QComboBox(gbCorrespondant);
    T_Pres->setObjectName(QStringLiteral("T_Pres"));
    T_Pres->setEditable(true);
    T_Pres->setInsertPolicy(QComboBox::NoInsert);
    T_Presc = ExamEdit(gbCorrespondant, "T_Presc");
    LimitToColumn(T_Presc, QStringLiteral("EXAMEN"), QStringLiteral("PRESC"));
    LimitToColumn(T_Path, QStringLiteral("PATH"), QStringLiteral("NOM"));
    LimitToColumn(T_Pres, QStringLiteral("PRES"), QStringLiteral("NOM"));
    T_PrescDT = ExamEdit(gbCorrespondant, "T_PrescDT");
    // A 0 in the mask allows a digit without requiring one, so the date can be left blank or
    // incomplete. WriteControls decides by parsing whether it is a date.
    T_PrescDT->setInputMask(QStringLiteral("00/00/0000; "));
    add(gc, lPres, T_Pres);
    add(gc, label(tr("Notes")), T_Presc);
    add(gc, label(tr("Date")), T_PrescDT);
    col->addWidget(gbCorrespondant);
    col->addStretch();

    connect(B_New, &QPushButton::clicked, this, Reporting(this, &TfmExamen::B_NewClick));
    connect(B_Modif, &QPushButton::clicked, this, Reporting(this, &TfmExamen::B_ModifClick));
    connect(B_OK, &QPushButton::clicked, this, Reporting(this, &TfmExamen::B_OKClick));
    connect(B_Cancel, &QPushButton::clicked, this, Reporting(this, &TfmExamen::B_CancelClick));
    connect(B_Del, &QPushButton::clicked, this, Reporting(this, &TfmExamen::B_DelClick));
    connect(B_Load, &QPushButton::clicked, this, Reporting(this, &TfmExamen::B_LoadClick));
    connect(B_Print, &QPushButton::clicked, this, Reporting(this, &TfmExamen::B_PrintClick));
    connect(B_Export, &QPushButton::clicked, this, Reporting(this, &TfmExamen::B_ExportClick));
    connect(T_Poids, &QLineEdit::editingFinished, this, Reporting(this, &TfmExamen::T_PoidsExit));
    connect(T_Path->lineEdit(), &QLineEdit::editingFinished, this, Reporting(this, &TfmExamen::T_PathExit));
    connect(T_Pres->lineEdit(), &QLineEdit::editingFinished, this, Reporting(this, &TfmExamen::T_PresExit));
    // The inner line edit exists because setEditable(true) was called above; it receives the key
    // presses that eventFilter has to stop.
    T_Path->lineEdit()->installEventFilter(this);
    // currentChanged arrives after the tab has changed, so a refusal has to put the old one back.
    // Going from tab 0 to 2 while editing sets the index to 0 again, with signals blocked so that
    // this handler is not entered a second time. lastTab_ moves on only when the change is
    // accepted.
    connect(pcExamen, &QTabWidget::currentChanged, this, Reporting([this](int index) {
                if (index == lastTab_) return;
                if (!pcExamenChanging()) {
                    pcExamen->blockSignals(true);
                    pcExamen->setCurrentIndex(lastTab_);
                    pcExamen->blockSignals(false);
                    return;
                }
                lastTab_ = index;
            }));

    auto key = [this](Qt::Key k, QPushButton* b) {
        auto* s = new QShortcut(QKeySequence(k), this);
        // The keys work while the focus is in this page or one of its children. They go through
        // click(), so they run the same handler as the mouse, and a button that is disabled or not
        // visible ignores its key.
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, b, [b] {
            if (b->isEnabled() && b->isVisible()) b->click();
        });
    };
    key(Qt::Key_F2, B_New);
    key(Qt::Key_F3, B_Modif);
    key(Qt::Key_F4, B_Del);
    key(Qt::Key_F6, B_Load);

    if (F_Data) {
        FillCombo(T_Pres, *F_Data->tPres, QStringLiteral("NOM"));
        FillCombo(T_Path, *F_Data->tPath, QStringLiteral("NOM"));
        connect(F_Data, &TF_Data::sExaDataChange, this, [this] {
            // While the user is editing, a data change must not refill the controls, or what was
            // typed and not yet written would be lost.
            if (!editing_) InitExamen();
        });
    }
    InitExamen();
    T_Adulte->hide();
    if (codeDistrib == 36) InitOPM();
    Maj(false);
    InitNavigation();
}

// Swaps the free title for the fixed choice list. Showing T_Cita is more than display:
// WriteControls looks at whether it is hidden to choose which control supplies INTITULE. The
// accessible names are set again because they were copied from the former label texts.
void TfmExamen::InitOPM() {
    T_Adulte->show();
    lIntitule->setText(QStringLiteral("Cita"));
    T_Intitule->hide();
    T_Cita->show();
    lPath->setText(QStringLiteral("Registro"));
    lPres->setText(QStringLiteral("Remitido por"));
    T_Cita->setAccessibleName(lIntitule->text());
    T_PathEdit->setAccessibleName(lPath->text());
    LoadControls();
}

// The numbers are the tab positions: 1 documents, 2 FPI, 3 history. Another number, such as 0 for
// the examination itself, or a null page is ignored.
void TfmExamen::DockPage(int tab, QWidget* page) {
    QWidget* host = tab == 1 ? TS_Docs : tab == 2 ? TS_FPI : tab == 3 ? TS_Hist : nullptr;
    if (!host || !page) return;
    page->setParent(host);
    host->layout()->addWidget(page);
}

void TfmExamen::LoadControls() {
    TDataTable* t = F_Data ? F_Data->tExa.get() : nullptr;
    // A record counts as present when it is current or when a row is being edited. Otherwise the
    // fields are cleared, so nothing of an earlier examination stays on the page.
    const bool has = t && t->Active() && (t->RecNo() >= 0 || t->Editing());
    auto str = [&](const char* f) { return has ? t->AsString(QString::fromLatin1(f)) : QString(); };
    const QDate date = has ? t->FieldByName("DATE_EXA").toDate() : QDate();
    T_Date->setText(date.isValid() ? date.toString(kExamDateFormat) : QString());
    T_Intitule->setText(str("INTITULE"));
    // findText gives -1 for a title that is not in the list, which leaves the list with no choice
    // selected.
    T_Cita->setCurrentIndex(T_Cita->findText(str("INTITULE")));
    T_Poids->setText(has ? ExamIntText(t->FieldByName("POIDS")) : QString());
    T_Taille->setText(has ? ExamIntText(t->FieldByName("TAILLE")) : QString());
    T_Pointure->setText(has ? ExamRealText(t->FieldByName("POINTURE")) : QString());
    T_Adulte->setChecked(has && t->FieldByName("CLASSE").toBool());
    TM_Note->setPlainText(str("NOTE"));
    T_Presc->setText(str("PRESC"));
    const QDate presc = has ? t->FieldByName("PRESCDT").toDate() : QDate();
    T_PrescDT->setText(presc.isValid() ? presc.toString(kExamDateFormat) : QString());
}

// Puts the typed values into the tExa record, which must already be in edit mode; posting is left
// to ValidExamen. Empty text becomes null. The examination date and the adult box are shown but
// not written here, and the two references are set by B_OKClick.
void TfmExamen::WriteControls() {
    TDataTable& t = *F_Data->tExa;
    auto text = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    // isHidden reports whether the list itself was hidden. isVisible would also be false when a
    // parent is not shown, for instance with another tab in front, and would then pick the wrong
    // control.
    t.SetField("INTITULE", text(T_Cita->isHidden() ? T_Intitule->text() : T_Cita->currentText()));
    t.SetField("POIDS", ExamIntOfText(T_Poids->text()));
    t.SetField("TAILLE", ExamIntOfText(T_Taille->text()));
    t.SetField("POINTURE", ExamRealOfText(T_Pointure->text()));
    t.SetField("NOTE", text(TM_Note->toPlainText()));
    t.SetField("PRESC", text(T_Presc->text()));
    // The masked field keeps its slashes when blank, so its text is never empty. Parsing settles
    // it: "12/03/2020" is stored as a date, while a blank or incomplete entry is not valid and
    // becomes null.
    const QDate presc = QDate::fromString(T_PrescDT->text(), kExamDateFormat);
    t.SetField("PRESCDT", presc.isValid() ? QVariant(presc) : QVariant());
}

// Turns the foreign keys of the examination into names. NameOfKey moves the cursors of tPres and
// tPath, so code that relies on their current record must locate it again afterwards.
void TfmExamen::ShowRefNames() {
    if (!F_Data) return;
    const bool has = F_Data->tExa->RecNo() >= 0 || F_Data->tExa->Editing();
    const QString pres = has ? NameOfKey(*F_Data->tPres, F_Data->tExa->FieldByName("FK_PRE")) : QString();
    const QString path = has ? NameOfKey(*F_Data->tPath, F_Data->tExa->FieldByName("FK_PTH")) : QString();
    T_Pres->setEditText(pres);
    T_Path->blockSignals(true);
    T_Path->setEditText(path);
    T_Path->blockSignals(false);
    T_PathEdit->setText(path);
}

// Reads the stored count in FLAG1, with 0 when there is no current examination, and writes the
// caption of tab 1.
void TfmExamen::ShowDocsCaption() {
    const int n = F_Data && F_Data->tExa->RecNo() >= 0 ? F_Data->tExa->AsInteger("FLAG1") : 0;
    pcExamen->setTabText(1, n < 1 ? tr("Documents liés") : tr("Documents liés*"));
}

// Reloads the page from the current records. LoadControls has to come before T_PoidsExit, which
// reads weight and height from the controls and not from the table. An age of 0, also used when
// there is no patient, leaves the age label blank.
void TfmExamen::InitExamen() {
    int age = 0;
    if (F_Data && F_Data->tPat->RecNo() >= 0) age = CalculAge(F_Data->tPat->FieldByName("BIRTHDT").toDate());
    lExaAge->setText(age != 0 ? QString::number(age) + " " + tr("ans") : QString());
    LoadControls();
    ShowRefNames();
    T_PoidsExit();
    ShowDocsCaption();
}

void TfmExamen::T_PoidsExit() {
    // A missing or unreadable weight becomes null and then 0, so both are marked in red with the
    // same hint. The body-mass index is worked out afterwards in either case, from the texts now
    // in the two fields.
    const int poids = ExamIntOfText(T_Poids->text()).toInt();
    if (poids == 0) {
        PaintEditColor(T_Poids, Qt::red);
        T_Poids->setToolTip(QCoreApplication::translate("Records", kMsgPoidsAbsent));
    } else {
        PaintEditColor(T_Poids, QApplication::palette(T_Poids).color(QPalette::Base));
        T_Poids->setToolTip(QString());
    }
    E_IMC->setText(FormatIMC(poids, ExamIntOfText(T_Taille->text()).toInt()));
}

// Single switch between rest and editing. editing_ is set first because RefreshHookedButtons, the
// event filter and the exit handlers depend on it. The pathology has two controls, of which one
// shows at a time: the list while editing, the plain text at rest.
void TfmExamen::Maj(bool Flag) {
    editing_ = Flag;
    T_PathEdit->setVisible(!Flag);
    T_Path->setVisible(Flag);
    for (QLineEdit* e : {T_Intitule, T_Poids, T_Taille, T_Pointure})
        e->setReadOnly(!Flag);
    TM_Note->setReadOnly(!Flag);
    T_Cita->setEnabled(Flag);
    gbCorrespondant->setEnabled(Flag);
    B_Cancel->setEnabled(Flag);
    B_OK->setEnabled(Flag);
    for (QPushButton* b : {B_Load, B_Modif, B_New, B_Del, B_Print})
        b->setEnabled(!Flag);
    // Has to follow the loop above, which enables B_Print at rest without asking whether a print
    // hook is set.
    RefreshHookedButtons();
    // The clinical groups follow the editing mode, the main window's navigation the other way.
    if (fmClinicalExam) fmClinicalExam->Maj(Flag);
    if (RecordsPorts.SetNavigationEnabled) RecordsPorts.SetNavigationEnabled(!Flag);
    if (Flag) T_Intitule->setFocus();
}

// Printing needs a hook and a page at rest; export needs its hook alone and stays available while
// editing.
void TfmExamen::RefreshHookedButtons() {
    B_Print->setEnabled(!editing_ && RecordsPorts.PrintExamen);
    B_Export->setEnabled(static_cast<bool>(RecordsPorts.ExportExamen));
}

void TfmExamen::InitNavigation() {
    pcExamen->tabBar()->setVisible(modeExpert);
    tbExport->setVisible(typeEasy == 2);
    // The clinical groups of the page (their own window) show only in expert mode; the wear
    // group never in the dental edition.
    for (const char* name : {"gbClinical", "T_RGFormule", "gbOrtheses"})
        if (auto* g = TS_Exa->findChild<QWidget*>(QString::fromLatin1(name))) g->setVisible(modeExpert);
    if (auto* g = TS_Exa->findChild<QWidget*>(QStringLiteral("gbWear")))
        g->setVisible(modeExpert && codeDistrib != 36);
}

void TfmExamen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    InitNavigation();
}

bool TfmExamen::eventFilter(QObject* o, QEvent* e) {
    // At rest the pathology cannot be typed into.
    if (o == T_Path->lineEdit() && e->type() == QEvent::KeyPress && !editing_) return true;
    return QWidget::eventFilter(o, e);
}

void TfmExamen::NewExamen() {
    // Set before the test for a patient, so it is true even when no examination is created.
    // B_NewClick therefore checks Editing() and not this flag to learn whether a record was
    // started.
    ModeNew = true;
    if (!F_Data || F_Data->tPat->RecNo() < 0) return;
    TDataTable& pat = *F_Data->tPat;
    TDataTable& exa = *F_Data->tExa;
    exa.Append();
    exa.SetField("FK_PAT", pat.KeyValue());
    exa.SetField("DATE_EXA", QDate::currentDate());
    // The patient's own measurements serve as starting values, which the user can then correct.
    for (const char* f : {"POIDS", "TAILLE", "POINTURE", "CLASSE"})
        exa.SetField(f, pat.FieldByName(f));
    if (typeEasy == 2 && F_Data->tClefs->RecNo() >= 0) {
        TDataTable& c = *F_Data->tClefs;
        const QString note = PharmacyNote(c.AsString("NOM").trimmed(), c.AsString("ADRESSE").trimmed(),
                                          c.AsString("TEL").trimmed(), c.AsString("MAIL").trimmed(),
                                          c.AsString("WEB").trimmed());
        if (!note.isEmpty()) exa.SetField("NOTE", note);
    }
    // The row is posted at once and then reopened, so it already exists in the table while the
    // user fills the page. That is why B_CancelClick has to delete a new examination and cannot
    // just cancel the edit.
    exa.Post();
    exa.Edit();
    // The link to the examination is not set here; ValidExamen fills in FK_EXA when the user
    // confirms.
    F_Data->tBilan->Append();
}

// Posts the tBilan record and the examination, then links them when the examination is new. The
// link is a second edit of the tBilan record, made after the examination has been posted, with the
// key of that examination. For an existing examination B_ModifClick has already taken care of it.
void TfmExamen::ValidExamen() {
    if (!F_Data) return;
    TDataTable& exa = *F_Data->tExa;
    TDataTable& bilan = *F_Data->tBilan;
    if (bilan.Editing()) bilan.Post();
    if (exa.Editing()) exa.Post();
    if (ModeNew && bilan.RecNo() >= 0) {
        bilan.Edit();
        bilan.SetField("FK_EXA", exa.KeyValue());
        bilan.Post();
    }
}

void TfmExamen::B_NewClick() {
    NewExamen();
    if (!F_Data || !F_Data->tExa->Editing()) return; // no current patient
    // Still at rest here, the page is loaded with the new record's starting values before Maj
    // opens the fields for typing.
    InitExamen();
    Maj(true);
}

void TfmExamen::B_ModifClick() {
    if (!F_Data || F_Data->tExa->RecNo() < 0) return;
    ModeNew = false;
    TDataTable& exa = *F_Data->tExa;
    exa.Edit();
    TDataTable& bilan = *F_Data->tBilan;
    // An examination may have no tBilan record yet. One is then started and linked immediately, as
    // the key is known; ValidExamen would not do it because ModeNew is false.
    if (bilan.IsEmpty()) {
        bilan.Append();
        bilan.SetField("FK_EXA", exa.KeyValue());
    } else {
        bilan.Edit();
    }
    Maj(true);
}

void TfmExamen::B_OKClick() {
    if (!F_Data || !F_Data->tExa->Editing()) return;
    // Taking the focus away from the field being typed in makes it emit editingFinished, so
    // T_PathExit or T_PresExit handles a new name before the values are read. It must happen while
    // editing_ is still true, since both return at once otherwise.
    tbExa->setFocus();
    // Without the hook the value is -1 and the check is passed over. For 17 and 67 both shoe size
    // and height must be filled; if one is blank the page stays in edit mode and nothing has been
    // written.
    const int minor = RecordsPorts.PlateMinorType ? RecordsPorts.PlateMinorType() : -1;
    if ((minor == 17 || minor == 67) &&
        (T_Pointure->text().trimmed().isEmpty() || T_Taille->text().trimmed().isEmpty())) {
        ShowRecordMessage(this, QCoreApplication::translate("Records", kMsgChampsObligatoires));
        return;
    }
    TDataTable& exa = *F_Data->tExa;
    WriteControls();
    // An empty name clears the reference and a name found in the table stores its key. A name that
    // is not found leaves the stored reference as it was. The correspondent below follows the same
    // three cases.
    const QString path = T_Path->currentText().trimmed();
    if (path.isEmpty())
        exa.SetField("FK_PTH", QVariant());
    else if (F_Data->tPath->Locate("NOM", path, true))
        exa.SetField("FK_PTH", F_Data->tPath->KeyValue());
    const QString pres = T_Pres->currentText().trimmed();
    if (pres.isEmpty())
        exa.SetField("FK_PRE", QVariant());
    else if (F_Data->tPres->Locate("NOM", pres, true))
        exa.SetField("FK_PRE", F_Data->tPres->KeyValue());
    ValidExamen();
    Maj(false);
    InitExamen();
    // Runs after the page is back at rest, since Maj(false) also gives the main window its
    // navigation back before the acquisition page is opened. A changed examination does not start
    // a measurement.
    if (ModeNew && RecordsPorts.InterfaceInitialized && RecordsPorts.InterfaceInitialized()) {
        if (RecordsPorts.ShowAcquisitionPage) RecordsPorts.ShowAcquisitionPage();
        if (RecordsPorts.NewMeasurement) RecordsPorts.NewMeasurement();
    }
}

void TfmExamen::B_CancelClick() {
    if (!F_Data) return;
    TDataTable& exa = *F_Data->tExa;
    TDataTable& bilan = *F_Data->tBilan;
    // The tBilan edit is dropped first, then the examination. A new examination was already posted
    // by NewExamen, so after cancelling the edit its row is deleted; for an existing one
    // cancelling is enough to return to the stored values.
    if (bilan.Editing()) bilan.Cancel();
    if (ModeNew) {
        if (exa.Editing()) exa.Cancel();
        if (exa.RecNo() >= 0) exa.Delete();
    } else if (exa.Editing()) {
        exa.Cancel();
    }
    Maj(false);
    InitExamen();
}

void TfmExamen::B_DelClick() {
    if (!F_Data || F_Data->tExa->RecNo() < 0) return;
    if (!AskConfirmation(this, QCoreApplication::translate("Records", kMsgSupprimerExamen))) return;
    F_Data->tExa->Delete();
    // Loads whatever record is current after the deletion, or clears the page when there is none.
    InitExamen();
}

void TfmExamen::B_LoadClick() {
    // The button is checkable, so the click has already toggled it. Setting the state outright
    // keeps it pressed during the call and released afterwards, whatever it was before.
    B_Load->setChecked(true);
    if (RecordsPorts.ShowMeasurementBrowser) RecordsPorts.ShowMeasurementBrowser();
    B_Load->setChecked(false);
}

void TfmExamen::B_PrintClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    B_Print->setEnabled(false);
    if (RecordsPorts.PrintExamen) RecordsPorts.PrintExamen();
    // Works out the button's state again instead of simply enabling it, so editing mode and a
    // missing hook are still respected.
    RefreshHookedButtons();
    QApplication::restoreOverrideCursor();
}

void TfmExamen::B_ExportClick() {
    if (RecordsPorts.ExportExamen) RecordsPorts.ExportExamen();
}

// Offers to add a pathology that is typed but unknown. It extends the table and the list; the
// examination gets its reference later, in B_OKClick.
void TfmExamen::T_PathExit() {
    if (!F_Data || inExit_ || !editing_) return;
    const QString name = T_Path->currentText().trimmed();
    TDataTable& path = *F_Data->tPath;
    if (name.isEmpty() || NameExists(path, name)) return;
    // The question takes the focus from the field, which emits editingFinished again; the flag
    // stops that second call from asking twice.
    inExit_ = true;
    const bool ok = AskConfirmation(this, tr("Ajout de la pathologie") + " : \"" + name + "\"");
    inExit_ = false;
    if (ok) {
        path.Append();
        path.SetField("NOM", name);
        path.Post();
        path.Refresh();
        FillCombo(T_Path, path, QStringLiteral("NOM"));
        // Set after FillCombo so that the new name is what the refilled list shows.
        T_Path->setEditText(name);
    } else {
        // On refusal the field returns to the pathology the record still refers to, or to blank if
        // it has none. The unknown name is thus gone before B_OKClick reads the field.
        T_Path->setEditText(NameOfKey(path, F_Data->tExa->FieldByName("FK_PTH")));
    }
}

// Same course as T_PathExit, but a correspondent also has a first name, so an input box asks for
// both, starting from the typed name. The flag stays set until the end because the question, the
// box and the messages can each move the focus.
void TfmExamen::T_PresExit() {
    if (!F_Data || inExit_ || !editing_) return;
    const QString name = T_Pres->currentText().trimmed();
    TDataTable& pres = *F_Data->tPres;
    if (name.isEmpty() || NameExists(pres, name)) return;
    inExit_ = true;
    bool added = false;
    if (AskConfirmation(this, tr("Ajout du correspondant") + " : \"" + name + "\"")) {
        TfmInputBox* box = fmInputBox;
        // Declared outside the block so that a box created here lives until its second field has
        // been read below. The shared box, when there is one, is used without being owned.
        std::unique_ptr<TfmInputBox> own;
        if (!box) {
            own = std::make_unique<TfmInputBox>(this);
            box = own.get();
        }
        QString nom;
        box->ShowModal(tr("Correspondants"), tr("Prénom"), nom, true, QString(), name);
        nom = nom.trimmed();
        const QString prenom = box->ed2emeChamp->text().trimmed();
        if (!nom.isEmpty()) {
            // The name alone may occur more than once, so the check is on name and first name
            // together. The values are bound and not pasted into the statement, so an apostrophe
            // in a name does no harm.
            QSqlQuery q = F_Data->Query();
            q.prepare(QStringLiteral("select count(*) From Pres Where (NOM=? and PRENOM=?)"));
            q.addBindValue(nom);
            q.addBindValue(prenom);
            if (q.exec() && q.next() && q.value(0).toInt() > 0) {
                ShowRecordMessage(this, QCoreApplication::translate("Records", kMsgReferenceExistante));
            } else {
                pres.Append();
                pres.SetField("NOM", nom);
                pres.SetField("PRENOM", prenom.isEmpty() ? QVariant() : QVariant(prenom));
                pres.Post();
                pres.Refresh();
                if (RecordsPorts.EditPrescriber) RecordsPorts.EditPrescriber();
                // Comes after the EditPrescriber hook, so the list is read from the table once
                // that call has returned.
                FillCombo(T_Pres, pres, QStringLiteral("NOM"));
                T_Pres->setEditText(nom);
                added = true;
            }
        }
    }
    inExit_ = false;
    // Reached by refusal, an empty name or an existing pair alike: the field goes back to the
    // correspondent stored in the examination.
    if (!added) T_Pres->setEditText(NameOfKey(pres, F_Data->tExa->FieldByName("FK_PRE")));
}

// B_OK is enabled by Maj exactly while the examination is edited, so it serves as the sign of
// editing here. An edit under way on the FPI page blocks the change of tab as well.
bool TfmExamen::pcExamenChanging() {
    if (B_OK->isEnabled() || (RecordsPorts.FPIEditing && RecordsPorts.FPIEditing())) {
        ShowRecordMessage(this, kMsgEditMode);
        return false;
    }
    return true;
}
