#pragma once
// Reading exported files back in the export tests: a picture's format as its reader finds it
// from the content, a file's bytes.
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QString>

namespace export_readback {

// "jpeg", "bmp" ... as the image reader finds it from the file's content; empty when unreadable.
inline QString ImageFormat(const QString& file) {
    QImageReader r(file);
    r.setDecideFormatFromContent(true);
    return r.canRead() ? QString::fromLatin1(r.format()) : QString();
}

// The file's bytes; empty when it cannot be read.
inline QByteArray Bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace export_readback
