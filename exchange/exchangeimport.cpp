/*
 * Brings the first patient of an archive into the practice database, with the examinations whose
 * dates are not there yet and their media files. Import unpacks the archive into a scratch folder,
 * and ReadArchive loads and checks the rows in memory before the first write. TImportRun then
 * turns archive keys into practice keys and copies files under marked temporary names. Rows and
 * files are settled in a fixed order: the transaction is committed first, then Keep gives the
 * copies their final names; if an exception comes before that, the destructor removes them.
 */
#include "exchange/exchangeimport.h"

#include "app/db/leftovers.h"

#include "exchange/archivedb.h"
#include "exchange/kvdzip.h"
#include "model/datasettings.h"
#include "model/inifile.h"
#include "platform/diskfull.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <cerrno>
#include <filesystem>

namespace {

const QString kPatient = QStringLiteral("PATIENT");
const QString kExamen = QStringLiteral("EXAMEN");
const QString kMesure = QStringLiteral("MESURE");

// Compares by calendar day: 09:00 and 17:30 of one day are equal, two nulls are equal, a null and
// a date are not. Meant for date columns, since two values that do not convert to a date would
// also compare equal.
bool SameValue(const QVariant& a, const QVariant& b) {
    const bool na = a.isNull() || !a.isValid();
    const bool nb = b.isNull() || !b.isValid();
    if (na || nb) return na && nb;
    return a.toDate() == b.toDate();
}

// The archive's rows for its first patient, read and checked before anything is written.
struct TArchiveContent {
    TRowValues patient;
    QList<TRowValues> fpi;
    QList<TRowValues> exams;
    // Keyed by the archive's PK_EXA, with an entry, perhaps empty, for each examination in
    // `exams`.
    QHash<qint64, QList<TRowValues>> bilan, docs, mesures;
    // Keyed by the archive's PK_POST; a measurement whose posture row is absent from the archive
    // has no entry here.
    QHash<qint64, TRowValues> posturo;
    QHash<qint64, QList<TRowValues>> annotations;
    QHash<qint64, TRowValues> prof, path, pres;
};

// Columns to read from an archive table: all of the template's, PRES.MAIL only when there.
QStringList ReadableColumns(TArchiveConnection& arc, const TArchiveTable& t) {
    const QStringList present = arc.ColumnsOf(t.table);
    if (present.isEmpty())
        throw TExchangeError(
            (QCoreApplication::translate("TExchangeError", "La base de l'archive n'a pas de table ") +
             t.table)
                .toStdString());
    QStringList cols;
    for (const QString& c : t.columns) {
        // An absent MAIL in PRES is tolerated: it is not selected, and Reference later copies just
        // the columns the row holds. Any other absent column refuses the archive.
        if (present.contains(c))
            cols << c;
        else if (!(t.table == QLatin1String("PRES") && c == QLatin1String("MAIL")))
            throw TExchangeError(QCoreApplication::translate("TExchangeError",
                                                             "La table %1 de l'archive n'a pas de colonne %2")
                                     .arg(t.table, c)
                                     .toStdString());
    }
    return cols;
}

// An archive text longer than the practice column it goes to (the archive's own column may be
// wider) is refused before anything is written, in the user's words rather than the engine's.
void CheckStoredLengths(const QString& table, const TRowValues& row) {
    for (auto it = row.begin(); it != row.end(); ++it) {
        if (it.value().typeId() != QMetaType::QString) continue;
        // A size of 0 or less sets no limit. With a size of 40, a length of 40 passes and one of
        // 41 is refused.
        const int size = ColumnSize(table, it.key());
        const int length = StoredLength(it.value().toString());
        if (size > 0 && length > size)
            throw TExchangeError(QCoreApplication::translate(
                                     "TExchangeError", "Le champ %1 de la table %2 de l'archive est trop "
                                                       "long : %3 caractères pour %4 au plus.")
                                     .arg(it.key(), table)
                                     .arg(length)
                                     .arg(size)
                                     .toStdString());
    }
}

// Loads what the import may need in one pass, from the patient down to the annotations, so that
// the connection can be closed and a bad archive is refused while the practice database is still
// untouched.
TArchiveContent ReadArchive(TArchiveConnection& arc) {
    const QSqlDatabase db = arc.Database();
    QHash<QString, QStringList> cols;
    for (const auto& t : ArchiveTables())
        cols.insert(t.table, ReadableColumns(arc, t));
    // The reads below go through here, so no row reaches the import without its length check. An
    // empty `where` is used to read a whole table.
    auto rows = [&](const QString& table, const QString& where, const QVariant& value, const QString& order,
                    int limit = 100000) {
        const QList<TRowValues> read = SelectRows(db, table, cols[table], where, value, order, limit);
        for (const TRowValues& row : read)
            CheckStoredLengths(table, row);
        return read;
    };

    TArchiveContent c;
    const auto patients = rows(kPatient, {}, {}, QStringLiteral("PK_PAT"), 1000000);
    if (patients.isEmpty())
        throw TExchangeError(QT_TRANSLATE_NOOP("TExchangeError", "L'archive ne contient aucun patient."));
    // The patient with the lowest PK_PAT. Other patients in the archive are length-checked by the
    // read above but not imported.
    c.patient = patients.first();
    const QVariant patKey = c.patient.value(QStringLiteral("PK_PAT"));
    c.fpi = rows(QStringLiteral("FPI"), QStringLiteral("FK_PAT"), patKey, {}, 1000);
    c.exams = rows(kExamen, QStringLiteral("FK_PAT"), patKey, QStringLiteral("PK_EXA"), 10000);
    for (const auto& e : c.exams) {
        const QVariant key = e.value(QStringLiteral("PK_EXA"));
        const qint64 k = key.toLongLong();
        c.bilan.insert(k, rows(QStringLiteral("BILAN"), QStringLiteral("FK_EXA"), key, {}, 1000));
        c.docs.insert(k, rows(QStringLiteral("DOCS"), QStringLiteral("FK_EXA"), key, {}, 10000));
        const auto mes = rows(kMesure, QStringLiteral("FK_EXA"), key, QStringLiteral("HEURE,PK_MES"), 10000);
        c.mesures.insert(k, mes);
        for (const auto& m : mes) {
            const QVariant post = m.value(QStringLiteral("FK_POST"));
            if (!post.isNull() && post.isValid()) {
                const auto p = rows(QStringLiteral("POSTURO"), QStringLiteral("PK_POST"), post, {}, 1);
                if (!p.isEmpty()) c.posturo.insert(post.toLongLong(), p.first());
            }
            const QVariant mk = m.value(QStringLiteral("PK_MES"));
            c.annotations.insert(mk.toLongLong(),
                                 rows(QStringLiteral("ANNOTATION"), QStringLiteral("FK_MES"), mk, {}, 1000));
        }
    }
    auto refs = [&](const QString& table, const QString& key, QHash<qint64, TRowValues>& into) {
        for (const auto& r : rows(table, {}, {}, key, 100000))
            into.insert(r.value(key).toLongLong(), r);
    };
    refs(QStringLiteral("PROF"), QStringLiteral("PK_PRO"), c.prof);
    refs(QStringLiteral("PATH"), QStringLiteral("PK_PTH"), c.path);
    refs(QStringLiteral("PRES"), QStringLiteral("PK_PRE"), c.pres);
    return c;
}

// Writes into the practice database and the folders; undoes the file copies unless kept.
class TImportRun {
public:
    TImportRun(const QSqlDatabase& db, const QString& extracted, const TExchangeFolders& folders,
               const QString& settingsFile)
        : db_(db), extracted_(extracted), folders_(folders), settingsFile_(settingsFile) {
        // Numbering resumes at the index in the settings file; `firstVideo_` remembers it so that
        // Keep can tell whether the index has moved.
        nextVideo_ = datasettings::VideoLastIndex.ReadValue(TIniFile(settingsFile));
        firstVideo_ = nextVideo_;
    }
    // Without Keep, what this run copied is deleted. The final names are left alone: the run has
    // not created them yet, so a file found there belongs to something else.
    ~TImportRun() {
        if (!keep_)
            for (const auto& [temp, final] : std::as_const(copied_))
                QFile::remove(temp);
    }
    // After the commit: the copies take the names the rows give them. A copy that cannot be
    // renamed keeps its marked name, which the next start completes.
    void Keep() {
        // Set before the renames: the rows are committed by now, so a copy whose rename fails has
        // to stay on disk rather than be removed by the destructor. QFile::rename does not
        // overwrite, so a file that has taken the final name in the meantime is kept.
        keep_ = true;
        for (const auto& [temp, final] : std::as_const(copied_))
            if (!QFile::rename(temp, final))
                qWarning("Import: %s could not be renamed to %s", qPrintable(temp), qPrintable(final));
        if (nextVideo_ == firstVideo_) return;
        try {
            TIniFile ini(settingsFile_);
            datasettings::VideoLastIndex.WriteValue(ini, nextVideo_);
        } catch (const IniFileError&) {
            // The rows are stored; the next videos skip the names that exist.
        }
    }

