/*
 * Builds and runs the queries behind the statistics and the patient lists, and reads their results
 * into plain rows. StatStatement assembles the text with its placeholders and RunStat binds the
 * values under the same filter flags, so the two must change together. RunList does both steps
 * itself. A database refusal becomes a TDatabaseError carrying the driver's text, whereas the date
 * helpers answer bad input with an invalid date or empty text.
 */
#include "app/core/statistics.h"

#include "app/db/schema.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

// --- Statements --------------------------------------------------------------------------------

QString StatStatement(TStat kind, TStatSex sex, const TStatFilter& filter) {
    // All also falls on F here, but the letter is read only in branches where a sex is set.
    const char* sexLetter = sex == TStatSex::Male ? "M" : "F";
    QStringList lines;
    QString groupBy, orderBy;
    switch (kind) {
    case tsPath:
        lines << "SELECT Path.Nom AS Item, Count(Examen.FK_PTH) AS Cpt"
              << "FROM Examen INNER JOIN Path ON Examen.FK_PTH = Path.PK_PTH "
                 "INNER JOIN Patient ON Examen.FK_PAT = Patient.PK_PAT";
        // The Or stands inside outer parentheses because more conditions are appended after it:
        // AND binds tighter than OR, so without them a date or user filter would apply to the
        // second half only.
        lines << (sex == TStatSex::All
                      ? QStringLiteral("WHERE ((Not (Examen.FK_PTH) Is Null Or (Examen.FK_PTH)>0))")
                      : QStringLiteral("WHERE ((Not (Examen.FK_PTH) Is Null) AND ((Patient.Sexe)='%1') "
                                       "AND ((Examen.FK_PTH)<>0))")
                            .arg(sexLetter));
        groupBy = "GROUP BY Path.Nom";
        orderBy = "ORDER BY Path.Nom";
        break;
    case tsSize:
        lines << "SELECT Pointure AS Item, Count(Patient.Pointure) AS Cpt"
              << "FROM Patient";
        lines << (sex == TStatSex::All
                      ? QStringLiteral("WHERE not Pointure is null and Pointure>0.0 ")
                      : QStringLiteral("WHERE not Pointure is null and Pointure>0.0 and Sexe='%1' ")
                            .arg(sexLetter));
        groupBy = "GROUP BY Pointure";
        break;
    case tsPres:
        lines << "SELECT Pres.Nom AS Item, Count(Examen.FK_PRE) AS Cpt, Pres.Prenom"
              << "FROM Examen INNER JOIN Pres ON Examen.FK_PRE = Pres.PK_PRE "
                 "INNER JOIN Patient ON Examen.FK_PAT = Patient.PK_PAT"
              << "WHERE ((Not (Examen.FK_PRE) Is Null Or (Examen.FK_PRE)>0))";
        // Grouping by first name as well keeps two prescribers with one surname as two rows; both
        // carry the surname as Item, since RunStat reads just the first two columns.
        groupBy = "GROUP BY Pres.Nom, Pres.Prenom";
        orderBy = "ORDER BY Pres.Nom, Pres.Prenom";
        break;
    case tsProf:
        lines << "SELECT Prof.Nom AS Item, Count(Patient.FK_PRO) AS Cpt"
              << "FROM Prof INNER JOIN Patient ON Prof.PK_PRO = Patient.FK_PRO";
        lines << (sex == TStatSex::All
                      ? QStringLiteral("WHERE ((Not (Patient.FK_PRO) Is Null Or (Patient.FK_PRO)>0))")
                      : QStringLiteral("WHERE ((Not (Patient.FK_PRO) Is Null) AND ((Patient.Sexe)='%1') "
                                       "AND ((Patient.FK_PRO)<>0))")
                            .arg(sexLetter));
        groupBy = "GROUP BY Prof.Nom";
        break;
    }
    // Each kind has written a WHERE by now, so the filters can be added with AND. The GROUP BY has
    // to wait until after them.
    if (filter.byDate) lines << "AND Patient.DATE_PAT between :Deb and :Fin ";
    if (filter.byUser) lines << "and Patient.FK_USE=:Use";
    lines << groupBy;
    if (!orderBy.isEmpty()) lines << orderBy;
    return lines.join('\n');
}

