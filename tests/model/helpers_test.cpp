/*
 * Exercises free helper functions with hand-worked numbers: plate coordinates, straight lines,
 * picture changes, number and text conversion, and trace lines. Some helpers read state of the
 * run, so the test must set it before the call. The coordinate tests assign CoeffPathLen, which
 * keeps its last value, and the number tests that depend on a decimal separator hold a
 * SeparatorScope while they run. The picture tests work on small images in memory or on files in a
 * temporary folder.
 */
#include "model/helpers.h"
#include "model/plategeometry.h"
#include "model/settings.h"
#include "model/trace.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sets the run's decimal separator for one test and puts the system's back afterwards.
class SeparatorScope {
public:
    // Scopes must not be nested: the destructor goes back to the system's separator, not to the
    // one an outer scope had set.
    explicit SeparatorScope(const QLocale& l) { InitDecimalSeparator(l); }
    ~SeparatorScope() { InitDecimalSeparator(); }
};

TEST(OrthoCoordinates, ColumnsAndRowsFromThePlateCentre) {
    CoeffPathLen = 1; // millimetres
    // 1519: 40 x 40 sensors of 10 mm. Column 20 starts at the centre line; its middle is 5 mm right.
    EXPECT_DOUBLE_EQ(XVantriToOrtho(1519, 20), 5);
    // Column 0 starts 20 columns left of the centre line, so its middle is at (0 - 20 + 0.5) * 10
    // = -195.
    EXPECT_DOUBLE_EQ(XVantriToOrtho(1519, 0), -195);
    EXPECT_DOUBLE_EQ(YVantriToOrtho(1519, 0), 195) << "row 0 is at the top";
    // Y grows upwards while rows count downwards: (20 - 39 - 0.5) * 10 = -195.
    EXPECT_DOUBLE_EQ(YVantriToOrtho(1519, 39), -195);
    // 1689: 40 x 20; rows have their own count.
    EXPECT_DOUBLE_EQ(YVantriToOrtho(1689, 10), -5);
    // 811: pitches differ per axis, 32 sensors (an odd half would be a real division).
    EXPECT_NEAR(XVantriToOrtho(811, 16.5), 0.5 * 8.1 + 8.1 / 2, 1e-5);
    // Row 16 is the first one below the centre, so its middle lies half a pitch down, at -5.8.
    EXPECT_NEAR(YVantriToOrtho(811, 16), -11.6 / 2, 1e-5);
    // Codes without sensor counts use 0 sensors, as a plate whose geometry stayed empty.
    EXPECT_DOUBLE_EQ(XVantriToOrtho(1517, 1), 8 + 4);
}

TEST(OrthoCoordinates, LengthUnitAndInvalidPlateType) {
    // The factor is applied to the finished length: 5 mm become 5 * 0.03937 = 0.19685 inches.
    CoeffPathLen = 0.03937f; // inches
    EXPECT_NEAR(XVantriToOrtho(1519, 20), 5 * 0.03937, 1e-6);
    EXPECT_THROW(XVantriToOrtho(99, 1), EInvalidPFType);
    EXPECT_THROW(YVantriToOrtho(902, 1), EInvalidPFType);
}

TEST(StraightLines, EquationThroughTwoPoints) {
    float a = 0, b = 0;
    // Both points have x = 0, so there is no finite slope. The call still reports success, with
    // 1000 as the slope of a vertical line and b = 0 - 1000 * 0 = 0.
    EXPECT_EQ(CalcEquationDroite({0, 0}, {0, 1}, a, b), 1);
    EXPECT_FLOAT_EQ(a, 1000);
    EXPECT_FLOAT_EQ(b, 0);
    // a = (7 - 3) / (3 - 1) = 2 and b = 3 - 2 * 1 = 1.
    CalcEquationDroite({1, 3}, {3, 7}, a, b);
    EXPECT_FLOAT_EQ(a, 2);
    EXPECT_FLOAT_EQ(b, 1);
}

