/*
 * Builds names and pixel sizes for picture outputs, crops pictures and writes files. The naming
 * and size functions only compute from their arguments, apart from the system locale behind the
 * stamp. Both file writers go through QSaveFile, which replaces the target only on commit, and
 * both report failure by returning false with an optional reason.
 */
#include "model/imageoutput.h"

#include "model/rounding.h"
#include "model/sample.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>

namespace {

bool isBitmapName(const QString& fileName) {
    return QFileInfo(fileName).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0;
}

} // namespace

// A time written "14:05:09" ends up as "140509"; the text follows the system locale, so its order
// of fields differs between machines.
QString OutputStamp(const QDateTime& now) {
    const QLocale locale = QLocale::system();
    // The long time format without its time-zone field.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // "t" is the zone field in Qt's time formats; the blank it leaves at the end goes with
    // trimmed() below.
    timeFormat.remove(QLatin1Char('t'));
    QString text = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                   locale.toString(now.time(), timeFormat.trimmed());
    text.remove(QLatin1Char('/'));
    text.remove(QLatin1Char(':'));
    text.remove(QLatin1Char(' '));
    // Whatever else a locale writes stays inside a plain file name.
    QString safe;
    for (const QChar c : text)
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.'))
            safe += c;
    // One pass can leave a new pair: "...." becomes "..", then ".", hence the loop.
    while (safe.contains(QLatin1String("..")))
        safe.replace(QLatin1String(".."), QLatin1String("."));
    return safe;
}

// `output` is replaced before `input` is read, so the two must be different objects.
void CropBitmap(const QImage& input, QImage& output, int X, int Y, int W, int H) {
    // A width or height of zero or less still gives one pixel, and a null input gives an RGB32
    // picture, all black.
    output = QImage(std::max(W, 1), std::max(H, 1),
                    input.format() == QImage::Format_Invalid ? QImage::Format_RGB32 : input.format());
    output.fill(Qt::black);
    // Only the overlap is copied. With X = -10 and W = 100 on an input 50 wide, columns 0 to 49
    // land in output columns 10 to 59.
    const QRect source = QRect(X, Y, W, H).intersected(input.rect());
    if (source.isEmpty()) return;
    const int bpp = input.depth() / 8;
    for (int y = source.top(); y <= source.bottom(); ++y)
        std::copy_n(input.constScanLine(y) + std::size_t(source.left()) * std::size_t(bpp),
                    std::size_t(source.width()) * std::size_t(bpp),
                    output.scanLine(y - Y) + std::size_t(source.left() - X) * std::size_t(bpp));
}

// Encodes to memory, writes through a temporary file, commits, then decodes the result. `error` is
// touched only on failure.
bool SavePictureFile(const QImage& picture, const QString& fileName, QString* error, int quality) {
    const auto failed = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (picture.isNull()) return failed(QStringLiteral("nothing to write"));
    const QByteArray format = isBitmapName(fileName) ? "BMP" : "JPG";
    // Encoded in memory first: an image encoder does not report a short write (a full disk),
    // so the bytes are written and counted here.
    QByteArray bytes;
    {
        // The inner block ends the writer and the buffer before `bytes` is used below.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        if (quality >= 0) writer.setQuality(quality);
        if (!writer.write(picture)) return failed(writer.errorString());
    }
    // Until commit() succeeds, a file already under this name keeps its content.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return failed(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return failed(why);
    }
    if (!file.commit()) return failed(file.errorString());
    // What is under the name now must be the whole picture.
    QImageReader back(fileName, format);
    // size() alone may come from the header, so read() decodes the whole picture too. A failure
    // here comes after the commit: the former file is already replaced.
    if (back.size() != picture.size() || back.read().isNull())
        return failed(QStringLiteral("the written picture cannot be read back"));
    return true;
}

