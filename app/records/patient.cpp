/*
 * Shows the current patient row in a page of edit controls and lets the user enter, check, store
 * and delete it. At rest, a change of the patient table reloads the controls and the values
 * derived from them: age, body mass index and QR code. The new and modify actions put the table in
 * edit state and switch the page to entry mode, during which those reloads are held back so that
 * typed text survives. Validation reads the controls back into the row and posts it, cancelling
 * drops the changes, and both then reload the page at rest. Other pages and devices are reached
 * through ports that may be empty. The free functions at the top also serve callers outside the
 * class.
 */
#include "app/records/patient.h"

#include "app/records/columnlimit.h"

#include "app/db/database.h"
#include "app/dialogs/actionerror.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/messages.h"
#include "app/dialogs/shareddialogs.h"
#include "app/records/examen.h"
#include "app/records/ports.h"
#include "model/globals.h"
#include "model/helpers.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "model/trace.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

// Starts null, and the constructor does not set it.
TfmPatient* fmPatient = nullptr;

namespace {

// A missing value gives an empty text and a stored 0 gives "0", so the two stay distinguishable in
// the edit.
QString IntText(const QVariant& v) {
    return v.isValid() && !v.isNull() ? QString::number(v.toLongLong()) : QString();
}

// Uses the decimal separator of fSettings but leaves out the thousands separators, which would get
// in the way when the text is read back as a number. With a decimal comma, 42.5 gives "42,5".
QString RealText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    QLocale l = fSettings;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
}

// A typed integer; null for a blank text or one that is not a number.
QVariant IntOfText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    bool ok = false;
    // The whole text must be an integer that fits an int: "72" gives 72, while "72 kg" gives null.
    const int v = t.toInt(&ok);
    return ok ? QVariant(v) : QVariant();
}

// The counterpart of RealText: blank text and text that MyStrToFloat refuses both become null, so
// callers need not handle a conversion error.
QVariant RealOfText(const QString& text) {
    if (text.trimmed().isEmpty()) return {};
    try {
        return QVariant(double(MyStrToFloat(text.trimmed())));
    } catch (const EConvertError&) {
        return {};
    }
}

// Used to show dates and to parse the typed birth date. It must agree with the input mask of
// T_BirthDT, which has two, two and four digits.
constexpr const char* kDateFormat = "dd/MM/yyyy";

QLineEdit* Edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// A list of stored values; `shown` gives each its caption (the value itself when absent). The
// value is kept as the item's data, so that reading and choosing never depend on the caption.
QComboBox* Choice(QWidget* parent, const char* name, const QStringList& items, bool editable,
                  const QStringList& shown = {}) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    // Entry 0 is blank, with a blank stored value. It stands for "no value", and SetCombo falls
    // back on it.
    c->addItem(QString(), QString());
    // Where `shown` has no caption for an entry, the stored value serves as its own caption.
    for (int i = 0; i < items.size(); ++i)
        c->addItem(shown.value(i, items[i]), items[i]);
    return c;
}

// The stored value of a choice.
QString ChoiceValue(const QComboBox* c) {
    // An editable list may hold text that is not among its entries, so the text itself is the
    // value. A fixed list gives the entry's data: the foot list returns "Droit" even when the
    // caption shown is a translation.
    return c->isEditable() ? c->currentText() : c->currentData().toString();
}

QPushButton* Button(QToolBar* bar, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(caption);
    bar->addWidget(b);
    return b;
}

void SetCombo(QComboBox* c, const QString& text) {
    if (c->isEditable()) {
        c->setEditText(text);
        return;
    }
    // The search goes by stored value, not by caption. A value that the list does not know selects
    // the blank entry 0.
    int i = c->findData(text);
    if (i < 0) i = 0;
    c->setCurrentIndex(i);
}

} // namespace

// Builds the JSON by hand in a fixed field order, with each patient value as a quoted string. The
// two names are escaped because they are free text. The other values are produced here as numbers
// and dates, and a decimal comma does no harm inside quotes.
QString PatientQRText(const TPatientQRData& d) {
    // Without a valid birth date the text carries 30/12/1899, so the field keeps its date form.
    const QDate b = d.Birthday.isValid() ? d.Birthday : QDate(1899, 12, 30);
    QString t;
    t += QStringLiteral(
        "{\"QRTYPE\":\"PATIENTS\",\"Infos\":{\"NumImg\":\"1\",\"NbImg\":\"1\",\"NbPat\":\"1\"},");
    t += QStringLiteral("\"Patient\":[{\"FirstName\":\"") + JsonEscape(d.FirstName);
    t += QStringLiteral("\",\"LastName\":\"") + JsonEscape(d.LastName);
    t += QStringLiteral("\",\"Weight\":\"") + IntText(d.Weight);
    t += QStringLiteral("\", \"Size\":\"") + IntText(d.Size);
    // Day and month are padded to two digits: 5 March 1980 gives 05/03/1980.
    t += QStringLiteral("\",\"Birthday\":\"") +
         QString::asprintf("%.2d/%.2d/%d", b.day(), b.month(), b.year());
    t += QStringLiteral("\",\"ShoeSize\":\"") + RealText(d.ShoeSize);
    t += QStringLiteral("\"}]}");
    return t;
}

// Turns the examinations into four curves: 0 weight, 1 height, 2 body mass index, 3 shoe size. The
// curve buttons pass the same numbers as tags, so the order must stay in step with them.
TCourbesPoints CourbesPoints(TDataTable& exa) {
    TCourbesPoints c;
    // A point's x is the number of points its series already holds, so each curve runs 0, 1, 2
    // without gaps, even where another curve received a point that this one did not.
    auto add = [&c](int k, double y) { c.series[k].push_back(QPointF(c.series[k].size(), y)); };
    for (int i = 0; i < exa.RecordCount(); ++i) {
        const double poids = exa.ValueAt(i, "POIDS").toDouble();
        const double taille = exa.ValueAt(i, "TAILLE").toDouble();
        add(0, poids);
        add(1, taille);
        // Height is in centimetres and is brought to metres: 70 kg at 175 cm gives 70 / (1.75 *
        // 1.75), about 22.9. A missing height reads as 0 and adds no point, which avoids the
        // division by zero.
        if (taille != 0) add(2, poids / ((taille / 100) * (taille / 100)));
        add(3, double(vantri::RoundHalfEven(exa.ValueAt(i, "POINTURE").toDouble())));
    }
    return c;
}

void ShowRecordMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}

