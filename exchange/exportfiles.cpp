/*
 * Turns patient, examination and image values into the files other programs read: an ini file of
 * patient information, APD text, matrix text and a footprint picture. The patient ini is also an
 * input: ReadApdCustomer reads back what WritePatientInfo wrote with English keys, and ApdBytes
 * puts those values in its Customer section. ApdBlockOf picks the rectangle that ApdBytes then
 * cuts out of the maximum image and out of each frame. The byte builders return their result in
 * memory, while WriteExportFile and WriteFramesMatrix put content on disk through a save file that
 * takes the final name only on commit. Decimal signs, colours and the video keys depend on
 * program-wide settings, so these must be set before the calls.
 */
#include "exchange/exportfiles.h"

#include "exchange/texts.h"
#include "platform/diskfull.h"

#include "exchange/coupling.h"
#include "model/canvas.h"
#include "model/color.h"
#include "model/drawcontext.h"
#include "model/framesmatrix.h"
#include "model/inifile.h"
#include "model/palette.h"
#include "model/rounding.h"
#include "model/sample.h"
#include "model/samplelist.h"
#include "model/settings.h"
#include "model/trace.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cerrno>

namespace {

// Shared by WritePatientInfo and ReadApdCustomer: both must use the same section name, or the APD
// customer values come back empty.
const QString kPatientSection = QStringLiteral("Patient");
const QString kExam = QStringLiteral("Exam");
const QString kMeasurement = QStringLiteral("Measurement");

// Windows-1252 text of the export files (what cannot be written there becomes '?').
QByteArray ansi(const QString& text) {
    return text.toLatin1();
}

QString pitchText(float pitch) {
    // General decimal text of the single-precision value with up to 15 significant digits.
    QString text = QString::number(double(pitch), 'g', 15);
    return text.replace(QLatin1Char('.'), fSettings.decimalPoint());
}

} // namespace

// Blanks around the letter and its case are ignored. The empty test comes first, so a missing
// value is never compared with the interface letters.
QString SexText(const QString& sexe) {
    const QString s = sexe.trimmed().toUpper();
    if (s.isEmpty()) return QStringLiteral("unknown");
    if (s == MaleLetter().toUpper()) return QStringLiteral("male");
    if (s == FemaleLetter().toUpper()) return QStringLiteral("female");
    return QStringLiteral("unknown");
}

