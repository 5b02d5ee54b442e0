/*
 * Owns the connection to the patient database and the table cursors working on it. The constructor
 * builds the tables and links details to masters without opening them; DataModuleCreate then
 * connects, checks and upgrades the schema and opens the tables, and on failure closes everything
 * again, leaving a message for the user and a detail. Details follow their master's current row,
 * and the deletion hooks rely on this to remove dependent rows first. The tables share one
 * session, so media files can wait for its commit before they are erased.
 */
#include "app/db/database.h"
#include "app/db/dbwriter.h"

#include "app/db/databaseopening.h"

#include "model/datasettings.h"
#include "model/inifile.h"
#include "model/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>

#include <atomic>

namespace {
// Numbers the connections: Qt finds them by name, so two live TF_Data objects need different
// names.
std::atomic<int> connectionCounter{0};
}

QString TablesErrorMessage(const QString& cause) {
    return TF_Data::tr("Erreur à l'ouverture des tables de la base de données. Le logiciel ne peut être "
                       "lancé.\n%1")
        .arg(cause);
}

QString ConnectionErrorMessage(const QString& databasePath) {
    return TF_Data::tr("Erreur à la connexion de \"%1\". Le logiciel ne peut être lancé.").arg(databasePath);
}

// Every character other than the separator becomes a digit place: dd/MM/yyyy with a slash gives
// !99/99/9999;1;. and d/M/yy gives !9/9/99;1;. instead.
QString DeriveDateMask(const QString& shortDateFormat, QChar dateSeparator) {
    QString mask;
    for (QChar c : shortDateFormat)
        mask += c == dateSeparator ? c : QChar('9');
    return "!" + mask + ";1;.";
}

TDatabaseSettings ReadDatabaseSettings(const TIniFile& ini, const QString& exePath) {
    TDatabaseSettings s;
    s.host = datasettings::ServerName.ReadValue(ini).trimmed();
    s.port = datasettings::ServerPort.ReadValue(ini);
    // A blank ISC_USER leaves the default user in place. For the password, ISC_PASSWORD counts as
    // soon as it is set, even empty, and hides the one in the settings.
    if (const QString user = qEnvironmentVariable("ISC_USER").trimmed(); !user.isEmpty()) s.user = user;
    s.password = qEnvironmentVariableIsSet("ISC_PASSWORD") ? qEnvironmentVariable("ISC_PASSWORD")
                                                           : datasettings::ServerPassword.ReadValue(ini);
    const QString folder = datasettings::DirDB.ReadValue(ini);
    // A server may run on Windows: a drive or UNC path is absolute there too.
    const bool absolute = QDir::isAbsolutePath(folder) || folder.startsWith('\\') ||
                          (folder.size() >= 2 && folder.at(0).isLetter() && folder.at(1) == ':');
    // A relative folder starts from the program's folder, not the current directory: data under
    // /srv/app gives /srv/app/data.
    s.dataFolder = absolute ? folder : QDir(exePath).absoluteFilePath(folder);
    return s;
}

QString ReadDateMask(TIniFile& ini, const QLocale& locale) {
    // Without a settings file the mask is empty, and returning before the write below means none
    // is created here.
    if (!QFileInfo::exists(ini.FileName())) return {};
    QString mask = datasettings::DateMask.ReadValue(ini);
    if (!mask.isEmpty()) return mask;
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    // The first character of the format that is no letter becomes the separator, so dd.MM.yyyy
    // takes the dot.
    QChar separator = '/';
    for (QChar c : format)
        if (!c.isLetter()) {
            separator = c;
            break;
        }
    mask = DeriveDateMask(format, separator);
    datasettings::DateMask.WriteValue(ini, mask);
    return mask;
}

TF_Data::TF_Data(QObject* parent) : QObject(parent) {
    connectionName_ = QStringLiteral("vantri-cnx-%1").arg(++connectionCounter);
    session_ = std::make_unique<TDbSession>(connectionName_);
    CreateTables();
}

// Runs before QObject deletes the children, so CloseAll can still find the write thread's object.
// Qt wants a connection unused when it is removed, so the tables go first.
TF_Data::~TF_Data() {
    CloseAll();
    for (auto* t : AllTables())
        t->disconnect();
    tPat.reset(), tExa.reset(), tMes.reset(), tPosturo.reset(), tAnnot.reset(), tBilan.reset(), tDocs.reset();
    tFPI.reset(), tUser.reset(), tProf.reset(), tPres.reset(), tPath.reset(), tClefs.reset(), tVille.reset();
    tBilanParam.reset();
    QSqlDatabase::removeDatabase(connectionName_);
}

