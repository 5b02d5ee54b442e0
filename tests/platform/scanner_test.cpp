// The scanner stand-in on SANE's own test backend (a private configuration folder): the
// sources, a colour picture read on the worker thread and handed back by a signal, three-pass
// frames, an error of the device, a reading cancelled by the scanner's end; the resolutions
// and modes a source offers and the capture settings applied to the next reading; the frame
// conversion with bad sizes.
#include "common/sane_rig.h"
#include "platform/scanner.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using sane_rig::TSaneRig;

namespace {

// Waits for the reading's signal; the picture, or a null one with the error.
QImage Scan(TScanner& s, int index, QString* error = nullptr) {
    QSignalSpy ok(&s, &TScanner::Acquired), bad(&s, &TScanner::Failed);
    if (!s.Acquire(index)) return {};
    EXPECT_TRUE(QTest::qWaitFor([&] { return ok.count() + bad.count() > 0; }, 20000));
    if (!bad.isEmpty() && error) *error = bad.first().first().toString();
    return ok.isEmpty() ? QImage() : ok.first().first().value<QImage>();
}

bool Coloured(const QImage& img) {
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() != c.green() || c.green() != c.blue()) return true;
        }
    return false;
}

} // namespace

TEST(SaneScanner, ListsTheTestBackendsDevices) {
    TSaneRig rig(TSaneRig::ColourPattern());
    TSaneScanner s;
    ASSERT_TRUE(s.Available());
    ASSERT_EQ(s.Sources().size(), 2);
    EXPECT_TRUE(s.Sources().first().contains(QStringLiteral("frontend-tester")))
        << s.Sources().first().toStdString();
    EXPECT_FALSE(s.Acquire(2)); // one past the list
    EXPECT_FALSE(s.Acquire(-1));
}

TEST(SaneScanner, ReadsAColourPictureAsynchronously) {
    TSaneRig rig(TSaneRig::ColourPattern(25));
    TSaneScanner s;
    QSignalSpy ok(&s, &TScanner::Acquired);
    ASSERT_TRUE(s.Acquire(0));
    EXPECT_TRUE(s.Busy());
    EXPECT_FALSE(s.Acquire(1)); // one reading at a time
    EXPECT_TRUE(ok.isEmpty());  // nothing before the event loop hands it over
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ok.isEmpty(); }, 20000));
    EXPECT_FALSE(s.Busy());
    const QImage img = ok.first().first().value<QImage>();
    // 80 x 100 mm at 25 dpi.
    EXPECT_NEAR(img.width(), 79, 1);
    EXPECT_NEAR(img.height(), 98, 1);
    EXPECT_TRUE(Coloured(img));
    // The scanner is free again for the next picture.
    EXPECT_FALSE(Scan(s, 1).isNull());
}

