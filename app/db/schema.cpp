/*
 * Describes the database's tables in code, and creates and upgrades databases from that
 * description. BuildTables lists the tables and SchemaTables keeps the list for the life of the
 * program; the lookups, CreateSchema and UpgradeSchema work from it. A column added to the list
 * therefore reaches new databases by itself, but an existing one only through a step in
 * UpgradeSchema. Names from the list pass through QuoteIdentifier before they enter SQL, and
 * failed statements become TDatabaseError. Both paths write the version to CLEFS last, and
 * ReadSchemaVersion gives it back as a whole number.
 */
#include "app/db/schema.h"

#include "app/db/texts.h"
#include "model/rounding.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cerrno>
#include <cstring>

namespace {

using T = TColumnType;

// The helpers from here to Tm each make a column of one type; only the two text ones take a size,
// which is the declared length in characters.
TColumnDef I(const char* n) {
    return {QString::fromLatin1(n), T::Integer};
}
TColumnDef S(const char* n) {
    return {QString::fromLatin1(n), T::SmallInt};
}
TColumnDef D(const char* n) {
    return {QString::fromLatin1(n), T::Double};
}
TColumnDef Txt(const char* n, int size) {
    return {QString::fromLatin1(n), T::Text, size};
}
// Becomes CHAR, which the engine pads with blanks up to size, whereas the VARCHAR of Txt keeps the
// length written.
TColumnDef Fix(const char* n, int size) {
    return {QString::fromLatin1(n), T::FixedText, size};
}
TColumnDef B(const char* n) {
    return {QString::fromLatin1(n), T::Blob};
}
TColumnDef Memo(const char* n) {
    return {QString::fromLatin1(n), T::TextBlob};
}
TColumnDef Bool(const char* n) {
    return {QString::fromLatin1(n), T::Boolean};
}
TColumnDef Dt(const char* n) {
    return {QString::fromLatin1(n), T::Date};
}
TColumnDef Tm(const char* n) {
    return {QString::fromLatin1(n), T::Time};
}

// Each entry starts with the table, its key column and the generator that numbers the key. Table,
// column and generator names must be in upper case, since QuoteIdentifier refuses anything else.
// The columns are created in the order written here.
std::vector<TTableDef> BuildTables() {
    std::vector<TTableDef> t;
    t.push_back({"PATIENT",
                 "PK_PAT",
                 "PATIENT_PK_PAT_GEN",
                 "NOM",
                 false,
                 {I("PK_PAT"),
                  I("FK_USE"),
                  Dt("DATE_PAT"),
                  Txt("NOM", 30),
                  Txt("PRENOM", 30),
                  Dt("BIRTHDT"),
                  Txt("BIRTHPLACE", 30),
                  Txt("SEXE", 1),
                  Txt("ADRESSE", 60),
                  Txt("CP", 15),
                  Txt("VILLE", 30),
                  Txt("TELOFF", 30),
                  Txt("TELPRV", 30),
                  Txt("MOBILE", 30),
                  Txt("MAIL", 50),
                  I("FK_PRO"),
                  Memo("NOTE"),
                  D("POINTURE"),
                  S("POIDS"),
                  S("TAILLE"),
                  Bool("CLASSE"),
                  Txt("FLAG", 1),
                  I("FLAG1"),
                  I("FLAG2"),
                  Txt("PIED", 15),
                  Txt("NUM_SECU", 30),
                  Fix("GUID_PAT", 50)},
                 {"NOTE"}});
    t.push_back({"EXAMEN",
                 "PK_EXA",
                 "EXAMEN_PK_EXA_GEN",
                 "DATE_EXA",
                 true,
                 {I("PK_EXA"), Dt("DATE_EXA"), I("FK_PAT"), Txt("INTITULE", 60), S("POIDS"), S("TAILLE"),
                  D("POINTURE"), Bool("CLASSE"), I("FK_PRE"), Dt("PRESCDT"), Txt("PRESC", 60), Memo("NOTE"),
                  I("FK_PTH"), I("FLAG1"), I("FLAG2")},
                 {}});
    t.push_back({"MESURE",
                 "PK_MES",
                 "MESURE_PK_MES_GEN",
                 "HEURE",
                 false,
                 {I("PK_MES"), Tm("HEURE"), S("ID_PLA"), Txt("TYPE", 1), I("NBIMAGE"), I("DUREE"),
                  S("FREQUENCE"), Memo("NOTE"), I("FK_EXA"), I("FK_POST"), B("DATA"), I("FLAG1"), I("FLAG2"),
                  Txt("VIDEO_LEFT", 64), Txt("VIDEO_RIGHT", 64), B("PHASE"), I("VITESSE")},
                 {"NOTE", "DATA", "PHASE"}});
    t.push_back(
        {"POSTURO",
         "PK_POST",
         "POSTURO_PK_POST_GEN",
         "",
         false,
         {I("PK_POST"), Txt("CODETYPE", 30), Txt("SITUATION", 10), B("DATA"), I("FK_NORM"), I("FK_STIMU")},
         {}});
    // Tables keyed by RowIdColumn all draw from the one RowIdGenerator. A number drawn for one of
    // them is not drawn again for another, so the keys within one table have gaps.
    t.push_back({"ANNOTATION",
                 RowIdColumn,
                 RowIdGenerator,
                 "",
                 false,
                 {I("FK_MES"), B("ANALYSE_1"), B("ANALYSE_2"), B("VIDEO_1"), B("VIDEO_2"), B("SCAN_1"),
                  B("SCAN_2"), I("ROW_ID")},
                 {"ANALYSE_1", "ANALYSE_2", "VIDEO_1", "VIDEO_2", "SCAN_1", "SCAN_2"}});
    t.push_back({"BILAN",
                 RowIdColumn,
                 RowIdGenerator,
                 "",
                 false,
                 {I("FK_EXA"),          Memo("INTERRO"),      Txt("PIED_G", 20),     Txt("PIED_D", 20),
                  Txt("ARP_G", 20),     Txt("ARP_D", 20),     Txt("ARPQ_G", 2),      Txt("ARPQ_D", 2),
                  Txt("AVP_G", 20),     Txt("AVP_D", 20),     Txt("MI_G", 20),       Txt("MI_D", 20),
                  Txt("GENOU_G", 20),   Txt("GENOU_D", 20),   Txt("GENOU_Q", 10),    Txt("BASSIN_G", 20),
                  Txt("BASSIN_D", 20),  Txt("BASSIN_Q", 10),  Txt("BASSIN_V_G", 20), Txt("BASSIN_V_D", 20),
                  Txt("EPAULES_G", 20), Txt("EPAULES_D", 20), Txt("MI_TAILLE", 20),  Txt("MI_Q", 10),
                  Txt("MI_RV", 20),     Txt("ORTHESES", 20),  S("POINTURE"),         Txt("POINTURE_DECI", 10),
                  Txt("STYPE", 20),     Txt("SFORME", 20),    Memo("DETAIL"),        S("FORMULES_META"),
                  Bool("USURE_AI_G"),   Bool("USURE_AI_D"),   Bool("USURE_AE_G"),    Bool("USURE_AE_D"),
                  Bool("USURE_PI_G"),   Bool("USURE_PI_D"),   Bool("USURE_PE_G"),    Bool("USURE_PE_D"),
                  Bool("CHAUSS_SPORT"), Bool("CHAUSS_VILLE"), Bool("CHAUSS_TALON"),  Bool("CHAUSS_PLAT"),
                  Bool("CHAUSS_MES"),   Bool("CHAUSS_MEDI"),  Bool("CHAUSS_AUTRE"),  Txt("DETAIL_AUTRE", 20),
                  I("ROW_ID")},
                 {}});
    // In the 4.20 layout this key column has neither a primary key nor a generator; UpgradeSchema
    // adds both.
    t.push_back({"BILANPARAM",
                 "PK_PARAM",
                 "BILANPARAM_PK_PARAM_GEN",
                 "",
                 false,
                 {S("TYPE"), S("COTE"), Txt("NOM_6", 20), Txt("NOM_7", 20), Txt("NOM_9", 20),
                  Txt("NOM_10", 20), Txt("NOM_12", 20), Txt("NOM_16", 20), Txt("NOM_19", 20),
                  Txt("NOM_21", 20), Txt("NOM_22", 20), I("PK_PARAM")},
                 {}});
    t.push_back({"DOCS",
                 RowIdColumn,
                 RowIdGenerator,
                 "",
                 false,
                 {Dt("DATE_COURRIER"), I("FK_PAT"), Txt("CHEMIN", 255), S("TYPE"), Txt("NOM", 255),
                  I("FK_EXA"), I("FK_MES"), I("ROW_ID")},
                 {}});
    t.push_back({"FPI",
                 RowIdColumn,
                 RowIdGenerator,
                 "",
                 false,
                 {I("FK_PAT"), Dt("DATE_FPI"), Memo("NOTE"), S("PARAMG_1"), S("PARAMG_2"), S("PARAMG_3"),
                  S("PARAMG_4"), S("PARAMG_5"), S("PARAMG_6"), S("PARAMD_1"), S("PARAMD_2"), S("PARAMD_3"),
                  S("PARAMD_4"), S("PARAMD_5"), S("PARAMD_6"), I("ROW_ID")},
                 {}});
    // PassWordColumnSize is also the width to which UpgradeSchema brings an existing PASS_WD.
    // CreateSchema puts the older size in its place for the 4.20 layout.
    t.push_back({"USERS",
                 "PK_USE",
                 "USERS_PK_USE_GEN",
                 "NOM",
                 false,
                 {I("PK_USE"), Txt("NOM", 30), Txt("PASS_WD", PassWordColumnSize), Dt("EXPIRE_DATE")},
                 {}});
    t.push_back({"PROF", "PK_PRO", "PROF_PK_PRO_GEN", "NOM", false, {I("PK_PRO"), Txt("NOM", 60)}, {}});
    t.push_back({"PRES",
                 "PK_PRE",
                 "PRES_PK_PRE_GEN",
                 "NOM",
                 false,
                 {I("PK_PRE"), Txt("NOM", 30), Txt("PRENOM", 30), Txt("ADRESSE", 60), Txt("CP", 15),
                  Txt("VILLE", 30), Txt("TEL", 30), Txt("IDENT", 15), Txt("MAIL", 50)},
                 {}});
    t.push_back({"PATH", "PK_PTH", "PATH_PK_PTH_GEN", "NOM", false, {I("PK_PTH"), Txt("NOM", 60)}, {}});
    t.push_back({"CLEFS",
                 RowIdColumn,
                 RowIdGenerator,
                 "",
                 false,
                 {Txt("NOM", 120), Txt("ADRESSE", 60), Txt("TEL", 30), Txt("LOGO", 255), Txt("MAIL", 50),
                  Txt("WEB", 50), D("VERSION"), S("NBI"), Txt("GUID_CLE", 50), I("ROW_ID")},
                 {}});
    t.push_back({"VILLE",
                 RowIdColumn,
                 RowIdGenerator,
                 "",
                 false,
                 {Txt("CP", 15), Txt("NOM_VILLE", 30), I("ROW_ID")},
                 {}});
    return t;
}

// Detail columns searched by key, and the name order of the patient list (with the key, as
// the lists order ties by key, so that the list is read in index order without a sort).
const std::vector<std::pair<QString, QStringList>>& IndexedColumns() {
    // CreateSchema makes all of these in the current layout, and UpgradeSchema makes those whose
    // name the database lacks. The columns must exist in BuildTables under the same names.
    static const std::vector<std::pair<QString, QStringList>> idx = {
        {"PATIENT", {"NOM", "PK_PAT"}},
        {"EXAMEN", {"FK_PAT"}},
        {"MESURE", {"FK_EXA"}},
        {"ANNOTATION", {"FK_MES"}},
        {"BILAN", {"FK_EXA"}},
        {"DOCS", {"FK_EXA"}},
        {"FPI", {"FK_PAT"}},
        {"MESURE", {"FK_POST"}},
    };
    return idx;
}

} // namespace

