// A process killed in the middle of saving a measurement leaves the database valid
// (gfix -v -full finds nothing) and every measurement saved before intact.
#include "dbtest_util.h"
#include "model/acquisition.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <map>

namespace {

// A posture recording of 64 x 64 cells at 100 Hz, long enough for the kill to land inside
// the save; its cells depend on the seed only.
constexpr int kFrames = 1500;

std::unique_ptr<TAcqPosturo> Posture(int seed) {
    auto acq = std::make_unique<TAcqPosturo>();
    quint64 x = 0x9E3779B97F4A7C15ull * static_cast<quint64>(seed + 1);
    for (int f = 0; f < kFrames; ++f) {
        auto s = std::make_unique<TSample>();
        s->SetBuffer(64, 64, 7.5f, 7.5f);
        for (std::size_t i = 0; i < s->Buffer.size(); i += 8) {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            memcpy(s->Buffer.data() + i, &x, 8);
        }
        acq->SampleList.Add(std::move(s));
    }
    return acq;
}

QByteArray PosturePayload(int seed) {
    return TgAcquisition::Payload(*Posture(seed));
}

// Output of `gfix -v -full` on the database (empty when it finds nothing).
QString Validate(const QString& gfix, const TDatabaseSettings& settings) {
    QProcess check;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!settings.Embedded()) env.insert("ISC_PASSWORD", settings.password);
    check.setProcessEnvironment(env);
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(gfix, {"-v", "-full", "-user", settings.user, settings.ConnectionString()});
    EXPECT_TRUE(check.waitForFinished(120000));
    EXPECT_EQ(check.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(check.exitCode(), 0);
    return QString::fromLocal8Bit(check.readAll()).trimmed();
}

// The child: saves measurements with large payloads until it is killed, saying on its
// standard output when each save starts and when it has been committed.
TEST(DatabaseKill, ChildWriter) {
    const QString folder = qEnvironmentVariable("VANTRI_KILL_CHILD_DB");
    if (folder.isEmpty()) GTEST_SKIP() << "child process of KilledDuringSave";
    TF_Data data;
    ASSERT_TRUE(data.DataModuleCreate(TestDatabaseSettings(folder))) << data.ErrorDetail().toStdString();
    int next = 0;
    for (int i = 0; i < data.tMes->RecordCount(); ++i) {
        data.tMes->MoveTo(i);
        next = std::max(next, data.tMes->AsInteger("FLAG2"));
    }
    gTblAcquisition = data.tMes.get();
    int saving = 0;
    data.tMes->BeforePost = [&saving](TDataTable&) {
        std::printf("saving %d\n", saving); // the payload is compressed, the write starts
        std::fflush(stdout);
    };
    for (++next;; ++next) {
        saving = next;
        TgAcquisition::ClearInstance();
        TgAcquisition::InitFromType("P");
        gAcqPosturo->SampleList = std::move(Posture(next)->SampleList);
        data.tMes->Append();
        data.tMes->SetField("TYPE", "P");
        data.tMes->SetField("NBIMAGE", kFrames);
        data.tMes->SetField("FLAG2", next); // the seed of the recording
        data.tMes->SetField("FREQUENCE", 100);
        data.tMes->SetField("ID_PLA", 1521); // a 64 x 64 plate
        data.tMes->SetField("NOTE", "mesure d'essai");
        TgAcquisition::SaveToDB();
        std::printf("saved %d\n", next);
        std::fflush(stdout);
    }
}

TEST(DatabaseKill, KilledDuringSaveLeavesAValidDatabaseWithPreviousRows) {
    if (!qEnvironmentVariableIsEmpty("VANTRI_KILL_CHILD_DB")) GTEST_SKIP();
    const QString gfix = QStandardPaths::findExecutable("gfix");
    ASSERT_FALSE(gfix.isEmpty()) << "gfix (firebird3.0-utils) not installed";
    QTemporaryDir tmp;
    const QString folder = tmp.filePath("data");
    const TDatabaseSettings settings = TestDatabaseSettings(folder);
    {
        TF_Data data;
        ASSERT_TRUE(data.DataModuleCreate(settings)) << data.ErrorDetail().toStdString();
        data.tPat->Append();
        data.tPat->SetField("NOM", "O'NEILL");
        data.tPat->Post();
        data.tExa->Append();
        data.tExa->Post();
    }

    int savedBefore = 0;
    qint64 saveMs = 200;
    const double fractions[] = {0.15, 0.5, 0.85};
    for (double fraction : fractions) {
        SCOPED_TRACE(fraction);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VANTRI_KILL_CHILD_DB", folder);
        // The child runs the writer alone, whichever shard of the suite this run is.
        env.remove("GTEST_TOTAL_SHARDS");
        env.remove("GTEST_SHARD_INDEX");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DatabaseKill.ChildWriter"});
        ASSERT_TRUE(child.waitForStarted());

        // Wait for one committed save (to time it), then kill at a fraction of a save.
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
        ASSERT_TRUE(killed) << child.readAllStandardError().toStdString();
        child.waitForFinished();
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        EXPECT_GT(saved, savedBefore);
        savedBefore = saved;

        // An embedded engine killed while writing a blob leaves the pages it had allocated for
        // it unlinked, and may leave a pointer page's flags stale: gfix reports these as
        // warnings (never errors) and frees them, a pass at a time. No error may ever be
        // reported, and validation must come to find nothing at all.
        QString report;
        for (int pass = 0; pass < 4; ++pass) {
            report = Validate(gfix, settings);
            if (report.isEmpty()) break;
            for (const QString& line : report.split('\n', Qt::SkipEmptyParts)) {
                const QString l = line.trimmed();
                EXPECT_TRUE(l == "Summary of validation errors" || l.contains(" warnings"))
                    << report.toStdString();
            }
        }
        EXPECT_EQ(report.toStdString(), "");

        TF_Data data;
        ASSERT_TRUE(data.DataModuleCreate(settings)) << data.ErrorDetail().toStdString();
        std::map<int, bool> intact;
        for (int i = 0; i < data.tMes->RecordCount(); ++i) {
            data.tMes->MoveTo(i);
            const int n = data.tMes->AsInteger("FLAG2");
            gTblAcquisition = data.tMes.get();
            const auto acq = TgAcquisition::GetAcqFromDB();
            gTblAcquisition = nullptr;
            intact[n] = TgAcquisition::Payload(*acq) == PosturePayload(n) &&
                        data.tMes->AsString("NOTE") == "mesure d'essai";
        }
        for (int n = 1; n <= saved; ++n)
            EXPECT_TRUE(intact.count(n) && intact[n]) << "measurement " << n;
        for (const auto& [n, ok] : intact)
            EXPECT_TRUE(ok) << "measurement " << n;
        EXPECT_LE(static_cast<int>(intact.size()), saved + 1);
    }
}

} // namespace
