/*
 * Packs files into a ZIP archive and unpacks one, through libzip functions reached by Libzip().
 * Both directions check every entry before they write anything, using IsBareFileName and a set of
 * upper-cased names. Errors from libzip or Qt become a French reason in the text helpers and leave
 * through Fail as TKvdArchiveError, except that a full disk met while extracting goes through
 * ThrowIfDiskFull first. TZipHandle owns the open archive, so a throw at any step discards it; the
 * success paths release it themselves and then clear the pointer.
 */
#include "exchange/kvdzip.h"

#include "platform/diskfull.h"

#include "platform/libzip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>

#include <cerrno>

namespace {

// The text is stored as UTF-8 bytes, so whoever shows what() must decode it as UTF-8. Being
// noreturn, it lets callers go on without a return after a failed test.
[[noreturn]] void Fail(const QString& message) {
    throw TKvdArchiveError(message.toStdString());
}

// libzip, loaded at the first archive: when it cannot be, the archive fails as any other.
void NeedLibzip() {
    // Called before any other use of libzip in both public functions, so that a missing library
    // reaches the caller as TKvdArchiveError.
    try {
        Libzip();
    } catch (const platform::TSystemLibraryMissing& missing) {
        Fail(QString::fromUtf8(missing.what()));
    }
}

// What an archive error means, in the user's language; libzip's own words go to the trace.
QString ZipErrorText(zip_error_t* error) {
    // Without an error record the code becomes ZIP_ER_INTERNAL, which ends in the default branch
    // with its number.
    const int code = error ? error->zip_err : ZIP_ER_INTERNAL;
    const int system = error ? error->sys_err : 0;
    qWarning("Archive: %s", error ? Libzip().zip_error_strerror(error) : "no error record");
    // Tested before the switch, which would give these codes the general "cannot be written" text:
    // ZIP_ER_WRITE with ENOSPC reads as a full disk, with EACCES as a file that cannot be written.
    // A used-up quota (EDQUOT) counts as a full disk.
    if ((code == ZIP_ER_WRITE || code == ZIP_ER_CLOSE || code == ZIP_ER_TMPOPEN) &&
        (system == ENOSPC || system == EDQUOT))
        return QCoreApplication::translate("TKvdArchive", "le disque est plein");
    switch (code) {
    case ZIP_ER_NOZIP:
        return QCoreApplication::translate("TKvdArchive", "ce n'est pas une archive ZIP");
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_EOF:
        return QCoreApplication::translate("TKvdArchive", "le fichier est tronqué ou endommagé");
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT:
        return QCoreApplication::translate("TKvdArchive", "le fichier ne peut pas être ouvert");
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return QCoreApplication::translate("TKvdArchive", "le fichier ne peut pas être lu");
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_REMOVE:
        return QCoreApplication::translate("TKvdArchive", "le fichier ne peut pas être écrit");
    case ZIP_ER_MEMORY:
        return QCoreApplication::translate("TKvdArchive", "la mémoire manque");
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
        return QCoreApplication::translate("TKvdArchive",
                                           "l'archive utilise une méthode non prise en charge");
    default:
        return QCoreApplication::translate("TKvdArchive", "erreur d'archive %1").arg(code);
    }
}

// What a file error means, in the user's language; Qt's own words go to the trace.
QString FileErrorText(const QFileDevice& f) {
    qWarning("Archive: %s: %s", qPrintable(f.fileName()), qPrintable(f.errorString()));
    switch (f.error()) {
    case QFileDevice::PermissionsError:
        return QCoreApplication::translate("TKvdArchive", "accès refusé");
    case QFileDevice::ResourceError:
        return QCoreApplication::translate("TKvdArchive", "les ressources du système manquent");
    case QFileDevice::OpenError:
        return QCoreApplication::translate("TKvdArchive", "le fichier ne peut pas être ouvert");
    case QFileDevice::ReadError:
        return QCoreApplication::translate("TKvdArchive", "le fichier ne peut pas être lu");
    // Both callers pass the output file of an extraction, so whatever is not listed, WriteError
    // included, is reported as a write failure.
    default:
        return QCoreApplication::translate("TKvdArchive", "le fichier ne peut pas être écrit");
    }
}

// A failed zip_open returns only a code and no handle to ask, so a temporary record is built from
// the code. The text is made before zip_error_fini releases that record.
QString OpenErrorText(int code) {
    zip_error_t ze;
    Libzip().zip_error_init_with_code(&ze, code);
    const QString text = ZipErrorText(&ze);
    Libzip().zip_error_fini(&ze);
    return text;
}

QString ArchiveErrorText(zip_t* za) {
    // The record belongs to the archive, so the text must be taken while the handle is still open.
    return ZipErrorText(Libzip().zip_get_error(za));
}

// Closes (or discards) an archive handle when the scope ends without an explicit close.
struct TZipHandle {
    zip_t* za = nullptr;
    // zip_discard drops pending changes, so a throw while writing leaves the destination as it
    // was. Code that closes the handle itself must set za to null, or it would be freed twice.
    ~TZipHandle() {
        if (za) Libzip().zip_discard(za);
    }
};

} // namespace

