// Creation of the practice database from nothing, the schema-version gate, the upgrade from
// version 4.20 and the connection failures.
#include "common/scoped_env.h"
#include "common/settings_files.h"
#include "dbtest_util.h"

#include "app/db/databaseconnection.h"

#include "model/inifile.h"
#include "model/settings.h"

#include <QLocale>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {

// Drives TF_Data::DataModuleCreate through the states a database can be in: absent, present,
// corrupt, unreachable, of another version, half upgraded or lacking a column. Tests usually
// prepare the state with a first module or a plain named connection, close it, and then open the
// database with the module under test. Success is judged by the schema, the version and the
// cursors; failure by a false result, a closed connection and the message. Further tests cover the
// settings and date mask read from the ini file and the environment, and two users of one
// database.
class DatabaseCreation : public DatabaseFixture {
protected:
    bool CreatesTheDatabase() const override { return true; }
};

TEST_F(DatabaseCreation, NewDatabaseHasTheWholeSchemaAndItsVersion) {
    EXPECT_TRUE(data->Connected());
    EXPECT_EQ(data->CheckVersion(), SchemaVersionCurrent);
    // The file checks apply to embedded mode only. No DBVantri.fdb.new may remain beside the
    // finished database.
    if (settings.Embedded()) {
        EXPECT_TRUE(QFile::exists(tmp.filePath("data/DBVantri.fdb")));
        EXPECT_FALSE(QFile::exists(tmp.filePath("data/DBVantri.fdb.new")));
    }
    for (const auto& t : SchemaTables()) {
        SCOPED_TRACE(t.table.toStdString());
        QSqlQuery q = data->Query();
        // Every column is named in the query, so a missing one makes it fail even though the table
        // may be empty; SELECT * would not notice.
        ASSERT_TRUE(q.exec("SELECT " + [&] {
            QStringList c;
            for (const auto& col : t.columns)
                c << QuoteIdentifier(col.name);
            return c.join(", ");
        }() + " FROM " + QuoteIdentifier(t.table)));
        if (!t.generator.isEmpty()) {
            QSqlQuery g = data->Query();
            // RDB$DATABASE is Firebird's system table with a single row, so the query asks for one
            // value. It fails if the generator does not exist.
            EXPECT_TRUE(
                g.exec("SELECT NEXT VALUE FOR " + QuoteIdentifier(t.generator) + " FROM RDB$DATABASE"));
        }
    }
    EXPECT_EQ(Count("CLEFS"), 1);
    EXPECT_EQ(data->tClefs->RecordCount(), 1);
    EXPECT_TRUE(data->tClefs->IsNull("GUID_CLE"));
}

// The schema is built without forced writes, and the database gets them before it is used:
// the engine's own statistics tool reads them in its header.
TEST_F(DatabaseCreation, NewDatabaseHasForcedWrites) {
    if (!settings.Embedded()) GTEST_SKIP() << "the header is read from the file";
    const QString fbstat = QStandardPaths::findExecutable("fbstat");
    ASSERT_FALSE(fbstat.isEmpty()) << "fbstat (firebird3.0-utils) not installed";
    data.reset(); // the embedded file belongs to one process at a time
    QProcess p;
    // The tool's error text joins its normal output, so a failed assertion below can show it.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(fbstat, {"-h", "-user", settings.user, settings.DatabasePath()});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(p.readAll());
    ASSERT_EQ(p.exitCode(), 0) << out.toStdString();
    // Stays empty if the header has no line starting with "Attributes"; the last check then fails
    // and prints the whole output.
    QString attributes;
    for (const QString& line : out.split('\n'))
        if (line.trimmed().startsWith("Attributes")) attributes = line;
    EXPECT_TRUE(attributes.contains("force write")) << out.toStdString();
}

TEST_F(DatabaseCreation, ExistingDatabaseIsOpenedNotReplaced) {
    AddRow(*data->tPat, {{"NOM", "DURAND"}});
    // The row must survive a second opening: a database created anew would have no patient.
    Reopen();
    EXPECT_EQ(data->tPat->RecordCount(), 1);
    EXPECT_EQ(data->tPat->AsString("NOM"), "DURAND");
}