QString SqlColumnType(const TColumnDef& c) {
    // There is no default branch, so a compiler that warns about unhandled values points here when
    // a column type is added. A value outside the list would give an empty type and so a statement
    // the engine refuses.
    switch (c.type) {
    case T::Integer:
        return "INTEGER";
    case T::SmallInt:
        return "SMALLINT";
    case T::Double:
        return "DOUBLE PRECISION";
    case T::Text:
        // Txt("NOM", 30) ends up as VARCHAR(30).
        return QString("VARCHAR(%1)").arg(c.size);
    case T::FixedText:
        return QString("CHAR(%1)").arg(c.size);
    case T::Blob:
        return "BLOB SUB_TYPE BINARY";
    case T::TextBlob:
        return "BLOB SUB_TYPE TEXT";
    case T::Boolean:
        return "BOOLEAN";
    case T::Date:
        return "DATE";
    case T::Time:
        return "TIME";
    }
    return {};
}

namespace {

// Prepares and runs one statement, binding params to its '?' marks in order. It opens no
// transaction itself: where several statements must stand or fall together, the caller opens one,
// as ExecStep does.
void Exec(QSqlDatabase& db, const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw TDatabaseError(SchemaTx::tr("Préparation de « %1 » impossible : %2")
                                 .arg(sql, q.lastError().text())
                                 .toStdString());
    for (const auto& p : params)
        q.addBindValue(p);
    if (!q.exec())
        throw TDatabaseError(
            SchemaTx::tr("Exécution de « %1 » impossible : %2").arg(sql, q.lastError().text()).toStdString());
}

// Runs the statements of one step in a transaction of their own.
void ExecStep(QSqlDatabase& db, const QStringList& statements) {
    if (statements.isEmpty()) return;
    if (!db.transaction())
        throw TDatabaseError(
            SchemaTx::tr("Début de transaction impossible : %1").arg(db.lastError().text()).toStdString());
    try {
        for (const auto& s : statements)
            Exec(db, s);
    } catch (...) {
        // One failed statement undoes the whole step, and the first error still reaches the
        // caller.
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        // Read before the rollback, which may replace the connection's last error.
        const auto err = db.lastError().text();
        db.rollback();
        throw TDatabaseError(
            SchemaTx::tr("Validation du changement de schéma impossible : %1").arg(err).toStdString());
    }
}

// Picks out the tables whose key is the added ROW_ID column; CreateSchema leaves both the column
// and the key out of the 4.20 layout for them.
bool HasRowIdKey(const TTableDef& t) {
    return t.key == RowIdColumn;
}

QString PrimaryKeyName(const TTableDef& t) {
    return "PK_" + t.table;
}

// Lists each generator once, in table order. Several tables share the ROW_ID one, and a second
// CREATE SEQUENCE for it would fail.
QStringList Generators() {
    QStringList g;
    for (const auto& t : SchemaTables())
        if (!t.generator.isEmpty() && !g.contains(t.generator)) g << t.generator;
    return g;
}

bool ColumnExists(QSqlDatabase& db, const QString& table, const QString& column) {
    QSqlQuery q(db);
    q.prepare("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? AND RDB$FIELD_NAME = ?");
    q.addBindValue(table);
    q.addBindValue(column);
    // COUNT(*) returns a row even when nothing matches, so no row at all is a failure and not a
    // "no". The other checks of this kind below follow the same rule.
    if (!q.exec() || !q.next())
        throw TDatabaseError(SchemaTx::tr("Lecture des colonnes de %1 impossible : %2")
                                 .arg(table, q.lastError().text())
                                 .toStdString());
    return q.value(0).toInt() > 0;
}

// Declared length in characters of a text column, 0 when there is none.
int ColumnCharacters(QSqlDatabase& db, const QString& table, const QString& column) {
    QSqlQuery q(db);
    q.prepare(
        "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
        "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME = ?");
    q.addBindValue(table);
    q.addBindValue(column);
    if (!q.exec())
        throw TDatabaseError(SchemaTx::tr("Lecture des colonnes de %1 impossible : %2")
                                 .arg(table, q.lastError().text())
                                 .toStdString());
    // No row means no such column. A column that is not text has a null length, which toInt turns
    // into 0 as well.
    return q.next() ? q.value(0).toInt() : 0;
}

// Looks for the constraint by its type and not by its name, so a primary key named otherwise than
// PrimaryKeyName would name it counts too.
bool PrimaryKeyExists(QSqlDatabase& db, const QString& table) {
    QSqlQuery q(db);
    q.prepare("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = ? AND "
              "RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'");
    q.addBindValue(table);
    if (!q.exec() || !q.next())
        throw TDatabaseError(SchemaTx::tr("Lecture des clés de %1 impossible : %2")
                                 .arg(table, q.lastError().text())
                                 .toStdString());
    return q.value(0).toInt() > 0;
}

// Goes by the name alone. If an entry of IndexedColumns changes its later columns but keeps the
// first, a database that has the old index keeps it as it is.
bool IndexExists(QSqlDatabase& db, const QString& name) {
    QSqlQuery q(db);
    q.prepare("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?");
    q.addBindValue(name);
    if (!q.exec() || !q.next())
        throw TDatabaseError(
            SchemaTx::tr("Lecture des index impossible : %1").arg(q.lastError().text()).toStdString());
    return q.value(0).toInt() > 0;
}

// Only the first column enters the name: PATIENT by NOM and PK_PAT gives IDX_PATIENT_NOM. Two
// entries may share a table, as IDX_MESURE_FK_EXA and IDX_MESURE_FK_POST do, but not both the
// table and the first column, or their names would clash.
QString IndexName(const QString& table, const QStringList& columns) {
    return "IDX_" + table + '_' + columns.first();
}

QString CreateIndex(const QString& table, const QStringList& columns) {
    QStringList quoted;
    for (const auto& c : columns)
        quoted << QuoteIdentifier(c);
    return "CREATE INDEX " + QuoteIdentifier(IndexName(table, columns)) + " ON " + QuoteIdentifier(table) +
           " (" + quoted.join(", ") + ')';
}

bool GeneratorExists(QSqlDatabase& db, const QString& name) {
    QSqlQuery q(db);
    q.prepare("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?");
    q.addBindValue(name);
    if (!q.exec() || !q.next())
        throw TDatabaseError(
            SchemaTx::tr("Lecture des générateurs impossible : %1").arg(q.lastError().text()).toStdString());
    return q.value(0).toInt() > 0;
}

} // namespace

