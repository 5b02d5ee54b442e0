#pragma once
// Debug trace of the run: lines go to Qt's logging (category "vantri.trace", debug level),
// where a debugger, the journal or a message handler picks them up.
#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcVantriTrace)

// Sends the text as one line: line breaks inside it become blanks.
void outstring(const QString& line);
