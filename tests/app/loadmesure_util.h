#pragma once
// Helpers of the browser, statistics and mail-merge tests: answering modal windows and
// building pressure images.
#include "model/sample.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Runs check once the next modal window is up (inside its event loop); the check must end
// the window. A window that never shows is reported after a while so that no test hangs.
inline void WhenModal(std::function<void(QWidget*)> check) {
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [check, weak = std::weak_ptr(attempt)](int left) {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
            check(w);
        } else if (left > 0) {
            QTimer::singleShot(10, [self = weak.lock(), left] { (*self)(left - 1); });
        } else {
            ADD_FAILURE() << "no modal window";
        }
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(300); });
}

// Answers the next message box and stores its text.
inline void AnswerMessage(QString& text) {
    WhenModal([&text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr) << "not a message box";
        text = box->text();
        box->done(QMessageBox::Ok);
    });
}

// A pressure image of X x Y cells with a few pressed cells, varying with seed.
inline std::unique_ptr<TSample> TestFrame(int X, int Y, int seed) {
    auto s = std::make_unique<TSample>();
    s->SetBuffer(static_cast<std::uint16_t>(X), static_cast<std::uint16_t>(Y), 7.5f, 7.5f);
    for (int i = 0; i < X * Y; ++i)
        s->Buffer[i] = static_cast<std::uint8_t>((i * 13 + seed * 29) % 89 > 50 ? (i * 3 + seed) % 256 : 0);
    return s;
}
