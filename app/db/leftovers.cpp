/*
 * Clears what an interrupted import or backup left on disk. RemoveLeftovers empties the scratch
 * folder, then goes through the marked files of the media folders: FinalNameOfPart gives the name
 * each one stands for, and NamedByRow helps decide between completing and removing it.
 * RemoveBackupLeftovers does the like in the backup folder, with the longer mark that BackupPartOf
 * writes. An entry that cannot be removed stays where it is and the rest goes on.
 */
#include "app/db/leftovers.h"

#include "model/globals.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

QString ScratchRoot() {
    // Without a program folder (a tool or a test that sets none), the user's cache folder.
    const QString base =
        ExePath.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) : ExePath;
    return QDir(base).filePath(QStringLiteral("tmp"));
}

QString NewScratchFolder(const QString& prefix) {
    if (!QDir().mkpath(ScratchRoot())) return {};
    QTemporaryDir dir(QDir(ScratchRoot()).filePath(prefix + QStringLiteral("-XXXXXX")));
    if (!dir.isValid()) return {};
    // Otherwise the folder would be deleted when dir goes out of scope, before the caller could
    // use it.
    dir.setAutoRemove(false);
    return dir.path();
}

QString FinalNameOfPart(const QString& fileName) {
    static const QRegularExpression imported(QStringLiteral("^\\.(.+)\\.[0-9a-f]{32}\\.part$"));
    // Tried first, because these names end in ".part" too: ".scan.pdf.", 32 hex digits and ".part"
    // give "scan.pdf", where the rule below would keep the dot and the digits.
    if (const auto m = imported.match(fileName); m.hasMatch()) return m.captured(1);
    // "film.avi.part" gives "film.avi"; the size test refuses a bare ".part", which would leave an
    // empty name.
    if (fileName.endsWith(QLatin1String(".part")) && fileName.size() > 5) return fileName.chopped(5);
    return {};
}

namespace {

bool NamedByRow(const QSqlDatabase& db, const QString& name) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM \"MESURE\" WHERE \"VIDEO_LEFT\" = ? OR \"VIDEO_RIGHT\" = ? "
                             "UNION ALL SELECT 1 FROM \"DOCS\" WHERE \"NOM\" = ?"));
    q.addBindValue(name);
    q.addBindValue(name);
    q.addBindValue(name);
    // A name that cannot be checked is kept as named: nothing a row may need is removed.
    if (!q.exec()) {
        qWarning("Leftovers: cannot check %s against the rows", qPrintable(name));
        return true;
    }
    return q.next();
}

} // namespace

// Must run before the program makes scratch folders or marked files of its own: nothing here tells
// those in use from those left behind.
TLeftoverReport RemoveLeftovers(const QSqlDatabase& db, const QStringList& mediaFolders) {
    TLeftoverReport report;
    QDir scratch(ScratchRoot());
    if (scratch.exists()) {
        for (const QFileInfo& entry :
             scratch.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            // A link to a folder is removed as a link, so the folder it points to keeps its
            // contents.
            const bool gone = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                  : QFile::remove(entry.filePath());
            if (gone)
                report.removed << entry.filePath();
            else
                qWarning("Leftovers: cannot remove %s", qPrintable(entry.filePath()));
        }
    }
    for (const QString& folder : mediaFolders) {
        // QDir takes an empty path for the current folder, which must not be searched.
        if (folder.isEmpty()) continue;
        const QDir dir(folder);
        for (const QFileInfo& entry : dir.entryInfoList({QStringLiteral("*.part"), QStringLiteral(".*.part")},
                                                        QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
            const QString final = FinalNameOfPart(entry.fileName());
            if (final.isEmpty()) continue;
            const QString finalPath = dir.filePath(final);
            // The disk is asked before the rows: when the final file is already there it is kept,
            // and its marked copy is removed below.
            if (!QFileInfo::exists(finalPath) && NamedByRow(db, final) &&
                QFile::rename(entry.filePath(), finalPath)) {
                report.completed << finalPath;
                continue;
            }
            if (QFile::remove(entry.filePath()))
                report.removed << entry.filePath();
            else
                qWarning("Leftovers: cannot remove %s", qPrintable(entry.filePath()));
        }
    }
    return report;
}

namespace {

const QLatin1String kBackupMark(".vantri-backup.part");

// The mark has 19 characters, so a name needs at least 21: the leading dot, one character of the
// real name and the mark.
bool IsBackupPart(const QString& fileName) {
    return fileName.startsWith(QLatin1Char('.')) && fileName.endsWith(kBackupMark) &&
           fileName.size() > 1 + kBackupMark.size();
}

void RemoveBackupParts(const QString& folder, bool recursive, QStringList& removed) {
    const QDir dir(folder);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (!IsBackupPart(entry.fileName())) continue;
        if (QFile::remove(entry.filePath()))
            removed << entry.filePath();
        else
            qWarning("Leftovers: cannot remove %s", qPrintable(entry.filePath()));
    }
    if (!recursive) return;
    // Links to folders are not followed, which keeps the removal inside the folder given and the
    // recursion out of loops.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!entry.isSymLink()) RemoveBackupParts(entry.filePath(), true, removed);
}

} // namespace

// For "/save/a.pdf" this gives "/save/.a.pdf.vantri-backup.part".
QString BackupPartOf(const QString& to) {
    const QFileInfo info(to);
    return QDir(info.path()).filePath(QLatin1Char('.') + info.fileName() + kBackupMark);
}

QStringList RemoveBackupLeftovers(const QString& backupFolder, const QStringList& copiedFolders) {
    QStringList removed;
    const QString folder = backupFolder.trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return removed;
    const QDir dir(folder);
    RemoveBackupParts(folder, false, removed);
    const QFileInfo older(dir.filePath(QStringLiteral("DBVantri.fdb.part")));
    if (older.isFile() && !older.isSymLink() && QFile::remove(older.filePath())) removed << older.filePath();
    for (const QString& name : copiedFolders) {
        const QFileInfo sub(dir.filePath(name));
        // An empty name would stand for the backup folder itself and open all its sub-folders to
        // the search.
        if (!name.isEmpty() && sub.isDir() && !sub.isSymLink())
            RemoveBackupParts(sub.filePath(), true, removed);
    }
    return removed;
}