    qint64 Key(const QString& table) { return NextGeneratorValue(db_, SchemaTable(table).generator); }

    // The practice row of a reference list with the archive row's name, appended when none.
    QVariant Reference(const QString& table, const QHash<qint64, TRowValues>& archive, const QVariant& key,
                       const QStringList& copied) {
        if (key.isNull() || !key.isValid()) return {};
        const auto it = archive.find(key.toLongLong());
        if (it == archive.end()) return {};
        const QString name = it->value(QStringLiteral("NOM")).toString();
        const QString keyCol = SchemaTable(table).key;
        QSqlQuery q(db_);
        // Upper-casing both sides in the engine applies one rule to both names: "cardio" finds
        // "Cardio". With several rows of that name, ORDER BY 1 makes the lowest key win. The name
        // is bound as a value, not pasted into the text.
        q.prepare("SELECT " + QuoteIdentifier(keyCol) + " FROM " + QuoteIdentifier(table) + " WHERE UPPER(" +
                  QuoteIdentifier(QStringLiteral("NOM")) + ") = UPPER(?) ORDER BY 1");
        q.addBindValue(name);
        if (!q.exec())
            throw TExchangeError(QCoreApplication::translate("TExchangeError", "Lecture de %1 impossible")
                                     .arg(table)
                                     .toStdString());
        // An existing row is used as it is; the archive's other fields, such as an address, do not
        // update it.
        if (q.next()) return q.value(0);
        TRowValues row;
        // `contains` matters for PRES.MAIL, which ReadableColumns may have left out. A row
        // appended here is found by the query above at the next call, being on the same
        // connection, so no cache of names is needed.
        for (const QString& c : copied)
            if (it->contains(c)) row[c] = it->value(c);
        const qint64 k = Key(table);
        row[keyCol] = k;
        InsertRow(db_, table, row);
        return k;
    }

