/*
 * Lets the user settle which row of F_Data->tPat stands for one synchronised patient and hands
 * back that row's names. The cursor of tPat is the shared state: grid clicks, the name search and
 * Prepare move it, CurrentRowChanged brings the grid selection along, and both ways of confirming
 * read the names at it. PickSyncPatient sets the hooks, then ShowModal runs Prepare, which fills
 * the entries from the synchronisation row or looks for the matching patient, before the dialog
 * opens. B_OKClick may first append a row built from the entries, whereas a double click takes an
 * existing row as it is.
 */
#include "app/records/patientpicker.h"

#include "app/db/database.h"
#include "app/db/datatable_model.h"
#include "app/dialogs/actionerror.h"
#include "app/records/patient.h"
#include "model/helpers.h"
#include "model/settings.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

TfmSelectPat* fmSelectPat = nullptr;

namespace {

// An entry whose typed letters are turned to upper case.
QLineEdit* UpperEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // textEdited fires for typing but not for setText, so the correction below does not call
    // itself again, and text set by Prepare keeps its case.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        // setText moves the cursor to the end, so without saving and restoring the position a
        // letter typed in the middle of a name would throw the user to its end.
        const int pos = e->cursorPosition();
        e->setText(upper);
        e->setCursorPosition(pos);
    });
    return e;
}

} // namespace

TfmSelectPat::TfmSelectPat(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmSelectPat"));
    setWindowTitle(tr("Patient"));
    auto* root = new QVBoxLayout(this);

    // These two labels stay hidden; their texts serve as the column headers of the grid.
    lPatNom = new QLabel(tr("Nom"), this);
    lPatPrenom = new QLabel(tr("Prénom"), this);
    lPatNom->hide();
    lPatPrenom->hide();
    dbgPatient = new QTableView(this);
    dbgPatient->setObjectName(QStringLiteral("dbgPatient"));
    dbgPatient->setAccessibleName(tr("Patients"));
    dbgPatient->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPatient->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgPatient->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPatient->verticalHeader()->hide();
    // Without F_Data the grid gets no model and model_ stays null, which SelectCurrentRow tests
    // before it touches the grid.
    if (F_Data) {
        model_ = new TDataTableModel(*F_Data->tPat, {QStringLiteral("NOM"), QStringLiteral("PRENOM")},
                                     {lPatNom->text(), lPatPrenom->text()}, this);
        dbgPatient->setModel(model_);
        // The view's row number is used as the record index of tPat. The cursor has to follow the
        // click because B_OKClick reads the current record, not the grid selection.
        connect(dbgPatient, &QTableView::clicked, this,
                Reporting([](const QModelIndex& i) { F_Data->tPat->MoveTo(i.row()); }));
        // The cursor is moved first, since dbgPatientDblClick takes its names from the current
        // record.
        connect(dbgPatient, &QTableView::doubleClicked, this, Reporting([this](const QModelIndex& i) {
                    F_Data->tPat->MoveTo(i.row());
                    dbgPatientDblClick();
                }));
        // This is the opposite direction: when the search or Prepare moves the cursor, the grid
        // highlights the new row.
        connect(F_Data->tPat.get(), &TDataTable::CurrentRowChanged, this, &TfmSelectPat::SelectCurrentRow);
    }
    root->addWidget(dbgPatient, 1);

    auto* search = new QHBoxLayout;
    auto* searchLabel = new QLabel(tr("Nom du patient à rechercher"), this);
    edSearchPat = UpperEdit(this, "edSearchPat");
    searchLabel->setBuddy(edSearchPat);
    search->addWidget(searchLabel);
    search->addWidget(edSearchPat);
    root->addLayout(search);

    auto* group = new QGroupBox(tr("Nouveau patient"), this);
    auto* g = new QGridLayout(group);
    eNom = UpperEdit(group, "eNom");
    ePrenom = UpperEdit(group, "ePrenom");
    eDate = UpperEdit(group, "eDate");
    eDate->setText(QStringLiteral("../../...."));
    ePointure = UpperEdit(group, "ePointure");
    eTaille = UpperEdit(group, "eTaille");
    ePoids = UpperEdit(group, "ePoids");
    // Shoe size, height and weight: digits and the full stop only.
    const QRegularExpression digits(QStringLiteral("[0-9.]*"));
    for (QLineEdit* e : {ePointure, eTaille, ePoids})
        e->setValidator(new QRegularExpressionValidator(digits, e));
    cbSexe = new QComboBox(group);
    cbSexe->setObjectName(QStringLiteral("cbSexe"));
    cbSexe->addItems({QStringLiteral("M"), QStringLiteral("F")});
    const QColor mandatory = ColorToQColor(kMandatoryColor);
    // These are the three entries B_OKClick requires as soon as a last name is given.
    for (QLineEdit* e : {eNom, ePrenom, eDate})
        PaintEditColor(e, mandatory);
    int row = 0;
    // Each call fills one grid line and advances row, so the order of the calls below is the order
    // on screen.
    auto add = [&](const QString& text, QWidget* w, const QString& unit = {}) {
        auto* label = new QLabel(text, group);
        label->setBuddy(w); // its name to a screen reader
        g->addWidget(label, row, 0);
        g->addWidget(w, row, 1);
        if (!unit.isEmpty()) g->addWidget(new QLabel(unit, group), row, 2);
        ++row;
    };
    add(tr("Nom"), eNom);
    add(tr("Prénom"), ePrenom);
    add(tr("Né(e) le"), eDate);
    add(tr("Pointure"), ePointure);
    add(tr("Taille"), eTaille, QStringLiteral("cm"));
    add(tr("Poids"), ePoids, QStringLiteral("kg"));
    add(tr("Sexe"), cbSexe);
    root->addWidget(group);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    B_OK = new QPushButton(tr("&Ok"), this);
    B_OK->setDefault(true);
    B_Cancel = new QPushButton(tr("&Annuler"), this);
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Cancel);
    root->addLayout(buttons);

    connect(B_OK, &QPushButton::clicked, this, Reporting(this, &TfmSelectPat::B_OKClick));
    connect(B_Cancel, &QPushButton::clicked, this, Reporting([this] { done(mrCancel); }));
    // Whichever entry changes, edSearchPatChange reads edSearchPat alone. While that one is empty
    // it returns at once, so filling in a new patient leaves the cursor where it is.
    for (QLineEdit* e : {edSearchPat, eNom, ePrenom, eDate, ePointure, eTaille, ePoids})
        connect(e, &QLineEdit::textChanged, this, Reporting(this, &TfmSelectPat::edSearchPatChange));
}

