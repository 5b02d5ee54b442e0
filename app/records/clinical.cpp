/*
 * Shows and edits the clinical fields of the current BILAN row, and maintains the BILANPARAM texts
 * that its combo boxes offer. The panel reloads whenever tBilan changes row and sends control
 * changes back through one write method, which does nothing while the panel is loading or the
 * table is not being edited. The constructor shows design captions only; the database captions and
 * lists arrive with InitAllParams. The list editor posts straight to BILANPARAM, notes which
 * parameters changed and, on closing, has the open panel reread just those. Both read the text
 * column of one language number, derived from the program language.
 */
#include "app/records/clinical.h"
#include "app/records/columnlimit.h"

#include "app/db/database.h"
#include "app/dialogs/actionerror.h"
#include "app/dialogs/modalresult.h"
#include "app/records/clinicalui.h"
#include "app/records/ports.h"
#include "model/globals.h"
#include "model/settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextCursor>
#include <QVBoxLayout>

// Stays null until other code sets it; the constructor does not register the panel here. The list
// editor tests it before taking the language from the panel and before refreshing it.
TClinicalExam* fmClinicalExam = nullptr;

namespace {

// Language column name, checked against the schema.
QString NomColumn(int bilanLg) {
    return QuoteIdentifier(QString("NOM_%1").arg(bilanLg));
}

// One row of the clinical panel. The left and right members are BILAN column names, not texts; a
// null one means there is no control on that side, and a null caption means there is no label.
struct TParamDef {
    const char* caption; // design-time caption
    const char* left;
    const char* right;
};
// The index is the parameter number: it is the TYPE value in BILANPARAM and the first index of
// dbCB and labParam, so rows cannot be reordered without changing stored data. Entry 0 is a
// filler. Row 9 uses its two sides for different columns, MI_RV and MI_TAILLE, and rows 10 and 11
// have a single combo box.
const TParamDef kParams[NB_PARAM + 1] = {
    {nullptr, nullptr, nullptr},          {"Pied", "PIED_G", "PIED_D"},
    {"Ar. pied", "ARP_G", "ARP_D"},       {"Av. pied", "AVP_G", "AVP_D"},
    {"Memb. inf.", "MI_G", "MI_D"},       {"Genou", "GENOU_G", "GENOU_D"},
    {"Bassin", "BASSIN_G", "BASSIN_D"},   {"Bassin", "BASSIN_V_G", "BASSIN_V_D"},
    {"Epaule", "EPAULES_G", "EPAULES_D"}, {"L. jambes", "MI_RV", "MI_TAILLE"},
    {nullptr, "ORTHESES", nullptr},       {"Pointure", "POINTURE_DECI", nullptr},
};

// Runs parallel to kShoeTexts, kDentalShoes and SHOES, with index 0 unused. A change of order here
// would make a check box write another column.
const char* const kShoeColumns[8] = {nullptr,       "CHAUSS_VILLE", "CHAUSS_SPORT", "CHAUSS_TALON",
                                     "CHAUSS_PLAT", "CHAUSS_MEDI",  "CHAUSS_MES",   "CHAUSS_AUTRE"};
const char* const kShoeTexts[8] = {nullptr,
                                   QT_TRANSLATE_NOOP("TClinicalExam", "Ville"),
                                   QT_TRANSLATE_NOOP("TClinicalExam", "Sport"),
                                   QT_TRANSLATE_NOOP("TClinicalExam", "A talon"),
                                   QT_TRANSLATE_NOOP("TClinicalExam", "Plates"),
                                   QT_TRANSLATE_NOOP("TClinicalExam", "Médicales"),
                                   QT_TRANSLATE_NOOP("TClinicalExam", "Sur mesure"),
                                   QT_TRANSLATE_NOOP("TClinicalExam", "Autre")};
// Replacement captions for the same seven check boxes; the columns do not change. "Brackets" at
// index 2, for example, is stored in CHAUSS_SPORT.
const char* const kDentalShoes[8] = {
    nullptr,  "Alineadores", "Brackets",      "Pistas/RNO", "EF rehabilitación funcional",
    "Vivera", "Implantes",   "Ajuste oclusal"};
// Four columns ending in G, then the same four ending in D, each group in the order of kWearTexts.
// The panel relies on this when it takes i % 4 for the text and i / 4 for the grid column.
const char* const kWearColumns[8] = {"USURE_AI_G", "USURE_AE_G", "USURE_PI_G", "USURE_PE_G",
                                     "USURE_AI_D", "USURE_AE_D", "USURE_PI_D", "USURE_PE_D"};
const char* const kWearTexts[4] = {QT_TRANSLATE_NOOP("TClinicalExam", "Antéro interne"),
                                   QT_TRANSLATE_NOOP("TClinicalExam", "Antéro externe"),
                                   QT_TRANSLATE_NOOP("TClinicalExam", "Postéro interne"),
                                   QT_TRANSLATE_NOOP("TClinicalExam", "Postéro externe")};
// These texts are put into the record exactly as they stand here, without translation, when the
// matching menu entry is chosen.
const char* const kSymptoms[] = {"Cefalea tensional",
                                 "Migraña",
                                 "Vértigos",
                                 "Mareos",
                                 "Acúfenos",
                                 "Inestabilidad",
                                 "Dolor cuello-hombros",
                                 "Parestesia brazos-dedos",
                                 "Tensión mandibular",
                                 "Bruxismo",
                                 "Boca seca",
                                 "Ojo seco"};

} // namespace

