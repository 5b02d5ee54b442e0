#pragma once
// Debug trace of the run: lines go to Qt's logging (category "vantri.trace").
#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcVantriTrace)

void outstring(const QString& line);