TEST(ScanOptions, ResolutionsOfferedOverARange) {
    struct Case {
        int low, high;
        QList<int> offered;
    } cases[] = {
        {1, 1200, {50, 75, 100, 150, 200, 300, 400, 600, 1200}},
        {100, 300, {100, 150, 200, 300}},
        {90, 95, {90, 95}}, // no usual value inside: the bounds
        {300, 300, {300}},
        {0, 600, {}}, // not a range of resolutions
        {600, 300, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolutionsInRange(c.low, c.high), c.offered) << c.low << ".." << c.high;
}

TEST(SaneScanner, OffersItsModesAndResolutionsAndAppliesTheChosenOnes) {
    TSaneRig rig(TSaneRig::ColourPattern(100));
    TSaneScanner s;
    ASSERT_TRUE(s.HasOptions());
    const TScanChoices choices = s.Choices(0);
    EXPECT_TRUE(choices.Modes.contains(QStringLiteral("Gray"))) << choices.Modes.join(",").toStdString();
    EXPECT_TRUE(choices.Modes.contains(QStringLiteral("Color"))) << choices.Modes.join(",").toStdString();
    ASSERT_TRUE(choices.Resolutions.contains(50)) << choices.Resolutions.size();
    EXPECT_TRUE(s.Choices(2).IsEmpty()); // one past the list
    // Grey at half the configured resolution: a grey picture of half the size.
    s.Options = {50, QStringLiteral("Gray")};
    QString error;
    const QImage grey = Scan(s, 0, &error);
    ASSERT_FALSE(grey.isNull()) << error.toStdString();
    EXPECT_FALSE(Coloured(grey));
    EXPECT_NEAR(grey.width(), 157, 2); // 80 x 100 mm at 50 dpi
    EXPECT_NEAR(grey.height(), 197, 2);
    // Settings the device does not offer do not stop the reading: colour, the device's
    // current resolution.
    s.Options = {7, QStringLiteral("Infrared")};
    const QImage plain = Scan(s, 0, &error);
    ASSERT_FALSE(plain.isNull()) << error.toStdString();
    EXPECT_TRUE(Coloured(plain));
}

TEST(SaneScanner, PutsThreePassFramesTogether) {
    QStringList settings = TSaneRig::ColourPattern(20);
    settings << QStringLiteral("three-pass true");
    TSaneRig rig(settings);
    TSaneScanner s;
    QString error;
    const QImage img = Scan(s, 0, &error);
    ASSERT_FALSE(img.isNull()) << error.toStdString();
    EXPECT_TRUE(Coloured(img));
    // The same pattern as a one-pass colour scan.
    TSaneRig onePass(TSaneRig::ColourPattern(20));
    QImage single;
    {
        TSaneScanner s2;
        single = Scan(s2, 0);
    }
    ASSERT_EQ(single.size(), img.size());
    EXPECT_EQ(single.convertToFormat(QImage::Format_RGB888), img.convertToFormat(QImage::Format_RGB888));
}

TEST(SaneScanner, ADeviceErrorIsReportedNotAPicture) {
    QStringList settings = TSaneRig::ColourPattern();
    settings << QStringLiteral("read-status-code \"SANE_STATUS_IO_ERROR\"");
    TSaneRig rig(settings);
    TSaneScanner s;
    QString error;
    EXPECT_TRUE(Scan(s, 0, &error).isNull());
    // A French sentence, then SANE's own text of the status.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Lecture de l'image impossible : "))) << error.toStdString();
    EXPECT_GT(error.size(), QStringLiteral("Lecture de l'image impossible : ").size());
    EXPECT_FALSE(s.Busy());
}

TEST(SaneScanner, EndingDuringAReadingCancelsAndJoins) {
    QStringList settings = TSaneRig::ColourPattern(300);
    settings << QStringLiteral("read-limit true") << QStringLiteral("read-limit-size 16")
             << QStringLiteral("read-delay true") << QStringLiteral("read-delay-duration 2000");
    TSaneRig rig(settings);
    auto s = std::make_unique<TSaneScanner>();
    QSignalSpy ok(s.get(), &TScanner::Acquired);
    ASSERT_TRUE(s->Acquire(0));
    QTest::qWait(50);
    s.reset(); // must not wait for the whole picture nor leave the thread running
    EXPECT_TRUE(ok.isEmpty());
}

TEST(SimulatedScanner, DeliversTheSolesFromTheEventLoop) {
    TSimulatedScanner s;
    ASSERT_EQ(s.Sources().size(), 1);
    EXPECT_FALSE(s.Acquire(1));
    const QImage img = Scan(s, 0);
    ASSERT_EQ(img.size(), QSize(850, 1000));
    EXPECT_TRUE(Coloured(img));
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black));
}

struct FrameCase {
    const char* name;
    int bytes, depth, pixels, bytesPerLine, lines;
    bool colour, ok;
};

class SaneFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(SaneFrames, SizesAreCheckedAgainstTheBytes) {
    const FrameCase c = GetParam();
    QByteArray bytes(c.bytes, char(0x80));
    QString error;
    const QImage img = SaneFrameToImage(bytes, c.colour, c.depth, c.pixels, c.bytesPerLine, c.lines, &error);
    EXPECT_EQ(!img.isNull(), c.ok) << c.name;
    EXPECT_EQ(error.isEmpty(), c.ok) << c.name;
    if (c.ok) {
        EXPECT_EQ(img.size(), QSize(c.pixels, c.lines));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SaneFrames,
                         ::testing::Values(FrameCase{"rgb8", 4 * 30, 8, 10, 30, 4, true, true},
                                           FrameCase{"grey16", 3 * 20, 16, 10, 20, 3, false, true},
                                           FrameCase{"grey16 odd line length", 3 * 21, 16, 10, 21, 3, false,
                                                     true},
                                           FrameCase{"lineart", 2 * 2, 1, 10, 2, 2, false, true},
                                           FrameCase{"short", 4 * 30 - 1, 8, 10, 30, 4, true, false},
                                           FrameCase{"line too short", 4 * 29, 8, 10, 29, 4, true, false},
                                           FrameCase{"no lines", 0, 8, 10, 30, 0, true, false},
                                           FrameCase{"too wide", 3 * 2, 8, kMaxScanSide + 1,
                                                     3 * (kMaxScanSide + 1), 1, true, false},
                                           FrameCase{"depth 4", 40, 4, 10, 15, 2, true, false}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(SaneFrames, LineartBitsAreBlackWhereSet) {
    QByteArray bytes(1, char(0x80)); // the first pixel black, the others white
    const QImage img = SaneFrameToImage(bytes, false, 1, 8, 1, 1);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(1, 0), QColor(Qt::white));
}