// Counts characters as the database does, not UTF-16 units: a surrogate pair counts once, because
// the inner step skips its low half. The letter a followed by an emoji has a size() of 3 and a
// stored length of 2. A surrogate without its partner counts as one character.
int StoredLength(const QString& text) {
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    return n;
}

// Cuts text to at most size characters without splitting a surrogate pair. With size 2, the letter
// a, an emoji and the letter b take 4 units: the first pass brings units to 1, the second to 3,
// and left(3) keeps the letter a and the whole emoji. A size of 0 or less gives an empty string.
QString FitStoredLength(const QString& text, int size) {
    qsizetype units = 0;
    for (int chars = 0; chars < size && units < text.size(); ++chars)
        units +=
            text.at(units).isHighSurrogate() && units + 1 < text.size() && text.at(units + 1).isLowSurrogate()
                ? 2
                : 1;
    return text.left(units);
}

// A result of 0 means that no length applies: the table or the column is unknown, or the column is
// not sized text, memo columns included. Callers must test for it before they cut a text, as
// FitStoredLength with 0 would return nothing.
int ColumnSize(const QString& table, const QString& column) {
    for (const auto& t : SchemaTables())
        if (t.table.compare(table, Qt::CaseInsensitive) == 0) {
            const TColumnDef* c = t.Column(column);
            return c && (c->type == TColumnType::Text || c->type == TColumnType::FixedText) ? c->size : 0;
        }
    return 0;
}