    // Copies an extracted file into `folder` for the name `target`, never replacing a file. The
    // copy keeps a marked temporary name until the rows are committed (see Keep()). False when
    // the source is missing or the target is taken; a copy that cannot be written (a full disk
    // says so) throws.
    bool Copy(const QString& storedName, const QString& folder, const QString& target) {
        // Both names can carry text from the archive (a video target ends with part of the stored
        // name), so a name that is not a bare file name is turned down before a path is built from
        // it.
        if (!IsBareFileName(storedName) || !IsBareFileName(target)) return false;
        const QString source = QDir(extracted_).filePath(storedName);
        if (!QFileInfo(source).isFile()) return false;
        if (!QDir().mkpath(folder)) return false;
        const QString final = QDir(folder).filePath(target);
        if (Taken(final)) return false;
        // For "media7.avi" the copy is named ".media7.avi." plus 32 hexadecimal digits plus
        // ".part". It lies in the target folder itself, so the later rename does not have to move
        // data between folders.
        const QString temp = QDir(folder).filePath(
            QStringLiteral(".%1.%2.part").arg(target, QUuid::createUuid().toString(QUuid::Id128)));
        // A file of the archive that cannot be written stops the import: it is stored whole or
        // not at all (the rows are not committed and the copies made are removed).
        std::error_code error;
        std::filesystem::copy_file(QFile::encodeName(source).toStdString(),
                                   QFile::encodeName(temp).toStdString(), error);
        if (error) {
            // The partial copy is not in `copied_` yet, so the destructor would not remove it.
            QFile::remove(temp);
            errno = error.value();
            if (DiskFull(temp, QFileInfo(source).size())) throw DiskFullError(folder);
            throw TExchangeError(QCoreApplication::translate(
                                     "TExchangeError", "Le fichier \"%1\" ne peut pas être écrit dans %2 : "
                                                       "l'importation n'a rien enregistré.")
                                     .arg(target, QDir::toNativeSeparators(folder))
                                     .toStdString());
        }
        copied_.append({temp, final});
        return true;
    }

