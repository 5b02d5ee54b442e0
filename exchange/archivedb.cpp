/*
 * Builds the empty database of an exchange archive and opens archive databases, checking first
 * those that come from outside. ArchiveTables holds the template list; CreateArchiveDatabase turns
 * it into tables and sequences, taking the column types from the main schema through Definitions.
 * TArchiveConnection gives an archive file its own named Qt connection, and with untrusted set it
 * runs CheckUntrustedDatabase before Qt opens the file. Failures found here are thrown as
 * TDatabaseError, except a database that holds code, which is thrown as TExchangeError.
 */
#include "exchange/archivedb.h"

#include "app/db/fbclient.h"

#include "app/db/databaseconnection.h"
#include "exchange/rowio.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <string>

namespace {

// Atomic so that connections made on different threads still get different names.
std::atomic<int> archiveConnections{0};

QStringList Cols(std::initializer_list<const char*> names) {
    QStringList l;
    for (const char* n : names)
        l << QString::fromLatin1(n);
    return l;
}

QStringList Series(const char* prefix, int count) {
    QStringList l;
    for (int k = 1; k <= count; ++k)
        l << QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(k);
    return l;
}

// An entry gives the table, its key, its generator and its columns. The columns must exist in the
// main schema's table of the same name, or Definitions throws, and their order here is the one
// CREATE TABLE uses.
std::vector<TArchiveTable> BuildArchiveTables() {
    std::vector<TArchiveTable> t;
    t.push_back({"PATIENT", "PK_PAT", "PATIENT_PK_PAT_GEN",
                 Cols({"PK_PAT", "FK_USE",  "DATE_PAT", "NOM",      "PRENOM",  "BIRTHDT", "BIRTHPLACE",
                       "SEXE",   "ADRESSE", "CP",       "VILLE",    "TELOFF",  "TELPRV",  "MOBILE",
                       "MAIL",   "FK_PRO",  "NOTE",     "POINTURE", "POIDS",   "TAILLE",  "CLASSE",
                       "FLAG",   "FLAG1",   "FLAG2",    "PIED",     "NUM_SECU"})});
    t.push_back({"EXAMEN", "PK_EXA", "EXAMEN_PK_EXA_GEN",
                 Cols({"PK_EXA", "DATE_EXA", "FK_PAT", "INTITULE", "POIDS", "TAILLE", "POINTURE", "CLASSE",
                       "FK_PRE", "PRESCDT", "PRESC", "NOTE", "FK_PTH", "FLAG1", "FLAG2"})});
    t.push_back(
        {"MESURE", "PK_MES", "MESURE_PK_MES_GEN",
         Cols({"PK_MES", "HEURE", "ID_PLA", "TYPE", "NBIMAGE", "DUREE", "FREQUENCE", "NOTE", "FK_EXA",
               "FK_POST", "DATA", "FLAG1", "FLAG2", "VIDEO_LEFT", "VIDEO_RIGHT", "PHASE", "VITESSE"})});
    t.push_back({"POSTURO", "PK_POST", "POSTURO_PK_POST_GEN",
                 Cols({"PK_POST", "CODETYPE", "SITUATION", "DATA", "FK_NORM", "FK_STIMU"})});
    t.push_back(
        {"FPI", "", "", Cols({"FK_PAT", "DATE_FPI", "NOTE"}) + Series("PARAMG_", 6) + Series("PARAMD_", 6)});
    t.push_back(
        {"BILAN", "", "", Cols({"FK_EXA",       "INTERRO",       "PIED_G",        "PIED_D",      "ARP_G",
                                "ARP_D",        "ARPQ_G",        "ARPQ_D",        "AVP_G",       "AVP_D",
                                "MI_G",         "MI_D",          "GENOU_G",       "GENOU_D",     "GENOU_Q",
                                "BASSIN_G",     "BASSIN_D",      "BASSIN_Q",      "BASSIN_V_G",  "BASSIN_V_D",
                                "EPAULES_G",    "EPAULES_D",     "MI_TAILLE",     "MI_Q",        "MI_RV",
                                "ORTHESES",     "POINTURE",      "POINTURE_DECI", "STYPE",       "SFORME",
                                "DETAIL",       "FORMULES_META", "USURE_AI_G",    "USURE_AI_D",  "USURE_AE_G",
                                "USURE_AE_D",   "USURE_PI_G",    "USURE_PI_D",    "USURE_PE_G",  "USURE_PE_D",
                                "CHAUSS_SPORT", "CHAUSS_VILLE",  "CHAUSS_TALON",  "CHAUSS_PLAT", "CHAUSS_MES",
                                "CHAUSS_MEDI",  "CHAUSS_AUTRE",  "DETAIL_AUTRE"})});
    t.push_back(
        {"DOCS", "", "", Cols({"DATE_COURRIER", "FK_PAT", "CHEMIN", "TYPE", "NOM", "FK_EXA", "FK_MES"})});
    t.push_back({"PROF", "PK_PRO", "PROF_PK_PRO_GEN", Cols({"PK_PRO", "NOM"})});
    t.push_back({"PATH", "PK_PTH", "PATH_PK_PTH_GEN", Cols({"PK_PTH", "NOM"})});
    t.push_back({"PRES", "PK_PRE", "PRES_PK_PRE_GEN",
                 Cols({"PK_PRE", "NOM", "PRENOM", "ADRESSE", "CP", "VILLE", "TEL", "IDENT", "MAIL"})});
    t.push_back({"ANNOTATION", "", "",
                 Cols({"FK_MES", "ANALYSE_1", "ANALYSE_2", "VIDEO_1", "VIDEO_2", "SCAN_1", "SCAN_2"})});
    return t;
}

void Exec(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw TDatabaseError(QCoreApplication::translate("TArchiveDb", "Exécution de « %1 » impossible : %2")
                                 .arg(sql, q.lastError().text())
                                 .toStdString());
}

} // namespace

