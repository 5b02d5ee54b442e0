/*
 * Gathers mostly independent routines for coordinates, lines, pictures and texts. The number
 * routines share the run's locale fSettings: MyStrToFloat reads typed text with it, and
 * FormatValue, through which LengthText, RatioText and FormatIMC pass, writes its decimal
 * separator. The picture routines build on each other: ScreenShot takes its image from
 * GrabScreenZone, which leaves the recolouring to ReplaceColor. Failures are mostly reported by
 * exceptions, while the line routines return a code and give their results through reference
 * parameters.
 */
#include "model/helpers.h"

#include "model/plategeometry.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "model/texts.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <vector>

// The family is checked before the geometry is looked up, so an unknown type throws and no mapping
// with empty dimensions comes into being.
TOrthoMapping::TOrthoMapping(int typePF) {
    CheckPlateFamily(typePF);
    const TPlateGeometry g = UnconnectedGeometry(typePF);
    dimX_ = g.DimCapX;
    dimY_ = g.DimCapY;
    nbX_ = g.NbCapX;
    nbY_ = g.NbCapY;
}

// Gives the middle of the cell, so that the two edge columns lie symmetrically: with 48 columns of
// 8 mm and a coefficient of 1, column 0 is at (0 - 24) * 8 + 4 = -188 and column 47 at 188.
// CoeffPathLen is read at each call, so a change of it also applies to a mapping made earlier.
double TOrthoMapping::X(double value) const {
    return ((value - nbX_ / 2.0) * dimX_ + dimX_ / 2) * CoeffPathLen;
}

double TOrthoMapping::Y(double value) const {
    // The minus sign turns rows counted downwards into heights growing upwards; dividing by 2.0
    // keeps the half of an odd row count.
    return -((value - nbY_ / 2.0) * dimY_ + dimY_ / 2) * CoeffPathLen;
}

double XVantriToOrtho(int typePF, double value) {
    return TOrthoMapping(typePF).X(value);
}

double YVantriToOrtho(int typePF, double value) {
    return TOrthoMapping(typePF).Y(value);
}

int CalcEquationDroite(TPointF pt0, TPointF pt1, float& a, float& b) {
    const double dy = double(pt1.Y) - pt0.Y;
    // A vertical line gets a steep but finite slope, as if the points were 0.001 apart: (3, 0) and
    // (3, 2) give a = 2000 and b = -6000. Two equal points give a horizontal line through them.
    a = float(pt1.X == pt0.X ? dy / 0.001 : dy / (double(pt1.X) - pt0.X));
    b = float(pt0.Y - double(pt0.X) * a);
    return 1;
}

// Finds the line through ptM that crosses (a0, b0) at a right angle, and the crossing point ptI.
// With a0 = 0.5, b0 = 2 and ptM = (4, 1): a1 = -2, n = 7, b1 = 40 / 5 + 1 = 9, and ptI = (2.8,
// 3.4).
int CalcEquationDroiteOrtho(float a0, float b0, TPointF ptM, float& a1, float& b1, TPointF& ptI) {
    a1 = a0 == 0 ? 0.0f : float(-1.0 / a0);
    // The intercept of the crossing line is not ptM.Y - a1 * ptM.X: the slope a0 enters
    // through n - b0, where n is the rounded height of the line (a0, b0) at x = 10, so that
    // n - b0 approximates 10 * a0 only to within half a unit. The results stored with the
    // measurements were computed this way, so the approximation stays.
    const auto n = vantri::RoundHalfEven(10.0 * a0 + b0);
    // Without this shift the next line would divide by zero. b0 is a copy, so the caller's
    // intercept stays as it was, but ptI is worked out with the shifted one.
    if (double(b0) == double(n)) b0 = float(b0 + 0.3);
    b1 = float(10.0 * ptM.X / (double(n) - b0) + ptM.Y);
    // The slopes are equal only when a0 is 0, as a1 is then set to 0 too; X takes the fixed value
    // 1 because the quotient would have no divisor.
    ptI.X = a0 != a1 ? float((double(b1) - b0) / (double(a0) - a1)) : 1.0f;
    ptI.Y = float(double(a0) * ptI.X + b0);
    return 1;
}

