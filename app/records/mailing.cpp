/*
 * Builds a list of patient keys with one SQL query, then turns those patients into
 * semicolon-separated text or an invoicing workbook. The window reads its controls into a criteria
 * value, hands it to the key query and passes the keys to one of the two writers. Both writers
 * work by moving the database module's patient and examination cursors, and the small field
 * readers take whatever row those cursors are on, so a patient must be located before its fields
 * are read. Failures travel as exceptions up to the window, which shows them and leaves the name
 * of the written file empty.
 */
#include "app/records/mailing.h"

#include "app/db/database.h"
#include "app/dialogs/actionerror.h"
#include "app/records/loadmesure.h"
#include "app/records/ports.h"
#include "app/records/stats.h"
#include "model/datasettings.h"
#include "model/inifile.h"
#include "model/settings.h"
#include "model/textcodec.h"
#include "platform/libxlsxwriter.h"
#include "platform/spreadsheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// A null or unreadable value converts to an invalid QDate and gives an empty text, so a missing
// date still fills its place in the line.
QString DisplayDate(const QVariant& v) {
    const QDate d = v.toDate();
    return d.isValid() ? fSettings.toString(d, QLocale::ShortFormat) : QString();
}

// Invoicing fields of the current patient and examination.
QStringList PatientFields(TDataTable& p) {
    // The order is part of the output format: these seven values become columns 0 to 6, with the
    // birth date at index 2, which WriteFactureWorkbook relies on when it picks the text format.
    return {p.AsString("NOM"),    p.AsString("PRENOM"), DisplayDate(p.FieldByName("BIRTHDT")),
            p.AsString("TELPRV"), p.AsString("MOBILE"), p.AsString("MAIL"),
            p.AsString("NOTE")};
}

// These four values follow the seven of PatientFields, so the examination date lands at index 7
// and the note at index 10.
QStringList ExamenFields(TF_Data& data) {
    TDataTable& e = *data.tExa;
    TDataTable& b = *data.tBilan;
    // INTERRO comes from another table, which may be closed or without a current row. An empty
    // text then stands in for it, so the line keeps its number of values.
    const QString interro = b.Active() && b.RecNo() >= 0 ? b.AsString("INTERRO") : QString();
    return {DisplayDate(e.FieldByName("DATE_EXA")), e.AsString("INTITULE"), interro, e.AsString("NOTE")};
}

// Calls `line` for every examination of the patient `key`, newest first, the cursors on it.
template <typename F> bool ForEachExamen(TF_Data& data, const QVariant& key, F&& line) {
    // Moving the patient cursor comes first, because the loop below takes the rows of tExa as this
    // patient's examinations. A key that is not found gives false and `line` is not called.
    if (!data.tPat->Locate("PK_PAT", key)) return false;
    TDataTable& e = *data.tExa;
    // Rows are visited in the order tExa holds them; nothing is sorted here. The callback must
    // read its fields before it returns, since the next turn moves the cursor.
    for (int i = 0; i < e.RecordCount(); ++i) {
        e.MoveTo(i);
        line();
    }
    // True says that the patient was found, even when there was no examination to visit.
    return true;
}

} // namespace

// Chooses one of several statements from the criterion and the date switch, then binds values by
// position. The parameters must therefore be added in the order of the question marks: with dates
// and criterion 1 they are deb, fin, then the pathology key.
std::vector<QVariant> PubliPatientKeys(TF_Data& data, const TPubliCriteria& c) {
    QString sql;
    QVariantList params;
    if (c.byDate) {
        // Going through EXAMEN leaves out patients without an examination in the range, and
        // `distinct` keeps a patient with several examinations from being listed more than once.
        sql = "select distinct FK_PAT from EXAMEN where DATE_EXA between ? and ?";
        params << c.deb << c.fin;
        if (c.critere == 1) sql += "\nand FK_PTH=?";
        if (c.critere == 2) sql += "\nand FK_PRE=?";
    } else if (c.critere == 0) {
        // This is the one statement that reads PATIENT itself, so patients without an examination
        // are listed too.
        sql = "select PK_PAT from PATIENT order by NOM";
    } else {
        sql = c.critere == 1 ? "select distinct FK_PAT from EXAMEN where FK_PTH=?"
                             : "select distinct FK_PAT from EXAMEN where FK_PRE=?";
    }
    // A criterion without a key binds a typed null. In SQL, a comparison with null matches no row,
    // so the result is an empty list rather than all the patients.
    if (c.critere == 1) params << (c.pathKey.isValid() ? c.pathKey : QVariant(QMetaType::fromType<int>()));
    if (c.critere == 2) params << (c.presKey.isValid() ? c.presKey : QVariant(QMetaType::fromType<int>()));
    QSqlQuery q = data.Query();
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw TDatabaseError(
            QCoreApplication::translate("Records", "Préparation de la liste des patients impossible : %1")
                .arg(q.lastError().text())
                .toStdString());
    for (const auto& p : params)
        q.addBindValue(p);
    if (!q.exec())
        throw TDatabaseError(
            QCoreApplication::translate("Records", "Lecture de la liste des patients impossible : %1")
                .arg(q.lastError().text())
                .toStdString());
    std::vector<QVariant> keys;
    // An examination row without a patient would give a null key, which no patient can be located
    // by, so it is dropped.
    while (q.next())
        if (!q.value(0).isNull()) keys.push_back(q.value(0));
    return keys;
}