// Maps the program language to the number that ends a NOM_ column of BILANPARAM. The numbers do
// not run in parallel: 0 gives NOM_6, 4 gives NOM_10, and unlisted values such as 2, 3 or 7 fall
// back to NOM_9.
int BilanLgFromCurLg(int curLg) {
    switch (curLg) {
    case 0:
        return 6;
    case 1:
        return 7;
    case 4:
        return 10;
    case 5:
        return 12;
    case 6:
        return 16;
    case 8:
        return 19;
    case 9:
        return 21;
    case 10:
        return 22;
    default:
        return 9;
    }
}

// Returns the texts of one parameter and side in key order; side 0 holds the caption, whose first
// row is the one used. The column name is built into the statement because SQL cannot bind an
// identifier, while type and side are bound. No rows gives an empty list; a failed query throws.
QStringList ReadBilanParam(int bilanLg, int type, int cote) {
    QSqlQuery q = F_Data->Query();
    q.setForwardOnly(true);
    q.prepare("SELECT " + NomColumn(bilanLg) +
              " FROM BILANPARAM WHERE TYPE = ? AND COTE = ? ORDER BY PK_PARAM");
    q.addBindValue(type);
    q.addBindValue(cote);
    if (!q.exec())
        throw TDatabaseError(
            QCoreApplication::translate("Records", "Lecture des listes cliniques impossible : %1")
                .arg(q.lastError().text())
                .toStdString());
    QStringList texts;
    while (q.next())
        texts << q.value(0).toString();
    return texts;
}

// Sets at most one class when the limits are in ascending order, and none for an adult. With
// limits 6 and 12, age 5 gives dentTemp, 6 and 12 both give enfant, and 13 gives ado.
TDentalAgeClass DentalAgeClasses(int age, bool adult, int ageEnfant, int ageAdo) {
    TDentalAgeClass c;
    if (adult) return c;
    c.ado = age > ageAdo;
    c.enfant = age >= ageEnfant && age <= ageAdo;
    c.dentTemp = age < ageEnfant;
    return c;
}

// ---- BILAN controls ------------------------------------------------------------------------