bool AskConfirmation(QWidget* parent, const QString& text) {
    // Uses the shared confirmation dialog when there is one and a temporary one otherwise. Only
    // mrOk counts as a yes, so closing the dialog in another way refuses.
    if (F_Confirm) return F_Confirm->ShowModal(text) == mrOk;
    TF_Confirm dialog(parent);
    return dialog.ShowModal(text) == mrOk;
}

// Compares brightness on a scale from 0 to 1. On pure red (0.299), a black preferred colour
// differs by less than 0.45 and is rejected. Since 0.299 is not above 0.5, the answer is white.
QColor ReadableTextColor(const QColor& background, const QColor& preferred) {
    auto luminance = [](const QColor& c) {
        return 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF();
    };
    // The style's text colour where it stands out from the background, else black or white.
    if (std::abs(luminance(background) - luminance(preferred)) >= 0.45) return preferred;
    return luminance(background) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

// Sets background and text together for the three states of a control, so that a coloured field
// stays readable whatever the style's colours are.
void PaintEditColor(QWidget* w, const QColor& background) {
    QPalette p = w->palette();
    // The text colour starts from the application's palette. The control's own palette may hold a
    // colour set by an earlier call, and the result would then depend on the previous background.
    const QPalette style = QApplication::palette(w);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Base, background);
        p.setColor(g, QPalette::Text, ReadableTextColor(background, style.color(g, QPalette::Text)));
    }
    // Disabled: the same background with dimmed text, halfway to the background, so a
    // disabled field keeps its colour and still reads as disabled.
    const QColor text = ReadableTextColor(background, style.color(QPalette::Active, QPalette::Text));
    p.setColor(QPalette::Disabled, QPalette::Base, background);
    // Each channel is averaged: white text on pure red gives (255, 127, 127).
    p.setColor(QPalette::Disabled, QPalette::Text,
               QColor((text.red() + background.red()) / 2, (text.green() + background.green()) / 2,
                      (text.blue() + background.blue()) / 2));
    w->setPalette(p);
}

// Builds the conditions as needed and binds in the same order. No `birth` means the date is not
// compared at all, whereas an invalid date inside it looks for patients stored without a birth
// date.
int CountPatients(TF_Data& data, const QString& nom, const QString& prenom, const std::optional<QDate>& birth,
                  const QVariant& exceptKey) {
    QString sql = QStringLiteral("SELECT COUNT(*) FROM PATIENT WHERE NOM = ? AND PRENOM = ?");
    // A plain "=" is not true between two nulls. This operator treats them as equal, so a patient
    // without a birth date can be matched.
    if (birth) sql += QStringLiteral(" AND BIRTHDT IS NOT DISTINCT FROM ?");
    if (exceptKey.isValid()) sql += QStringLiteral(" AND PK_PAT <> ?");
    QSqlQuery q = data.Query();
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw TDatabaseError(QCoreApplication::translate("Records", "Recherche du patient impossible : %1")
                                 .arg(q.lastError().text())
                                 .toStdString());
    q.addBindValue(nom);
    q.addBindValue(prenom);
    if (birth) q.addBindValue(birth->isValid() ? QVariant(*birth) : QVariant(QMetaType::fromType<QDate>()));
    if (exceptKey.isValid()) q.addBindValue(exceptKey);
    // COUNT returns a row even when nothing matches, so the lack of a row is treated as a failed
    // query, not as zero.
    if (!q.exec() || !q.next())
        throw TDatabaseError(QCoreApplication::translate("Records", "Recherche du patient impossible : %1")
                                 .arg(q.lastError().text())
                                 .toStdString());
    return q.value(0).toInt();
}

// Refills an editable list from one column, sorted without regard to case, and keeps the text that
// stands in the edit.
void FillCombo(QComboBox* combo, TDataTable& table, const QString& field) {
    QStringList names;
    for (int i = 0; i < table.RecordCount(); ++i)
        names << table.ValueAt(i, field).toString();
    names.sort(Qt::CaseInsensitive);
    const QString keep = combo->currentText();
    // Clearing and refilling change the current entry. The combo's signals are held back so that
    // its handlers do not take this for a choice by the user.
    combo->blockSignals(true);
    combo->clear();
    combo->addItems(names);
    // Adding entries to an empty combo selects the first one, so the text saved above is put back
    // last.
    combo->setEditText(keep);
    combo->blockSignals(false);
}