// Escape and the window's close button arrive here, so they end with the same mrCancel result as
// the B_Cancel button.
void TfmSelectPat::reject() {
    done(mrCancel);
}

// A negative RecNo means there is no current record, and the selection is then left alone.
// selectRow does not emit clicked, so this never leads back to MoveTo.
void TfmSelectPat::SelectCurrentRow() {
    if (!F_Data || !model_) return;
    const int r = F_Data->tPat->RecNo();
    if (r >= 0) dbgPatient->selectRow(r);
}

// Sets the dialog up for one synchronisation row; an unset hook counts as an empty row. For a
// known patient both names must match exactly, case included. The first match in table order wins,
// and with no match the cursor stays where it was.
void TfmSelectPat::Prepare() {
    const TSyncPatientRow r = CurrentSyncRow ? CurrentSyncRow() : TSyncPatientRow{};
    if (newPat) {
        eNom->setText(r.mobileNom);
        ePrenom->setText(r.mobilePrenom);
        eDate->setText(r.birthDate);
        ePointure->setText(r.pointure);
        eTaille->setText(r.taille);
        ePoids->setText(r.poids);
    } else {
        if (F_Data) {
            TDataTable& t = *F_Data->tPat;
            for (int i = 0; i < t.RecordCount(); ++i)
                if (t.ValueAt(i, "NOM").toString() == r.ordiNom &&
                    t.ValueAt(i, "PRENOM").toString() == r.ordiPrenom) {
                    t.MoveTo(i);
                    break;
                }
        }
        // eNom has to be empty here: B_OKClick takes any last name in it as a request to create a
        // patient.
        for (QLineEdit* e : {eNom, ePrenom, eDate, ePointure, eTaille, ePoids})
            e->clear();
    }
    // Needed even after the MoveTo above, because in the new patient case, or when no name
    // matched, the cursor has not moved and nothing else would highlight its row.
    SelectCurrentRow();
}

int TfmSelectPat::ShowModal() {
    Prepare();
    return exec();
}

// The hooks and newPat must be set before ShowModal, which reads them in Prepare. On cancel, nom
// and prenom keep the values the caller gave them.
bool PickSyncPatient(QWidget& over, const std::function<TSyncPatientRow()>& row,
                     const std::function<QString()>& currentUser, bool newPatient, QString& nom,
                     QString& prenom) {
    TfmSelectPat picker(&over);
    fmSelectPat = &picker;
    picker.CurrentSyncRow = row;
    picker.CurrentUser = currentUser;
    picker.newPat = newPatient;
    const bool chosen = picker.ShowModal() == mrOk;
    if (chosen) {
        nom = picker.NomPatSelected;
        prenom = picker.PrenomPatSelected;
    }
    fmSelectPat = nullptr;
    return chosen;
}