// Copies the definitions out of the main schema, in the order of columns, so a type changed there
// carries over to new archives without an edit here.
std::vector<TColumnDef> TArchiveTable::Definitions() const {
    const TTableDef& main = SchemaTable(table);
    std::vector<TColumnDef> defs;
    for (const QString& c : columns) {
        const TColumnDef* d = main.Column(c);
        if (!d)
            throw TDatabaseError(QCoreApplication::translate("TArchiveDb", "Pas de colonne %1 dans le schéma")
                                     .arg(table + QLatin1Char('.') + c)
                                     .toStdString());
        defs.push_back(*d);
    }
    return defs;
}

const std::vector<TArchiveTable>& ArchiveTables() {
    // Built on the first call, which C++ makes thread-safe, and kept to the end of the program, so
    // the references that ArchiveTable hands out stay valid.
    static const std::vector<TArchiveTable> tables = BuildArchiveTables();
    return tables;
}

const TArchiveTable& ArchiveTable(const QString& table) {
    for (const auto& t : ArchiveTables())
        if (t.table == table) return t;
    throw TDatabaseError(
        QCoreApplication::translate("TArchiveDb", "Pas de table d'archive %1").arg(table).toStdString());
}

void CreateArchiveDatabase(const QString& folder) {
    TDatabaseSettings s;
    s.dataFolder = folder;
    s.fileName = kArchiveDatabaseName;
    // The tables and sequences are made in one transaction, so a failure part-way does not leave
    // half of them behind.
    CreateDatabase(s, [](QSqlDatabase& db) {
        if (!db.transaction())
            throw TDatabaseError(
                QCoreApplication::translate("TArchiveDb",
                                            "Début de transaction impossible dans la base de l'archive")
                    .toStdString());
        try {
            for (const auto& t : ArchiveTables()) {
                QStringList cols;
                for (const auto& c : t.Definitions()) {
                    QString col = QuoteIdentifier(c.name) + ' ' + SqlColumnType(c);
                    // An empty key equals no column name, so the tables without one get no primary
                    // key. In PROF, PK_PRO takes the suffix and NOM does not.
                    if (c.name == t.key) col += QStringLiteral(" NOT NULL PRIMARY KEY");
                    cols << col;
                }
                Exec(db, "CREATE TABLE " + QuoteIdentifier(t.table) + " (" + cols.join(", ") + ')');
                if (!t.generator.isEmpty()) Exec(db, "CREATE SEQUENCE " + QuoteIdentifier(t.generator));
            }
        } catch (...) {
            db.rollback();
            throw;
        }
        if (!db.commit())
            throw TDatabaseError(QCoreApplication::translate(
                                     "TArchiveDb", "Validation des tables de la base de l'archive impossible")
                                     .toStdString());
    });
}