// Creates the controls, connects them, and only then calls Maj, InitPatient and InitNavigation.
// Those three touch controls in all the groups, so they must stay at the end.
TfmPatient::TfmPatient(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fmPatient"));
    auto* root = new QVBoxLayout(this);

    tbPat = new QToolBar(this);
    tbPat->setObjectName(QStringLiteral("tbPat"));
    // The bar accepts focus because B_OKClick hands the focus to it, to make the edit being typed
    // in finish.
    tbPat->setFocusPolicy(Qt::StrongFocus);
    B_New = Button(tbPat, "B_New", tr("Nouveau"));
    B_Load = Button(tbPat, "B_Load", tr("Recherche"));
    // Checkable so that the button looks pressed while B_LoadClick runs.
    B_Load->setCheckable(true);
    B_Print = Button(tbPat, "B_Print", tr("Imprimer"));
    B_Modif = Button(tbPat, "B_Modif", tr("Modifier"));
    B_OK = Button(tbPat, "B_OK", tr("Valider"));
    B_Cancel = Button(tbPat, "B_Cancel", tr("Annuler"));
    B_Del = Button(tbPat, "B_Del", tr("Supprimer"));
    root->addWidget(tbPat);

    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right, 1);

    // Identity.
    gbIdentite = new QGroupBox(tr("Identité"), this);
    gbIdentite->setObjectName(QStringLiteral("gbIdentite"));
    auto* gi = new QGridLayout(gbIdentite);
    // Shared by reference with addRow, which advances it. It must go back to 0 before another
    // group's grid is filled.
    int row = 0;
    // A field's label names it to a screen reader too (its buddy).
    auto addRow = [&](QGridLayout* g, QLabel* label, QWidget* w, QWidget* extra = nullptr) {
        label->setBuddy(w);
        g->addWidget(label, row, 0);
        g->addWidget(w, row, 1);
        if (extra) g->addWidget(extra, row, 2);
        ++row;
    };
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    T_Nom = Edit(gbIdentite, "T_Nom");
    T_Prenom = Edit(gbIdentite, "T_Prenom");
    T_BirthDT = Edit(gbIdentite, "T_BirthDT");
    // The "0" positions allow a digit without requiring one, so an incomplete date can be left in
    // the field. The slashes belong to the text even when nothing is typed, which is why
    // BirthDateBlank removes them.
    T_BirthDT->setInputMask(QStringLiteral("00/00/0000; "));
    lPatAge = label(QString());
    lPatAge->setObjectName(QStringLiteral("lPatAge"));
    T_Poids = Edit(gbIdentite, "T_Poids");
    T_Taille = Edit(gbIdentite, "T_Taille");
    T_IMC = Edit(gbIdentite, "T_IMC");
    T_IMC->setReadOnly(true);
    T_Pointure = Edit(gbIdentite, "T_Pointure");
    T_Sex = Choice(gbIdentite, "T_Sex", {QStringLiteral("M"), QStringLiteral("F")}, false);
    // The stored values stay the French words in any interface language; only the captions in the
    // second list are translated.
    T_Pied = Choice(gbIdentite, "T_Pied", {QStringLiteral("Droit"), QStringLiteral("Gauche")}, false,
                    {tr("Droit"), tr("Gauche")});
    T_Prof = Choice(gbIdentite, "T_Prof", {}, true);
    // Pressing Enter must not add the text to the list by itself: T_ProfExit decides, after
    // asking.
    T_Prof->setInsertPolicy(QComboBox::NoInsert);
    T_NumSecu = Edit(gbIdentite, "T_NumSecu");
    T_LieuNais = Edit(gbIdentite, "T_LieuNais");
    T_DateCreat = Edit(gbIdentite, "T_DateCreat");
    T_DateCreat->setReadOnly(true);
    T_DateCreat->setFocusPolicy(Qt::NoFocus);
    T_Pat_Use = Edit(gbIdentite, "T_Pat_Use");
    T_Pat_Use->setReadOnly(true);
    // The curve buttons show "?": their tool tip is their name.
    const auto curveButton = [this](const QString& name) {
        auto* b = new QPushButton(QStringLiteral("?"), gbIdentite);
        b->setToolTip(name);
        b->setAccessibleName(name);
        return b;
    };
    B_Poids = curveButton(tr("Courbe de poids"));
    B_Taille = curveButton(tr("Courbe de taille"));
    B_IMC = curveButton(tr("Courbe de corpulence"));
    B_Pointure = curveButton(tr("Courbe de pointure"));
    lPatPoids = label(tr("Poids (%1)").arg(Msg_UnitPoids));
    lPatTaille = label(tr("Taille (%1)").arg(Msg_UnitLong));
    addRow(gi, label(tr("Nom")), T_Nom);
    addRow(gi, label(tr("Prénom")), T_Prenom);
    addRow(gi, label(tr("Né(e) le")), T_BirthDT, lPatAge);
    addRow(gi, lPatPoids, T_Poids, B_Poids);
    addRow(gi, lPatTaille, T_Taille, B_Taille);
    addRow(gi, label(tr("IMC")), T_IMC, B_IMC);
    addRow(gi, label(tr("Pointure")), T_Pointure, B_Pointure);
    addRow(gi, label(tr("Sexe")), T_Sex);
    addRow(gi, label(tr("Pied dominant")), T_Pied);
    addRow(gi, label(tr("Profession")), T_Prof);
    addRow(gi, label(tr("Num. sécurité sociale")), T_NumSecu);
    addRow(gi, label(tr("Lieu de nais.")), T_LieuNais);
    addRow(gi, label(tr("Date de création")), T_DateCreat);
    addRow(gi, label(tr("Utilisateur")), T_Pat_Use);
    lWeight = label(QString());
    lWeight->setObjectName(QStringLiteral("lWeight"));
    lWeight->setWordWrap(true);
    {
        QFont f = lWeight->font();
        f.setBold(true);
        lWeight->setFont(f);
        QPalette p = lWeight->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        lWeight->setPalette(p);
    }
    gi->addWidget(lWeight, row++, 0, 1, 3);
    left->addWidget(gbIdentite);

    // Reduced copy for the pharmacy layout in simple mode.
    gbInfos = new QGroupBox(tr("Informations"), this);
    gbInfos->setObjectName(QStringLiteral("gbInfos"));
    auto* gf = new QGridLayout(gbInfos);
    row = 0;
    DBEdit2 = Edit(gbInfos, "DBEdit2");
    DBEdit3 = Edit(gbInfos, "DBEdit3");
    DBComboBox1 = Choice(gbInfos, "DBComboBox1", {QStringLiteral("M"), QStringLiteral("F")}, false);
    DBEdit4 = Edit(gbInfos, "DBEdit4");
    lPatTaille2 = label(tr("Taille (%1)").arg(Msg_UnitLong));
    addRow(gf, label(tr("Pointure")), DBEdit2);
    addRow(gf, lPatTaille2, DBEdit3);
    addRow(gf, label(tr("Sexe")), DBComboBox1);
    addRow(gf, label(tr("Téléphone")), DBEdit4);
    left->addWidget(gbInfos);
    left->addStretch();

    // Contact details.
    gbCoord = new QGroupBox(tr("Coordonnées"), this);
    gbCoord->setObjectName(QStringLiteral("gbCoord"));
    auto* gc = new QGridLayout(gbCoord);
    row = 0;
    T_Adresse = Edit(gbCoord, "T_Adresse");
    T_CP = Edit(gbCoord, "T_CP");
    T_Ville = Choice(gbCoord, "T_Ville", {}, true);
    // Choice has put in a blank first entry. It is removed because recupListeVilles takes entry 0
    // as the first town found.
    T_Ville->clear();
    T_Ville->setInsertPolicy(QComboBox::NoInsert);
    T_Mail = Edit(gbCoord, "T_Mail");
    T_TelOff = Edit(gbCoord, "T_TelOff");
    T_Mobile = Edit(gbCoord, "T_Mobile");
    T_TelPrv = Edit(gbCoord, "T_TelPrv");
    addRow(gc, label(tr("Adresse")), T_Adresse);
    addRow(gc, label(tr("Code postal")), T_CP);
    addRow(gc, label(tr("Ville")), T_Ville);
    addRow(gc, label(QStringLiteral("E-mail")), T_Mail);
    addRow(gc, label(tr("Téléphone") + " " + tr("Professionnel")), T_TelOff);
    addRow(gc, label(tr("Téléphone") + " " + tr("Mobile")), T_Mobile);
    addRow(gc, label(tr("Téléphone") + " " + tr("Fixe")), T_TelPrv);
    right->addWidget(gbCoord);

    gbNotes = new QGroupBox(tr("Notes du patient"), this);
    gbNotes->setObjectName(QStringLiteral("gbNotes"));
    auto* gn = new QVBoxLayout(gbNotes);
    TM_Note = new QPlainTextEdit(gbNotes);
    TM_Note->setObjectName(QStringLiteral("TM_Note"));
    TM_Note->setAccessibleName(gbNotes->title()); // the one field of its group
    gn->addWidget(TM_Note);
    right->addWidget(gbNotes, 1);

    gbQR = new QGroupBox(this);
    gbQR->setObjectName(QStringLiteral("gbQR"));
    auto* gq = new QVBoxLayout(gbQR);
    ImgQRCode = new QLabel(gbQR);
    ImgQRCode->setObjectName(QStringLiteral("ImgQRCode"));
    ImgQRCode->setCursor(Qt::PointingHandCursor);
    ImgQRCode->setFixedSize(160, 160);
    // A QLabel has no click signal, so the click is picked up in eventFilter.
    ImgQRCode->installEventFilter(this);
    for (QComboBox* c : {T_Sex, T_Pied, DBComboBox1})
        c->installEventFilter(this);
    ImgQRCode->setContextMenuPolicy(Qt::ActionsContextMenu);
    gq->addWidget(ImgQRCode);
    right->addWidget(gbQR);

    // Every edit holds what its column holds.
    const std::pair<QLineEdit*, const char*> columns[] = {
        {T_Nom, "NOM"},          {T_Prenom, "PRENOM"},
        {T_NumSecu, "NUM_SECU"}, {T_LieuNais, "BIRTHPLACE"},
        {T_Adresse, "ADRESSE"},  {T_CP, "CP"},
        {T_Mail, "MAIL"},        {T_TelOff, "TELOFF"},
        {T_Mobile, "MOBILE"},    {T_TelPrv, "TELPRV"},
        {DBEdit4, "TELPRV"},     {T_Ville->lineEdit(), "VILLE"}};
    for (const auto& [edit, column] : columns)
        LimitToColumn(edit, QStringLiteral("PATIENT"), QLatin1String(column));
    LimitToColumn(T_Prof, QStringLiteral("PROF"), QStringLiteral("NOM"));

    // Pop-up menu of the page.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copy = new QAction(tr("Copier dans le presse papier"), this);
    connect(copy, &QAction::triggered, this, Reporting(this, &TfmPatient::PopCopyClipClick));
    addAction(copy);

    connect(B_New, &QPushButton::clicked, this, Reporting(this, &TfmPatient::B_NewClick));
    connect(B_Modif, &QPushButton::clicked, this, Reporting(this, &TfmPatient::B_ModifClick));
    connect(B_OK, &QPushButton::clicked, this, Reporting(this, &TfmPatient::B_OKClick));
    connect(B_Cancel, &QPushButton::clicked, this, Reporting(this, &TfmPatient::B_CancelClick));
    connect(B_Del, &QPushButton::clicked, this, Reporting(this, &TfmPatient::B_DelClick));
    connect(B_Load, &QPushButton::clicked, this, Reporting(this, &TfmPatient::B_LoadClick));
    connect(B_Print, &QPushButton::clicked, this, Reporting(this, &TfmPatient::B_PrintClick));
    // The tags 0 to 3 follow the order of the series in CourbesPoints: weight, height, body mass
    // index, shoe size.
    connect(B_Poids, &QPushButton::clicked, this, Reporting([this] { B_PointureClick(0); }));
    connect(B_Taille, &QPushButton::clicked, this, Reporting([this] { B_PointureClick(1); }));
    connect(B_IMC, &QPushButton::clicked, this, Reporting([this] { B_PointureClick(2); }));
    connect(B_Pointure, &QPushButton::clicked, this, Reporting([this] { B_PointureClick(3); }));
    connect(T_BirthDT, &QLineEdit::editingFinished, this, Reporting(this, &TfmPatient::T_BirthDTExit));
    for (QLineEdit* e : {T_Poids, T_Taille, DBEdit3})
        connect(e, &QLineEdit::editingFinished, this, Reporting(this, &TfmPatient::T_PoidsExit));
    connect(T_CP, &QLineEdit::editingFinished, this, Reporting(this, &TfmPatient::T_CPExit));
    connect(T_Ville->lineEdit(), &QLineEdit::editingFinished, this,
            Reporting(this, &TfmPatient::T_VilleExit));
    connect(T_Prof->lineEdit(), &QLineEdit::editingFinished, this, Reporting(this, &TfmPatient::T_ProfExit));
    // The reduced copies show the same columns.
    auto mirror = [this](QLineEdit* a, QLineEdit* b) {
        // textEdited is raised by typing and not by setText, so the two connections cannot call
        // each other in a loop. It also means that text set by code is not mirrored, and
        // LoadControls fills the copies itself.
        connect(a, &QLineEdit::textEdited, b, &QLineEdit::setText);
        connect(b, &QLineEdit::textEdited, a, &QLineEdit::setText);
    };
    mirror(T_Pointure, DBEdit2);
    mirror(T_Taille, DBEdit3);
    mirror(T_TelPrv, DBEdit4);
    // Both lists are built from the same entries in the same order, so the index can be copied
    // across. `activated` answers to the user alone, which prevents a loop here too.
    connect(T_Sex, &QComboBox::activated, this,
            Reporting([this](int i) { DBComboBox1->setCurrentIndex(i); }));
    connect(DBComboBox1, &QComboBox::activated, this,
            Reporting([this](int i) { T_Sex->setCurrentIndex(i); }));

    // Keys of the data-entry pages.
    auto key = [this](Qt::Key k, QPushButton* b) {
        // The key works while the focus is on this page or inside it, so other pages can use the
        // same keys. It goes through the button, and a disabled button therefore disables its key
        // as well.
        auto* s = new QShortcut(QKeySequence(k), this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, b, [b] {
            if (b->isEnabled()) b->click();
        });
    };
    key(Qt::Key_F2, B_New);
    key(Qt::Key_F3, B_Modif);
    key(Qt::Key_F4, B_Del);
    key(Qt::Key_F6, B_Load);

    // Mandatory fields at design time, then the weight (and in edition 58 the birth date)
    // back to the normal edit colour.
    PaintMandatory();
    PaintEditColor(T_Poids, QApplication::palette(T_Poids).color(QPalette::Base));
    if (codeDistrib == 58) PaintEditColor(T_BirthDT, QApplication::palette(T_BirthDT).color(QPalette::Base));
    lWeight->clear();
    // The image must have its size before InitPatient runs, since UpdateQRCode draws into the
    // image it is given. It matches the label, so the pixmap is shown without scaling.
    qrImage_ = QImage(ImgQRCode->size(), QImage::Format_RGB32);
    qrImage_.fill(Qt::white);

    if (F_Data) {
        // A reload during entry would replace what the user has typed with the row's values, so
        // the signal is ignored while editing_ is true.
        connect(F_Data, &TF_Data::sPatDataChange, this, [this] {
            if (!editing_) InitPatient();
        });
        FillCombo(T_Prof, *F_Data->tProf, QStringLiteral("NOM"));
    }
    Maj(false);
    InitPatient();
    InitNavigation();
}