int CalcPointIntersection(float a0, float b0, float a1, float b1, TPointF& ptI) {
    // Only exactly equal slopes count as parallel; nearly equal ones give a point far away.
    if (a1 == a0) return -1;
    ptI.X = float((double(b1) - b0) / (double(a0) - a1));
    ptI.Y = float(b0 + double(a0) * ptI.X);
    return 1;
}

int CalcAngle(float a0, float a1, float& angle) {
    // Perpendicular slopes would make the divisor below zero, so they are answered directly.
    // Otherwise the absolute value folds the angle into 0 to 90: slopes 2 and -2 give atan(4 / 3),
    // about 53.13 degrees.
    if (double(a0) * a1 == -1.0)
        angle = 90;
    else
        angle =
            float(std::atan(std::fabs((double(a1) - a0) / (double(a0) * a1 + 1))) * 180 / std::numbers::pi);
    return 1;
}

namespace {

// Byte offsets of red, green and blue in a pixel, and the pixel size, for the 24- and
// 32-bit formats.
struct PixelLayout {
    int r, g, b, size;
};

bool layoutOf(QImage::Format f, PixelLayout& l) {
    const bool little = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    switch (f) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // These formats are defined as one 32-bit word with blue in the lowest byte, so the byte
        // offsets depend on the machine's byte order. The formats below are defined byte by byte
        // and need no such choice.
        l = little ? PixelLayout{2, 1, 0, 4} : PixelLayout{1, 2, 3, 4};
        return true;
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        l = {0, 1, 2, 4};
        return true;
    case QImage::Format_RGB888:
        l = {0, 1, 2, 3};
        return true;
    case QImage::Format_BGR888:
        l = {2, 1, 0, 3};
        return true;
    default:
        return false;
    }
}

} // namespace

void ReplaceColor(QImage& ABitmap, QColor ASource, QColor ATarget) {
    PixelLayout l{};
    if (!layoutOf(ABitmap.format(), l)) throw BitmapFormatError();
    const int sr = ASource.red(), sg = ASource.green(), sb = ASource.blue();
    for (int y = 0; y < ABitmap.height(); ++y) {
        // The pointer is fetched anew for each row, because Qt may pad rows and a row need not
        // start where the last one ended.
        uchar* p = ABitmap.scanLine(y);
        for (int x = 0; x < ABitmap.width(); ++x, p += l.size) {
            if (p[l.r] == sr && p[l.g] == sg && p[l.b] == sb) {
                p[l.r] = uchar(ATarget.red());
                p[l.g] = uchar(ATarget.green());
                p[l.b] = uchar(ATarget.blue());
            }
        }
    }
}

void Rotation(int angle, QImage& PictureSource) {
    const QImage src = PictureSource.convertToFormat(QImage::Format_RGB888);
    const int W = src.width(), H = src.height();
    QImage dst(H, W, QImage::Format_RGB888);
    for (int y = 0; y < H; ++y) {
        const uchar* s = src.constScanLine(y);
        for (int x = 0; x < W; ++x) {
            // For a picture 3 wide and 2 high, the top left pixel goes clockwise to (1, 0), the
            // top right corner of the 2 by 3 result, and anticlockwise to (0, 2), its bottom left
            // corner.
            const int dx = angle > 0 ? H - 1 - y : y;
            const int dy = angle > 0 ? x : W - 1 - x;
            uchar* d = dst.scanLine(dy) + 3 * dx;
            d[0] = s[3 * x];
            d[1] = s[3 * x + 1];
            d[2] = s[3 * x + 2];
        }
    }
    PictureSource = dst;
}