// Attaches with the client library rather than through Qt, in order to pass parameters that keep
// the file's database triggers from running on connection. It then counts the forbidden objects in
// the system tables.
void CheckUntrustedDatabase(const QString& path) {
    try {
        Libfbclient();
    } catch (const platform::TSystemLibraryMissing& missing) {
        throw TDatabaseError(missing.what());
    }
    PrepareFirebirdEnvironment();
    std::string dpb;
    dpb.push_back(static_cast<char>(isc_dpb_version1));
    // An entry is a tag byte, a length byte and the value, so a value can have at most 255 bytes.
    // The user name takes 2 + 6 = 8 bytes.
    auto add = [&dpb](char tag, const std::string& v) {
        dpb.push_back(tag);
        dpb.push_back(static_cast<char>(v.size()));
        dpb += v;
    };
    add(isc_dpb_user_name, "SYSDBA");
    add(isc_dpb_lc_ctype, "UTF8");
    // The same layout with a one-byte value: tag, length 1, value 1. The whole block is then 1 + 8
    // + 6 + 3 = 18 bytes.
    dpb.push_back(static_cast<char>(isc_dpb_no_db_triggers));
    dpb.push_back(1);
    dpb.push_back(1);

    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    const QByteArray file = QFile::encodeName(path);
    if (Libfbclient().isc_attach_database(status, 0, file.constData(), &db, static_cast<short>(dpb.size()),
                                          dpb.data()))
        throw TDatabaseError(
            QCoreApplication::translate("TArchiveDb", "Ouverture de la base de l'archive impossible : %1")
                .arg(FirebirdStatusText(status))
                .toStdString());
    isc_tr_handle tr = 0;
    // From here on errors are stored, not thrown, so that the rollback and the detach below are
    // reached. At most one of the two texts gets set, since setting either leaves the loop.
    QString failure;
    QString refused;
    if (Libfbclient().isc_start_transaction(status, &tr, 1, &db, 0, nullptr)) {
        failure = QCoreApplication::translate("TArchiveDb", "Début de transaction impossible : %1")
                      .arg(FirebirdStatusText(status));
    } else {
        // Nothing but tables of plain columns: every trigger that is not the engine's own
        // (table triggers, database triggers, those of CHECK constraints and checked views),
        // every routine, and anything else that runs or reads outside the file is refused.
        const char* checks[][2] = {
            {"SELECT CAST(COUNT(*) AS BIGINT) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) <> 1 AND "
             "RDB$TRIGGER_TYPE >= 8192",
             "déclencheurs de base de données"},
            {"SELECT CAST(COUNT(*) AS BIGINT) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) <> 1",
             "déclencheurs"},
            {"SELECT CAST(COUNT(*) AS BIGINT) FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
             "procédures"},
            {"SELECT CAST(COUNT(*) AS BIGINT) FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
             "fonctions"},
            {"SELECT CAST(COUNT(*) AS BIGINT) FROM RDB$PACKAGES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
             "paquetages"},
            {"SELECT CAST(COUNT(*) AS BIGINT) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND "
             "(RDB$VIEW_BLR IS NOT NULL OR RDB$EXTERNAL_FILE IS NOT NULL)",
             "vues ou tables externes"},
            {"SELECT CAST(COUNT(*) AS BIGINT) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
             "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0 AND "
             "F.RDB$COMPUTED_BLR IS NOT NULL",
             "colonnes calculées"},
            {"SELECT CAST(COUNT(*) AS BIGINT) FROM RDB$FILES", "fichiers secondaires ou miroirs"},
            // A blob filter names a library the engine loads to read blobs; the engine keeps
            // its own filters out of this table, so any row is refused.
            {"SELECT CAST(COUNT(*) AS BIGINT) FROM RDB$FILTERS", "filtres de blob"},
        };
        // The order shapes the message: database triggers are also counted by the second query, so
        // the narrower one must come first to name them. A file with one table trigger and one
        // procedure gives 0, then 1, and is refused for "déclencheurs" without the procedures
        // being counted.
        for (const auto& check : checks) {
            // Starts at a non-zero value, so a count that was not written would be refused, not
            // accepted.
            ISC_INT64 value = -1;
            short indicator = 0;
            // XSQLDA ends in an array of columns; XSQLDA_LENGTH(1) is its size in bytes with one,
            // and the alignment suits the cast below.
            alignas(XSQLDA) char storage[XSQLDA_LENGTH(1)] = {};
            auto* out = reinterpret_cast<XSQLDA*>(storage);
            out->version = SQLDA_VERSION1;
            out->sqln = 1;
            out->sqld = 1;
            // The + 1 marks the column as nullable, which is why sqlind must point to an
            // indicator. The CAST to BIGINT in the queries makes each count fit this 64-bit slot.
            out->sqlvar[0].sqltype = SQL_INT64 + 1;
            out->sqlvar[0].sqllen = sizeof(ISC_INT64);
            out->sqlvar[0].sqldata = reinterpret_cast<ISC_SCHAR*>(&value);
            out->sqlvar[0].sqlind = &indicator;
            if (Libfbclient().isc_dsql_exec_immed2(status, &db, &tr, 0, check[0], SQL_DIALECT_V6, nullptr,
                                                   out)) {
                // The text is made now because the rollback below writes to status again.
                failure = QCoreApplication::translate("TArchiveDb",
                                                      "Lecture de la base de l'archive impossible : %1")
                              .arg(FirebirdStatusText(status));
                break;
            }
            if (value != 0) {
                refused = QString::fromUtf8(check[1]);
                break;
            }
        }
        // The queries only read, so there is nothing to commit; the transaction must end before
        // the engine accepts the detach.
        Libfbclient().isc_rollback_transaction(status, &tr);
    }
    Libfbclient().isc_detach_database(status, &db);
    // Code in an archive is a refusal, not a damaged archive: the user is told so.
    if (!refused.isEmpty())
        throw TExchangeError(
            QCoreApplication::translate("TExchangeError",
                                        "L'archive est refusée : sa base de données contient du code (%1).")
                .arg(refused)
                .toStdString());
    if (!failure.isEmpty()) throw TDatabaseError(failure.toStdString());
}