void TF_Data::CreateTables() {
    auto make = [this](const char* table) {
        return std::make_unique<TDataTable>(*session_, SchemaTable(table));
    };
    tPat = make("PATIENT");
    tExa = make("EXAMEN");
    tMes = make("MESURE");
    tPosturo = make("POSTURO");
    tAnnot = make("ANNOTATION");
    tBilan = make("BILAN");
    tDocs = make("DOCS");
    tFPI = make("FPI");
    tUser = make("USERS");
    tProf = make("PROF");
    tPres = make("PRES");
    tPath = make("PATH");
    tClefs = make("CLEFS");
    tVille = make("VILLE");
    tBilanParam = make("BILANPARAM");

    // Arguments are the master, the detail's column and the master's column. POSTURO is linked the
    // other way round: the measurement holds the key of its POSTURO row, so it has one at most.
    tExa->SetMaster(tPat.get(), "FK_PAT", "PK_PAT");
    tMes->SetMaster(tExa.get(), "FK_EXA", "PK_EXA");
    tPosturo->SetMaster(tMes.get(), "PK_POST", "FK_POST");
    tAnnot->SetMaster(tMes.get(), "FK_MES", "PK_MES");
    tBilan->SetMaster(tExa.get(), "FK_EXA", "PK_EXA");
    tDocs->SetMaster(tExa.get(), "FK_EXA", "PK_EXA");
    tFPI->SetMaster(tPat.get(), "FK_PAT", "PK_PAT");

    // The hooks cascade: deleting a patient deletes its examinations through tExa, whose own hook
    // deletes their measurements.
    tPat->BeforeDelete = [this](TDataTable& t) { tPatBeforeDelete(t); };
    tExa->BeforeDelete = [this](TDataTable& t) { tExaBeforeDelete(t); };
    tMes->BeforeDelete = [this](TDataTable& t) { tMesBeforeDelete(t); };
    tBilan->OnNewRecord = &TF_Data::tBilanNewRecord;

    connect(tPat.get(), &TDataTable::CurrentRowChanged, this, &TF_Data::sPatDataChange);
    connect(tExa.get(), &TDataTable::CurrentRowChanged, this, &TF_Data::sExaDataChange);
}

std::vector<TDataTable*> TF_Data::AllTables() const {
    // Masters before their details, so that opening in this order reads each detail once.
    return {tPat.get(),   tExa.get(),  tMes.get(),   tPosturo.get(), tAnnot.get(),
            tBilan.get(), tDocs.get(), tFPI.get(),   tUser.get(),    tProf.get(),
            tPres.get(),  tPath.get(), tClefs.get(), tVille.get(),   tBilanParam.get()};
}

bool TF_Data::DataModuleCreate(const TDatabaseSettings& settings) {
    return DataModuleCreate(settings, nullptr);
}

bool TF_Data::DataModuleCreate(TDatabaseOpening& opening) {
    return DataModuleCreate(opening.Settings(), &opening);
}

// Does the work of the other overloads. Starting with CloseAll lets it be called again on an open
// database, and each failure stores its texts, closes and returns false, so a caller is not left
// with half the tables open.
bool TF_Data::DataModuleCreate(const TDatabaseSettings& settings, TDatabaseOpening* opening) {
    CloseAll();
    settings_ = settings;
    errorMessage_.clear();
    errorDetail_.clear();
    try {
        // A given opening is waited for and its failure rethrown, to end in the same handler as a
        // direct one; without it, a missing database is created here.
        if (opening) {
            opening->Wait();
            const QString failure = opening->Failure();
            if (!failure.isEmpty()) throw TDatabaseError(failure.toStdString());
        } else if (ProbeDatabase(settings) == TDatabaseState::Missing) {
            CreateDatabase(settings);
        }
        OpenConnection(settings, connectionName_);
    } catch (const std::exception& e) {
        errorMessage_ = ConnectionErrorMessage(settings.DatabasePath());
        errorDetail_ = QString::fromUtf8(e.what());
        if (!settings.Embedded() && settings.password.isEmpty())
            // not a user text: the trace says where the password of a server is taken from
            errorDetail_ += QStringLiteral(" (no server password: ISC_PASSWORD is not set)");
        CloseAll();
        return false;
    }
    try {
        const int version = CheckVersion();
        // Three cases: below the minimum the database is refused, from there to just under the
        // current version it is upgraded before the tables open on it, and from the current
        // version on it is opened as it is.
        if (version < SchemaVersionMinimum) {
            errorMessage_ = tr(VersionErrorMessage.toUtf8().constData());
            // not a user text: the detail goes to the trace only
            errorDetail_ =
                QString("Schema version %1 is older than %2").arg(version).arg(SchemaVersionMinimum);
            CloseAll();
            return false;
        }
        if (version < SchemaVersionCurrent) {
            QSqlDatabase db = session_->Database();
            UpgradeSchema(db, version);
        }
        for (auto* t : AllTables())
            t->Open();
    } catch (const std::exception& e) {
        // Reading the version, upgrading or opening a table failed: that is what is said,
        // not a version that is too old.
        errorDetail_ = QString::fromUtf8(e.what());
        errorMessage_ = TablesErrorMessage(errorDetail_);
        CloseAll();
        return false;
    }
    return true;
}

