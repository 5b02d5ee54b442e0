/*
 * Folds line breaks on a copy of the text, then logs it unquoted.
 */
#include "model/trace.h"

Q_LOGGING_CATEGORY(lcVantriTrace, "vantri.trace")

void outstring(const QString& line) {
    QString one = line;
    // Pairs go first, so that CRLF gives one blank, not two.
    one.replace(QLatin1String("\r\n"), QLatin1String(" "));
    one.replace(QLatin1Char('\r'), QLatin1Char(' '));
    one.replace(QLatin1Char('\n'), QLatin1Char(' '));
    qCDebug(lcVantriTrace).noquote() << one;
}
