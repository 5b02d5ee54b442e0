#pragma once
// Reading and writing rows by column name on any connection (the practice database or an
// archive database). Table and column names go through QuoteIdentifier, values are bound.
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <stdexcept>

// Failure of an export or import; the message is for the user.
class TExchangeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An export or import stopped by the user: nothing of it was written or stored.
class TExchangeCancelled : public TExchangeError {
public:
    TExchangeCancelled() : TExchangeError("Opération annulée.") {}
};

using TRowValues = QVariantMap;

// Rows of `table` whose `whereColumn` equals `value` (every row when whereColumn is empty),
// ordered by `orderBy` (a column name, optionally followed by " DESC"; several separated by
// ","). At most `limit` rows are read; more raises TExchangeError.
QList<TRowValues> SelectRows(const QSqlDatabase& db, const QString& table, const QStringList& columns,
                             const QString& whereColumn = {}, const QVariant& value = {},
                             const QString& orderBy = {}, int limit = 100000);
// Inserts one row with the given columns.
void InsertRow(const QSqlDatabase& db, const QString& table, const TRowValues& values);
// `value` as a text column of `table` holds it: cut to the column's length in characters
// (a character outside the basic plane is never split). Anything compared with a stored text
// goes through the same cut as the text that was stored.
QString StoredText(const QString& table, const QString& column, const QString& value);
// New key from a generator.
qint64 NextGeneratorValue(const QSqlDatabase& db, const QString& generator);