TfmPatient::~TfmPatient() = default;

void TfmPatient::PaintMandatory() {
    const QColor c = ColorToQColor(kMandatoryColor);
    for (QWidget* w : {static_cast<QWidget*>(T_Nom), static_cast<QWidget*>(T_Prenom),
                       static_cast<QWidget*>(T_BirthDT), static_cast<QWidget*>(T_Poids)})
        PaintEditColor(w, c);
}

// Copies the row into the controls, or blanks them when there is no row. It leaves the profession,
// the age, the body mass index and the QR code alone; InitPatient brings those up to date.
void TfmPatient::LoadControls() {
    TDataTable* t = F_Data ? F_Data->tPat.get() : nullptr;
    // A row under entry counts even when RecNo is negative, so the values that B_NewClick has just
    // set are shown.
    const bool has = t && t->Active() && (t->RecNo() >= 0 || t->Editing());
    auto str = [&](const char* f) { return has ? t->AsString(QString::fromLatin1(f)) : QString(); };
    auto num = [&](const char* f) {
        return has ? IntText(t->FieldByName(QString::fromLatin1(f))) : QString();
    };
    T_Nom->setText(str("NOM"));
    T_Prenom->setText(str("PRENOM"));
    const QDate birth = has ? t->FieldByName("BIRTHDT").toDate() : QDate();
    T_BirthDT->setText(birth.isValid() ? birth.toString(kDateFormat) : QString());
    T_Poids->setText(num("POIDS"));
    T_Taille->setText(num("TAILLE"));
    T_Pointure->setText(has ? RealText(t->FieldByName("POINTURE")) : QString());
    SetCombo(T_Sex, str("SEXE"));
    SetCombo(T_Pied, str("PIED"));
    T_NumSecu->setText(str("NUM_SECU"));
    T_LieuNais->setText(str("BIRTHPLACE"));
    const QDate created = has ? t->FieldByName("DATE_PAT").toDate() : QDate();
    T_DateCreat->setText(created.isValid() ? created.toString(kDateFormat) : QString());
    QString user;
    if (has && F_Data->tUser->Active() && !t->IsNull("FK_USE")) {
        // The user's name is found by scanning with ValueAt, which takes a row number, so the
        // cursor of the user table does not need to move.
        for (int i = 0; i < F_Data->tUser->RecordCount(); ++i)
            if (F_Data->tUser->ValueAt(i, "PK_USE") == t->FieldByName("FK_USE"))
                user = F_Data->tUser->ValueAt(i, "NOM").toString();
    }
    T_Pat_Use->setText(user);
    T_Adresse->setText(str("ADRESSE"));
    T_CP->setText(str("CP"));
    T_Ville->setEditText(str("VILLE"));
    T_Mail->setText(str("MAIL"));
    T_TelOff->setText(str("TELOFF"));
    T_Mobile->setText(str("MOBILE"));
    T_TelPrv->setText(str("TELPRV"));
    TM_Note->setPlainText(str("NOTE"));
    // The reduced copies are filled from the main controls, because the mirroring connections do
    // not react to setText.
    DBEdit2->setText(T_Pointure->text());
    DBEdit3->setText(T_Taille->text());
    DBComboBox1->setCurrentIndex(T_Sex->currentIndex());
    DBEdit4->setText(T_TelPrv->text());
}

