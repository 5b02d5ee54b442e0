#pragma once
// Helpers of the clinical, FPI, documents and reference-list tests: answering modal windows
// from inside their event loop, and a database fixture that installs the module as F_Data.
#include "app/db/database.h"
#include "dbtest_util.h"

#include <QApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// Runs `check` once a visible modal window of type W is up (inside its event loop); the
// check must end that window. Gives up with a failure after two seconds.
template <class W> void WhenModal(std::function<void(W*)> check) {
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [check, weak = std::weak_ptr(attempt)](int left) {
        W* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (w && w->isVisible()) {
            check(w);
        } else if (left > 0) {
            QTimer::singleShot(10, [self = weak.lock(), left] { (*self)(left - 1); });
        } else {
            ADD_FAILURE() << "no modal window of the expected kind";
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
        }
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(200); });
}

// The database fixture with the module installed as the run's F_Data.
class ClinicalDbFixture : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        F_Data = data.get();
    }
    void TearDown() override { F_Data = nullptr; }
    int Scalar(const QString& sql, const QVariantList& params = {}) {
        QSqlQuery q = data->Query();
        EXPECT_TRUE(q.prepare(sql)) << sql.toStdString();
        for (const auto& p : params)
            q.addBindValue(p);
        EXPECT_TRUE(q.exec()) << sql.toStdString();
        return q.next() ? q.value(0).toInt() : -1;
    }
    // A patient and one examination of it, both current.
    void AddPatientAndExam(const QString& name = "DUPONT") {
        AddRow(*data->tPat, {{"NOM", name}, {"PRENOM", "Jean"}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2026, 3, 1)}, {"INTITULE", "Bilan"}, {"FLAG1", 0}});
    }
};
