// Exchange archives (".KVD"): the checks of every entry and the extraction, up to before the
// archive's database is opened.
#include "fuzz_input.h"

#include "exchange/kvdzip.h"

#include <QDir>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzClearScratch();
    const QString source = FuzzWriteFile(QStringLiteral("fuzz.kvd"),
                                         QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QDir scratch(FuzzScratch());
    scratch.mkdir(QStringLiteral("out"));
    const QString folder = scratch.filePath(QStringLiteral("out"));
    // Small bounds, so that a declared size is checked without writing gigabytes.
    TKvdLimits limits;
    limits.maxEntries = 64;
    limits.maxEntrySize = 1 << 20;
    limits.maxTotalSize = 4 << 20;
    try {
        const QStringList names = ExtractKvdArchive(source, folder, limits);
        for (const QString& name : names)
            if (!IsBareFileName(name) || !QFileInfo::exists(QDir(folder).filePath(name))) std::abort();
        // Nothing lands outside the folder.
        if (scratch.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size() != 2)
            std::abort();
    } catch (const TKvdArchiveError&) {
        // A refused archive leaves nothing behind.
        if (!QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            std::abort();
    }
    return 0;
}