TEST(DatabaseLocation, FolderWithApostropheAndMissingParents) {
    QTemporaryDir tmp;
    // Neither folder level exists yet. An apostrophe ends an SQL string literal unless it is
    // doubled, so the path must be handled properly wherever it goes into a statement.
    const auto settings = TestDatabaseSettings(tmp.filePath("l'équipe/d'Arc"));
    TF_Data data;
    ASSERT_TRUE(data.DataModuleCreate(settings)) << data.ErrorDetail().toStdString();
    EXPECT_TRUE(QFile::exists(settings.DatabasePath()));
}

// A file that is not a database is reported and left as it was, never replaced.
TEST(DatabaseLocation, CorruptFileIsReportedAndKept) {
    QTemporaryDir tmp;
    const auto settings = TestDatabaseSettings(tmp.path());
    QFile f(settings.DatabasePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray junk(20000, 'x');
    f.write(junk);
    // Closing writes out the buffered bytes before the module looks at the file, and lets the same
    // object be reopened for reading below.
    f.close();
    TF_Data data;
    EXPECT_FALSE(data.DataModuleCreate(settings));
    EXPECT_FALSE(data.Connected());
    EXPECT_EQ(data.ErrorMessage(), ConnectionErrorMessage(settings.DatabasePath()));
    EXPECT_FALSE(data.ErrorDetail().isEmpty());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), junk);
}

TEST(DatabaseLocation, WrongServerPasswordIsAConnectionError) {
    // Firebird's embedded engine does not check passwords, so the case exists only with a server.
    if (!TestServerMode()) GTEST_SKIP() << "server mode only";
    QTemporaryDir tmp;
    auto settings = TestDatabaseSettings(tmp.path());
    // Appending a character makes the password differ from the working one, whatever that is.
    settings.password += "x";
    TF_Data data;
    EXPECT_FALSE(data.DataModuleCreate(settings));
    EXPECT_EQ(data.ErrorMessage(), ConnectionErrorMessage(settings.DatabasePath()));
    EXPECT_FALSE(QFile::exists(settings.DatabasePath()));
}

TEST(DatabaseLocation, UnreachableServerIsAConnectionError) {
    QTemporaryDir tmp;
    auto settings = TestDatabaseSettings(tmp.path());
    // Naming a host makes this a network connection whichever mode the tests run in, so no skip is
    // needed.
    settings.host = "127.0.0.1";
    settings.port = 9; // discard port: nothing listens there
    TF_Data data;
    EXPECT_FALSE(data.DataModuleCreate(settings));
    EXPECT_EQ(data.ErrorMessage(), ConnectionErrorMessage(settings.DatabasePath()));
}

// ---- version gate ----

struct VersionCase {
    // Versions are compared as decimal numbers, not as separate parts: 4.19 is below 4.2 and
    // refused, while 4.21 is accepted.
    double stored;
    bool accepted;
};

class VersionGate : public ::testing::TestWithParam<VersionCase> {};

