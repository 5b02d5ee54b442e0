/*
 * Builds a three-page wizard and runs the export: a patient is picked, then examinations of that
 * patient, then a target file, which TExchangeExport writes. Database keys travel with the grid
 * items as user data, so a later step reads a key back from a row instead of querying again.
 * Examination keys are copied to chosen_ on leaving the second page, while the patient key is read
 * from its grid again when the export starts. The progress callback pumps the event loop, so
 * running_ and cancelRequested_ turn a close request into a stop request while the export is on
 * the call stack.
 */
#include "exchange/dataexp.h"
#include "exchange/ports.h"

#include <QApplication>
#include <QDate>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Whole-row selection is what lets btExaNextClick look at column 0 alone to know whether a row is
// selected.
QTableWidget* MakeGrid(const QStringList& titles, QWidget* parent) {
    auto* g = new QTableWidget(0, static_cast<int>(titles.size()), parent);
    g->setHorizontalHeaderLabels(titles);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The key sits under Qt::UserRole, which is not displayed. The item has no parent here; the table
// takes ownership when the caller passes it to setItem.
QTableWidgetItem* Item(const QString& text, qint64 key) {
    auto* item = new QTableWidgetItem(text);
    item->setData(Qt::UserRole, key);
    return item;
}

} // namespace

