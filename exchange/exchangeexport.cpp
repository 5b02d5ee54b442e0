/*
 * Copies one patient and a chosen set of examinations from the practice database into a fresh
 * archive database, then packs that database and the media files its rows name into one file.
 * TExportRun copies the rows, giving them keys from the archive's generators and rewriting the
 * links between them, while its TMediaList collects the files and settles their names in the
 * archive. Patient has to run before Fpi and Exam, which use the key it leaves behind. Export
 * wraps the run in a transaction and a temporary folder and writes the destination last;
 * SilentExport is the windowless way in for one examination.
 */
#include "exchange/exchangeexport.h"

#include "exchange/archivedb.h"
#include "exchange/kvdzip.h"
#include "model/settings.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>

namespace {

QStringList WithoutFirst(const QStringList& l) {
    return l.mid(1);
}

// The media files of an archive: one entry per source file, names unique in the archive.
class TMediaList {
public:
    // Adds the file `name` of `folder`; returns the entry name (the same name, or a numbered
    // one when another file has it already). A name that is not a bare file name, or a file
    // that is missing, is noted and gives the name unchanged.
    enum TKind { Scan, Movie, Document };
    QString Add(TKind kind, const QString& folder, const QString& name) {
        // Problems are gathered in `missing` instead of thrown, so the run goes on and Export can
        // name the absent files together in one message.
        if (!IsBareFileName(name)) {
            missing << name;
            return name;
        }
        const QString path = QDir(folder).filePath(name);
        // A file named by several rows is packed once: later calls get the entry name chosen the
        // first time. The key is the full path, so files of equal name in two folders stay two
        // entries.
        if (auto it = bySource_.find(path); it != bySource_.end()) return it.value();
        if (!QFileInfo(path).isFile()) {
            missing << path;
            return name;
        }
        QString entry = name;
        const QFileInfo info(name);
        const QString base = info.completeBaseName();
        const QString suffix = info.suffix().isEmpty() ? QString() : '.' + info.suffix();
        // Names are compared upper-cased, so "A.JPG" and "a.jpg" count as one name, and the name
        // of the archive database is reserved. With "scan.v2.jpg" taken, base is "scan.v2" and
        // suffix ".jpg", which gives "scan.v2_1.jpg", then "scan.v2_2.jpg".
        for (int n = 1; used_.contains(entry.toUpper()) || entry.toUpper() == kArchiveDatabaseName.toUpper();
             ++n)
            entry = QStringLiteral("%1_%2%3").arg(base).arg(n).arg(suffix);
        used_.insert(entry.toUpper());
        bySource_.insert(path, entry);
        entries[kind].push_back({entry, path});
        return entry;
    }
    // Scans, then videos, then documents.
    std::vector<TKvdEntrySource> Entries() const {
        std::vector<TKvdEntrySource> all;
        for (const auto& list : entries)
            all.insert(all.end(), list.begin(), list.end());
        return all;
    }
    // Indexed by TKind (Scan 0, Movie 1, Document 2), so a further kind needs a larger array.
    std::vector<TKvdEntrySource> entries[3];
    QStringList missing;

private:
    QHash<QString, QString> bySource_;
    QSet<QString> used_;
};

// The state of one export: the archive key of the patient, the reference rows already copied, the
// media and the counts. It writes through the connection on which Export has opened a transaction,
// and neither commits nor rolls back itself.
class TExportRun {
public:
    TExportRun(const QSqlDatabase& main, const QSqlDatabase& arc, const TExchangeFolders& folders,
               const TExportOptions& options)
        : main_(main), arc_(arc), folders_(folders), options_(options) {}

