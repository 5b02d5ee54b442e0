/*
 * Implements the small windows that pages open for short exchanges: a waiting message, a name, a
 * free text, a help page and the news. The two entry dialogs fill their controls from the call's
 * arguments, run exec() and return a result code, and callers then read the text from the public
 * fields. They can be shown again and again, so a call sets title, texts and sizes before showing.
 * Page help works apart from the windows: SetPageHelp marks a widget with a property and watches
 * it, and PageHelpOf later searches a page for such marks.
 */
#include "app/dialogs/shareddialogs.h"

#include "app/dialogs/confirm.h"
#include "model/settings.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

// The three pointers start null, so a user that may run before the start-up sequence has set them
// must test first, as AskFreeText does with fmInputPhrase.
TfmDisplay* fmDisplay = nullptr;
TfmInputBox* fmInputBox = nullptr;
TfmInputPhrase* fmInputPhrase = nullptr;

namespace {
// CustomizeWindowHint drops the default title bar buttons, so the windows keep a title but offer
// no close button. Escape still reaches reject().
constexpr Qt::WindowFlags kNoBorderIcons = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

// --- Waiting window -------------------------------------------------------------------------

TfmDisplay::TfmDisplay(QWidget* parent) : QDialog(parent, kNoBorderIcons) {
    setObjectName(QStringLiteral("fmDisplay"));
    setWindowTitle(QStringLiteral(" "));
    setModal(false);
    setFixedSize(400, 62);
    labMsg = new QLabel(this);
    labMsg->setObjectName(QStringLiteral("labMsg"));
    labMsg->setAlignment(Qt::AlignCenter);
    labMsg->setWordWrap(true);
    // The label first covers the bar's place too (8 to 50, the bar being at 30 to 50). Show() cuts
    // it to 16 pixels when the bar is wanted, so that the text ends at 24, above the bar.
    labMsg->setGeometry(8, 8, 384, 42);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(8, 30, 384, 20);
    ProgressBar->hide();
}

void TfmDisplay::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    CenterOnScreen(this);
}

void TfmDisplay::Show(const QString& message, bool showProgress) {
    show();
    labMsg->setText(message);
    ProgressBar->setVisible(showProgress);
    labMsg->resize(labMsg->width(), showProgress ? 16 : 42);
    // repaint() draws immediately, where update() would wait for the event loop, which a caller
    // busy with long work does not run.
    repaint();
}

// --- Name entry -----------------------------------------------------------------------------

