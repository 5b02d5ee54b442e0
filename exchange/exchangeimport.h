#pragma once
// Import of an exchange archive ".KVD" into the practice database and the data folders.
//
// The archive is hostile input: it is checked and extracted into a private temporary folder
// (see ExtractKvdArchive), its database is checked before it is opened (see
// TArchiveConnection), and its rows are read and checked before anything is written. The
// first patient of the archive is merged in one transaction: its patient row is found by
// name and birth date (a patient of the same name with another birth date is a different
// patient: a new one is created), examinations whose date the patient already has are
// skipped, and the media files are copied under new names that never replace a file. When
// anything fails, nothing is stored and the files copied so far are removed.
#include "app/db/datatable.h"
#include "exchange/exchangeexport.h"

#include <QString>
#include <QStringList>
#include <QVariant>

struct TImportResult {
    qint64 patientKey = 0;
    QString nom, prenom; // of the practice patient the archive went to
    bool newPatient = false;
    bool homonym = false; // patients of the same name exist, none with this birth date
    int cptExa = 0;
    int cptMes = 0;
    int cptExaPresent = 0;    // examinations of the archive the patient already had (same date), not imported
    QStringList missingMedia; // named by a row but absent from the archive, or not copied
};

class TExchangeImport {
public:
    // `settingsFile`: the main settings file whose [Video] LastIndex numbers the videos;
    // `currentUser`: PATIENT.FK_USE of a new patient (empty: none).
    TExchangeImport(TDbSession& session, TExchangeFolders folders, QString settingsFile, QString currentUser);

    // Imports `archive`. Throws TExchangeError with the reason; the database and the folders
    // are then as they were.
    TImportResult Import(const QString& archive);

    // Not ports: what the immediate caller gives one run.
    // Called after each examination of the archive: examinations done, examinations in it. This
    // and Cancelled are not ports: the caller that makes the object for one import (the wizard)
    // sets them for that run.
    std::function<void(int done, int total)> Progress;
    // Asked after each examination and before the commit: true stops the import with
    // TExchangeCancelled, nothing stored and no file copied (optional).
    std::function<bool()> Cancelled;

private:
    TDbSession& session_;
    TExchangeFolders folders_;
    QString settingsFile_;
    QString currentUser_;
};

// The source check of "Importer": the file exists and its extension is ".KVD" in any case.
bool AcceptableImportSource(const QString& fileName);