TClinicalExam::TClinicalExam(QWidget* parent) : QWidget(parent) {
    setObjectName("fmClinicalExam");
    // Fixed once at construction: a later change of CurLg does not reach this panel, and the list
    // editor copies this value.
    BilanLg = BilanLgFromCurLg(CurLg);

    gbClinical = new QGroupBox(tr("Examen clinique"), this);
    gbClinical->setObjectName("gbClinical");
    auto* grid = new QGridLayout(gbClinical);
    grid->addWidget(new QLabel(tr("Gauche"), gbClinical), 0, 1);
    grid->addWidget(new QLabel(tr("Droite"), gbClinical), 0, 2);
    gbOrtheses = new QGroupBox(tr("Orthèses"), this);
    gbOrtheses->setObjectName("gbOrtheses");
    auto* orth = new QGridLayout(gbOrtheses);

    // Builds one editable combo box and ties it to its BILAN column. editTextChanged fires for
    // typing and for a choice from the list, but also when the code sets the text, so the loading
    // methods have to raise showing_ first. NoInsert keeps typed text out of the offered list.
    auto combo = [this](int param, int side, const char* column, QWidget* parent) {
        auto* cb = new QComboBox(parent);
        cb->setObjectName(QString("dbCB_%1%2").arg(param).arg(side));
        cb->setEditable(true);
        cb->setInsertPolicy(QComboBox::NoInsert);
        LimitToColumn(cb, QStringLiteral("BILAN"), QString::fromLatin1(column));
        const QString col = column;
        connect(cb, &QComboBox::editTextChanged, this,
                Reporting([this, col](const QString& t) { Write(col, t); }));
        dbCB[param][side] = cb;
        return cb;
    };
    for (int p = 1; p <= 9; ++p) {
        labParam[p] = new QLabel(kParams[p].caption, gbClinical);
        labParam[p]->setObjectName(QString("labParam_%1").arg(p));
        grid->addWidget(labParam[p], p, 0);
        grid->addWidget(combo(p, 1, kParams[p].left, gbClinical), p, 1);
        grid->addWidget(combo(p, 2, kParams[p].right, gbClinical), p, 2);
    }
    DBEd1 = Edit("DBEd1", "BASSIN_Q", gbClinical);
    DBEd2 = Edit("DBEd2", "MI_Q", gbClinical);
    DBEd3 = Edit("DBEd3", "GENOU_Q", gbClinical);
    DBEd4 = Edit("DBEd4", "ARPQ_G", gbClinical);
    DBEd5 = Edit("DBEd5", "ARPQ_D", gbClinical);
    grid->addWidget(DBEd4, 2, 3);
    grid->addWidget(DBEd5, 2, 4);
    grid->addWidget(DBEd2, 4, 3);
    grid->addWidget(DBEd3, 5, 3);
    grid->addWidget(DBEd1, 6, 3);

    orth->addWidget(combo(10, 1, "ORTHESES", gbOrtheses), 0, 0, 1, 3);
    labParam[11] = new QLabel(kParams[11].caption, gbOrtheses);
    labParam[11]->setObjectName("labParam_11");
    DBEdit12 = new QLineEdit(gbOrtheses);
    DBEdit12->setObjectName("DBEdit12");
    // Size is kept as a whole number. The text is trimmed and converted, so " 42 " stores 42,
    // while an empty field or text such as "42a" stores an empty value. textEdited reports user
    // input only, so loading a record does not come through here.
    connect(DBEdit12, &QLineEdit::textEdited, this, Reporting([this](const QString& t) {
                bool ok = false;
                const int v = t.trimmed().toInt(&ok);
                Write("POINTURE", t.trimmed().isEmpty() || !ok ? QVariant() : QVariant(v));
            }));
    auto* deci = combo(11, 1, "POINTURE_DECI", gbOrtheses);
    deci->addItems({"1", "2/3", "1/2"});
    orth->addWidget(labParam[11], 1, 0);
    orth->addWidget(DBEdit12, 1, 1);
    orth->addWidget(deci, 1, 2);
    labParam[11]->setBuddy(DBEdit12);
    DB_Detail = new QPlainTextEdit(gbOrtheses);
    DB_Detail->setObjectName("DB_Detail");
    DB_Detail->setAccessibleName(tr("Détail des orthèses"));
    connect(DB_Detail, &QPlainTextEdit::textChanged, this,
            Reporting([this] { Write("DETAIL", DB_Detail->toPlainText()); }));
    orth->addWidget(DB_Detail, 2, 0, 1, 3);

    gbShoes = new QGroupBox(tr("Type de chaussures"), this);
    gbShoes->setObjectName("gbShoes");
    auto* shoes = new QVBoxLayout(gbShoes);
    for (int i = 1; i <= 7; ++i) {
        SHOES[i] = new QCheckBox(tr(kShoeTexts[i]), gbShoes);
        SHOES[i]->setObjectName(QString("SHOES_%1").arg(i));
        const QString col = kShoeColumns[i];
        connect(SHOES[i], &QCheckBox::toggled, this, Reporting([this, col](bool on) { Write(col, on); }));
        shoes->addWidget(SHOES[i]);
    }
    DB_Autre = Edit("DB_Autre", "DETAIL_AUTRE", gbShoes);
    DB_Autre->setMaxLength(10);
    DB_Autre->setAccessibleName(tr("Autres chaussures"));
    shoes->addWidget(DB_Autre);

    gbWear = new QGroupBox(tr("Usure des chaussures"), this);
    gbWear->setObjectName("gbWear");
    auto* wear = new QGridLayout(gbWear);
    // The index gives both text and place: i = 5 takes kWearTexts[1], goes to row 1 of column 1
    // and writes USURE_AE_D.
    for (int i = 0; i < 8; ++i) {
        Usure[i] = new QCheckBox(tr(kWearTexts[i % 4]), gbWear);
        Usure[i]->setObjectName(kWearColumns[i]);
        const QString col = kWearColumns[i];
        connect(Usure[i], &QCheckBox::toggled, this, Reporting([this, col](bool on) { Write(col, on); }));
        wear->addWidget(Usure[i], i % 4, i / 4);
    }

    T_RGFormule = new QGroupBox(this);
    T_RGFormule->setObjectName("T_RGFormule");
    auto* formula = new QVBoxLayout(T_RGFormule);
    formula_ = new QButtonGroup(this);
    const char* const formulas[3] = {QT_TR_NOOP("Pied grec"), QT_TR_NOOP("Pied carré"),
                                     QT_TR_NOOP("Pied égyptien")};
    for (int i = 0; i < 3; ++i) {
        Formule[i] = new QRadioButton(tr(formulas[i]), T_RGFormule);
        // The button id is the value stored in FORMULES_META, 0 to 2, and ShowBilan compares
        // against the same number.
        formula_->addButton(Formule[i], i);
        formula->addWidget(Formule[i]);
    }
    connect(formula_, &QButtonGroup::idClicked, this,
            Reporting([this](int id) { Write("FORMULES_META", id); }));

    labInterro = new QLabel(tr("Interrogatoire"), this);
    TM_Interro = new QPlainTextEdit(this);
    TM_Interro->setObjectName("TM_Interro");
    labInterro->setBuddy(TM_Interro);
    connect(TM_Interro, &QPlainTextEdit::textChanged, this,
            Reporting([this] { Write("INTERRO", TM_Interro->toPlainText()); }));

    cbAdo = new QCheckBox(tr("Adolescent"), this);
    cbEnfant = new QCheckBox(tr("Enfant"), this);
    cbDentTemp = new QCheckBox(tr("Dentition temp."), this);
    // Display only: the user cannot tick these boxes. SetAgeClasses computes them and InitOPM
    // makes them visible; they are not written to the record.
    for (QCheckBox* c : {cbAdo, cbEnfant, cbDentTemp}) {
        c->setEnabled(false);
        c->hide();
    }
    mnuPath = new QMenu(this);
    for (const char* s : kSymptoms) {
        QAction* a = mnuPath->addAction(QString::fromUtf8(s));
        connect(a, &QAction::triggered, this, Reporting([this, a] { mnuPathItemClick(a->text()); }));
    }

    auto* layout = new QGridLayout(this);
    layout->addWidget(labInterro, 0, 0);
    layout->addWidget(TM_Interro, 1, 0);
    layout->addWidget(gbClinical, 0, 1, 2, 3);
    layout->addWidget(T_RGFormule, 2, 1);
    layout->addWidget(gbShoes, 2, 2);
    layout->addWidget(gbWear, 2, 3);
    layout->addWidget(gbOrtheses, 3, 1, 1, 3);
    auto* classes = new QHBoxLayout;
    for (QCheckBox* c : {cbAdo, cbEnfant, cbDentTemp})
        classes->addWidget(c);
    layout->addLayout(classes, 3, 0);

    // Has to follow the creation of the controls, because the naming reads the labels and group
    // title and touches the value fields DBEd1 to DBEd5.
    for (int p = 1; p <= NB_PARAM; ++p)
        NameParamControls(p);

    // The connection only covers later row changes, so the current row is loaded by hand just
    // below, and the panel then starts locked.
    connect(F_Data->tBilan.get(), &TDataTable::CurrentRowChanged, this, [this] { ShowBilan(); });
    ShowBilan();
    Maj(false);
}

