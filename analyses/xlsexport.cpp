/*
 * Provides the choice dialog of the Excel exports and carries an export from the choice of a file
 * to the opened workbook. RunWorkbookExport gets a path through XlsFileChoice, loads or creates
 * the workbook, lets the caller's fill write the sheets, then saves and opens it. The dialog only
 * collects check boxes: the caller reads them and connects B_OK itself. File choices and messages
 * pass through the one shared XlsFileChoice object, so replacing its functions changes every later
 * export of the run.
 */
#include "analyses/xlsexport.h"

#include "platform/diskfull.h"

#include "app/db/database.h"
#include "app/dialogs/shareddialogs.h"
#include "model/helpers.h"
#include "model/settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTime>
#include <QVBoxLayout>

#include <cmath>

// --- Choice dialog ------------------------------------------------------------------------------

TXlsChoiceDialog::TXlsChoiceDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(TXlsChoiceDialog::tr("Exporter dans Excel"));
    auto* top = new QVBoxLayout(this);
    families_ = new QVBoxLayout;
    top->addLayout(families_);
    cbExist = new QCheckBox(TXlsChoiceDialog::tr("Exporter dans un fichier existant"), this);
    cbExist->setObjectName(QStringLiteral("cbExist"));
    cbExist->setProperty("Tag", 100);
    top->addWidget(cbExist);
    auto* select = new QHBoxLayout;
    B_Select = new QPushButton(TXlsChoiceDialog::tr("&Sélectionner tout"), this);
    B_Select->setProperty("Tag", 1);
    B_Efface = new QPushButton(TXlsChoiceDialog::tr("&Effacer tout"), this);
    B_Efface->setProperty("Tag", 0);
    select->addWidget(B_Select);
    select->addWidget(B_Efface);
    top->addLayout(select);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    B_OK = new QPushButton(TXlsChoiceDialog::tr("&Ok"), this);
    B_Cancel = new QPushButton(TXlsChoiceDialog::tr("&Annuler"), this);
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Cancel);
    top->addLayout(buttons);
    connect(B_Select, &QPushButton::clicked, this, [this] { B_SelectClick(1); });
    connect(B_Efface, &QPushButton::clicked, this, [this] { B_SelectClick(0); });
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::vector<QCheckBox*> TXlsChoiceDialog::AddFamily(const QString& title, const QStringList& captions,
                                                    int columns) {
    auto* box = new QGroupBox(title, this);
    auto* grid = new QGridLayout(box);
    std::vector<QCheckBox*> out;
    for (int i = 0; i < captions.size(); ++i) {
        auto* c = new QCheckBox(captions[i], box);
        c->setChecked(true);
        // Boxes fill row by row: with 6 columns, the box at index 7 goes to row 1, column 1. The
        // lower bound of 1 avoids a division by zero.
        grid->addWidget(c, i / std::max(columns, 1), i % std::max(columns, 1));
        out.push_back(c);
        boxes_.push_back(c);
    }
    families_->addWidget(box);
    return out;
}

void TXlsChoiceDialog::B_SelectClick(int tag) {
    // isVisibleTo asks whether a box would show if the dialog did, so this also works before the
    // dialog is opened, and boxes hidden on purpose keep their state. A box without a Tag reads as
    // 0 and is included.
    for (QCheckBox* c : boxes_)
        if (c->property("Tag").toInt() != 100 && c->isVisibleTo(this)) c->setChecked(tag == 1);
}

int TXlsChoiceDialog::Count(const std::vector<QCheckBox*>& boxes) {
    int n = 0;
    for (const QCheckBox* c : boxes)
        n += c->isChecked() ? 1 : 0;
    return n;
}

// --- Running an export --------------------------------------------------------------------------