TEST(StraightLines, CrossingLineKeepsItsApproximation) {
    float a1 = 0, b1 = 0;
    TPointF ptI;
    // a0 = 2, b0 = 1: n = round(21) = 21, n - b0 = 20 = 10 * a0, the exact perpendicular.
    CalcEquationDroiteOrtho(2, 1, {4, 3}, a1, b1, ptI);
    // The result passes through the given point (4, 3): b1 = 5, and -0.5 * 4 + 5 = 3.
    EXPECT_FLOAT_EQ(a1, -0.5f);
    EXPECT_FLOAT_EQ(b1, 10 * 4 / 20.f + 3);
    // Setting 2x + 1 equal to -0.5x + 5 gives x = 4 / 2.5 = 1.6, and the first line gives y = 4.2
    // there.
    EXPECT_FLOAT_EQ(ptI.X, (b1 - 1) / (2 + 0.5f));
    EXPECT_FLOAT_EQ(ptI.Y, 2 * ptI.X + 1);
    // a0 = 0.26, b0 = 0.5: n = round(3.1) = 3, so n - b0 = 2.5 instead of 2.6.
    CalcEquationDroiteOrtho(0.26f, 0.5f, {1, 1}, a1, b1, ptI);
    // This gives 5, where the exact slope would give 1 / 0.26 + 1 = 4.85. The rounded result is
    // the expected one, so a more accurate formula would fail here.
    EXPECT_FLOAT_EQ(b1, 10 * 1 / 2.5f + 1);
    // A whole intercept equal to n is moved by 0.3: a0 = 0, b0 = 2 gives n = 2.
    CalcEquationDroiteOrtho(0, 2, {1, 1}, a1, b1, ptI);
    EXPECT_FLOAT_EQ(a1, 0);
    // Without the shift the divisor n - b0 would be 0. With it, b1 = 10 / -0.3 + 1 = -32.33.
    EXPECT_FLOAT_EQ(b1, float(10.0 / (2 - 2.3f) + 1));
    // Both slopes are 0, so there is no crossing to compute. Y is then the height of the first
    // line, with its shifted intercept 2.3.
    EXPECT_FLOAT_EQ(ptI.X, 1) << "parallel lines give 1";
    EXPECT_FLOAT_EQ(ptI.Y, 2.3f);
    // Half-way heights round to the even neighbour: 10 * 0.25 + 0 = 2.5 gives n = 2.
    CalcEquationDroiteOrtho(0.25f, 0, {1, 0}, a1, b1, ptI);
    // Rounding the half upwards would give n = 3 and an intercept of 3.33 in place of 5.
    EXPECT_FLOAT_EQ(b1, 10 * 1 / 2.f);
}

TEST(StraightLines, IntersectionAndAngle) {
    TPointF ptI{7, 7};
    // Equal slopes return -1 and must leave the output point alone, which the marker values 7, 7
    // make visible.
    EXPECT_EQ(CalcPointIntersection(1, 0, 1, 5, ptI), -1);
    EXPECT_EQ(ptI, (TPointF{7, 7}));
    EXPECT_EQ(CalcPointIntersection(1, 0, -1, 4, ptI), 1);
    EXPECT_EQ(ptI, (TPointF{2, 2}));

    // The angle has no sign, so swapping the two slopes changes nothing. Three rows have slopes
    // whose product is -1, where the divisor 1 + a0 * a1 of the usual tangent formula is 0. The
    // last row is a nearly vertical line.
    const struct {
        float a0, a1, angle;
    } cases[] = {{1, -1, 90}, {-1, 1, 90}, {0, 1, 45}, {1, 0, 45}, {0.5f, -2, 90}, {2, 2, 0}, {0, 1e9f, 90}};
    for (const auto& c : cases) {
        // No angle between lines is -1, so an output that was not written would show.
        float angle = -1;
        EXPECT_EQ(CalcAngle(c.a0, c.a1, angle), 1);
        EXPECT_NEAR(angle, c.angle, 1e-4) << c.a0 << " " << c.a1;
    }
}