// Gives an invalid date for an incomplete text and for an impossible day such as 31/02/2020.
QDate TfmPatient::TypedBirthDate() const {
    return QDate::fromString(T_BirthDT->text(), kDateFormat);
}

// Tells "nothing typed" from "typed but wrong". A text of slashes alone is blank, while 31/02/2020
// is not blank and yet has no valid date; B_OKClick gives a different message for each.
bool TfmPatient::BirthDateBlank() const {
    return T_BirthDT->text().remove('/').trimmed().isEmpty();
}

// The table must be in edit state. The reduced copies are not read, since mirroring keeps the main
// controls up to date. CLASSE, FK_PRO and FLAG are left to B_OKClick.
void TfmPatient::WriteControls(TDataTable& t) {
    // An empty edit is stored as null rather than as an empty string. The two names do not need
    // this, because B_OKClick refuses them when blank.
    auto text = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    t.SetField("NOM", T_Nom->text().trimmed());
    t.SetField("PRENOM", T_Prenom->text().trimmed());
    const QDate birth = TypedBirthDate();
    t.SetField("BIRTHDT", birth.isValid() ? QVariant(birth) : QVariant());
    t.SetField("POIDS", IntOfText(T_Poids->text()));
    t.SetField("TAILLE", IntOfText(T_Taille->text()));
    t.SetField("POINTURE", RealOfText(T_Pointure->text()));
    t.SetField("SEXE", text(ChoiceValue(T_Sex)));
    t.SetField("PIED", text(ChoiceValue(T_Pied)));
    t.SetField("NUM_SECU", text(T_NumSecu->text()));
    t.SetField("BIRTHPLACE", text(T_LieuNais->text()));
    t.SetField("ADRESSE", text(T_Adresse->text()));
    t.SetField("CP", text(T_CP->text()));
    t.SetField("VILLE", text(T_Ville->currentText()));
    t.SetField("MAIL", text(T_Mail->text().trimmed()));
    t.SetField("TELOFF", text(T_TelOff->text()));
    t.SetField("MOBILE", text(T_Mobile->text()));
    t.SetField("TELPRV", text(T_TelPrv->text()));
    t.SetField("NOTE", text(TM_Note->toPlainText()));
}

// Finds the name by comparing keys over the rows of the profession table. A patient without a
// profession, or with a key that is not found, gets an empty text, which also clears the previous
// patient's.
void TfmPatient::ShowProfOfRow() {
    QString name;
    if (F_Data && F_Data->tPat->Active() && !F_Data->tPat->IsNull("FK_PRO")) {
        TDataTable& prof = *F_Data->tProf;
        const QVariant fk = F_Data->tPat->FieldByName("FK_PRO");
        for (int i = 0; i < prof.RecordCount(); ++i)
            if (prof.ValueAt(i, "PK_PRO") == fk) name = prof.ValueAt(i, "NOM").toString();
    }
    T_Prof->setEditText(name);
}