TfmInputBox::TfmInputBox(QWidget* parent) : QDialog(parent, kNoBorderIcons) {
    setObjectName(QStringLiteral("fmInputBox"));
    lNom = new QLabel(tr("Nom"), this);
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    lChamp = new QLabel(tr("Prénom"), this);
    ed2emeChamp = new QLineEdit(this);
    ed2emeChamp->setObjectName(QStringLiteral("ed2emeChamp"));
    lNom->setBuddy(edName); // their names to a screen reader
    lChamp->setBuddy(ed2emeChamp);
    B_OK = new QPushButton(tr("&Ok"), this);
    B_OK->setDefault(true);
    B_Cancel = new QPushButton(tr("&Annuler"), this);
    // The buttons end the dialog with the mrOk and mrCancel codes instead of accept() and
    // reject(), so exec() returns what ShowModal compares.
    connect(B_OK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(B_Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    auto* fields = new QFormLayout;
    fields->addRow(lNom, edName);
    fields->addRow(lChamp, ed2emeChamp);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    resize(360, 120);
}

// Escape and a close request arrive here through QDialog. Ending with mrCancel gives them the same
// result as the Cancel button, instead of QDialog::Rejected.
void TfmInputBox::reject() {
    done(mrCancel);
}

void TfmInputBox::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    CenterOnScreen(this);
    // A disabled field cannot take the focus, so when the name is locked the cursor goes to the
    // second field.
    if (edName->isEnabled())
        edName->setFocus();
    else
        ed2emeChamp->setFocus();
}

// Fills both fields, runs the dialog and copies the name out on mrOk. On cancel the result is
// emptied, whatever it held before the call, while ed2emeChamp keeps the typed text in both cases.
int TfmInputBox::ShowModal(const QString& title, const QString& secondLabel, QString& result, bool showSecond,
                           const QString& secondText, const QString& nameText) {
    setWindowTitle(title);
    lChamp->setText(secondLabel);
    lChamp->setVisible(showSecond);
    ed2emeChamp->setVisible(showSecond);
    edName->setText(nameText);
    ed2emeChamp->setText(secondText);
    // The comparison is case-sensitive, so "admin" stays editable. The state is set on each call,
    // which unlocks the field again after a call with "ADMIN".
    edName->setEnabled(nameText != QLatin1String("ADMIN"));
    // Clears a minimized or maximized state left from an earlier use of the same window.
    setWindowState(Qt::WindowNoState);
    const int r = exec();
    result = r == mrOk ? edName->text() : QString();
    return r;
}

// --- Free text ------------------------------------------------------------------------------

TfmInputPhrase::TfmInputPhrase(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmInputPhrase"));
    setWindowTitle(tr("Ajout d'une phrase type"));
    Label1 = new QLabel(tr("Note"), this);
    Label1->setGeometry(8, 2, 200, 16);
    Label1->hide();
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Label2 = new QLabel(tr("Compte rendu"), this);
    Label2->hide();
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Label1->setBuddy(Memo1); // their names to a screen reader, the labels shown or not
    Label2->setBuddy(Memo2);
    Memo2->hide();
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    b_cancel = new QPushButton(tr("Annuler"), Panel1);
    B_OK = new QPushButton(tr("OK"), Panel1);
    B_OK->setDefault(true);
    connect(B_OK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(b_cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch();
    buttons->addWidget(b_cancel);
    buttons->addWidget(B_OK);
    // The height must be set before the memo is placed, because width() and panelTop() depend on
    // it. Here panelTop() is 360 - 55 = 305, so the memo becomes 544 wide and 245 high.
    setWindowHeight(medHEIGHT);
    Memo1->setGeometry(8, 20, width() - 16, panelTop() - 60);
}

void TfmInputPhrase::reject() {
    done(mrCancel);
}

// Fixes the size and places the button panel at once. A hidden window gets its resize event only
// when it is about to be shown, too late for callers that lay out their memos straight after.
void TfmInputPhrase::setWindowHeight(int h) {
    setFixedSize(560, h);
    Panel1->setGeometry(0, panelTop(), width(), kPanelHeight);
}

void TfmInputPhrase::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    Panel1->setGeometry(0, panelTop(), width(), kPanelHeight);
}

int TfmInputPhrase::CreateReport(const QString& title, const QString& text1, int nbMemo,
                                 const QString& text2) {
    // Forces the count to 1 or 2, so the division below cannot meet zero.
    nbMemo = nbMemo == 2 ? 2 : 1;
    b_cancel->hide();
    setWindowHeight(nbMemo == 2 ? hiHEIGHT : medHEIGHT);
    Memo1->setPlainText(text1);
    // With one memo the height is 305 - 60 = 245. With two, panelTop() is 590 - 55 = 535 and each
    // memo gets 475 / 2 = 237, so the second starts at 287 and ends at 524, above the panel.
    const int memo1Height = (panelTop() - 60) / nbMemo;
    Memo1->setGeometry(8, 20, width() - 16, memo1Height);
    Memo2->setPlainText(text2);
    Label2->setGeometry(8, memo1Height + 30, 200, 16);
    Memo2->setGeometry(8, memo1Height + 50, width() - 16, (panelTop() - 60) / 2);
    Memo2->setVisible(nbMemo == 2);
    Label1->setVisible(nbMemo == 2);
    Label2->setVisible(nbMemo == 2);
    setWindowTitle(title);
    const int r = exec();
    // Puts back the one-memo look with its Cancel button for the next use. The texts stay in the
    // memos for the caller.
    Memo2->hide();
    b_cancel->show();
    return r;
}

int TfmInputPhrase::ModifyReferto(const QString& title, const QString& text) {
    b_cancel->hide();
    setWindowHeight(hiHEIGHT);
    // The memo runs from 20 to 525 (535 - 30 = 505 high), just above the button panel at 535.
    Memo1->setGeometry(8, 20, width() - 16, panelTop() - 30);
    Memo1->clear();
    Memo1->setPlainText(text);
    setWindowTitle(title);
    return exec();
}

// --- Help -----------------------------------------------------------------------------------

TfmHelp::TfmHelp(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmHelp"));
    // The window frees itself on closing, so it has to be created with new and not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Légende CPEI"));
    ImQRCode = new QLabel(this);
    ImQRCode->setAlignment(Qt::AlignCenter);
    ImQRCode->hide();
    web = new QTextBrowser(this);
    // A click on a link must not replace the page shown.
    web->setOpenLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ImQRCode);
    layout->addWidget(web);
    resize(800, 700);
}

// Builds the name from the kind and the language. tBESSOU in language 6 gives "Bessou_IT.html",
// tCPEI in language 6 gives "CPEI_EN.html" and tFPI in language 5 gives "FPI.html". A kind outside
// the three pages, tQRCODE included, returns an empty string. The order of names[] must follow
// THelpKind.
QString TfmHelp::PageFileName(int kind, int language) {
    static const char* const names[] = {"FPI", "CPEI", "Bessou"};
    if (kind < tFPI || kind > tBESSOU) return {};
    QString suffix;
    if (language != 5)
        suffix = (kind == tBESSOU && language == 6) ? QStringLiteral("_IT") : QStringLiteral("_EN");
    return ProgramFile(QLatin1String(names[kind]) + suffix + QStringLiteral(".html"));
}

QString TfmHelp::MissingPageText(const QString& file) {
    return tr("La page d'aide \"%1\" est absente de l'installation.").arg(QFileInfo(file).fileName());
}

// For the QR code the browser is hidden and pageFile_ stays empty; a null picture leaves the label
// without an image. For the other kinds the page is looked up in the interface language CurLg.
int TfmHelp::ShowModal(int kind, const QString& title, const QImage& qrCode) {
    if (kind == tQRCODE) {
        resize(700, 700);
        web->hide();
        ImQRCode->show();
        if (!qrCode.isNull()) ImQRCode->setPixmap(QPixmap::fromImage(qrCode));
    } else {
        pageFile_ = PageFileName(kind, CurLg);
        if (QFileInfo::exists(pageFile_))
            web->setSource(QUrl::fromLocalFile(pageFile_));
        else // never an empty window: say which page is missing
            web->setHtml(QStringLiteral("<p>%1</p>").arg(MissingPageText(pageFile_).toHtmlEscaped()));
    }
    setWindowTitle(title);
    return exec();
}

void TfmHelp::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window without a screen of its own falls back to the primary one, and without that the
    // size is left alone.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!web->isVisible() || !screen) return;
    const QRect area = screen->availableGeometry();
    if (area.height() < frameGeometry().height()) {
        // resize() counts the inside of the window only, so the frame's share is taken off. With
        // 728 available, a frame of 740 and an inside of 700, the new height is 728 - 40 = 688.
        resize(width(), area.height() - (frameGeometry().height() - height()));
        move(x(), area.top());
    }
}

