/*
 * Shows a one-page dialog that takes a source file, has TExchangeImport read it into the database
 * and tells the user the outcome. The import runs inside the button's click handler, with the
 * progress callback pumping the event loop so that the window keeps responding. As a result
 * reject() can be called in the middle of an import; running_ makes it raise cancelRequested_,
 * which the importer reads through its Cancelled callback. The dialog is accepted only after an
 * import that ended without an exception.
 */
#include "exchange/dataimp.h"
#include "exchange/ports.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfmImport::TfmImport(TDbSession& session, TExchangeFolders folders, QString settingsFile, QString currentUser,
                     QString documentsFolder, QWidget* parent)
    : QDialog(parent), session_(session), folders_(std::move(folders)),
      settingsFile_(std::move(settingsFile)), currentUser_(std::move(currentUser)),
      documentsFolder_(std::move(documentsFolder)) {
    setObjectName(QStringLiteral("fmImport"));
    setWindowTitle(tr("Assistant pour l'importation"));
    resize(480, 220);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(new QLabel(tr("<b>Choix de la source</b>"), this));
    auto* sourceLabel = new QLabel(tr("Fichier source :"), this);
    outer->addWidget(sourceLabel);
    auto* row = new QHBoxLayout;
    edSource = new QLineEdit(this);
    sourceLabel->setBuddy(edSource);
    btBrowse = new QPushButton(QStringLiteral("..."), this);
    btBrowse->setAccessibleName(tr("Choisir le fichier source"));
    btBrowse->setFixedWidth(32);
    row->addWidget(edSource, 1);
    row->addWidget(btBrowse);
    outer->addLayout(row);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setValue(0);
    outer->addWidget(ProgressBar);
    outer->addStretch(1);
    auto* buttons = new QHBoxLayout;
    B_Start = new QPushButton(tr("&Importer"), this);
    btCancel = new QPushButton(tr("&Annuler"), this);
    buttons->addStretch(1);
    buttons->addWidget(B_Start);
    buttons->addWidget(btCancel);
    outer->addLayout(buttons);

    auto browse = [this] {
        const QString f = QFileDialog::getOpenFileName(this, tr("Ouvrir"), documentsFolder_,
                                                       tr("Fichiers échange Vantri (*.KVD)"));
        if (!f.isEmpty()) edSource->setText(f);
    };
    connect(btBrowse, &QPushButton::clicked, this, browse);
    // B_StartClick returns its result instead of closing the dialog itself; on false the window
    // stays open and the source can be corrected.
    connect(B_Start, &QPushButton::clicked, this, [this] {
        if (B_StartClick()) accept();
    });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

namespace {
// What the user is told of an import that went through.
QString ImportMessage(const TImportResult& r) {
    QString message;
    // Counts of 0 new and 3 present give "Rien à importer"; 2 new and 1 present give the success
    // text plus the line on the one already present. An archive with 0 and 0 takes the success
    // branch with zero counts.
    if (r.cptExa == 0 && r.cptExaPresent > 0)
        message = TfmImport::tr("Rien à importer !\n\n%1 %2\nLes examens de cette archive sont déjà "
                                "présents (%3 examen(s)).")
                      .arg(r.nom, r.prenom)
                      .arg(r.cptExaPresent);
    else
        message = TfmImport::tr("Importation réussie !\n\n%1 %2\n%3 examen(s)\n%4 mesure(s)")
                      .arg(r.nom, r.prenom)
                      .arg(r.cptExa)
                      .arg(r.cptMes);
    if (r.cptExa > 0 && r.cptExaPresent > 0)
        message += TfmImport::tr("\n\n%1 examen(s) déjà présent(s), non importé(s).").arg(r.cptExaPresent);
    return message;
}
} // namespace

bool TfmImport::B_StartClick() {
    const QString source = edSource->text().trimmed();
    // A refused source returns before any control is disabled, so there is nothing to undo.
    if (!AcceptableImportSource(source)) return false;
    // Events are processed during the import, so a second start or a change of source has to be
    // blocked. btCancel remains usable.
    B_Start->setEnabled(false);
    edSource->setEnabled(false);
    btBrowse->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    running_ = true;
    // A cancellation left over from an earlier attempt would otherwise stop this one.
    cancelRequested_ = false;
    ProgressBar->setValue(0);
    TExchangeImport importer(session_, folders_, settingsFile_, currentUser_);
    importer.Progress = [this](int done, int total) {
        // The range is set before the value, as QProgressBar ignores values beyond its maximum.
        ProgressBar->setMaximum(total);
        ProgressBar->setValue(done);
        // The window stays live: "Annuler" can be pressed between two examinations.
        QCoreApplication::processEvents();
    };
    importer.Cancelled = [this] { return cancelRequested_; };
    QString message;
    bool ok = false;
    try {
        const TImportResult r = importer.Import(source);
        // Reached only when Import returns normally, so a cancelled or failed attempt leaves the
        // previous value in place.
        imported_ = r.patientKey;
        message = ImportMessage(r);
        // The notes are appended independently, so one message can carry both the homonym and the
        // list of media files.
        if (r.homonym)
            message += tr("\n\nUn patient de même nom mais d'une autre date de naissance existe : "
                          "un nouveau patient a été créé.");
        if (!r.missingMedia.isEmpty())
            message += tr("\n\nFichiers non importés :\n") + r.missingMedia.join('\n');
        // Also set when every examination was already present: that counts as done and closes the
        // dialog.
        ok = true;
    } catch (const TExchangeCancelled&) {
        message = tr("Importation annulée : rien n'a été enregistré.");
        ProgressBar->setValue(0);
    } catch (const std::exception& e) {
        message =
            tr("Echec à l'importation !\n%1").arg(QCoreApplication::translate("TExchangeError", e.what()));
    }
    // Runs after success, cancellation and failure alike, and before the message, so the user can
    // close the dialog again and sees a normal cursor.
    running_ = false;
    QApplication::restoreOverrideCursor();
    B_Start->setEnabled(true);
    edSource->setEnabled(true);
    btBrowse->setEnabled(true);
    ShowMessage(message);
    return ok;
}

void TfmImport::ShowMessage(const QString& text) {
    if (ExchangePorts.DialogMessage) ExchangePorts.DialogMessage(*this, text);
}

// Closing at once would pull the dialog away while B_StartClick is still running, so the request
// is only recorded and the user closes the window afterwards.
void TfmImport::reject() {
    if (running_) {
        cancelRequested_ = true;
        return;
    }
    QDialog::reject();
}
