#pragma once
// The files written for other programs at each export: the patient information file, the APD
// exchange file of one foot, and the matrix texts. Codec functions only: values in, bytes (or
// a file written through a temporary name) out; the recipe run and the link-folder export
// (kxexport.h) gather the values from the current rows and measurement.
//
// Patient information file: sections "Patient", "Exam" and "Measurement", French or English
// keys. With English keys the family name (PATIENT.NOM) stands under "FirstName" and the given
// name (PATIENT.PRENOM) under "LastName": the peers that read the file expect that order.
// A sex that is neither the male nor the female letter is written "unknown". Line breaks of
// the notes become blanks (one line per value). The video keys are written only when the
// measurement has that video, and removed otherwise, so a file that is written again never
// keeps the keys of an earlier measurement.
//
// APD file: an ini-form header ("General", "Customer", "Technical") then "[Data]" with the
// block of the maximum image and, for recordings, "[Data1]" ... one per frame. Lines end in
// CR LF; a block line holds each value followed by a TAB. A frame rate of 0 is refused for a
// recording (no time between images).
#include "model/geometry.h"
#include "model/globals.h"
#include "model/plategeometry.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <functional>
#include <stdexcept>
#include <vector>

class TSample;
class TSampleList;

// Raised when an export file cannot be made or written; the message says which and why.
class ExportFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The current PATIENT, EXAMEN and MESURE rows as the export files write them (texts in the
// system's formats).
struct TExportRecord {
    QString PatientId, UniqId, Nom, Prenom, BirthDate, Sexe, Weight, Height, ShoeSize, Address, ZipCode, City,
        PatientNote;
    QString ExamId, ExamDate, ExamDescription, ExamNote;
    QString MeasurementId, Hour, MeasurementNote, NbImage, Duration, Frequency;
    QTime HourTime; // MESURE.HEURE; invalid when it could not be read
    int PlateCode = 0;
    int Vitesse = 0;               // MESURE.VITESSE, belt speed of a treadmill measurement in m/h
    QString VideoLeft, VideoRight; // full paths of the measurement's videos; empty: none
};

// "male", "female" or "unknown" for a PATIENT.SEXE value (letters of the interface language,
// without letter case).
QString SexText(const QString& sexe);

// Writes the patient information file key by key into `fileName` (other sections and keys of
// an existing file stay). Throws ExportFileError when the file cannot be written.
void WritePatientInfo(const QString& fileName, const TExportRecord& record, bool french);
// The bytes of a new patient information file.
QByteArray PatientInfoBytes(const TExportRecord& record, bool french);

// The customer values an APD file takes from its companion patient information file.
struct TApdCustomer {
    QString FirstName, LastName, BirthDate, Sex, Address, City, ZipCode, Note, ShoeSize;
};
// Reads them from an English-keyed patient information file; empty values (and the trace
// "ERR file not found " + name) when it does not exist.
TApdCustomer ReadApdCustomer(const QString& iniFile);

// The block of an APD file: first row and row count, first column and column count.
struct TApdBlock {
    int Row0 = 0, Rows = 0, Col0 = 0, Cols = 0;
    friend bool operator==(const TApdBlock&, const TApdBlock&) = default;
};
// The block of an image: its useful rectangle for `foot`; a footprint of the walkway has its
// last row and column taken off, every other kind gets a margin of one before (when not at
// the edge) and the block reaches one row and one column past the rectangle.
TApdBlock ApdBlockOf(const TSample& image, TFoot foot, bool walkwayFootprint);

struct TApdFile {
    QChar FootSide = QLatin1Char('B'); // 'L', 'R' or 'B'
    bool Recording = false;            // dynamic, posture, walkway, running: frames follow
    int Frequency = 0;                 // frames per second (recordings)
    int MaxIdx = 0;                    // last image index (recordings)
    TPlateGeometry Plate;
    const TSample* MaxImage = nullptr; // the "[Data]" block (static: the static image)
    std::vector<const TSample*> Frames;
    TApdBlock Block;
};
// The bytes of an APD file made at `now`. Throws ExportFileError for a recording at 0 frames
// per second or without a maximum image.
QByteArray ApdBytes(const TApdFile& file, const TApdCustomer& customer, const QDateTime& now);

// Matrix texts: a recording in the layout `format` (fmDECIMAL, fmASCII, fmDECIMAL_TAB), and
// one image preceded by the line "Frame 0 (0.0)" when `header`.
QByteArray RecordingMatrixBytes(const TSampleList& list, std::uint8_t format);
QByteArray ImageMatrixBytes(const TSample& image, std::uint8_t format, bool header);

// Writes `count` frames in the matrix layout `format` (as RecordingMatrixBytes) into
// `fileName` through a temporary name, one frame at a time: frame(n) gives frame n, valid
// until the next call. Throws ExportFileError on failure (an existing file stays as it was).
void WriteFramesMatrix(const QString& fileName, int count, std::uint16_t freq, std::uint8_t format,
                       const std::function<const TSample&(int n)>& frame);

// The link folder's picture of a walkway footprint: 400 x 400 pixels filled with the palette's
// background colour, the footprint's maximum image drawn in the normal mode at 6.25 pixels per
// sensor ((400 x columns) div 64 by (400 x rows) div 64) and centred. The palette's colours
// as they are (the caller switches to printer colours).
QImage WalkwayFootprintPicture(const TSample& maxImage);

// Writes bytes under a temporary name beside `fileName`, then gives it its name. Throws
// ExportFileError on failure (an existing file of that name is then left as it was).
void WriteExportFile(const QString& fileName, const QByteArray& bytes);
