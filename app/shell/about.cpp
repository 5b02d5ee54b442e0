/*
 * Builds the start-up splash, with its progress bar and login panel, and later turns the same
 * dialog into the about box. The panel checks no password itself: what is typed is copied into the
 * login dialog, whose check runs on validation and leaves its verdict in passWdOK. Between
 * SetDatabasePending and DatabaseOpened a validation is remembered rather than run, with a busy
 * cursor, then replayed if the opening succeeds. Closing the dialog while no verdict exists counts
 * as a refusal.
 */
#include "app/shell/about.h"

#include "app/shell/hooks.h"
#include "app/shell/login.h"
#include "model/helpers.h"
#include "model/settings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

TF_About* F_About = nullptr;

TF_About::TF_About(TfmLogin* login, QWidget* parent) : QDialog(parent), login_(login) {
    setObjectName(QStringLiteral("F_About"));
    // The start-up's window asks for the user: titled as a login until it is tidied into the
    // "A propos" window of the help menu.
    setWindowTitle(ShowLogin ? tr("Identification") : tr("A propos"));
    DocumentCompleted = false;
    curConfig.InitParamSkin(ThemeDark);
    auto* v = new QVBoxLayout(this);
    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setAlignment(Qt::AlignCenter);
    Image->setMinimumSize(480, 200);
    // Read as the PNG it is, by Qt's own reader: allowed to guess, even with the format named,
    // it would first load every picture-format plug-in (and their libraries) to ask each one.
    QImageReader reader(ProgramFile(QStringLiteral("pepites/splash.png")), "png");
    reader.setAutoDetectImageFormat(false);
    const QPixmap logo = QPixmap::fromImage(reader.read());
    if (!logo.isNull())
        Image->setPixmap(logo);
    else
        Image->setText(QApplication::applicationName());
    v->addWidget(Image);
    web = new QTextBrowser(this);
    web->setObjectName(QStringLiteral("web"));
    web->hide(); // the news feed is not used
    v->addWidget(web);

    P_Info = new QWidget(this);
    P_Info->setObjectName(QStringLiteral("P_Info"));
    auto* iv = new QVBoxLayout(P_Info);
    pBar = new QProgressBar(P_Info);
    pBar->setObjectName(QStringLiteral("pBar"));
    pBar->setRange(0, 100);
    pBar->setValue(0);
    lVantriVersion = new QLabel(GetVersionInfo(QStringLiteral("FileVersion")), P_Info);
    lVantriVersion->setObjectName(QStringLiteral("lVantriVersion"));
    lPlate = new QLabel(P_Info);
    lPlate->setObjectName(QStringLiteral("lPlate"));
    labWait = new QLabel(tr("Chargement en cours ... Patientez S.V.P."), P_Info);
    labWait->setObjectName(QStringLiteral("labWait"));
    iv->addWidget(pBar);
    auto* row = new QHBoxLayout;
    row->addWidget(lVantriVersion);
    row->addStretch();
    row->addWidget(lPlate);
    iv->addLayout(row);
    iv->addWidget(labWait);
    v->addWidget(P_Info);

    P_Login = new QWidget(this);
    P_Login->setObjectName(QStringLiteral("P_Login"));
    auto* lh = new QHBoxLayout(P_Login);
    eLogin = new QLineEdit(P_Login);
    eLogin->setObjectName(QStringLiteral("eLogin"));
    ePassWd = new QLineEdit(P_Login);
    ePassWd->setObjectName(QStringLiteral("ePassWd"));
    B_Login = new QPushButton(tr("Valider"), P_Login);
    B_Login->setObjectName(QStringLiteral("B_Login"));
    // Return in the user edit also clicks this button, through QDialog's handling of the default
    // button.
    B_Login->setDefault(true);
    lh->addWidget(new QLabel(tr("Utilisateur"), P_Login));
    lh->addWidget(eLogin);
    lh->addWidget(new QLabel(tr("Mot de passe"), P_Login));
    lh->addWidget(ePassWd);
    lh->addWidget(B_Login);
    v->addWidget(P_Login);

    QPalette pal = palette();
    // An invalid theme colour leaves the window's current background in place.
    pal.setColor(QPalette::Window, ColorTheme[1].isValid() ? ColorTheme[1] : pal.color(QPalette::Window));
    setPalette(pal);

    if (login_) eLogin->setText(login_->eLogin->text());
    P_Login->setVisible(ShowLogin);

    tmScroll = new QTimer(this);
    tmScroll->setInterval(50);

    ePassWd->installEventFilter(this);
    // The splash's user edit is the one checked: what is typed there goes to the dialog.
    connect(eLogin, &QLineEdit::textEdited, this, [this](const QString& s) {
        if (!login_) return;
        login_->eLogin->setText(s);
        login_->eLoginChange();
    });
    // Unlike textEdited, textChanged also fires on changes made by code, so the clear() after a
    // refusal empties the login dialog's copy too.
    connect(ePassWd, &QLineEdit::textChanged, this, [this](const QString& s) {
        if (login_) login_->ePassWdChange(s);
    });
    connect(B_Login, &QPushButton::clicked, this, &TF_About::B_LoginClick);
}