    // A copy of this run still bears its marked name on disk, so its final name has to be looked
    // up in `copied_`; otherwise two documents called "a.pdf" would both be promised that name.
    bool Taken(const QString& path) const {
        if (QFileInfo::exists(path)) return true;
        for (const auto& c : copied_)
            if (c.second == path) return true;
        return false;
    }

    // Gives the video the next free number and the last four characters of its stored name: with
    // `nextVideo_` at 7, "clip.avi" becomes "media7.avi", or "media8.avi" when the first is taken.
    // An empty name means no video and is not an error; a file that cannot be taken over is noted
    // in `missing` and also gives an empty name.
    QString Video(const QString& stored) {
        if (stored.isEmpty()) return {};
        for (int tries = 0; tries < 10000; ++tries) {
            const QString name = QStringLiteral("media%1%2").arg(nextVideo_).arg(stored.right(4));
            if (Taken(QDir(folders_.movies).filePath(name))) {
                ++nextVideo_;
                continue;
            }
            // The name was free just above, so a refusal is about the source or the folder, and
            // another number would not help.
            if (!Copy(stored, folders_.movies, name)) break;
            ++nextVideo_;
            return name;
        }
        missing << stored;
        return {};
    }

    // The name comes from the measurement's practice key, so 1234 gives "Scan1234.jpg" and the key
    // has to be drawn first. There is no second try: if that name is taken, the scan is noted as
    // missing.
    QString Scan(const QString& stored, qint64 mesKey) {
        if (stored.isEmpty()) return {};
        const QString name = QStringLiteral("Scan%1.jpg").arg(mesKey);
        if (Copy(stored, folders_.scans, name)) return name;
        missing << stored;
        return {};
    }

    // The document under its name, or name_n.ext (n from 1) when that name is taken.
    QString Document(const QString& stored, const QString& folder) {
        if (stored.isEmpty() || !IsBareFileName(stored)) {
            missing << stored;
            return {};
        }
        // Only a numbered name gets the lower-cased extension: "Report.PDF" keeps its name when it
        // is free and becomes "Report_1.pdf" when it is not.
        const QFileInfo info(stored);
        const QString suffix = info.suffix().isEmpty() ? QString() : '.' + info.suffix().toLower();
        QString name = stored;
        for (int n = 1; Taken(QDir(folder).filePath(name)); ++n) {
            if (n > 9999) {
                missing << stored;
                return {};
            }
            name = QStringLiteral("%1_%2%3").arg(info.completeBaseName()).arg(n).arg(suffix);
        }
        if (Copy(stored, folder, name)) return name;
        missing << stored;
        return {};
    }