TEST(Pictures, ReplaceColorOnEveryAcceptedFormat) {
    for (QImage::Format f : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888,
                             QImage::Format_BGR888, QImage::Format_RGBA8888}) {
        // Three pixels of 24 bits take 9 bytes, which QImage pads to 12, so a loop that ignores
        // the row length goes wrong in the second row.
        QImage img(3, 2, f);
        img.fill(QColor(10, 20, 30));
        // One step of blue is enough to keep a pixel: the comparison has no tolerance.
        img.setPixelColor(1, 1, QColor(10, 20, 31));
        ReplaceColor(img, QColor(10, 20, 30), QColor(200, 100, 50));
        EXPECT_EQ(img.pixelColor(0, 0), QColor(200, 100, 50)) << f;
        EXPECT_EQ(img.pixelColor(2, 1), QColor(200, 100, 50)) << f;
        EXPECT_EQ(img.pixelColor(1, 1), QColor(10, 20, 31)) << f;
    }
    QImage argb(1, 1, QImage::Format_ARGB32);
    // Alpha takes no part in the comparison: this half transparent pixel matches the opaque search
    // colour.
    argb.setPixel(0, 0, qRgba(10, 20, 30, 128));
    ReplaceColor(argb, QColor(10, 20, 30), QColor(1, 2, 3));
    EXPECT_EQ(argb.pixel(0, 0), qRgba(1, 2, 3, 128)) << "alpha kept";
}

TEST(Pictures, ReplaceColorRefusesOtherFormats) {
    for (QImage::Format f : {QImage::Format_Indexed8, QImage::Format_RGB16, QImage::Format_Grayscale8}) {
        QImage img(2, 2, f);
        // EXPECT_THROW alone would check the type but not the message, so the exception is caught
        // by hand.
        try {
            ReplaceColor(img, Qt::black, Qt::white);
            ADD_FAILURE() << f;
        } catch (const BitmapFormatError& e) {
            EXPECT_STREQ(e.what(), "Bitmap must be 24-bit or 32-bit format!");
        }
    }
}

TEST(Pictures, RotationTurnsAQuarterEachWay) {
    QImage img(3, 2, QImage::Format_ARGB32);
    // Each pixel gets its own colour, so a mirrored or shifted result cannot pass.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            img.setPixelColor(x, y, QColor(x * 50, y * 50, 7));
    QImage cw = img;
    Rotation(1, cw);
    ASSERT_EQ(cw.size(), QSize(2, 3));
    // The 32-bit source comes back with 24 bits, so callers must not count on the old format after
    // the call.
    EXPECT_EQ(cw.depth(), 24);
    QImage acw = img;
    Rotation(0, acw);
    ASSERT_EQ(acw.size(), QSize(2, 3));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Pixel (0, 0) moves to (1, 0), the top right corner, when turned clockwise, and to
            // (0, 2), the bottom left corner, when turned the other way.
            EXPECT_EQ(cw.pixelColor(2 - 1 - y, x), img.pixelColor(x, y));
            EXPECT_EQ(acw.pixelColor(y, 3 - 1 - x), img.pixelColor(x, y));
        }
}

TEST(Pictures, BmpToJpgAndItsErrors) {
    QTemporaryDir dir;
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(QColor(0, 128, 255));
    const QString bmp = dir.filePath("a.bmp"), jpg = dir.filePath("a.jpg");
    ASSERT_TRUE(img.save(bmp, "BMP"));
    EXPECT_TRUE(BMPtoJPG(bmp, jpg));
    QImage back;
    ASSERT_TRUE(back.load(jpg, "JPG"));
    // JPEG is lossy, so the size is compared and not the pixels.
    EXPECT_EQ(back.size(), img.size());
    // A source that cannot be read and a target that cannot be written raise the same exception
    // type.
    EXPECT_THROW(BMPtoJPG(dir.filePath("missing.bmp"), jpg), PictureFileError);
    EXPECT_THROW(BMPtoJPG(bmp, dir.filePath("no/folder/a.jpg")), PictureFileError);
}

