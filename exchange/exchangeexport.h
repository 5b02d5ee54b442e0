#pragma once
// Export of a patient with chosen examinations into an exchange archive ".KVD": a new archive
// database (made in a private temporary folder and deleted afterwards) filled with the
// patient, profession, FPI score, examinations with their record sheet, documents,
// measurements, posture rows and annotations, then zipped with the scans, videos and
// documents the rows name. The practice database is only read.
#include "exchange/rowio.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// Folders the media files are read from (Scans, Movies, letters, attachments).
struct TExchangeFolders {
    QString scans, movies, letters, attachments;
    // The folders of the run (ScanPath, VideoPath, CourrierPath, AttachPath).
    static TExchangeFolders Current();
};

struct TExportOptions {
    bool silent = false;      // one examination, no window (SilentExport)
    bool keepPatient = false; // silent mode: the examination is linked to the archive patient
    // Names from GUID_PAT; the other identifying fields of the patient and the free-text
    // notes (patient, FPI, examinations, measurements) cleared.
    bool anonymize = false;
};

struct TExportResult {
    QString fileName;
    QString nom, prenom; // as written into the archive
    int cptExa = 0;
    int cptMes = 0;
    bool anonymized = false;
};

// Fields of PATIENT that an anonymised archive leaves empty (the birth date becomes
// "01/01/1900", the date that stands for a birth date not given).
const QStringList& AnonymizedPatientFields();

class TExchangeExport {
public:
    TExchangeExport(QSqlDatabase mainDb, TExchangeFolders folders);

    // Writes the archive `fileName` with the patient `patientKey` and, among its
    // examinations (most recent first), those of `examKeys`. Throws TExchangeError: nothing
    // is then written at `fileName` (an existing file stays as it was).
    TExportResult Export(const QString& fileName, qint64 patientKey, const QList<qint64>& examKeys,
                         const TExportOptions& options = {});

    // Not ports: what the immediate caller gives one run.
    // Called after each examination: examinations done, examinations of the patient. This and
    // Cancelled are not ports: the caller that makes the object for one export (the wizard)
    // sets them for that run.
    std::function<void(int done, int total)> Progress;
    // Asked after each examination and before the archive is written: true stops the export
    // with TExchangeCancelled, nothing written (optional).
    std::function<bool()> Cancelled;

private:
    QSqlDatabase db_;
    TExchangeFolders folders_;
};

// Proposed archive name: folder + NOM + "_" + PRENOM + ".KVD", every character that is not
// a letter, a digit, '-' or '_' replaced by '_'.
QString ProposedArchiveName(const QString& folder, const QString& nom, const QString& prenom);
// The destination check of "Exporter": empty when the name is empty or its extension is not
// ".KVD" (any case); otherwise the name with its first character upper-cased when it is a
// to z.
QString CheckedArchiveName(const QString& fileName);

// The silent export: writes folder + IdPat + "_" + IdExa + ".KVD" holding that one
// examination. Returns 1 when written, -2 when no patient has key IdPat, -1 when no
// examination of that patient has key IdExa, 0 when the export failed (`error` then says
// why).
int SilentExport(QSqlDatabase mainDb, const TExchangeFolders& folders, const QString& szPath, qint64 IdPat,
                 qint64 IdExa, bool keepPatient, bool anonymizePatient, QString* error = nullptr);
