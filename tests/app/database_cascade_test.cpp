// Cascading deletions done by the program, and the guard on media file deletion.
#include "dbtest_util.h"
#include "model/settings.h"

#include <QTime>

namespace {

// Checks what deleting a row through a data cursor does to the rows below it and to the files on
// disk. The fixture points VideoPath at a Movies folder inside the test's temporary folder, and
// AddExamination builds a known tree of rows and files under the patient the cursor stands on. The
// tests then delete one row and compare row counts and remaining files. The last test calls
// DeleteMediaFile directly, without a database.
class Cascade : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        movies = tmp.filePath("Movies");
        QDir().mkpath(movies);
        VideoPath = movies;
    }
    // The folder must exist already, as QFile does not create it. Returns the path so that a call
    // can be nested in an expression.
    QString Touch(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return path;
    }
    // One examination with two measurements, each with a POSTURO row, two media files and an
    // ANNOTATION row, plus a BILAN and two DOCS rows.
    void AddExamination(const QString& tag) {
        // No patient key is given: the examination goes to the current patient, so callers add the
        // patient just before.
        AddRow(*data->tExa, {{"INTITULE", tag}});
        for (int m = 0; m < 2; ++m) {
            // Tag "a" with m = 0 gives mediaa0l.avi and mediaa0r.avi, so names differ between
            // examinations as long as the tags do.
            const QString left = QString("media%1%2l.avi").arg(tag).arg(m);
            const QString right = QString("media%1%2r.avi").arg(tag).arg(m);
            Touch(QDir(movies).filePath(left));
            Touch(QDir(movies).filePath(right));
            data->tMes->Append();
            // The key is already there after Append, before Post, which lets FK_POST take the same
            // value. The POSTURO row added next must receive that key too.
            const int pkMes = data->tMes->AsInteger("PK_MES");
            data->tMes->SetField("TYPE", "P");
            data->tMes->SetField("HEURE", QTime(10, m));
            data->tMes->SetField("FK_POST", pkMes);
            data->tMes->SetField("VIDEO_LEFT", left);
            data->tMes->SetField("VIDEO_RIGHT", right);
            data->tMes->Post();
            AddRow(*data->tPosturo, {{"SITUATION", "YO"}});
            ASSERT_EQ(data->tPosturo->AsInteger("PK_POST"), pkMes);
            AddRow(*data->tAnnot, {{"ANALYSE_1", QByteArray("ann")}});
        }
        AddRow(*data->tBilan, {{"PIED_G", "creux"}});
        // Both DOCS rows share this one file, which lies outside Movies and so is not in
        // MediaCount.
        const QString doc = Touch(tmp.filePath("letter-" + tag + ".pdf"));
        AddRow(*data->tDocs, {{"CHEMIN", doc}, {"NOM", "lettre"}});
        AddRow(*data->tDocs, {{"CHEMIN", doc}, {"NOM", "copie"}});
    }
    // Counts the files directly in Movies; those in subfolders are left out.
    int MediaCount() { return static_cast<int>(QDir(movies).entryList(QDir::Files).size()); }

    QString movies;
};

TEST_F(Cascade, DeletingAPatientRemovesEverythingBelowIt) {
    const QVariant other = AddRow(*data->tPat, {{"NOM", "AUTRE"}});
    AddExamination("o");
    const QVariant pat = AddRow(*data->tPat, {{"NOM", "D'ALEMBERT"}});
    AddExamination("a");
    AddExamination("b");
    AddRow(*data->tFPI, {{"PARAMG_1", 2}});
    AddRow(*data->tFPI, {{"PARAMG_1", 1}});
    // Three examinations with two measurements each make 6 rows, and two files per measurement
    // make 12.
    ASSERT_EQ(Count("MESURE"), 6);
    ASSERT_EQ(MediaCount(), 12);

    ASSERT_TRUE(data->tPat->Locate("PK_PAT", pat));
    data->tPat->Delete();

    EXPECT_EQ(Count("PATIENT"), 1);
    EXPECT_EQ(Count("EXAMEN"), 1);
    EXPECT_EQ(Count("MESURE"), 2);
    EXPECT_EQ(Count("POSTURO"), 2);
    EXPECT_EQ(Count("BILAN"), 1);
    EXPECT_EQ(Count("DOCS"), 2);
    EXPECT_EQ(Count("FPI"), 0);
    EXPECT_EQ(Count("ANNOTATION"), 6);                        // annotations are not part of the cascade
    EXPECT_EQ(MediaCount(), 4);                               // only the other patient's media remain
    EXPECT_TRUE(QFile::exists(tmp.filePath("letter-a.pdf"))); // documents' files remain
    // The cursors must follow the deletion: the patient cursor lands on the remaining patient and
    // the examination cursor lists that patient's single row.
    EXPECT_EQ(data->tPat->KeyValue(), other);
    EXPECT_EQ(data->tExa->RecordCount(), 1);
}

TEST_F(Cascade, MissingMediaFileIsNoError) {
    AddRow(*data->tPat, {{"NOM", "P"}});
    AddExamination("a");
    QFile::remove(QDir(movies).filePath("mediaa0l.avi"));
    // The first row must be measurement 0, whose left file was just removed. Of the 3 files left,
    // its deletion takes the right one, leaving 2; deleting the other measurement would leave 1.
    data->tMes->First();
    data->tMes->Delete();
    EXPECT_EQ(Count("MESURE"), 1);
    EXPECT_EQ(MediaCount(), 2);
}