// `french` changes only four keys of the Patient section: the unique key, the two names and the
// birth date. Everything else has the same key in both forms, so ReadApdCustomer would find a
// French file's address but not its names.
void WritePatientInfo(const QString& fileName, const TExportRecord& r, bool french) {
    try {
        TIniFile ini(fileName);
        const auto put = [&ini](const QString& section, const QString& key, const QString& value) {
            ini.WriteString(section, key, value);
        };
        put(kPatientSection, QStringLiteral("PatientId"), r.PatientId);
        put(kPatientSection, french ? QStringLiteral("CleUnique") : QStringLiteral("UniqId"), r.UniqId);
        put(kPatientSection, french ? QStringLiteral("Nom") : QStringLiteral("FirstName"), r.Nom);
        put(kPatientSection, french ? QStringLiteral("Prenom") : QStringLiteral("LastName"), r.Prenom);
        put(kPatientSection, french ? QStringLiteral("DateNaissance") : QStringLiteral("BirthDate"),
            r.BirthDate);
        // The value is the English word even when the keys are French.
        put(kPatientSection, QStringLiteral("Sex"), SexText(r.Sexe));
        put(kPatientSection, QStringLiteral("Weight"), r.Weight);
        put(kPatientSection, QStringLiteral("Height"), r.Height);
        put(kPatientSection, QStringLiteral("ShoeSize"), r.ShoeSize);
        put(kPatientSection, QStringLiteral("Address"), r.Address);
        put(kPatientSection, QStringLiteral("ZipCode"), r.ZipCode);
        put(kPatientSection, QStringLiteral("City"), r.City);
        put(kPatientSection, QStringLiteral("Note"), r.PatientNote);
        put(kExam, QStringLiteral("ExamId"), r.ExamId);
        put(kExam, QStringLiteral("Date"), r.ExamDate);
        put(kExam, QStringLiteral("Description"), r.ExamDescription);
        put(kExam, QStringLiteral("Note"), r.ExamNote);
        put(kMeasurement, QStringLiteral("MeasurementId"), r.MeasurementId);
        put(kMeasurement, QStringLiteral("Hour"), r.Hour);
        put(kMeasurement, QStringLiteral("Note"), r.MeasurementNote);
        put(kMeasurement, QStringLiteral("NbImage"), r.NbImage);
        put(kMeasurement, QStringLiteral("Duration"), r.Duration);
        put(kMeasurement, QStringLiteral("Frequency"), r.Frequency);
        // The sensor counts and pitches come from the plate code stored in the record, so they
        // describe the plate of this measurement.
        const TPlateGeometry plate = UnconnectedGeometry(r.PlateCode);
        put(kMeasurement, QStringLiteral("NbSensorsX"), QString::number(plate.NbCapX));
        put(kMeasurement, QStringLiteral("NbSensorsY"), QString::number(plate.NbCapY));
        put(kMeasurement, QStringLiteral("SizeSensorX"), pitchText(plate.DimCapX));
        put(kMeasurement, QStringLiteral("SizeSensorY"), pitchText(plate.DimCapY));
        // The video keys belong to this measurement only.
        const bool videos = codeDistrib == 64;
        const std::pair<QString, QString> keys[] = {{QStringLiteral("VideoLeft"), r.VideoLeft},
                                                    {QStringLiteral("VideoRight"), r.VideoRight}};
        // A key left by an earlier write to the same file is deleted when this measurement has no
        // such video, or when codeDistrib is not 64. The ValueExists test limits the deletion to
        // keys that are there.
        for (const auto& [key, value] : keys) {
            if (videos && !value.isEmpty())
                put(kMeasurement, key, value);
            else if (ini.ValueExists(kMeasurement, key))
                ini.DeleteKey(kMeasurement, key);
        }
    } catch (const IniFileError& e) {
        // Callers need to handle only ExportFileError. The ini error's own text is used when it
        // names no file.
        throw ExportFileError(
            e.File.isEmpty() ? std::string(e.what())
                             : TCadenoExportTx::tr("Écriture de %1 impossible").arg(e.File).toStdString());
    }
}

// `scratch` is declared before `f`, so the file is closed before the folder is removed, and the
// bytes are already in memory by then.
QByteArray PatientInfoBytes(const TExportRecord& record, bool french) {
    // The one writer of the format, into a private scratch folder.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw ExportFileError(
            TCadenoExportTx::tr("Pas de dossier de travail pour le fichier des informations du patient")
                .toStdString());
    const QString name = scratch.filePath(QStringLiteral("patient.ini"));
    WritePatientInfo(name, record, french);
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) throw ExportFileError(f.errorString().toStdString());
    return f.readAll();
}

TApdCustomer ReadApdCustomer(const QString& iniFile) {
    TApdCustomer c;
    // A missing file is traced but is no error: ApdBytes then writes the Customer keys with empty
    // values.
    if (!QFile::exists(iniFile)) {
        outstring(QStringLiteral("ERR file not found ") + iniFile);
        return c;
    }
    const TIniFile ini(iniFile);
    const auto get = [&ini](const char* key) {
        return ini.ReadString(kPatientSection, QString::fromLatin1(key), {});
    };
    // Holds the family name, as WritePatientInfo stored it, and ApdBytes passes it on under the
    // same key.
    c.FirstName = get("FirstName");
    c.LastName = get("LastName");
    c.BirthDate = get("BirthDate");
    c.Sex = get("Sex");
    c.Address = get("Address");
    c.City = get("City");
    c.ZipCode = get("ZipCode");
    c.Note = get("Note");
    c.ShoeSize = get("ShoeSize");
    return c;
}