// Gives the input controls of one parameter an accessible name derived from its visible caption.
// It reads the caption at the time of the call, so it must run again after a caption or the group
// title changes, as InitParamExaClinique and InitOPM do.
void TClinicalExam::NameParamControls(int param) {
    // Parameter 10 has no caption of its own: its group's title is its name.
    const QString caption = labParam[param] ? labParam[param]->text() : gbOrtheses->title();
    if (param == 11) { // the size's fraction, beside the size
        dbCB[11][1]->setAccessibleName(tr("%1, fraction").arg(caption));
        return;
    }
    // Decided by the presence of a second combo box: parameter 5 yields "Genou, gauche" and
    // "Genou, droite", whereas parameter 10 takes its caption alone.
    const bool twoSides = dbCB[param][2] != nullptr;
    if (QComboBox* left = dbCB[param][1])
        left->setAccessibleName(twoSides ? tr("%1, gauche").arg(caption) : caption);
    if (QComboBox* right = dbCB[param][2]) right->setAccessibleName(tr("%1, droite").arg(caption));
    // The measured values beside some of the lists.
    const std::pair<int, QLineEdit*> values[] = {{4, DBEd2}, {5, DBEd3}, {6, DBEd1}};
    for (const auto& [p, edit] : values)
        if (p == param) edit->setAccessibleName(tr("%1, valeur").arg(caption));
    if (param == 2) {
        DBEd4->setAccessibleName(tr("%1, valeur à gauche").arg(caption));
        DBEd5->setAccessibleName(tr("%1, valeur à droite").arg(caption));
    }
}

// Builds a line edit tied to a BILAN column. It listens to textEdited, which setText does not
// emit, so filling the field from the record causes no write.
QLineEdit* TClinicalExam::Edit(const QString& name, const QString& column, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    LimitToColumn(e, QStringLiteral("BILAN"), column);
    connect(e, &QLineEdit::textEdited, this,
            Reporting([this, column](const QString& t) { Write(column, t); }));
    return e;
}

// The single way from the controls into the BILAN row. It drops the value silently while a load is
// running, which keeps loaded text from being written back, and when the table is not in edit
// state. It only sets the field; posting the row is left to the caller that started the edit.
void TClinicalExam::Write(const QString& column, const QVariant& value) {
    if (showing_) return;
    TDataTable& b = *F_Data->tBilan;
    if (!b.Editing()) return;
    b.SetField(column, value);
}

// Copies the current BILAN row into the controls. showing_ must be raised before the first control
// changes, since combo boxes, check boxes and text areas signal changes made by code as well as by
// the user.
void TClinicalExam::ShowBilan() {
    showing_ = true;
    TDataTable& b = *F_Data->tBilan;
    for (int p = 1; p <= NB_PARAM; ++p)
        for (int side = 1; side <= 2; ++side)
            if (QComboBox* cb = dbCB[p][side])
                cb->setEditText(b.AsString(side == 1 ? kParams[p].left : kParams[p].right));
    const std::pair<QLineEdit*, const char*> edits[] = {{DBEd1, "BASSIN_Q"},   {DBEd2, "MI_Q"},
                                                        {DBEd3, "GENOU_Q"},    {DBEd4, "ARPQ_G"},
                                                        {DBEd5, "ARPQ_D"},     {DB_Autre, "DETAIL_AUTRE"},
                                                        {DBEdit12, "POINTURE"}};
    for (const auto& [e, column] : edits)
        e->setText(b.AsString(column));
    for (int i = 1; i <= 7; ++i)
        SHOES[i]->setChecked(b.FieldByName(kShoeColumns[i]).toBool());
    for (int i = 0; i < 8; ++i)
        Usure[i]->setChecked(b.FieldByName(kWearColumns[i]).toBool());
    const QVariant f = b.FieldByName("FORMULES_META");
    // Qt refuses to uncheck the checked button of an exclusive group, so the previous record's
    // choice would remain when the new one matches no button. Exclusivity is lifted for the update
    // and then restored.
    formula_->setExclusive(false);
    for (int i = 0; i < 3; ++i)
        Formule[i]->setChecked(f.isValid() && f.toInt() == i);
    formula_->setExclusive(true);
    const QString detail = b.AsString("DETAIL");
    // Setting the text resets the cursor and the undo history, so an unchanged text is left alone.
    // The same holds for TM_Interro below.
    if (DB_Detail->toPlainText() != detail) DB_Detail->setPlainText(detail);
    const QString interro = b.AsString("INTERRO");
    if (TM_Interro->toPlainText() != interro) TM_Interro->setPlainText(interro);
    showing_ = false;
}

