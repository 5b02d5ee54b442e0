// A process killed in the middle of saving a measurement leaves the database valid
// (gfix -v -full finds nothing) and every measurement saved before intact.
#include "dbtest_util.h"
#include "kill_util.h"
#include "model/acquisition.h"
#include "results/openmeasurement.h"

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
        OpenMeasurement().Clear();
        OpenMeasurement().InitFromType("P");
        OpenMeasurement().Posture()->SampleList = std::move(Posture(next)->SampleList);
        data.tMes->Append();
        data.tMes->SetField("TYPE", "P");
        data.tMes->SetField("NBIMAGE", kFrames);
        data.tMes->SetField("FLAG2", next); // the seed of the recording
        data.tMes->SetField("FREQUENCE", 100);
        data.tMes->SetField("ID_PLA", 1521); // a 64 x 64 plate
        data.tMes->SetField("NOTE", "mesure d'essai");
        OpenMeasurement().SaveToDB();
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
        const int saved =
            KillDuringSave("DatabaseKill.ChildWriter", "VANTRI_KILL_CHILD_DB", folder, fraction, saveMs);
        ASSERT_GE(saved, 0);
        EXPECT_GT(saved, savedBefore);
        savedBefore = saved;

        ExpectValidAfterKill(gfix, settings);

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