// Also sets DateMask, and may write a derived mask back to the settings file.
TDatabaseSettings TF_Data::ReadSettings() {
    TIniFile ini(ExePath + IniFileName);
    DateMask = ReadDateMask(ini, QLocale::system());
    return ReadDatabaseSettings(ini, ExePath);
}

bool TF_Data::DataModuleCreate() {
    return DataModuleCreate(ReadSettings());
}

bool TF_Data::Connected() const {
    return session_->Database().isOpen();
}

int TF_Data::CheckVersion() {
    QSqlDatabase db = session_->Database();
    return ReadSchemaVersion(db);
}

void TF_Data::CloseAll() {
    // The write thread's connection first: nothing holds the database open afterwards.
    if (auto* writer = findChild<TDbWriter*>(QString(), Qt::FindDirectChildrenOnly)) writer->Close();
    // Details first, so that closing a master does not make its details read again.
    auto tables = AllTables();
    for (auto it = tables.rbegin(); it != tables.rend(); ++it)
        (*it)->Close();
    // The first call can come before a connection exists. An unfinished transaction is rolled back
    // explicitly before the close.
    if (QSqlDatabase::contains(connectionName_)) {
        QSqlDatabase db = session_->Database();
        if (db.isOpen()) {
            if (session_->Depth() > 0) db.rollback();
            db.close();
        }
    }
}

QSqlQuery TF_Data::Query() const {
    return QSqlQuery(session_->Database());
}

namespace {
// The rows can be read forward only. A refusal is thrown, so callers get a query that has already
// run.
QSqlQuery OpenList(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw TDatabaseError(QCoreApplication::translate("TDatabase", "Ouverture d'une liste impossible : %1")
                                 .arg(q.lastError().text())
                                 .toStdString());
    return q;
}
// Patient name of the lists: name and first name.
const QString PatName = QStringLiteral("TRIM(COALESCE(PA.NOM, '') || ' ' || COALESCE(PA.PRENOM, ''))");
} // namespace

// DISTINCT reduces several examinations of one patient by one prescriber to a single row. ORDER BY
// counts columns, 1 for PresName and 7 for PatName, so a column added before PatName must move the
// 7.
QSqlQuery TF_Data::qListPres() const {
    return OpenList(
        session_->Database(),
        "SELECT DISTINCT TRIM(COALESCE(PR.NOM, '') || ' ' || COALESCE(PR.PRENOM, '')) AS PresName, "
        "PR.IDENT AS Identification, PR.ADRESSE AS Adresse, PR.CP AS Cp, PR.VILLE AS Ville, PR.TEL AS Tel, " +
            PatName +
            " AS PatName, PA.BIRTHDT AS BirthDt FROM PRES PR JOIN EXAMEN E ON E.FK_PRE = PR.PK_PRE "
            "JOIN PATIENT PA ON PA.PK_PAT = E.FK_PAT WHERE PR.NOM IS NOT NULL ORDER BY 1, 7");
}

QSqlQuery TF_Data::qListPath() const {
    return OpenList(session_->Database(),
                    "SELECT DISTINCT P.NOM AS Nom, " + PatName +
                        " AS PatName, PA.BIRTHDT AS BirthDT FROM PATH P JOIN EXAMEN E ON "
                        "E.FK_PTH = P.PK_PTH JOIN PATIENT PA ON PA.PK_PAT = E.FK_PAT "
                        "WHERE P.NOM IS NOT NULL ORDER BY 1, 2");
}

