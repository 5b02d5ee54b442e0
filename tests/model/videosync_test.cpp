// Timing of the video tab and the geometry of the light measuring palette.
#include "model/lightmeasure.h"
#include "model/settings.h"
#include "model/videosync.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>

using namespace videosync;

// Checks the arithmetic that ties a recording's images to positions in a video, then the geometry
// of lengths and angles measured on a picture. Positions and offsets count 100-ns units while
// durations are in ms, hence a factor of 10,000. Data goes from image count and rate to a total
// duration, to the time per image, to a position: 300 images at 100 Hz last 3000 ms, 10 ms each,
// so image 11 lies 10 images after the offset, at 20,000,000 + 1,000,000. Images count from 1, so
// image 1 falls on the offset itself.
TEST(VideoSync, ImageElevenOfAHundredHertzRecordingSynchronisedAtTwoSeconds) {
    const int duration = ValidDuration(taPosturo, 300, 100, 0);
    EXPECT_EQ(duration, 3000);
    const float perImage = ImageDuration(duration, 300);
    EXPECT_FLOAT_EQ(perImage, 10.0f);
    EXPECT_EQ(MatchingPosition(20'000'000, 11, perImage), 21'000'000);
    EXPECT_EQ(MatchingPosition(20'000'000, 1, perImage), 20'000'000);
    // Dynamic recordings: the duration in whole ms; a fraction of a 100-ns unit is truncated.
    EXPECT_EQ(ValidDuration(taDynamic, 7, 3, 0), 2333);
    // 2333 / 7 = 333.2857 ms, or 3,332,857.1 units, cut to 3,332,857.
    EXPECT_EQ(MatchingPosition(0, 2, ImageDuration(2333, 7)), 3'332'857);
}

// The last argument is a duration in ms that only some kinds use. Without a rate, a dynamic
// recording gets 1 ms and ignores the 500, while a posturo one takes the 480 given.
TEST(VideoSync, DurationsByKind) {
    EXPECT_EQ(ValidDuration(taDynamic, 10, 0, 500), 1);
    EXPECT_EQ(ValidDuration(taPosturo, 5, 0, 480), 480);
    EXPECT_EQ(ValidDuration(taPosturo, 5, 8, 0), 625);
    EXPECT_EQ(ValidDuration(taPosturo, 1, 8, 0), 125);
    // These kinds keep the given duration even with a usable rate: 40 images at 100 Hz would make
    // 400 ms.
    EXPECT_EQ(ValidDuration(taMarvex, 40, 100, 777), 777);
    EXPECT_EQ(ValidDuration(taRunning, 40, 100, 778), 778);
    EXPECT_EQ(ValidDuration(taStatic, 1, 100, 500), 0);
    EXPECT_EQ(ImageDuration(100, 0), 0.0f);
}

// An offset is stored in 32 bits, where -1 means not synchronised; a missing flag reads the same,
// whereas 0 is a real offset.
TEST(VideoSync, StoredOffsetsReadAndWrite) {
    EXPECT_EQ(OffsetFromFlag(QVariant()), -1);
    EXPECT_EQ(OffsetFromFlag(-1), -1);
    EXPECT_EQ(OffsetFromFlag(0), 0);
    EXPECT_EQ(OffsetFromFlag(20'000'000), 20'000'000);
    // 250 s wrapped into a negative 32-bit value by an older version reads back as 250 s.
    const std::int64_t long_ = 2'500'000'000LL;
    // 2,500,000,000 - 4,294,967,296 = -1,794,967,296 is the stored value; a negative flag other
    // than -1 gets the 2^32 back on reading.
    EXPECT_EQ(OffsetFromFlag(qint32(quint32(long_))), long_);
    ASSERT_TRUE(FlagFromOffset(long_).has_value());
    EXPECT_EQ(OffsetFromFlag(*FlagFromOffset(long_)), long_);
    EXPECT_EQ(FlagFromOffset(-5), -1);
    // The largest offset takes the bit pattern of -2. One more would be stored as -1 and read as
    // not synchronised, so it is refused with an empty optional.
    EXPECT_EQ(FlagFromOffset(kMaxStoredOffset).value(), qint32(-2));
    EXPECT_FALSE(FlagFromOffset(kMaxStoredOffset + 1).has_value());
}