// Moves the cursor to the first record, from the top of the table, whose last name begins with the
// typed text. With DUBOIS before DUPONT, "DU" finds DUBOIS and "DUP" moves on to DUPONT; without a
// match the cursor stays put. An empty text is left out because every name begins with it, which
// would jump to the first record.
void TfmSelectPat::edSearchPatChange() {
    const QString text = edSearchPat->text();
    if (text.isEmpty() || !F_Data) return;
    TDataTable& t = *F_Data->tPat;
    for (int i = 0; i < t.RecordCount(); ++i)
        if (t.ValueAt(i, "NOM").toString().startsWith(text, Qt::CaseInsensitive)) {
            t.MoveTo(i);
            return;
        }
}

void TfmSelectPat::dbgPatientDblClick() {
    if (!F_Data || F_Data->tPat->RecNo() < 0) return;
    NomPatSelected = F_Data->tPat->AsString("NOM");
    PrenomPatSelected = F_Data->tPat->AsString("PRENOM");
    done(mrOk);
}

void TfmSelectPat::B_OKClick() {
    if (!F_Data) return;
    const QString nom = eNom->text().trimmed();
    // A last name turns the answer into a new patient even when the dialog was opened for a known
    // one, and the first name and date then become mandatory.
    if (!nom.isEmpty()) {
        if (ePrenom->text().trimmed().isEmpty() || eDate->text().trimmed().isEmpty()) {
            ShowRecordMessage(this, QCoreApplication::translate("Records", kMsgChampsObligatoires));
            return;
        }
        newPat = true;
    }
    TDataTable& t = *F_Data->tPat;
    // Without a last name nothing is created: the highlighted patient is the answer.
    if (newPat && !nom.isEmpty()) {
        const QString prenom = ePrenom->text().trimmed();
        int count = 0;
        try {
            count = CountPatients(*F_Data, nom, prenom, std::nullopt);
        } catch (const std::exception& e) {
            // A look-up that failed is no answer: the dialog stays open with the error.
            ShowRecordMessage(this, QCoreApplication::translate("Records", kMsgRecherchePatient) + "\n" +
                                        QString::fromUtf8(e.what()));
            return;
        }
        if (count == 0) {
            // The date is read in the short format of fSettings, before Append, so that a bad date
            // leaves the table out of editing.
            const QDate birth = fSettings.toDate(eDate->text().trimmed(), QLocale::ShortFormat);
            if (!birth.isValid()) {
                // Nothing is created from a date that cannot be stored.
                ShowRecordMessage(this, tr("Date de naissance incorrecte : %1").arg(eDate->text()));
                return;
            }
            // Empty or unconvertible text gives a null value rather than 0, so an unknown weight
            // is not stored as a weight of zero. Whole numbers are cut, not rounded: "72.9" gives
            // 72, while a shoe size of "42.5" stays 42.5.
            auto number = [](QLineEdit* e, bool real) -> QVariant {
                const QString s = e->text().trimmed();
                if (s.isEmpty()) return {};
                try {
                    const float v = MyStrToFloat(s);
                    return real ? QVariant(double(v)) : QVariant(int(v));
                } catch (const EConvertError&) {
                    return {};
                }
            };
            const QString user = CurrentUser ? CurrentUser() : QString();
            bool userOk = false;
            // toInt returns 0 on failure, so userOk is what separates a real key from missing
            // text; without a key FK_USE is stored as null.
            const int pkUse = user.toInt(&userOk);
            try {
                t.Append();
                t.SetField("NOM", nom);
                t.SetField("PRENOM", prenom);
                t.SetField("BIRTHDT", birth);
                t.SetField("DATE_PAT", QDate::currentDate());
                t.SetField("POINTURE", number(ePointure, true));
                t.SetField("TAILLE", number(eTaille, false));
                t.SetField("POIDS", number(ePoids, false));
                t.SetField("SEXE", cbSexe->currentText());
                // The comparison is strict: an age equal to AgeAdulte gives false.
                t.SetField("CLASSE", CalculAge(birth) > AgeAdulte);
                t.SetField("FK_USE", userOk ? QVariant(pkUse) : QVariant());
                t.SetField("FLAG", QStringLiteral("A"));
                t.Post();
                // The names returned below are read at the cursor, so it has to stand on the
                // posted row after this call.
                t.Refresh();
            } catch (const std::exception& e) {
                // An error in Refresh comes after the post is finished, when there is no edit left
                // to cancel; hence the test.
                if (t.Editing()) t.Cancel();
                ShowRecordMessage(this, QString::fromUtf8(e.what()));
                return;
            }
        }
    }
    NomPatSelected = t.RecNo() >= 0 ? t.AsString("NOM") : QString();
    PrenomPatSelected = t.RecNo() >= 0 ? t.AsString("PRENOM") : QString();
    done(mrOk);
}