// A failure in the middle of a cascade rolls all of it back, media files included.
TEST_F(Cascade, FailureRollsBackTheWholeDeletion) {
    AddRow(*data->tPat, {{"NOM", "P"}});
    AddExamination("a");
    AddRow(*data->tFPI, {{"PARAMG_1", 2}});
    // The exception is raised inside the patient's own Delete, so it must pass through the cascade
    // to the caller.
    data->tFPI->BeforeDelete = [](TDataTable&) { throw TDatabaseError("refused"); };
    EXPECT_THROW(data->tPat->Delete(), TDatabaseError);
    EXPECT_EQ(Count("PATIENT"), 1);
    EXPECT_EQ(Count("EXAMEN"), 1);
    EXPECT_EQ(Count("MESURE"), 2);
    EXPECT_EQ(Count("POSTURO"), 2);
    EXPECT_EQ(Count("DOCS"), 2);
    // No database rollback brings a file back, so this count holds only if the failed deletion had
    // not removed any.
    EXPECT_EQ(MediaCount(), 4);
    // The cursors show the database as it is.
    EXPECT_EQ(data->tPat->RecordCount(), 1);
    EXPECT_EQ(data->tExa->RecordCount(), 1);
    EXPECT_EQ(data->tMes->RecordCount(), 2);
}

TEST_F(Cascade, StoredMediaNamesNeverReachOutsideTheMoviesFolder) {
    const QString outside = Touch(tmp.filePath("precious.avi"));
    QDir().mkpath(QDir(movies).filePath("sub"));
    const QString inSub = Touch(QDir(movies).filePath("sub/x.avi"));
    AddRow(*data->tPat, {{"NOM", "P"}});
    AddRow(*data->tExa, {});
    for (const QString& name :
         {QString("../precious.avi"), outside, QString("sub/x.avi"), QString("..\\precious.avi")}) {
        // Both fields carry the name, and the row itself must still be deleted: only the file is
        // left alone.
        AddRow(*data->tMes, {{"VIDEO_LEFT", name}, {"VIDEO_RIGHT", name}});
        data->tMes->Delete();
    }
    EXPECT_EQ(Count("MESURE"), 0);
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(inSub));
}

// A static measurement's scan and its two aligned halves are in the Scans folder and go with
// it; a file of the same name in the Movies folder stays.
TEST_F(Cascade, DeletingAStaticMeasurementRemovesItsScanFiles) {
    const QString scans = tmp.filePath("Scans");
    QDir().mkpath(scans);
    ScanPath = scans;
    AddRow(*data->tPat, {{"NOM", "P"}});
    AddRow(*data->tExa, {});
    // The scan's name contains the row's key, so the row is posted first and edited afterwards.
    const QVariant key = AddRow(*data->tMes, {{"TYPE", "S"}});
    const QString name = "Scan" + key.toString() + ".jpg";
    data->tMes->Edit();
    data->tMes->SetField("VIDEO_RIGHT", name);
    data->tMes->Post();
    for (const QString& f : {name, "Scan" + key.toString() + "_L.jpg", "Scan" + key.toString() + "_R.jpg"})
        Touch(QDir(scans).filePath(f));
    // With key 1 this is Scan19.jpg, which starts like Scan1.jpg. It catches a removal that
    // matches by prefix.
    const QString other = Touch(QDir(scans).filePath("Scan" + key.toString() + "9.jpg"));
    Touch(QDir(movies).filePath(name));
    data->tMes->Delete();
    EXPECT_EQ(QDir(scans).entryList(QDir::Files), QStringList{QFileInfo(other).fileName()});
    EXPECT_EQ(MediaCount(), 1);
    ScanPath.clear();
}

struct MediaCase {
    const char* name;
    bool deleted;
};

TEST(MediaFiles, OnlyPlainNamesInsideTheFolder) {
    const MediaCase cases[] = {
        {"media12l.avi", true}, {"../x.avi", false}, {"sub/x.avi", false}, {"..", false},
        {"a..b.avi", false},    {"C:x.avi", false},  {"", false},          {"sub", false},
        {"sub\\x.avi", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        const QString movies = tmp.filePath("Movies");
        QDir().mkpath(movies + "/sub");
        // The refused file names exist on disk as well, so a false result means the name was
        // refused and not that the file was missing.
        for (const char* f : {"Movies/media12l.avi", "x.avi", "Movies/sub/x.avi", "Movies/a..b.avi",
                              "Movies/C:x.avi", "Movies/sub\\x.avi"}) {
            QFile file(tmp.filePath(f));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // Counting in all three folders also catches a wrong file being removed. Where colon and
        // backslash are ordinary characters there are 6 files, and an accepted name leaves 5.
        const int before = static_cast<int>(QDir(tmp.path()).entryList(QDir::Files).size() +
                                            QDir(movies).entryList(QDir::Files).size() +
                                            QDir(movies + "/sub").entryList(QDir::Files).size());
        EXPECT_EQ(TF_Data::DeleteMediaFile(movies, c.name), c.deleted);
        const int after = static_cast<int>(QDir(tmp.path()).entryList(QDir::Files).size() +
                                           QDir(movies).entryList(QDir::Files).size() +
                                           QDir(movies + "/sub").entryList(QDir::Files).size());
        EXPECT_EQ(before - after, c.deleted ? 1 : 0);
        EXPECT_TRUE(QDir(movies + "/sub").exists());
    }
    // QDir takes an empty path as the current directory, so an empty folder has to be refused.
    EXPECT_FALSE(TF_Data::DeleteMediaFile(QString(), "media12l.avi"));
}

} // namespace
