#pragma once
// The statements of the patient lists and the statistics and the plain rows they give, without
// a window: the statistics window and the lists show them (app/records/stats.h), the record
// sheets print them. Values are bound (dates, user key, filter text).
#include <QDate>
#include <QString>
#include <QVariant>

#include <vector>

class QSqlDatabase;

enum TLst { lstPres = 0, lstPath = 1, lstProf = 2 };
enum TStat { tsPath = 0, tsSize = 1, tsPres = 2, tsProf = 3 };
enum class TStatSex { All, Male, Female };

// Conditions on the counted patients.
struct TStatFilter {
    bool byDate = false; // registration date DATE_PAT in [deb, fin], both ends included
    QDate deb, fin;
    bool byUser = false; // only the patients of the user userKey
    int userKey = 0;
};

struct TStatRow {
    QVariant Item; // pathology, prescriber or profession name, or shoe size
    int Cpt = 0;
};

// Statement of one kind and sex with the parameters :Deb, :Fin (date filter) and :Use (user
// filter) where the filter asks for them.
QString StatStatement(TStat kind, TStatSex sex, const TStatFilter& filter);
// Runs it. Throws TDatabaseError when the database refuses it.
std::vector<TStatRow> RunStat(const QSqlDatabase& db, TStat kind, TStatSex sex, const TStatFilter& filter);
int CountRows(const QSqlDatabase& db, const QString& table);

// A date typed in a masked edit "99/99/9999": day, month and year (dd/MM/yyyy) whatever the
// locale; invalid when it is not a date.
QDate ReadMaskedDate(const QString& text);
// A date as the masked edits show it (the same format).
QString MaskedDateText(const QDate& date);

struct TListRow {
    QString Name;    // prescriber (name and first name), pathology or profession
    QString PatName; // patient name and first name
    QDate BirthDt;
};

// The list of a kind, every row of the joins, sorted by the name then the patient; with a
// filter text only the rows whose name starts with it, ignoring case.
std::vector<TListRow> RunList(const QSqlDatabase& db, TLst kind, const QString& filterText);