// --- Page help ------------------------------------------------------------------------------

namespace {

const char* const kPageHelpProperty = "vantriPageHelp";

class TPageHelpWatcher : public QObject {
public:
    // Reports showing and hiding through PageHelpChanged, when that is set, and passes the event
    // on so the widget still handles it.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && PageHelpChanged) PageHelpChanged();
        return QObject::eventFilter(watched, e);
    }
};

TPageHelpWatcher& pageHelpWatcher() {
    // One watcher serves all tied widgets, since it keeps no state about them. It is made at the
    // first tie and lives until the program ends.
    static TPageHelpWatcher watcher;
    return watcher;
}

} // namespace

void SetPageHelp(QWidget* widget, THelpKind kind) {
    if (!widget || kind < tFPI || kind > tBESSOU) return;
    widget->setProperty(kPageHelpProperty, int(kind));
    // Installing the same filter again only moves it to the front in Qt, so a widget tied twice
    // takes the new kind and still reports once per event.
    widget->installEventFilter(&pageHelpWatcher());
}

// A tie on the page itself wins without a visibility test. Otherwise the widgets below are
// searched at all depths, and isVisibleTo() asks whether they would show if the page did, so the
// answer also holds for a page that is hidden now.
int PageHelpOf(const QWidget* page) {
    if (!page) return -1;
    const QVariant own = page->property(kPageHelpProperty);
    if (own.isValid()) return own.toInt();
    for (const QWidget* w : page->findChildren<QWidget*>()) {
        const QVariant kind = w->property(kPageHelpProperty);
        if (kind.isValid() && w->isVisibleTo(page)) return kind.toInt();
    }
    return -1;
}

QString UserManualFile() {
    return KXdocPath +
           (CurLg == 5 ? QStringLiteral("ManuelUtilisation.pdf") : QStringLiteral("UserManual.pdf"));
}

// --- News -----------------------------------------------------------------------------------

TfmInfo::TfmInfo(QWidget* mainWindow) : QDialog(mainWindow, Qt::Tool) {
    setObjectName(QStringLiteral("fmInfo"));
    setAttribute(Qt::WA_DeleteOnClose);
    Web = new QTextBrowser(this);
    Web->setOpenLinks(false);
    Web->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Web->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Web);
    resize(420, mainWindow ? mainWindow->height() - 50 : 600);
    const QString news = ExePath + QStringLiteral("News.html"),
                  fallback = ExePath + QStringLiteral("Default.html");
    // When online, pageFile_ is "News.html" even if it is absent, and "Default.html" is not tried.
    // The existence test below then leaves the browser empty.
    if (InternetConnected())
        pageFile_ = news;
    else if (QFileInfo::exists(fallback))
        pageFile_ = fallback;
    if (!pageFile_.isEmpty() && QFileInfo::exists(pageFile_)) Web->setSource(QUrl::fromLocalFile(pageFile_));
}

void TfmInfo::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    CenterOnScreen(this);
}

QString AskFreeText(const QString& title, const QString& text, bool tall) {
    if (tall) {
        TfmInputPhrase* dialog = fmInputPhrase;
        // Owns the temporary dialog when the run has none. It is freed on return, after the text
        // has been copied out of Memo1.
        std::unique_ptr<TfmInputPhrase> own;
        if (!dialog) {
            own = std::make_unique<TfmInputPhrase>(QApplication::activeWindow());
            dialog = own.get();
        }
        dialog->ModifyReferto(title, text);
        return dialog->Memo1->toPlainText();
    }
    TfmInputPhrase dialog(QApplication::activeWindow());
    // The result code is not looked at, so the text comes back as it stands even when the dialog
    // is left with Escape.
    dialog.CreateReport(title, text, 1, QString());
    return dialog.Memo1->toPlainText();
}