// LoadControls must come first, because the steps after it compute from the texts in the edits.
// The two exit handlers are called by hand since setting a text does not raise editingFinished.
void TfmPatient::InitPatient() {
    LoadControls();
    ShowProfOfRow();
    T_BirthDTExit();
    T_PoidsExit();
    UpdateQRCode(qrImage_);
    ImgQRCode->setPixmap(QPixmap::fromImage(qrImage_));
}

// Taken from the edits and not from the table, so the code can show values that are typed but not
// yet stored, as B_OKClick needs.
TPatientQRData TfmPatient::QRData() {
    TPatientQRData d;
    d.FirstName = T_Prenom->text().trimmed();
    d.LastName = T_Nom->text().trimmed();
    d.Weight = IntOfText(T_Poids->text());
    d.Size = IntOfText(T_Taille->text());
    d.Birthday = TypedBirthDate();
    d.ShoeSize = RealOfText(T_Pointure->text());
    return d;
}

void TfmPatient::UpdateQRCode(QImage& theImg) {
    DrawQRCode(PatientQRText(QRData()), theImg);
}

// Draws the code afresh at 700 by 700 rather than enlarging the 160-pixel image of the page, which
// would blur its squares.
QImage TfmPatient::QRCodeImage() {
    QImage img(700, 700, QImage::Format_RGB32);
    img.fill(Qt::white);
    UpdateQRCode(img);
    return img;
}

void TfmPatient::T_BirthDTExit() {
    const int age = CalculAge(TypedBirthDate());
    // A computed age of 0 leaves the label empty.
    lPatAge->setText(age != 0 ? QString::number(age) + " " + tr("ans") : QString());
}

// Refreshes the body mass index and the weight warning. The warning is a reminder: B_OKClick does
// not count the weight among the fields that block storing.
void TfmPatient::T_PoidsExit() {
    // A null from IntOfText becomes 0 here, so FormatIMC receives 0 for a blank weight or height.
    const int poids = IntOfText(T_Poids->text()).toInt();
    const int taille = IntOfText(T_Taille->text()).toInt();
    T_IMC->setText(FormatIMC(poids, taille));
    float typed = 0;
    try {
        typed = MyStrToFloat(T_Poids->text().trimmed());
    } catch (const EConvertError&) {
        // Text that is not a number counts as 0 and so brings up the same warning as a weight of
        // 0.
        typed = 0;
    }
    if (typed == 0) {
        PaintEditColor(T_Poids, Qt::red);
        lWeight->setText(QCoreApplication::translate("Records", kMsgPoidsAbsent));
    } else {
        // The normal colour comes from the application's palette, because the control's own may
        // still hold the red set above.
        PaintEditColor(T_Poids, QApplication::palette(T_Poids).color(QPalette::Base));
        lWeight->clear();
    }
}

// The single switch between rest (false) and entry (true). Entry enables the fields with OK and
// Cancel, and disables the other actions and the navigation, so the user must finish or cancel
// before leaving the row.
void TfmPatient::Maj(bool Flag) {
    // Set first, because RefreshHookedButtons reads it further down.
    editing_ = Flag;
    // The identity group's fields follow the mode; its curve buttons open the curves dialog
    // at rest too (RefreshHookedButtons).
    for (QWidget* w : gbIdentite->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != B_Poids && w != B_Taille && w != B_IMC && w != B_Pointure) w->setEnabled(Flag);
    gbInfos->setEnabled(Flag);
    gbCoord->setEnabled(Flag);
    // The note is made read-only rather than disabled, so a long text can still be scrolled and
    // selected at rest.
    TM_Note->setReadOnly(!Flag);
    B_Cancel->setEnabled(Flag);
    B_OK->setEnabled(Flag);
    for (QPushButton* b : {B_Load, B_Modif, B_New, B_Del, B_Print})
        b->setEnabled(!Flag);
    // Must follow the loop above, which enables printing at rest without looking at the port; this
    // call takes it back when no print port is set.
    RefreshHookedButtons();
    if (RecordsPorts.SetNavigationEnabled) RecordsPorts.SetNavigationEnabled(!Flag);
    T_PoidsExit();
    // Comes last because a disabled edit cannot take the focus.
    if (Flag) T_Nom->setFocus();
}

// The ports are looked at when this runs, so one assigned after the page was built shows on the
// buttons from the next call on. The curve buttons depend on their port alone, not on the entry
// mode.
void TfmPatient::RefreshHookedButtons() {
    B_Print->setEnabled(!editing_ && RecordsPorts.PrintPatient);
    for (QPushButton* b : {B_Poids, B_Taille, B_IMC, B_Pointure})
        b->setEnabled(static_cast<bool>(RecordsPorts.ShowCurves));
}

// Chooses the layout from two global settings. Expert mode shows everything except the reduced
// group, which appears in simple mode with typeEasy 2 and nowhere else.
void TfmPatient::InitNavigation() {
    gbCoord->setVisible(modeExpert);
    gbNotes->setVisible(modeExpert);
    gbQR->setVisible(modeExpert);
    for (QPushButton* b : {B_Poids, B_Taille, B_IMC, B_Pointure})
        b->setVisible(modeExpert);
    gbInfos->setVisible(!modeExpert && typeEasy == 2);
}

void TfmPatient::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The settings are read again at each resize, so a change of mode reaches the page without a
    // call of its own.
    InitNavigation();
}

bool TfmPatient::eventFilter(QObject* o, QEvent* e) {
    // Keys that produce text are swallowed. The arrow keys carry none and can still be used to
    // move through the entries.
    if ((o == T_Sex || o == T_Pied || o == DBComboBox1) && e->type() == QEvent::KeyPress &&
        !static_cast<QKeyEvent*>(e)->text().isEmpty())
        return true; // only the list chooses
    if (o == ImgQRCode && e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton) ImgQRCodeClick();
    }
    return QWidget::eventFilter(o, e);
}