bool IsBareFileName(const QString& name) {
    // The leading-dot test also covers "." and "..". The length is counted in UTF-16 units.
    if (name.isEmpty() || name.size() > 255 || name.startsWith('.')) return false;
    for (QChar c : name) {
        // Both kinds of slash are refused whatever the platform, and the colon keeps out drive
        // prefixes such as "C:x".
        if (c == '/' || c == '\\' || c == ':' || c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    }
    // Refuses white space at either end but allows it inside: "a b.dat" passes, "a.dat " does not.
    return name.trimmed() == name;
}

void WriteKvdArchive(const QString& destination, const std::vector<TKvdEntrySource>& entries) {
    QSet<QString> names;
    for (const auto& e : entries) {
        if (!IsBareFileName(e.entryName))
            Fail(QCoreApplication::translate("TKvdArchive", "Nom d'entrée refusé : %1").arg(e.entryName));
        // Names differing only in case count as duplicates, "Scan.dat" and "SCAN.DAT" for example,
        // because they would collide on a file system that ignores case.
        if (names.contains(e.entryName.toUpper()))
            Fail(QCoreApplication::translate("TKvdArchive", "Nom d'entrée en double : %1").arg(e.entryName));
        names.insert(e.entryName.toUpper());
        const QFileInfo info(e.filePath);
        if (!info.isFile() || !info.isReadable())
            Fail(QCoreApplication::translate("TKvdArchive", "Fichier introuvable ou illisible : %1")
                     .arg(e.filePath));
    }
    NeedLibzip();
    int error = 0;
    TZipHandle h;
    // libzip writes into a temporary file of the destination's folder and renames it over the
    // destination when the archive is closed complete.
    h.za = Libzip().zip_open(QFile::encodeName(destination).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!h.za)
        Fail(QCoreApplication::translate("TKvdArchive", "Impossible de créer l'archive %1 : %2")
                 .arg(destination, OpenErrorText(error)));
    for (const auto& e : entries) {
        // Offset 0 and length -1 take the whole file. libzip reads it only when zip_close runs, so
        // the source files must stay in place until then.
        zip_source_t* src = Libzip().zip_source_file(h.za, QFile::encodeName(e.filePath).constData(), 0, -1);
        if (!src)
            Fail(QCoreApplication::translate("TKvdArchive", "Fichier illisible %1 : %2")
                     .arg(e.filePath, ArchiveErrorText(h.za)));
        const zip_int64_t index =
            Libzip().zip_file_add(h.za, e.entryName.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add takes ownership of the source only when it succeeds; after a refusal it
            // must be freed here.
            Libzip().zip_source_free(src);
            Fail(QCoreApplication::translate("TKvdArchive", "Entrée %1 refusée : %2")
                     .arg(e.entryName, ArchiveErrorText(h.za)));
        }
        // The last argument, 0, selects the default compression level.
        if (Libzip().zip_set_file_compression(h.za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) < 0)
            Fail(QCoreApplication::translate("TKvdArchive", "Compression refusée : %1")
                     .arg(ArchiveErrorText(h.za)));
    }
    // The reading, compressing and writing happen here, so a full disk or a vanished source file
    // shows up at this call. On failure the handle stays valid: the error text is read from it,
    // then TZipHandle discards it.
    if (Libzip().zip_close(h.za) < 0)
        Fail(QCoreApplication::translate("TKvdArchive", "Ecriture de l'archive impossible : %1")
                 .arg(ArchiveErrorText(h.za)));
    // A successful zip_close has freed the handle, so the destructor must not see it.
    h.za = nullptr;
}

QStringList ExtractKvdArchive(const QString& source, const QString& folder, const TKvdLimits& limits) {
    NeedLibzip();
    int error = 0;
    TZipHandle h;
    // ZIP_CHECKCONS adds consistency checks on the archive's structure, so a damaged one can fail
    // at opening.
    h.za = Libzip().zip_open(QFile::encodeName(source).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!h.za)
        Fail(QCoreApplication::translate("TKvdArchive", "Archive illisible ou corrompue : %1")
                 .arg(OpenErrorText(error)));
    const zip_int64_t count = Libzip().zip_get_num_entries(h.za, 0);
    if (count <= 0) Fail(QCoreApplication::translate("TKvdArchive", "L'archive est vide."));
    if (count > limits.maxEntries)
        Fail(
            QCoreApplication::translate("TKvdArchive", "L'archive contient trop d'entrées (%1).").arg(count));

    // Every entry is checked before anything is written.
    QStringList names;
    QSet<QString> seen;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        Libzip().zip_stat_init(&st);
        // The name and the size are both used below, so an entry lacking either is refused.
        // ZIP_FL_ENC_GUESS makes libzip return the name as UTF-8, whatever encoding it was stored
        // in.
        if (Libzip().zip_stat_index(h.za, index, ZIP_FL_ENC_GUESS, &st) < 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE))
            Fail(QCoreApplication::translate("TKvdArchive", "Entrée %1 illisible : %2")
                     .arg(i)
                     .arg(ArchiveErrorText(h.za)));
        const QString name = QString::fromUtf8(st.name);
        if (!IsBareFileName(name))
            Fail(QCoreApplication::translate("TKvdArchive", "Nom d'entrée refusé : \"%1\"").arg(name));
        if (seen.contains(name.toUpper()))
            Fail(QCoreApplication::translate("TKvdArchive", "Nom d'entrée en double : \"%1\"").arg(name));
        seen.insert(name.toUpper());
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            Fail(QCoreApplication::translate("TKvdArchive", "Entrée chiffrée refusée : \"%1\"").arg(name));
        if ((st.valid & ZIP_STAT_COMP_METHOD) &&
            !Libzip().zip_compression_method_supported(st.comp_method, 0))
            Fail(QCoreApplication::translate("TKvdArchive", "Compression non prise en charge : \"%1\"")
                     .arg(name));
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (Libzip().zip_file_get_external_attributes(h.za, index, 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX) {
            // For Unix entries the upper 16 bits hold the file mode. 0x81A4 has type 0x8000, a
            // regular file, and passes; 0xA1FF has type 0xA000, a link, and is refused. A mode
            // without type bits is accepted as a file.
            const auto mode = static_cast<mode_t>(attributes >> 16);
            if ((mode & S_IFMT) != 0 && (mode & S_IFMT) != S_IFREG)
                Fail(QCoreApplication::translate("TKvdArchive",
                                                 "Entrée qui n'est pas un fichier refusée : \"%1\"")
                         .arg(name));
        }
        // Checked before the addition, so the total can pass its limit by one entry's size at
        // most. With the default limits, four entries of 1 GiB reach exactly 4 GiB and pass; a
        // fifth is refused.
        if (st.size > limits.maxEntrySize)
            Fail(QCoreApplication::translate("TKvdArchive", "Entrée trop grande : \"%1\" (%2 octets)")
                     .arg(name)
                     .arg(st.size));
        total += st.size;
        if (total > limits.maxTotalSize)
            Fail(QCoreApplication::translate("TKvdArchive", "Contenu de l'archive trop grand."));
        // Names are kept in archive order, because the extraction loop looks them up by entry
        // index.
        names << name;
    }

    // Holds only the files this call has created, so the cleanup below leaves alone whatever was
    // already in the folder.
    QStringList written;
    try {
        const QDir dir(folder);
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        for (zip_int64_t i = 0; i < count; ++i) {
            const auto index = static_cast<zip_uint64_t>(i);
            const QString& name = names[static_cast<int>(i)];
            zip_stat_t st;
            Libzip().zip_stat_init(&st);
            Libzip().zip_stat_index(h.za, index, 0, &st);
            zip_file_t* zf = Libzip().zip_fopen_index(h.za, index, 0);
            if (!zf)
                Fail(QCoreApplication::translate("TKvdArchive", "Entrée \"%1\" illisible : %2")
                         .arg(name, ArchiveErrorText(h.za)));
            QFile out(dir.filePath(name));
            // NewOnly fails when the file exists, so extraction overwrites nothing.
            if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                Libzip().zip_fclose(zf);
                Fail(QCoreApplication::translate("TKvdArchive", "Impossible d'extraire \"%1\" : %2")
                         .arg(name, FileErrorText(out)));
            }
            // Recorded as soon as the file exists, so a partly written one is removed too.
            written << out.fileName();
            std::uint64_t done = 0;
            for (;;) {
                const zip_int64_t n =
                    Libzip().zip_fread(zf, buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
                if (n < 0) {
                    // The error record belongs to zf, so its text is taken before zf is closed.
                    const QString text = ZipErrorText(Libzip().zip_file_get_error(zf));
                    Libzip().zip_fclose(zf);
                    Fail(QCoreApplication::translate("TKvdArchive", "Entrée \"%1\" corrompue : %2")
                             .arg(name, text));
                }
                if (n == 0) break;
                done += static_cast<std::uint64_t>(n);
                // Tested before writing, so the file on disk does not grow past its declared size.
                // With 100000 bytes declared, reads of 65536 and 34464 are accepted, and one byte
                // more is refused.
                if (done > st.size) {
                    Libzip().zip_fclose(zf);
                    Fail(QCoreApplication::translate("TKvdArchive", "Entrée \"%1\" plus longue que déclarée")
                             .arg(name));
                }
                if (out.write(buffer.constData(), n) != n) {
                    // Closed first, since ThrowIfDiskFull may throw its own error; when the disk
                    // is not full, control goes on to Fail.
                    Libzip().zip_fclose(zf);
                    ThrowIfDiskFull(out.fileName(), n, out.errorString());
                    Fail(QCoreApplication::translate("TKvdArchive", "Ecriture impossible de \"%1\" : %2")
                             .arg(name, FileErrorText(out)));
                }
            }
            if (Libzip().zip_fclose(zf) != 0)
                Fail(QCoreApplication::translate("TKvdArchive", "Entrée \"%1\" corrompue").arg(name));
            // The opposite case: the data ended before the declared size was reached.
            if (done != st.size)
                Fail(QCoreApplication::translate("TKvdArchive", "Entrée \"%1\" tronquée").arg(name));
            // QFile buffers its writes, so the last bytes may fail only here; the destructor that
            // closes the file could not report it.
            if (!out.flush()) {
                ThrowIfDiskFull(out.fileName(), 1, out.errorString());
                Fail(QCoreApplication::translate("TKvdArchive", "Ecriture impossible de \"%1\"").arg(name));
            }
        }
    } catch (...) {
        // Unwinding has already closed the output file and zip_discard follows from TZipHandle.
        // Rethrowing keeps the type, so a full disk stays distinct from a bad archive.
        for (const QString& f : written)
            QFile::remove(f);
        throw;
    }
    // The archive was only read, so there is nothing to write back and discarding is enough.
    Libzip().zip_discard(h.za);
    h.za = nullptr;
    return names;
}
