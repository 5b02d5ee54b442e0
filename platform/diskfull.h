#pragma once
// A write that failed because the file system is full, told to the user once and in their
// language, with the technical detail left to the trace.
#include <QString>

#include <stdexcept>

// Whether a write of `needed` bytes at `path` (a file or folder, existing or not) could not
// be done for want of room: the last system error was "no space left", or the file system
// holding the nearest existing folder of `path` has less room than `needed` bytes.
bool DiskFull(const QString& path, qint64 needed = 1);

// What the user reads: the disk holding `path` is full.
QString DiskFullText(const QString& path);

// Thrown by writers when DiskFull(): what() is DiskFullText(), in UTF-8.
class DiskFullError : public std::runtime_error {
public:
    explicit DiskFullError(const QString& path);
    QString path;
};

// Throws DiskFullError for `path` after tracing `detail`, when DiskFull(path, needed).
void ThrowIfDiskFull(const QString& path, qint64 needed, const QString& detail);