    // Files the import had to do without. Unlike in the export they do not stop it: Import hands
    // the list to the caller.
    QStringList missing;

private:
    QSqlDatabase db_;
    QString extracted_;
    TExchangeFolders folders_;
    QString settingsFile_;
    int nextVideo_ = 1;
    int firstVideo_ = 1;
    QList<QPair<QString, QString>> copied_; // marked copy, final name
    bool keep_ = false;
};

TRowValues WithoutKey(const TRowValues& row, const QString& key) {
    TRowValues r = row;
    r.remove(key);
    return r;
}

} // namespace

bool AcceptableImportSource(const QString& fileName) {
    const QFileInfo info(fileName.trimmed());
    return info.isFile() && info.suffix().toUpper() == QLatin1String("KVD");
}

TExchangeImport::TExchangeImport(TDbSession& session, TExchangeFolders folders, QString settingsFile,
                                 QString currentUser)
    : session_(session), folders_(std::move(folders)), settingsFile_(std::move(settingsFile)),
      currentUser_(std::move(currentUser)) {}

// Works in three stages: unpack, read and check, write. The writes to the database sit in one
// transaction, so an error or a cancellation stores no row, while media absent from the archive
// are merely listed in the result. Standard exceptions of other types are turned into
// TExchangeError with their text.
TImportResult TExchangeImport::Import(const QString& archive) {
    if (!AcceptableImportSource(archive))
        throw TExchangeError(
            QT_TRANSLATE_NOOP("TExchangeError", "Fichier source introuvable ou qui n'est pas un .KVD."));
    // The program's own work folder (owner only), removed with its content here, or at the next
    // start when the program is killed during the import.
    struct TScratch {
        QString dir = NewScratchFolder(QStringLiteral("import"));
        ~TScratch() {
            // An empty path must be skipped: QDir("") stands for the current directory, which
            // would then be deleted.
            if (!dir.isEmpty()) QDir(dir).removeRecursively();
        }
        QString path() const { return dir; }
    } scratch;
    if (scratch.path().isEmpty())
        throw TExchangeError(QT_TRANSLATE_NOOP("TExchangeError", "Dossier temporaire impossible à créer."));
    TImportResult result;
    try {
        const QStringList names = ExtractKvdArchive(archive, scratch.path());
        // The entry is looked for without regard to case, but its own spelling is kept, since the
        // file is opened under that name on disk. If several entries match, the last one wins.
        QString dbEntry;
        for (const QString& n : names)
            if (n.compare(kArchiveDatabaseName, Qt::CaseInsensitive) == 0) dbEntry = n;
        if (dbEntry.isEmpty())
            throw TExchangeError(
                QT_TRANSLATE_NOOP("TExchangeError", "L'archive ne contient pas de base de données."));

        TArchiveContent content;
        try {
            TArchiveConnection arc(QDir(scratch.path()).filePath(dbEntry), true);
            content = ReadArchive(arc);
        } catch (const TExchangeError&) {
            throw;
        } catch (const std::exception& e) {
            // The engine's words go to the trace; the user is told what it means.
            qWarning("Import of %s: archive database unreadable: %s", qPrintable(archive), e.what());
            throw TExchangeError(QT_TRANSLATE_NOOP(
                "TExchangeError", "L'archive est endommagée : sa base de données ne peut pas être lue."));
        }

        QSqlDatabase db = session_.Database();
        // Declared before `run`, hence destroyed after it: on an exception the copied files are
        // removed first, then the uncommitted transaction ends.
        TTransaction transaction(session_);
        TImportRun run(db, scratch.path(), folders_, settingsFile_);

        // The patient: same name and birth date, else a new patient.
        const TRowValues& ap = content.patient;
        const QString nom = ap.value(QStringLiteral("NOM")).toString();
        const QString prenom = ap.value(QStringLiteral("PRENOM")).toString();
        QSqlQuery q(db);
        q.prepare("SELECT \"PK_PAT\", \"BIRTHDT\" FROM \"PATIENT\" WHERE \"NOM\" = ? AND \"PRENOM\" = ? "
                  "ORDER BY 1");
        q.addBindValue(nom);
        q.addBindValue(prenom);
        if (!q.exec())
            throw TExchangeError(QT_TRANSLATE_NOOP("TExchangeError", "Lecture des patients impossible."));
        int homonyms = 0;
        while (q.next()) {
            ++homonyms;
            // The lowest key with an equal birth date is chosen. Two missing dates count as equal,
            // so a patient without a birth date meets a namesake without one.
            if (result.patientKey == 0 && SameValue(q.value(1), ap.value(QStringLiteral("BIRTHDT"))))
                result.patientKey = q.value(0).toLongLong();
        }
        // A patient already present keeps the practice's row unchanged. If the practice has this
        // name born in 1950 and the archive has it born in 1980, a new row is made and `homonym`
        // is set.
        if (result.patientKey == 0) {
            result.newPatient = true;
            result.homonym = homonyms > 0;
            TRowValues row = WithoutKey(ap, QStringLiteral("PK_PAT"));
            row[QStringLiteral("FK_PRO")] = run.Reference(QStringLiteral("PROF"), content.prof,
                                                          ap.value(QStringLiteral("FK_PRO")), {"NOM"});
            bool userOk = false;
            const int user = currentUser_.toInt(&userOk);
            row[QStringLiteral("FK_USE")] = userOk ? QVariant(user) : QVariant();
            result.patientKey = run.Key(kPatient);
            row[QStringLiteral("PK_PAT")] = result.patientKey;
            InsertRow(db, kPatient, row);
        }
        result.nom = nom;
        result.prenom = prenom;

        // FPI: the archive's first row, unless the patient has one of that date.
        if (!content.fpi.isEmpty()) {
            TRowValues f = content.fpi.first();
            bool present = false;
            for (const auto& r : SelectRows(db, QStringLiteral("FPI"), {QStringLiteral("DATE_FPI")},
                                            QStringLiteral("FK_PAT"), result.patientKey))
                present = present ||
                          SameValue(r.value(QStringLiteral("DATE_FPI")), f.value(QStringLiteral("DATE_FPI")));
            if (!present) {
                f[QStringLiteral("FK_PAT")] = result.patientKey;
                f[RowIdColumn] = run.Key(QStringLiteral("FPI"));
                InsertRow(db, QStringLiteral("FPI"), f);
            }
        }

        int done = 0;
        for (const auto& ae : content.exams) {
            const qint64 archiveExam = ae.value(QStringLiteral("PK_EXA")).toLongLong();
            bool sameDate = false;
            // Read afresh for each examination, so those inserted earlier in the loop count as
            // well: of two archive examinations of one day, the one with the lower PK_EXA comes
            // first and the other is counted as present.
            for (const auto& r : SelectRows(db, kExamen, {QStringLiteral("DATE_EXA")},
                                            QStringLiteral("FK_PAT"), result.patientKey))
                sameDate = sameDate || SameValue(r.value(QStringLiteral("DATE_EXA")),
                                                 ae.value(QStringLiteral("DATE_EXA")));
            if (Progress) Progress(++done, static_cast<int>(content.exams.size()));
            // Throwing here also drops what earlier rounds wrote, since nothing is committed until
            // the loop is over.
            if (Cancelled && Cancelled()) throw TExchangeCancelled();
            if (sameDate) {
                ++result.cptExaPresent;
                continue;
            }

            TRowValues e = WithoutKey(ae, QStringLiteral("PK_EXA"));
            e[QStringLiteral("FK_PAT")] = result.patientKey;
            e[QStringLiteral("FK_PTH")] = run.Reference(QStringLiteral("PATH"), content.path,
                                                        ae.value(QStringLiteral("FK_PTH")), {"NOM"});
            e[QStringLiteral("FK_PRE")] =
                run.Reference(QStringLiteral("PRES"), content.pres, ae.value(QStringLiteral("FK_PRE")),
                              {"NOM", "PRENOM", "ADRESSE", "CP", "VILLE", "TEL", "IDENT", "MAIL"});
            const qint64 exam = run.Key(kExamen);
            e[QStringLiteral("PK_EXA")] = exam;
            InsertRow(db, kExamen, e);

            const auto& bilans = content.bilan[archiveExam];
            if (!bilans.isEmpty()) {
                TRowValues b = bilans.first();
                b[QStringLiteral("FK_EXA")] = exam;
                b[RowIdColumn] = run.Key(QStringLiteral("BILAN"));
                InsertRow(db, QStringLiteral("BILAN"), b);
            }

            for (const auto& d : content.docs[archiveExam]) {
                const bool letter = d.value(QStringLiteral("TYPE")).toInt() == 1;
                const QString folder = letter ? folders_.letters : folders_.attachments;
                const QString name = run.Document(d.value(QStringLiteral("NOM")).toString(), folder);
                // No file, no row: the name is in `run.missing` by now. A measurement, by
                // contrast, is stored even when its recording is absent.
                if (name.isEmpty()) continue;
                TRowValues row;
                row[QStringLiteral("DATE_COURRIER")] = d.value(QStringLiteral("DATE_COURRIER"));
                row[QStringLiteral("FK_PAT")] = result.patientKey;
                row[QStringLiteral("FK_EXA")] = exam;
                row[QStringLiteral("NOM")] = name;
                row[QStringLiteral("TYPE")] = d.value(QStringLiteral("TYPE"));
                // The final path, although the file carries its marked name until Keep has run.
                row[QStringLiteral("CHEMIN")] = QDir(folder).filePath(name);
                row[RowIdColumn] = run.Key(QStringLiteral("DOCS"));
                InsertRow(db, QStringLiteral("DOCS"), row);
            }

            for (const auto& am : content.mesures[archiveExam]) {
                const qint64 archiveMes = am.value(QStringLiteral("PK_MES")).toLongLong();
                TRowValues m = WithoutKey(am, QStringLiteral("PK_MES"));
                const qint64 mes = run.Key(kMesure); // known before the scan is named after it
                m[QStringLiteral("PK_MES")] = mes;
                m[QStringLiteral("FK_EXA")] = exam;
                const QString type = am.value(QStringLiteral("TYPE")).toString();
                m[QStringLiteral("VIDEO_LEFT")] =
                    run.Video(am.value(QStringLiteral("VIDEO_LEFT")).toString());
                const QString right = am.value(QStringLiteral("VIDEO_RIGHT")).toString();
                m[QStringLiteral("VIDEO_RIGHT")] =
                    type == QLatin1String("S") ? run.Scan(right, mes) : run.Video(right);
                QVariant post;
                const QVariant fkPost = am.value(QStringLiteral("FK_POST"));
                if (!fkPost.isNull() && fkPost.isValid() && content.posturo.contains(fkPost.toLongLong())) {
                    TRowValues p =
                        WithoutKey(content.posturo.value(fkPost.toLongLong()), QStringLiteral("PK_POST"));
                    post = run.Key(QStringLiteral("POSTURO"));
                    p[QStringLiteral("PK_POST")] = post;
                    InsertRow(db, QStringLiteral("POSTURO"), p);
                }
                // Assigned in every case, because `m` still holds the archive's FK_POST. It
                // becomes null when the measurement names no posture row or one the archive lacks.
                m[QStringLiteral("FK_POST")] = post;
                InsertRow(db, kMesure, m);
                for (TRowValues a : content.annotations[archiveMes]) {
                    a[QStringLiteral("FK_MES")] = mes;
                    a[RowIdColumn] = run.Key(QStringLiteral("ANNOTATION"));
                    InsertRow(db, QStringLiteral("ANNOTATION"), a);
                }
                ++result.cptMes;
            }
            ++result.cptExa;
        }
        // Last chance to cancel: after the commit the import stands.
        if (Cancelled && Cancelled()) throw TExchangeCancelled();
        transaction.Commit();
        // Has to follow the commit: renaming first would leave files under their final names with
        // no rows if the commit failed.
        run.Keep();
        result.missingMedia = run.missing;
    } catch (const TExchangeError&) {
        throw;
    } catch (const std::exception& e) {
        throw TExchangeError(e.what());
    }
    return result;
}