// An offset from 0 to 9999 on an .avi is taken as ms and multiplied by 10,000 in place; the result
// tells whether the rule applied, so 0 reports true though its value stays. From 10,000 up it
// already counts 100-ns units.
TEST(VideoSync, MillisecondOffsetsOfOlderVersions) {
    const struct {
        std::int64_t in;
        const char* path;
        std::int64_t out;
        bool changed;
    } cases[] = {{2000, "media5l.avi", 20'000'000, true},
                 {9999, "x.avi", 99'990'000, true},
                 {10000, "x.avi", 10000, false},
                 {2000, "x.mp4", 2000, false},
                 {-1, "x.avi", -1, false},
                 {0, "x.avi", 0, true}};
    for (const auto& c : cases) {
        std::int64_t v = c.in;
        EXPECT_EQ(UpgradeMillisecondOffset(v, QString::fromLatin1(c.path)), c.changed) << c.in << c.path;
        EXPECT_EQ(v, c.out) << c.in << c.path;
    }
    // Both ends of the video count as synchronised positions.
    EXPECT_TRUE(IsSynchronised(0, 50'000'000));
    EXPECT_TRUE(IsSynchronised(50'000'000, 50'000'000));
    EXPECT_FALSE(IsSynchronised(50'000'001, 50'000'000));
    EXPECT_FALSE(IsSynchronised(-1, 50'000'000));
}

// Slider and position convert by proportion: 21,000,000 of 50,000,000 on 1000 steps is 420, and
// back. A zero length or a zero slider maximum gives 0 instead of a division.
TEST(VideoSync, SlidersTextsAndGrid) {
    EXPECT_EQ(SliderPosition(21'000'000, 50'000'000, 1000), 420);
    EXPECT_EQ(SliderPosition(5, 0, 1000), 0);
    EXPECT_EQ(SliderValue(420, 1000, 50'000'000), 21'000'000);
    EXPECT_EQ(SliderValue(5, 0, 100), 0);
    EXPECT_EQ(ImageOfSlider(0, 300, 300), 1);
    EXPECT_EQ(ImageOfSlider(11, 300, 300), 11);
    EXPECT_EQ(PositionText(2100, 5000), QStringLiteral("2100 / 5000 ms "));
    // Here image 11 counts 11 times 10 ms, unlike MatchingPosition, which counts the 10 images
    // before it.
    EXPECT_EQ(ImageTimeText(11, 300, 3000), QStringLiteral("110 / 3000 ms "));
    EXPECT_TRUE(ImageTimeText(301, 300, 3000).isEmpty());
    // Lines stand every 40 pixels, none on the border: first 5 horizontal ones (40 to 200), then 7
    // vertical ones (40 to 280). The indices below depend on that order.
    const auto lines = GridLines(QSize(320, 240));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], QLine(0, 40, 320, 40));
    EXPECT_EQ(lines[4], QLine(0, 200, 320, 200));
    EXPECT_EQ(lines[5], QLine(40, 0, 40, 240));
    EXPECT_EQ(lines[11], QLine(280, 0, 280, 240));
}

// The name joins number, side letter and the source's suffix with its case kept; a dot in a folder
// name is no suffix.
TEST(VideoSync, MediaNames) {
    EXPECT_EQ(MediaName(52, true, QStringLiteral("/tmp/clip.MP4")), QStringLiteral("media52r.MP4"));
    EXPECT_EQ(MediaName(7, false, QStringLiteral("/tmp/a.b/_left.avi")), QStringLiteral("media7l.avi"));
    EXPECT_EQ(MediaName(7, false, QStringLiteral("/tmp/noext")), QStringLiteral("media7l"));
    for (const char* still : {"a.jpg", "a.JPEG", "b.Bmp", "c.png"})
        EXPECT_TRUE(IsStillPicture(QString::fromLatin1(still))) << still;
    // Only the last suffix decides, and a bare "jpg" has none.
    for (const char* video : {"a.avi", "a.mp4", "jpg", "a.jpg.avi", "a"})
        EXPECT_FALSE(IsStillPicture(QString::fromLatin1(video))) << video;
    EXPECT_EQ(AttachedPictureName(QStringLiteral("14/12/2026 13:04:06")),
              QStringLiteral("IMG_14122026130406.jpg"));
}

