#pragma once
// Small routines shared across the program: plate-centred coordinates, straight lines of
// the foot axes, picture utilities, text and number helpers and the version string.
#include "model/geometry.h"

#include <QColor>
#include <QDate>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <stdexcept>

// --- Plate-centred coordinates -------------------------------------------------------------
// A sensor column (row) of plate type typePF as a position in mm (times CoeffPathLen) from
// the plate's centre line, rows growing upwards. The geometry comes from the plate type
// table; an unknown family raises EInvalidPFType ("Invalid PF Type").
double XVantriToOrtho(int typePF, double value);
double YVantriToOrtho(int typePF, double value);
// The same for many positions of one plate type: the geometry is looked up (and checked) once.
class TOrthoMapping {
public:
    explicit TOrthoMapping(int typePF);
    double X(double value) const;
    double Y(double value) const;

private:
    double dimX_ = 0, dimY_ = 0;
    int nbX_ = 0, nbY_ = 0;
};

// --- Straight lines y = a.x + b (each returns 1 unless said) --------------------------------
int CalcEquationDroite(TPointF pt0, TPointF pt1, float& a, float& b);
int CalcEquationDroiteOrtho(float a0, float b0, TPointF ptM, float& a1, float& b1, TPointF& ptI);
// -1 (ptI unchanged) for parallel lines.
int CalcPointIntersection(float a0, float b0, float a1, float b1, TPointF& ptI);
// Acute angle in degrees between the lines of slopes a0 and a1 (90 when a0.a1 = -1).
int CalcAngle(float a0, float a1, float& angle);

// --- Pictures -------------------------------------------------------------------------------
class BitmapFormatError : public std::runtime_error {
public:
    BitmapFormatError() : std::runtime_error("Bitmap must be 24-bit or 32-bit format!") {}
};
// Raised when a picture file cannot be read or written.
class PictureFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every pixel of exactly the colour ASource (red, green and blue compared; alpha ignored
// and kept) becomes ATarget. Only 24- and 32-bit pictures; others raise BitmapFormatError.
void ReplaceColor(QImage& ABitmap, QColor ASource, QColor ATarget);
// Turns the picture a quarter turn into a 24-bit picture: clockwise when angle > 0, else
// anticlockwise.
void Rotation(int angle, QImage& PictureSource);
// Copies the zone of the screen (primary screen coordinates); with modifBack black pixels
// turn white. Saved as a BMP file when Filename is not empty, else put on the clipboard.
void ScreenShot(const QRect& zone, const QString& Filename, bool modifBack);
// The screen part of ScreenShot: the copy of the zone, black turned white with modifBack.
QImage GrabScreenZone(const QRect& zone, bool modifBack);
// Converts a BMP file into a JPEG file with the default quality; true, or raises
// PictureFileError.
bool BMPtoJPG(const QString& BMPpic, const QString& JPGpic);

// --- Texts and numbers ----------------------------------------------------------------------
// Raised for a text that is not a number.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text as it stands between the double quotes of a JSON string: quotes, backslashes and
// control characters escaped, everything else as it is.
QString JsonEscape(const QString& s);
// A typed decimal number, with "," or "." as separator; 0 for a blank text; raises
// EConvertError for a text that is not a number.
float MyStrToFloat(const QString& strFloat);
// Age in whole years on today; 0 for a birth year of 1900 or earlier (or no date).
std::int16_t CalculAge(const QDate& dateNaiss, const QDate& today = QDate::currentDate());
// Body-mass index of a weight in kg and a height in cm, one decimal; empty when either is
// 0 or less.
QString FormatIMC(int thePoids, int theTaille);
// One real value formatted with a printf-style format of one conversion (%f, %e or %g, with
// flags, width and precision, as the unit formats) and the run's decimal separator.
QString FormatValue(const QString& format, double value);
// A length (or a value shown like one) with the length format `fieldFormat`, one decimal by
// default, and the run's decimal separator.
QString LengthText(double value, const QString& fieldFormat);
// A ratio (such as a path length per surface, 1/mm): with the length format `fieldFormat`
// (one decimal by default) when its value is 1 or more, else with as many decimals as two
// significant digits need (0.023, 0.0041), so a small ratio never reads 0.0.
QString RatioText(double value, const QString& fieldFormat);

struct TAddressParts {
    QString Street, PostalCode, City;
};
TAddressParts ParseAddress(const QString& Address);
// True for an empty text, else whether the text looks like an e-mail address.
bool IsValidEmail(const QString& Email);
// A field of the program's version information: FileVersion and ProductVersion give the
// version of the build, ProductName and InternalName the application name; empty otherwise.
QString GetVersionInfo(const QString& AIdent);
// Always empty.
QString FormatMsgSituation(const QString& StimuStr, int CodeStimu);