void TfmPatient::B_NewClick() {
    if (!F_Data) return;
    // Remembered until B_OKClick, which uses it to choose the record letter and to decide whether
    // to go on to the next step.
    ModeNew = true;
    TDataTable& t = *F_Data->tPat;
    t.Append();
    // Set before LoadControls so that the creation date and the user already show in the new form.
    t.SetField("DATE_PAT", QDate::currentDate());
    const QString user = RecordsPorts.CurrentUser ? RecordsPorts.CurrentUser() : QString();
    bool ok = false;
    // The port gives the user as text. If it is empty or not an integer, FK_USE is stored as null.
    const int pkUse = user.toInt(&ok);
    t.SetField("FK_USE", ok ? QVariant(pkUse) : QVariant());
    LoadControls();
    // LoadControls does not touch the profession, so the previous patient's has to be cleared
    // here.
    T_Prof->setEditText(QString());
    Maj(true);
}

void TfmPatient::B_ModifClick() {
    // Without a current row there is nothing to edit, and the page stays at rest.
    if (!F_Data || F_Data->tPat->RecNo() < 0) return;
    ModeNew = false;
    F_Data->tPat->Edit();
    Maj(true);
}

void TfmPatient::B_CancelClick() {
    // The table gives up its changes first, so that the reload below shows the stored values
    // again.
    if (F_Data) F_Data->tPat->Cancel();
    Maj(false);
    InitPatient();
}

// Runs its checks before anything is written to the row, and each failed check returns with the
// page still in entry mode and the typed text kept. Then come the write, the post and, for a new
// patient, the next step. A new row gets FLAG "A", a modified row changes from "V" to "M", and
// other letters stay as they are.
void TfmPatient::B_OKClick() {
    if (!F_Data) return;
    TDataTable& t = *F_Data->tPat;
    if (!t.Editing()) return;
    // 1. e-mail form
    if (!IsValidEmail(T_Mail->text().trimmed())) {
        ShowRecordMessage(this, QCoreApplication::translate("Records", kMsgMailIncorrect));
        return;
    }
    // 2. the focused edit gives up its value (the edits are read below).
    tbPat->setFocus();
    // 3. edition 58: no birth date means 01/01/1900.
    if (codeDistrib == 58 && BirthDateBlank()) T_BirthDT->setText(QStringLiteral("01/01/1900"));
    // 4. mandatory fields; a typed date that is not a date is said to be one.
    bool missing =
        T_Nom->text().trimmed().isEmpty() || T_Prenom->text().trimmed().isEmpty() || BirthDateBlank();
    // -1 stands for "no plate port" and matches neither type below. For types 17 and 67 the shoe
    // size and the height become mandatory as well.
    const int minor = RecordsPorts.PlateMinorType ? RecordsPorts.PlateMinorType() : -1;
    if (minor == 17 || minor == 67)
        missing = missing || T_Pointure->text().trimmed().isEmpty() || T_Taille->text().trimmed().isEmpty();
    if (missing) {
        ShowRecordMessage(this, QCoreApplication::translate("Records", kMsgChampsObligatoires));
        return;
    }
    // Blank dates were dealt with above, so a failure here means that something was typed but is
    // no date.
    if (!TypedBirthDate().isValid()) {
        ShowRecordMessage(this, kMsgFormatDates);
        return;
    }
    // A patient of the same names and birth date is not stored twice.
    try {
        // The row's own key is left out of the search; otherwise modifying a stored patient
        // without changing the name would find that same patient. The names are trimmed just as
        // WriteControls stores them.
        if (CountPatients(*F_Data, T_Nom->text().trimmed(), T_Prenom->text().trimmed(), TypedBirthDate(),
                          t.KeyValue()) > 0) {
            ShowRecordMessage(this, QCoreApplication::translate("Records", kMsgPatientExistant));
            return;
        }
    } catch (const std::exception& ex) {
        ShowRecordMessage(this, QCoreApplication::translate("Records", kMsgRecherchePatient) + "\n" +
                                    QString::fromUtf8(ex.what()));
        // If the search itself fails, nothing is stored, since a duplicate could not be ruled out.
        return;
    }
    // 5. QR code of the values being validated.
    UpdateQRCode(qrImage_);
    ImgQRCode->setPixmap(QPixmap::fromImage(qrImage_));
    try {
        WriteControls(t);
        // 6. adult class
        t.SetField("CLASSE", CalculAge(TypedBirthDate()) > AgeAdulte);
        // 7. profession
        const QString prof = T_Prof->currentText().trimmed();
        if (!prof.isEmpty()) {
            // A name that is not in the table leaves FK_PRO as it was. T_ProfExit has normally
            // added it by then or put the row's own profession back.
            if (F_Data->tProf->Locate("NOM", prof, true)) t.SetField("FK_PRO", F_Data->tProf->KeyValue());
        } else {
            t.SetField("FK_PRO", QVariant());
        }
        // 8. record state letter
        if (ModeNew)
            t.SetField("FLAG", QStringLiteral("A"));
        else if (t.AsString("FLAG") == QLatin1String("V"))
            t.SetField("FLAG", QStringLiteral("M"));
        // 9. post
        t.Post();
        // editing_ is still true during Post and Refresh, so a change signal they raise does not
        // reload the page. The reload takes place once, after Maj(false).
        t.Refresh();
        Maj(false);
        InitPatient();
        // 10. chain into the next step
        if (ModeNew) {
            // A new patient leads straight on: in expert mode to a new examination, in simple mode
            // to the next page and then to a new examination (typeEasy 2) or a new measurement.
            if (modeExpert) {
                if (RecordsPorts.ShowExaminationPage) RecordsPorts.ShowExaminationPage();
                if (fmExamen) fmExamen->B_NewClick();
            } else {
                if (RecordsPorts.NextPage) RecordsPorts.NextPage();
                if (typeEasy == 2) {
                    if (fmExamen) fmExamen->B_NewClick();
                } else if (RecordsPorts.NewMeasurement) {
                    RecordsPorts.NewMeasurement();
                }
            }
        }
    } catch (const std::exception&) {
        ShowRecordMessage(this, QCoreApplication::translate("Records", kMsgPatientExistant));
        // Post may have ended the edit state before failing. It is reopened if needed and the page
        // returns to entry mode, without reloading the controls here.
        if (!t.Editing()) t.Edit();
        Maj(true);
    }
}

void TfmPatient::B_DelClick() {
    if (!F_Data || F_Data->tPat->RecNo() < 0) return;
    if (!AskConfirmation(this, TF_Confirm::tr(kMsgSupprimerPatient))) return;
    F_Data->tPat->Delete();
    // Shows the row that is current after the deletion, or blank fields when there is none.
    InitPatient();
}

void TfmPatient::B_LoadClick() {
    // Clicking a checkable button toggles it, so the state is set explicitly on both sides of the
    // call instead of relying on the toggle.
    B_Load->setChecked(true);
    if (RecordsPorts.ShowMeasurementBrowser) RecordsPorts.ShowMeasurementBrowser();
    B_Load->setChecked(false);
}

