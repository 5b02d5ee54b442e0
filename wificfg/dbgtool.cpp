/*
 * Keeps the tool's debug index in an INI file and sends trace lines to Qt's logging. The INI file
 * is never created here: both index functions first check that it exists.
 */
#include "wificfg/dbgtool.h"

#include "model/inifile.h"

#include <QDir>
#include <QFile>

Q_LOGGING_CATEGORY(lcWifiCfgTrace, "qzwificfg.trace")

namespace {
QString debugFile(const QString& toolFolder) {
    return QDir(toolFolder).filePath(QStringLiteral("VANTRIBOX.INI"));
}
} // namespace

void traceOut(const QString& text) {
    QString line = text;
    // CR and LF each become a blank, so one call stays one log line.
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    qCDebug(lcWifiCfgTrace).noquote() << line;
}

int ReadDebugIndex(const QString& toolFolder) {
    const QString file = debugFile(toolFolder);
    if (!QFile::exists(file)) return 0;
    return TIniFile(file).ReadInteger(QStringLiteral("main"), QStringLiteral("debug_index"), 0);
}

void WriteDebugIndex(const QString& toolFolder, int debugIndex) {
    const QString file = debugFile(toolFolder);
    if (!QFile::exists(file)) return;
    // A failed write is traced and goes no further, so the exit code main returns afterwards is
    // not lost.
    try {
        TIniFile(file).WriteInteger(QStringLiteral("Main"), QStringLiteral("debug_index"), debugIndex);
    } catch (const IniFileError& e) {
        traceOut(QString::fromStdString(e.what()));
    }
}
