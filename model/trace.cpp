#include "model/trace.h"

Q_LOGGING_CATEGORY(lcVantriTrace, "vantri.trace")

void outstring(const QString& line) { qCDebug(lcVantriTrace).noquote() << line; }
