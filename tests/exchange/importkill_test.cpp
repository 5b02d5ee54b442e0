// A program killed while it imports an exchange archive: the next start leaves no extraction
// folder, no marked copy and no media file that no row names, and the database stays sound.
#include "app/db/leftovers.h"
#include "app/kill_util.h"
#include "exchange_fixture.h"
#include "model/globals.h"

#include <QDirIterator>
#include <QStandardPaths>

#include <cstdio>

namespace {

const char* const kChildEnv = "VANTRI_IMPORTKILL_CHILD";

QStringList FilesIn(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The child: imports the archive again and again, each time as a new patient.
TEST(ImportKillChild, ImportsArchives) {
    const QString root = qEnvironmentVariable(kChildEnv);
    if (root.isEmpty()) GTEST_SKIP() << "child process of KilledDuringAnImport";
    ExePath = root + "/target/";
    TInstallation target(root + "/target");
    for (int n = 1;; ++n) {
        QSqlQuery q(target.Db());
        ASSERT_TRUE(q.exec("UPDATE PATIENT SET NOM = 'ANCIEN ' || PK_PAT"));
        std::printf("saving %d\n", n);
        std::fflush(stdout);
        TExchangeImport(target.data->Session(), target.folders, target.settingsFile, "1")
            .Import(root + "/DUPONT.KVD");
        std::printf("saved %d\n", n);
        std::fflush(stdout);
    }
}

class ImportKill : public ExchangeFixture {};

TEST_F(ImportKill, KilledDuringAnImportLeavesNothingAfterTheNextStart) {
    if (!qEnvironmentVariableIsEmpty(kChildEnv)) GTEST_SKIP();
    const QString gfix = QStandardPaths::findExecutable("gfix");
    ASSERT_FALSE(gfix.isEmpty()) << "gfix (firebird3.0-utils) not installed";
    // A patient whose videos take the import a noticeable time to unpack and copy.
    const qint64 pat = MakePatient();
    source->WriteFile(source->folders.movies + "video1.avi", Payload('v', 24 << 20));
    source->WriteFile(source->folders.movies + "video2.mp4", Payload('w', 24 << 20));
    QSqlQuery q(source->Db());
    ASSERT_TRUE(q.exec("UPDATE MESURE SET VIDEO_RIGHT = 'video2.mp4' WHERE TYPE = 'T'"));
    TExchangeExport(source->Db(), source->folders).Export(tmp.filePath("DUPONT.KVD"), pat, examKeys);
    source.reset();
    const TDatabaseSettings settings = target->settings;
    target.reset(); // the child alone opens the embedded database

    const QString systemTemp = tmp.filePath("systemp");
    QDir().mkpath(systemTemp);
    const QByteArray keepTemp = qgetenv("TMPDIR");
    const QString keepExe = ExePath;
    qint64 saveMs = 300;
    int killed = 0;
    qsizetype leftovers = 0; // what the kills left and the next start removed or completed
    for (double fraction : {0.15, 0.4, 0.65, 0.9}) {
        SCOPED_TRACE(fraction);
        qputenv("TMPDIR", systemTemp.toLocal8Bit());
        const int saved =
            KillDuringSave("ImportKillChild.ImportsArchives", kChildEnv, tmp.path(), fraction, saveMs);
        qputenv("TMPDIR", keepTemp);
        ASSERT_GE(saved, 0);
        ++killed;

        ExpectValidAfterKill(gfix, settings);

        // The next start.
        ExePath = tmp.filePath("target") + "/";
        TInstallation next(tmp.filePath("target"));
        const TLeftoverReport report =
            RemoveLeftovers(next.Db(), {next.folders.movies, next.folders.scans, next.folders.letters,
                                        next.folders.attachments});
        ExePath = keepExe;
        leftovers += report.removed.size() + report.completed.size();
        EXPECT_EQ(FilesIn(systemTemp).join(", ").toStdString(), "")
            << "nothing in the system's temporary folder";
        EXPECT_EQ(FilesIn(tmp.filePath("target/tmp")).join(", ").toStdString(), "")
            << "the work folders are emptied";
        // Every media file is one a committed row names, none carries a mark.
        for (const QString& f : FilesIn(next.folders.movies) + FilesIn(next.folders.scans)) {
            EXPECT_FALSE(f.endsWith(".part")) << f.toStdString();
            const QString name = QFileInfo(f).fileName();
            QSqlQuery named(next.Db());
            named.prepare("SELECT COUNT(*) FROM MESURE WHERE VIDEO_LEFT = ? OR VIDEO_RIGHT = ?");
            named.addBindValue(name);
            named.addBindValue(name);
            ASSERT_TRUE(named.exec() && named.next());
            EXPECT_GT(named.value(0).toInt(), 0) << name.toStdString() << " is named by no row";
        }
        // Every video a row names is there.
        QSqlQuery rows(next.Db());
        ASSERT_TRUE(rows.exec("SELECT VIDEO_LEFT FROM MESURE WHERE TYPE = 'D' AND VIDEO_LEFT IS NOT NULL"));
        int videos = 0;
        while (rows.next()) {
            ++videos;
            EXPECT_TRUE(QFileInfo::exists(next.folders.movies + rows.value(0).toString()))
                << rows.value(0).toString().toStdString();
        }
        EXPECT_GE(videos, saved);
        EXPECT_EQ(next.Count("PATIENT"), videos) << "one patient per committed import";
    }
    EXPECT_EQ(killed, 4);
    EXPECT_GT(leftovers, 0) << "no kill landed inside an import";
}

TEST_F(ImportKill, NextStartCompletesOrRemovesOnlyMarkedFiles) {
    const QString hex = "0123456789abcdef0123456789abcdef";
    const QVariant exam = target->Add("EXAMEN", {{"DATE_EXA", QDate(2026, 1, 5)}});
    target->Add(
        "MESURE",
        {{"FK_EXA", exam}, {"TYPE", "D"}, {"VIDEO_LEFT", "media3.avi"}, {"VIDEO_RIGHT", "media4.avi"}});
    const QString movies = target->folders.movies;
    struct Case {
        const char* file;
        const char* after; // the file that stays, empty when none
    } cases[] = {
        {"user.avi", "user.avi"},               // no mark: a user's file stays
        {"notes.part.txt", "notes.part.txt"},   // not a mark
        {".media3.avi.HEX.part", "media3.avi"}, // committed, not yet renamed: completed
        {".media8.avi.HEX.part", ""},           // no row names it: removed
        {"media9.avi.part", ""},                // a save's temporary name, no row: removed
        {"media4.avi.part", ""},                // the final name is there already: removed
    };
    target->WriteFile(movies + "media4.avi", "final");
    for (const Case& c : cases)
        target->WriteFile(movies + QString(c.file).replace("HEX", hex), c.file);
    const QString work = QDir(tmp.filePath("target")).filePath("tmp/import-abc123/DBExport.FDB");
    QDir().mkpath(QFileInfo(work).absolutePath());
    target->WriteFile(work, "db");

    const QString keepExe = ExePath;
    ExePath = tmp.filePath("target") + "/";
    const TLeftoverReport report = RemoveLeftovers(target->Db(), {movies});
    ExePath = keepExe;

    QStringList expected{"media4.avi"};
    for (const Case& c : cases)
        if (*c.after) expected << c.after;
    expected.sort();
    EXPECT_EQ(FilesIn(movies).join(", ").toStdString(), expected.join(", ").toStdString());
    EXPECT_EQ(target->ReadFile(movies + "media3.avi"), ".media3.avi.HEX.part");
    EXPECT_EQ(target->ReadFile(movies + "media4.avi"), "final");
    EXPECT_EQ(report.completed, QStringList{movies + "media3.avi"});
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(work).absolutePath()));
}

} // namespace
