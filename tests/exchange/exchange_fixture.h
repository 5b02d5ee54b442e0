/*
 * Gives each test two working installations under one temporary folder and, on request, fills the
 * first with a known patient. SetUp builds both; a test then calls MakePatient, which inserts rows
 * through Add, writes the files those rows name and leaves the examination keys in examKeys for an
 * export. Tests look at the result through Count, ReadFile or plain queries on Db. Add and the
 * file helpers need the constructor to have opened the database and made the folders. TearDown
 * resets the global ExchangePorts, which would otherwise carry over into the next test.
 */
#pragma once
// Fixtures of the exchange tests: a practice database with its data folders in a temporary
// folder, a patient with two examinations, measurements of every kind, a video, a scan, a
// letter and an attachment, and a second, empty installation to import into.
#include "app/dbtest_util.h"
#include "exchange/exchangeexport.h"
#include "exchange/exchangeimport.h"
#include "exchange/ports.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTime>

#include <map>

// One installation: a database and its folders.
struct TInstallation {
    // Opens the database under root and makes the media folders. Failure is reported with
    // ADD_FAILURE because the ASSERT macros of googletest return from the function and cannot
    // stand in a constructor; construction therefore goes on after a failure.
    explicit TInstallation(const QString& root) : root(root) {
        settings = TestDatabaseSettings(root + "/data");
        data = std::make_unique<TF_Data>();
        if (!data->DataModuleCreate(settings)) ADD_FAILURE() << data->ErrorDetail().toStdString();
        // The folder paths end in a slash, since callers append a bare file name to them.
        folders.scans = root + "/data/Scans/";
        folders.movies = root + "/data/Movies/";
        folders.letters = root + "/data/Documents/Mails/";
        folders.attachments = root + "/data/Documents/Attached/";
        for (const QString& f : {folders.scans, folders.movies, folders.letters, folders.attachments})
            QDir().mkpath(f);
        settingsFile = root + "/vantrid10.ini";
    }
    QSqlDatabase Db() const { return data->Session().Database(); }
    // Inserts one row and returns its primary key, ready to be used as a foreign key in the next
    // row.
    QVariant Add(const QString& table, const std::map<QString, QVariant>& values) {
        TRowValues row;
        for (const auto& [k, v] : values)
            row[k] = v;
        const TTableDef& def = SchemaTable(table);
        QVariant key;
        // A key given by the caller is kept and no generator value is drawn; the local key then
        // stays invalid, and the return falls back on the value in the row.
        if (!row.contains(def.key)) {
            key = NextGeneratorValue(Db(), def.generator);
            row[def.key] = key;
        }
        InsertRow(Db(), table, row);
        return key.isValid() ? key : row.value(def.key);
    }
    // Returns -1 when the query fails, so that a failure is not taken for an empty table, which
    // gives 0.
    int Count(const QString& table) {
        QSqlQuery q(Db());
        q.exec("SELECT COUNT(*) FROM " + QuoteIdentifier(table));
        return q.next() ? q.value(0).toInt() : -1;
    }
    // ASSERT_TRUE needs a void function and leaves only this one: after a failed open the caller
    // runs on. A file already there is replaced, as WriteOnly truncates it.
    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The marker text for an unreadable file keeps it apart from an empty one and shows up plainly
    // in a failed comparison.
    static QByteArray ReadFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QString root;
    TDatabaseSettings settings;
    std::unique_ptr<TF_Data> data;
    TExchangeFolders folders;
    QString settingsFile;
};

// Binary payload standing for a measurement's compressed data.
inline QByteArray Payload(char seed, int size = 3000) {
    QByteArray b(size, '\0');
    // Bytes wrap modulo 256: 'S' is 83 and 83 * 31 = 2573, so Payload('S') starts 13, 20, 27. Two
    // different seeds differ at every index, so swapped payloads are noticed.
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>(seed * 31 + i * 7);
    return b;
}

class ExchangeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        source = std::make_unique<TInstallation>(tmp.filePath("source"));
        target = std::make_unique<TInstallation>(tmp.filePath("target"));
    }
    // The exchange's ports a test set, emptied for the next.
    void TearDown() override { ExchangePorts = {}; }

    // The patient of the round trip; returns its key and fills examKeys (most recent first).
    qint64 MakePatient() {
        TInstallation& s = *source;
        // The rows that others refer to go in first, because the patient and the examinations
        // store their keys.
        const QVariant prof = s.Add("PROF", {{"NOM", "Boulanger"}});
        const QVariant path = s.Add("PATH", {{"NOM", "Pied creux"}});
        const QVariant pres =
            s.Add("PRES", {{"NOM", "LEGRAND"}, {"PRENOM", "Paul"}, {"VILLE", "Lyon"}, {"MAIL", "p@l.fr"}});
        const QVariant pat = s.Add("PATIENT", {{"NOM", "DUPONT MARTIN"},
                                               {"PRENOM", "Jean Luc"},
                                               {"BIRTHDT", QDate(1970, 5, 17)},
                                               {"SEXE", "M"},
                                               {"ADRESSE", "1 rue A"},
                                               {"CP", "69000"},
                                               {"VILLE", "Lyon"},
                                               {"TELPRV", "0102"},
                                               {"MAIL", "j@d.fr"},
                                               {"NOTE", "note patient"},
                                               {"FK_PRO", prof},
                                               {"POIDS", 70},
                                               {"TAILLE", 175},
                                               {"POINTURE", 42.5},
                                               {"NUM_SECU", "170056912345"},
                                               {"FK_USE", 1},
                                               {"GUID_PAT", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}});
        s.Add("FPI", {{"FK_PAT", pat}, {"DATE_FPI", QDate(2024, 1, 2)}, {"PARAMG_1", 2}, {"PARAMD_6", -1}});
        const QVariant e1 = s.Add("EXAMEN", {{"FK_PAT", pat},
                                             {"DATE_EXA", QDate(2024, 3, 1)},
                                             {"INTITULE", "Bilan"},
                                             {"FK_PTH", path},
                                             {"FK_PRE", pres},
                                             {"POIDS", 70},
                                             {"FLAG2", 0}});
        const QVariant e2 = s.Add("EXAMEN", {{"FK_PAT", pat},
                                             {"DATE_EXA", QDate(2025, 6, 9)},
                                             {"INTITULE", "Suivi"},
                                             {"FK_PRE", pres},
                                             {"NOTE", "texte"}});
        s.Add("BILAN", {{"FK_EXA", e1}, {"PIED_G", "creux"}, {"USURE_AI_G", true}, {"DETAIL", "long texte"}});
        s.WriteFile(s.folders.letters + "lettre.pdf", "%PDF letter");
        s.WriteFile(s.folders.attachments + "Photo.PNG", "png bytes");
        // CHEMIN holds the full path of the document, whereas VIDEO_LEFT and VIDEO_RIGHT below
        // hold a bare file name.
        s.Add("DOCS", {{"FK_EXA", e1},
                       {"FK_PAT", pat},
                       {"TYPE", 1},
                       {"NOM", "lettre.pdf"},
                       {"DATE_COURRIER", QDate(2024, 3, 2)},
                       {"CHEMIN", s.folders.letters + "lettre.pdf"}});
        s.Add("DOCS", {{"FK_EXA", e1},
                       {"FK_PAT", pat},
                       {"TYPE", 2},
                       {"NOM", "Photo.PNG"},
                       {"CHEMIN", s.folders.attachments + "Photo.PNG"}});
        s.WriteFile(s.folders.movies + "video1.avi", Payload('v', 5000));
        s.WriteFile(s.folders.scans + "scan7.png", Payload('s', 700));
        int n = 0;
        // One measurement per type, told apart by n: S has n = 0, and C has n = 5, hence 10:00:05,
        // 15 images and VITESSE 5000.
        for (const char* type : {"S", "D", "P", "T", "R", "C"}) {
            std::map<QString, QVariant> m = {
                {"FK_EXA", e1},       {"TYPE", type},     {"HEURE", QTime(10, 0, n)}, {"NBIMAGE", 10 + n},
                {"DUREE", 1000},      {"FREQUENCE", 100}, {"DATA", Payload(type[0])}, {"ID_PLA", 3},
                {"VITESSE", n * 1000}};
            if (QLatin1String(type) == "S") m["VIDEO_RIGHT"] = "scan7.png";
            if (QLatin1String(type) == "D") m["VIDEO_LEFT"] = "video1.avi";
            // The POSTURO row is inserted first, as the measurement needs its key in FK_POST.
            if (QLatin1String(type) == "C")
                m["FK_POST"] = s.Add(
                    "POSTURO", {{"CODETYPE", "Romberg"}, {"SITUATION", "YO"}, {"DATA", Payload('p', 50)}});
            const QVariant mes = s.Add("MESURE", m);
            s.Add("ANNOTATION", {{"FK_MES", mes}, {"SCAN_1", Payload('a', 40)}});
            ++n;
        }
        // The second examination gets a single measurement with neither media nor annotation.
        s.Add("MESURE", {{"FK_EXA", e2}, {"TYPE", "S"}, {"HEURE", QTime(9, 0)}, {"DATA", Payload('x')}});
        examKeys = {e2.toLongLong(), e1.toLongLong()};
        return pat.toLongLong();
    }

    QString Archive(const QString& name = "DUPONT.KVD") { return tmp.filePath(name); }

    // Declared before the installations and so destroyed after them: the databases are closed
    // before the folder is deleted.
    QTemporaryDir tmp;
    std::unique_ptr<TInstallation> source, target;
    QList<qint64> examKeys;
};