TEST(Pictures, ScreenShotHasTheZoneSizeAndTurnsBlackWhite) {
    QTemporaryDir dir;
    const QString file = dir.filePath("shot.bmp");
    ScreenShot(QRect(0, 0, 12, 7), file, true);
    QImage shot;
    ASSERT_TRUE(shot.load(file, "BMP"));
    EXPECT_EQ(shot.size(), QSize(12, 7));
    const QImage white = GrabScreenZone(QRect(3, 4, 6, 5), true);
    ASSERT_EQ(white.size(), QSize(6, 5));
    // The screen may show anything, so the test can only require that no pure black pixel is left.
    for (int y = 0; y < white.height(); ++y)
        for (int x = 0; x < white.width(); ++x)
            EXPECT_NE(white.pixelColor(x, y), QColor(Qt::black));
    // An empty file name sends the picture to the clipboard instead of a file.
    ScreenShot(QRect(0, 0, 5, 3), QString(), false);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(5, 3));
}

TEST(Numbers, MyStrToFloatAcceptsBothSeparators) {
    {
        SeparatorScope comma(QLocale(QLocale::French, QLocale::France));
        EXPECT_FLOAT_EQ(MyStrToFloat("12.5"), 12.5f);
        EXPECT_FLOAT_EQ(MyStrToFloat("12,5"), 12.5f);
        EXPECT_FLOAT_EQ(MyStrToFloat(" -3.25 "), -3.25f);
        // Blank text counts as 0 and is no error, unlike text that holds no number.
        EXPECT_FLOAT_EQ(MyStrToFloat("   "), 0);
        EXPECT_THROW(MyStrToFloat("abc"), EConvertError);
        EXPECT_THROW(MyStrToFloat("1.2.3"), EConvertError) << "only the first wrong separator is replaced";
    }
    SeparatorScope point(QLocale::c());
    EXPECT_FLOAT_EQ(MyStrToFloat("12,5"), 12.5f);
    EXPECT_FLOAT_EQ(MyStrToFloat("7"), 7);
    EXPECT_FLOAT_EQ(MyStrToFloat(""), 0);
    // Replacing the comma gives 1.234.5, which is no number.
    EXPECT_THROW(MyStrToFloat("1,234.5"), EConvertError) << "no group separators";
    // 1e300 fits a double, so the limit must be checked against a float, whose largest value is
    // about 3.4e38.
    EXPECT_THROW(MyStrToFloat("1e300"), EConvertError) << "beyond the range of a single";
    EXPECT_THROW(MyStrToFloat("-4e38"), EConvertError);
    EXPECT_FLOAT_EQ(MyStrToFloat("3e38"), 3e38f);
}

TEST(Numbers, CalculAgeAroundTheBirthday) {
    const QDate birth(1990, 6, 15);
    EXPECT_EQ(CalculAge(birth, QDate(2020, 6, 14)), 29);
    EXPECT_EQ(CalculAge(birth, QDate(2020, 6, 15)), 30);
    // The month decides before the day: 30 is past 15, but May comes before June. The next line is
    // the reverse case.
    EXPECT_EQ(CalculAge(birth, QDate(2020, 5, 30)), 29);
    EXPECT_EQ(CalculAge(birth, QDate(2020, 7, 1)), 30);
    // This birth date gives 0, just as an invalid date does, while 1901 is counted normally.
    EXPECT_EQ(CalculAge(QDate(1900, 1, 1), QDate(2020, 1, 1)), 0);
    EXPECT_EQ(CalculAge(QDate(1901, 1, 1), QDate(2020, 1, 1)), 119);
    EXPECT_EQ(CalculAge(QDate(), QDate(2020, 1, 1)), 0);
}

