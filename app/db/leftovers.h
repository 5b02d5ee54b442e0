#pragma once
// What a program killed in the middle of an import or a save leaves behind, and its removal
// at the next start.
//
// Work files the program unpacks (the extraction of an exchange archive) go into folders of
// its own under ScratchRoot(), never into the system's temporary folder, so that the next
// start can empty them. Media files are written under a temporary name first, which carries
// the mark ".part" (an import names its copies ".<final name>.<32 hex digits>.part" and turns
// them into their final names only once its rows are committed). At start, a marked file
// whose final name a committed row names and which is not there yet is completed; every other
// marked file is removed. Files without the mark are never touched.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// ExePath + "tmp": the parent of the program's own work folders.
QString ScratchRoot();

// A new, empty work folder under ScratchRoot() (owner-only permissions); empty when it
// cannot be created.
QString NewScratchFolder(const QString& prefix);

struct TLeftoverReport {
    QStringList removed;   // marked files and work folders removed
    QStringList completed; // marked files renamed to the final name a row gives them
};

// Empties ScratchRoot() and handles the marked files of `mediaFolders` against the rows of
// `db` (MESURE.VIDEO_LEFT / VIDEO_RIGHT, DOCS.NOM).
TLeftoverReport RemoveLeftovers(const QSqlDatabase& db, const QStringList& mediaFolders);

// The final name a marked file stands for; empty when `fileName` carries no mark.
QString FinalNameOfPart(const QString& fileName);

// The temporary name under which the shut-down backup writes its copy of `to`: a hidden name
// beside it, marked ".vantri-backup.part", so that the next start tells it from a user's own
// file (a document named "x.part" is backed up as it is).
QString BackupPartOf(const QString& to);

// Removes what a backup killed in the middle of a copy left in the backup folder: the marked
// copies in the folder itself and, at any depth, in the sub-folders it copies into
// (`copiedFolders`, the names of the data folders), and the database copy "DBVantri.fdb.part"
// of earlier versions. Nothing else of the folder is looked at. Returns the files removed.
QStringList RemoveBackupLeftovers(const QString& backupFolder, const QStringList& copiedFolders);