// The pointer leads into the table's own column list and holds only while that list is unchanged;
// for the tables of SchemaTables that is the life of the program. It is null when there is no such
// column.
const TColumnDef* TTableDef::Column(const QString& name) const {
    const int i = ColumnIndex(name);
    return i < 0 ? nullptr : &columns[static_cast<std::size_t>(i)];
}

// Case is ignored, so "nom" finds NOM. SQL should then be built with the name stored in the
// column, as QuoteIdentifier refuses lower case.
int TTableDef::ColumnIndex(const QString& name) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

const std::vector<TTableDef>& SchemaTables() {
    // Built at the first call, and once only even if several threads arrive together. The list is
    // const, so references and pointers into it stay valid.
    static const std::vector<TTableDef> tables = BuildTables();
    return tables;
}

// An unknown table throws here, whereas ColumnSize answers 0 for it.
const TTableDef& SchemaTable(const QString& table) {
    for (const auto& t : SchemaTables())
        if (t.table.compare(table, Qt::CaseInsensitive) == 0) return t;
    throw TDatabaseError(SchemaTx::tr("Pas de table %1 dans le schéma").arg(table).toStdString());
}

QString QuoteIdentifier(const QString& name) {
    // Only the schema's own names (upper-case letters, digits, underscore, '$') may reach SQL.
    if (name.isEmpty()) throw TDatabaseError(SchemaTx::tr("Nom SQL vide").toStdString());
    for (QChar c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
        if (!ok) throw TDatabaseError(SchemaTx::tr("Nom SQL refusé : « %1 »").arg(name).toStdString());
    }
    // A double quote cannot pass the test above, so nothing needs escaping here. Quoted, a name is
    // taken as written, even if it is also an SQL keyword.
    return '"' + name + '"';
}