void TfmPatient::B_PrintClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Disabled during printing, so a second click cannot start another run. RefreshHookedButtons
    // then restores the state that fits the mode and the port, rather than simply enabling the
    // button.
    B_Print->setEnabled(false);
    if (RecordsPorts.PrintPatient) RecordsPorts.PrintPatient();
    RefreshHookedButtons();
    QApplication::restoreOverrideCursor();
}

void TfmPatient::B_PointureClick(int tag) {
    if (RecordsPorts.ShowCurves) RecordsPorts.ShowCurves(tag);
}

void TfmPatient::ImgQRCodeClick() {
    auto* help = new TfmHelp(window());
    help->ShowModal(tQRCODE, QStringLiteral("Sorvani"), QRCodeImage());
}

// Reloads the list of towns for the typed postcode and makes the first one the current town, in
// place of the text that stood there. If nothing is found or the query fails, the list and the
// town become empty.
void TfmPatient::recupListeVilles() {
    if (!F_Data) return;
    const QString cp = T_CP->text().trimmed();
    if (!cp.isEmpty()) {
        QSqlQuery q = F_Data->Query();
        q.prepare(QStringLiteral("select NOM_Ville from VILLE where CP=?"));
        q.addBindValue(cp);
        T_Ville->clear();
        if (q.exec())
            while (q.next())
                T_Ville->addItem(q.value(0).toString().trimmed());
    }
    const QString first = T_Ville->count() > 0 ? T_Ville->itemText(0) : QString();
    T_Ville->setCurrentIndex(T_Ville->count() > 0 ? 0 : -1);
    // Set explicitly, because with an empty list the index alone would not settle what the edit
    // shows.
    T_Ville->setEditText(first);
    // The table accepts a field value while it is being edited, so at rest only the control
    // changes.
    if (F_Data->tPat->Editing())
        F_Data->tPat->SetField("VILLE", first.isEmpty() ? QVariant() : QVariant(first));
}

void TfmPatient::T_CPExit() {
    recupListeVilles();
}

// Adds the typed pair of postcode and town to the VILLE table when it is not there yet, without
// asking. It then appears in the list the next time that postcode is entered.
void TfmPatient::T_VilleExit() {
    // inExit_ is true while T_ProfExit has its question open. The focus changes this causes must
    // not set off an insertion here.
    if (!F_Data || inExit_) return;
    const QString cp = T_CP->text().trimmed();
    const QString ville = T_Ville->currentText().trimmed();
    if (cp.isEmpty() || ville.isEmpty()) return;
    QSqlQuery q = F_Data->Query();
    q.prepare(QStringLiteral("select count(*) from ville where CP=? and NOM_Ville=?"));
    q.addBindValue(cp);
    q.addBindValue(ville);
    // A failed query is treated like a known town: nothing is added when it is uncertain whether
    // the pair exists.
    if (!q.exec() || !q.next() || q.value(0).toInt() != 0) return;
    TDataTable& v = *F_Data->tVille;
    v.Append();
    v.SetField("CP", cp);
    v.SetField("NOM_VILLE", ville);
    v.Post();
}

// Offers to add a profession that the table does not know. It does not write FK_PRO; B_OKClick
// looks the name up when the patient is stored.
void TfmPatient::T_ProfExit() {
    if (!F_Data || inExit_) return;
    const QString name = T_Prof->currentText().trimmed();
    if (name.isEmpty()) return;
    TDataTable& prof = *F_Data->tProf;
    // Case is ignored, so typing "dentiste" when "Dentiste" is stored asks nothing.
    for (int i = 0; i < prof.RecordCount(); ++i)
        if (prof.ValueAt(i, "NOM").toString().compare(name, Qt::CaseInsensitive) == 0) return;
    // Opening the question takes the focus from the edit, which raises editingFinished again.
    // Without this mark the handler would re-enter and ask a second time.
    inExit_ = true;
    const bool ok = AskConfirmation(this, tr("Ajout de la profession") + " : \"" + name + "\"");
    inExit_ = false;
    if (ok) {
        prof.Append();
        prof.SetField("NOM", name);
        prof.Post();
        prof.Refresh();
        // The list is rebuilt from the refreshed table so that the new name appears in its sorted
        // place.
        FillCombo(T_Prof, prof, QStringLiteral("NOM"));
        T_Prof->setEditText(name);
    } else {
        // After a refusal the typed name is replaced by the profession stored in the row.
        ShowProfOfRow();
    }
}

// Most values come from the table row, while the profession, the body mass index and the captions
// with units come from the controls. The dominant foot is therefore given as its stored word, not
// its translated caption.
QString TfmPatient::ClipboardText() {
    if (!F_Data || F_Data->tPat->RecNo() < 0) return {};
    TDataTable& t = *F_Data->tPat;
    auto s = [&](const char* f) { return t.AsString(QString::fromLatin1(f)); };
    const QString tel = tr("Téléphone");
    const QDate birth = t.FieldByName("BIRTHDT").toDate();
    QStringList lines;
    lines << s("NOM") + " " + s("PRENOM") << s("ADRESSE") << s("CP") + " " + s("VILLE")
          << tel + " " + tr("Fixe") + " : " + s("TELPRV") << tel + " " + tr("Mobile") + " : " + s("MOBILE")
          << tel + " " + tr("Professionnel") + " : " + s("TELOFF") << tr("E-mail") + " : " + s("MAIL")
          << tr("Num. sécurité sociale") + " : " + s("NUM_SECU") << tr("Sexe") + " : " + s("SEXE")
          << tr("Profession") + " : " + T_Prof->currentText()
          << tr("Né(e) le") + " : " + (birth.isValid() ? birth.toString(kDateFormat) : QString())
          << tr("Lieu de nais.") + " : " + s("BIRTHPLACE")
          << lPatPoids->text() + " : " + IntText(t.FieldByName("POIDS"))
          << lPatTaille->text() + " : " + IntText(t.FieldByName("TAILLE"))
          << tr("IMC") + " : " + T_IMC->text() << tr("Pointure") + " : " + RealText(t.FieldByName("POINTURE"))
          << tr("Pied dominant") + " : " + s("PIED") << tr("Notes du patient") + " : " + s("NOTE");
    return lines.join("\r\n");
}

void TfmPatient::PopCopyClipClick() {
    const QString text = ClipboardText();
    // Without a current patient the text is empty, and the clipboard keeps what it held.
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}
