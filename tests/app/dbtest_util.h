#pragma once
// Database fixtures of the shell tests: a fresh database in a temporary folder, embedded by
// default, or on the test Firebird server when VANTRI_TEST_FBSERVER_DIR names the folder
// where the server fixture left its "port" and "password".
#include "app/db/database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

// A temporary data folder and a database module connected to a new database in it.
class DatabaseFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        settings = TestDatabaseSettings(tmp.filePath("data"));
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