// Expects a database without these tables. The Version420 layout leaves out the ROW_ID columns,
// the keys and generators that came later, the indexes and the wider password column, so that
// UpgradeSchema has them to add.
void CreateSchema(QSqlDatabase& db, TSchemaLayout layout) {
    const bool legacy = layout == TSchemaLayout::Version420;
    QStringList ddl;
    for (const auto& t : SchemaTables()) {
        QStringList cols;
        // False only in the 4.20 layout, for the tables keyed by ROW_ID and for POSTURO and
        // BILANPARAM, whose key columns carried no constraint. PATIENT, for one, has its primary
        // key in both layouts.
        const bool withKey = !legacy || !(HasRowIdKey(t) || t.table == "POSTURO" || t.table == "BILANPARAM");
        for (const auto& c : t.columns) {
            if (legacy && c.name == RowIdColumn) continue;
            // A copy, so that the older password size does not enter the shared description.
            TColumnDef def = c;
            if (legacy && t.table == "USERS" && c.name == "PASS_WD") def.size = PassWordColumnSize420;
            QString col = QuoteIdentifier(c.name) + ' ' + SqlColumnType(def);
            if (withKey && c.name == t.key) col += " NOT NULL";
            cols << col;
        }
        if (withKey)
            cols << "CONSTRAINT " + QuoteIdentifier(PrimaryKeyName(t)) + " PRIMARY KEY (" +
                        QuoteIdentifier(t.key) + ')';
        ddl << "CREATE TABLE " + QuoteIdentifier(t.table) + " (" + cols.join(", ") + ')';
    }
    if (!legacy)
        for (const auto& [table, columns] : IndexedColumns())
            ddl << CreateIndex(table, columns);
    for (const auto& g : Generators()) {
        // UpgradeSchema creates these two when it finds them missing. The generator of POSTURO is
        // made in both layouts, although its table has no primary key in 4.20.
        if (legacy && (g == RowIdGenerator || g == "BILANPARAM_PK_PARAM_GEN")) continue;
        ddl << "CREATE SEQUENCE " + QuoteIdentifier(g);
    }
    // All the tables are made in one transaction, so a failure leaves none of them behind. It must
    // be committed before the INSERT below, because Firebird does not let a transaction write to a
    // table it has just created.
    ExecStep(db, ddl);

    // The version is stored as a decimal number: 4.2 is what ReadSchemaVersion later returns as
    // 420.
    const double version = legacy ? 4.2 : SchemaVersionValue;
    // The 4.20 table has no ROW_ID column to fill. In the current layout it is the primary key and
    // has no default, so the INSERT must draw its number.
    if (legacy)
        Exec(db, "INSERT INTO \"CLEFS\" (\"VERSION\", \"NBI\") VALUES (?, ?)", {version, 0});
    else
        Exec(db,
             "INSERT INTO \"CLEFS\" (\"VERSION\", \"NBI\", \"ROW_ID\") VALUES (?, ?, NEXT VALUE FOR "
             "\"ROW_ID_GEN\")",
             {version, 0});
}