TfmExport::TfmExport(QSqlDatabase mainDb, TExchangeFolders folders, QString documentsFolder, QWidget* parent)
    : QDialog(parent), db_(std::move(mainDb)), folders_(std::move(folders)),
      documentsFolder_(std::move(documentsFolder)) {
    setObjectName(QStringLiteral("fmExport"));
    setWindowTitle(tr("Assistant pour l'exportation"));
    resize(520, 420);

    auto* outer = new QVBoxLayout(this);
    Pages = new QStackedWidget(this);
    outer->addWidget(Pages, 1);

    // Patient page.
    auto* tsPatient = new QWidget(Pages);
    auto* lp = new QVBoxLayout(tsPatient);
    lp->addWidget(new QLabel(tr("<b>Choix du patient</b>"), tsPatient));
    auto* searchRow = new QHBoxLayout;
    auto* searchLabel = new QLabel(tr("Recherche"), tsPatient);
    searchRow->addWidget(searchLabel);
    edSearch = new QLineEdit(tsPatient);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    searchLabel->setBuddy(edSearch);
    searchRow->addWidget(edSearch, 1);
    lp->addLayout(searchRow);
    gridPat = MakeGrid({tr("Nom"), tr("Prénom"), tr("Date de nais.")}, tsPatient);
    gridPat->setSelectionMode(QAbstractItemView::SingleSelection);
    gridPat->setAccessibleName(tr("Patients"));
    gridPat->setColumnWidth(0, 200);
    gridPat->setColumnWidth(1, 150);
    lp->addWidget(gridPat, 1);
    btPatNext = new QPushButton(tr("&Suivant >"), tsPatient);
    lp->addWidget(btPatNext, 0, Qt::AlignRight);
    // The order of the addWidget calls fixes the page indexes 0, 1 and 2 that setCurrentIndex uses
    // and CurrentPage returns, so a page inserted between them shifts the numbers everywhere.
    Pages->addWidget(tsPatient);

    // Examination page.
    auto* tsExamen = new QWidget(Pages);
    auto* le = new QVBoxLayout(tsExamen);
    le->addWidget(new QLabel(tr("<b>Choix de l'examen</b>"), tsExamen));
    le->addWidget(new QLabel(tr("Sélectionner les examens à exporter :"), tsExamen));
    gridExa = MakeGrid({tr("Date"), tr("Titre")}, tsExamen);
    gridExa->setSelectionMode(QAbstractItemView::ExtendedSelection);
    gridExa->setAccessibleName(tr("Examens"));
    gridExa->setColumnWidth(0, 120);
    le->addWidget(gridExa, 1);
    auto* exaButtons = new QHBoxLayout;
    btExaPrev = new QPushButton(tr("< &Précédent"), tsExamen);
    btExaNext = new QPushButton(tr("&Suivant >"), tsExamen);
    exaButtons->addStretch(1);
    exaButtons->addWidget(btExaPrev);
    exaButtons->addWidget(btExaNext);
    le->addLayout(exaButtons);
    Pages->addWidget(tsExamen);

    // Destination page.
    auto* tsDest = new QWidget(Pages);
    auto* ld = new QVBoxLayout(tsDest);
    ld->addWidget(new QLabel(tr("<b>Choix de la destination</b>"), tsDest));
    auto* fileLabel = new QLabel(tr("Fichier de destination :"), tsDest);
    ld->addWidget(fileLabel);
    auto* fileRow = new QHBoxLayout;
    edFile = new QLineEdit(tsDest);
    fileLabel->setBuddy(edFile);
    btBrowse = new QPushButton(QStringLiteral("..."), tsDest);
    btBrowse->setAccessibleName(tr("Choisir le fichier de destination"));
    btBrowse->setFixedWidth(32);
    fileRow->addWidget(edFile, 1);
    fileRow->addWidget(btBrowse);
    ld->addLayout(fileRow);
    ProgressBar = new QProgressBar(tsDest);
    ProgressBar->setValue(0);
    ld->addWidget(ProgressBar);
    ld->addStretch(1);
    auto* destButtons = new QHBoxLayout;
    btDestPrev = new QPushButton(tr("< &Précédent"), tsDest);
    btStart = new QPushButton(tr("&Exporter"), tsDest);
    destButtons->addStretch(1);
    destButtons->addWidget(btDestPrev);
    destButtons->addWidget(btStart);
    ld->addLayout(destButtons);
    Pages->addWidget(tsDest);

    btCancel = new QPushButton(tr("&Annuler"), this);
    outer->addWidget(btCancel, 0, Qt::AlignRight);

    // textEdited fires for typing but not for setText, so writing the upper-cased text back does
    // not call this handler again. setText moves the cursor to the end, hence the saved position,
    // without which typing in the middle of a name would jump.
    connect(edSearch, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = edSearch->cursorPosition();
        edSearch->setText(t.toUpper());
        edSearch->setCursorPosition(pos);
        Search(t);
    });
    connect(btPatNext, &QPushButton::clicked, this, &TfmExport::btPatNextClick);
    connect(gridPat, &QTableWidget::cellDoubleClicked, this, [this] { btPatNextClick(); });
    // Remembers that the user has clicked an examination; btExaNextClick falls back on the first
    // row while this is false.
    connect(gridExa, &QTableWidget::cellClicked, this, [this] { cellClick = true; });
    connect(btExaPrev, &QPushButton::clicked, this, [this] { Pages->setCurrentIndex(0); });
    connect(btExaNext, &QPushButton::clicked, this, &TfmExport::btExaNextClick);
    connect(btDestPrev, &QPushButton::clicked, this, [this] { Pages->setCurrentIndex(1); });
    connect(btStart, &QPushButton::clicked, this, &TfmExport::btStartClick);
    // reject is virtual, so the button reaches the override below and stops a running export
    // instead of closing the window.
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btBrowse, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getSaveFileName(this, tr("Enregistrer sous"), documentsFolder_,
                                                       tr("Fichiers échange Vantri (*.KVD)"));
        if (f.isEmpty()) return;
        // The suffix test ignores case: "a.kvd" is kept as it is, "a" becomes "a.KVD".
        edFile->setText(f.toUpper().endsWith(QLatin1String(".KVD")) ? f : f + QStringLiteral(".KVD"));
    });

    LoadPatients();
    Pages->setCurrentIndex(0);
}

int TfmExport::CurrentPage() const {
    return Pages->currentIndex();
}