// A first module creates the database and overwrites its version; a second one, opened after the
// first is gone, faces the gate.
TEST_P(VersionGate, AcceptsFrom420) {
    const auto c = GetParam();
    QTemporaryDir tmp;
    const auto settings = TestDatabaseSettings(tmp.path());
    {
        TF_Data data;
        ASSERT_TRUE(data.DataModuleCreate(settings));
        QSqlQuery q = data.Query();
        // Only the number changes: the tables keep the current layout. For 4.2 the upgrade
        // therefore has to cope with changes that are already in place.
        q.prepare("UPDATE \"CLEFS\" SET \"VERSION\" = ?");
        q.addBindValue(c.stored);
        ASSERT_TRUE(q.exec());
    }
    TF_Data data;
    EXPECT_EQ(data.DataModuleCreate(settings), c.accepted);
    EXPECT_EQ(data.Connected(), c.accepted);
    if (c.accepted) {
        // Not an equality, because a stored version above the program's own is accepted too.
        EXPECT_GE(data.CheckVersion(), SchemaVersionCurrent);
        EXPECT_TRUE(data.tPat->Active());
    } else {
        // A refusal has its own message, distinct from a connection error, and leaves the tables
        // closed.
        EXPECT_EQ(data.ErrorMessage(), VersionErrorMessage);
        EXPECT_FALSE(data.tPat->Active());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, VersionGate,
    ::testing::Values(VersionCase{4.2, true}, VersionCase{4.1, false}, VersionCase{4.19, false},
                      VersionCase{4.21, true}, VersionCase{5.0, true}, VersionCase{0.0, false}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so the dot has to
        // go: 4.2 becomes v420. Adding 0.5 rounds before the cast cuts off the fraction; otherwise
        // a product a hair under 419 would become 418.
        return QString("v%1").arg(static_cast<int>(info.param.stored * 100 + 0.5)).toStdString();
    });

// ---- upgrade from 4.20 ----

class SchemaUpgrade : public ::testing::Test {
protected:
    // Builds the old layout without going through TF_Data, so the upgrade does not run until a
    // test calls DataModuleCreate. Rows inserted before that call are the ones to be upgraded.
    void SetUp() override {
        settings = TestDatabaseSettings(tmp.path());
        CreateDatabase(settings, TSchemaLayout::Version420);
    }
    // Runs one statement on a connection of its own and closes it again, so nothing from the
    // preparation is still open when the module starts. Parameters are bound by position.
    void Exec(const QString& sql, const QVariantList& params = {}) {
        const QString name = "upgrade-setup";
        {
            OpenConnection(settings, name);
            // The false argument returns the handle without trying to open the connection, which
            // OpenConnection has already done.
            QSqlDatabase db = QSqlDatabase::database(name, false);
            QSqlQuery q(db);
            ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
            for (const auto& p : params)
                q.addBindValue(p);
            ASSERT_TRUE(q.exec()) << sql.toStdString();
            db.close();
        }
        // Qt wants no QSqlDatabase or QSqlQuery object left on a connection when it is removed;
        // the inner block destroys both first.
        QSqlDatabase::removeDatabase(name);
    }
    QTemporaryDir tmp;
    TDatabaseSettings settings;
};

TEST_F(SchemaUpgrade, Version420GetsRowKeysAndKeepsItsRows) {
    Exec("INSERT INTO BILAN (FK_EXA, PIED_G) VALUES (?, ?)", {7, "creux"});
    Exec("INSERT INTO BILAN (FK_EXA, PIED_G) VALUES (?, ?)", {8, "plat"});
    Exec("INSERT INTO DOCS (FK_EXA, NOM) VALUES (?, ?)", {7, "lettre d'adressage"});
    Exec("INSERT INTO POSTURO (PK_POST, SITUATION) VALUES (?, ?)", {3, "YO"});
    // This row has no PK_POST, unlike the one before it, so the upgrade must give it a key without
    // touching key 3.
    Exec("INSERT INTO POSTURO (SITUATION) VALUES (?)", {"YF"});
    Exec("INSERT INTO ANNOTATION (FK_MES, SCAN_1) VALUES (?, ?)", {5, QByteArray("\x01\x02", 2)});
    Exec("INSERT INTO VILLE (CP, NOM_VILLE) VALUES (?, ?)", {"22300", "L'Île-Grande"});

    TF_Data data;
    ASSERT_TRUE(data.DataModuleCreate(settings)) << data.ErrorDetail().toStdString();
    EXPECT_EQ(data.CheckVersion(), SchemaVersionCurrent);
    for (const char* table :
         {"BILAN", "DOCS", "POSTURO", "ANNOTATION", "VILLE", "CLEFS", "FPI", "BILANPARAM"}) {
        const auto& def = SchemaTable(table);
        QSqlQuery q = data.Query();
        // Compares all rows, distinct keys and non-null keys; COUNT of a column skips nulls. Keys
        // 3 and null would give 2, 1, 1, whereas 2, 2, 2 means that each row has a key of its own.
        // An empty table gives three zeros and passes.
        ASSERT_TRUE(q.exec("SELECT COUNT(*), COUNT(DISTINCT " + QuoteIdentifier(def.key) + "), COUNT(" +
                           QuoteIdentifier(def.key) + ") FROM " + QuoteIdentifier(def.table)));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), q.value(1).toInt()) << table;
        EXPECT_EQ(q.value(0).toInt(), q.value(2).toInt()) << table;
    }
    EXPECT_EQ(data.tVille->RecordCount(), 1);
    EXPECT_TRUE(data.tVille->Locate("NOM_VILLE", "L'Île-Grande"));
    QSqlQuery q = data.Query();
    ASSERT_TRUE(q.exec("SELECT PK_POST FROM POSTURO WHERE SITUATION = 'YO'"));
    ASSERT_TRUE(q.next());
    // The key that was there before the upgrade must not be renumbered, since other rows may refer
    // to it.
    EXPECT_EQ(q.value(0).toInt(), 3);

    // The upgraded tables work through the cursors.
    data.tVille->Append();
    data.tVille->SetField("NOM_VILLE", "Paris");
    data.tVille->Post();
    EXPECT_EQ(data.tVille->RecordCount(), 2);
    // Goes back to a row that dates from the old layout: deleting it must take that row alone and
    // leave the new one.
    data.tVille->Locate("NOM_VILLE", "L'Île-Grande");
    data.tVille->Delete();
    EXPECT_EQ(data.tVille->RecordCount(), 1);
    EXPECT_EQ(data.tVille->AsString("NOM_VILLE"), "Paris");
}