// The permissions are narrowed on the still empty temporary file, before a byte of the content is
// written. When the last step fails, the result is false although the new file is in place.
bool WritePrivateFile(const QString& fileName, const QByteArray& bytes, QString* error) {
    QSaveFile file(fileName);
    const auto failed = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!file.open(QIODevice::WriteOnly)) return failed(file.errorString());
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return failed(QStringLiteral("cannot restrict the file to its owner"));
    if (file.write(bytes) != bytes.size()) return failed(file.errorString());
    if (!file.commit()) return failed(file.errorString());
    // A file replaced under that name keeps the owner-only permissions all the same.
    if (!QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return failed(QStringLiteral("cannot restrict the file to its owner"));
    return true;
}

// 2 and 3 are exact as floats, so plain equality works; a ratio of 2.01 gets 500 x 500.
QSize VideoFrameSize(float propSample) {
    if (propSample == 2.0f) return {1000, 500};
    if (propSample == 3.0f) return {900, 300};
    return {500, 500};
}

// A product that rounds to 0, such as 0.3 mm, gives 1.
int PlateWidthMm(const TSample& maxImage) {
    const int mm = vantri::RoundHalfEvenInt(double(maxImage.NbrCptX) * double(maxImage.DimCptX));
    return mm == 0 ? 1 : mm;
}

// A plate of 400 mm with ratio 2 gives 1512 x 756. If it is dynamic with a 100 x 300 reference,
// the width becomes 756 * 100 / 300 = 252. A ratio of zero or less counts as 1, and a reference
// without height leaves the plate's width.
QSize RealSizePixels(int plateWidthMm, float propSample, bool dynamic, QSize reference) {
    int width = vantri::RoundHalfEvenInt(plateWidthMm * 3.78);
    const int height = vantri::RoundHalfEvenInt(width / double(propSample > 0 ? propSample : 1.0f));
    if (dynamic && reference.height() > 0)
        width = vantri::RoundHalfEvenInt(double(height) * reference.width() / reference.height());
    return {std::max(width, 1), std::max(height, 1)};
}

// Tags 2 to 4 decide alone; with another tag the kind decides, and `trackView` matters for
// taRunning only.
QString ReportAttachPrefix(int tag, TTypeAcq kind, bool trackView) {
    switch (tag) {
    case 2:
        return QStringLiteral("REPORT_");
    case 3:
        return QStringLiteral("VID_");
    case 4:
        return QStringLiteral("SCAN_");
    default:
        break;
    }
    switch (kind) {
    case taDynamic:
        return QStringLiteral("DYN_");
    case taPosturo:
        return QStringLiteral("POS_");
    case taMarvex:
        return QStringLiteral("TRK_");
    case taRunning:
        return trackView ? QStringLiteral("RUN2_") : QStringLiteral("RUN1_");
    default:
        return QStringLiteral("STA_");
    }
}

// Keys 12, 3 and 4 with ".jpg" give "DYN_12_3_4_L.jpg" for the left foot and "DYN_120_3_4_R.jpg"
// for the right. `format` brings its own dot.
QString PictureFolderFile(TTypeAcq kind, TFoot foot, qint64 pkPat, qint64 pkExa, qint64 pkMes,
                          const QString& format) {
    const QString keys = QStringLiteral("_%1_%2").arg(pkExa).arg(pkMes);
    if (kind == taDynamic) {
        // The right foot's picture carries the patient key followed by the digit 0.
        if (foot == tfRight)
            return QStringLiteral("DYN_") + QString::number(pkPat) + QStringLiteral("0") + keys +
                   QStringLiteral("_R") + format;
        return QStringLiteral("DYN_%1").arg(pkPat) + keys + QStringLiteral("_L") + format;
    }
    // Outside taDynamic the foot is ignored, and kinds not named here share "STA_".
    const QString prefix = kind == taPosturo   ? QStringLiteral("POS_")
                           : kind == taMarvex  ? QStringLiteral("TRK_")
                           : kind == taRunning ? QStringLiteral("RUN_")
                                               : QStringLiteral("STA_");
    return prefix + QString::number(pkPat) + keys + format;
}