TArchiveConnection::TArchiveConnection(const QString& path, bool untrusted) {
    name_ = QStringLiteral("vantri-archive-%1").arg(++archiveConnections);
    // Comes before OpenConnection, so a refused file is not opened by Qt. Nothing is registered
    // under name_ yet, so an exception here needs no clean-up.
    if (untrusted) CheckUntrustedDatabase(path);
    TDatabaseSettings s;
    s.dataFolder = QFileInfo(path).absolutePath();
    s.fileName = QFileInfo(path).fileName();
    try {
        OpenConnection(s, name_);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the name is unregistered here.
        QSqlDatabase::removeDatabase(name_);
        throw;
    }
}

TArchiveConnection::~TArchiveConnection() {
    // Close's own QSqlDatabase copy is gone when it returns, as removeDatabase requires. Callers
    // must likewise have dropped their queries and their copies from Database() before this object
    // goes.
    Close();
    QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase TArchiveConnection::Database() const {
    // The false keeps this from reopening the connection, so after Close the caller gets a closed
    // handle.
    return QSqlDatabase::database(name_, false);
}

void TArchiveConnection::Close() {
    if (!QSqlDatabase::contains(name_)) return;
    QSqlDatabase db = Database();
    if (db.isOpen()) db.close();
}

QStringList TArchiveConnection::ColumnsOf(const QString& table) {
    QSqlQuery q(Database());
    // TRIM removes the padding of the fixed-length system name. The table name is compared as
    // stored, so an unknown name or another letter case gives an empty list, not an error.
    q.prepare("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? ORDER BY "
              "RDB$FIELD_POSITION");
    q.addBindValue(table);
    if (!q.exec())
        throw TDatabaseError(
            QCoreApplication::translate("TArchiveDb", "Lecture des colonnes de %1 impossible")
                .arg(table)
                .toStdString());
    QStringList cols;
    while (q.next())
        cols << q.value(0).toString();
    return cols;
}