// The password column of an older database is widened for today's password hash; the rows
// it holds stay as they were.
TEST_F(SchemaUpgrade, PasswordColumnIsWidenedForTodaysHash) {
    Exec("INSERT INTO USERS (PK_USE, NOM, PASS_WD) VALUES (?, ?, ?)",
         {7, "MARTIN", "$p$AQIDBAUGPj1Jtyah24m_qsod"});
    // Longer than the old column's 30 characters, so it fits only once the column has been
    // widened.
    const QString hash(77, QChar('h'));
    {
        OpenConnection(settings, "width-probe");
        QSqlDatabase db = QSqlDatabase::database("width-probe", false);
        {
            QSqlQuery q(db);
            q.prepare("UPDATE USERS SET PASS_WD = ? WHERE PK_USE = 7");
            q.addBindValue(hash);
            // The failure is needed: if the value already fitted, the successful write after the
            // upgrade would prove nothing.
            EXPECT_FALSE(q.exec()) << "30 characters before the upgrade";
        }
        db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase("width-probe");
    TF_Data data;
    ASSERT_TRUE(data.DataModuleCreate(settings)) << data.ErrorDetail().toStdString();
    EXPECT_EQ(data.CheckVersion(), SchemaVersionCurrent);
    ASSERT_TRUE(data.tUser->Locate("PK_USE", 7));
    // Trimmed so that blanks padding the column do not count as a change to the stored value.
    EXPECT_EQ(data.tUser->AsString("PASS_WD").trimmed(), "$p$AQIDBAUGPj1Jtyah24m_qsod");
    data.tUser->Edit();
    data.tUser->SetField("PASS_WD", hash);
    data.tUser->Post();
    // Reads the value with a separate query, so the check sees what the database holds and not
    // what the cursor keeps in memory.
    QSqlQuery q = data.Query();
    ASSERT_TRUE(q.exec("SELECT PASS_WD FROM USERS WHERE PK_USE = 7"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), hash);
}

// An upgrade interrupted after some of its steps completes on the next opening.
TEST_F(SchemaUpgrade, InterruptedUpgradeCompletes) {
    Exec("INSERT INTO BILAN (FK_EXA) VALUES (?)", {7});
    // Leaves the tables at different stages: BILAN has its column and values, DOCS has the column
    // only, and the others have nothing. The upgrade must accept an existing sequence and column
    // and still do the rest.
    Exec("CREATE SEQUENCE ROW_ID_GEN");
    Exec("ALTER TABLE BILAN ADD ROW_ID INTEGER");
    Exec("UPDATE BILAN SET ROW_ID = NEXT VALUE FOR ROW_ID_GEN");
    Exec("ALTER TABLE DOCS ADD ROW_ID INTEGER");
    TF_Data data;
    ASSERT_TRUE(data.DataModuleCreate(settings)) << data.ErrorDetail().toStdString();
    EXPECT_EQ(data.CheckVersion(), SchemaVersionCurrent);
    EXPECT_EQ(data.tBilan->Def().key, "ROW_ID");
    QSqlQuery q = data.Query();
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM BILAN WHERE ROW_ID IS NOT NULL"));
    ASSERT_TRUE(q.next());
    // The row that was numbered before the interruption must still be there with a key.
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_F(SchemaUpgrade, DuplicateKeysStopTheUpgradeAndLoseNothing) {
    Exec("INSERT INTO POSTURO (PK_POST, SITUATION) VALUES (?, ?)", {3, "YO"});
    // The same key twice cannot become a unique row key, and the upgrade must not choose between
    // the two rows itself.
    Exec("INSERT INTO POSTURO (PK_POST, SITUATION) VALUES (?, ?)", {3, "YF"});
    {
        TF_Data data;
        EXPECT_FALSE(data.DataModuleCreate(settings));
        EXPECT_FALSE(data.Connected());
        // The detail has to name the table, so that the user can tell where the duplicates are.
        EXPECT_NE(data.ErrorDetail().indexOf("POSTURO"), -1) << data.ErrorDetail().toStdString();
    }
    // Once one duplicate is removed, the next opening must finish the upgrade from whatever state
    // the failed attempt left.
    Exec("DELETE FROM POSTURO WHERE SITUATION = ?", {"YF"});
    TF_Data data;
    ASSERT_TRUE(data.DataModuleCreate(settings)) << data.ErrorDetail().toStdString();
    EXPECT_EQ(data.CheckVersion(), SchemaVersionCurrent);
}

// A table that cannot be opened is reported as what it is, not as an old version.
TEST(DatabaseOpening, TableThatCannotBeOpenedIsSaidNotAVersionError) {
    QTemporaryDir tmp;
    const auto settings = TestDatabaseSettings(tmp.path());
    {
        TF_Data data;
        ASSERT_TRUE(data.DataModuleCreate(settings));
    }
    {
        // Dropped through a connection of its own, once no one uses the table.
        OpenConnection(settings, "vantri-test-drop");
        QSqlDatabase db = QSqlDatabase::database("vantri-test-drop", false);
        {
            QSqlQuery q(db);
            // The stored version stays current while PATIENT lacks a column the program expects,
            // so the version gate passes and opening the table fails.
            ASSERT_TRUE(q.exec("ALTER TABLE PATIENT DROP BIRTHPLACE")) << q.lastError().text().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("vantri-test-drop");
    TF_Data data;
    EXPECT_FALSE(data.DataModuleCreate(settings));
    EXPECT_FALSE(data.Connected());
    EXPECT_NE(data.ErrorMessage(), VersionErrorMessage);
    EXPECT_TRUE(data.ErrorDetail().contains("PATIENT")) << data.ErrorDetail().toStdString();
    EXPECT_EQ(data.ErrorMessage(), TablesErrorMessage(data.ErrorDetail()));
}

TEST(DateMask, DerivedFromTheShortDateFormat) {
    // Each day, month or year letter becomes a 9 and the separator stays, so the order of the
    // fields follows the format: dd/MM/yyyy gives 99/99/9999.
    EXPECT_EQ(DeriveDateMask("dd/MM/yyyy", '/'), "!99/99/9999;1;.");
    EXPECT_EQ(DeriveDateMask("yyyy-MM-dd", '-'), "!9999-99-99;1;.");
}

} // namespace

namespace {

TEST(DatabaseSettingsFile, MissingFileMeansEmbeddedInTheProgramFolder) {
    // With no value ScopedEnv leaves the variable unset, so credentials in the environment of
    // whoever runs the tests cannot replace the defaults checked here.
    const ScopedEnv noUser("ISC_USER", std::nullopt);
    const ScopedEnv noPassword("ISC_PASSWORD", std::nullopt);
    QTemporaryDir tmp;
    TIniFile ini(tmp.filePath("vantrid10.ini"));
    const auto s = ReadDatabaseSettings(ini, tmp.path() + "/");
    EXPECT_TRUE(s.Embedded());
    EXPECT_EQ(s.DatabasePath(), tmp.filePath("Data/DBVantri.fdb"));
    EXPECT_EQ(s.user, "SYSDBA");
    EXPECT_EQ(s.password, "") << "no password is assumed";
    EXPECT_EQ(ReadDateMask(ini, QLocale(QLocale::French, QLocale::France)), "");
    EXPECT_FALSE(QFile::exists(ini.FileName())); // reading never creates the file
}

TEST(DatabaseSettingsFile, ServerAndFolderFromMain) {
    const ScopedEnv noPassword("ISC_PASSWORD", std::nullopt);
    QTemporaryDir tmp;
    TIniFile ini(tmp.filePath("vantrid10.ini"));
    testsettings::WriteSetting(tmp.path(), datasettings::ServerName, QStringLiteral("cabinet-01"));
    testsettings::WriteSetting(tmp.path(), datasettings::ServerPort, 3051);
    testsettings::WriteSetting(tmp.path(), datasettings::ServerPassword, QStringLiteral("s3cr'et"));
    struct Case {
        // Drive, Unix and network share paths count as absolute on every platform and are kept as
        // written; only a relative name such as Base is placed under the program folder.
        const char* dirDB;
        QString expected;
    } cases[] = {{"D:\\Vantri\\Data", "D:\\Vantri\\Data"},
                 {"/srv/vantri", "/srv/vantri"},
                 {"\\\\nas\\vantri", "\\\\nas\\vantri"},
                 {"Base", tmp.filePath("Base")}};
    for (const auto& c : cases) {
        // The same ini object is used for all cases, so each reading must pick up the value just
        // written to the file.
        testsettings::WriteSetting(tmp.path(), datasettings::DirDB, QString::fromUtf8(c.dirDB));
        const auto s = ReadDatabaseSettings(ini, tmp.path() + "/");
        EXPECT_FALSE(s.Embedded());
        EXPECT_EQ(s.host, "cabinet-01");
        EXPECT_EQ(s.port, 3051);
        EXPECT_EQ(s.password, "s3cr'et");
        EXPECT_EQ(s.dataFolder, c.expected);
    }
}

// The server's credentials as the Firebird client's own tools take them: ISC_USER and
// ISC_PASSWORD of the environment; a password an older installation keeps in the settings
// file only when the environment has none.
TEST(DatabaseSettingsFile, ServerCredentialsFromTheEnvironmentFirst) {
    struct Case {
        // An unset variable is nullopt, which is not the same as one set to a blank value. A user
        // name of blanks counts as none and gives SYSDBA; a password in the environment wins over
        // the file, so "from-env" beats "kept".
        std::optional<QByteArray> user, password;
        const char* inFile; // nullptr: no key
        const char* expectedUser;
        const char* expectedPassword;
    } cases[] = {
        {std::nullopt, std::nullopt, nullptr, "SYSDBA", ""},
        {std::nullopt, std::nullopt, "kept", "SYSDBA", "kept"},
        {std::nullopt, QByteArray("from-env"), "kept", "SYSDBA", "from-env"},
        {QByteArray("cabinet"), QByteArray("p@ss word"), nullptr, "cabinet", "p@ss word"},
        {QByteArray("  "), QByteArray(""), "kept", "SYSDBA", ""},
    };
    for (const auto& c : cases) {
        QTemporaryDir tmp;
        TIniFile ini(tmp.filePath("vantrid10.ini"));
        testsettings::WriteSetting(tmp.path(), datasettings::ServerName, QStringLiteral("cabinet-01"));
        if (c.inFile)
            testsettings::WriteSetting(tmp.path(), datasettings::ServerPassword, QString::fromUtf8(c.inFile));
        // Set anew in each pass and undone at its end, so one case does not affect the next.
        const ScopedEnv user("ISC_USER", c.user);
        const ScopedEnv password("ISC_PASSWORD", c.password);
        const auto s = ReadDatabaseSettings(ini, tmp.path() + "/");
        EXPECT_EQ(s.user, c.expectedUser) << c.user.value_or("(unset)").constData();
        EXPECT_EQ(s.password, c.expectedPassword) << c.password.value_or("(unset)").constData();
    }
}

TEST(DatabaseSettingsFile, DateMaskDerivedOnceAndKept) {
    QTemporaryDir tmp;
    TIniFile ini(tmp.filePath("vantrid10.ini"));
    // Writing any setting creates the file. The mask is then derived from the locale and stored in
    // it, whereas with no file at all nothing is written.
    testsettings::WriteSetting(tmp.path(), datasettings::DirDB, QStringLiteral("Data"));
    EXPECT_EQ(ReadDateMask(ini, QLocale(QLocale::French, QLocale::France)), "!99/99/9999;1;.");
    EXPECT_EQ(ini.ReadString("Main", "DateMask", ""), "!99/99/9999;1;.");
    testsettings::WriteSetting(tmp.path(), datasettings::DateMask, QStringLiteral("!99.99.99;1;_"));
    // The locale would still give the four-digit year mask, so this result shows that a stored
    // mask wins and is not overwritten.
    EXPECT_EQ(ReadDateMask(ini, QLocale(QLocale::French, QLocale::France)), "!99.99.99;1;_");
    EXPECT_EQ(ini.ReadString("Main", "DateMask", ""), "!99.99.99;1;_");
}

} // namespace

namespace {

// A new installation: no settings file, no database; the module starts embedded and creates
// the database in the program folder's "Data".
TEST(DatabaseSettingsFile, FreshInstallationStartsWithoutSetUp) {
    QTemporaryDir tmp;
    // DataModuleCreate without arguments finds its settings through ExePath and IniFileName, so
    // both must be set before the call.
    ExePath = tmp.path() + "/";
    IniFileName = "vantrid10.ini";
    {
        TF_Data data;
        EXPECT_TRUE(data.DataModuleCreate()) << data.ErrorDetail().toStdString();
        EXPECT_TRUE(data.Settings().Embedded());
        EXPECT_TRUE(QFile::exists(tmp.filePath("Data/DBVantri.fdb")));
        EXPECT_EQ(data.DateMask, "");
    }
}

} // namespace

namespace {

class TwoPrograms : public DatabaseFixture {};

// Two connections on one database (two workstations on a server, or two modules of one
// program embedded): an edit of a row that the other one deleted fails with a clear error
// instead of writing nothing silently.
TEST_F(TwoPrograms, EditOfARowDeletedMeanwhile) {
    AddRow(*data->tPat, {{"NOM", "PARTAGE"}});
    TF_Data other;
    // Opened after the row was added, so this second module has the row loaded when the first one
    // deletes it.
    ASSERT_TRUE(other.DataModuleCreate(settings)) << other.ErrorDetail().toStdString();
    ASSERT_EQ(other.tPat->RecordCount(), 1);
    other.tPat->Edit();
    other.tPat->SetField("PRENOM", "Jean");
    data->tPat->Delete();
    EXPECT_THROW(other.tPat->Post(), TDatabaseError);
    // The failed Post leaves the edit open, so the typed values are not lost; the caller has to
    // cancel before refreshing.
    EXPECT_EQ(other.tPat->State(), TDataTable::dsEdit);
    other.tPat->Cancel();
    other.tPat->Refresh();
    EXPECT_TRUE(other.tPat->IsEmpty());
}

// Embedded, the file belongs to one process at a time: another program cannot open it
// while it is open here.
TEST_F(TwoPrograms, AnotherProcessCannotOpenAnEmbeddedDatabase) {
    if (!settings.Embedded()) GTEST_SKIP() << "embedded only";
    const QString gfix = QStandardPaths::findExecutable("gfix");
    ASSERT_FALSE(gfix.isEmpty());
    // Returns the exit code of a full validation by gfix. The wait uses EXPECT because
    // GoogleTest's ASSERT cannot be used in a function that returns a value.
    auto run = [&] {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(gfix, {"-v", "-full", "-user", settings.user, settings.ConnectionString()});
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitCode();
    };
    EXPECT_NE(run(), 0);
    // Closing the module releases the file. The same command then succeeds, which shows that the
    // first failure came from the open database and not from the tool or its arguments.
    data.reset();
    EXPECT_EQ(run(), 0);
}

} // namespace
