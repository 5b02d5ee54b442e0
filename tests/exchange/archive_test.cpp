// Exchange archive: export and import round trip between two installations, the refusals of
// crafted archives, and the edge cases of the export and the import.
#include "common/settings_files.h"
#include "common/tinydisk.h"
#include "exchange/archivedb.h"
#include "exchange/kvdzip.h"
#include "exchange_fixture.h"
#include "model/inifile.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>

#include <zip.h>

#include <functional>

namespace {

// `unzip -Z1`: the entry names of an archive as the unzip program reads them.
QStringList UnzipList(const QString& archive) {
    // Nothing checks how the process ended: if unzip is missing or hangs for 30 seconds, the list
    // comes back empty or short and the caller's comparison fails. Entries keep the order unzip
    // prints them in, so callers can test the order of the archive too.
    QProcess p;
    p.start("unzip", {"-Z1", archive});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Text of every row of a table matching `where` = value, columns in schema order, with the
// columns in `skip` left out and the columns in `map` replaced by what it gives.
using TMap = std::map<QString, std::function<QString(const QVariant&)>>;
// The text is built to be comparable between two databases whose keys differ: callers skip the
// keys or map them to something stable. A column named in both `skip` and `map` is left out, since
// `skip` is tested first.
QStringList Rows(TInstallation& in, const QString& table, const QString& where, const QVariant& value,
                 const QStringList& skip, const TMap& map = {}) {
    QStringList cols;
    for (const auto& c : SchemaTable(table).columns)
        cols << c.name;
    QStringList out;
    for (const auto& r : SelectRows(in.Db(), table, cols, where, value)) {
        QStringList parts;
        for (const QString& c : cols) {
            if (skip.contains(c)) continue;
            const QVariant v = r.value(c);
            // The mapped text comes before the type tests, so a mapping function also receives
            // null values and has to deal with them itself.
            if (auto it = map.find(c); it != map.end())
                parts << c + "=" + it->second(v);
            else if (v.typeId() == QMetaType::QByteArray)
                parts << c + "=#" + QString::number(qHash(v.toByteArray()));
            else
                parts << c + "=" + (v.isNull() ? QString("null") : v.toString());
        }
        out << parts.join('|');
    }
    // Sorting by text makes the result independent of the order in which the database returns the
    // rows.
    out.sort();
    return out;
}

// Foreign keys get new values on import, so a reference is compared by the NOM of the row it
// points to. A null key gives "null" and a key without a row gives "dangling", so a reference lost
// on the way does not look like one that was empty from the start.
QString RefName(TInstallation& in, const QString& table, const QVariant& key) {
    if (key.isNull()) return "null";
    const auto rows = SelectRows(in.Db(), table, {"NOM"}, SchemaTable(table).key, key);
    return rows.isEmpty() ? "dangling" : rows.first().value("NOM").toString();
}

// The whole record of a patient, without keys, with references by name and media by content.
QStringList Snapshot(TInstallation& in, qint64 patient) {
    // Walks down from the patient to its examinations and from each one to its measurements,
    // adding the text of each row it meets. Two snapshots are equal only if the rows come in the
    // same order, hence the sorting by DATE_EXA and HEURE, which travel with the data, instead of
    // by keys, which do not.
    QStringList s;
    s << Rows(in, "PATIENT", "PK_PAT", patient, {"PK_PAT", "GUID_PAT"},
              {{"FK_PRO", [&](const QVariant& v) { return RefName(in, "PROF", v); }}});
    s << Rows(in, "FPI", "FK_PAT", patient, {"FK_PAT", "ROW_ID"});
    for (const auto& e : SelectRows(in.Db(), "EXAMEN", {"PK_EXA"}, "FK_PAT", patient, "DATE_EXA")) {
        const QVariant exam = e.value("PK_EXA");
        s << Rows(in, "EXAMEN", "PK_EXA", exam, {"PK_EXA", "FK_PAT"},
                  {{"FK_PTH", [&](const QVariant& v) { return RefName(in, "PATH", v); }},
                   {"FK_PRE", [&](const QVariant& v) { return RefName(in, "PRES", v); }}});
        s << Rows(in, "BILAN", "FK_EXA", exam, {"FK_EXA", "ROW_ID"});
        // NOM is skipped because the import may rename a document whose file name is taken. CHEMIN
        // is used as the complete path and replaced by the text of the file, so two copies in
        // different folders compare equal.
        s << Rows(in, "DOCS", "FK_EXA", exam, {"FK_EXA", "FK_PAT", "ROW_ID", "NOM"},
                  {{"CHEMIN", [](const QVariant& v) {
                        return QString::fromUtf8(TInstallation::ReadFile(v.toString()));
                    }}});
        for (const auto& m : SelectRows(in.Db(), "MESURE", {"PK_MES", "TYPE"}, "FK_EXA", exam, "HEURE")) {
            const QVariant mes = m.value("PK_MES");
            // The right-hand medium of a measurement of type S lies in the scans folder, and that
            // of the other types in the movies folder. The left-hand one is read from the movies
            // folder whatever the type.
            const QString folder = m.value("TYPE").toString() == "S" ? in.folders.scans : in.folders.movies;
            // Builds a mapping function for one folder. The folder is captured by value because
            // the returned function is used after this call has ended.
            auto media = [&in, folder](const QString& dir) {
                return [dir](const QVariant& v) {
                    // A null name and an empty one both give "none". Otherwise the hash of the
                    // content stands for the file, as the import gives media new names.
                    return v.toString().isEmpty()
                               ? QString("none")
                               : QString::number(qHash(TInstallation::ReadFile(dir + v.toString())));
                };
            };
            s << Rows(in, "MESURE", "PK_MES", mes, {"PK_MES", "FK_EXA"},
                      {{"VIDEO_LEFT", media(in.folders.movies)},
                       {"VIDEO_RIGHT", media(folder)},
                       {"FK_POST", [&](const QVariant& v) {
                            // The linked POSTURO row is written inside the text of its
                            // measurement, so a row attached to the wrong measurement shows up as
                            // a difference.
                            return v.isNull() ? QString("null")
                                              : Rows(in, "POSTURO", "PK_POST", v, {"PK_POST"}).join(';');
                        }}});
            s << Rows(in, "ANNOTATION", "FK_MES", mes, {"FK_MES", "ROW_ID"});
        }
    }
    return s;
}

// Files anywhere under a folder (hidden ones too), relative names.
QStringList FilesUnder(const QString& root) {
    // Hidden and system files are included so that a temporary file left behind is seen as well.
    // Only files are listed: an empty folder left over does not appear.
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Runs a Python script that writes a crafted archive (the zip module writes what it is told).
void Python(const QString& script, const QStringList& args) {
    // With `-c`, Python puts "-c" itself in sys.argv[0], so the first element of `args` is
    // sys.argv[1] in the script.
    QProcess p;
    p.start("python3", QStringList{"-c", script} + args);
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

} // namespace

// Here `source` is the installation that exports and `target` the one that imports. Craft adds a
// way to alter a real archive between the two steps.
class ArchiveRoundTrip : public ExchangeFixture {
protected:
    // The archive the export wrote, its database changed by `edit`, written again as
    // `name`.KVD; the new archive's path in `crafted`.
    void Craft(const QString& name, const std::function<void(QSqlQuery&)>& edit, QString& crafted) {
        // Each name gets its own folder, so a test can craft several archives from the same export
        // without mixing their files. The path is handed back through a parameter because gtest's
        // ASSERT macros need a function returning void.
        const QString folder = tmp.filePath(name);
        QDir().mkpath(folder);
        const QStringList names = ExtractKvdArchive(Archive(), folder);
        {
            // The inner block ends the connection before the file is packed again. The query is
            // declared after the connection and so is destroyed before it.
            TArchiveConnection arc(folder + "/DBExport.FDB", false);
            QSqlQuery q(arc.Database());
            edit(q);
        }
        // An ASSERT that fails inside `edit` leaves only that function, so the failure has to be
        // looked for here, before a half-edited database is packed. Callers wrap Craft in
        // ASSERT_NO_FATAL_FAILURE for the same reason.
        if (HasFatalFailure()) return;
        std::vector<TKvdEntrySource> entries;
        // The entries are written in the order the extraction returned them, so apart from the
        // edited database the content follows the exported archive.
        for (const QString& n : names)
            entries.push_back({n, folder + "/" + n});
        crafted = Archive(name + ".KVD");
        WriteKvdArchive(crafted, entries);
    }
};

TEST_F(ArchiveRoundTrip, PatientWithEverythingArrivesIdentical) {
    const qint64 pat = MakePatient();
    // Gives the measurement of type T a right-hand video, so that both video columns are covered,
    // with a different extension for each file.
    source->WriteFile(source->folders.movies + "video2.mp4", Payload('w', 900));
    QSqlQuery q(source->Db());
    ASSERT_TRUE(q.exec("UPDATE MESURE SET VIDEO_RIGHT = 'video2.mp4' WHERE TYPE = 'T'"));
    // Taken after the update and before the export, this one snapshot serves twice: to show that
    // the export left the source alone, and as the expected content of the target.
    const QStringList before = Snapshot(*source, pat);
    const int sourceRows = source->Count("MESURE");

    TExchangeExport exporter(source->Db(), source->folders);
    const TExportResult er = exporter.Export(Archive(), pat, examKeys);
    EXPECT_EQ(er.cptExa, 2);
    EXPECT_EQ(er.cptMes, 7);
    // The order is part of the expectation: the database comes first, then the media of the
    // measurements, then the attached documents.
    EXPECT_EQ(UnzipList(Archive()), (QStringList{"DBExport.FDB", "scan7.png", "video1.avi", "video2.mp4",
                                                 "lettre.pdf", "Photo.PNG"}));
    EXPECT_EQ(Snapshot(*source, pat), before) << "the export changes nothing stored";
    EXPECT_EQ(source->Count("MESURE"), sourceRows);

    // Written before the import, so that the new video names can be predicted: with the counter at
    // 5, the two videos take numbers 5 and 6 and the counter ends at 7.
    testsettings::WriteSetting(target->root, datasettings::VideoLastIndex, 5);
    TExchangeImport importer(target->data->Session(), target->folders, target->settingsFile, "1");
    const TImportResult ir = importer.Import(Archive());
    EXPECT_TRUE(ir.newPatient);
    EXPECT_FALSE(ir.homonym);
    EXPECT_EQ(ir.cptExa, 2);
    EXPECT_EQ(ir.cptMes, 7);
    EXPECT_TRUE(ir.missingMedia.isEmpty()) << ir.missingMedia.join(',').toStdString();

    // The lists are joined into one string per side so that gtest prints a readable line by line
    // difference when they do not match.
    EXPECT_EQ(Snapshot(*target, ir.patientKey).join('\n').toStdString(), before.join('\n').toStdString());
    // Media arrive under their new names; the video counter moves past them.
    const auto mes =
        SelectRows(target->Db(), "MESURE", {"PK_MES", "TYPE", "VIDEO_LEFT", "VIDEO_RIGHT"}, {}, {}, "HEURE");
    QStringList names;
    for (const auto& m : mes)
        names << m.value("TYPE").toString() + ":" + m.value("VIDEO_LEFT").toString() + "/" +
                     m.value("VIDEO_RIGHT").toString();
    // The scan is renamed after the new key of its measurement, so the expected name can only be
    // built once the import is done. mes[1] is the second measurement by HEURE. Exactly one row
    // must carry that name, and its extension is jpg although the archive entry was scan7.png.
    const qint64 scanMes = SelectRows(target->Db(), "MESURE", {"PK_MES"}, "VIDEO_RIGHT",
                                      QStringLiteral("Scan%1.jpg").arg(mes[1].value("PK_MES").toLongLong()))
                               .size();
    EXPECT_EQ(scanMes, 1) << names.join(' ').toStdString();
    // The text reads type, colon, left name, slash, right name. "D:media5.avi/" is therefore a
    // measurement with a left video only and "T:/media6.mp4" one with a right video only. Each
    // video keeps its own extension.
    EXPECT_TRUE(names.contains("D:media5.avi/")) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains("T:/media6.mp4")) << names.join(' ').toStdString();
    // The default of 1 differs from the expected 7, so a setting that was not written cannot pass
    // for the right one.
    EXPECT_EQ(TIniFile(target->settingsFile).ReadInteger("Video", "LastIndex", 1), 7);
    // The new patient belongs to the importing user and has no GUID.
    const auto p = SelectRows(target->Db(), "PATIENT", {"FK_USE", "GUID_PAT"}, "PK_PAT", ir.patientKey);
    // This is the "1" given to the importer when it was built.
    EXPECT_EQ(p.first().value("FK_USE").toInt(), 1);
    EXPECT_TRUE(p.first().value("GUID_PAT").isNull());

    // The same archive again: the patient is found, every examination date is there already.
    const TImportResult again = importer.Import(Archive());
    EXPECT_FALSE(again.newPatient);
    EXPECT_EQ(again.patientKey, ir.patientKey);
    EXPECT_EQ(again.cptExa, 0);
    // The stored counts are checked besides the result, because a second import that doubled rows
    // while reporting zero would otherwise go unnoticed.
    EXPECT_EQ(target->Count("EXAMEN"), 2);
    EXPECT_EQ(target->Count("FPI"), 1);
}

// The identity of a patient includes the birth date: the target holds the same names with another
// date, which must be reported as a homonym and left alone. The same import also meets document
// names that are already taken.
TEST_F(ArchiveRoundTrip, SameNameOtherBirthDateIsANewPatientAndDocumentsAreNotOverwritten) {
    const qint64 pat = MakePatient();
    TExchangeExport(source->Db(), source->folders).Export(Archive(), pat, {examKeys.last()});
    const QVariant other = target->Add("PATIENT", {{"NOM", "DUPONT MARTIN"},
                                                   {"PRENOM", "Jean Luc"},
                                                   {"BIRTHDT", QDate(1980, 1, 1)},
                                                   {"NOTE", "autre"}});
    // Both the original name and the first numbered one are occupied, which forces the search for
    // a free name past its first try: Photo.PNG is taken, Photo_1.png is taken, so the document
    // becomes Photo_2.png, with its extension in lower case.
    target->WriteFile(target->folders.attachments + "Photo.PNG", "already here");
    target->WriteFile(target->folders.attachments + "Photo_1.png", "also here");
    const TImportResult ir =
        TExchangeImport(target->data->Session(), target->folders, target->settingsFile, "").Import(Archive());
    EXPECT_TRUE(ir.newPatient);
    EXPECT_TRUE(ir.homonym);
    EXPECT_NE(ir.patientKey, other.toLongLong());
    // The imported examination must not end up attached to the homonym.
    EXPECT_EQ(SelectRows(target->Db(), "EXAMEN", {"PK_EXA"}, "FK_PAT", other).size(), 0);
    EXPECT_EQ(TInstallation::ReadFile(target->folders.attachments + "Photo.PNG"), "already here");
    EXPECT_EQ(TInstallation::ReadFile(target->folders.attachments + "Photo_2.png"), "png bytes");
    const auto docs = SelectRows(target->Db(), "DOCS", {"NOM", "CHEMIN", "FK_PAT"}, "TYPE", 2);
    ASSERT_EQ(docs.size(), 1);
    // NOM follows the new file name, so the stored document and the file on disk keep the same
    // name.
    EXPECT_EQ(docs.first().value("NOM").toString(), "Photo_2.png");
    EXPECT_EQ(docs.first().value("FK_PAT").toLongLong(), ir.patientKey);
}

TEST_F(ArchiveRoundTrip, MissingMediaFailsTheExportAndLeavesTheDestination) {
    const qint64 pat = MakePatient();
    QFile::remove(source->folders.movies + "video1.avi");
    // An archive already at the destination has to survive an export that fails, so the new one
    // must not replace it before it is complete.
    TInstallation::WriteFile(Archive(), "previous archive");
    try {
        TExchangeExport(source->Db(), source->folders).Export(Archive(), pat, examKeys);
        FAIL() << "export of a measurement whose video is gone";
    } catch (const TExchangeError& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf("video1.avi"), -1) << e.what();
    }
    EXPECT_EQ(TInstallation::ReadFile(Archive()), "previous archive");
    // The whole temporary folder is searched, hidden files included, so a partial archive left
    // under a name derived from the destination would be found next to the earlier one.
    EXPECT_EQ(FilesUnder(tmp.path()).filter(QRegularExpression("DUPONT")), QStringList{"DUPONT.KVD"});
}

TEST_F(ArchiveRoundTrip, SilentExportChecksItsKeysAndAnonymises) {
    const qint64 pat = MakePatient();
    const QVariant stranger = source->Add("PATIENT", {{"NOM", "AUTRE"}});
    const QString folder = tmp.path() + "/";
    // The return codes tell the errors apart: -2 for an unknown patient, -1 for an unknown
    // examination or for one that belongs to another patient. The third call uses two keys that
    // both exist, so only a check of the link between them can refuse it.
    EXPECT_EQ(SilentExport(source->Db(), source->folders, folder, 999999, examKeys.first(), true, true), -2);
    EXPECT_EQ(SilentExport(source->Db(), source->folders, folder, pat, 999999, true, true), -1);
    EXPECT_EQ(SilentExport(source->Db(), source->folders, folder, stranger.toLongLong(), examKeys.first(),
                           true, true),
              -1);
    EXPECT_EQ(SilentExport(source->Db(), source->folders, folder, pat, examKeys.last(), true, true), 1);
    // The file is named after the two keys, patient then examination, so the name tells nothing
    // about who the patient is.
    const QString file = folder + QStringLiteral("%1_%2.KVD").arg(pat).arg(examKeys.last());
    ASSERT_TRUE(QFileInfo::exists(file));

    const TImportResult ir =
        TExchangeImport(target->data->Session(), target->folders, target->settingsFile, "").Import(file);
    // The anonymised export is checked by importing it, which shows what a receiving practice
    // would actually get: fixed replacement names, a fixed birth date and null in the other
    // identifying fields.
    EXPECT_EQ(ir.nom, "ABCDEFGHIJKL");
    EXPECT_EQ(ir.prenom, "MNOPQR");
    EXPECT_EQ(ir.cptExa, 1);
    const auto p = SelectRows(target->Db(), "PATIENT",
                              {"BIRTHDT", "ADRESSE", "MAIL", "NUM_SECU", "NOTE", "TELPRV", "CP"}, "PK_PAT",
                              ir.patientKey);
    EXPECT_EQ(p.first().value("BIRTHDT").toDate(), QDate(1900, 1, 1));
    for (const char* f : {"ADRESSE", "MAIL", "NUM_SECU", "NOTE", "TELPRV", "CP"})
        EXPECT_TRUE(p.first().value(f).isNull()) << f;
}

TEST(ArchiveNames, ProposedAndCheckedNames) {
    EXPECT_EQ(ProposedArchiveName("/d/", "DUPONT MARTIN", "Jean Luc"), "/d/DUPONT_MARTIN_Jean_Luc.KVD");
    // Each character that could form a path is replaced: the two dots and the slash of "../X/Y"
    // give three underscores, then X_Y, and the colon of "a:b" gives a_b. The result stays inside
    // the given folder.
    EXPECT_EQ(ProposedArchiveName("/d/", "../X/Y", "a:b"), "/d/___X_Y_a_b.KVD");
    EXPECT_EQ(CheckedArchiveName("/d/a.kvd"), "/d/a.kvd");
    // The extension is accepted in any mix of cases and kept as typed, while a bare name gets a
    // capital first letter. An empty result, as in the next two lines, means the name is refused.
    EXPECT_EQ(CheckedArchiveName("dupont.Kvd"), "Dupont.Kvd");
    EXPECT_EQ(CheckedArchiveName("dupont.zip"), "");
    EXPECT_EQ(CheckedArchiveName(""), "");
}

// --- Crafted archives -------------------------------------------------------------------

struct HostileCase {
    // Used as the suffix of the gtest name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    const char* reason; // part of the message
    // Python writing argv[1] from the genuine archive database argv[2], the folder argv[3]
    // and the genuine archive argv[4].
    const char* script;
};

// Backslashes are doubled so that Python, not C++, reads the escapes. The declared_2GB case
// patches the size field of its last entry in both zip headers, at offset 24 of the central one
// and 22 of the local one, to 0x80000000, which is 2147483648 bytes, while the data is 100 bytes
// long. In truncated_database and corrupt_database the zip itself is well formed, so the refusal
// has to come from the database check.
const HostileCase kHostile[] = {
    {"zip_slip_parent", "Nom d'entrée refusé",
     "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\nz.write(sys.argv[2],'DBExport.FDB')\n"
     "z.writestr('../evil.txt','x')\nz.close()"},
    {"absolute_name", "Nom d'entrée refusé",
     "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\nz.write(sys.argv[2],'DBExport.FDB')\n"
     "z.writestr(sys.argv[3]+'/evil.txt','x')\nz.close()"},
    {"backslash_parent", "Nom d'entrée refusé",
     "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\nz.write(sys.argv[2],'DBExport.FDB')\n"
     "z.writestr('..\\\\evil.txt','x')\nz.close()"},
    {"folder_entry", "Nom d'entrée refusé",
     "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\nz.write(sys.argv[2],'DBExport.FDB')\n"
     "z.writestr('sub/evil.txt','x')\nz.close()"},
    {"duplicate_names", "en double",
     "import zipfile,sys,warnings\nwarnings.simplefilter('ignore')\nz=zipfile.ZipFile(sys.argv[1],'w')\n"
     "z.write(sys.argv[2],'DBExport.FDB')\nz.write(sys.argv[2],'dbexport.fdb')\nz.close()"},
    {"symlink_entry", "n'est pas un fichier",
     "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\nz.write(sys.argv[2],'DBExport.FDB')\n"
     "i=zipfile.ZipInfo('link.avi')\ni.create_system=3\ni.external_attr=(0o120777<<16)\n"
     "z.writestr(i,'/etc/passwd')\nz.close()"},
    {"declared_2GB", "trop grande",
     "import zipfile,sys,struct\nz=zipfile.ZipFile(sys.argv[1],'w')\nz.write(sys.argv[2],'DBExport.FDB')\n"
     "z.writestr('big.avi','x'*100)\nz.close()\nb=bytearray(open(sys.argv[1],'rb').read())\n"
     "c=b.rfind(b'PK\\x01\\x02')\nb[c+24:c+28]=struct.pack('<I',0x80000000)\n"
     "l=b.rfind(b'PK\\x03\\x04',0,c)\nb[l+22:l+26]=struct.pack('<I',0x80000000)\nopen(sys.argv[1],'wb')."
     "write(b)"},
    {"truncated", "Archive illisible",
     "import sys\nb=open(sys.argv[4],'rb').read()\nopen(sys.argv[1],'wb').write(b[:len(b)//2])"},
    {"not_a_zip", "Archive illisible ou corrompue : ce n'est pas une archive ZIP",
     "import sys\nopen(sys.argv[1],'wb').write(b'MZ'+bytes(range(256))*40)"},
    {"corrupt_data", "corrompue",
     "import "
     "zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_STORED)\nz.write(sys.argv[2],'DBExport.FDB')"
     "\n"
     "z.close()\nb=bytearray(open(sys.argv[1],'rb').read())\nb[5000]^=0xFF\nopen(sys.argv[1],'wb').write(b)"},
    {"truncated_database", "L'archive est endommagée",
     "import zipfile,sys\nb=open(sys.argv[2],'rb').read()\nz=zipfile.ZipFile(sys.argv[1],'w')\n"
     "z.writestr('DBExport.FDB',b[:len(b)//2])\nz.close()"},
    {"corrupt_database", "L'archive est endommagée",
     "import "
     "zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\nz.writestr('DBExport.FDB',b'\\x01'*32768)\nz.close()"},
    {"no_database", "pas de base",
     "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\nz.writestr('video.avi','x')\nz.close()"},
    {"empty_zip", "vide", "import zipfile,sys\nzipfile.ZipFile(sys.argv[1],'w').close()"},
};

// The genuine archive is written once for the whole table; each case imports into a fresh
// installation.
class HostileArchive : public ::testing::TestWithParam<HostileCase> {
protected:
    // Order matters: the patient is created first because that fills `sharedExams`, which the
    // export needs. The extracted copy provides the plain database file the scripts pack into
    // their own archives. The source installation ends with this function, but its files stay
    // until the shared folder is deleted.
    static void SetUpTestSuite() {
        shared = new QTemporaryDir;
        TInstallation source(shared->filePath("source"));
        const qint64 pat = MakeSharedPatient(source);
        TExchangeExport(source.Db(), source.folders)
            .Export(shared->filePath("genuine.KVD"), pat, sharedExams);
        QDir().mkpath(shared->filePath("genuine"));
        ExtractKvdArchive(shared->filePath("genuine.KVD"), shared->filePath("genuine"));
    }
    static void TearDownTestSuite() {
        delete shared;
        shared = nullptr;
    }
    // Static because it runs from the suite setup, before a test object exists. The patient key is
    // returned and the examination key goes to `sharedExams`.
    static qint64 MakeSharedPatient(TInstallation& s) {
        const QVariant pat = s.Add("PATIENT", {{"NOM", "HOSTILE"}, {"BIRTHDT", QDate(1990, 1, 1)}});
        const QVariant exam = s.Add("EXAMEN", {{"FK_PAT", pat}, {"DATE_EXA", QDate(2024, 1, 1)}});
        s.WriteFile(s.folders.movies + "v.avi", Payload('v', 8000));
        s.Add("MESURE",
              {{"FK_EXA", exam}, {"TYPE", "D"}, {"DATA", Payload('d', 8000)}, {"VIDEO_LEFT", "v.avi"}});
        sharedExams = {exam.toLongLong()};
        return pat.toLongLong();
    }
    // A pointer, so that the folder is created and deleted with the suite and not with the
    // program's static objects.
    static inline QTemporaryDir* shared = nullptr;
    static inline QList<qint64> sharedExams;
};

TEST_P(HostileArchive, IsRefusedAndChangesNothing) {
    QTemporaryDir tmp;
    TInstallation target(tmp.filePath("target"));
    const QString crafted = tmp.filePath("crafted.KVD");
    // The four arguments match sys.argv[1] to [4] in the scripts: archive to write, plain
    // database, folder, complete archive. The folder is this test's own, so the absolute entry
    // name of one case points inside it.
    Python(QString::fromUtf8(GetParam().script),
           {crafted, shared->filePath("genuine/DBExport.FDB"), tmp.path(), shared->filePath("genuine.KVD")});
    // With one patient already stored, a final count of 1 shows both that nothing was added and
    // that nothing present was removed.
    target.Add("PATIENT", {{"NOM", "EXISTANT"}});
    // Listed after the crafted archive and the existing patient are in place, so the only step
    // that can change the list is the import.
    const QStringList filesBefore = FilesUnder(tmp.path());
    try {
        TExchangeImport(target.data->Session(), target.folders, target.settingsFile, "").Import(crafted);
        FAIL() << "crafted archive imported";
    } catch (const TExchangeError& e) {
        const QString what = QString::fromUtf8(e.what());
        EXPECT_NE(what.indexOf(QString::fromUtf8(GetParam().reason)), -1) << e.what();
        // The user reads French; the engine's English stays in the trace.
        for (const char* english :
             {"valid database", "File size", "Cannot open", "expected", "Not a zip", "Unknown error",
              "inconsistent", "Read error", "CRC error", "Premature end", "Zlib error"})
            EXPECT_FALSE(what.contains(QLatin1String(english))) << e.what();
    }
    // These checks run after the exception was caught, when the importer has already been
    // destroyed, so its clean-up is part of what they observe.
    EXPECT_EQ(target.Count("PATIENT"), 1);
    EXPECT_EQ(target.Count("EXAMEN"), 0);
    EXPECT_EQ(target.Count("MESURE"), 0);
    EXPECT_EQ(FilesUnder(tmp.path()), filesBefore);
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("evil.txt")));
}