    // A reference row (PROF, PATH, PRES) of the practice database copied once into the
    // archive by its name; the archive key, or null when the key names no row.
    QVariant Reference(const QString& table, const QVariant& mainKey) {
        if (mainKey.isNull() || !mainKey.isValid()) return {};
        const TArchiveTable& t = ArchiveTable(table);
        const auto rows = SelectRows(main_, table, t.columns, t.key, mainKey);
        if (rows.isEmpty()) return {};
        // The name, not the practice key, identifies the row: "Dupont" under key 3 and "DUPONT"
        // under key 8 end up as one archive row, filled from whichever is met first.
        const QString name = rows.first().value(QStringLiteral("NOM")).toString().toUpper();
        auto& cache = references_[table];
        if (auto it = cache.find(name); it != cache.end()) return it.value();
        TRowValues row = rows.first();
        const qint64 key = NextGeneratorValue(arc_, t.generator);
        row[t.key] = key;
        InsertRow(arc_, table, row);
        cache.insert(name, key);
        return key;
    }

    // Inserts the patient row and keeps its archive key for Fpi and Exam. The columns copied are
    // those listed for the archive table; GUID_PAT, which Export reads in addition, serves to make
    // the substitute names.
    qint64 Patient(const TRowValues& source) {
        const TArchiveTable& t = ArchiveTable(QStringLiteral("PATIENT"));
        TRowValues row;
        for (const QString& c : WithoutFirst(t.columns))
            row[c] = source.value(c);
        row[QStringLiteral("FK_PRO")] =
            Reference(QStringLiteral("PROF"), source.value(QStringLiteral("FK_PRO")));
        if (options_.anonymize) {
            // The names need 12 + 6 characters, so a shorter GUID is replaced by a random one.
            // "01234567-89ab-cdef-0123-456789abcdef" gives NOM "01234567-89a" and PRENOM "b-cdef".
            // A stored GUID gives the same names at each export, which lets the import, matching
            // on names and birth date, find the same patient again.
            QString guid = source.value(QStringLiteral("GUID_PAT")).toString().trimmed();
            if (guid.size() < 18) guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            row[QStringLiteral("NOM")] = guid.left(12);
            row[QStringLiteral("PRENOM")] = guid.mid(12, 6);
            for (const QString& f : AnonymizedPatientFields())
                row[f] = QVariant();
            row[QStringLiteral("BIRTHDT")] = QDate(1900, 1, 1);
        }
        patientKey_ = NextGeneratorValue(arc_, t.generator);
        row[t.key] = patientKey_;
        InsertRow(arc_, t.table, row);
        nom = row.value(QStringLiteral("NOM")).toString();
        prenom = row.value(QStringLiteral("PRENOM")).toString();
        return patientKey_;
    }

    void Fpi(qint64 mainPatient) {
        const TArchiveTable& t = ArchiveTable(QStringLiteral("FPI"));
        const auto rows = SelectRows(main_, t.table, t.columns, QStringLiteral("FK_PAT"), mainPatient,
                                     QStringLiteral("ROW_ID"), 1000);
        if (rows.isEmpty()) return;
        TRowValues row = rows.first();
        row[QStringLiteral("FK_PAT")] = patientKey_;
        if (options_.anonymize) row[QStringLiteral("NOTE")] = QVariant();
        InsertRow(arc_, t.table, row);
    }