// Reloads the caption and combo lists of one parameter from BILANPARAM; numbers outside 1 to
// NB_PARAM are ignored. The record itself is not changed.
void TClinicalExam::InitParamExaClinique(int iParam) {
    if (iParam < 1 || iParam > NB_PARAM) return;
    // Parameters 10 and 11 have no second combo box, so side 2 must not be reached: dbCB would
    // give no control to fill.
    const int last = iParam >= 10 ? 1 : 2;
    showing_ = true;
    for (int k = 0; k <= last; ++k) {
        const QStringList texts = ReadBilanParam(BilanLg, iParam, k);
        if (k == 0) {
            // An absent caption row keeps the design text, and parameter 10 has no label to set.
            // Accessible names are rebuilt because they contain the caption.
            if (labParam[iParam] && !texts.isEmpty()) {
                labParam[iParam]->setText(texts.first());
                NameParamControls(iParam);
            }
            continue;
        }
        QComboBox* cb = dbCB[iParam][k];
        // Refilling a combo box replaces its edit text, and adding items to an empty one selects
        // the first. The text is therefore saved and put back, even if it is not in the new list,
        // so the panel keeps showing the record's value.
        const QString shown = cb->currentText();
        cb->clear();
        cb->addItems(texts);
        cb->setEditText(shown);
    }
    showing_ = false;
}

// Loads captions and lists for the whole panel, with at most three queries per parameter and two
// for 10 and 11.
void TClinicalExam::InitAllParams() {
    for (int p = 1; p <= NB_PARAM; ++p)
        InitParamExaClinique(p);
}

// Switches the panel between viewing and editing. It affects the controls only; tBilan must be put
// into edit state separately, or Write discards the input.
void TClinicalExam::Maj(bool Flag) {
    editing_ = Flag;
    for (QWidget* g : {static_cast<QWidget*>(gbClinical), static_cast<QWidget*>(gbShoes),
                       static_cast<QWidget*>(gbWear), static_cast<QWidget*>(gbOrtheses)})
        g->setEnabled(Flag);
    T_RGFormule->setEnabled(Flag);
    // Made read-only rather than disabled, so the text can still be scrolled, selected and copied
    // while viewing.
    TM_Interro->setReadOnly(!Flag);
    const bool menu = Flag && codeDistrib == kDentalEdition;
    TM_Interro->setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    // Drops the connection of an earlier call; otherwise each further Maj(true) would add one and
    // a single right click would open the menu several times.
    disconnect(TM_Interro, &QWidget::customContextMenuRequested, this, nullptr);
    if (menu)
        connect(TM_Interro, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& p) { mnuPath->popup(TM_Interro->mapToGlobal(p)); });
}

void TClinicalExam::mnuPathItemClick(const QString& caption) {
    if (!F_Data->tBilan->Editing()) return;
    // The caption is appended as is, with no separator. Replacing the text emits textChanged, and
    // that signal stores INTERRO, so no separate write is needed here. It also puts the cursor at
    // the start, hence the move to the end.
    TM_Interro->setPlainText(TM_Interro->toPlainText() + caption);
    TM_Interro->moveCursor(QTextCursor::End);
}

void TClinicalExam::SetAgeClasses(int age, bool adult) {
    const TDentalAgeClass c = DentalAgeClasses(age, adult, AgeEnfant, AgeAdo);
    cbAdo->setChecked(c.ado);
    cbEnfant->setChecked(c.enfant);
    cbDentTemp->setChecked(c.dentTemp);
}

// Turns the built panel into its dental form by changing captions and hiding controls. Columns and
// stored values stay the same: "Derecha" is still 0 in FORMULES_META. The new texts are set
// directly and do not pass through tr.
void TClinicalExam::InitOPM() {
    T_RGFormule->setTitle("Masticación");
    const char* const chewing[3] = {"Derecha", "Izquierda", "Vertical"};
    for (int i = 0; i < 3; ++i)
        Formule[i]->setText(QString::fromUtf8(chewing[i]));
    gbOrtheses->setTitle("Respiración");
    // The group title serves as the name of parameter 10, so the accessible name has to be rebuilt
    // once the title has changed.
    NameParamControls(10);
    for (QWidget* w : {static_cast<QWidget*>(labParam[11]), static_cast<QWidget*>(DBEdit12),
                       static_cast<QWidget*>(dbCB[11][1]), static_cast<QWidget*>(DB_Detail)})
        w->hide();
    for (QCheckBox* c : {cbAdo, cbEnfant, cbDentTemp})
        c->show();
    gbShoes->setTitle("Tratamiento");
    for (int i = 1; i <= 7; ++i)
        SHOES[i]->setText(QString::fromUtf8(kDentalShoes[i]));
    for (QLineEdit* e : {DB_Autre, DBEd1, DBEd2, DBEd3, DBEd4, DBEd5})
        e->hide();
    gbWear->hide();
    // An unset port counts as "not the first run". The condition matters because the call below
    // empties tables before refilling them.
    if (RecordsPorts.FirstRunAfterInstall && RecordsPorts.FirstRunAfterInstall()) InitBDD_OPM();
}

