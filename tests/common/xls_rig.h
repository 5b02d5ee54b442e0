#pragma once
// The user's side of the workbook exports of the zone page and the medio-lateral screen, for
// tests: new workbooks go into a temporary folder, the workbook to add to is `existing`, the
// messages and the opened workbooks are collected; everything is given back on destruction.
#include "analyses/xlsexport.h"

#include <QJsonValue>
#include <QStringList>
#include <QTemporaryDir>

#include <limits>

struct TXlsRig {
    TXlsRig() : saved(XlsFileChoice()) {
        XlsFileChoice().saveNew = [this](QWidget*, const QString& suggested) {
            ++asked;
            return dir.filePath(suggested);
        };
        XlsFileChoice().openExisting = [this](QWidget*) { return existing; };
        XlsFileChoice().message = [this](QWidget*, const QString& text) { messages << text; };
        SetDocumentOpener([this](const QString& path) {
            opened << path;
            return true;
        });
    }
    ~TXlsRig() {
        XlsFileChoice() = saved;
        SetDocumentOpener({});
    }
    TXlsRig(const TXlsRig&) = delete;
    TXlsRig& operator=(const TXlsRig&) = delete;

    QTemporaryDir dir;
    TXlsFileChoice saved;
    QString existing;
    QStringList opened, messages;
    int asked = 0;
};

// A number read back, NaN for an empty or text cell.
inline double XlsNumber(const QJsonValue& v) {
    return v.toDouble(std::numeric_limits<double>::quiet_NaN());
}