    // Copies one examination and what hangs from it. The examination row goes first, because its
    // new key is written into the record sheet, the documents and the measurements; then each
    // measurement follows its posture row and precedes its annotations. Rows are looked up by
    // practice keys and written with archive keys, so both are held side by side.
    void Exam(const TRowValues& source) {
        const TArchiveTable& t = ArchiveTable(QStringLiteral("EXAMEN"));
        const QVariant mainExam = source.value(t.key);
        TRowValues row = source;
        if (options_.anonymize) row[QStringLiteral("NOTE")] = QVariant();
        // A windowed export links the examination to the archive patient whatever `keepPatient`
        // says. A silent one does so only with `keepPatient`; otherwise the row keeps the FK_PAT
        // it was copied with.
        if (!options_.silent || options_.keepPatient) row[QStringLiteral("FK_PAT")] = patientKey_;
        row[QStringLiteral("FK_PTH")] =
            Reference(QStringLiteral("PATH"), source.value(QStringLiteral("FK_PTH")));
        row[QStringLiteral("FK_PRE")] =
            Reference(QStringLiteral("PRES"), source.value(QStringLiteral("FK_PRE")));
        const qint64 exam = NextGeneratorValue(arc_, t.generator);
        row[t.key] = exam;
        InsertRow(arc_, t.table, row);

        const TArchiveTable& bilan = ArchiveTable(QStringLiteral("BILAN"));
        const auto bilans = SelectRows(main_, bilan.table, bilan.columns, QStringLiteral("FK_EXA"), mainExam,
                                       QStringLiteral("ROW_ID"), 1000);
        if (!bilans.isEmpty()) {
            TRowValues b = bilans.first();
            b[QStringLiteral("FK_EXA")] = exam;
            InsertRow(arc_, bilan.table, b);
        }

        const TArchiveTable& docs = ArchiveTable(QStringLiteral("DOCS"));
        for (TRowValues d : SelectRows(main_, docs.table, docs.columns, QStringLiteral("FK_EXA"), mainExam,
                                       QStringLiteral("ROW_ID"))) {
            d[QStringLiteral("FK_EXA")] = exam;
            // TYPE 1 is read from the letters folder, other values, null included, from the
            // attachments; the import sorts documents by the same test.
            const QString folder =
                d.value(QStringLiteral("TYPE")).toInt() == 1 ? folders_.letters : folders_.attachments;
            // The row takes the entry name, which can differ from the stored one: with "note.pdf"
            // already packed from the letters, the "note.pdf" of the attachments becomes
            // "note_1.pdf".
            d[QStringLiteral("NOM")] =
                media.Add(TMediaList::Document, folder, d.value(QStringLiteral("NOM")).toString());
            InsertRow(arc_, docs.table, d);
        }

        const TArchiveTable& mes = ArchiveTable(QStringLiteral("MESURE"));
        const TArchiveTable& post = ArchiveTable(QStringLiteral("POSTURO"));
        const TArchiveTable& annot = ArchiveTable(QStringLiteral("ANNOTATION"));
        for (TRowValues m : SelectRows(main_, mes.table, mes.columns, QStringLiteral("FK_EXA"), mainExam,
                                       QStringLiteral("HEURE,PK_MES"))) {
            const QVariant mainMes = m.value(mes.key);
            // A posture row goes with the measurement that points at it; without one the
            // archive's FK_POST stays empty rather than naming a row of another database.
            QVariant postKey;
            const QVariant fkPost = m.value(QStringLiteral("FK_POST"));
            if (!fkPost.isNull() && fkPost.isValid()) {
                const auto posts = SelectRows(main_, post.table, post.columns, post.key, fkPost);
                if (!posts.isEmpty()) {
                    TRowValues p = posts.first();
                    // Drawn for each measurement: two measurements that share a posture row get a
                    // copy each.
                    postKey = NextGeneratorValue(arc_, post.generator);
                    p[post.key] = postKey;
                    InsertRow(arc_, post.table, p);
                }
            }
            m[QStringLiteral("FK_POST")] = postKey;
            m[QStringLiteral("FK_EXA")] = exam;
            const QString type = m.value(QStringLiteral("TYPE")).toString();
            const QString left = m.value(QStringLiteral("VIDEO_LEFT")).toString();
            const QString right = m.value(QStringLiteral("VIDEO_RIGHT")).toString();
            // An empty name means no recording. Passed to Add, it would be noted as missing and
            // make the export fail.
            if (!left.isEmpty())
                m[QStringLiteral("VIDEO_LEFT")] = media.Add(TMediaList::Movie, folders_.movies, left);
            if (!right.isEmpty())
                m[QStringLiteral("VIDEO_RIGHT")] = type == QLatin1String("S")
                                                       ? media.Add(TMediaList::Scan, folders_.scans, right)
                                                       : media.Add(TMediaList::Movie, folders_.movies, right);
            if (options_.anonymize) m[QStringLiteral("NOTE")] = QVariant();
            const qint64 newMes = NextGeneratorValue(arc_, mes.generator);
            m[mes.key] = newMes;
            InsertRow(arc_, mes.table, m);
            for (TRowValues a : SelectRows(main_, annot.table, annot.columns, QStringLiteral("FK_MES"),
                                           mainMes, QStringLiteral("ROW_ID"))) {
                a[QStringLiteral("FK_MES")] = newMes;
                InsertRow(arc_, annot.table, a);
            }
            ++cptMes;
        }
        ++cptExa;
    }

