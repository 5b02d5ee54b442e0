#pragma once
// The ZIP container of the exchange archive ".KVD": every entry deflated and stored under a
// bare file name.
//
// Writing goes to a temporary file beside the destination that replaces it only once the
// archive is complete, so a failed export never leaves a half-written archive.
// Reading treats the archive as hostile: entry names must be bare file names (no folder, no
// drive, no "..", no leading dot, no control character), unique whatever their case; links,
// folders and encrypted entries are refused; the number of entries and every declared size
// are bounded before anything is extracted, and extraction stops at the declared size.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>
#include <vector>

// A refused or unreadable archive; the message says why, in French for the user.
class TKvdArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TKvdEntrySource {
    QString entryName; // bare file name inside the archive
    QString filePath;  // file read into the entry
};

// Writes the archive `destination` from the files, in order. Throws TKvdArchiveError (the
// destination is then untouched).
void WriteKvdArchive(const QString& destination, const std::vector<TKvdEntrySource>& entries);

struct TKvdLimits {
    int maxEntries = 10000;
    std::uint64_t maxEntrySize = std::uint64_t(1) << 30; // 1 GiB
    std::uint64_t maxTotalSize = std::uint64_t(4) << 30; // 4 GiB
};

// True when `name` is a bare file name that may be used inside a folder.
bool IsBareFileName(const QString& name);

// Checks every entry of the archive `source` and extracts them into `folder` (which must
// exist and should be private) under their names. Returns the entry names in archive order.
// Throws TKvdArchiveError; files already extracted are removed.
QStringList ExtractKvdArchive(const QString& source, const QString& folder, const TKvdLimits& limits = {});
