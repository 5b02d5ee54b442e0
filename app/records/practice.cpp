/*
 * Holds two windows over F_Data: a dialog editing the practice's identity in the current row of
 * tClefs, and a panel listing the examinations of tExa with a button that prints their notes. The
 * dialog copies the row into its edits when it is built and at each ShowModal, and every way of
 * closing it passes through done, which checks and saves the texts first; the logo path is posted
 * as soon as it changes. With typeEasy equal to 2 the dialog describes a pharmacy and closing also
 * sends it through RecordsPorts. The panel shares the tExa cursor with the rest of the program, so
 * it puts back any move it makes.
 */
#include "app/records/practice.h"

#include "app/db/database.h"
#include "app/db/datatable_model.h"
#include "app/dialogs/actionerror.h"
#include "app/options/options.h"
#include "app/records/ports.h"
#include "model/globals.h"
#include "model/helpers.h"
#include "model/preferences.h"
#include "model/settings.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>

TfmCab* fmCab = nullptr;
TfmHist* fmHist = nullptr;

// The marked source text is kept here untranslated; tr() looks it up when the file dialog opens,
// so the language in force at that moment applies.
const QString TfmCab::kPictureFilter = QString::fromUtf8(QT_TRANSLATE_NOOP(
    "TfmCab",
    "Tout (*.bmp *.jpg *.jpeg *.png);;BMP Format (*.bmp);;JPEG Format (*.jpg *.jpeg);;PNG Format (*.png)"));

namespace {

// Gives the table only when it is open and has a row to read or edit. Callers must test for null,
// which covers a missing database as well as an empty table.
TDataTable* Clefs() {
    if (!F_Data || !F_Data->tClefs || !F_Data->tClefs->Active() || F_Data->tClefs->IsEmpty()) return nullptr;
    return F_Data->tClefs.get();
}

// A text cut to the size of its column, so that a long entry never makes the post fail.
QString Fit(const TDataTable& t, const char* field, const QString& text) {
    // A column that is unknown or has no size leaves the text whole. With a size of 5, "abcdefg"
    // becomes "abcde".
    const TColumnDef* c = t.Def().Column(field);
    return (c && c->size > 0) ? text.left(c->size) : text;
}

} // namespace

// --- Practice identity -----------------------------------------------------------------------