    TMediaList media;
    int cptExa = 0;
    int cptMes = 0;
    QString nom, prenom;

private:
    QSqlDatabase main_, arc_;
    TExchangeFolders folders_;
    TExportOptions options_;
    // 0 until Patient has run.
    qint64 patientKey_ = 0;
    QHash<QString, QHash<QString, qint64>> references_;
};

} // namespace

// Takes the folder values as they stand at the call. The four members are all strings, so the
// order here has to follow their declaration: scans, movies, letters, attachments.
TExchangeFolders TExchangeFolders::Current() {
    return {ScanPath, VideoPath, CourrierPath, AttachPath};
}

// Patient sets each of these to null in the row it inserts, so a name added here must be a column
// of the archive's PATIENT table.
const QStringList& AnonymizedPatientFields() {
    static const QStringList fields = {"BIRTHPLACE", "ADRESSE", "CP",   "VILLE", "TELOFF",
                                       "TELPRV",     "MOBILE",  "MAIL", "NOTE",  "NUM_SECU"};
    return fields;
}

TExchangeExport::TExchangeExport(QSqlDatabase mainDb, TExchangeFolders folders)
    : db_(std::move(mainDb)), folders_(std::move(folders)) {}

// Checks the patient and the examinations before anything is created, fills the database inside a
// transaction, and touches `fileName` only in the last step. Stopping earlier leaves just the
// temporary folder, which goes with `scratch`.
TExportResult TExchangeExport::Export(const QString& fileName, qint64 patientKey,
                                      const QList<qint64>& examKeys, const TExportOptions& options) {
    const TArchiveTable& pat = ArchiveTable(QStringLiteral("PATIENT"));
    const auto patients = SelectRows(db_, pat.table, pat.columns + QStringList{QStringLiteral("GUID_PAT")},
                                     pat.key, patientKey);
    if (patients.isEmpty()) throw TExchangeError(QT_TRANSLATE_NOOP("TExchangeError", "Patient introuvable."));
    const TArchiveTable& exa = ArchiveTable(QStringLiteral("EXAMEN"));
    QList<TRowValues> exams;
    // The query is bound to the patient, so a key in `examKeys` that belongs to another patient is
    // dropped silently; if no examination remains, the export stops below.
    for (const auto& e : SelectRows(db_, exa.table, exa.columns, QStringLiteral("FK_PAT"), patientKey,
                                    QStringLiteral("DATE_EXA DESC,PK_EXA")))
        if (examKeys.contains(e.value(exa.key).toLongLong())) exams << e;
    if (exams.isEmpty())
        throw TExchangeError(QT_TRANSLATE_NOOP("TExchangeError", "Aucun examen à exporter."));

    QTemporaryDir scratch; // private (owner only), removed with its content
    if (!scratch.isValid())
        throw TExchangeError(QT_TRANSLATE_NOOP("TExchangeError", "Dossier temporaire impossible à créer."));
    TExportResult result;
    std::vector<TKvdEntrySource> entries;
    try {
        CreateArchiveDatabase(scratch.path());
        const QString dbFile = QDir(scratch.path()).filePath(kArchiveDatabaseName);
        TArchiveConnection arc(dbFile, false);
        QSqlDatabase adb = arc.Database();
        if (!adb.transaction())
            throw TExchangeError(
                QT_TRANSLATE_NOOP("TExchangeError", "Transaction impossible sur la base d'échange."));
        TExportRun run(db_, adb, folders_, options);
        run.Patient(patients.first());
        run.Fpi(patientKey);
        int done = 0;
        for (const auto& e : exams) {
            run.Exam(e);
            // With three examinations the calls are (1,3), (2,3), (3,3). The counter advances only
            // when a callback is set.
            if (Progress) Progress(++done, static_cast<int>(exams.size()));
            if (Cancelled && Cancelled()) throw TExchangeCancelled();
        }
        if (!run.media.missing.isEmpty()) {
            adb.rollback();
            throw TExchangeError((QCoreApplication::translate("TExchangeError", "Fichiers manquants :\n") +
                                  run.media.missing.join('\n'))
                                     .toStdString());
        }
        if (!adb.commit())
            throw TExchangeError(
                QT_TRANSLATE_NOOP("TExchangeError", "Ecriture de la base d'échange impossible."));
        // Closed before WriteKvdArchive reads the file, so that the zip does not take a database
        // still in use.
        arc.Close();
        entries.push_back({kArchiveDatabaseName, dbFile});
        for (const auto& m : run.media.Entries())
            entries.push_back(m);
        result.nom = run.nom;
        result.prenom = run.prenom;
        result.cptExa = run.cptExa;
        result.cptMes = run.cptMes;
    } catch (const TExchangeError&) {
        throw;
    } catch (const std::exception& e) {
        throw TExchangeError(e.what());
    }
    if (Cancelled && Cancelled()) throw TExchangeCancelled();
    try {
        WriteKvdArchive(fileName, entries);
    } catch (const std::exception& e) {
        throw TExchangeError(e.what());
    }
    result.fileName = fileName;
    result.anonymized = options.anonymize;
    return result;
}

