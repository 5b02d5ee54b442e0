/*
 * Reaches, probes and creates the database, partly through the Firebird client library's own calls
 * and partly through Qt's QIBASE driver. AttachExisting separates a missing database (handle 0)
 * from a fault (exception): ProbeDatabase turns that answer into a state, and Attach creates the
 * database and tries again. CreateDatabase makes an empty file with the client library, has the
 * schema built over a temporary Qt connection, then turns forced writes on and, in embedded mode,
 * renames the file last. PrepareFirebirdEnvironment comes first in each path, because the engine
 * takes its folders from the environment.
 */
#include "app/db/databaseconnection.h"

#include "app/db/fbclient.h"

#include "app/db/texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStandardPaths>

#include <cerrno>
#include <string>
#include <unistd.h>

// fb_interpret moves `p` on by one message per call and returns 0 when none is left, which ends
// the loop. The caller's vector is not changed, as only the local pointer moves.
QString FirebirdStatusText(const std::intptr_t* status) {
    QStringList lines;
    const ISC_STATUS* p = status;
    char buf[1024];
    while (Libfbclient().fb_interpret(buf, sizeof buf, &p) > 0)
        lines << QString::fromUtf8(buf);
    return lines.join(QStringLiteral(" - "));
}

namespace {

// True when the status vector says the file does not exist (on a Unix or Windows host). A
// server sends the operating system's error as text, so that text is recognised too; any
// other failure to open counts as an error, never as a missing file.
bool IsFileNotFound(const ISC_STATUS* status) {
    // Both flags are required: a "not found" code counts only when the vector also reports a
    // failed file operation.
    bool ioError = false;
    bool notFound = false;
    // The vector is a run of tagged entries, so the index must always land on a tag; a wrong step
    // would read a value as a tag.
    for (int i = 0; i < ISC_STATUS_LENGTH && status[i] != isc_arg_end;) {
        const ISC_STATUS tag = status[i];
        const ISC_STATUS value = status[i + 1];
        if (tag == isc_arg_gds && (value == isc_io_error || value == isc_io_open_err)) ioError = true;
        if (tag == isc_arg_unix && value == ENOENT) notFound = true;
        if (tag == isc_arg_win32 && (value == 2 || value == 3)) notFound = true; // file or path not found
        if (tag == isc_arg_interpreted && value) {
            // For an interpreted entry, the value slot holds the address of a text.
            const QString text = QString::fromLocal8Bit(reinterpret_cast<const char*>(value));
            if (text == QLatin1String("No such file or directory") ||
                text.startsWith(QLatin1String("The system cannot find the")))
                notFound = true;
        }
        // A counted string takes three slots (tag, length, address), the other entries two. With
        // an isc_arg_gds entry followed by a counted string, `i` goes 0, 2, 5.
        i += tag == isc_arg_cstring ? 3 : 2;
    }
    return ioError && notFound;
}

// Builds the parameter buffer of the attach and create calls: a version byte, then tag, length and
// value for each entry. Adding "UTF8" appends six bytes: the tag, 4 and the four letters.
class TParameterBlock {
public:
    TParameterBlock() { bytes_.push_back(static_cast<char>(isc_dpb_version1)); }
    void Add(char tag, const QByteArray& value) {
        // The length is stored in one byte, so 256 would be written as 0 and the rest of the block
        // misread. The limit counts UTF-8 bytes, not characters.
        if (value.size() > 255)
            throw TDatabaseError(TDatabaseTx::tr("Paramètre de connexion trop long").toStdString());
        bytes_.push_back(tag);
        bytes_.push_back(static_cast<char>(value.size()));
        bytes_.append(value.constData(), static_cast<std::size_t>(value.size()));
    }
    // Integers go in as four bytes, lowest first, whatever the host's byte order: 16384 (0x4000)
    // becomes 00 40 00 00.
    void AddInt(char tag, int value) {
        bytes_.push_back(tag);
        bytes_.push_back(4);
        for (int k = 0; k < 4; ++k)
            bytes_.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
    }
    const char* Data() const { return bytes_.data(); }
    // The client library takes the length as a short. User and password add at most 257 bytes
    // each, so the blocks built here stay far below 32767.
    short Size() const { return static_cast<short>(bytes_.size()); }

private:
    // May contain zero bytes (from AddInt), so Data() must be passed with Size() and not read as a
    // C string.
    std::string bytes_;
};

TParameterBlock Credentials(const TDatabaseSettings& s) {
    TParameterBlock dpb;
    dpb.Add(isc_dpb_user_name, s.user.toUtf8());
    if (!s.Embedded()) dpb.Add(isc_dpb_password, s.password.toUtf8());
    dpb.Add(isc_dpb_lc_ctype, "UTF8");
    return dpb;
}

// Permissions are set even when the folder already exists, and on the last folder of the path
// only. The owner needs the execute right to enter it.
QString MakePrivateFolder(const QString& path) {
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

QString TDatabaseSettings::DatabasePath() const {
    if (dataFolder.isEmpty()) return fileName;
    QString folder = dataFolder;
    // Either separator is accepted as an ending, so a Windows server folder such as "C:\base\"
    // does not get a second one.
    if (!folder.endsWith('/') && !folder.endsWith('\\')) folder += '/';
    return folder + fileName;
}

QString TDatabaseSettings::ConnectionString() const {
    if (Embedded()) return DatabasePath();
    // Host "srv", port 3050 and folder "/data" give "srv/3050:/data/DBVantri.fdb".
    return QStringLiteral("%1/%2:%3").arg(host).arg(port).arg(DatabasePath());
}

void PrepareFirebirdEnvironment() {
    static bool done = false;
    if (done) return;
    done = true;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.cache");
    base += QStringLiteral("/vantri/firebird");
    // An empty variable counts as unset. The private folder is created only when it is going to be
    // used.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", MakePrivateFolder(base + QStringLiteral("/lock")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("FIREBIRD_TMP"))
        qputenv("FIREBIRD_TMP", MakePrivateFolder(base + QStringLiteral("/tmp")).toLocal8Bit());
}

namespace {
// Attaches to an existing database: the handle, or 0 when the database is missing. Throws
// TDatabaseError when it cannot be reached for another reason.
isc_db_handle AttachExisting(const TDatabaseSettings& settings) {
    // Only an embedded path can be tested on this machine; in server mode the folder belongs to
    // the server, whose answer is examined below.
    if (settings.Embedded() && !QFileInfo::exists(settings.DatabasePath())) return 0;
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    const QByteArray path = settings.ConnectionString().toUtf8();
    const TParameterBlock dpb = Credentials(settings);
    // The 0 before the path tells the library that the path is zero-terminated. A non-zero result
    // means failure, with the reason in `status`.
    if (Libfbclient().isc_attach_database(status, 0, path.constData(), &db, dpb.Size(), dpb.Data())) {
        if (IsFileNotFound(status)) return 0;
        // Both texts go into one arg call, so a "%2" inside the path is not taken for a
        // placeholder.
        throw TDatabaseError(TDatabaseTx::tr("Ouverture de %1 impossible : %2")
                                 .arg(settings.ConnectionString(), FirebirdStatusText(status))
                                 .toStdString());
    }
    return db;
}
} // namespace

// Exists means that the database was really opened with these credentials, not just that a file is
// there; the attachment is released at once.
TDatabaseState ProbeDatabase(const TDatabaseSettings& settings) {
    PrepareFirebirdEnvironment();
    isc_db_handle db = AttachExisting(settings);
    if (!db) return TDatabaseState::Missing;
    ISC_STATUS_ARRAY status{};
    Libfbclient().isc_detach_database(status, &db);
    return TDatabaseState::Exists;
}

TDatabaseAttachment::~TDatabaseAttachment() {
    if (!handle_) return;
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = (isc_db_handle)handle_; // an integer or a pointer, by platform
    Libfbclient().isc_detach_database(status, &db);
}

std::unique_ptr<TDatabaseAttachment> TDatabaseAttachment::Attach(const TDatabaseSettings& settings) {
    PrepareFirebirdEnvironment();
    isc_db_handle db = AttachExisting(settings);
    if (!db) {
        CreateDatabase(settings);
        // One retry only: a database still missing after a creation that reported no error is
        // thrown as a failure instead of being created again.
        db = AttachExisting(settings);
        if (!db)
            throw TDatabaseError(TDatabaseTx::tr("Ouverture de %1 impossible : la base est absente")
                                     .arg(settings.ConnectionString())
                                     .toStdString());
    }
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<TDatabaseAttachment> a(new TDatabaseAttachment);
    a->handle_ = (std::uintptr_t)db;
    return a;
}

void OpenConnection(const TDatabaseSettings& settings, const QString& connectionName) {
    PrepareFirebirdEnvironment();
    // A connection already registered under this name is reused with the new settings. The `false`
    // keeps Qt from opening it with the old ones first.
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase("QIBASE", connectionName);
    if (!db.isValid())
        throw TDatabaseError(
            TDatabaseTx::tr("Le pilote Firebird de Qt (QIBASE) n'est pas disponible").toStdString());
    db.setHostName(settings.host);
    // -1 is Qt's value for a port that is not set.
    db.setPort(settings.Embedded() ? -1 : settings.port);
    db.setDatabaseName(settings.DatabasePath());
    db.setUserName(settings.user);
    db.setPassword(settings.Embedded() ? QString() : settings.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open())
        throw TDatabaseError(TDatabaseTx::tr("Ouverture de %1 impossible : %2")
                                 .arg(settings.ConnectionString(), db.lastError().text())
                                 .toStdString());
}

void CreateDatabase(const TDatabaseSettings& settings, TSchemaLayout layout) {
    CreateDatabase(settings, [layout](QSqlDatabase& db) { CreateSchema(db, layout); });
}

void CreateDatabase(const TDatabaseSettings& settings,
                    const std::function<void(QSqlDatabase&)>& buildSchema) {
    PrepareFirebirdEnvironment();
    // In server mode `target` stays equal to `settings`: the database is created directly under
    // its final name, and the file steps below are skipped.
    TDatabaseSettings target = settings;
    if (settings.Embedded()) {
        if (!settings.dataFolder.isEmpty() && !QDir().mkpath(settings.dataFolder))
            throw TDatabaseError(TDatabaseTx::tr("Création du dossier des données %1 impossible")
                                     .arg(settings.dataFolder)
                                     .toStdString());
        if (QFileInfo::exists(settings.DatabasePath()))
            throw TDatabaseError(
                TDatabaseTx::tr("La base %1 existe déjà").arg(settings.DatabasePath()).toStdString());
        target.fileName = settings.fileName + QStringLiteral(".new");
        QFile::remove(target.DatabasePath()); // left over by an interrupted creation
    }

    TParameterBlock dpb = Credentials(target);
    dpb.Add(isc_dpb_set_db_charset, "UTF8");
    dpb.AddInt(isc_dpb_sql_dialect, 3);
    dpb.AddInt(isc_dpb_page_size, 16384);
    // The schema is built without forced writes (its system pages are written once each, not
    // synchronously one by one); they are turned on, as a database has them, before the new
    // database is given its name.
    dpb.AddInt(isc_dpb_force_write, 0);
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    const QByteArray path = target.ConnectionString().toUtf8();
    if (Libfbclient().isc_create_database(status, 0, path.constData(), &handle, dpb.Size(), dpb.Data(), 0))
        throw TDatabaseError(TDatabaseTx::tr("Création de %1 impossible : %2")
                                 .arg(target.ConnectionString(), FirebirdStatusText(status))
                                 .toStdString());
    // The schema is built over a Qt connection that attaches by itself, so this handle is no
    // longer needed.
    Libfbclient().isc_detach_database(status, &handle);

    // The address of a local variable differs between calls running at the same time, so their
    // connection names do not collide.
    const QString name = QStringLiteral("vantri-create-%1").arg(reinterpret_cast<quintptr>(&target));
    QString failure;
    {
        try {
            OpenConnection(target, name);
            // `db` must be destroyed before removeDatabase is called, since Qt warns about a
            // connection still in use; the enclosing block ensures it.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            buildSchema(db);
            db.close();
        } catch (const std::exception& e) {
            // The text is kept instead of letting the exception out, so that the connection is
            // removed and the half-built database dropped before the throw.
            failure = QString::fromUtf8(e.what());
        }
    }
    QSqlDatabase::removeDatabase(name);

    if (failure.isEmpty()) {
        handle = 0;
        // Attaching with this parameter stores the setting in the database itself, so later
        // attachments need not ask for it.
        TParameterBlock sync = Credentials(target);
        sync.AddInt(isc_dpb_force_write, 1);
        if (Libfbclient().isc_attach_database(status, 0, path.constData(), &handle, sync.Size(), sync.Data()))
            failure = TDatabaseTx::tr("Activation des écritures forcées impossible : %1")
                          .arg(FirebirdStatusText(status));
        else
            Libfbclient().isc_detach_database(status, &handle);
        if (failure.isEmpty() && settings.Embedded()) {
            // What the engine wrote without forced writes reaches the disk before the rename.
            QFile file(target.DatabasePath());
            if (!file.open(QIODevice::ReadWrite) || ::fsync(file.handle()) != 0)
                failure = TDatabaseTx::tr("Écriture de la nouvelle base sur le disque impossible : %1")
                              .arg(target.DatabasePath());
        }
    }
    if (!failure.isEmpty()) {
        // Drop the half-built database.
        handle = 0;
        // Dropping needs an attachment. If attaching fails, the embedded file is still removed
        // directly below.
        const TParameterBlock again = Credentials(target);
        if (!Libfbclient().isc_attach_database(status, 0, path.constData(), &handle, again.Size(),
                                               again.Data()))
            Libfbclient().isc_drop_database(status, &handle);
        if (settings.Embedded()) QFile::remove(target.DatabasePath());
        throw TDatabaseError(failure.toStdString());
    }
    // QFile::rename does not overwrite: if a database has appeared under the final name meanwhile,
    // it is kept and the new one is discarded.
    if (settings.Embedded() && !QFile::rename(target.DatabasePath(), settings.DatabasePath())) {
        QFile::remove(target.DatabasePath());
        throw TDatabaseError(TDatabaseTx::tr("Déplacement de la nouvelle base vers %1 impossible")
                                 .arg(settings.DatabasePath())
                                 .toStdString());
    }
}