TEST(Numbers, FormatIMCWithTheRunsSeparator) {
    {
        SeparatorScope point(QLocale::c());
        // The height is in centimetres: 70 / 1.75² = 22.86, shown with one decimal.
        EXPECT_EQ(FormatIMC(70, 175), "22.9");
        // A weight or height that is not positive gives an empty text, which also avoids a
        // division by 0.
        EXPECT_EQ(FormatIMC(70, 0), "");
        EXPECT_EQ(FormatIMC(0, 175), "");
        EXPECT_EQ(FormatIMC(-5, 175), "");
    }
    SeparatorScope comma(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(FormatIMC(70, 175), "22,9");
}

TEST(Numbers, FormatValueTakesOnlyNumberFormats) {
    SeparatorScope comma(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(FormatValue("%5.0f", 12.4), "   12");
    EXPECT_EQ(FormatValue("%4.2f mm.", 0.125), "0,12 mm.") << "exact halves go to the even digit";
    EXPECT_EQ(FormatValue("%.0f", 12.5), "12");
    EXPECT_EQ(FormatValue("%-6.1f|", -1.25), "-1,2  |");
    // The format must hold exactly one number conversion: %s would take the number for a pointer,
    // and a second %f would read an argument that was not passed.
    EXPECT_THROW(FormatValue("%s", 1), std::invalid_argument);
    EXPECT_THROW(FormatValue("%f %f", 1), std::invalid_argument);
}

TEST(Numbers, LengthsAndRatiosShareTheRunsDecimalSeparator) {
    SeparatorScope comma(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(LengthText(341.44, ""), "341,4");
    EXPECT_EQ(LengthText(12.5, "%2.2f"), "12,50");
    // With an empty format the ratio keeps two significant digits: 0.02288 becomes 0,023.
    EXPECT_EQ(RatioText(341.4 / 14922.6, ""), "0,023");
    EXPECT_EQ(RatioText(30.0 / 12.0, ""), "2,5");
}

TEST(Texts, ParseAddress) {
    TAddressParts p = ParseAddress("12 rue des Lilas 75011 Paris");
    EXPECT_EQ(p.Street, "12 rue des Lilas");
    EXPECT_EQ(p.PostalCode, "75011");
    EXPECT_EQ(p.City, "Paris");

    // Without a five-digit code there is nothing to split at, so the whole text stays in Street.
    p = ParseAddress("Paris");
    EXPECT_EQ(p.Street, "Paris");
    EXPECT_EQ(p.PostalCode, "");
    EXPECT_EQ(p.City, "");

    // The city may follow the code without a space.
    p = ParseAddress(QString::fromUtf8("3 place d'Armes 69001Lyon-Île"));
    EXPECT_EQ(p.Street, "3 place d'Armes");
    EXPECT_EQ(p.PostalCode, "69001");
    EXPECT_EQ(p.City, QString::fromUtf8("Lyon-Île"));

    p = ParseAddress("75011 Paris");
    EXPECT_EQ(p.Street, "");
    EXPECT_EQ(p.City, "Paris");
}

TEST(Texts, IsValidEmail) {
    // An empty address passes, so a caller that requires one must test for it separately.
    EXPECT_TRUE(IsValidEmail(""));
    EXPECT_FALSE(IsValidEmail("jean.dupont.example.fr"));
    EXPECT_TRUE(IsValidEmail("jean.dupont@example.fr"));
    // The part after the last point needs more than one letter.
    EXPECT_FALSE(IsValidEmail("jean@example.f"));
    EXPECT_FALSE(IsValidEmail("jean dupont@example.fr"));
}

TEST(Texts, VersionAndSituation) {
    EXPECT_EQ(GetVersionInfo("FileVersion"), VANTRI_VERSION);
    EXPECT_FALSE(GetVersionInfo("FileVersion").isEmpty());
    EXPECT_EQ(GetVersionInfo("NoSuchField"), "");
    EXPECT_EQ(FormatMsgSituation("Yeux fermés", 3), "");
}

// Qt takes a plain function pointer as message handler, which cannot capture, so the lines are
// collected in a variable outside the test.
QStringList traced;
void captureTrace(QtMsgType, const QMessageLogContext& ctx, const QString& msg) {
    if (QByteArray(ctx.category) == "vantri.trace") traced << msg;
}

TEST(Trace, OneLinePerCallOnTheTraceCategory) {
    const QtMessageHandler previous = qInstallMessageHandler(captureTrace);
    QLoggingCategory::setFilterRules(QStringLiteral("vantri.trace.debug=true"));
    traced.clear();
    outstring("err lect -3");
    outstring("a\r\nb\nc");
    qInstallMessageHandler(previous);
    // A CR LF pair becomes one space, and so does a single LF.
    EXPECT_EQ(traced, (QStringList{"err lect -3", "a b c"}));
}

} // namespace
