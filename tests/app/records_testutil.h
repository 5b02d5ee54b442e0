#pragma once
// Fixtures of the record-page tests: a fresh database as F_Data, the run settings the pages
// read put back after each test, and a driver that answers the modal windows the pages open.
#include "app/db/database.h"
#include "app/dialogs/confirm.h"
#include "dbtest_util.h"
#include "model/globals.h"
#include "model/settings.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>

// Answers modal windows as they open: each one is handled by the next queued handler, or,
// when none is queued, closed (message boxes with OK, other dialogs with Cancel). The text of
// every modal window seen is kept in `texts`.
class ModalDriver {
public:
    ModalDriver() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start();
    }
    void Expect(std::function<void(QWidget*)> handler) { handlers_.push_back(std::move(handler)); }
    // The next confirmation is answered OK or Cancel.
    void Confirm(bool ok) {
        Expect([ok](QWidget* w) {
            auto* c = qobject_cast<TF_Confirm*>(w);
            ASSERT_NE(c, nullptr) << "expected the confirmation dialog";
            c->done(ok ? mrOk : mrCancel);
        });
    }
    static QString TextOf(QWidget* w) {
        if (auto* m = qobject_cast<QMessageBox*>(w)) return m->text();
        if (auto* c = qobject_cast<TF_Confirm*>(w)) return c->labMsg->text();
        return w->windowTitle();
    }
    QStringList texts;
    bool Pending() const { return !handlers_.empty(); }

private:
    void Tick() {
        // A handler may open further modal windows; it runs outside the timer's slot (a
        // timer is not re-entered) so that they are answered while it runs.
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || running_.contains(w)) return;
        running_.push_back(w);
        texts << TextOf(w);
        std::function<void(QWidget*)> h;
        if (!handlers_.empty()) {
            h = std::move(handlers_.front());
            handlers_.pop_front();
        }
        QPointer<QWidget> guard(w);
        QMetaObject::invokeMethod(
            &timer_,
            [this, h, guard, w] {
                if (guard) {
                    if (h)
                        h(guard);
                    else if (auto* m = qobject_cast<QMessageBox*>(guard.data()))
                        m->accept();
                    else if (auto* d = qobject_cast<QDialog*>(guard.data()))
                        d->done(mrCancel);
                }
                running_.removeOne(w);
            },
            Qt::QueuedConnection);
    }
    QTimer timer_;
    std::deque<std::function<void(QWidget*)>> handlers_;
    QList<QWidget*> running_;
};

class RecordsFixture : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        F_Data = data.get();
        modeExpert = true;
        typeEasy = 0;
        codeDistrib = -1;
        AgeAdulte = 14;
    }
    void TearDown() override { F_Data = nullptr; }
    // Every setting of the run as it was before the test.
    ScopedSettings keep;
    ModalDriver modals;
};