QSqlQuery TF_Data::qListProf() const {
    return OpenList(session_->Database(),
                    "SELECT DISTINCT P.NOM AS Nom, " + PatName +
                        " AS PatName, PA.BIRTHDT AS BirthDT FROM PROF P JOIN PATIENT PA ON "
                        "PA.FK_PRO = P.PK_PRO WHERE P.NOM IS NOT NULL ORDER BY 1, 2");
}

// Keeps the server and login of the open database but blanks folder and file, so the result names
// no database until they are filled in.
TDatabaseSettings TF_Data::ExportSettings() const {
    TDatabaseSettings s = settings_;
    s.dataFolder.clear();
    s.fileName.clear();
    return s;
}

// Deletes one file lying directly in the folder and returns whether it went. Names with a
// separator, a colon or two dots in a row are refused, so even a..b.avi stays.
bool TF_Data::DeleteMediaFile(const QString& moviesFolder, const QString& name) {
    if (moviesFolder.isEmpty() || name.isEmpty()) return false;
    if (name.contains('/') || name.contains('\\') || name.contains(':') || name.contains("..") || name == ".")
        return false;
    const QDir folder(moviesFolder);
    const QString path = folder.filePath(name);
    const QFileInfo info(path);
    // exists() follows links and is false when the target is gone; the second test lets such a
    // link be removed as well.
    if (!info.exists() && !info.isSymLink()) return false;
    if (info.isDir()) return false;
    if (QFileInfo(info.absolutePath()).canonicalFilePath() !=
        QFileInfo(folder.absolutePath()).canonicalFilePath())
        return false;
    return QFile::remove(path);
}

// tExa and tFPI hold only the rows of the current patient, so emptying them removes this patient's
// data alone. It has to happen while the patient is still the current row.
void TF_Data::tPatBeforeDelete(TDataTable&) {
    while (!tExa->IsEmpty()) {
        tExa->First();
        tExa->Delete();
    }
    while (!tFPI->IsEmpty()) {
        tFPI->First();
        tFPI->Delete();
    }
}

void TF_Data::tExaBeforeDelete(TDataTable&) {
    while (!tMes->IsEmpty()) {
        tMes->First();
        tMes->Delete();
    }
    while (!tBilan->IsEmpty()) {
        tBilan->First();
        tBilan->Delete();
    }
    while (!tDocs->IsEmpty()) {
        tDocs->First();
        tDocs->Delete();
    }
}

void TF_Data::tMesBeforeDelete(TDataTable& t) {
    // One test replaces a loop, as the link on the primary key gives one row at most.
    if (!tPosturo->IsEmpty()) {
        tPosturo->First();
        tPosturo->Delete();
    }
    // The media files go once the deletion is committed, so a rolled-back deletion keeps them.
    // A static measurement's VIDEO_RIGHT names its scan, in the Scans folder with its two
    // aligned halves.
    const bool scan = t.AsString("TYPE") == QStringLiteral("S");
    for (const char* column : {"VIDEO_LEFT", "VIDEO_RIGHT"}) {
        const QString folder = scan && QByteArray(column) == "VIDEO_RIGHT" ? ::ScanPath : ::VideoPath;
        const QString name = t.AsString(column);
        // Folder and name are captured by value: when the commit runs this, the row they came from
        // is gone.
        if (!name.isEmpty()) session_->AfterCommit([folder, name] { DeleteMediaFile(folder, name); });
    }
    if (scan) {
        // The halves are named after the key: measurement 57 has Scan57_L.jpg and Scan57_R.jpg.
        // For a missing half DeleteMediaFile just returns false.
        const QString folder = ::ScanPath, key = t.KeyValue().toString();
        for (const char* half : {"_L.jpg", "_R.jpg"}) {
            const QString name = QStringLiteral("Scan") + key + QLatin1String(half);
            session_->AfterCommit([folder, name] { DeleteMediaFile(folder, name); });
        }
    }
}

// Starts these columns of a new record at false, so one that nobody touches reads as no and not as
// missing.
void TF_Data::tBilanNewRecord(TDataTable& t) {
    for (const char* column : {"USURE_AI_G", "USURE_AI_D", "USURE_AE_G", "USURE_AE_D", "USURE_PI_G",
                               "USURE_PI_D", "USURE_PE_G", "USURE_PE_D", "CHAUSS_SPORT", "CHAUSS_VILLE",
                               "CHAUSS_TALON", "CHAUSS_PLAT", "CHAUSS_MES", "CHAUSS_MEDI", "CHAUSS_AUTRE"})
        t.SetField(column, false);
}
