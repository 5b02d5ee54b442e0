/*
 * Tells a full disk from other write failures and reports it as a translated exception.
 * ThrowIfDiskFull asks DiskFull, which looks at errno first, so it belongs right after the failed
 * write, before another call changes errno.
 */
#include "platform/diskfull.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>

bool DiskFull(const QString& path, qint64 needed) {
    if (errno == ENOSPC || errno == EDQUOT) return true;
    QFileInfo info(path);
    QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    // Climbs to the nearest existing folder: for /a/b/c.txt with only /a present, it goes from
    // /a/b to /a. The root is its own parent, which ends the loop.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder) break;
        folder = up;
    }
    const QStorageInfo storage(folder);
    if (!storage.isValid() || !storage.isReady()) return false;
    // A `needed` of 0 counts as 1, so no room left still means full.
    return storage.bytesAvailable() < std::max<qint64>(needed, 1);
}

QString DiskFullText(const QString& path) {
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    const QString where = storage.isValid() && !storage.rootPath().isEmpty()
                              ? QDir::toNativeSeparators(storage.rootPath())
                              : QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    return QCoreApplication::translate("DiskFull", "Le disque est plein (%1) : %2 n'a pas pu être écrit. "
                                                   "Libérez de la place puis recommencez.")
        .arg(where, QDir::toNativeSeparators(path));
}

DiskFullError::DiskFullError(const QString& p) : std::runtime_error(DiskFullText(p).toStdString()), path(p) {}

void ThrowIfDiskFull(const QString& path, qint64 needed, const QString& detail) {
    if (!DiskFull(path, needed)) return;
    qWarning("Disk full writing %s: %s", qPrintable(path), qPrintable(detail));
    throw DiskFullError(path);
}