TfmCab::TfmCab(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmCab"));
    setWindowTitle(tr("Identification du cabinet médical"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    top->addLayout(form);
    T_NOM = new QPlainTextEdit(this);
    T_NOM->setObjectName(QStringLiteral("T_NOM"));
    // The filter reaches this dialog's eventFilter, which limits the name to two lines.
    T_NOM->installEventFilter(this);
    T_Adresse = new QPlainTextEdit(this);
    T_Adresse->setObjectName(QStringLiteral("T_Adresse"));
    T_Tel = new QLineEdit(this);
    T_Tel->setObjectName(QStringLiteral("T_Tel"));
    T_Mail = new QLineEdit(this);
    T_Mail->setObjectName(QStringLiteral("T_Mail"));
    T_Web = new QLineEdit(this);
    T_Web->setObjectName(QStringLiteral("T_Web"));
    form->addRow(tr("Nom"), T_NOM);
    form->addRow(tr("Adresse"), T_Adresse);
    form->addRow(tr("Tél / Fax"), T_Tel);
    form->addRow(tr("E-mail"), T_Mail);
    form->addRow(tr("Site Web"), T_Web);
    imLogo = new QLabel(this);
    imLogo->setObjectName(QStringLiteral("imLogo"));
    imLogo->setMinimumSize(160, 100);
    imLogo->setAlignment(Qt::AlignCenter);
    top->addWidget(imLogo);
    auto* buttons = new QHBoxLayout;
    btLoadLogo = new QPushButton(tr("&Changer Logo"), this);
    btLoadLogo->setObjectName(QStringLiteral("btLoadLogo"));
    btClear = new QPushButton(tr("&Aucun Logo"), this);
    btClear->setObjectName(QStringLiteral("btClear"));
    btClose = new QPushButton(tr("&Fermer"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    buttons->addWidget(btLoadLogo);
    buttons->addWidget(btClear);
    buttons->addStretch();
    buttons->addWidget(btClose);
    top->addLayout(buttons);

    // QPlainTextEdit has no maximum length of its own, so the text is cut after each change,
    // pasted text included. The blocker keeps setPlainText from calling this handler again, and
    // the cursor is sent to the end because setPlainText puts it at the start.
    connect(T_NOM, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = T_NOM->toPlainText();
        if (text.size() > kNameMaxLength) {
            const QSignalBlocker block(T_NOM);
            T_NOM->setPlainText(text.left(kNameMaxLength));
            T_NOM->moveCursor(QTextCursor::End);
        }
    });
    connect(btLoadLogo, &QPushButton::clicked, this, Reporting([this] {
                const QString file = QFileDialog::getOpenFileName(this, tr("Ouvrir une image"), QString(),
                                                                  tr(qUtf8Printable(kPictureFilter)));
                // An empty name means the file dialog was cancelled, and the present logo is kept.
                if (!file.isEmpty()) LoadLogo(file);
            }));
    connect(btClear, &QPushButton::clicked, this, Reporting([this] { ClearLogo(); }));
    connect(btClose, &QPushButton::clicked, this, Reporting([this] { done(QDialog::Accepted); }));

    ReadRow();
    TDataTable* t = Clefs();
    // Pharmacy mode. When the row has no logo and logo.bmp exists under ExePath, that path is
    // stored as the logo. This comes before ShowLogo below, which reads the row again and so shows
    // the path just posted.
    if (typeEasy == 2) {
        setWindowTitle(tr("Identification de la pharmacie"));
        resize(550, height());
        const QString defaultLogo = ExePath + QStringLiteral("logo.bmp");
        if (t && t->AsString("LOGO").isEmpty() && QFileInfo::exists(defaultLogo)) PostLogo(defaultLogo);
    }
    if (t) ShowLogo(t->AsString("LOGO"));
}

// Without a row the edits keep what they hold. Setting T_NOM also runs the length limit on the
// stored name.
void TfmCab::ReadRow() {
    TDataTable* t = Clefs();
    if (!t) return;
    T_NOM->setPlainText(t->AsString("NOM"));
    T_Adresse->setPlainText(t->AsString("ADRESSE"));
    T_Tel->setText(t->AsString("TEL"));
    T_Mail->setText(t->AsString("MAIL"));
    T_Web->setText(t->AsString("WEB"));
}

// Posts the five texts in one edit, each cut to its column. If a step throws, the edit is
// cancelled so that the table does not stay in editing, and the user sees the error.
void TfmCab::WriteRow() {
    TDataTable* t = Clefs();
    if (!t) return;
    try {
        t->Edit();
        t->SetField("NOM", Fit(*t, "NOM", T_NOM->toPlainText()));
        t->SetField("ADRESSE", Fit(*t, "ADRESSE", T_Adresse->toPlainText()));
        t->SetField("TEL", Fit(*t, "TEL", T_Tel->text()));
        t->SetField("MAIL", Fit(*t, "MAIL", T_Mail->text()));
        t->SetField("WEB", Fit(*t, "WEB", T_Web->text()));
        t->Post();
    } catch (const std::exception& e) {
        t->Cancel();
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()));
    }
}

// Stores the path, not the picture, so the file must stay where it is for the logo to be found
// again. Unlike the texts, it is posted at once and does not wait for the dialog to close.
void TfmCab::PostLogo(const QString& path) {
    TDataTable* t = Clefs();
    if (!t) return;
    const TColumnDef* c = t->Def().Column("LOGO");
    if (c && path.size() > c->size) {
        // A cut path would name another file: refuse it rather than store it.
        QMessageBox::warning(this, windowTitle(), tr("Chemin du logo trop long."));
        return;
    }
    try {
        t->Edit();
        t->SetField("LOGO", path);
        t->Post();
    } catch (const std::exception& e) {
        t->Cancel();
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()));
    }
}

// logo_ keeps the picture at full size while the label gets a copy fitted into its minimum size of
// 160 x 100 with the proportions kept: 800 x 400 is shown as 160 x 80. An empty path, a missing
// file or an unreadable picture leaves logo_ null and the label blank.
void TfmCab::ShowLogo(const QString& path) {
    logo_ = QImage();
    if (!path.isEmpty() && QFileInfo::exists(path)) logo_.load(path);
    if (logo_.isNull()) {
        imLogo->clear();
        return;
    }
    imLogo->setPixmap(QPixmap::fromImage(logo_).scaled(imLogo->minimumSize(), Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation));
}

void TfmCab::LoadLogo(const QString& path) {
    PostLogo(path);
    TDataTable* t = Clefs();
    // The path is read back from the row, so when PostLogo refused the new one the stored logo
    // stays on screen. Without a row the chosen picture is shown but not stored.
    ShowLogo(t ? t->AsString("LOGO") : path);
}

void TfmCab::ClearLogo() {
    PostLogo(QString());
    ShowLogo(QString());
}

bool TfmCab::eventFilter(QObject* watched, QEvent* e) {
    // Enter is swallowed once the name has two lines: with one line blockCount() is 1 and the key
    // passes, with two it is 2 and returning true stops the key.
    if (watched == T_NOM && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && T_NOM->document()->blockCount() > 1)
            return true;
    }
    return QDialog::eventFilter(watched, e);
}