// The result has the size of the zone, whatever the screen delivers: a copy of another size is
// laid into a black picture from the top left corner, cut where it is too large.
QImage GrabScreenZone(const QRect& zone, bool modifBack) {
    QScreen* screen = QGuiApplication::primaryScreen();
    QImage shot =
        screen ? screen->grabWindow(0, zone.x(), zone.y(), zone.width(), zone.height()).toImage() : QImage();
    if (shot.isNull() || shot.size() != zone.size()) {
        // What the screen cannot give (outside it, or a platform without screen capture)
        // stays black, as a copy of an empty device context.
        QImage full(zone.size(), QImage::Format_RGB32);
        full.fill(Qt::black);
        if (!shot.isNull()) {
            const QImage part = shot.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < std::min(part.height(), full.height()); ++y)
                std::copy_n(part.constScanLine(y), 4 * std::min(part.width(), full.width()),
                            full.scanLine(y));
        }
        shot = full;
    }
    shot = shot.convertToFormat(QImage::Format_RGB32);
    // This comes after the filling, so the parts the screen could not give turn white as well. The
    // conversion just before ensures a format that ReplaceColor accepts.
    if (modifBack) ReplaceColor(shot, Qt::black, Qt::white);
    return shot;
}

void ScreenShot(const QRect& zone, const QString& Filename, bool modifBack) {
    const QImage shot = GrabScreenZone(zone, modifBack);
    if (!Filename.isEmpty()) {
        if (!shot.save(Filename, "BMP"))
            throw PictureFileError(TModelTx::tr("Écriture de %1 impossible").arg(Filename).toStdString());
    } else if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setImage(shot);
    }
}

bool BMPtoJPG(const QString& BMPpic, const QString& JPGpic) {
    QImage bmp;
    if (!bmp.load(BMPpic, "BMP"))
        throw PictureFileError(TModelTx::tr("Lecture de l'image %1 impossible").arg(BMPpic).toStdString());
    if (!bmp.save(JPGpic, "JPG"))
        throw PictureFileError(TModelTx::tr("Écriture de %1 impossible").arg(JPGpic).toStdString());
    return true;
}

QString JsonEscape(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c.unicode() < 0x20) {
            out += QString::asprintf("\\u%04x", c.unicode());
        } else {
            out += c;
        }
    }
    return out;
}

float MyStrToFloat(const QString& strFloat) {
    QString s = strFloat.trimmed();
    // Callers cannot tell a blank text from a typed 0.
    if (s.isEmpty()) return 0;
    // An empty separator would be found at position 0 and put a decimal point in front of the
    // number, turning "5" into ".5".
    if (!MauvaisSeparator.isEmpty()) {
        const qsizetype at = s.indexOf(MauvaisSeparator);
        if (at >= 0) s.replace(at, MauvaisSeparator.size(), fSettings.decimalPoint());
    }
    bool ok = false;
    const double v = fSettings.toDouble(s, &ok);
    if (!ok) throw EConvertError("'" + strFloat.toStdString() + "' is not a valid floating point value");
    // A typed value beyond the range of a single cannot be held (converting it is undefined).
    if (std::isfinite(v) && std::fabs(v) > double(std::numeric_limits<float>::max()))
        throw EConvertError("'" + strFloat.toStdString() + "' is out of the range of a floating point value");
    return float(v);
}

std::int16_t CalculAge(const QDate& dateNaiss, const QDate& today) {
    if (!dateNaiss.isValid() || dateNaiss.year() <= 1900) return 0;
    int age = today.year() - dateNaiss.year();
    // The year is taken off until the birthday is reached: with 20 years between the dates and the
    // same month, day 14 against a birth on day 15 gives 19, and day 15 gives 20.
    if (today.month() < dateNaiss.month() ||
        (today.month() == dateNaiss.month() && today.day() < dateNaiss.day()))
        --age;
    return std::int16_t(age);
}

