/*
 * Appends Windows-1252 trace lines, opening and closing the file on each call.
 */
#include "devices/dbgtool.h"

#include "model/textcodec.h"

#include <QFile>

void savelog(const QString& line) {
    QFile f(QStringLiteral("test.txt"));
    // Opening for append would otherwise create the file.
    if (!f.exists()) return;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    f.write(ToWindows1252(line));
    f.write("\r\n");
}