// Replaces the contents of tPath and tBilanParam with the dental lists and blanks INTITULE in
// every row of tExa. Existing entries are lost, so it suits a fresh database only. Commit is
// reached only if every step succeeded.
void TClinicalExam::InitBDD_OPM() {
    struct TList {
        int type;
        const char* caption;
        QStringList entries;
        bool right;
    };
    // The type numbers are those of kParams, so they decide which combo boxes receive the entries.
    // The last member says whether the entries are repeated for the right side; type 10 has only
    // one combo box. Type 11 gets no rows.
    const TList lists[] = {
        {8, "Clase Molar", {"I", "II", "III"}, true},
        {6, "Clase Canina", {"I", "II", "III"}, true},
        {7, "Subdivisión", {"I", "II"}, true},
        {4, "Vertical", {"SM", "MA"}, true},
        {9, "Transversal", {"MX", "MT"}, true},
        {5, "Desv LMS/LMF", {"X"}, true},
        {1, "Desv LMI/LMS", {"X"}, true},
        {2, "TQ Posteriores", {"Negativo", "Positivo", "Recto"}, true},
        {3, "Narina", {"Cerrada", "Abierta"}, true},
        {10, "Respiración", {"Oral", "Nasal", "Mixta"}, false},
    };
    TDataTable& exa = *F_Data->tExa;
    TDataTable& path = *F_Data->tPath;
    TDataTable& param = *F_Data->tBilanParam;
    try {
        TTransaction tx(F_Data->Session());
        for (int r = 0; r < exa.RecordCount(); ++r) {
            exa.MoveTo(r);
            exa.Edit();
            exa.SetField("INTITULE", QString());
            exa.Post();
        }
        // Rows shift as they are removed, so the loop takes the first one until none is left
        // rather than counting through.
        while (!path.IsEmpty()) {
            path.First();
            path.Delete();
        }
        for (const char* name : {"MI", "RC", "Desaferenciación", "Aligner"}) {
            path.Append();
            path.SetField("NOM", QString::fromUtf8(name));
            path.Post();
        }
        while (!param.IsEmpty()) {
            param.First();
            param.Delete();
        }
        // Fills NOM_10 only, the column read when CurLg is 4. A panel in another language does not
        // see these texts.
        auto add = [&](int type, int cote, const QString& text) {
            param.Append();
            param.SetField("TYPE", type);
            param.SetField("COTE", cote);
            param.SetField("NOM_10", text);
            param.Post();
        };
        // The caption goes in first, then the left and right entries. Readers sort by PK_PARAM, so
        // with rising keys the insertion order is the order shown. Type 8 yields seven rows, one
        // caption and three entries per side; type 10 yields four.
        for (const TList& l : lists) {
            add(l.type, C_NOM, QString::fromUtf8(l.caption));
            for (const QString& e : l.entries)
                add(l.type, C_GAUCHE, e);
            if (l.right)
                for (const QString& e : l.entries)
                    add(l.type, C_DROIT, e);
        }
        tx.Commit();
    } catch (...) {
        // The transaction object has already been destroyed when this handler runs. The three
        // tables are reread so that their rows in memory match the database, then the error goes
        // on to the caller.
        exa.Refresh();
        path.Refresh();
        param.Refresh();
        throw;
    }
}

// Counts rows of all types and sides, so a single caption is enough to make the answer false.
// Without an open data module it also answers false, which keeps a caller from filling tables that
// are not there; a failed count throws.
bool TClinicalExam::ClinicalListsEmpty() {
    if (!F_Data) return false;
    QSqlQuery q = F_Data->Query();
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM BILANPARAM")) || !q.next())
        throw TDatabaseError(
            QCoreApplication::translate("Records", "Comptage des listes cliniques impossible : %1")
                .arg(q.lastError().text())
                .toStdString());
    return q.value(0).toInt() == 0;
}

// Adds one caption row for each parameter and no list entries, so the combo lists remain empty. It
// does not look for existing rows: a second run would add every caption again, so check
// ClinicalListsEmpty first.
void TClinicalExam::InitBDD_Default() {
    static const char* const english[NB_PARAM + 1] = {nullptr,      "Foot",       "Rearfoot", "Forefoot",
                                                      "Lower limb", "Knee",       "Pelvis",   "Pelvis",
                                                      "Shoulder",   "Leg length", "Orthoses", "Shoe size"};
    TDataTable& param = *F_Data->tBilanParam;
    try {
        TTransaction tx(F_Data->Session());
        for (int type = 1; type <= NB_PARAM; ++type) {
            param.Append();
            param.SetField("TYPE", type);
            // For type 1 this gives "Foot" in NOM_9 and "Pied" in the other NOM_ columns. Type 10
            // needs its own text because its caption in kParams is null.
            param.SetField("COTE", C_NOM);
            // Every language column is filled (a blank caption would hide the design text):
            // English in NOM_9, the French design texts in the others.
            for (const TColumnDef& c : param.Def().columns)
                if (c.name.startsWith(QLatin1String("NOM_")))
                    param.SetField(c.name, QString::fromUtf8(c.name == QLatin1String("NOM_9") ? english[type]
                                                             : type == 10                     ? "Orthèses"
                                                                          : kParams[type].caption));
            param.Post();
        }
        tx.Commit();
    } catch (...) {
        param.Refresh();
        throw;
    }
}

// Runs the editor modally. Additions, renames and deletions are posted as they are made, so the
// dialog result does not tell whether anything changed, and rejecting the dialog does not undo
// them.
int ShowBilanEditor(QWidget* parent) {
    TfmBilan editor(parent);
    return editor.exec();
}

// ---- List editor ---------------------------------------------------------------------------