// For invoicing, a patient gives one line per examination and none without examinations. Otherwise
// a patient gives a single address line. A key that can no longer be located is skipped without an
// error.
QByteArray PubliText(TF_Data& data, const std::vector<QVariant>& keys, bool facture) {
    QString text;
    const auto write = [&](const QStringList& values) { text += values.join(';') + QStringLiteral("\r\n"); };
    for (const QVariant& key : keys) {
        if (facture) {
            // The patient's fields are read at the first examination and reused for the following
            // ones. Emptiness serves as the "not read yet" mark, which works because PatientFields
            // returns seven entries even when their texts are empty.
            QStringList prefix;
            ForEachExamen(data, key, [&] {
                if (prefix.isEmpty()) prefix = PatientFields(*data.tPat);
                write(prefix + ExamenFields(data));
            });
        } else if (data.tPat->Locate("PK_PAT", key)) {
            TDataTable& p = *data.tPat;
            write({p.AsString("NOM"), p.AsString("PRENOM"), p.AsString("ADRESSE"), p.AsString("CP"),
                   p.AsString("VILLE")});
        }
    }
    // The text stays Unicode until it is complete and is encoded once, at the end.
    return ToWindows1252(text);
}

// Lays out row 0 as headings and then one row per examination. The file is put together by
// workbook_close, so success is known only at the end.
void WriteFactureWorkbook(TF_Data& data, const std::vector<QVariant>& keys, const QString& path) {
    try {
        // The first access is made on its own, so that an absent library becomes the
        // PubliWriteError that callers expect, before any workbook exists.
        Libxlsxwriter();
    } catch (const platform::TSystemLibraryMissing& missing) {
        throw PubliWriteError(missing.what());
    }
    // The library takes a path as bytes in the file system's encoding. Keeping the array in a
    // variable keeps the pointer passed to workbook_new valid.
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = Libxlsxwriter().workbook_new(file.constData());
    if (!wb)
        throw PubliWriteError(QCoreApplication::translate("Records", "Création du classeur %1 impossible")
                                  .arg(path)
                                  .toStdString());
    lxw_worksheet* ws = Libxlsxwriter().workbook_add_worksheet(wb, nullptr);
    lxw_format* asText = Libxlsxwriter().workbook_add_format(wb);
    Libxlsxwriter().format_set_num_format_index(asText, 49); // the built-in text format "@"
    const auto cell = [&](int row, int col, const QString& value, lxw_format* f = nullptr) {
        // An empty value without a format needs no cell. With a format it goes through, so that an
        // empty date cell still carries the text format.
        if (value.isEmpty() && !f) return;
        Libxlsxwriter().worksheet_write_string(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                                               value.toUtf8().constData(), f);
    };
    QStringList headings = {TfmPubli::tr("Nom"), TfmPubli::tr("Prénom"), TfmPubli::tr("Date de nais.")};
    // When the browser window exists, its label captions replace the first three headings. They
    // must still mean name, first name and birth date, in that order.
    if (fmLoad) headings = {fmLoad->lNom->text(), fmLoad->lPrenom->text(), fmLoad->lBirth->text()};
    // Three headings plus these eight make eleven, matching the seven patient values and four
    // examination values written below. A field added to either reader needs a heading at the same
    // position.
    headings << TfmPubli::tr("Fixe") << TfmPubli::tr("Mobile") << TfmPubli::tr("E-mail")
             << TfmPubli::tr("Notes du patient") << TfmPubli::tr("Date") << TfmPubli::tr("Titre")
             << TfmPubli::tr("Interrogatoire") << TfmPubli::tr("Notes de l'examen");
    for (int c = 0; c < headings.size(); ++c)
        cell(0, c, headings[c]);
    int row = 1;
    for (const QVariant& key : keys)
        ForEachExamen(data, key, [&] {
            const QStringList values = PatientFields(*data.tPat) + ExamenFields(data);
            // Columns 2 and 7 are the birth date and the examination date. They are already
            // formatted texts, and the text format keeps a spreadsheet from treating them as
            // something else when a cell is edited.
            for (int c = 0; c < values.size(); ++c)
                cell(row, c, values[c], c == 2 || c == 7 ? asText : nullptr);
            // The row number runs on across patients, so the listing has no gaps where a patient
            // has no examination.
            ++row;
        });
    // Closing writes the file and releases the workbook whether or not it succeeds, so `wb` must
    // not be used after this. The error text is obtained from the code alone.
    const lxw_error rc = Libxlsxwriter().workbook_close(wb);
    if (rc != LXW_NO_ERROR)
        throw PubliWriteError(
            QCoreApplication::translate("Records", "Écriture du classeur %1 impossible : %2")
                .arg(path, QString::fromUtf8(Libxlsxwriter().lxw_strerror(rc)))
                .toStdString());
}