TXlsFileChoice& XlsFileChoice() {
    // The three functions are given by position, in the order of the struct's members:
    // openExisting, saveNew, message.
    static TXlsFileChoice choice{
        [](QWidget* parent) {
            return QFileDialog::getOpenFileName(parent,
                                                TXlsChoiceDialog::tr("Exporter dans un fichier existant"),
                                                KXdocPath, TXlsChoiceDialog::tr("Classeurs (*.xlsx)"));
        },
        [](QWidget*, const QString& suggested) {
            // As the measurement workbook: a name of its own in the documents folder.
            const QString folder =
                !KXdocPath.isEmpty() && QDir(KXdocPath).exists() ? KXdocPath : QDir::tempPath();
            const QString base = QFileInfo(suggested).completeBaseName();
            // No dialog is opened for a new file. "Zones12.xlsx" becomes "Zones12", a space, the
            // current date and time, then ".xlsx", so exports made in different seconds get
            // different names.
            return QDir(folder).filePath(
                QStringLiteral("%1 %2.xlsx")
                    .arg(base, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
        },
        [](QWidget* parent, const QString& text) {
            QMessageBox::information(parent, TXlsChoiceDialog::tr("Exporter dans Excel"), text);
        }};
    return choice;
}

bool XlsAvailable(QWidget* parent) {
    if (!XlsWriterUsable()) XlsFileChoice().message(parent, kMsgXlsMissing);
    return XL_OK;
}

QString RunWorkbookExport(QWidget* parent, bool existing, int sheets, const QString& suggestedName,
                          const std::function<void(TWorkbook&, bool appending)>& fill) {
    QString path =
        existing ? XlsFileChoice().openExisting(parent) : XlsFileChoice().saveNew(parent, suggestedName);
    if (path.isEmpty()) return {};
    // Only a new file's name is completed; an existing file must keep the exact path that was
    // chosen.
    if (!existing && !path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    TWorkbook wb;
    // Loading comes before the waiting window and the busy cursor, so a workbook that cannot be
    // read needs only its message and an empty result.
    if (existing) {
        try {
            wb = TWorkbook::Load(path);
        } catch (const std::exception& e) {
            XlsFileChoice().message(parent,
                                    QStringLiteral("Ce classeur ne peut pas être complété : il n'a pas été "
                                                   "écrit par ce programme ou il est endommagé.\n%1")
                                        .arg(QString::fromUtf8(e.what())));
            return {};
        }
    }
    // The waiting window: the sheets made, then the save; "Annuler" before the save writes
    // nothing.
    QProgressDialog progress(TXlsChoiceDialog::tr("Exportation du classeur ... Patientez"),
                             TXlsChoiceDialog::tr("Annuler"), 0, 2, parent);
    SetUpWaitingDialog(progress, QStringLiteral("fmXlsProgress"));
    progress.setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // An existing workbook keeps the sheets it has, and the sheets argument is not used for
        // it.
        if (!existing)
            for (int i = 0; i < sheets; ++i)
                wb.AddSheet();
        fill(wb, existing);
        progress.setValue(1);
        // fill runs on the interface thread, so a click made meanwhile is seen only when events
        // are processed here. The cancel flag is not looked at again once the save has begun.
        QCoreApplication::processEvents(); // "Annuler" can be pressed before the save
        if (progress.wasCanceled()) {
            QApplication::restoreOverrideCursor();
            return {};
        }
        wb.Save(path);
        progress.setValue(2);
    } catch (const DiskFullError& e) {
        // Override cursors are stacked, so each way out must restore exactly once. Here it is done
        // before the message, which would otherwise show under the waiting cursor.
        QApplication::restoreOverrideCursor();
        XlsFileChoice().message(parent, QString::fromUtf8(e.what()));
        return {};
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        XlsFileChoice().message(parent, TXlsChoiceDialog::tr("Le classeur %1 n'a pas pu être écrit.\n%2")
                                            .arg(path, QString::fromUtf8(e.what())));
        return {};
    }
    QApplication::restoreOverrideCursor();
    // A failure to open is only reported: the file is written, so its path is still returned.
    if (!OpenDocument(path))
        XlsFileChoice().message(
            parent,
            TXlsChoiceDialog::tr("Le classeur %1 a été écrit mais aucun programme ne l'ouvre.").arg(path));
    return path;
}