TfmBilan::TfmBilan(QWidget* parent) : QDialog(parent) {
    setObjectName("fmBilan");
    setWindowTitle(tr("Examen clinique"));
    // Takes the panel's language when there is one, so that edits land in the column the panel
    // reads back on closing.
    BilanLg = fmClinicalExam ? fmClinicalExam->BilanLg : BilanLgFromCurLg(CurLg);

    auto* params = new QVBoxLayout;
    for (int t = 1; t <= NB_PARAM; ++t) {
        RadioButton[t] = new QRadioButton(this);
        RadioButton[t]->setObjectName(QString("RadioButton%1").arg(t));
        connect(RadioButton[t], &QRadioButton::clicked, this, Reporting([this, t] { RadioButton1Click(t); }));
        params->addWidget(RadioButton[t]);
    }
    eNom = new QLineEdit(this);
    eNom->setObjectName("eNom");
    eNom->setReadOnly(true);
    eNom->setAccessibleName(tr("Libellé du paramètre"));
    B_Modif_Titre = new QPushButton(tr("Modifier"), this);
    B_Modif_Titre->setObjectName("B_Modif_Titre");
    auto* title = new QHBoxLayout;
    title->addWidget(eNom, 1);
    title->addWidget(B_Modif_Titre);

    // Builds one column of the dialog: heading, list and three buttons. The list and buttons come
    // back through references to the member pointers, so these are only usable after the call.
    auto side = [this](QWidget* parent, QListWidget*& grid, const char* gridName, QPushButton*& bNew,
                       const char* newName, QPushButton*& bMod, const char* modName, QPushButton*& bDel,
                       const char* delName, QLabel* label) {
        auto* l = new QVBoxLayout;
        l->addWidget(label);
        grid = new QListWidget(parent);
        grid->setObjectName(gridName);
        label->setBuddy(grid);
        grid->setAccessibleName(label->text()); // a list takes no name from its label
        l->addWidget(grid, 1);
        auto* buttons = new QHBoxLayout;
        bNew = new QPushButton(tr("Nouveau"), parent);
        bNew->setObjectName(newName);
        bMod = new QPushButton(tr("Modifier"), parent);
        bMod->setObjectName(modName);
        bDel = new QPushButton(tr("Supprimer"), parent);
        bDel->setObjectName(delName);
        for (QPushButton* b : {bNew, bMod, bDel})
            buttons->addWidget(b);
        l->addLayout(buttons);
        return l;
    };
    labGauche = new QLabel(tr("Gauche"), this);
    auto* left = side(this, DG_G, "DG_G", B_New, "B_New", B_Modif, "B_Modif", B_Del, "B_Del", labGauche);
    // The right column sits in a widget of its own so that it can be hidden as a whole for
    // parameters with a single list.
    pRight = new QWidget(this);
    pRight->setLayout(side(pRight, DG_D, "DG_D", SpeedButton2, "SpeedButton2", SpeedButton1, "SpeedButton1",
                           SpeedButton3, "SpeedButton3", new QLabel(tr("Droite"), pRight)));
    // The numbers passed on are the COTE values of the rows concerned: 0 for the caption, 1 for
    // the left list, 2 for the right one.
    connect(B_New, &QPushButton::clicked, this, Reporting([this] { B_NewClick(1); }));
    connect(SpeedButton2, &QPushButton::clicked, this, Reporting([this] { B_NewClick(2); }));
    connect(B_Modif_Titre, &QPushButton::clicked, this, Reporting([this] { B_ModifClick(0); }));
    connect(B_Modif, &QPushButton::clicked, this, Reporting([this] { B_ModifClick(1); }));
    connect(SpeedButton1, &QPushButton::clicked, this, Reporting([this] { B_ModifClick(2); }));
    connect(B_Del, &QPushButton::clicked, this, Reporting([this] { B_DelClick(1); }));
    connect(SpeedButton3, &QPushButton::clicked, this, Reporting([this] { B_DelClick(2); }));

    auto* lists = new QHBoxLayout;
    lists->addLayout(left);
    lists->addWidget(pRight);
    auto* right = new QVBoxLayout;
    right->addLayout(title);
    right->addLayout(lists, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(params);
    layout->addLayout(right, 1);
    resize(640, 420);

    // Captions of the parameters.
    QSqlQuery q = F_Data->Query();
    q.setForwardOnly(true);
    q.prepare("SELECT TYPE, " + NomColumn(BilanLg) + " FROM BILANPARAM WHERE COTE = ? ORDER BY PK_PARAM");
    q.addBindValue(C_NOM);
    std::array<QString, NB_PARAM + 1> captions;
    std::array<bool, NB_PARAM + 1> found{};
    if (q.exec())
        while (q.next()) {
            const int t = q.value(0).toInt();
            // The first row by key wins if a parameter has several captions, matching what the
            // panel shows. Types outside the array are skipped, and a parameter without a caption
            // row gets a blank button.
            if (t >= 1 && t <= NB_PARAM && !found[t]) {
                captions[t] = q.value(1).toString();
                found[t] = true;
            }
        }
    for (int t = 1; t <= NB_PARAM; ++t)
        RadioButton[t]->setText(captions[t]);
    // setChecked does not emit clicked, so the handler is called directly to fill the lists for
    // parameter 8.
    RadioButton[8]->setChecked(true);
    RadioButton1Click(8);
    modif.fill(false);
}

// Read from the button rather than the database. B_ModifClick updates that button after a rename,
// so later prompts show the new caption.
QString TfmBilan::Caption(int type) const {
    return RadioButton[type]->text();
}

// Rereads one list of the current parameter while keeping the selected position. The row is taken
// before clear, which loses it, and is clamped afterwards: with the last of four entries deleted,
// row 3 becomes row 2. With nothing selected, -1 becomes the first row.
void TfmBilan::Reopen(int cote) {
    QListWidget* grid = cote == C_GAUCHE ? DG_G : DG_D;
    const int row = grid->currentRow();
    grid->clear();
    grid->addItems(ReadBilanParam(BilanLg, enCours, cote));
    if (grid->count() > 0) grid->setCurrentRow(std::clamp(row, 0, grid->count() - 1));
}

void TfmBilan::RadioButton1Click(int type) {
    if (type < 1 || type > NB_PARAM) return;
    // Types 10 and 11 have a single list. It is shown on the left, without its heading, since left
    // has no meaning there.
    const bool right = type < 10;
    labGauche->setVisible(right);
    pRight->setVisible(right);
    // Must be set before the lists are reloaded, because Reopen reads the type from enCours.
    enCours = type;
    Reopen(C_GAUCHE);
    Reopen(C_DROIT);
    eNom->setText(Caption(type));
}

// Adds an entry to the left or right list. A cancelled prompt or an empty text changes nothing.
// Only the column of the dialog's language is filled, so the entry has no text of its own in the
// others.
void TfmBilan::B_NewClick(int tag) {
    if (enCours < 1 || (tag != C_GAUCHE && tag != C_DROIT)) return;
    QString text;
    if (!ClinicalAskName(Caption(enCours), text) || text.isEmpty()) return;
    TDataTable& t = *F_Data->tBilanParam;
    try {
        t.Append();
        t.SetField("TYPE", enCours);
        t.SetField("COTE", tag);
        t.SetField(QString("NOM_%1").arg(BilanLg), text);
        t.Post();
    } catch (const std::exception&) {
        // Abandons the half-filled row so that the table does not stay in insert state. The list
        // is not reloaded and the parameter is not marked as changed.
        t.Cancel();
        return;
    }
    Reopen(tag);
    modif[enCours] = true;
}

namespace {
// Key of the BILANPARAM row of the parameter, side and text; invalid when none.
QVariant FindParam(int bilanLg, int type, int cote, const QString& text) {
    QSqlQuery q = F_Data->Query();
    q.setForwardOnly(true);
    q.prepare("SELECT PK_PARAM FROM BILANPARAM WHERE TYPE = ? AND COTE = ? AND " + NomColumn(bilanLg) +
              " = ? ORDER BY PK_PARAM");
    q.addBindValue(type);
    q.addBindValue(cote);
    q.addBindValue(text);
    // A failed query gives the same answer as no match, and callers then simply stop. If several
    // rows hold the same text, the one with the lowest key is returned, whichever line was
    // selected.
    if (!q.exec() || !q.next()) return {};
    return q.value(0);
}
} // namespace

// Renames the caption (tag 0) or the selected entry of a list. The lists keep texts but no keys,
// so the row is found again by type, side and text, then made current with Locate before being
// edited. Names in other language columns are left as they are.
void TfmBilan::B_ModifClick(int tag) {
    if (enCours < 1) return;
    QString old;
    if (tag == C_NOM) {
        old = eNom->text();
    } else {
        QListWidget* grid = tag == C_GAUCHE ? DG_G : DG_D;
        if (!grid->currentItem()) return;
        old = grid->currentItem()->text();
    }
    const QVariant key = FindParam(BilanLg, enCours, tag, old);
    TDataTable& t = *F_Data->tBilanParam;
    if (!key.isValid() || !t.Locate("PK_PARAM", key)) return;
    const QString column = QString("NOM_%1").arg(BilanLg);
    QString text;
    if (!ClinicalAskName(Caption(enCours), text, t.AsString(column)) || text.isEmpty()) return;
    try {
        t.Edit();
        t.SetField(column, text);
        t.Post();
    } catch (const std::exception&) {
        t.Cancel();
        return;
    }
    // A new caption is shown both on the parameter's button and in the title field, and no list
    // needs rereading. A renamed entry does require its list to be reloaded.
    if (tag == C_NOM) {
        RadioButton[enCours]->setText(text);
        eNom->setText(text);
    } else {
        Reopen(tag);
    }
    modif[enCours] = true;
}

// Deletes the selected entry of one list after confirmation; captions are refused here. Delete
// acts on the row that Locate made current, so the key has to be resolved first.
void TfmBilan::B_DelClick(int tag) {
    TDataTable& t = *F_Data->tBilanParam;
    if (enCours < 1 || t.IsEmpty() || (tag != C_GAUCHE && tag != C_DROIT)) return;
    QListWidget* grid = tag == C_GAUCHE ? DG_G : DG_D;
    if (!grid->currentItem()) return;
    const QString text = grid->currentItem()->text();
    const QVariant key = FindParam(BilanLg, enCours, tag, text);
    if (!key.isValid() || !t.Locate("PK_PARAM", key)) return;
    if (ClinicalConfirm(tr("Voulez-vous vraiment supprimer %1 ?").arg(text)) != mrOk) return;
    t.Delete();
    Reopen(tag);
    modif[enCours] = true;
}

// Has the panel reload each parameter changed in this dialog and leaves the others alone. closed_
// limits this to one pass even if the dialog is finished more than once.
void TfmBilan::FormClose() {
    if (closed_) return;
    closed_ = true;
    if (!fmClinicalExam) return;
    for (int i = 1; i <= NB_PARAM; ++i)
        if (modif[i]) fmClinicalExam->InitParamExaClinique(i);
}

// Qt routes accept, reject, Escape and the window's close button through done, so the panel is
// refreshed however the dialog ends.
void TfmBilan::done(int r) {
    FormClose();
    QDialog::done(r);
}