// --- Window ------------------------------------------------------------------------------------

TfmPubli::TfmPubli(TF_Data& data, QWidget* parent) : QDialog(parent), data_(data) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Publipostage"));
    auto* top = new QVBoxLayout(this);
    rgCritere = new QGroupBox(tr(" Critères "), this);
    auto* g = new QVBoxLayout(rgCritere);
    rbTous = new QRadioButton(tr("Tous les patients"), rgCritere);
    rbPath = new QRadioButton(tr("Par pathologie"), rgCritere);
    rbPres = new QRadioButton(tr("Par correspondant"), rgCritere);
    rbTous->setChecked(true);
    cbPath = new QComboBox(rgCritere);
    cbPres = new QComboBox(rgCritere);
    cbPath->setAccessibleName(tr("Pathologie"));
    cbPres->setAccessibleName(tr("Correspondant"));
    g->addWidget(rbTous);
    g->addWidget(rbPath);
    g->addWidget(cbPath);
    g->addWidget(rbPres);
    g->addWidget(cbPres);
    top->addWidget(rgCritere);
    for (QComboBox* cb : {cbPath, cbPres})
        cb->installEventFilter(this); // typed keys are discarded: only the lists choose

    auto* dates = new QHBoxLayout;
    cbDate = new QCheckBox(tr("Par date d'examen :"), this);
    meDateDeb = new QLineEdit(this);
    meDateFin = new QLineEdit(this);
    for (QLineEdit* e : {meDateDeb, meDateFin})
        e->setInputMask(QStringLiteral("99/99/9999;_"));
    // The end date is preset to today while the start date stays blank, so a search by date needs
    // the user to type a start.
    meDateFin->setText(MaskedDateText(QDate::currentDate()));
    meDateDeb->setAccessibleName(tr("Examens à partir du"));
    meDateFin->setAccessibleName(tr("Examens jusqu'au"));
    dates->addWidget(cbDate);
    dates->addWidget(new QLabel(tr("du"), this));
    dates->addWidget(meDateDeb);
    dates->addWidget(new QLabel(tr("au"), this));
    dates->addWidget(meDateFin);
    top->addLayout(dates);

    Facture = new QCheckBox(tr("Pour facturation"), this);
    top->addWidget(Facture);
    auto* buttons = new QHBoxLayout;
    B_OK = new QPushButton(tr("&Ok"), this);
    B_Cancel = new QPushButton(tr("&Annuler"), this);
    B_OK->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Cancel);
    top->addLayout(buttons);

    SaveDialog = new QFileDialog(this);
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog->setDefaultSuffix(QStringLiteral("rtf"));
    SaveDialog->setNameFilters({tr("Format RTF (*.rtf)"), tr("Fichier texte (*.txt)")});

    // `clicked` reports the user's choice and not a setChecked made by code, which is why
    // rgCritereClick is also called directly below and in showEvent.
    for (QRadioButton* b : {rbTous, rbPath, rbPres})
        connect(b, &QRadioButton::clicked, this, Reporting(this, &TfmPubli::rgCritereClick));
    connect(B_OK, &QPushButton::clicked, this, Reporting(this, &TfmPubli::B_OKClick));
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // FormCreate: the reference lists, and the invoicing box as the settings file says.
    for (auto [table, combo] : {std::pair{data_.tPath.get(), cbPath}, std::pair{data_.tPres.get(), cbPres}}) {
        if (table->Active())
            for (int r = 0; r < table->RecordCount(); ++r)
                combo->addItem(table->ValueAt(r, "NOM").toString());
        combo->setCurrentIndex(combo->count() ? 0 : -1);
    }
    const QString ini = ExePath + IniFileName;
    // Without a settings name or file the box keeps its default visibility. When it is hidden it
    // stays unticked, so the output is the address text.
    if (!IniFileName.isEmpty() && QFileInfo::exists(ini))
        Facture->setVisible(datasettings::Facture.ReadValue(TIniFile(ini)));
    rgCritereClick();
}

void TfmPubli::showEvent(QShowEvent* e) {
    rgCritereClick();
    QDialog::showEvent(e);
}

