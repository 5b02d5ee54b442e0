#pragma once
// Pieces of the tests that kill a program in the middle of a save: the child test run as a
// process of its own, killed at a fraction of the time a save takes, and the database
// checked with gfix afterwards.
#include "app/db/databaseconnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

// Output of `gfix -v -full` on the database (empty when it finds nothing). A server lets
// validation run only on a database nobody else is attached to: the attachment of a client
// that was just killed stays until the server has seen its connection close, which is
// waited for.
inline QString GfixValidate(const QString& gfix, const TDatabaseSettings& settings) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QProcess check;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!settings.Embedded()) env.insert("ISC_PASSWORD", settings.password);
        check.setProcessEnvironment(env);
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(gfix, {"-v", "-full", "-user", settings.user, settings.ConnectionString()});
        EXPECT_TRUE(check.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(check.readAll()).trimmed();
        if (!settings.Embedded() && check.exitCode() != 0 &&
            out.contains("secondary server attachments cannot validate databases") &&
            waited.elapsed() < 30000) {
            QThread::msleep(100);
            continue;
        }
        EXPECT_EQ(check.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(check.exitCode(), 0);
        return out;
    }
}

// An embedded engine killed while writing a blob leaves the pages it had allocated for it
// unlinked, and may leave a pointer page's flags stale: gfix reports these as warnings
// (never errors) and frees them, a pass at a time. No error may ever be reported, and
// validation must come to find nothing at all.
inline void ExpectValidAfterKill(const QString& gfix, const TDatabaseSettings& settings) {
    QString report;
    for (int pass = 0; pass < 4; ++pass) {
        report = GfixValidate(gfix, settings);
        if (report.isEmpty()) break;
        for (const QString& line : report.split('\n', Qt::SkipEmptyParts)) {
            const QString l = line.trimmed();
            EXPECT_TRUE(l == "Summary of validation errors" || l.contains(" warnings"))
                << report.toStdString();
        }
    }
    EXPECT_EQ(report.toStdString(), "");
}

// Runs this test program's test `filter` as a child with `envName` = `folder`. The child
// prints "saving <n>" when a save starts and "saved <n>" once it is committed. After one
// committed save (which times a save into saveMs), the next save is killed after
// `fraction` of that time. Returns the last committed number, or -1 when no kill happened.
inline int KillDuringSave(const QString& filter, const char* envName, const QString& folder, double fraction,
                          qint64& saveMs) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(envName, folder);
    // The child runs the writer alone, whichever shard of the suite this run is.
    env.remove("GTEST_TOTAL_SHARDS");
    env.remove("GTEST_SHARD_INDEX");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
    if (!child.waitForStarted()) return -1;
    int saved = 0;
    QElapsedTimer clock, total;
    total.start();
    bool killed = false;
    QByteArray pending;
    while (!killed && total.elapsed() < 120000) {
        if (!child.waitForReadyRead(1000) && child.state() != QProcess::Running) break;
        pending += child.readAllStandardOutput();
        qsizetype eol;
        while ((eol = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(eol).trimmed();
            pending.remove(0, eol + 1);
            if (line.startsWith("saving ")) {
                if (saved > 0) {
                    QThread::msleep(static_cast<unsigned long>(saveMs * fraction));
                    child.kill();
                    killed = true;
                    break;
                }
                clock.start();
            } else if (line.startsWith("saved ")) {
                saved = line.mid(6).toInt();
                saveMs = std::max<qint64>(clock.elapsed(), 1);
            }
        }
    }
    if (!killed) {
        ADD_FAILURE() << "the child was not killed: " << child.readAllStandardError().toStdString();
        child.kill();
        child.waitForFinished();
        return -1;
    }
    child.waitForFinished();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    return saved;
}