bool TF_About::eventFilter(QObject* o, QEvent* e) {
    if (o == ePassWd && e->type() == QEvent::KeyPress && login_) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            B_LoginClick();
            // Consuming the key keeps QDialog from clicking the default button as well, which
            // would validate twice.
            return true;
        }
        return login_->ParamKeyPress(ePassWd, k);
    }
    return QDialog::eventFilter(o, e);
}

void TF_About::ConfigurePlate() {
    if (ShellHooks.CreatePlateConfig) ShellHooks.CreatePlateConfig(this);
    if (ShellHooks.PlateCaption) lPlate->setText(ShellHooks.PlateCaption());
}

void TF_About::IncreaseProgressBar(int step, const QString& text) {
    // QProgressBar ignores a value beyond its range, so the sum is capped: at 95, a step of 10
    // gives 100 instead of leaving the bar at 95.
    pBar->setValue(std::min(100, pBar->value() + step));
    if (CurLg == 5) labWait->setText(text);
    // Paints at once, as the start-up work may not return to the event loop before the next step.
    labWait->repaint();
}

void TF_About::B_LoginClick() {
    if (!login_) return;
    if (databasePending_) {
        // Override cursors stack, so repeated clicks must push just one; DropKeptLogin pops it
        // once.
        if (!loginKept_) {
            loginKept_ = true;
            QApplication::setOverrideCursor(Qt::BusyCursor);
        }
        return;
    }
    login_->B_OKClick();
    if (login_->passWdOK != PASSWD_OK) {
        ePassWd->clear();
        emit loginRefused();
        QMessageBox::warning(this, windowTitle(), tr("Utilisateur ou mot de passe incorrect !"));
    }
}

void TF_About::SetDatabasePending() {
    databasePending_ = true;
}

// Can be called at any time: without a kept login it leaves the cursor stack alone.
void TF_About::DropKeptLogin() {
    if (!loginKept_) return;
    loginKept_ = false;
    QApplication::restoreOverrideCursor();
}

void TF_About::DatabaseOpened(bool opened) {
    if (!databasePending_) return;
    // Cleared before the replay below, otherwise B_LoginClick would keep the login again instead
    // of checking it.
    databasePending_ = false;
    // Copied first because DropKeptLogin resets the flag.
    const bool kept = loginKept_;
    DropKeptLogin();
    if (!opened || !login_) return;
    if (!login_->userChanged) {
        login_->ShowLastUser();
        // setText does not emit textEdited, so filling in the last user is not passed back as
        // typing.
        eLogin->setText(login_->eLogin->text());
    }
    if (kept) B_LoginClick();
}

void TF_About::Abandon() {
    DropKeptLogin();
    tmScroll->stop();
    // A verdict already given stays. QDialog's close handling can also reach done(), and the
    // second pass then finds PASSWD_KO and emits nothing more.
    if (login_ && login_->passWdOK == PASSWD_NONE) {
        login_->passWdOK = PASSWD_KO;
        emit login_->passWdChanged();
    }
}

void TF_About::closeEvent(QCloseEvent* e) {
    Abandon();
    QDialog::closeEvent(e);
}

void TF_About::done(int r) {
    Abandon();
    QDialog::done(r);
}

void TF_About::Tidy() {
    // Measured before the panel is hidden, since isVisible() would then be false: a window 400
    // high with a panel of 40 shrinks to 360.
    if (P_Login->isVisible()) resize(width(), std::max(0, height() - P_Login->height()));
    pBar->hide();
    P_Login->hide();
    web->hide();
    Image->show();
    setWindowTitle(tr("A propos"));
    // hide() goes through neither closeEvent nor done, so Abandon does not run here.
    hide();
}
