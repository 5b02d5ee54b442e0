// A program killed while it stores a dynamic measurement (row, payload, turned payload)
// leaves no half-written measurement: gfix finds the database valid and every row holds
// the finished, turned measurement of its seed.
#include "mesure_fixture.h"
#include "acquisition/savemesure.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>
#include <map>

namespace {

constexpr int kFrames = 600;

// Two feet of 64 x 64 frames whose cells depend on the seed only; the left foot walks
// right, the right foot left, so that each is turned its own way.
std::unique_ptr<TAcqDynamique> Feet(int seed) {
    auto acq = std::make_unique<TAcqDynamique>();
    quint64 x = 0x9E3779B97F4A7C15ull * static_cast<quint64>(seed + 1);
    for (int foot = 0; foot < 2; ++foot)
        for (int f = 0; f < kFrames; ++f) {
            auto s = std::make_unique<TSample>();
            s->SetBuffer(64, 64, 7.5f, 7.5f);
            const int col = foot == 0 ? 2 + f * 50 / kFrames : 60 - f * 50 / kFrames;
            for (int y = 10; y < 50; ++y)
                for (int c = col; c < col + 3; ++c) {
                    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
                    s->Buffer[std::size_t(y * 64 + c)] = std::uint8_t(20 + x % 200);
                }
            (foot == 0 ? acq->SampleLeft : acq->SampleRight).Add(std::move(s));
        }
    return acq;
}

// The seed of a stored row, from its note.
int Seed(TDataTable& mes) {
    return mes.AsString("NOTE").section(' ', -1).toInt();
}

// The payload a finished save of that seed stores.
QByteArray FinishedPayload(int seed) {
    auto acq = Feet(seed);
    RescaleFeet(*acq, false);
    OrientFeet(*acq, true, true);
    return TgAcquisition::Payload(*acq);
}

QString Validate(const QString& gfix, const TDatabaseSettings& settings) {
    QProcess check;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!settings.Embedded()) env.insert("ISC_PASSWORD", settings.password);
    check.setProcessEnvironment(env);
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(gfix, {"-v", "-full", "-user", settings.user, settings.ConnectionString()});
    EXPECT_TRUE(check.waitForFinished(120000));
    EXPECT_EQ(check.exitCode(), 0);
    return QString::fromLocal8Bit(check.readAll()).trimmed();
}

// The child: stores dynamic measurements until it is killed, saying when each save starts
// and when it has been committed.
TEST(SaveKill, ChildStoresDynamicMeasurements) {
    const QString folder = qEnvironmentVariable("VANTRI_SAVEKILL_CHILD_DB");
    if (folder.isEmpty()) GTEST_SKIP() << "child process of KilledDuringASave";
    TF_Data data;
    ASSERT_TRUE(data.DataModuleCreate(TestDatabaseSettings(folder))) << data.ErrorDetail().toStdString();
    int next = 0;
    for (int i = 0; i < data.tMes->RecordCount(); ++i) {
        data.tMes->MoveTo(i);
        next = std::max(next, Seed(*data.tMes));
    }
    for (++next;; ++next) {
        TgAcquisition::InitFromType("D");
        auto feet = Feet(next);
        gAcqDynamique->SampleLeft = std::move(feet->SampleLeft);
        gAcqDynamique->SampleRight = std::move(feet->SampleRight);
        RescaleFeet(*gAcqDynamique, false);
        TMesureValues v;
        v.nbImage = kFrames;
        v.idPla = 1521;
        v.note = QStringLiteral("mesure d'essai %1").arg(next); // the seed
        std::printf("saving %d\n", next);
        std::fflush(stdout);
        StoreMesure(data, TMesKind::Dynamic, v, [] {
            OrientFeet(*gAcqDynamique, true, true);
            TgAcquisition::SaveToDB();
        });
        std::printf("saved %d\n", next);
        std::fflush(stdout);
    }
}

TEST(SaveKill, KilledDuringASaveLeavesNoHalfWrittenMeasurement) {
    if (!qEnvironmentVariableIsEmpty("VANTRI_SAVEKILL_CHILD_DB")) GTEST_SKIP();
    const QString gfix = QStandardPaths::findExecutable("gfix");
    ASSERT_FALSE(gfix.isEmpty()) << "gfix (firebird3.0-utils) not installed";
    QTemporaryDir tmp;
    const QString folder = tmp.filePath("data");
    const TDatabaseSettings settings = TestDatabaseSettings(folder);
    {
        TF_Data data;
        ASSERT_TRUE(data.DataModuleCreate(settings)) << data.ErrorDetail().toStdString();
        data.tPat->Append();
        data.tPat->SetField("NOM", "DURAND");
        data.tPat->Post();
        data.tExa->Append();
        data.tExa->Post();
    }
    int savedBefore = 0;
    qint64 saveMs = 300;
    for (double fraction : {0.2, 0.55, 0.9}) {
        SCOPED_TRACE(fraction);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VANTRI_SAVEKILL_CHILD_DB", folder);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SaveKill.ChildStoresDynamicMeasurements"});
        ASSERT_TRUE(child.waitForStarted());
        int saved = 0;
        bool killed = false;
        QElapsedTimer clock, total;
        total.start();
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
        EXPECT_GT(saved, savedBefore);
        savedBefore = saved;

        // gfix may free pages an interrupted blob write had allocated (warnings, a pass at
        // a time); it never reports an error and comes to find nothing.
        QString report;
        for (int pass = 0; pass < 4; ++pass) {
            report = Validate(gfix, settings);
            if (report.isEmpty()) break;
            for (const QString& line : report.split('\n', Qt::SkipEmptyParts)) {
                const QString l = line.trimmed();
                EXPECT_TRUE(l == "Summary of validation errors" || l.contains(" warnings")) << report.toStdString();
            }
        }
        EXPECT_EQ(report.toStdString(), "");

        TF_Data data;
        ASSERT_TRUE(data.DataModuleCreate(settings)) << data.ErrorDetail().toStdString();
        std::map<int, bool> intact;
        for (int i = 0; i < data.tMes->RecordCount(); ++i) {
            data.tMes->MoveTo(i);
            const int seed = Seed(*data.tMes);
            gTblAcquisition = data.tMes.get();
            const auto acq = TgAcquisition::GetAcqFromDB();
            gTblAcquisition = nullptr;
            intact[seed] = data.tMes->AsString("TYPE") == "D" && TgAcquisition::Payload(*acq) == FinishedPayload(seed);
        }
        for (int n = 1; n <= saved; ++n)
            EXPECT_TRUE(intact.count(n) && intact[n]) << "measurement " << n;
        for (const auto& [n, ok] : intact)
            EXPECT_TRUE(ok) << "measurement " << n << " is half written";
        EXPECT_LE(static_cast<int>(intact.size()), saved + 1);
    }
}

} // namespace