// The pattern lets through exactly one floating-point conversion with plain text around it,
// because snprintf gets a single double: a %s or %d would read it as another type. The text around
// the conversion is put back untouched, so "%3.1f mm" turns 12.34 into "12.3 mm".
QString FormatValue(const QString& format, double value) {
    static const QRegularExpression spec(
        QStringLiteral("^([^%]*)(%[-+ 0#]*[0-9]*(?:\\.[0-9]+)?[fFeEgG])([^%]*)$"));
    const QRegularExpressionMatch m = spec.match(format);
    if (!m.hasMatch())
        throw std::invalid_argument(
            TModelTx::tr("Format de nombre non pris en charge : %1").arg(format).toStdString());
    // The C library formats the binary value exactly, so exact halves go to the even digit.
    const QByteArray spec8 = m.captured(2).toLatin1();
    // A first call without a buffer only measures the length; the extra character below is for the
    // terminating zero, and a negative error result still leaves room for an empty text.
    const int size = std::snprintf(nullptr, 0, spec8.constData(), value);
    std::vector<char> text(std::size_t(std::max(size, 0)) + 1);
    std::snprintf(text.data(), text.size(), spec8.constData(), value);
    QString number = QString::fromLocal8Bit(text.data());
    // The C library writes the decimal point of the process locale.
    number.replace(QString::fromLocal8Bit(std::localeconv()->decimal_point), fSettings.decimalPoint());
    return m.captured(1) + number + m.captured(3);
}

QString FormatIMC(int thePoids, int theTaille) {
    if (thePoids <= 0 || theTaille <= 0) return {};
    const double metres = theTaille / 100.0;
    // 70 kg and 175 cm give 70 / 3.0625 = 22.857, shown as 22.9.
    return FormatValue(QStringLiteral("%.01f"), thePoids / (metres * metres));
}

// The first pattern splits at the earliest five digits followed by a space: "A 12345 B" gives
// street A, code 12345 and city B. Its dots do not cross line breaks, so an address with the code
// on a second line falls to the second pattern, which looks only at the end of the text and also
// accepts a city joined to the code. When neither matches, the whole text is kept as the street.
TAddressParts ParseAddress(const QString& Address) {
    static const QRegularExpression full(QStringLiteral("^(.*?)(\\d{5})\\s+(.*)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tail(QString::fromUtf8("(\\d{5})\\s*([A-Za-zÀ-ÖØ-öø-ÿ\\s-]+)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    TAddressParts parts;
    if (const QRegularExpressionMatch m = full.match(Address); m.hasMatch()) {
        parts.Street = m.captured(1).trimmed();
        parts.PostalCode = m.captured(2).trimmed();
        parts.City = m.captured(3).trimmed();
    } else if (const QRegularExpressionMatch t = tail.match(Address); t.hasMatch()) {
        parts.PostalCode = t.captured(1);
        parts.City = t.captured(2).trimmed();
        parts.Street = QString(Address).remove(t.captured(0), Qt::CaseInsensitive).trimmed();
    } else {
        parts.Street = Address;
    }
    return parts;
}

bool IsValidEmail(const QString& Email) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}$"));
    return Email.isEmpty() || re.match(Email).hasMatch();
}

QString GetVersionInfo(const QString& AIdent) {
    if (AIdent == QLatin1String("FileVersion") || AIdent == QLatin1String("ProductVersion"))
        return QStringLiteral(VANTRI_VERSION);
    if (AIdent == QLatin1String("ProductName") || AIdent == QLatin1String("InternalName"))
        return QCoreApplication::applicationName();
    return {};
}

QString FormatMsgSituation(const QString&, int) {
    return {};
}

QString LengthText(double value, const QString& fieldFormat) {
    // A format that FormatValue refuses raises its exception here too.
    return FormatValue(fieldFormat.isEmpty() ? QStringLiteral("%3.1f") : fieldFormat, value);
}

QString RatioText(double value, const QString& fieldFormat) {
    const double a = std::fabs(value);
    // Zero, infinities and NaN leave here, as their logarithm could not be turned into a number of
    // decimals.
    if (!std::isfinite(value) || a == 0 || a >= 1) return LengthText(value, fieldFormat);
    // The logarithm locates the first significant digit and one more decimal is kept: 0.5 gives 2
    // decimals (0.50), 0.0007 gives 5 (0.00070). The limit of 9 keeps very small ratios from
    // producing ever longer texts.
    const int decimals = std::clamp(1 - int(std::floor(std::log10(a))), 1, 9);
    return FormatValue(QStringLiteral("%.%1f").arg(decimals), value);
}