TApdBlock ApdBlockOf(const TSample& image, TFoot foot, bool walkwayFootprint) {
    // A walkway footprint takes the rectangle of both feet, whatever `foot` says.
    TRect r = image.GetRectUtile(walkwayFootprint ? tfTwice : foot);
    if (walkwayFootprint) {
        --r.Bottom;
        --r.Right;
    } else {
        // The far edge grows only together with the near one: a rectangle that starts at row 0
        // gets neither step. Rows and columns are decided separately.
        if (r.Top > 0) {
            --r.Top;
            ++r.Bottom;
        }
        if (r.Left > 0) {
            --r.Left;
            ++r.Right;
        }
    }
    // For Top 5 and Bottom 10, the margin gives 4 and 11, so 9 rows from row 4 to row 12. With Top
    // 0 and Bottom 10 it is 12 rows, 0 to 11. A walkway footprint with 5 and 10 has Bottom 9 here,
    // so 6 rows, 5 to 10. The block may thus pass the image's edge, which appendBlock allows for.
    return {r.Top, r.Bottom + 1 - r.Top + 1, r.Left, r.Right + 1 - r.Left + 1};
}

namespace {

// Cells are stored row by row, so the index is x + y * NbrCptX. The bounds test comes before the
// read because the block can reach past the image. The blank line at the end separates this block
// from the next section.
void appendBlock(QByteArray& out, const TSample& image, const TApdBlock& b) {
    for (int y = b.Row0; y < b.Row0 + b.Rows; ++y) {
        for (int x = b.Col0; x < b.Col0 + b.Cols; ++x) {
            // Raw values; a cell outside the image is 0.
            const bool inside = x >= 0 && y >= 0 && x < image.NbrCptX && y < image.NbrCptY;
            out += QByteArray::number(inside ? image.Buffer[std::size_t(x) + std::size_t(y) * image.NbrCptX]
                                             : 0);
            out += '\t';
        }
        out += "\r\n";
    }
    out += "\r\n";
}

} // namespace

// Both checks run before any text is built, so a refused file yields no partial bytes. For a
// recording, each pointer in Frames must be valid. `now` is passed in, so equal inputs and
// settings give equal bytes.
QByteArray ApdBytes(const TApdFile& f, const TApdCustomer& c, const QDateTime& now) {
    if (!f.MaxImage)
        throw ExportFileError(TCadenoExportTx::tr("Pas d'image à écrire dans le fichier APD").toStdString());
    if (f.Recording && f.Frequency <= 0)
        throw ExportFileError(
            TCadenoExportTx::tr("Une fréquence de 0 image par seconde ne donne aucun temps entre les images")
                .toStdString());
    QByteArray out;
    const auto section = [&out](const char* name) { out += '[' + QByteArray(name) + "]\r\n"; };
    const auto key = [&out](const char* name, const QString& value) {
        out += QByteArray(name) + '=' + ansi(value) + "\r\n";
    };
    section("General");
    key("description", QStringLiteral("Importfile"));
    key("Source", {});
    key("ApdVersion", QStringLiteral("2.00"));
    key("Date", now.date().toString(QStringLiteral("dd-MM-yyyy")));
    key("Time", now.time().toString(QStringLiteral("HH:mm:ss")));
    key("UnitDistance", QStringLiteral("mm"));
    key("UnitPressure", {});
    key("UnitTime", QStringLiteral("ms"));
    out += "\r\n";
    section("Customer");
    key("SpeakTo", {});
    key("AcadDegree", {});
    key("FirstName", c.FirstName);
    key("LastName", c.LastName);
    key("BirthDay", c.BirthDate);
    key("Sex", c.Sex);
    key("Street", c.Address);
    key("City", c.City);
    key("ZIPCode", c.ZipCode);
    key("Country", {});
    key("Remark", c.Note);
    key("FootSide", QString(f.FootSide));
    key("Size", c.ShoeSize);
    out += "\r\n";
    section("Technical");
    if (f.Recording) {
        // Milliseconds between two images with one decimal: 30 images per second give 33.3. The
        // check above keeps the divisor positive.
        QString diff = QString::asprintf("%3.1f", 1000.0 / f.Frequency);
        diff.replace(QLatin1Char('.'), fSettings.decimalPoint());
        key("TimeDiff", diff);
        key("MinIdx", QStringLiteral("1"));
        key("MaxIdx", QString::number(f.MaxIdx));
    } else {
        // A single image has no TimeDiff key, and its index range is 0 to 0.
        key("MinIdx", QStringLiteral("0"));
        key("MaxIdx", QStringLiteral("0"));
    }
    key("MaxSensorsX", QString::number(f.Plate.NbCapX));
    key("MaxSensorsY", QString::number(f.Plate.NbCapY));
    key("StartSensX", QString::number(f.Block.Row0));
    key("StartSensY", QString::number(f.Block.Col0));
    key("SensCountX", QString::number(f.Block.Rows));
    key("SensCountY", QString::number(f.Block.Cols));
    // Whole numbers here, unlike the pitches in the patient file, which keep their decimals.
    key("LDistX", QString::number(qint64(vantri::RoundHalfEven(double(f.Plate.DimCapX)))));
    key("LDistY", QString::number(qint64(vantri::RoundHalfEven(double(f.Plate.DimCapY)))));
    out += "\r\n";
    out += "\r\n";
    section("Data");
    appendBlock(out, *f.MaxImage, f.Block);
    if (f.Recording) {
        // Section numbers start at 1, in step with MinIdx. Every frame is cut with the same block
        // as the maximum image, since the header states the size only once.
        for (std::size_t i = 0; i < f.Frames.size(); ++i) {
            out += "[Data" + QByteArray::number(qulonglong(i + 1)) + "]\r\n";
            appendBlock(out, *f.Frames[i], f.Block);
        }
    }
    return out;
}

