// A database on a disk that fills up: the write is refused with a message in French, the
// engine's words go to the trace, and what was stored before stays whole.
#include "app/db/database.h"
#include "app/db/schema.h"
#include "app/dbtest_util.h"
#include "app/kill_util.h"
#include "common/tinydisk.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

TEST(DatabaseFullDisk, WriteIsRefusedInFrenchAndNothingStoredIsLost) {
    const QString gfix = QStandardPaths::findExecutable("gfix");
    ASSERT_FALSE(gfix.isEmpty()) << "gfix (firebird3.0-utils) not installed";
    QTemporaryDir tmp;
    // The database is made on an ordinary disk, then moved to a small one with little room left.
    const TDatabaseSettings made = TestDatabaseSettings(tmp.filePath("made"));
    {
        TF_Data data;
        ASSERT_TRUE(data.DataModuleCreate(made)) << data.ErrorDetail().toStdString();
        data.tPat->Append();
        data.tPat->SetField("NOM", "DURAND");
        data.tPat->Post();
    }
    const qint64 size = QFileInfo(made.DatabasePath()).size();
    ASSERT_GT(size, 0);
    TTinyDisk disk(int(size / 1024) + 192);
    SKIP_WITHOUT_TINY_DISK(disk);
    const TDatabaseSettings small = TestDatabaseSettings(disk.Path());
    ASSERT_TRUE(QFile::copy(made.DatabasePath(), small.DatabasePath()));

    {
        TF_Data data;
        ASSERT_TRUE(data.DataModuleCreate(small)) << data.ErrorDetail().toStdString();
        // A note larger than the room left.
        QString note;
        QRandomGenerator random(3);
        while (note.size() < (1 << 20))
            note += QString::number(random.generate64(), 36);
        data.tPat->Append();
        data.tPat->SetField("NOM", "MARTIN");
        data.tPat->SetField("NOTE", note);
        try {
            data.tPat->Post();
            FAIL() << "a note larger than the disk was stored";
        } catch (const TDatabaseFullError& e) {
            const QString what = QString::fromUtf8(e.what());
            EXPECT_TRUE(what.startsWith(QStringLiteral("Le disque de la base de données est plein")))
                << e.what();
            for (const char* english : {"No space", "I/O error", "BLOB", "write"})
                EXPECT_FALSE(what.contains(QLatin1String(english))) << e.what();
        } catch (const std::exception& e) {
            FAIL() << "not told as a full disk: " << e.what();
        }
        if (data.tPat->State() != TDataTable::dsBrowse) data.tPat->Cancel();
    }
    ExpectValidAfterKill(gfix, small);
    TF_Data data;
    ASSERT_TRUE(data.DataModuleCreate(small)) << data.ErrorDetail().toStdString();
    ASSERT_EQ(data.tPat->RecordCount(), 1);
    data.tPat->MoveTo(0);
    EXPECT_EQ(data.tPat->AsString("NOM"), "DURAND");
}

} // namespace