// Nearly opposite rays are the delicate case: a cosine rounded just past -1 would make acos return
// NaN.
TEST(LightMeasure, AnglesFromAtan2) {
    const struct {
        QPointF vertex, a, b;
        double degrees;
    } cases[] = {
        {{10, 0}, {0, 0}, {10, 10}, 90.0}, // the palette's three clicks (0,0), (10,0), (10,10)
        {{0, 0}, {-5, 0}, {7, 0}, 180.0},  // opposite rays
        {{0, 0}, {3, 3}, {-4, -4}, 180.0}, // opposite, diagonal
        {{0, 0}, {5, 0}, {9, 0}, 0.0},     // same direction, collinear
        {{0, 0}, {1, 0}, {1, 1}, 45.0},
        {{0, 0}, {1, 0}, {-1, 1}, 135.0},
        {{0, 0}, {1, 0}, {1, -1}, 45.0}, // the side of the turn does not matter
        {{0, 0}, {1e-9, 0}, {-1e9, 1e-12}, 180.0},
    };
    for (const auto& c : cases) {
        const auto angle = lightmeasure::AngleAt(c.vertex, c.a, c.b);
        ASSERT_TRUE(angle.has_value());
        EXPECT_FALSE(std::isnan(*angle));
        EXPECT_NEAR(*angle, c.degrees, 1e-9) << c.a.x() << "," << c.a.y() << " " << c.b.x() << "," << c.b.y();
    }
    EXPECT_EQ(lightmeasure::AngleText(180.0), QStringLiteral("180.0") + QChar(0x00B0));
    EXPECT_EQ(lightmeasure::AngleText(90.0), QStringLiteral("90.0") + QChar(0x00B0));
    EXPECT_EQ(lightmeasure::AngleText(5.04), QStringLiteral("5.0") + QChar(0x00B0));
    // A ray without length has no angle.
    EXPECT_FALSE(lightmeasure::AngleAt({1, 1}, {1, 1}, {4, 5}).has_value());
    EXPECT_FALSE(lightmeasure::AngleAt({1, 1}, {4, 5}, {1, 1}).has_value());
}

// A length is the pixel distance times the scale, and Calibration derives that scale as real
// length over pixels.
TEST(LightMeasure, LengthsAndCalibration) {
    EXPECT_FLOAT_EQ(lightmeasure::PixelDistance({0, 0}, {3, 4}), 5.0f);
    EXPECT_FLOAT_EQ(lightmeasure::Length({0, 0}, {3, 4}, 1.0f), 5.0f);
    EXPECT_EQ(lightmeasure::LengthText(lightmeasure::Length({0, 0}, {3, 4}, 1.0f), QStringLiteral("mm")),
              QStringLiteral("5 mm"));
    // A real length of 100 over 200 pixels: 0.5 per pixel; a later 50-pixel segment reads 25.
    const auto scale = lightmeasure::Calibration(QStringLiteral("100"), 200.0f);
    ASSERT_TRUE(scale.has_value());
    EXPECT_FLOAT_EQ(*scale, 0.5f);
    EXPECT_FLOAT_EQ(lightmeasure::Length({10, 10}, {60, 10}, *scale), 25.0f);
    // The assignment is not undone when the test ends.
    fSettings = QLocale::c();
    for (const char* bad : {"", "abc", "0", "-5", "1e40", "nan", "inf"})
        EXPECT_FALSE(lightmeasure::Calibration(QString::fromLatin1(bad), 200.0f).has_value()) << bad;
    EXPECT_FALSE(lightmeasure::Calibration(QStringLiteral("100"), 0.0f).has_value());
    EXPECT_FALSE(lightmeasure::Calibration(QStringLiteral("100"), std::nanf("")).has_value());
    // 3e38 fits a float, but divided by 0.001 it gives 3e41, past the float maximum of about
    // 3.4e38.
    EXPECT_FALSE(lightmeasure::Calibration(QStringLiteral("3e38"), 1e-3f).has_value());
}
