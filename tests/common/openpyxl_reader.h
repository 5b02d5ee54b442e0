#pragma once
// Reads a workbook back with openpyxl (python3), the real reader of the workbook tests: sheet
// names in order, every non-empty cell with its type (JSON number or string) and the custom
// column widths.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPair>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

struct TReadSheet {
    QString name;
    QMap<QPair<int, int>, QJsonValue> cells; // (row, col), 1-based
    QMap<int, double> widths;                // column -> width
    QJsonValue Cell(int row, int col) const { return cells.value({row, col}); }
    // The cells of one column from `row` down, until the first empty one.
    QList<QJsonValue> ColumnFrom(int row, int col) const {
        QList<QJsonValue> out;
        for (int r = row; cells.contains({r, col}); ++r)
            out << cells.value({r, col});
        return out;
    }
};

struct TReadWorkbook {
    QString error; // non-empty when openpyxl could not read the file
    QList<TReadSheet> sheets;
    QStringList Names() const {
        QStringList n;
        for (const auto& s : sheets)
            n << s.name;
        return n;
    }
    const TReadSheet* Sheet(const QString& name) const {
        for (const auto& s : sheets)
            if (s.name == name) return &s;
        return nullptr;
    }
};

// The Debian python3 that holds python3-openpyxl (a python3 earlier on PATH may lack it).
inline QString PythonWithOpenpyxl() {
    const QString debian =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return debian.isEmpty() ? QStringLiteral("python3") : debian;
}

inline TReadWorkbook ReadWorkbookWithOpenpyxl(const QString& path) {
    static const char* script = R"PY(
import sys, json, openpyxl
from openpyxl.utils import column_index_from_string
wb = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    cells = []
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                v = c.value if isinstance(c.value, (int, float, str)) else str(c.value)
                cells.append([c.row, c.column, v])
    widths = {}
    for k, d in ws.column_dimensions.items():
        if d.customWidth:
            for col in range(d.min or column_index_from_string(k), (d.max or column_index_from_string(k)) + 1):
                widths[str(col)] = d.width
    out.append({"name": ws.title, "cells": cells, "widths": widths})
print(json.dumps(out))
)PY";
    TReadWorkbook book;
    QProcess p;
    p.start(PythonWithOpenpyxl(), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        book.error = QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        if (book.error.isEmpty()) book.error = QStringLiteral("openpyxl failed");
        return book;
    }
    const QJsonArray sheets = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    for (const auto& sv : sheets) {
        const QJsonObject o = sv.toObject();
        TReadSheet s;
        s.name = o.value(QStringLiteral("name")).toString();
        for (const auto& cv : o.value(QStringLiteral("cells")).toArray()) {
            const QJsonArray c = cv.toArray();
            s.cells.insert({c.at(0).toInt(), c.at(1).toInt()}, c.at(2));
        }
        const QJsonObject w = o.value(QStringLiteral("widths")).toObject();
        for (auto it = w.begin(); it != w.end(); ++it)
            s.widths.insert(it.key().toInt(), it.value().toDouble());
        book.sheets << s;
    }
    return book;
}
