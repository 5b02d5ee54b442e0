#pragma once
// Database fixtures of the shell tests: a fresh database in a temporary folder, embedded by
// default, or on the test Firebird server when VANTRI_TEST_FBSERVER_DIR names the folder
// where the server fixture left its "port" and "password".
#include "app/db/database.h"
#include "app/db/databaseconnection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <memory>

inline bool TestServerMode() {
    return !qEnvironmentVariableIsEmpty("VANTRI_TEST_FBSERVER_DIR");
}

inline TDatabaseSettings TestDatabaseSettings(const QString& dataFolder) {
    TDatabaseSettings s;
    s.dataFolder = dataFolder;
    if (TestServerMode()) {
        const QDir dir(qEnvironmentVariable("VANTRI_TEST_FBSERVER_DIR"));
        auto read = [&](const char* name) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "test server file missing: " << name;
            return QString::fromUtf8(f.readAll()).trimmed();
        };
        // The server creates database files but not folders; its folders are local here.
        QDir().mkpath(dataFolder);
        s.host = QStringLiteral("127.0.0.1");
        s.port = read("port").toInt();
        s.password = read("password");
    }
    return s;
}

// The path of a new embedded database as the program creates it (CreateDatabase), made once
// for this build of this test program and kept beside it: CTest runs every test in a process
// of its own, and each would otherwise create the same database again. The file is named
// after the program's build time, so a rebuild (a schema that changed) makes it anew; it is
// made under a temporary name and renamed, so that tests running side by side never copy a
// part of it. Empty when it could not be made.
inline QString NewDatabaseMadeOnce() {
    static const QString path = []() -> QString {
        const QFileInfo program(QCoreApplication::applicationFilePath());
        const QDir folder(program.absolutePath() + QStringLiteral("/new-databases"));
        const QString prefix = program.fileName() + QLatin1Char('-');
        const QString name =
            prefix + QString::number(program.lastModified().toMSecsSinceEpoch()) + QStringLiteral(".fdb");
        if (folder.exists(name)) return folder.filePath(name);
        if (!QDir().mkpath(folder.path())) {
            ADD_FAILURE() << "cannot create " << folder.path().toStdString();
            return QString();
        }
        QTemporaryDir made(folder.filePath(QStringLiteral("making-XXXXXX")));
        TDatabaseSettings s;
        s.dataFolder = made.path();
        try {
            CreateDatabase(s);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            return QString();
        }
        // The databases of earlier builds go.
        for (const QString& old : folder.entryList({prefix + QStringLiteral("*.fdb")}, QDir::Files))
            if (old != name) QFile::remove(folder.filePath(old));
        if (::rename(QFile::encodeName(s.DatabasePath()).constData(),
                     QFile::encodeName(folder.filePath(name)).constData()) != 0) {
            ADD_FAILURE() << "cannot rename " << s.DatabasePath().toStdString();
            return QString();
        }
        return folder.filePath(name);
    }();
    return path;
}

// A temporary data folder and a database module connected to a new database in it. Embedded,
// the new database is a copy of the one NewDatabaseMadeOnce made; on the server, and where
// the fixture says so (the tests of the creation), the module creates it.
class DatabaseFixture : public ::testing::Test {
protected:
    // Whether the test's new database is created by the module itself.
    virtual bool CreatesTheDatabase() const { return false; }

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        settings = TestDatabaseSettings(tmp.filePath("data"));
        if (settings.Embedded() && !CreatesTheDatabase()) {
            const QString made = NewDatabaseMadeOnce();
            ASSERT_FALSE(made.isEmpty());
            ASSERT_TRUE(QDir().mkpath(settings.dataFolder));
            ASSERT_TRUE(QFile::copy(made, settings.DatabasePath()));
        }
        data = std::make_unique<TF_Data>();
        ASSERT_TRUE(data->DataModuleCreate(settings)) << data->ErrorDetail().toStdString();
    }
    void Reopen() {
        data.reset();
        data = std::make_unique<TF_Data>();
        ASSERT_TRUE(data->DataModuleCreate(settings)) << data->ErrorDetail().toStdString();
    }
    // Appends and posts a row; `fields` are column / value pairs.
    static QVariant AddRow(TDataTable& t, std::initializer_list<std::pair<const char*, QVariant>> fields) {
        t.Append();
        for (const auto& [name, value] : fields)
            t.SetField(name, value);
        t.Post();
        return t.KeyValue();
    }
    int Count(const QString& table, const QString& where = {}, const QVariantList& params = {}) {
        QSqlQuery q = data->Query();
        EXPECT_TRUE(q.prepare("SELECT COUNT(*) FROM " + QuoteIdentifier(table) +
                              (where.isEmpty() ? "" : " WHERE " + where)));
        for (const auto& p : params)
            q.addBindValue(p);
        EXPECT_TRUE(q.exec());
        return q.next() ? q.value(0).toInt() : -1;
    }

    QTemporaryDir tmp;
    TDatabaseSettings settings;
    std::unique_ptr<TF_Data> data;
};