// The grid is emptied before the query, so after a failure no patient is current, CurrentPatient
// returns 0 and the wizard cannot leave the first page.
void TfmExport::LoadPatients() {
    gridPat->setRowCount(0);
    QList<TRowValues> rows;
    try {
        rows = SelectRows(db_, QStringLiteral("PATIENT"),
                          {QStringLiteral("PK_PAT"), QStringLiteral("NOM"), QStringLiteral("PRENOM"),
                           QStringLiteral("BIRTHDT")},
                          {}, {}, QStringLiteral("NOM,PK_PAT"), 1000000);
    } catch (const std::exception& e) {
        // The exception text serves as the lookup key in the "TExchangeError" translation context;
        // without a translation it is shown unchanged.
        ShowMessage(QCoreApplication::translate("TExchangeError", e.what()));
        return;
    }
    gridPat->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const qint64 key = rows[r].value(QStringLiteral("PK_PAT")).toLongLong();
        gridPat->setItem(r, 0, Item(rows[r].value(QStringLiteral("NOM")).toString(), key));
        gridPat->setItem(r, 1, Item(rows[r].value(QStringLiteral("PRENOM")).toString(), key));
        gridPat->setItem(
            r, 2,
            Item(rows[r].value(QStringLiteral("BIRTHDT")).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                 key));
    }
    // Preselecting a row gives CurrentPatient a key even if the user presses "Suivant" at once.
    if (!rows.isEmpty()) gridPat->selectRow(0);
}

// Selects the first row whose name begins with the text: with DUPONT, MARTIN and MARTINEZ, "mar"
// stops at MARTIN. Without a match the selection stays where it was; an empty text matches the
// first row.
void TfmExport::Search(const QString& text) {
    for (int r = 0; r < gridPat->rowCount(); ++r)
        if (gridPat->item(r, 0)->text().startsWith(text, Qt::CaseInsensitive)) {
            gridPat->selectRow(r);
            gridPat->scrollToItem(gridPat->item(r, 0));
            return;
        }
}