QByteArray RecordingMatrixBytes(const TSampleList& list, std::uint8_t format) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    list.ExportMatrix(static_cast<QIODevice&>(buffer), format);
    return buffer.data();
}

QByteArray ImageMatrixBytes(const TSample& image, std::uint8_t format, bool header) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (header) buffer.write("Frame 0 (0.0)\r\n");
    image.ExportMatrix(buffer, format);
    return buffer.data();
}

void WriteExportFile(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    // Cleared so that an error code left by earlier work cannot be taken for the cause of a
    // failure here.
    errno = 0;
    // The tests stop at the first failure, so a short write is never committed and the temporary
    // file is dropped.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        // Must come before the general error, so that a full disk can be reported as such.
        ThrowIfDiskFull(fileName, bytes.size(), file.errorString());
        throw ExportFileError(QStringLiteral("%1: %2").arg(fileName, file.errorString()).toStdString());
    }
}

void WriteFramesMatrix(const QString& fileName, int count, std::uint16_t freq, std::uint8_t format,
                       const std::function<const TSample&(int n)>& frame) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw ExportFileError(QStringLiteral("%1: %2").arg(fileName, file.errorString()).toStdString());
    try {
        // Write errors need no test per frame: QSaveFile remembers them, and commit then fails.
        ExportFramesMatrix(file, count, freq, format, frame);
    } catch (const std::exception& e) {
        // Drops the temporary file, so frames already written never replace an existing export.
        file.cancelWriting();
        throw ExportFileError(
            QStringLiteral("%1: %2").arg(fileName, QString::fromUtf8(e.what())).toStdString());
    }
    if (!file.commit()) {
        // The total size is not known when frames are streamed, so 1 byte is passed as the size.
        ThrowIfDiskFull(fileName, 1, file.errorString());
        throw ExportFileError(QStringLiteral("%1: %2").arg(fileName, file.errorString()).toStdString());
    }
}

QImage WalkwayFootprintPicture(const TSample& maxImage) {
    constexpr int kSide = 400;
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    picture.fill(ColorToRgb(CurrentPalette().Colors[clColorBack]));
    // Multiplying before dividing keeps the fraction of 6.25 pixels: 48 columns give 300, and 50
    // give 312. Dividing first would give 6 pixels per sensor.
    const int w = kSide * maxImage.NbrCptX / 64, h = kSide * maxImage.NbrCptY / 64;
    // Reached when the image has no columns or no rows; the plain background square is returned.
    if (w < 1 || h < 1) return picture;
    QImage foot(w, h, QImage::Format_RGB32);
    foot.fill(ColorToRgb(CurrentPalette().Colors[clColorBack]));
    {
        // The inner block ends this painter before `foot` is used as the source of the next
        // drawing.
        QPainter painter(&foot);
        Canvas C(painter);
        maxImage.Draw(SampleDrawContext::Create(&C, foot.size(), &maxImage, 100), DrawModeNormal, false);
    }
    QPainter painter(&picture);
    // A width of 300 leaves 50 pixels on each side. Above 64 columns the offset is negative and
    // the overhang is clipped equally on both sides.
    painter.drawImage(QPoint((kSide - w) / 2, (kSide - h) / 2), foot);
    return picture;
}
