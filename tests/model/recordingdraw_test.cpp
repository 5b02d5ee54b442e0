// Accumulated maps of a recording: the contact-time image of a recording drawn with its
// highest value, as the screens draw their contact-time, load and risk views.
#include "draw_fixture.h"

#include "model/samplelist.h"

#include <QDir>
#include <cmath>

using namespace drawtest;

namespace {

// One foot rolling over the plate in 20 frames: the heel is loaded first (frames 0-12), the
// forefoot longest (5-19), the toes last (8-19).
TSampleList rollingStep(const TSample& foot) {
    TSampleList list;
    list.Freq = 100;
    const int top = 10, bottom = 38;
    for (int f = 0; f < 20; ++f) {
        auto frame = std::make_unique<TSample>();
        // Same size as the source foot, so one index x + y * NbrCptX addresses the same cell in
        // both buffers.
        frame->SetBuffer(foot.NbrCptX, foot.NbrCptY, foot.DimCptX, foot.DimCptY);
        for (int y = top; y <= bottom; ++y) {
            const double t = double(bottom - y) / (bottom - top); // 0 at the heel, 1 at the toes
            // The end frame rises faster than the start and levels off at 19 once t reaches 0.625,
            // which makes the forefoot the longest contact. Row 38 (t = 0) is loaded in frames
            // 0-12, 13 frames; row 20 (t = 0.643) in 5-19, 15 frames; row 10 (t = 1) in 8-19, 12
            // frames.
            const int start = int(std::lround(8 * t)),
                      end = int(std::lround(12 + 7 * std::min(1.0, 1.6 * t)));
            if (f < start || f > end) continue;
            // Only the left half of the columns is copied; the empty right half is what the
            // background pixel check in the map test relies on.
            for (int x = 0; x < foot.NbrCptX / 2; ++x)
                frame->Buffer[std::size_t(x + y * foot.NbrCptX)] =
                    foot.Buffer[std::size_t(x + y * foot.NbrCptX)];
        }
        list.Add(std::move(frame));
    }
    return list;
}

class RecordingDrawTest : public DrawTest {};

TEST_F(RecordingDrawTest, ContactTimeAndLoadMapsOfARollingStep) {
    const TSample foot = loadImage("footprint_static.smp");
    const TSampleList step = rollingStep(foot);
    QString out = qEnvironmentVariable("VANTRI_DRAW_OUT");
    if (out.isEmpty()) out = QDir::current().filePath(QStringLiteral("drawings"));
    QDir().mkpath(out);
    DrawRes = 4;
    // The load and risk pictures use the same kind of map and differ only in the draw mode.
    for (auto [name, kind, mode] : {std::tuple{"step_time", DynamicViewDuration, DrawModeTime},
                                    {"step_load", DynamicViewLoad, DrawModeLoad},
                                    {"step_risk", DynamicViewLoad, DrawModeRisk}}) {
        // Starts at an impossible maximum, so the check for a positive value also proves that
        // ComputeTime set it.
        int leMax = -1;
        const std::unique_ptr<TSample> map = step.ComputeTime(std::uint8_t(kind), leMax);
        ASSERT_TRUE(map);
        ASSERT_GT(leMax, 0);
        PercentFocus = 8;
        Picture pic(480, 480);
        map->DrawDynamicView(SampleDrawContext::Create(pic.canvas.get(), QSize(480, 480), map.get()), mode,
                             leMax);
        const QImage& img = pic.done();
        EXPECT_TRUE(img.save(QDir(out).filePath(QString::fromLatin1(name) + QStringLiteral(".png"))));
        // The forefoot, loaded longest, reaches the top classes; the right half stays empty.
        const auto classes = pal().ClassColors(mode);
        EXPECT_EQ(img.pixel(240 + 100, 300), color(0)) << name;
        // Highest colour class found in the left half of the picture. The inner loop tries classes
        // from 9 down to just above the best so far, so the value can only rise and a match ends
        // the search for that pixel.
        int highest = -1;
        for (int y = 100; y < 400; ++y)
            for (int x = 0; x < 240; ++x)
                for (int k = 9; k > highest; --k)
                    if (img.pixel(x, y) == ColorToRgb(classes[std::size_t(k)])) highest = k;
        EXPECT_GE(highest, 8) << name;
    }
}

// With no load in any of the five frames a map is still returned, its maximum is 0, and drawing
// with that 0 must neither throw nor colour a pixel in the three modes.
TEST_F(RecordingDrawTest, LoadedButEmptyRecordingDrawsAnEmptyMap) {
    const TSample blank = makeImage(48, 48);
    TSampleList list;
    for (int f = 0; f < 5; ++f)
        list.Add(std::make_unique<TSample>(blank));
    int leMax = -1;
    const std::unique_ptr<TSample> map = list.ComputeTime(DynamicViewDuration, leMax);
    ASSERT_TRUE(map);
    ASSERT_EQ(leMax, 0);
    for (TDrawModes mode : {DrawModeTime, DrawModeLoad, DrawModeRisk}) {
        Picture pic(96, 96);
        EXPECT_NO_THROW(map->DrawDynamicView(
            SampleDrawContext::Create(pic.canvas.get(), QSize(96, 96), map.get()), mode, leMax));
        const QImage& img = pic.done();
        // The assertion leaves the test at the first wrong pixel, instead of reporting up to 9216
        // failures per picture.
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x)
                ASSERT_EQ(img.pixel(x, y), color(0)) << mode;
    }
}

} // namespace