QString ProposedArchiveName(const QString& folder, const QString& nom, const QString& prenom) {
    QString base = nom.trimmed() + '_' + prenom.trimmed();
    // "Du Pont" and "Jean-Luc" give "Du_Pont_Jean-Luc.KVD"; accented letters count as letters and
    // stay. `folder` is put in front unchanged, so it must end with its separator.
    for (QChar& c : base)
        if (!(c.isLetterOrNumber() || c == '-' || c == '_')) c = '_';
    return folder + base + QStringLiteral(".KVD");
}

QString CheckedArchiveName(const QString& fileName) {
    QString name = fileName.trimmed();
    if (name.isEmpty() || !name.toUpper().endsWith(QLatin1String(".KVD"))) return {};
    if (name.at(0) >= 'a' && name.at(0) <= 'z') name[0] = name.at(0).toUpper();
    return name;
}

int SilentExport(QSqlDatabase mainDb, const TExchangeFolders& folders, const QString& szPath, qint64 IdPat,
                 qint64 IdExa, bool keepPatient, bool anonymizePatient, QString* error) {
    if (SelectRows(mainDb, QStringLiteral("PATIENT"), {QStringLiteral("PK_PAT")}, QStringLiteral("PK_PAT"),
                   IdPat)
            .isEmpty())
        return -2;
    const auto exams = SelectRows(mainDb, QStringLiteral("EXAMEN"), {QStringLiteral("FK_PAT")},
                                  QStringLiteral("PK_EXA"), IdExa);
    // The owner is compared too, so an examination that exists but belongs to another patient also
    // gives -1.
    if (exams.isEmpty() || exams.first().value(QStringLiteral("FK_PAT")).toLongLong() != IdPat) return -1;
    TExchangeExport exporter(std::move(mainDb), folders);
    TExportOptions options;
    options.silent = true;
    options.keepPatient = keepPatient;
    options.anonymize = anonymizePatient;
    try {
        exporter.Export(szPath + QStringLiteral("%1_%2.KVD").arg(IdPat).arg(IdExa), IdPat, {IdExa}, options);
    } catch (const std::exception& e) {
        // `error` is written only in this case; with 1, -1 and -2 it keeps what the caller had in
        // it.
        if (error) *error = QString::fromUtf8(e.what());
        return 0;
    }
    return 1;
}