// With no current row the row number is -1 and item() returns null, so 0 stands for "no patient".
qint64 TfmExport::CurrentPatient() const {
    const auto* item = gridPat->item(gridPat->currentRow(), 0);
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

// Stays on the patient page when there is no current patient, the query fails or the patient has
// no examination; the examination grid is refilled only after those checks.
void TfmExport::btPatNextClick() {
    const qint64 patient = CurrentPatient();
    if (patient == 0) return;
    QList<TRowValues> exams;
    try {
        // Newest first matters beyond display: row 0 is the examination exported when the user
        // clicks none. PK_EXA settles the order of examinations of the same date.
        exams = SelectRows(db_, QStringLiteral("EXAMEN"),
                           {QStringLiteral("PK_EXA"), QStringLiteral("DATE_EXA"), QStringLiteral("INTITULE")},
                           QStringLiteral("FK_PAT"), patient, QStringLiteral("DATE_EXA DESC,PK_EXA"));
    } catch (const std::exception& e) {
        ShowMessage(QCoreApplication::translate("TExchangeError", e.what()));
        return;
    }
    if (exams.isEmpty()) return;
    // The grid is reused when another patient is chosen. Surplus rows are dropped here and setItem
    // replaces the cells of the rest, so nothing of the previous patient remains.
    gridExa->setRowCount(static_cast<int>(exams.size()));
    for (int r = 0; r < exams.size(); ++r) {
        const qint64 key = exams[r].value(QStringLiteral("PK_EXA")).toLongLong();
        gridExa->setItem(
            r, 0,
            Item(exams[r].value(QStringLiteral("DATE_EXA")).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                 key));
        gridExa->setItem(r, 1, Item(exams[r].value(QStringLiteral("INTITULE")).toString(), key));
    }
    ShowExamPage();
}

// Runs only when coming from the patient page. "Précédent" on the destination page changes the
// index directly and so keeps the selection and cellClick.
void TfmExport::ShowExamPage() {
    Pages->setCurrentIndex(1);
    cellClick = false;
    gridExa->clearSelection();
    // NoUpdate makes the first row current without selecting it, so the list opens with nothing
    // highlighted.
    gridExa->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
}

// Rebuilds chosen_ on each call. With keys 12, 9 and 4 in the grid, no click gives [12]; clicking
// the first and third rows with Ctrl gives [12, 4]. If the user clicked but left nothing selected,
// the list is empty and the page stays.
void TfmExport::btExaNextClick() {
    chosen_.clear();
    if (!cellClick) {
        if (gridExa->rowCount() > 0) chosen_ << gridExa->item(0, 0)->data(Qt::UserRole).toLongLong();
    } else {
        // Walking the rows from the top keeps the grid's newest-first order, whatever order they
        // were clicked in.
        for (int r = 0; r < gridExa->rowCount(); ++r)
            if (gridExa->item(r, 0)->isSelected())
                chosen_ << gridExa->item(r, 0)->data(Qt::UserRole).toLongLong();
    }
    if (chosen_.isEmpty()) return;
    const int row = gridPat->currentRow();
    // A name typed on an earlier visit to the destination page is replaced by the new proposal.
    edFile->setText(
        ProposedArchiveName(documentsFolder_, gridPat->item(row, 0)->text(), gridPat->item(row, 1)->text()));
    Pages->setCurrentIndex(2);
}

void TfmExport::btStartClick() {
    const QString fileName = CheckedArchiveName(edFile->text());
    // Nothing has been disabled yet, so this return has no state to restore.
    if (fileName.isEmpty()) return;
    // The progress callback processes events, so these controls must be disabled to prevent a
    // second export or a page change during the first. btCancel stays enabled as the way to stop.
    btStart->setEnabled(false);
    btDestPrev->setEnabled(false);
    edFile->setEnabled(false);
    btBrowse->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    running_ = true;
    // Cleared for each run, otherwise an earlier cancellation would also stop a retry.
    cancelRequested_ = false;
    ProgressBar->setValue(0);
    TExchangeExport exporter(db_, folders_);
    exporter.Progress = [this](int done, int total) {
        // The maximum is set first because QProgressBar ignores a value outside its range. With 3
        // done of 12 the bar shows 25 %.
        ProgressBar->setMaximum(total);
        ProgressBar->setValue(done);
        // The window stays live: "Annuler" can be pressed between two examinations.
        QCoreApplication::processEvents();
    };
    exporter.Cancelled = [this] { return cancelRequested_; };
    QString message;
    bool ok = false;
    try {
        const TExportResult r = exporter.Export(fileName, CurrentPatient(), chosen_);
        message = tr("Exportation réussie dans le fichier  %1\n\n%2 %3\n%4 examen(s)\n%5 mesure(s)")
                      .arg(r.fileName, r.nom, r.prenom)
                      .arg(r.cptExa)
                      .arg(r.cptMes);
        ok = true;
    } catch (const TExchangeCancelled&) {
        // Cancellation has its own handler before the general one, so it is not reported as a
        // failure.
        message = tr("Exportation annulée : aucun fichier n'a été écrit.");
        ProgressBar->setValue(0);
    } catch (const std::exception& e) {
        message =
            tr("Echec à l'exportation !\n%1").arg(QCoreApplication::translate("TExchangeError", e.what()));
    }
    // Both handlers fall through to here. The flag and the cursor are reset before the message
    // appears, so it is not shown under the wait cursor and the wizard can be closed again.
    running_ = false;
    QApplication::restoreOverrideCursor();
    btStart->setEnabled(true);
    btDestPrev->setEnabled(true);
    edFile->setEnabled(true);
    btBrowse->setEnabled(true);
    ShowMessage(message);
    // After a cancellation or a failure the wizard stays open, with its choices intact for another
    // try.
    if (ok) accept();
}

// The text is dropped silently when no DialogMessage is set.
void TfmExport::ShowMessage(const QString& text) {
    if (ExchangePorts.DialogMessage) ExchangePorts.DialogMessage(*this, text);
}

// During an export only the flag is set: btStartClick is still on the call stack and goes on using
// the widgets after the exporter returns.
void TfmExport::reject() {
    if (running_) {
        cancelRequested_ = true;
        return;
    }
    QDialog::reject();
}
