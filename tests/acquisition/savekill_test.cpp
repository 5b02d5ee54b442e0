// A program killed while it stores a dynamic measurement (row, payload, turned payload)
// leaves no half-written measurement: gfix finds the database valid and every row holds
// the finished, turned measurement of its seed.
#include "acquisition/savemesure.h"
#include "app/kill_util.h"
#include "mesure_fixture.h"
#include "results/openmeasurement.h"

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
        OpenMeasurement().InitFromType("D");
        auto feet = Feet(next);
        OpenMeasurement().Dynamic()->SampleLeft = std::move(feet->SampleLeft);
        OpenMeasurement().Dynamic()->SampleRight = std::move(feet->SampleRight);
        RescaleFeet(*OpenMeasurement().Dynamic(), false);
        TMesureValues v;
        v.nbImage = kFrames;
        v.idPla = 1521;
        v.note = QStringLiteral("mesure d'essai %1").arg(next); // the seed
        std::printf("saving %d\n", next);
        std::fflush(stdout);
        StoreMesure(data, OpenMeasurement(), TMesKind::Dynamic, v, [] {
            OrientFeet(*OpenMeasurement().Dynamic(), true, true);
            OpenMeasurement().SaveToDB();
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
        const int saved = KillDuringSave("SaveKill.ChildStoresDynamicMeasurements",
                                         "VANTRI_SAVEKILL_CHILD_DB", folder, fraction, saveMs);
        ASSERT_GE(saved, 0);
        EXPECT_GT(saved, savedBefore);
        savedBefore = saved;

        ExpectValidAfterKill(gfix, settings);

        TF_Data data;
        ASSERT_TRUE(data.DataModuleCreate(settings)) << data.ErrorDetail().toStdString();
        std::map<int, bool> intact;
        for (int i = 0; i < data.tMes->RecordCount(); ++i) {
            data.tMes->MoveTo(i);
            const int seed = Seed(*data.tMes);
            gTblAcquisition = data.tMes.get();
            const auto acq = TgAcquisition::GetAcqFromDB();
            gTblAcquisition = nullptr;
            intact[seed] =
                data.tMes->AsString("TYPE") == "D" && TgAcquisition::Payload(*acq) == FinishedPayload(seed);
        }
        for (int n = 1; n <= saved; ++n)
            EXPECT_TRUE(intact.count(n) && intact[n]) << "measurement " << n;
        for (const auto& [n, ok] : intact)
            EXPECT_TRUE(ok) << "measurement " << n << " is half written";
        // The rows are the measurements 1 .. n without a gap (the child may have committed
        // one or two more than the parent had read when it killed it).
        EXPECT_EQ(intact.empty() ? 0 : intact.rbegin()->first, static_cast<int>(intact.size()));
    }
}

} // namespace
