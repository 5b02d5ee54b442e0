#pragma once
// Small parts shared by the screens of this folder: a tool button added to a bar, and the
// guard of a command that shows the hourglass and disables its button while it runs.
#include <QApplication>
#include <QLayout>
#include <QToolButton>

inline QToolButton* AddToolButton(QWidget* bar, const char* name, const QString& text,
                                  bool checkable = false) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(text);
    b->setCheckable(checkable);
    b->setMinimumHeight(36);
    b->setFocusPolicy(Qt::NoFocus);
    if (bar->layout()) bar->layout()->addWidget(b);
    return b;
}

// Hourglass and button disabled for the guard's lifetime, also when the command throws.
class TBusyButton {
public:
    explicit TBusyButton(QWidget* button) : button_(button) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        button_->setEnabled(false);
    }
    ~TBusyButton() {
        button_->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    TBusyButton(const TBusyButton&) = delete;
    TBusyButton& operator=(const TBusyButton&) = delete;

private:
    QWidget* button_;
};