// The case name ends the test name, as in
// Crafted/HostileArchive.IsRefusedAndChangesNothing/truncated, so one case can be run with a gtest
// filter.
INSTANTIATE_TEST_SUITE_P(Crafted, HostileArchive, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

// An archive whose database holds code of any kind (run on connection, on a read or a write
// of a table, or called) is refused before it is opened, and nothing is stored.
TEST_F(ArchiveRoundTrip, DatabaseHoldingCodeIsRefused) {
    const qint64 pat = MakePatient();
    TExchangeExport(source->Db(), source->folders).Export(Archive(), pat, examKeys);
    // A CHECK constraint is expected under "déclencheur" because Firebird implements it with
    // system triggers. The package holding a procedure is reported under "procédures", so an empty
    // package is needed to reach the message about packages. The name also becomes the crafted
    // file and folder name.
    const struct {
        const char* name;
        QStringList ddl;
        const char* reason;
    } cases[] = {
        {"connect", {"CREATE TRIGGER T_CONNECT ON CONNECT AS BEGIN END"}, "déclencheur"},
        {"table_before_insert",
         {"CREATE TRIGGER T_PAT FOR PATIENT BEFORE INSERT AS BEGIN END"},
         "déclencheur"},
        {"table_multi_action",
         {"CREATE TRIGGER T_MES FOR MESURE AFTER INSERT OR UPDATE OR DELETE AS BEGIN END"},
         "déclencheur"},
        {"check_constraint", {"ALTER TABLE EXAMEN ADD CONSTRAINT C_POIDS CHECK (POIDS > 0)"}, "déclencheur"},
        {"procedure", {"CREATE PROCEDURE P_X AS BEGIN END"}, "procédures"},
        {"function", {"CREATE FUNCTION F_X RETURNS INTEGER AS BEGIN RETURN 1; END"}, "fonctions"},
        {"package_routine",
         {"CREATE PACKAGE K_X AS BEGIN PROCEDURE P; END",
          "CREATE PACKAGE BODY K_X AS BEGIN PROCEDURE P AS BEGIN "
          "END END"},
         "procédures"},
        {"package", {"CREATE PACKAGE K_Y AS BEGIN END"}, "paquetages"},
        {"view", {"CREATE VIEW V_X AS SELECT PK_PAT FROM PATIENT"}, "vues"},
        {"computed_column", {"ALTER TABLE PATIENT ADD C_X COMPUTED BY (UPPER(NOM))"}, "colonnes calculées"},
        // A blob filter names a library the engine loads to read a blob.
        {"blob_filter",
         {"DECLARE FILTER F_X INPUT_TYPE 1 OUTPUT_TYPE -4 ENTRY_POINT 'desc_filter' MODULE_NAME 'filterlib'"},
         "filtres de blob"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString crafted;
        ASSERT_NO_FATAL_FAILURE(Craft(
            c.name,
            [&c](QSqlQuery& q) {
                for (const QString& statement : c.ddl)
                    ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
            },
            crafted));
        try {
            TExchangeImport(target->data->Session(), target->folders, target->settingsFile, "")
                .Import(crafted);
            // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining cases still run
            // and are reported under their own trace.
            ADD_FAILURE() << "imported";
        } catch (const TExchangeError& e) {
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(c.reason), -1) << e.what();
        }
        // The target is shared by the loop and starts without patients, so the count must still be
        // 0 after each case.
        EXPECT_EQ(target->Count("PATIENT"), 0);
        EXPECT_EQ(target->Count("MESURE"), 0);
    }
    // The archive as written is imported.
    TExchangeImport(target->data->Session(), target->folders, target->settingsFile, "").Import(Archive());
    // Acts as the control: the same export without the added code goes through, so the refusals
    // above come from the statements and not from the archive.
    EXPECT_EQ(target->Count("PATIENT"), 1);
}

// An archive whose texts are longer than the practice columns (its own columns are wider) is
// refused before anything is written, with a French message naming the field rather than the
// engine's English one. Length is counted as the database counts it: 30 emoji fit a 30
// character column, 31 letters do not.
TEST_F(ArchiveRoundTrip, OverLongTextIsRefusedInFrench) {
    const qint64 pat = MakePatient();
    TExchangeExport(source->Db(), source->folders).Export(Archive(), pat, examKeys);
    QString emoji;
    // U+1F600 takes two QChar, so the string has a size() of 60 for 30 characters. A check based
    // on size() would wrongly refuse it against the limit of 30.
    for (int i = 0; i < 30; ++i)
        emoji += QString::fromUcs4(U"\U0001F600", 1);
    const struct {
        const char* name;
        QString nom;
        // The refused case comes first in the table: the counts of 0 at the end of the loop hold
        // only while the accepted one has not been imported.
        bool fits;
    } cases[] = {{"long", QString(31, QChar('L')), false}, {"emoji", emoji, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString crafted;
        ASSERT_NO_FATAL_FAILURE(Craft(
            c.name,
            [&c](QSqlQuery& q) {
                // The archive's own column has to be widened first, otherwise its database would
                // reject the 31 letters and the import would have nothing to refuse.
                ASSERT_TRUE(q.exec("ALTER TABLE PATIENT ALTER NOM TYPE VARCHAR(80)"))
                    << q.lastError().text().toStdString();
                ASSERT_TRUE(q.prepare("UPDATE PATIENT SET NOM = ?"));
                q.addBindValue(c.nom);
                ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            },
            crafted));
        TExchangeImport importer(target->data->Session(), target->folders, target->settingsFile, "");
        if (c.fits) {
            importer.Import(crafted);
            // Searching by the full value shows that the name was stored whole, not cut to fit.
            const auto rows = SelectRows(target->Db(), "PATIENT", {"NOM"}, "NOM", c.nom);
            EXPECT_EQ(rows.size(), 1);
            continue;
        }
        try {
            importer.Import(crafted);
            ADD_FAILURE() << "imported";
        } catch (const TExchangeError& e) {
            const QString what = QString::fromUtf8(e.what());
            // The whole sentence is compared, with both numbers: 31 characters found for 30
            // allowed.
            EXPECT_TRUE(
                what.contains("Le champ NOM de la table PATIENT de l'archive est trop long : 31 caractères "
                              "pour 30 au plus."))
                << e.what();
            EXPECT_FALSE(what.contains("truncation")) << e.what();
        }
        EXPECT_EQ(target->Count("PATIENT"), 0);
        EXPECT_EQ(target->Count("MESURE"), 0);
        // No video was copied either, so the refusal came before the media or cleaned up after
        // them.
        EXPECT_EQ(FilesUnder(target->root + "/data/Movies"), QStringList());
    }
}

// A failure part-way (a row the practice database cannot hold, after media were copied)
// stores nothing and leaves no copied file.
TEST_F(ArchiveRoundTrip, FailurePartWayStoresNothing) {
    const qint64 pat = MakePatient();
    TExchangeExport(source->Db(), source->folders).Export(Archive(), pat, examKeys);
    QString crafted;
    ASSERT_NO_FATAL_FAILURE(Craft(
        "bad",
        [](QSqlQuery& q) {
            // The archive's TYPE column is widened so that it can hold the five-character value
            // set by the next statement.
            ASSERT_TRUE(q.exec("ALTER TABLE MESURE ALTER TYPE TYPE VARCHAR(5)"));
            ASSERT_TRUE(q.exec("UPDATE MESURE SET TYPE = 'CCCCC' WHERE TYPE = 'C'"));
        },
        crafted));
    // A value other than the default of 1 used when reading it back, so that a counter reset or
    // lost by the failed import would be noticed at the end.
    testsettings::WriteSetting(target->root, datasettings::VideoLastIndex, 3);
    EXPECT_THROW(
        TExchangeImport(target->data->Session(), target->folders, target->settingsFile, "").Import(crafted),
        TExchangeError);
    EXPECT_EQ(target->Count("PATIENT"), 0);
    EXPECT_EQ(target->Count("MESURE"), 0);
    // PRES holds rows that examinations refer to by key. They too must disappear with the failed
    // import, not only the patient's own rows.
    EXPECT_EQ(target->Count("PRES"), 0);
    EXPECT_EQ(FilesUnder(target->root + "/data/Movies"), QStringList());
    EXPECT_EQ(FilesUnder(target->root + "/data/Scans"), QStringList());
    EXPECT_EQ(FilesUnder(target->root + "/data/Documents"), QStringList());
    EXPECT_EQ(TIniFile(target->settingsFile).ReadInteger("Video", "LastIndex", 1), 3);
}

// A disk too small for the archive's videos: nothing is stored, the message names the full
// disk in French, nothing is left in the folder; once there is room, the same archive brings
// the examinations with their videos.
TEST_F(ArchiveRoundTrip, AFullDiskStoresNothingAndTheSameArchiveCompletesLater) {
    TTinyDisk disk(64);
    SKIP_WITHOUT_TINY_DISK(disk);
    const qint64 pat = MakePatient();
    // Replaced before the export, so the archive carries a video of 204800 bytes, chosen to be too
    // big for the small disk.
    source->WriteFile(source->folders.movies + "video1.avi", Payload('v', 200 * 1024));
    TExchangeExport(source->Db(), source->folders).Export(Archive(), pat, examKeys);
    // A copy, with only the movies folder moved to the small disk. `target->folders` itself is
    // unchanged and serves for the second import.
    TExchangeFolders small = target->folders;
    // The trailing slash is needed because file names are appended directly to the folder text.
    small.movies = disk.Path() + "/";
    try {
        TExchangeImport(target->data->Session(), small, target->settingsFile, "1").Import(Archive());
        FAIL() << "the import went through";
    } catch (const TExchangeError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Le disque est plein")))
            << e.what();
    }
    EXPECT_EQ(target->Count("PATIENT"), 0);
    EXPECT_EQ(target->Count("EXAMEN"), 0);
    EXPECT_EQ(target->Count("MESURE"), 0);
    EXPECT_EQ(FilesUnder(disk.Path()), QStringList());

    const TImportResult ir =
        TExchangeImport(target->data->Session(), target->folders, target->settingsFile, "1")
            .Import(Archive());
    // An examination whose date is already stored is not imported again, so getting the full count
    // here also proves that the failed attempt left none behind.
    EXPECT_EQ(ir.cptExa, int(examKeys.size()));
    EXPECT_TRUE(ir.missingMedia.isEmpty()) << ir.missingMedia.join(',').toStdString();
    const auto videos = SelectRows(target->Db(), "MESURE", {"VIDEO_LEFT"}, "TYPE", "D");
    // Without this check an empty result would let the loop below pass without comparing a single
    // file.
    ASSERT_FALSE(videos.isEmpty());
    for (const auto& v : videos)
        EXPECT_EQ(TInstallation::ReadFile(target->folders.movies + v.value("VIDEO_LEFT").toString()).size(),
                  200 * 1024);
}