// A combo box jumps to an entry when a letter is typed, and this swallows printable keys to
// prevent it. The "p" key is discarded, while the arrow keys, which carry no printable text, and
// the space bar go through.
bool TfmPubli::eventFilter(QObject* o, QEvent* e) {
    if ((o == cbPath || o == cbPres) && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        const QString t = static_cast<QKeyEvent*>(e)->text();
        if (!t.isEmpty() && t.at(0).isPrint() && k != Qt::Key_Space) return true;
    }
    return QDialog::eventFilter(o, e);
}

// The numbers are those PubliPatientKeys tests: 1 for pathology, 2 for prescriber, and 0 when
// neither button is checked.
int TfmPubli::Critere() const {
    return rbPath->isChecked() ? 1 : rbPres->isChecked() ? 2 : 0;
}

void TfmPubli::rgCritereClick() {
    cbPath->setVisible(Critere() == 1);
    cbPres->setVisible(Critere() == 2);
}

// `ok` reports the dates alone, and without the date switch it stays true. Both list selections
// are looked up whatever the criterion, which moves the cursors of the two reference tables;
// PubliPatientKeys then uses the key that the criterion calls for.
TPubliCriteria TfmPubli::Criteria(bool& ok) {
    TPubliCriteria c;
    ok = true;
    c.critere = Critere();
    c.byDate = cbDate->isChecked();
    if (c.byDate) {
        c.deb = ReadMaskedDate(meDateDeb->text());
        c.fin = ReadMaskedDate(meDateFin->text());
        ok = c.deb.isValid() && c.fin.isValid();
    }
    if (data_.tPath->Active() && data_.tPath->Locate("NOM", cbPath->currentText(), true))
        c.pathKey = data_.tPath->FieldByName("PK_PTH");
    if (data_.tPres->Active() && data_.tPres->Locate("NOM", cbPres->currentText(), true))
        c.presKey = data_.tPres->FieldByName("PK_PRE");
    return c;
}

// Checks the dates, then takes one of two paths: the workbook when invoicing is ticked and XL_OK
// is set, or else a text file at a place the user picks.
void TfmPubli::B_OKClick() {
    WrittenFile.clear();
    bool ok = true;
    const TPubliCriteria c = Criteria(ok);
    if (!ok) {
        QMessageBox::warning(this, windowTitle(), kMsgFormatDates);
        return; // the window stays open
    }
    // XL_OK is read after this hook has run, so the order of the two lines matters.
    if (CheckXL && RecordsPorts.CheckExcel) RecordsPorts.CheckExcel();
    const bool workbook = XL_OK && Facture->isChecked();
    if (workbook) {
        ExportFactureXL();
        accept();
        return;
    }
    SaveDialog->setDirectory(KXdocPath);
    SaveDialog->selectFile(QString());
    // Leaving the file dialog without a choice also closes this window, as a cancel.
    if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty()) {
        reject();
        return;
    }
    const QString path = SaveDialog->selectedFiles().first();
    try {
        // The text is built completely before the file is opened, so a database error leaves an
        // existing file as it was.
        const QByteArray bytes = PubliText(data_, PubliPatientKeys(data_, c), Facture->isChecked());
        // QSaveFile writes beside the target and replaces it at commit, so a failure on the way
        // keeps the previous content.
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            throw PubliWriteError(QCoreApplication::translate("Records", "Écriture de %1 impossible : %2")
                                      .arg(path, f.errorString())
                                      .toStdString());
        // Set after the commit has succeeded. The window is accepted after an error message too,
        // so this name, not the dialog result, tells whether a file was written.
        WrittenFile = path;
    } catch (const std::exception& e) {
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
    }
    accept();
}

// Reads the criteria again and does not test `ok`: it relies on B_OKClick having refused invalid
// dates beforehand.
void TfmPubli::ExportFactureXL() {
    bool ok = true;
    const TPubliCriteria c = Criteria(ok);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // When the documents folder is unset or does not exist, the workbook goes to the system's
    // temporary folder.
    const QString folder = KXdocPath.isEmpty() || !QDir(KXdocPath).exists() ? QDir::tempPath() : KXdocPath;
    // The time stamp, down to the second, keeps exports apart: 5 March 2024 at 14:07:09 gives
    // "Facturation 20240305-140709.xlsx".
    const QString path = QDir(folder).filePath(
        QStringLiteral("Facturation %1.xlsx").arg(QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss")));
    try {
        WriteFactureWorkbook(data_, PubliPatientKeys(data_, c), path);
        WrittenFile = path;
    } catch (const std::exception& e) {
        // The wait cursor is taken off before the message box, or it would stay over the dialog
        // while the user reads it. Both ways out of this method must restore it once.
        QApplication::restoreOverrideCursor();
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
    OpenDocument(path); // with the desktop's program (platform/spreadsheet.h)
}
