#pragma once
// The practice database schema: the fifteen tables with their columns, keys, generators and
// default order, the schema version kept in CLEFS.VERSION, creation of a new database's
// tables and the upgrade of an older one.
//
// Every table and column name that the program ever puts into SQL text comes from the
// definitions below; values always travel as bind parameters.
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

class QSqlDatabase;

// Failure of a database operation; the message says what was attempted and why it failed.
class TDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A write refused because the disk holding the database is full: what() tells the user so,
// in French; the engine's message goes to the trace.
class TDatabaseFullError : public TDatabaseError {
public:
    TDatabaseFullError();
};

// Whether an engine message says that the disk is full.
bool IsDiskFullMessage(const QString& message);

enum class TColumnType { Integer, SmallInt, Double, Text, FixedText, Blob, TextBlob, Boolean, Date, Time };

struct TColumnDef {
    QString name;
    TColumnType type;
    int size = 0; // characters, for Text and FixedText
};

// Length of a text as the database counts it against a column's size. The text columns are
// declared without a character set of their own, so they take the database's, UTF8 (set when
// the database is created), for which Firebird counts characters (Unicode code points), not
// bytes and not UTF-16 units: VARCHAR(30) holds 30 accented letters or 30 emoji.
int StoredLength(const QString& text);
// The longest start of `text` whose StoredLength is at most `size` (a pair of UTF-16
// surrogates is never split).
QString FitStoredLength(const QString& text, int size);
// Characters of a text column of the schema; 0 when it is not a sized text column.
int ColumnSize(const QString& table, const QString& column);

struct TTableDef {
    QString table;      // table name, upper case
    QString key;        // key column (every table has one; see RowIdColumn)
    QString generator;  // generator drawn from for a new key; empty: the key is given
    QString orderField; // default order, empty for none
    bool orderDescending = false;
    std::vector<TColumnDef> columns;
    QStringList deferred; // blob columns read only when the current row asks for them

    const TColumnDef* Column(const QString& name) const; // nullptr when the table has none
    int ColumnIndex(const QString& name) const;          // -1 when the table has none
};

// Surrogate key of the tables that have no key column of their own (ANNOTATION, BILAN, DOCS,
// FPI, CLEFS, VILLE), drawn from RowIdGenerator. Added by the upgrade from version 4.20.
inline const QString RowIdColumn = QStringLiteral("ROW_ID");
inline const QString RowIdGenerator = QStringLiteral("ROW_ID_GEN");

// Schema versions as CheckVersion reports them (CLEFS.VERSION x 100, rounded).
constexpr int SchemaVersionCurrent = 422;   // written by this program
constexpr int SchemaVersionMinimum = 420;   // oldest version the program opens (and upgrades)
constexpr double SchemaVersionValue = 4.22; // stored in CLEFS.VERSION

// Characters of USERS.PASS_WD: 30 up to version 4.21, widened by 4.22 for the password hash
// of the login (77 characters).
constexpr int PassWordColumnSize420 = 30;
constexpr int PassWordColumnSize = 100;

// Table layouts: the current one, and that of version 4.20 (no surrogate keys), which
// exists so that the upgrade path can be exercised on a real database.
enum class TSchemaLayout { Current, Version420 };

// All tables, in creation order.
const std::vector<TTableDef>& SchemaTables();
// The definition of one table; throws TDatabaseError for a name that is not in the schema.
const TTableDef& SchemaTable(const QString& table);

// SQL type of a column in a CREATE TABLE statement ("VARCHAR(30)", "BLOB SUB_TYPE TEXT", ...).
QString SqlColumnType(const TColumnDef& column);

// Double-quoted SQL identifier of a name from the schema; refuses anything else.
QString QuoteIdentifier(const QString& name);

// Creates every table, key, index and generator on an empty database and inserts the CLEFS
// row with the layout's version. Throws TDatabaseError.
void CreateSchema(QSqlDatabase& db, TSchemaLayout layout = TSchemaLayout::Current);

// Brings a database of version `fromVersion` (>= SchemaVersionMinimum) to the current
// version. Each step checks what is already there, so an interrupted upgrade completes on
// the next run; CLEFS.VERSION is written last. Throws TDatabaseError.
void UpgradeSchema(QSqlDatabase& db, int fromVersion);

// CLEFS.VERSION of the first CLEFS row x 100, rounded half to even. Throws TDatabaseError
// when the table or the row is missing.
int ReadSchemaVersion(QSqlDatabase& db);
