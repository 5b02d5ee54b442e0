/*
 * Composes SQL from table and column names given at run time and hands rows back as maps from
 * column name to value. Placeholders are written first and values bound after the prepare, so both
 * must follow the same order. A failed prepare or execution is raised as TExchangeError with its
 * text already translated; StoredText consults only the schema.
 */
#include "exchange/rowio.h"

#include "app/db/schema.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

// The position of a name in columns is also its position in the SELECT, which is how each value
// finds its key again.
QList<TRowValues> SelectRows(const QSqlDatabase& db, const QString& table, const QStringList& columns,
                             const QString& whereColumn, const QVariant& value, const QString& orderBy,
                             int limit) {
    QStringList quoted;
    for (const QString& c : columns)
        quoted << QuoteIdentifier(c);
    QString sql = "SELECT " + quoted.join(", ") + " FROM " + QuoteIdentifier(table);
    if (!whereColumn.isEmpty()) sql += " WHERE " + QuoteIdentifier(whereColumn) + " = ?";
    // Each part is split before quoting so that the direction stays outside the quotes: "NOM, AGE
    // DESC" gives two quoted names with DESC after the second. The test for DESC is
    // case-sensitive.
    if (!orderBy.isEmpty()) {
        QStringList order;
        for (const QString& part : orderBy.split(',')) {
            QStringList words = part.trimmed().split(' ', Qt::SkipEmptyParts);
            QString o = QuoteIdentifier(words.value(0));
            if (words.value(1) == QLatin1String("DESC")) o += QStringLiteral(" DESC");
            order << o;
        }
        sql += " ORDER BY " + order.join(", ");
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw TExchangeError(QCoreApplication::translate("TExchangeError", "Lecture de %1 impossible : %2")
                                 .arg(table, q.lastError().text())
                                 .toStdString());
    if (!whereColumn.isEmpty()) q.addBindValue(value);
    if (!q.exec())
        throw TExchangeError(QCoreApplication::translate("TExchangeError", "Lecture de %1 impossible : %2")
                                 .arg(table, q.lastError().text())
                                 .toStdString());
    QList<TRowValues> rows;
    while (q.next()) {
        // Tested before the row is added: with a limit of 2, two rows are returned, and a third
        // raises the error rather than giving a silently shortened list.
        if (rows.size() >= limit)
            throw TExchangeError(QCoreApplication::translate("TExchangeError", "Trop de lignes dans %1")
                                     .arg(table)
                                     .toStdString());
        TRowValues row;
        for (int i = 0; i < columns.size(); ++i)
            row.insert(columns[i], q.value(i));
        rows << row;
    }
    return rows;
}

void InsertRow(const QSqlDatabase& db, const QString& table, const TRowValues& values) {
    QStringList cols, marks;
    for (auto it = values.begin(); it != values.end(); ++it) {
        cols << QuoteIdentifier(it.key());
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db);
    if (!q.prepare("INSERT INTO " + QuoteIdentifier(table) + " (" + cols.join(", ") + ") VALUES (" +
                   marks.join(", ") + ')'))
        throw TExchangeError(QCoreApplication::translate("TExchangeError", "Écriture dans %1 impossible : %2")
                                 .arg(table, q.lastError().text())
                                 .toStdString());
    // A QVariantMap is walked in key order both times, so each value meets the placeholder of its
    // own column.
    for (auto it = values.begin(); it != values.end(); ++it)
        q.addBindValue(it.value());
    if (!q.exec())
        throw TExchangeError(QCoreApplication::translate("TExchangeError", "Écriture dans %1 impossible : %2")
                                 .arg(table, q.lastError().text())
                                 .toStdString());
}

qint64 NextGeneratorValue(const QSqlDatabase& db, const QString& generator) {
    QSqlQuery q(db);
    // RDB$DATABASE is Firebird's one-row system table, so the SELECT yields a single value.
    if (!q.exec("SELECT NEXT VALUE FOR " + QuoteIdentifier(generator) + " FROM RDB$DATABASE") || !q.next())
        throw TExchangeError((QCoreApplication::translate("TExchangeError", "Clé impossible à obtenir : ") +
                              q.lastError().text())
                                 .toStdString());
    return q.value(0).toLongLong();
}

QString StoredText(const QString& table, const QString& column, const QString& value) {
    const TColumnDef* def = SchemaTable(table).Column(column);
    // Without a definition or a positive size there is no length to cut to.
    if (!def || def->size <= 0) return value;
    return FitStoredLength(value, def->size);
}
