/*
 * Asks the user to confirm an action or acknowledge a warning, in one dialog that can be shown
 * repeatedly with different texts. ShowModal sets the text and colours, then blocks in exec()
 * until a button or reject() calls done(), whose code it returns. Showing the dialog also centres
 * it on its screen.
 */
#include "app/dialogs/confirm.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

TF_Confirm* F_Confirm = nullptr;

void CenterOnScreen(QWidget* w) {
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // A 420 by 190 window gets its corner 210 pixels left of the centre and 95 above it.
    w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
}

TF_Confirm::TF_Confirm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("F_Confirm"));
    setWindowTitle(tr("Confirmation..."));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(13);
    setFont(f);
    resize(420, 190);

    P_Msg = new QFrame(this);
    P_Msg->setObjectName(QStringLiteral("P_Msg"));
    P_Msg->setAutoFillBackground(true);
    labMsg = new QLabel(P_Msg);
    labMsg->setObjectName(QStringLiteral("labMsg"));
    QFont bold = labMsg->font();
    bold.setBold(true);
    labMsg->setFont(bold);
    labMsg->setAlignment(Qt::AlignCenter);
    labMsg->setWordWrap(true);
    auto* panelLayout = new QVBoxLayout(P_Msg);
    panelLayout->addWidget(labMsg);

    Image1 = new QLabel(this);
    Image1->setFixedSize(32, 32);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    B_OK = new QPushButton(tr("&Ok"), this);
    B_OK->setDefault(true);
    B_Cancel = new QPushButton(tr("&Annuler"), this);
    connect(B_OK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(B_Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Image1, 0, Qt::AlignLeft | Qt::AlignBottom);
    bottom->addStretch();
    bottom->addWidget(B_OK);
    bottom->addWidget(B_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(P_Msg, 1);
    layout->addLayout(bottom);
}

// Escape and the title bar end up here; QDialog's own version would return 0, which is mrNone,
// instead of mrCancel.
void TF_Confirm::reject() {
    done(mrCancel);
}

void TF_Confirm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Comes after the base handler, which may place the dialog itself.
    CenterOnScreen(this);
}

int TF_Confirm::ShowModal(const QString& Texte) {
    labMsg->setText(Texte);
    // The two texts in the chosen language, or as callers that do not translate them pass them.
    const auto is = [&Texte](const char* text) {
        return Texte == tr(text) || Texte == QString::fromUtf8(text);
    };
    // browser_ is a QPointer, so it turns null if the browser is destroyed and the question then
    // keeps the normal colours.
    const bool warning =
        is(kMsgPoidsNonRenseigne) || (is(kMsgSupprimerPatient) && browser_ && browser_->isVisible());
    QPalette p = P_Msg->palette();
    const QPalette style = QApplication::palette();
    // Both colours are set on every call, since a yellow panel would otherwise stay for the next
    // question; black text keeps the yellow readable under a dark palette.
    p.setColor(QPalette::Window, warning ? QColor(Qt::yellow) : style.color(QPalette::Window));
    p.setColor(QPalette::WindowText, warning ? QColor(Qt::black) : style.color(QPalette::WindowText));
    P_Msg->setPalette(p);
    labMsg->setPalette(p);
    return exec();
}