// Takes the version in the form ReadSchemaVersion gives, 420 for 4.20. The steps commit one by one
// and look at what the database already has, and the version is written last. An upgrade cut short
// therefore still shows the old version, and the next one passes over what is done.
void UpgradeSchema(QSqlDatabase& db, int fromVersion) {
    if (fromVersion < SchemaVersionMinimum)
        throw TDatabaseError(SchemaTx::tr("La version %1 du schéma est trop ancienne pour être mise à jour")
                                 .arg(fromVersion)
                                 .toStdString());
    // A database newer than this program is left as it is too, without an error.
    if (fromVersion >= SchemaVersionCurrent) return;

    // 4.20 -> 4.21: a reliable key for every table. Tables without one get a ROW_ID column
    // numbered from ROW_ID_GEN; POSTURO and BILANPARAM get a primary key on the key column
    // they already have, after missing key values are drawn from their generators.
    for (const auto& g : Generators())
        if (!GeneratorExists(db, g)) ExecStep(db, {"CREATE SEQUENCE " + QuoteIdentifier(g)});
    for (const auto& t : SchemaTables()) {
        // The constraint is the last thing added to a table below, so a table that has it needs
        // none of these steps.
        if (PrimaryKeyExists(db, t.table)) continue;
        const QString table = QuoteIdentifier(t.table);
        const QString key = QuoteIdentifier(t.key);
        if (!ColumnExists(db, t.table, t.key))
            ExecStep(db, {"ALTER TABLE " + table + " ADD " + key + " INTEGER"});
        // In a column just added every value is null, so each row gets a number; in an older key
        // column the values present are kept. The table must name a generator, since
        // QuoteIdentifier throws on an empty name.
        ExecStep(db, {"UPDATE " + table + " SET " + key + " = NEXT VALUE FOR " +
                      QuoteIdentifier(t.generator) + " WHERE " + key + " IS NULL"});
        // Repeated keys are looked for before the constraint is tried, so that the message can
        // name one: keys 1, 2, 2 report 2. This also catches a number drawn above that another row
        // already had.
        QSqlQuery dup(db);
        if (!dup.exec("SELECT FIRST 1 " + key + " FROM " + table + " GROUP BY " + key +
                      " HAVING COUNT(*) > 1"))
            throw TDatabaseError(SchemaTx::tr("Contrôle des clés de %1 impossible : %2")
                                     .arg(t.table, dup.lastError().text())
                                     .toStdString());
        if (dup.next())
            throw TDatabaseError(
                SchemaTx::tr(
                    "La table %1 contient la clé %2 plus d'une fois : la base ne peut être mise à jour")
                    .arg(t.table, dup.value(0).toString())
                    .toStdString());
        // Ends the read, so that the open query does not hold the table while it is altered.
        dup.finish();
        // Firebird refuses to add a primary key to a column that still admits nulls, so this step
        // comes first. It in turn relies on the UPDATE above having filled the missing values.
        ExecStep(db, {"ALTER TABLE " + table + " ALTER " + key + " SET NOT NULL"});
        ExecStep(db, {"ALTER TABLE " + table + " ADD CONSTRAINT " + QuoteIdentifier(PrimaryKeyName(t)) +
                      " PRIMARY KEY (" + key + ')'});
    }
    for (const auto& [table, columns] : IndexedColumns())
        if (!IndexExists(db, IndexName(table, columns))) ExecStep(db, {CreateIndex(table, columns)});
    // A database that CreateSchema made in the 4.20 layout already has this column, hence the
    // test. The type must stay the one BuildTables gives it.
    if (!ColumnExists(db, "CLEFS", "GUID_CLE"))
        ExecStep(db, {"ALTER TABLE \"CLEFS\" ADD \"GUID_CLE\" VARCHAR(50)"});

    // 4.21 -> 4.22: USERS.PASS_WD holds the password hash of today's form.
    if (ColumnCharacters(db, "USERS", "PASS_WD") < PassWordColumnSize)
        ExecStep(
            db,
            {QString("ALTER TABLE \"USERS\" ALTER \"PASS_WD\" TYPE VARCHAR(%1)").arg(PassWordColumnSize)});

    if (!db.transaction())
        throw TDatabaseError(
            SchemaTx::tr("Début de transaction impossible pour la version du schéma").toStdString());
    try {
        // Without a WHERE, every row of CLEFS gets the version, so it does not matter which one
        // ReadSchemaVersion reads.
        Exec(db, "UPDATE \"CLEFS\" SET \"VERSION\" = ?", {SchemaVersionValue});
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit())
        throw TDatabaseError(SchemaTx::tr("Écriture de la version du schéma impossible : %1")
                                 .arg(db.lastError().text())
                                 .toStdString());
}