std::vector<TStatRow> RunStat(const QSqlDatabase& db, TStat kind, TStatSex sex, const TStatFilter& filter) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(StatStatement(kind, sex, filter)))
        throw TDatabaseError(
            QCoreApplication::translate("Records", "Préparation des statistiques impossible : %1")
                .arg(q.lastError().text())
                .toStdString());
    // Bound only when StatStatement wrote the matching placeholders.
    if (filter.byDate) {
        q.bindValue(":Deb", filter.deb);
        q.bindValue(":Fin", filter.fin);
    }
    if (filter.byUser) q.bindValue(":Use", filter.userKey);
    if (!q.exec())
        throw TDatabaseError(
            QCoreApplication::translate("Records", "Lecture des statistiques impossible : %1")
                .arg(q.lastError().text())
                .toStdString());
    std::vector<TStatRow> rows;
    while (q.next())
        rows.push_back({q.value(0), q.value(1).toInt()});
    return rows;
}

int CountRows(const QSqlDatabase& db, const QString& table) {
    QSqlQuery q(db);
    // A table name can't be a bound parameter, hence the quoting. COUNT gives one row even for an
    // empty table, so a failing next() is an error and not a zero.
    if (!q.exec("SELECT COUNT(*) FROM " + QuoteIdentifier(table)) || !q.next())
        throw TDatabaseError(QCoreApplication::translate("Records", "Comptage de %1 impossible : %2")
                                 .arg(table, q.lastError().text())
                                 .toStdString());
    return q.value(0).toInt();
}

namespace {
// The date edits of the statistics and of the mailing are masked "99/99/9999": they hold a
// day, a month and a year in that order, whatever the locale's own short format.
const QString kMaskedDateFormat = QStringLiteral("dd/MM/yyyy");
} // namespace

// Blanks around the text are dropped, then the whole of it must fit: 05/03/2024 is 5 March, while
// 31/02/2024 gives an invalid date.
QDate ReadMaskedDate(const QString& text) {
    return QDate::fromString(text.trimmed(), kMaskedDateFormat);
}

QString MaskedDateText(const QDate& date) {
    return date.toString(kMaskedDateFormat);
}

std::vector<TListRow> RunList(const QSqlDatabase& db, TLst kind, const QString& filterText) {
    // In SQL, joining text with NULL gives NULL, so a missing part is made empty first; TRIM then
    // removes the blank left over, and a patient without a first name still shows.
    static const QString patName = "TRIM(COALESCE(PA.NOM, '') || ' ' || COALESCE(PA.PRENOM, ''))";
    QString sql;
    QString nameColumn;
    switch (kind) {
    case lstPres:
        nameColumn = "PRES.NOM";
        sql = "SELECT DISTINCT TRIM(COALESCE(PRES.NOM, '') || ' ' || COALESCE(PRES.PRENOM, '')), " + patName +
              ", PA.BIRTHDT FROM PRES JOIN EXAMEN E ON E.FK_PRE = PRES.PK_PRE JOIN PATIENT PA ON PA.PK_PAT = "
              "E.FK_PAT";
        break;
    case lstPath:
        nameColumn = "PATH.NOM";
        sql = "SELECT DISTINCT PATH.NOM, " + patName +
              ", PA.BIRTHDT FROM PATH JOIN EXAMEN E ON E.FK_PTH = PATH.PK_PTH JOIN PATIENT PA ON PA.PK_PAT = "
              "E.FK_PAT";
        break;
    case lstProf:
        nameColumn = "PROF.NOM";
        sql = "SELECT DISTINCT PROF.NOM, " + patName +
              ", PA.BIRTHDT FROM PROF JOIN PATIENT PA ON PA.FK_PRO = PROF.PK_PRO";
        break;
    }
    // The typed text is a bound prefix: no quoting, no wildcard.
    if (!filterText.isEmpty()) sql += " WHERE UPPER(" + nameColumn + ") STARTING WITH ?";
    // Sorted by column position, name then patient, so the first two columns must stay in this
    // order.
    sql += " ORDER BY 1, 2";
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw TDatabaseError(QCoreApplication::translate("Records", "Préparation de la liste impossible : %1")
                                 .arg(q.lastError().text())
                                 .toStdString());
    // Upper case on both sides ignores case: dup becomes DUP and finds Dupont. For prescribers the
    // test is on the surname alone, not on the name and first name shown.
    if (!filterText.isEmpty()) q.addBindValue(filterText.toUpper());
    if (!q.exec())
        throw TDatabaseError(QCoreApplication::translate("Records", "Lecture de la liste impossible : %1")
                                 .arg(q.lastError().text())
                                 .toStdString());
    std::vector<TListRow> rows;
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toDate()});
    return rows;
}
