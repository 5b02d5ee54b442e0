#pragma once
// The database module: the connection to the practice database, one table object per table
// with its master/detail links (PATIENT -> EXAMEN -> MESURE -> POSTURO and ANNOTATION,
// EXAMEN -> BILAN and DOCS, PATIENT -> FPI), the schema-version gate, the cascading
// deletions done by the program, and the scratch query.
//
// Ownership: TF_Data owns its connection, its session and every table object. The global
// F_Data points at the instance the start-up created; it does not own it.
#include "app/db/databaseconnection.h"
#include "app/db/datatable.h"

#include <QCoreApplication>

#include <QObject>
#include <QSqlQuery>
#include <QString>

#include <memory>

class TDatabaseOpening;

class TF_Data : public QObject {
    Q_OBJECT
public:
    explicit TF_Data(QObject* parent = nullptr);
    ~TF_Data() override; // DataModuleDestroy: closes every table and the connection

    // The set-up sequence: creates the database when it does not exist yet, connects, checks
    // the schema version (refusing versions below 4.20 and upgrading older ones than the
    // current), then opens every table. False on failure: the connection is closed and
    // ErrorMessage() holds the message for the user, ErrorDetail() the cause.
    bool DataModuleCreate(const TDatabaseSettings& settings);
    // The same after `opening` (started with the settings to use): it is waited for, and its
    // failure is this module's failure to reach or create the database, with the same
    // messages.
    bool DataModuleCreate(TDatabaseOpening& opening);
    // The same with the settings of the main settings file (ReadSettings).
    bool DataModuleCreate();
    // The connection settings of the main settings file ExePath + IniFileName (see
    // ReadDatabaseSettings); also sets DateMask.
    TDatabaseSettings ReadSettings();
    bool Connected() const;
    const QString& ErrorMessage() const { return errorMessage_; }
    const QString& ErrorDetail() const { return errorDetail_; }
    const TDatabaseSettings& Settings() const { return settings_; }

    // Edit mask of the birth and prescription dates (empty without a settings file).
    QString DateMask;

    // CLEFS.VERSION of the first CLEFS row x 100, rounded half to even.
    int CheckVersion();

    // Closes every table and disconnects (restoring a backup closes, replaces the file and
    // calls DataModuleCreate again).
    void CloseAll();

    // A query on the connection for statements that the tables do not cover. Values must be
    // bound (prepare + addBindValue), never formatted into the statement text.
    QSqlQuery Query() const;
    TDbSession& Session() { return *session_; }

    // The list queries of the statistics reports, opened (fixed statements, nothing bound):
    // prescribers with their patients (PresName, Identification, Adresse, Cp, Ville, Tel,
    // PatName, BirthDt), pathologies with their patients (Nom, PatName, BirthDT) and
    // professions with their patients (Nom, PatName, BirthDT), each ordered by the
    // reference name, then the patient name.
    QSqlQuery qListPres() const;
    QSqlQuery qListPath() const;
    QSqlQuery qListProf() const;

    // Settings of the export connection: same server, port and credentials as the main one,
    // database to be chosen by its users.
    TDatabaseSettings ExportSettings() const;

    // Deleting a measurement deletes its media files from the movies folder VideoPath (a
    // global of the settings, set by the main window).
    // Deletes a measurement's media file `name` (as stored in VIDEO_LEFT / VIDEO_RIGHT) from
    // the movies folder. Only a plain file name is accepted: a name with a path separator,
    // a drive colon or "..", or a movies folder that is not set, deletes nothing. True when
    // a file was deleted.
    static bool DeleteMediaFile(const QString& moviesFolder, const QString& name);

    std::unique_ptr<TDataTable> tPat, tExa, tMes, tPosturo, tAnnot, tBilan, tDocs, tFPI, tUser, tProf, tPres,
        tPath, tClefs, tVille, tBilanParam;

signals:
    // The patient / examination cursor moved or its row changed (the pages refresh on it).
    void sPatDataChange();
    void sExaDataChange();

private:
    bool DataModuleCreate(const TDatabaseSettings& settings, TDatabaseOpening* opening);
    void CreateTables();
    void tPatBeforeDelete(TDataTable& t);
    void tExaBeforeDelete(TDataTable& t);
    void tMesBeforeDelete(TDataTable& t);
    static void tBilanNewRecord(TDataTable& t);
    std::vector<TDataTable*> AllTables() const;

    TDatabaseSettings settings_;
    QString connectionName_;
    std::unique_ptr<TDbSession> session_;
    QString errorMessage_;
    QString errorDetail_;
};

// The database module of the run (created first by the start-up, not owned here).
inline TF_Data* F_Data = nullptr;

// Messages shown by the start-up when DataModuleCreate fails.
QString ConnectionErrorMessage(const QString& databasePath);
// The message when the database is reached but its version cannot be read, its upgrade
// fails or a table cannot be opened; `cause` says what failed.
QString TablesErrorMessage(const QString& cause);
// (The French source text; shown through its translation.)
inline const QString VersionErrorMessage = QString::fromUtf8(QT_TRANSLATE_NOOP(
    "TF_Data", "Version des tables incompatible ! Veuillez faire la mise à jour de la base de données."));

class TIniFile;
class QLocale;

// Connection settings from section [Main] of the main settings file: ServerName (empty or
// absent: embedded, the database opened in-process), ServerPort (3050), DirDB (the data
// folder, default "Data"; a relative folder is taken from the program folder, a Unix,
// drive or UNC path is kept as it is). A missing file gives the defaults, so that a new
// installation starts embedded in ExePath + "Data".
// The server's user and password are the Firebird client's own ISC_USER and ISC_PASSWORD of
// the environment (SYSDBA when ISC_USER is not set); a ServerPassword that an older
// installation keeps in [Main] is used when the environment names none. No password is
// assumed: without one the server refuses the connection.
TDatabaseSettings ReadDatabaseSettings(const TIniFile& ini, const QString& exePath);

// [Main] DateMask of the settings file; when it is empty, the mask derived from the
// locale's short date format, written back. Empty, and nothing written, when the file does
// not exist.
QString ReadDateMask(TIniFile& ini, const QLocale& locale);

// Date edit mask derived from a short date format: every character other than the date
// separator becomes '9', the separators stay ("dd/MM/yyyy" gives "!99/99/9999;1;.").
QString DeriveDateMask(const QString& shortDateFormat, QChar dateSeparator);