int ReadSchemaVersion(QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec("SELECT FIRST 1 \"VERSION\" FROM \"CLEFS\""))
        throw TDatabaseError(
            SchemaTx::tr("Lecture de CLEFS impossible : %1").arg(q.lastError().text()).toStdString());
    // An empty CLEFS is an error and not version 0, which UpgradeSchema would report as too old.
    if (!q.next()) throw TDatabaseError(SchemaTx::tr("CLEFS ne contient aucune ligne").toStdString());
    // Rounded, not just cast: 4.22 has no exact binary form, and a product a hair below 422 would
    // be cut to 421.
    return static_cast<int>(vantri::RoundHalfEven(q.value(0).toDouble() * 100.0));
}

// Derived from TDatabaseError, so a handler that treats a full disk apart must come before one for
// the base type.
TDatabaseFullError::TDatabaseFullError()
    : TDatabaseError(QCoreApplication::translate(
                         "TF_Data", "Le disque de la base de données est plein : l'enregistrement "
                                    "n'a pas pu être fait. Libérez de la place puis recommencez.")
                         .toStdString()) {}

// Recognises a full disk by the text of the error. The strerror phrase covers systems whose
// messages are translated, and is read in the locale's encoding for that reason; the two fixed
// phrases cover English ones. Any one of them is enough, and an empty message gives false.
bool IsDiskFullMessage(const QString& message) {
    return message.contains(QLatin1String("No space left on device"), Qt::CaseInsensitive) ||
           message.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)), Qt::CaseInsensitive) ||
           message.contains(QLatin1String("disk full"), Qt::CaseInsensitive);
}
