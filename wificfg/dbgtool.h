#pragma once
// Trace output of the tool: one line per call to Qt's logging (category "qzwificfg.trace",
// debug level), where a debugger or the journal picks it up. No secret is ever traced.
#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcWifiCfgTrace)

void traceOut(const QString& text);

// The debug index kept in "VANTRIBOX.INI" of the tool folder: read at start ([main]
// debug_index, 0 without the file), written back at exit only when the file exists.
int ReadDebugIndex(const QString& toolFolder);
void WriteDebugIndex(const QString& toolFolder, int debugIndex);