// Decides whether the dialog may close, and saves on the way. The mail address is checked before
// WriteRow so that a malformed one is never posted. The address check comes after it, so a
// pharmacy whose address is refused keeps the window open with its texts already written.
bool TfmCab::FormCloseQuery() {
    if (!IsValidEmail(T_Mail->text())) {
        QMessageBox::warning(this, windowTitle(), tr(qUtf8Printable(kMsgBadMail)));
        return false;
    }
    WriteRow();
    // An ordinary practice, or a pharmacy without a name, has nothing to send and may close now.
    if (typeEasy != 2 || T_NOM->toPlainText().isEmpty()) return true;
    QString address = T_Adresse->toPlainText();
    // The address is made a single line for ParseAddress: "12 rue Haute" over "69000 Lyon" becomes
    // "12 rue Haute 69000 Lyon". The pair \r\n is replaced first, otherwise its \r would remain in
    // the text.
    address.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const TAddressParts parts = ParseAddress(address);
    if (parts.Street.isEmpty() || parts.PostalCode.isEmpty() || parts.City.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), tr(qUtf8Printable(kMsgBadAddress)));
        return false;
    }
    // The port is tested before the call because calling an empty std::function throws; an unset
    // port gives false, which keeps the window open.
    return RecordsPorts.SendPharmacy &&
           RecordsPorts.SendPharmacy(T_NOM->toPlainText(), parts.Street, parts.PostalCode, parts.City,
                                     T_Tel->text(), T_Mail->text());
}

// QDialog routes accept, reject, Escape and the close button through done, so the checks and the
// save apply to each of them. Returning without calling the base class leaves the dialog open.
void TfmCab::done(int r) {
    if (!FormCloseQuery()) return;
    QDialog::done(r);
}

int TfmCab::ShowModal() {
    // The dialog can be shown several times, so the edits are filled again from the row, replacing
    // what an earlier showing left in them.
    ReadRow();
    return exec() == QDialog::Accepted ? mrOk : mrCancel;
}

// --- Examination history ---------------------------------------------------------------------

TfmHist::TfmHist(QWidget* historyTab) : QWidget(historyTab) {
    setObjectName(QStringLiteral("fmHist"));
    setWindowTitle(tr("Examens antérieurs"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    B_Print = new QPushButton(tr("Imprimer"), bar);
    B_Print->setObjectName(QStringLiteral("B_Print"));
    B_Print->setToolTip(tr("Imprimer"));
    bar->addWidget(B_Print);
    lay->addWidget(bar);
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setAccessibleName(windowTitle());
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A disabled grid takes no mouse or keyboard input: the list is there to be read, not to
    // choose an examination.
    grid->setEnabled(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(grid);
    if (F_Data && F_Data->tExa) {
        model_ = new TDataTableModel(*F_Data->tExa, {"DATE_EXA", "INTITULE", "NOTE"},
                                     {tr("Date"), QStringLiteral("Titre"), tr("Note")}, this);
        grid->setModel(model_);
    }
    if (historyTab) {
        // A widget holds one layout only, so an existing one is reused and a new one is made only
        // for a bare tab.
        if (!historyTab->layout()) new QVBoxLayout(historyTab);
        historyTab->layout()->setContentsMargins(0, 0, 0, 0);
        historyTab->layout()->addWidget(this);
    }
    connect(B_Print, &QPushButton::clicked, this, Reporting([this] { B_PrintClick(); }));
    // The port is read here and again after a print, so setting it later does not by itself enable
    // the button.
    B_Print->setEnabled(static_cast<bool>(RecordsPorts.PrintNotes)); // printing comes with the print module
}

TfmHist::~TfmHist() {
    // The tab may delete this widget as its parent, so the global pointer is cleared, but only if
    // it still refers to this instance.
    if (fmHist == this) fmHist = nullptr;
}

// Prints the notes with the tExa cursor one examination further on, then returns it to where it
// was. The button stays disabled and the wait cursor shown meanwhile.
void TfmHist::B_PrintClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    B_Print->setEnabled(false);
    TDataTable* exa = (F_Data && F_Data->tExa && F_Data->tExa->Active()) ? F_Data->tExa.get() : nullptr;
    bool moved = false;
    if (exa && !exa->IsEmpty()) {
        const int before = exa->RecNo();
        exa->Next(); // the next older examination (the table is ordered by date, newest first)
        // On the last examination Next cannot advance, RecNo stays the same and moved remains
        // false. Calling Prior then would leave the cursor one row too early. From row 0, Next
        // gives 1 and Prior brings it back to 0.
        moved = exa->RecNo() != before;
    }
    try {
        if (RecordsPorts.PrintNotes) {
            // A null image stands for no logo when the practice dialog has not been created.
            static const QImage none;
            RecordsPorts.PrintNotes(fmCab ? fmCab->Logo() : none, prefs::PrintDate);
        }
    } catch (...) {
        // A failed print needs the same restoration as a successful one: the examination cursor,
        // the button and the override cursor, which Qt stacks and which needs one restore for each
        // set. The exception then goes on to the Reporting wrapper of the click.
        if (moved) exa->Prior();
        B_Print->setEnabled(static_cast<bool>(RecordsPorts.PrintNotes));
        QApplication::restoreOverrideCursor();
        throw;
    }
    if (moved) exa->Prior();
    B_Print->setEnabled(static_cast<bool>(RecordsPorts.PrintNotes));
    QApplication::restoreOverrideCursor();
}
