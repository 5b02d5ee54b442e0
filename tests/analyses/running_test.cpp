// The running views: the belt speed and the track it gives, per-footprint results, steps,
// averages, best steps and means on treadmill recordings of a known gait; and the three
// screens on a real database, opened through the measurement browser as the program does.
#include "analyses/anarun.h"
#include "analysis/forms.h"
#include "analysis/zoom.h"
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "app/dbtest_util.h"
#include "app/records/loadmesure.h"
#include "charts/charts.h"
#include "model/acquisition.h"
#include "model/canvas.h"
#include "model/color.h"
#include "model/palette.h"
#include "model/resrunning.h"
#include "model/restrack.h"
#include "model/settings.h"
#include "results/openmeasurement.h"
#include "running_fixture.h"

#include "../analysis/analysis_fixture.h"
#include "../analysis/host_rig.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>
#include <QtCharts/QXYSeries>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <map>

using gaitfixture::Gait;

namespace {

using runfixture::InstallRunning;
using runfixture::kPlate;

// Drops the image rate from the arguments, so every gait built here is recorded at 200 images per
// second: one frame is 5 ms, and at 10 km/h the belt travels 10 / 3.6 x 1000 / 200 = 13.89 mm per
// frame. The expected times below are derived from g.Freq, not from a literal rate.
Gait treadmill(double kmh, float cadence, float stanceSteps, int steps, bool firstLeft = true) {
    return runfixture::Treadmill(kmh, cadence, stanceSteps, steps, firstLeft);
}

// Base of the tests that call the model functions directly, with no database or window. They work
// on the shared object returned by OpenMeasurement(), filled by InstallRunning, so each test must
// install its own run before computing anything from it.
class RunningValues : public ::testing::Test {
protected:
    void SetUp() override {
        InitMetrique(0, 0);
        // The noise threshold is a global that one test below changes. Setting it here for each
        // test keeps the results independent of the order of the tests, even after one that
        // stopped early on a failed ASSERT.
        CurFilter = 5;
    }
    // Takes the run out of the shared measurement so that the next test cannot read the frames or
    // the track of this one. References taken into Running() or its Res must not be used after
    // this.
    void TearDown() override { OpenMeasurement().Clear(); }
};

// ---- Belt speed ---------------------------------------------------------------------------------

TEST_F(RunningValues, SpeedTextsAndTheBeltTravelPerFrame) {
    // An empty kmh stands for a refused text. Comma and point are both decimal separators and
    // surrounding blanks are accepted; an empty text counts as the speed 0, which is different
    // from a refusal. A second separator, letters or a minus sign are refused.
    const struct {
        const char* text;
        std::optional<double> kmh;
    } cases[] = {{"3,5", 3.5},        {"3.5", 3.5},          {"", 0.0},
                 {" 10 ", 10.0},      {"abc", std::nullopt}, {"3,5,1", std::nullopt},
                 {"-2", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = ParseRunSpeed(QString::fromUtf8(c.text));
        // Once both sides agree on having a value, a set v implies that c.kmh is set too, so the
        // two dereferences below are valid. This has to be an ASSERT: with EXPECT the comparison
        // could read an empty optional.
        ASSERT_EQ(v.has_value(), c.kmh.has_value());
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.kmh);
        }
    }
    EXPECT_EQ(RunSpeedToMh(3.5), 3500);
    // The default locale belongs to the whole process and decides the decimal separator of
    // RunSpeedText. The C locale is put back after the French check so that later tests do not
    // inherit the comma; the checks in between are EXPECT, which do not leave the test before
    // that.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(RunSpeedText(3500), "3.5");
    QLocale::setDefault(QLocale(QLocale::French));
    EXPECT_EQ(RunSpeedText(3500), "3,5");
    QLocale::setDefault(QLocale::c());

    // 10 km/h at 100 images per second: 27.78 mm per image; 500 frames on 64 columns of
    // 8.47 mm make a track of about 14,403 mm.
    const auto inter = RunInterImg(10, 100);
    ASSERT_TRUE(inter);
    // 10 km/h is 2777.8 mm per second, shared among 100 images. The tolerance of 0.005 accepts the
    // two-decimal value written here.
    EXPECT_NEAR(*inter, 27.78, 0.005);
    TSample plate;
    plate.SetBuffer(64, 32, 8.47f, 8.47f);
    // The first frame takes the full plate width, 64 x 8.47 = 542.08 mm, and each of the 499 later
    // frames adds one belt travel. The margin of 3 mm absorbs writing 27.78 for 27.7778, which
    // over 499 frames comes to about 1.1 mm.
    EXPECT_NEAR(RunTrackLength(plate, 500, *inter), 542.08 + 499 * 27.78, 3);
    // A stopped belt is a valid answer, an optional holding 0, whereas the frame rate of 0 on the
    // next line gives an empty optional. Callers have to tell the two apart by has_value, not by
    // the number.
    EXPECT_EQ(RunInterImg(0, 100), 0.0f);
    EXPECT_FALSE(RunInterImg(10, 0)) << "a frame rate of 0 gives no track";
}

// ---- A known gait through the stored speed --------------------------------------------------------

struct KnownRun {
    // Becomes the suffix of the test's name in the instantiation below, so it must be unique and
    // hold only letters and digits.
    const char* name;
    double kmh;
    // Cadence is in steps per minute and stance is the contact time as a share of one step. Above
    // 1 the contacts overlap, as in walking: 1.25 leaves a quarter of a step on both feet. Below 1
    // there is a flight: 0.7 leaves 0.3 of a step in the air.
    float cadence, stance;
    int steps;
    double pitchPerFrame = 0; // a belt speed given as cells per frame (0: kmh as it stands)
};

// RunningValues already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class RunningGait : public RunningValues, public ::testing::WithParamInterface<KnownRun> {};

TEST_P(RunningGait, TrackGivesBackCadenceAndStepLength) {
    const KnownRun& p = GetParam();
    Gait g = treadmill(p.kmh, p.cadence, p.stance, p.steps);
    // Replaces the belt travel worked out from kmh, which is 0 in the row that uses this. Half a
    // cell per frame means that successive frames do not fall on whole columns, so the layout has
    // to cope with fractional shifts.
    if (p.pitchPerFrame > 0) g.BeltMmPerFrame = float(p.pitchPerFrame * g.Pitch);
    // The inverse of the formula in runfixture::Treadmill, needed because the line above may have
    // replaced the travel. For the 10 km/h row it gives 13.89 x 200 x 3.6 / 1000 = 10 again.
    const double kmh = g.BeltMmPerFrame * g.Freq * 3.6 / 1000.0;
    InstallRunning(gaitfixture::record(g), g.Freq);
    // The speed as stored (m/h) and shown back in km/h.
    const auto typed = ParseRunSpeed(RunSpeedText(RunSpeedToMh(kmh)));
    // The speed has gone through whole metres per hour and then through text, as it does when a
    // measurement is stored and shown again. The track below is laid out from this rounded value
    // and not from the exact belt speed.
    ASSERT_TRUE(typed);
    const TRunGlobView v =
        ComputeRunGlob(*OpenMeasurement().Running(), *typed, 70, 0, true, Qt::red, Qt::blue, 2);
    // ComputeRunGlob both returns the view and leaves the laid-out track in Res->ResPas of the
    // open measurement. The reference t below points into that object and stays good only as long
    // as the track is not replaced.
    ASSERT_TRUE(OpenMeasurement().Running()->Res->ResPas);
    const TResTrack& t = *OpenMeasurement().Running()->Res->ResPas;
    ASSERT_EQ(t.nbFullFeet, g.Steps);
    const double frameMs = 1000.0 / g.Freq;
    // The runner stays in place over the belt, so the distance between two footprints on the
    // unrolled track is the belt travel during one step.
    const double stepLength = g.BeltMmPerFrame * g.StepFrames();
    // Within one pitch and one frame (of belt travel, and of step time).
    const double tolerance = g.Pitch + g.BeltMmPerFrame;
    // The cadence is compared as a step time, because one frame is an error of constant size
    // there. At 170 steps per minute a step lasts 60000 / 170 = 352.9 ms and the margin is 5 ms;
    // the same margin in steps per minute would change with the cadence.
    EXPECT_NEAR(60000.0 / v.cadenceText.toDouble(), g.StepFrames() * frameMs, frameMs);
    EXPECT_NEAR(t.stepLength[0], stepLength, tolerance);
    // startFoot holds columns of the unrolled track, hence the product with the pitch to get
    // millimetres. The loop starts at 1 because each length needs the footprint before it.
    for (int k = 1; k < g.Steps; ++k)
        EXPECT_NEAR((t.startFoot[std::size_t(k)] - t.startFoot[std::size_t(k) - 1]) * g.Pitch, stepLength,
                    tolerance);
    EXPECT_EQ(v.suspension, p.stance < 1);
    // One grid row per footprint, the sides alternating from the first foot.
    ASSERT_EQ(v.grid.size(), std::size_t(g.Steps));
    EXPECT_EQ(v.grid[0][0], "Pied 1");
    // Side 0 is the left foot and side 1 the right. The expected k % 2 relies on treadmill()
    // starting on the left by default; a gait started on the right would need the opposite parity.
    for (int k = 0; k < g.Steps; ++k)
        EXPECT_EQ(RunFootSide(t, k), k % 2);
    // Applies to the rows at 170 and 186 steps per minute; the walking rows, at 115 or less, are
    // left out of this range.
    if (p.cadence >= 150) {
        // Running cadences as published (about 150 to 190 steps per minute).
        EXPECT_GE(v.cadenceText.toDouble(), 145);
        EXPECT_LE(v.cadenceText.toDouble(), 195);
    }
}

const KnownRun kRuns[] = {
    {"Walking3kmh", 3, 100, 1.25f, 4},          {"Walking5kmh", 5, 115, 1.15f, 5},
    {"HalfCellPerFrame", 0, 105, 1.2f, 4, 0.5}, {"Running10kmh", 10, 170, 0.7f, 5},
    {"Running14kmh", 14, 186, 0.6f, 4},
};
INSTANTIATE_TEST_SUITE_P(Runs, RunningGait, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Per-footprint results and steps -------------------------------------------------------------

TEST_F(RunningValues, FootprintResultsAreTheZoneSummariesOfTheTrack) {
    // A walking gait whose contacts last 1.2 steps, so that the two feet overlap in time and the
    // per-side results have to keep them apart within the same frame.
    const Gait g = treadmill(4, 105, 1.2f, 6);
    InstallRunning(gaitfixture::record(g), g.Freq);
    const TRunGlobView v = ComputeRunGlob(*OpenMeasurement().Running(), 4, 70, 0, true, Qt::red, Qt::blue, 2);
    const TResTrack& t = *OpenMeasurement().Running()->Res->ResPas;
    ASSERT_EQ(v.resFoot.size(), 6u);
    float forceMax = 0;
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const auto& foot = v.resFoot[std::size_t(k)];
        const int count = RunFootImages(t, k);
        // Layout of a footprint's results: element 0 is the whole footprint on the maximum image,
        // elements 1 to count are its frames in order, and a last element of zero force closes the
        // curve. A contact of 40 images therefore has 42 elements.
        ASSERT_EQ(foot.size(), std::size_t(count) + 2);
        EXPECT_EQ(foot.back().Force, 0.0f);
        // Element 0: the footprint on the track's maximum image.
        TResPression whole(OpenMeasurement().Running()->Res->SamplePasMax.get());
        // The reference is worked out again from the raw image. ComputeRaw has to come first
        // because the next call takes the MaxRaw it leaves in the object.
        whole.ComputeRaw(t.rectFoot[std::size_t(k)]);
        whole.ComputePressions(70, OpenMeasurement().Running()->SommeMax, whole.MaxRaw);
        EXPECT_FLOAT_EQ(foot[0].Surface, float(whole.Surface));
        EXPECT_FLOAT_EQ(foot[0].Maximum, float(whole.MaxVal));
        for (int i = 1; i <= count; ++i)
            forceMax = std::max(forceMax, foot[std::size_t(i)].Force);
        // The frames of the footprint are those of its side's per-frame results.
        const int side = k % 2, mid = t.startImg[std::size_t(k)] + count / 2;
        // lstMes is indexed by the frame of the recording, foot by the image within the contact,
        // shifted by one for element 0. With a count of 40, mid is startImg + 20 and the matching
        // element is 21.
        EXPECT_EQ(v.lstMes[std::size_t(side)][std::size_t(mid)].Force,
                  foot[std::size_t(mid - t.startImg[std::size_t(k)] + 1)].Force);
    }
    // The largest force is taken over the frames alone: the loop above starts at 1, so the force
    // of element 0, which comes from the maximum image and not from one instant, does not count.
    EXPECT_EQ(v.ForceMax, forceMax);
    // Forces in percent of the largest reach 100; the sum curve only for forces and surfaces.
    ASSERT_EQ(v.curves.series.size(), 3u);
    // The peak is searched in the curves of the two sides. The third series, their sum, is skipped
    // by address because it can exceed 100 when both feet are down.
    double top = 0;
    for (const auto& s : v.curves.series)
        for (const QPointF& p : s.points)
            if (&s != &v.curves.series[2]) top = std::max(top, p.y());
    EXPECT_NEAR(top, 100.0, 1e-3);
    EXPECT_FALSE(v.curves.series[2].points.empty());
    // The same view drawn for quantity 2 has no sum curve, while quantity 0, passed to
    // ComputeRunGlob above, has one. The series is still present but empty, so index 2 remains
    // valid for either.
    EXPECT_TRUE(RunGlobCurves(v, 2, true, g.Freq, Qt::red, Qt::blue, 2).series[2].points.empty());
}

// Each frame of a footprint gets its own zone summary at the noise threshold in force when the
// values are filled, also when the threshold changed after the track was laid out.
TEST_F(RunningValues, FootprintFrameValuesAreEachFramesSummaryAtTheThresholdInForce) {
    const Gait g = treadmill(4, 105, 1.2f, 6);
    InstallRunning(gaitfixture::record(g), g.Freq);
    // Lays the track out once, at the threshold 5 set by SetUp. The loop below then only refills
    // values, so the footprints and their frames stay the same while the threshold moves.
    ComputeRunGlob(*OpenMeasurement().Running(), 4, 70, 0, true, Qt::red, Qt::blue, 2);
    const TResRunning& res = *OpenMeasurement().Running()->Res;
    const TResTrack& t = *res.ResPas;
    const auto sommeMax = std::uint32_t(OpenMeasurement().Running()->SommeMax);
    // The thresholds cover the one used for the layout, two above it and one below. Ending on 0
    // after 150 also shows that nothing filtered out at a high threshold stays lost when it is
    // lowered again.
    for (const std::uint8_t filter :
         {std::uint8_t(5), std::uint8_t(60), std::uint8_t(150), std::uint8_t(0)}) {
        SCOPED_TRACE(int(filter));
        CurFilter = filter;
        // A new view for each threshold, so that FillRunRes cannot pass on values left by the
        // previous one.
        TRunGlobView v;
        FillRunRes(res, 70, sommeMax, v);
        ASSERT_EQ(v.resFoot.size(), std::size_t(t.nbFullFeet));
        // Counts the frames with a positive force. Without it the comparisons could pass by
        // matching zeros with zeros; it must be above 0 for the thresholds 5, 60 and 0.
        int loaded = 0;
        for (int k = 0; k < t.nbFullFeet; ++k) {
            const TSampleList& frames = *t.SampleFoot[std::size_t(k)];
            const auto& foot = v.resFoot[std::size_t(k)];
            ASSERT_EQ(foot.size(), std::size_t(frames.Count()) + 2);
            for (int i = 0; i < frames.Count(); ++i) {
                const TSample& img = frames.Get(i);
                TResPression p(&img);
                // The bounds of a TRect are inclusive, so the last column and row are the counts
                // minus one and the rectangle covers the whole footprint image.
                p.ComputeRaw(TRect{0, 0, img.NbrCptX - 1, img.NbrCptY - 1});
                p.ComputePressions(70, int(sommeMax), p.MaxRaw);
                const TResultGlo& r = foot[std::size_t(i) + 1];
                // The comparison is exact, not within a margin: the reference has to multiply in
                // double and convert to float at the end, as written here. A change in the order
                // of these operations in the model can fail this test by the last bit.
                ASSERT_EQ(r.Surface, float(p.Surface * CoeffUnitSurface)) << k << " " << i;
                ASSERT_EQ(r.Maximum, float(p.MaxVal * CoeffUnitPressure)) << k << " " << i;
                ASSERT_EQ(r.Average, float(p.MoyennePression * CoeffUnitPressure)) << k << " " << i;
                // The force is taken from the surface and average before the unit coefficients, so
                // it does not depend on the display units. A surface of 100 at an average of 500
                // gives 100 x 500 x 0.09807 / 10 = 490.35.
                ASSERT_EQ(r.Force, float(p.Surface * p.MoyennePression * 0.09807 / 10.0)) << k << " " << i;
                loaded += r.Force > 0;
            }
        }
        // Above 150 the fixture's footprints have fewer than four loaded cells a frame.
        if (filter <= 60) {
            EXPECT_GT(loaded, 0);
        }
    }
    CurFilter = 5;
}

// The first and the last footprints are not listed as steps, since the capture may have cut them.
// Four footprints, 0 to 3, thus leave number 1 for the right side and number 2 for the left.
TEST_F(RunningValues, FourFootprintsListOneStepASideWithoutAverage) {
    const Gait g = treadmill(4, 105, 1.2f, 4);
    InstallRunning(gaitfixture::record(g), g.Freq);
    const TRunGlobView glob =
        ComputeRunGlob(*OpenMeasurement().Running(), 4, 70, 0, true, Qt::red, Qt::blue, 2);
    const TResTrack& t = *OpenMeasurement().Running()->Res->ResPas;
    TRunPasView v = MakeRunPasView(t);
    ASSERT_EQ(v.steps[0].size(), 1u);
    ASSERT_EQ(v.steps[1].size(), 1u);
    EXPECT_EQ(v.steps[1][0].foot, 1); // footprint 1 lands on the right
    EXPECT_EQ(v.steps[0][0].foot, 2);
    RefreshRunPas(v, t, glob, true, g.Freq);
    // A side with one step in all gets no average. This is about the number of steps and not of
    // checks: in the test of the side curves below, a side of four steps with a single one checked
    // still has an average.
    EXPECT_TRUE(v.average[0].empty());
    EXPECT_TRUE(v.average[1].empty());
    // best is a position in the side's list counted from 1, not a footprint number: both sides
    // give 1 here although the footprints are 2 and 1. Subtract 1 before using it as an index.
    EXPECT_EQ(v.best, (std::array<int, 2>{1, 1}));
    // Walking: double support, and a single support bar.
    EXPECT_EQ(v.calculs.supportLabel, "Double / Simple appuis (ms)");
    // Slot 4 does not hold a left and right pair. Row 0 has the double support or the flight, and
    // row 1 the single support, which is 0 for a running gait as the next test checks.
    EXPECT_GT(v.calculs.means[1][4], 0);
    // A track that has been built but not laid out has no footprints, and the view made from it
    // must have empty step lists. The temporary track lives until the end of this expression, long
    // enough for the check.
    EXPECT_TRUE(MakeRunPasView(*std::make_unique<TResTrack>(OpenMeasurement().Running()->SampleList,
                                                            *OpenMeasurement().Running()->SampleMax))
                    .steps[0]
                    .empty());
}

TEST_F(RunningValues, AveragesBestStepsAndMeansOfTheCheckedSteps) {
    // Ten footprints less the first and the last leave eight, so four steps a side; the divisions
    // by 4 and by 3 below depend on that.
    const Gait g = treadmill(10, 170, 0.7f, 10);
    InstallRunning(gaitfixture::record(g), g.Freq);
    const TRunGlobView glob =
        ComputeRunGlob(*OpenMeasurement().Running(), 10, 70, 0, true, Qt::red, Qt::blue, 2);
    const TResTrack& t = *OpenMeasurement().Running()->Res->ResPas;
    ASSERT_EQ(t.nbFullFeet, 10);
    TRunPasView v = MakeRunPasView(t);
    ASSERT_EQ(v.steps[0].size(), 4u);
    ASSERT_EQ(v.steps[1].size(), 4u);
    RefreshRunPas(v, t, glob, true, g.Freq);
    ASSERT_FALSE(v.average[0].empty());
    EXPECT_EQ(v.selCount[0], 4);
    // The average is the point-by-point mean of the side's curves.
    const auto c0 = RunStepCurve(glob, v.steps[0][0].foot, 0, true, g.Freq);
    double mean0 = 0;
    for (const TRunStep& st : v.steps[0])
        mean0 += RunStepCurve(glob, st.foot, 0, true, g.Freq)[0].y() / 4;
    EXPECT_NEAR(v.average[0][0].y(), mean0, 1e-9);
    // Averaging acts on the ordinates alone: the average keeps the abscissas of the step curves,
    // so it can be drawn over them.
    EXPECT_EQ(v.average[0][0].x(), c0[0].x());

    // Running: flight between the contacts, no single support bar.
    EXPECT_EQ(v.calculs.supportLabel, "Suspension (ms)");
    EXPECT_EQ(v.calculs.means[1][4], 0);
    const TChartData bars = RunCalculsChart(v.calculs, Qt::red, Qt::blue);
    // The left series has a fifth bar for the flight, which belongs to both feet and is drawn
    // once; the right series stops at four. Whoever looks up a bar by its position must allow for
    // this difference.
    EXPECT_EQ(bars.series[0].size(), 5u);
    EXPECT_EQ(bars.series[1].size(), 4u);
    // The flight time is the time between one contact's end and the next one's start.
    const double flight = (g.StepFrames() - g.StanceFrames()) * 1000.0 / g.Freq;
    // At 170 steps per minute and a stance of 0.7, a step of 352.9 ms splits into about 247 ms of
    // contact and 106 ms of flight. The margin is two frames, 10 ms, as the start and the end of a
    // contact can each be one frame off.
    EXPECT_NEAR(v.calculs.means[0][4], flight, 2 * 1000.0 / g.Freq);
    EXPECT_NEAR(v.calculs.means[0][3], g.StanceFrames() * 1000.0 / g.Freq, 2 * 1000.0 / g.Freq);

    // Unchecking a step takes it out of the means and the average, not out of the supports.
    const double support = v.calculs.means[0][4];
    v.steps[0][1].checked = false;
    RefreshRunPas(v, t, glob, true, g.Freq);
    EXPECT_EQ(v.selCount[0], 3);
    EXPECT_EQ(v.calculs.means[0][4], support);
    double mean3 = 0;
    for (const TRunStep& st : v.steps[0])
        if (st.checked) mean3 += RunStepCurve(glob, st.foot, 0, true, g.Freq)[0].y() / 3;
    EXPECT_NEAR(v.average[0][0].y(), mean3, 1e-9);
    // best counts from 1, so 2 is the step at index 1 that was just unchecked.
    EXPECT_NE(v.best[0], 2) << "an unchecked step is never the best";

    // Every step of a side unchecked: zero bars, no range, nothing negative.
    for (TRunStep& st : v.steps[1])
        st.checked = false;
    RefreshRunPas(v, t, glob, true, g.Freq);
    // Stops before slot 4, since the supports are not taken from the checked steps and keep their
    // value. A range that is not set is what makes RunCalculsHint return an empty text instead of
    // its starting limits.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(v.calculs.means[1][i], 0);
        EXPECT_FALSE(v.calculs.ranges[1][i].set);
    }
    EXPECT_TRUE(v.average[1].empty());
}

// A side's step chart for any quantity and abscissa, and the refreshed view, agree with the
// averages and best steps worked out one by one, whatever steps are checked.
TEST_F(RunningValues, SideCurvesAndRefreshAgreeWithTheAveragesOfTheCheckedSteps) {
    const Gait g = treadmill(10, 170, 0.7f, 10);
    InstallRunning(gaitfixture::record(g), g.Freq);
    const TRunGlobView glob =
        ComputeRunGlob(*OpenMeasurement().Running(), 10, 70, 0, true, Qt::red, Qt::blue, 2);
    const TResTrack& t = *OpenMeasurement().Running()->Res->ResPas;
    // graph is the quantity the view is set to and q the one asked of the side chart. They differ
    // in three of the five rows, where the chart cannot simply reuse the average kept in the view.
    // images selects image numbers or milliseconds as the abscissa.
    struct Case {
        int graph, q;
        bool images;
        std::vector<bool> left, right; // the checks of the steps of each side
    };
    const std::vector<Case> cases = {
        {0, 0, true, {true, true, true, true}, {true, true, true, true}},
        {0, 2, true, {true, false, true, true}, {false, true, true, false}},
        {1, 0, false, {false, false, false, true}, {true, true, true, true}},
        {2, 1, false, {true, true, false, false}, {false, false, false, false}},
        {3, 3, true, {false, true, true, true}, {true, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.graph << " " << c.q << " " << c.images);
        TRunPasView v = MakeRunPasView(t);
        v.graph = c.graph;
        // Four is the number of steps each side has with this gait of ten footprints, and also the
        // length of the check vectors. Another number of steps in the gait means changing the rows
        // of the table as well.
        for (std::size_t e = 0; e < 4; ++e) {
            v.steps[0][e].checked = c.left[e];
            v.steps[1][e].checked = c.right[e];
        }
        // Copied before the refresh, so that the separate calls start from the same checks and
        // nothing else. The averages must be computed before the best steps, because a step is
        // ranked by its distance to the average.
        TRunPasView apart = v;
        ComputeRunAverages(apart, glob, c.images, g.Freq);
        SelectRunBestStep(apart, 0, glob, c.images, g.Freq);
        SelectRunBestStep(apart, 1, glob, c.images, g.Freq);
        RefreshRunPas(v, t, glob, c.images, g.Freq);
        // The reference for a chart of quantity q: the refreshed view is copied, switched to q,
        // and its averages are recomputed. v itself keeps c.graph, so RunSideCurves has to find
        // the average of q on its own.
        TRunPasView ofQ = v;
        ofQ.graph = c.q;
        ComputeRunAverages(ofQ, glob, c.images, g.Freq);
        for (std::size_t s = 0; s < 2; ++s) {
            SCOPED_TRACE(s);
            EXPECT_EQ(v.average[s], apart.average[s]);
            EXPECT_EQ(v.selCount[s], apart.selCount[s]);
            EXPECT_EQ(v.best[s], apart.best[s]);
            TRunLook look;
            look.images = c.images;
            look.freq = g.Freq;
            const TCurveData d = RunSideCurves(v, glob, int(s), c.q, look);
            std::vector<std::vector<QPointF>> want;
            // Fixes the order of the series: the checked steps as listed, then the average last,
            // and only if there is one. With the right side of the fourth row, nothing checked,
            // the chart must have no series at all.
            for (const TRunStep& st : v.steps[s])
                if (st.checked) want.push_back(RunStepCurve(glob, st.foot, c.q, c.images, g.Freq));
            if (!ofQ.average[s].empty()) want.push_back(ofQ.average[s]);
            ASSERT_EQ(d.series.size(), want.size());
            for (std::size_t k = 0; k < want.size(); ++k)
                EXPECT_EQ(d.series[k].points, want[k]) << k;
            EXPECT_EQ(ofQ.average[s].empty(), ofQ.selCount[s] == 0);
        }
    }
}

TEST_F(RunningValues, APerfectMatchWinsTheBestStepAndTiesGoToTheEarlier) {
    const Gait g = treadmill(10, 170, 0.7f, 10);
    InstallRunning(gaitfixture::record(g), g.Freq);
    TRunGlobView glob = ComputeRunGlob(*OpenMeasurement().Running(), 10, 70, 0, true, Qt::red, Qt::blue, 2);
    const TResTrack& t = *OpenMeasurement().Running()->Res->ResPas;
    TRunPasView v = MakeRunPasView(t);
    v.graph = 1;
    // Three left steps alike, the fourth different: the average is not any of them, the
    // three are at the same distance and the first of them wins.
    const int base = v.steps[0][0].foot;
    // Copies the results and not the frames: the curves are read from glob, which is why it is not
    // const here, and the track stays as it was laid out.
    for (std::size_t e = 1; e < 3; ++e)
        glob.resFoot[std::size_t(v.steps[0][e].foot)] = glob.resFoot[std::size_t(base)];
    ComputeRunAverages(v, glob, true, g.Freq);
    // With three equal curves a and a fourth b, the average is (3a + b) / 4. Each a is then |b -
    // a| / 4 away from it and b three times as far, so one of the three must win, and the tie goes
    // to the first of them.
    SelectRunBestStep(v, 0, glob, true, g.Freq);
    EXPECT_EQ(v.best[0], 1);
    // Only the three alike checked: the average is each of them exactly (distance 0).
    v.steps[0][0].checked = false;
    v.steps[0][3].checked = false;
    v.steps[0][0].checked = false;
    // The steps at index 1 and 2 are still checked and have the same curve, so the average equals
    // both and their distance is 0. The earlier of the two is index 1, which best reports as 2.
    ComputeRunAverages(v, glob, true, g.Freq);
    SelectRunBestStep(v, 0, glob, true, g.Freq);
    EXPECT_EQ(v.best[0], 2) << "a step that is the average itself is the best";
}

TEST_F(RunningValues, ButterflyIsTheCentreOfEachFrameTurnedAQuarterLeft) {
    const Gait g = treadmill(8, 160, 0.8f, 4);
    InstallRunning(gaitfixture::record(g), g.Freq);
    const TRunButterfly b = BuildRunButterfly(*OpenMeasurement().Running());
    ASSERT_EQ(b.CdP.size(), std::size_t(OpenMeasurement().Running()->SampleList.Count()));
    // The quarter turn exchanges the sides of the plate: 128 columns by 64 rows become 64 by 128.
    EXPECT_EQ(b.NbrCptX, 64);
    EXPECT_EQ(b.NbrCptY, 128);
    float lo = 1e9f, hi = -1e9f;
    for (int k : {0, g.Start(0) + 3, g.Start(2) + 10}) {
        TSample turned = OpenMeasurement().Running()->SampleList.Get(k);
        // Get is copied into turned before the rotation, so the recording keeps its orientation.
        // The centre is then computed on the turned copy, which is the slow but direct way to the
        // value the butterfly holds for that frame.
        turned.Rotate(false);
        const TPointF c = turned.CalculeCdp(TRect{0, 0, turned.NbrCptX - 1, turned.NbrCptY - 1});
        EXPECT_NEAR(b.CdP[std::size_t(k)].X, c.X, 1e-3) << k;
        EXPECT_NEAR(b.CdP[std::size_t(k)].Y, c.Y, 1e-3) << k;
    }
    // A centre at (0, 0) stands for a frame without load. Counting it would pull the lower limit
    // to 0 and shift the middle.
    for (const TPointF& p : b.CdP)
        if (p.X != 0 || p.Y != 0) {
            lo = std::min(lo, p.Y);
            hi = std::max(hi, p.Y);
        }
    // The middle of the range of Y as a share of the 128 rows. Centres running from 32 to 96 would
    // give (32 + 96) / 256 = 0.5, the middle of the plate.
    EXPECT_FLOAT_EQ(b.CoefY, (lo + hi) / (2.0f * 128));
}

TEST_F(RunningValues, PictureSizesStayBoundedForAnyWindow) {
    const Gait g = treadmill(6, 120, 1.1f, 4);
    InstallRunning(gaitfixture::record(g), g.Freq);
    ComputeRunGlob(*OpenMeasurement().Running(), 6, 70, 0, true, Qt::red, Qt::blue, 2);
    const TResRunning& r = *OpenMeasurement().Running()->Res;
    // A window being laid out or reduced can report a height of 0 or less. The picture must still
    // be at least one pixel each way, and its width is capped at 32767 however long the track is.
    for (int h : {-30, 0, 1, 400}) {
        const QSize s = RunTrackPictureSize(r, h);
        EXPECT_GE(s.width(), 1);
        EXPECT_GE(s.height(), 1);
        EXPECT_LE(s.width(), 32767);
    }
    // A long thin track keeps its proportional height in a narrow window, and 75 pixels with a
    // proportional width in a very wide one.
    const QSize narrow = RunOverviewSize(r, 200, 75);
    // The limit that is reached first decides the size: in 200 pixels the width is the limit and
    // the height shrinks below 75, while in 100000 pixels the height is the limit and the width
    // follows the proportion.
    EXPECT_LT(narrow.height(), 75);
    EXPECT_EQ(narrow.width(), 200);
    const QSize wide = RunOverviewSize(r, 100000, 75);
    EXPECT_EQ(wide.height(), 75);
    EXPECT_LT(wide.width(), 100000);
    // The left edge follows the image over the part that can scroll: (1000 - 200) x 1 / 100 = 8.
    // Image 101, one past the last, would give 808 and is held at 800, and a picture narrower than
    // its window stays at 0.
    EXPECT_EQ(RunWindowLeft(1000, 200, 1, 100), 8);
    EXPECT_EQ(RunWindowLeft(1000, 200, 101, 100), 800);
    EXPECT_EQ(RunWindowLeft(100, 200, 50, 100), 0);
}

TEST_F(RunningValues, CurveUnderThePointerIsTheLastOneNearIt) {
    const std::vector<std::vector<QPointF>> lines{
        {{0, 0}, {100, 0}}, // 0
        {{0, 2}, {100, 2}}, // 1: two pixels under 0
        {{50, 50}},         // 2: one point
        {},                 // 3: not shown
    };
    // want is an index in lines, or -1 for no curve. The distance is taken to the segments, ends
    // included, and a distance equal to the reach of 4 still counts while 5 does not.
    const struct {
        QPointF p;
        int want;
    } cases[] = {
        {{50, 1}, 1},   // near both: the later one
        {{50, -3}, 0},  // near the first only
        {{50, 6}, 1},   // four pixels from the second
        {{50, 7}, -1},  // five
        {{104, 2}, 1},  // past its end, within reach
        {{105, 2}, -1}, // past its reach
        {{53, 50}, 2},  {{50, 55}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunCurveUnderPointer(lines, c.p, 4), c.want) << c.p.x() << "," << c.p.y();
    EXPECT_EQ(RunCurveUnderPointer({}, QPointF(0, 0), 4), -1);
}

TEST_F(RunningValues, MeansHintShowsARangeOnlyWhenItHasValues) {
    TRunCalculs c;
    EXPECT_EQ(RunCalculsHint(c, 0, 3), "") << "no step: no range, never a negative time";
    c.ranges[1][4].Add(20);
    // The larger value is added first to show that the range sorts itself; 12.6 is shown rounded,
    // as 13. The other side keeps its own unset range and gives an empty text.
    c.ranges[1][4].Add(12.6f);
    EXPECT_EQ(RunCalculsHint(c, 1, 4), " 13 ms - 20 ms");
    EXPECT_EQ(RunCalculsHint(c, 0, 4), "");
    c.ranges[0][1].Add(250);
    EXPECT_EQ(RunCalculsHint(c, 0, 1), QStringLiteral(" 250 %1 - 250 %1").arg(Msg_UnitPressure));
    // A bar or a side outside the table gives an empty text instead of an access past the arrays.
    EXPECT_EQ(RunCalculsHint(c, 0, 5), "");
    EXPECT_EQ(RunCalculsHint(c, 2, 1), "");
}

TEST_F(RunningValues, TrackTooLongToUnrollIsToldWithItsLengths) {
    TSample max;
    max.SetBuffer(128, 64, 7.8f, 7.8f);
    // A pitch of 0 leaves no length to compare with, since 65535 columns of 0 mm make 0 m. It is
    // therefore expected to give its own message and not one that blames the belt speed.
    TSample noPitch;
    noPitch.SetBuffer(128, 64, 0.0f, 0.0f);
    const struct {
        const TSample* max;
        double kmh, mm;
        const char* text;
    } cases[] = {
        // 65535 columns of 7.8 mm: 511.2 m.
        {&max, 8, 666'998.4,
         "À 8 km/h, la piste déroulée mesurerait 667 m, plus que les 511 m qu'elle peut mesurer : "
         "vérifiez la vitesse du tapis."},
        {&max, 12.5, 1'500'000,
         "À 12.5 km/h, la piste déroulée mesurerait 1500 m, plus que les 511 m qu'elle peut "
         "mesurer : vérifiez la vitesse du tapis."},
        {&noPitch, 4, std::numeric_limits<double>::infinity(),
         "La piste ne peut être déroulée à 4 km/h : l'enregistrement ne donne pas la taille de ses "
         "capteurs."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunTrackErrorText(*c.max, c.kmh, c.mm).toStdString(), c.text) << c.kmh;
}

// ---- The screens on a database -----------------------------------------------------------------

class RunningScreens : public DatabaseFixture {
protected:
    // The globals are set before the screens exist because the views read them when they are built
    // or drawn. The base SetUp has to run before any use of data, and the patient row before the
    // examination that SaveRun later attaches its measurements to.
    void SetUp() override {
        InitMetrique(0, 0);
        CurFilter = 5;
        globalDrawMode = DrawModeNormal;
        savedExpert_ = modeExpert;
        modeExpert = true;
        DatabaseFixture::SetUp();
        palette = std::make_unique<PaletteOwner>();
        AddRow(*data->tPat, {{"NOM", "MARTIN"}, {"PRENOM", "Léa"}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 3, 1)}, {"POIDS", 72}});
        // A plain pointer to a table owned by data, used by the loader as its current row source.
        // TearDown clears it so that it does not outlive the table.
        gTblAcquisition = data->tMes.get();
        rig.Make(*data, errors, [this](TfmAnalyse& h) { screen = AddRunningScreens(h, OpenMeasurement()); });
    }
    void TearDown() override {
        // The host and its screens go first, while the measurement they show still exists; only
        // then is the shared measurement cleared.
        rig.Release();
        gTblAcquisition = nullptr;
        OpenMeasurement().Clear();
        modeExpert = savedExpert_;
    }
    QVariant SaveRun(const gaitfixture::Gait& g, int vitesseMh) {
        return runfixture::SaveRun(*data, g, vitesseMh, "tapis 10 km/h");
    }
    // Returns void because ASSERT needs it. A failure ends this helper and not the calling test,
    // so the caller's first checks on the host are what stops it when nothing was opened.
    void Open() {
        ASSERT_TRUE(load->ChangeMesure(true));
        QApplication::processEvents();
    }
    // The measurement `key` opened, its step page shown afresh; false when it is not filled.
    bool ShowSteps(const QVariant& key) {
        if (!data->tMes->Locate("PK_MES", key) || !load->ChangeMesure(true)) return false;
        QApplication::processEvents();
        // Leaves the step page before asking for it: QTabWidget signals a change only when the
        // index really changes, so setting 7 on a page already at 7 would not fill it for the new
        // measurement.
        host->pcAnalyse->setCurrentIndex(0);
        host->pcAnalyse->setCurrentIndex(7);
        QApplication::processEvents();
        return screen->pas->Filled();
    }
    void Golden(QWidget* w, const QString& name) {
        QApplication::processEvents();
        // Saves the picture for viewing and compares it with nothing: the check fails only when
        // the file cannot be written.
        EXPECT_TRUE(w->grab().toImage().save(QDir(analysis_fixture::GoldenFolder()).filePath(name + ".png")));
    }
    int StoredVitesse(const QVariant& key) {
        // Reads through a query of its own instead of the tMes table object, so that a value typed
        // into a row but not yet posted is not mistaken for a stored one. -1 means that the row
        // was not found.
        QSqlQuery q = data->Query();
        q.prepare("SELECT VITESSE FROM MESURE WHERE PK_MES = ?");
        q.addBindValue(key);
        EXPECT_TRUE(q.exec());
        return q.next() ? q.value(0).toInt() : -1;
    }

    std::unique_ptr<PaletteOwner> palette;
    std::unique_ptr<TfmAnalyse> host;
    std::unique_ptr<TfmLoad> load;
    TRunScreen* screen = nullptr;
    QStringList errors;
    // Takes references to host and load, so it must be declared after them; members are destroyed
    // in reverse order, which also makes the rig go before them.
    analysis_fixture::THostRig rig{host, load};
    bool savedExpert_ = false;
};

TEST_F(RunningScreens, StoredTreadmillOpensInTheThreeViews) {
    const Gait g = treadmill(10, 170, 0.7f, 10);
    const QVariant key = SaveRun(g, 10000);
    Open();
    ASSERT_EQ(host->CurAcq, taRunning);
    ASSERT_EQ(host->Screens->currentWidget(), screen);
    ASSERT_TRUE(OpenMeasurement().Running() && OpenMeasurement().Running()->Res);
    const int n = OpenMeasurement().Running()->SampleList.Count();
    EXPECT_EQ(host->NbImages, n);

    // Raw view: the note, the stored speed, the maximum image with its captions.
    EXPECT_EQ(screen->currentWidget(), screen->raw);
    EXPECT_EQ(screen->raw->ed_Note->toPlainText(), "tapis 10 km/h");
    EXPECT_EQ(screen->raw->edVitesse->text(), RunSpeedText(10000));
    EXPECT_TRUE(screen->raw->edVitesse->isReadOnly());
    // Positions 1 to n are the frames and n + 1 is the maximum image, which is why the last-image
    // command below ends on SampleMax and not on the last frame.
    EXPECT_EQ(screen->raw->TrackBar->maximum(), n + 1);
    host->B_Last->click();
    EXPECT_EQ(screen->raw->SampleActif, OpenMeasurement().Running()->SampleMax.get());
    // Ticking a box in one view ticks its twin in the other, which could in turn write back to the
    // first. The paint counter shows that the exchange stops after one repaint.
    const int paints = screen->raw->cptPaint;
    screen->raw->cbMaxLine->setChecked(true);
    EXPECT_TRUE(screen->glob->cbMaxLine->isChecked()) << "the boxes of the two views stay in step";
    EXPECT_EQ(screen->raw->cptPaint, paints + 1) << "one repaint, no loop";
    screen->glob->cbMaxLine->setChecked(false);
    EXPECT_FALSE(screen->raw->cbMaxLine->isChecked());
    host->B_First->click();
    EXPECT_EQ(screen->raw->SampleActif, &OpenMeasurement().Running()->SampleList.Get(0));
    host->CurImage = g.Start(3) + 10;
    host->Draw();
    Golden(host.get(), "running_raw");

    // Global view: the track at the stored speed, the cadence, one grid row per footprint.
    host->B_RunPiste->click();
    ASSERT_EQ(screen->currentWidget(), screen->glob);
    EXPECT_EQ(screen->glob->CurID, key);
    ASSERT_TRUE(OpenMeasurement().Running()->Res->ResPas);
    const TResTrack& t = *OpenMeasurement().Running()->Res->ResPas;
    EXPECT_EQ(t.nbFullFeet, 10);
    // 10 km/h at 200 images per second moves the belt 13.89 mm between two images, so this shows
    // that the stored 10000 m/h reached the layout.
    EXPECT_NEAR(screen->glob->View.interImg, 10.0 / 3.6 * 1000 / g.Freq, 1e-3);
    EXPECT_EQ(screen->glob->T_Cadence->text(), QString::asprintf("%3.1f", double(t.cadence)));
    ASSERT_EQ(screen->glob->sgResults->rowCount(), 10);
    EXPECT_EQ(screen->glob->sgResults->item(3, 0)->text(), "Pied 4");
    EXPECT_EQ(screen->glob->sgResults->item(3, 1)->text(),
              QString::asprintf("%3.0f", double(screen->glob->View.resFoot[3][0].Surface)));
    EXPECT_FALSE(screen->glob->Image1->Picture.isNull());
    Golden(host.get(), "running_track");

    // Per-step view: the steps of each foot, the model's results in the means.
    host->pcAnalyse->setCurrentIndex(7);
    QApplication::processEvents();
    TfmAnaRunPas* pas = screen->pas;
    ASSERT_TRUE(pas->Filled()) << errors.join("|").toStdString();
    EXPECT_EQ(pas->CurID, key);
    ASSERT_EQ(pas->clbLeft->count(), 4);
    ASSERT_EQ(pas->clbRight->count(), 4);
    // Lists show footprint numbers from 1 while foot counts from 0. The right side starts with
    // footprint 1, shown as 2, and the left with footprint 2, shown as Pied 3, because footprint 0
    // is not listed.
    EXPECT_EQ(pas->clbRight->item(0)->text(), "2");
    EXPECT_EQ(pas->cbLeft->itemText(0), "Pied 3");
    double surf = 0;
    for (const TRunStep& st : pas->View.steps[0])
        surf += screen->glob->View.resFoot[std::size_t(st.foot)][0].Surface / 4.0;
    EXPECT_NEAR(pas->View.calculs.means[0][0], surf, 1e-3);
    EXPECT_EQ(pas->L_Appuis->text(), "Suspension (ms)");
    EXPECT_EQ(pas->View.curImgFoot, n) << "both feet start on their maximum image";
    pas->B_Ana_Last->click();
    // LongestChosen is the number of images of the longer of the two chosen contacts. The position
    // just after it shows both maximum images, and the next command goes back to 1 from there.
    EXPECT_EQ(pas->View.curImgFoot, pas->LongestChosen() + 1);
    pas->B_Ana_Next->click();
    EXPECT_EQ(pas->View.curImgFoot, 1) << "next after the maximum images wraps to the first";
    pas->B_Ana_Next->click();
    pas->B_Ana_Next->click();
    // Unchecking a left step takes it out of the means.
    pas->clbLeft->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(pas->View.steps[0][1].checked);
    EXPECT_EQ(pas->View.selCount[0], 3);
    Golden(host.get(), "running_steps");
    pas->B_Butterfly->click();
    EXPECT_TRUE(pas->Image1->isVisibleTo(pas));
    EXPECT_FALSE(pas->chSupLR->isVisibleTo(pas));
    Golden(host.get(), "running_butterfly");
    // This fixture does not wire the conversion to a dynamic measurement. The tests of
    // running_record_test.cpp call WireDynamicConversion and expect the same button to be enabled.
    EXPECT_FALSE(pas->B_Convert->isEnabled());
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

TEST_F(RunningScreens, SpeedEntryStoresAGoodSpeedAndRefusesABadOne) {
    const Gait g = treadmill(4, 105, 1.2f, 6);
    // Stored at 3 km/h although the belt of the gait runs at 4, so that the entry has a speed to
    // correct and the stored value can be seen to change.
    const QVariant key = SaveRun(g, 3000);
    Open();
    // The key "R" shows the speed entry.
    QTest::keyClick(host.get(), Qt::Key_R);
    ASSERT_TRUE(screen->raw->B_Init->isVisibleTo(screen->raw));
    EXPECT_FALSE(screen->raw->edVitesse->isReadOnly());
    EXPECT_TRUE(screen->glob->B_Init->isVisibleTo(screen->glob));

    screen->raw->edVitesse->setText("4,5");
    screen->raw->B_Init->click();
    EXPECT_EQ(StoredVitesse(key), 4500);
    EXPECT_EQ(screen->glob->T_Vitesse->text(), RunSpeedText(4500));
    // The new speed also lays the track out again at once: 4.5 / 3.6 x 1000 / 200 = 6.25 mm per
    // image.
    EXPECT_NEAR(screen->glob->View.interImg, 4.5 / 3.6 * 1000 / g.Freq, 1e-3);

    // A text that is not a speed: said, nothing stored, the row not left in edit mode.
    screen->raw->edVitesse->setText("vite");
    EXPECT_FALSE(screen->raw->B_InitClick());
    EXPECT_EQ(errors.last(), "Vitesse incorrecte : vite");
    // The row must not be left open for editing by a refused entry, or the next move of the table
    // could post a half-made change.
    EXPECT_FALSE(data->tMes->Editing());
    EXPECT_EQ(StoredVitesse(key), 4500);

    // The global view's own entry follows the same rule and keeps its track.
    host->B_RunPiste->click();
    const float before = screen->glob->View.interImg;
    // AskSpeed stands in for the input box, so the entry can be driven without a modal window. An
    // empty optional would be a cancelled box; here a text is given, so that parsing is what
    // refuses it.
    screen->glob->AskSpeed = [](const QString&, const QString&) { return std::optional<QString>("abc"); };
    EXPECT_FALSE(screen->glob->B_InitClick());
    EXPECT_EQ(screen->glob->View.interImg, before);
    EXPECT_TRUE(screen->glob->HasTrack());
    screen->glob->AskSpeed = [](const QString&, const QString&) { return std::optional<QString>("6.0"); };
    EXPECT_TRUE(screen->glob->B_InitClick());
    EXPECT_NEAR(screen->glob->View.interImg, 6.0 / 3.6 * 1000 / g.Freq, 1e-3);
    EXPECT_EQ(StoredVitesse(key), 4500) << "a typed track speed is not stored";
}

TEST_F(RunningScreens, ASpeedTooFastForAWalkwayIsToldAndKeepsTheTrack) {
    const Gait g = treadmill(4, 105, 1.2f, 6);
    SaveRun(g, 4000);
    Open();
    host->B_RunPiste->click();
    ASSERT_TRUE(screen->glob->HasTrack()) << errors.join("|").toStdString();
    const float before = screen->glob->View.interImg;
    const int frames = OpenMeasurement().Running()->SampleList.Count();
    // At 600 km/h the belt carries each frame 833 mm on: the frames laid side by side would
    // need more columns of 7.8 mm than the 65535 of a walkway (511 m).
    screen->glob->AskSpeed = [](const QString&, const QString&) { return std::optional<QString>("600"); };
    EXPECT_FALSE(screen->glob->B_InitClick());
    // The same length as in RunTrackLength: the plate's 998.4 mm plus 833.33 mm for each frame
    // after the first. It is worked out from the frame count because the message quotes it rounded
    // to metres.
    const double metres = (128 * 7.8 + (frames - 1) * (600 / 3.6 * 1000 / g.Freq)) / 1000;
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(errors.last().toStdString(),
              QStringLiteral(
                  "À 600 km/h, la piste déroulée mesurerait %1 m, plus que les 511 m qu'elle peut mesurer : "
                  "vérifiez la vitesse du tapis.")
                  .arg(std::lround(metres))
                  .toStdString());
    EXPECT_TRUE(screen->glob->HasTrack());
    EXPECT_EQ(screen->glob->View.interImg, before);
    // Compares addresses: the track refers to the frame list held by Res. A refused speed must not
    // replace that list, or the kept track would refer to frames that are gone.
    EXPECT_EQ(&OpenMeasurement().Running()->Res->ResPas->Frames(),
              OpenMeasurement().Running()->Res->SamplePasList.get());
    // The step page still shows the track laid out before.
    host->pcAnalyse->setCurrentIndex(7);
    EXPECT_TRUE(screen->pas->Filled()) << errors.join("|").toStdString();
}

TEST_F(RunningScreens, HalfTurnIsStoredAndTwoGiveTheFirstOrientation) {
    const Gait g = treadmill(4, 105, 1.2f, 4);
    const QVariant key = SaveRun(g, 4000);
    Open();
    // Taken as a copy, since the command turns the frames of the open measurement in place and a
    // reference would follow them.
    const TSample first = OpenMeasurement().Running()->SampleList.Get(g.Start(0) + 5);
    screen->raw->B_RotateClick();
    ASSERT_TRUE(data->tMes->Locate("PK_MES", key));
    gTblAcquisition = data->tMes.get();
    auto stored = TgAcquisition::GetAcqFromDB();
    auto* run = dynamic_cast<TAcqRunning*>(stored.get());
    ASSERT_TRUE(run);
    // A half turn is made of two quarter turns on the untouched copy, giving a reference that does
    // not come from the command under test. It is compared with a measurement loaded anew from the
    // database.
    TSample turned = first;
    turned.Rotate(false);
    turned.Rotate(false);
    EXPECT_EQ(run->SampleList.Get(g.Start(0) + 5).Buffer, turned.Buffer);
    // The open measurement's results follow its turned frames: paths and frame extents, which
    // the track is laid out from.
    {
        const TAcqRunning& open = *OpenMeasurement().Running();
        // Results built from the turned frames are the reference. Extents left from before the
        // turn would cut the footprints out at the wrong place on the next layout.
        const TResRunning fresh(open.SampleList);
        EXPECT_EQ(open.Res->CdPTotal, fresh.CdPTotal);
        EXPECT_TRUE(open.Res->Extents == fresh.Extents);
    }
    screen->raw->B_RotateClick();
    EXPECT_EQ(OpenMeasurement().Running()->SampleList.Get(g.Start(0) + 5).Buffer, first.Buffer);
}

TEST_F(RunningScreens, TooFewFootprintsSendBackToTheDetailPage) {
    // Two footprints are the first and the last, and neither is listed as a step. The step page
    // has nothing to show, and the host must go back to page 0 with the message instead of staying
    // on an empty page.
    Gait g = treadmill(4, 105, 1.2f, 2);
    SaveRun(g, 4000);
    Open();
    host->pcAnalyse->setCurrentIndex(7);
    QApplication::processEvents();
    EXPECT_FALSE(screen->pas->Filled());
    EXPECT_EQ(host->pcAnalyse->currentIndex(), 0);
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(errors.last(), "Il faut au moins un passage Pied gauche / Pied droit");
}

// The step page of another measurement shows its steps in the charts of the first one, updated:
// each side's chart holds the curve of each of its checked steps and their average, in order.
TEST_F(RunningScreens, AnotherMeasurementsStepsAreShownInTheSameCharts) {
    // Eight footprints give three steps a side and fourteen give six. Opening fewer, more, then
    // fewer again makes the kept charts both gain and lose curves; a leftover from the longer run
    // would show in the third pass.
    const QVariant fewer = SaveRun(treadmill(10, 170, 0.7f, 8), 10000);
    const QVariant more = SaveRun(treadmill(10, 150, 0.7f, 14), 10000);
    TfmAnaRunPas* pas = screen->pas;
    std::map<QChartView*, QChart*> charts;
    for (const QVariant& key : {fewer, more, fewer}) {
        SCOPED_TRACE(key.toInt());
        ASSERT_TRUE(ShowSteps(key)) << errors.join("|").toStdString();
        for (int side = 0; side < 2; ++side) {
            QChartView* view = side == 0 ? pas->chLeft : pas->chRight;
            const TCurveData want = pas->SideCurves(side, pas->View.graph);
            QStringList names, wantNames;
            for (const TShownCurve& c : ShownCurves(*view->chart()))
                names << c.name;
            for (const TCurveSeries& c : want.series)
                wantNames << c.name;
            EXPECT_EQ(names, wantNames) << side;
            EXPECT_EQ(wantNames.size(), pas->View.selCount[std::size_t(side)] + 1)
                << "the steps and their average";
            // The steps drawn together: only their average is a chart series.
            EXPECT_EQ(view->chart()->series().size(), 1) << side;
        }
        for (QChartView* view : {pas->chLeft, pas->chRight, pas->chSupLR, pas->chCalculs}) {
            // Remembers the chart of each view on the first pass; later passes must find the same
            // object, filled with new values rather than replaced.
            if (!charts.count(view)) charts[view] = view->chart();
            EXPECT_EQ(view->chart(), charts[view]) << "the chart is kept";
        }
        // The means bars hold this measurement's values, as a chart made of them would, and
        // still name the range of a bar under the pointer.
        const std::unique_ptr<QChart> fresh = MakeChart(pas->CalculsChart());
        const auto barsOf = [](QChart& chart) {
            QAbstractBarSeries* bars = nullptr;
            for (QAbstractSeries* s : chart.series())
                if (auto* b = qobject_cast<QAbstractBarSeries*>(s)) bars = b;
            return bars;
        };
        QAbstractBarSeries* shown = barsOf(*pas->chCalculs->chart());
        QAbstractBarSeries* made = barsOf(*fresh);
        ASSERT_TRUE(shown && made);
        // ASSERT because the loops below index both lists with the sizes of the fresh chart.
        ASSERT_EQ(shown->barSets().size(), made->barSets().size());
        for (qsizetype k = 0; k < made->barSets().size(); ++k) {
            ASSERT_EQ(shown->barSets()[k]->count(), made->barSets()[k]->count()) << k;
            for (qsizetype i = 0; i < made->barSets()[k]->count(); ++i)
                EXPECT_EQ(shown->barSets()[k]->at(i), made->barSets()[k]->at(i)) << k << " " << i;
        }
        // Emits the signal Qt sends when the pointer enters a bar, which avoids having to find its
        // position. Sets 0 to 4 are the left bars, so 3 is the left contact time. The annotation
        // is hidden again before the next measurement is opened.
        emit shown->hovered(true, 3, shown->barSets()[3]);
        EXPECT_EQ(pas->annotCalculs->text(), RunCalculsHint(pas->View.calculs, 0, 3));
        EXPECT_FALSE(pas->annotCalculs->text().isEmpty());
        emit shown->hovered(false, 3, shown->barSets()[3]);
    }
}

// Moving through the images moves the step feet and the cursor of the superposed chart; the
// gait lines and the step charts stay as they are.
TEST_F(RunningScreens, StepImagesMoveTheFeetAndTheCursorOnly) {
    SaveRun(treadmill(10, 170, 0.7f, 10), 10000);
    Open();
    host->pcAnalyse->setCurrentIndex(7);
    QApplication::processEvents();
    TfmAnaRunPas* pas = screen->pas;
    ASSERT_TRUE(pas->Filled()) << errors.join("|").toStdString();
    // The abscissa of the superposed chart's cursor; NaN when it has none.
    const auto cursorAt = [&] {
        // The cursor is told from the curves by a series name starting with "mark". NaN is
        // returned for none, because 0 could be taken for a real abscissa.
        for (QAbstractSeries* s : pas->chSupLR->chart()->series())
            if (auto* line = qobject_cast<QXYSeries*>(s);
                line && s->name().startsWith("mark") && line->count() > 0)
                return line->at(0).x();
        return std::nan("");
    };
    const auto pointsOf = [](QChartView* view) {
        std::vector<std::vector<QPointF>> points;
        for (const TShownCurve& c : ShownCurves(*view->chart()))
            points.push_back(c.points);
        return points;
    };
    const QImage gaitLeft = pas->imgGaitLineLeft->Picture, gaitRight = pas->imgGaitLineRight->Picture;
    ASSERT_FALSE(gaitLeft.isNull());
    const auto left = pointsOf(pas->chLeft), right = pointsOf(pas->chRight);
    const int longest = pas->LongestChosen();
    // The moves below go to image 5 and must stay short of the position of the maximum images,
    // where the cursor disappears.
    ASSERT_GT(longest, 6);
    // Taken as at least 1, to match a timer step that still moves forward when the host's speed
    // step is 0.
    const int speed = std::max(host->SpeedStep, 1);
    struct Move {
        const char* what;
        std::function<void()> act;
        int image;
    };
    // The order matters, since next and tick start from where the move before ended: 1, then 2,
    // then 2 plus the speed step. The cursor takes a chart abscissa, so image 5 is passed as 5 or
    // as 5000 / 200 = 25 ms, depending on the unit shown.
    const std::vector<Move> moves = {
        {"first", [&] { pas->B_Ana_First->click(); }, 1},
        {"next", [&] { pas->B_Ana_Next->click(); }, 2},
        {"tick", [&] { pas->TimerTick(); }, 2 + speed},
        {"cursor", [&] { pas->ChartCursor(pas->Images() ? 5.0 : 5000.0 / pas->Freq()); }, 5},
        {"last", [&] { pas->B_Ana_Last->click(); }, longest + 1},
        {"first again", [&] { pas->B_Ana_First->click(); }, 1},
    };
    QImage firstFoot;
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        m.act();
        ASSERT_EQ(pas->View.curImgFoot, m.image);
        const double x = pas->Images() ? m.image : m.image * 1000.0 / pas->Freq();
        if (m.image <= longest)
            EXPECT_DOUBLE_EQ(cursorAt(), x);
        else
            EXPECT_TRUE(std::isnan(cursorAt())) << "no cursor on both maximum images";
        // Kept on the first pass at image 1 and compared when the last move comes back to it: the
        // same image must give the same picture, whatever was shown in between.
        if (m.image == 1 && firstFoot.isNull()) firstFoot = pas->imgLeft->Picture;
        if (m.image == 1) {
            EXPECT_EQ(pas->imgLeft->Picture, firstFoot);
        }
        if (m.image > longest) {
            EXPECT_NE(pas->imgLeft->Picture, firstFoot) << "the foot at its maximum image";
        }
        EXPECT_EQ(pas->imgGaitLineLeft->Picture, gaitLeft);
        EXPECT_EQ(pas->imgGaitLineRight->Picture, gaitRight);
        EXPECT_EQ(pointsOf(pas->chLeft), left);
        EXPECT_EQ(pointsOf(pas->chRight), right);
    }
}

// The step lists of one measurement after another: a checked row per step, and the best step
// of each side alone in bold green; unchecking it moves the mark to the new best step.
TEST_F(RunningScreens, StepListsMarkTheBestStepOfEachSideAlone) {
    const QVariant fewer = SaveRun(treadmill(10, 170, 0.7f, 8), 10000);
    const QVariant more = SaveRun(treadmill(10, 150, 0.7f, 14), 10000);
    TfmAnaRunPas* pas = screen->pas;
    const QColor green(0, 128, 0);
    // The rows of a side marked as the best one; every row is checked as its step is.
    const auto marked = [&](int side) {
        QListWidget* list = side == 0 ? pas->clbLeft : pas->clbRight;
        const auto& steps = pas->View.steps[std::size_t(side)];
        EXPECT_EQ(list->count(), int(steps.size()));
        std::vector<int> rows;
        for (int i = 0; i < list->count() && i < int(steps.size()); ++i) {
            const QListWidgetItem* item = list->item(i);
            // Bounded by both sizes in the loop above, because the size check is an EXPECT and a
            // list of the wrong length must not be read past its end.
            EXPECT_EQ(item->text(), QString::number(steps[std::size_t(i)].foot + 1)) << i;
            EXPECT_TRUE(item->flags() & Qt::ItemIsUserCheckable) << i;
            EXPECT_EQ(item->textAlignment(), int(Qt::AlignCenter)) << i;
            EXPECT_EQ(item->checkState(), steps[std::size_t(i)].checked ? Qt::Checked : Qt::Unchecked) << i;
            const bool bold = item->font().bold(), inGreen = item->foreground().color() == green;
            EXPECT_EQ(bold, inGreen) << "row " << i << " is bold exactly when it is green";
            if (!inGreen) {
                // An unmarked row must have the palette's text colour and not a fixed black, so
                // that a row which loses the mark goes back to what the theme asks for.
                EXPECT_EQ(item->foreground().color(), pas->palette().color(QPalette::Text)) << i;
            }
            if (bold || inGreen) rows.push_back(i);
        }
        return rows;
    };
    for (const QVariant& key : {fewer, more, fewer}) {
        SCOPED_TRACE(key.toInt());
        ASSERT_TRUE(ShowSteps(key)) << errors.join("|").toStdString();
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(side);
            // Leaves at least two checked steps after the best one is taken out, so that there is
            // still a choice for the next best.
            ASSERT_GE(pas->View.steps[std::size_t(side)].size(), 3u);
            const int best = pas->View.best[std::size_t(side)] - 1;
            EXPECT_EQ(marked(side), std::vector<int>{best});
            EXPECT_EQ((side == 0 ? pas->cbLeft : pas->cbRight)->currentIndex(), best);
            // The best step taken out: another one is the best, and only it is marked.
            (side == 0 ? pas->clbLeft : pas->clbRight)->item(best)->setCheckState(Qt::Unchecked);
            const int next = pas->View.best[std::size_t(side)] - 1;
            EXPECT_NE(next, best);
            EXPECT_EQ(marked(side), std::vector<int>{next});
        }
    }
}

// One footprint pressed half as hard as the others: its curves stand apart from the rest.
TEST_F(RunningScreens, StepChartsNameTheCurveUnderThePointerAndAClickTakesItsStepOut) {
    const Gait g = treadmill(10, 170, 0.7f, 10);
    TSampleList rec = gaitfixture::record(g);
    // Covers the frames from the start of step 3 to the start of step 4. With a stance of 0.7 the
    // contact ends before the next begins, so only this footprint is weakened.
    for (int f = g.Start(3); f < g.Start(4); ++f)
        for (std::uint8_t& c : rec.Get(f).Buffer)
            c = std::uint8_t(c / 2);
    runfixture::SaveRecording(*data, rec, g.Freq, 10000, "tapis");
    Open();
    host->pcAnalyse->setCurrentIndex(7);
    QApplication::processEvents();
    TfmAnaRunPas* pas = screen->pas;
    ASSERT_TRUE(pas->Filled()) << errors.join("|").toStdString();
    const TResTrack& track = *OpenMeasurement().Running()->Res->ResPas;
    // Footprint 0 is not listed, so the right side holds footprints 1, 3, 5 and so on, and
    // footprint 3 is at (3 - 1) / 2 = 1. The same index serves for the curve, the step and the row
    // of the list.
    const int side = RunFootSide(track, 3), entry = (3 - 1) / 2;
    QChartView* view = side == 0 ? pas->chLeft : pas->chRight;
    QLabel* annot = side == 0 ? pas->annotLeft : pas->annotRight;
    QChart* chart = view->chart();
    const std::vector<TShownCurve> curves = ShownCurves(*chart);
    ASSERT_GT(curves.size(), std::size_t(entry));
    const TShownCurve& curve = curves[std::size_t(entry)];
    ASSERT_EQ(curve.name, "Pied 4");
    ASSERT_FALSE(curve.points.empty());
    // The curve's peak, where the other steps and their average run twice as high.
    QPointF peak = curve.points.front();
    for (const QPointF& p : curve.points)
        if (p.y() > peak.y()) peak = p;
    // CurvePosition works in the coordinates of the chart, while mouse events need those of the
    // view, hence the way through the scene.
    const QPoint at = view->mapFromScene(chart->mapToScene(CurvePosition(*chart, peak)));
    const auto send = [&](QEvent::Type type, QPoint pos) {
        // Qt separates the button that caused the event from the buttons held during it. A plain
        // move has neither, a press has the left one in both, and a release names it as the cause
        // but no longer as held.
        QMouseEvent e(type, QPointF(pos), view->viewport()->mapToGlobal(QPointF(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &e);
    };
    send(QEvent::MouseMove, at);
    EXPECT_EQ(pas->iSelGraph, entry);
    EXPECT_TRUE(annot->isVisibleTo(view));
    EXPECT_EQ(annot->text(), "Pied 4");
    Golden(pas, "running_steps_hover");
    // Away from every curve: no step, no annotation, and a click there changes nothing.
    send(QEvent::MouseMove, QPoint(3, 3));
    EXPECT_EQ(pas->iSelGraph, -1);
    EXPECT_FALSE(annot->isVisibleTo(view));
    send(QEvent::MouseButtonPress, QPoint(3, 3));
    send(QEvent::MouseButtonRelease, QPoint(3, 3));
    EXPECT_TRUE(pas->View.steps[std::size_t(side)][std::size_t(entry)].checked);

    const int shown = pas->View.selCount[std::size_t(side)];
    // The pointer was last away from every curve, so it has to hover over this one again before
    // the click has a step to act on.
    send(QEvent::MouseMove, at);
    send(QEvent::MouseButtonPress, at);
    send(QEvent::MouseButtonRelease, at);
    EXPECT_FALSE(pas->View.steps[std::size_t(side)][std::size_t(entry)].checked);
    EXPECT_EQ((side == 0 ? pas->clbLeft : pas->clbRight)->item(entry)->checkState(), Qt::Unchecked);
    EXPECT_EQ(pas->View.selCount[std::size_t(side)], shown - 1);
    for (QAbstractSeries* s : view->chart()->series())
        EXPECT_NE(s->name(), "Pied 4") << "its curve is gone";

    // A rectangle dragged over the curves zooms and takes no step out; "1/1" zooms back.
    QChart* now = view->chart();
    // The chart is looked up again because taking a step out has updated it, and the axis range
    // saved below must be the one in force just before the zoom.
    auto* axis = qobject_cast<QValueAxis*>(now->axes(Qt::Horizontal).first());
    ASSERT_TRUE(axis);
    const std::pair whole{axis->min(), axis->max()};
    const QRect plot = view->mapFromScene(now->mapToScene(now->plotArea())).boundingRect();
    // Both ends are kept a few pixels inside the plot area so that the rectangle belongs to the
    // curves and not to the axes. It starts a quarter of the way in, so the zoomed axis must begin
    // later than the whole one.
    const QPoint from = plot.topLeft() + QPoint(plot.width() / 4, 5), to = plot.bottomRight() - QPoint(5, 5);
    const auto checked = [&] {
        int n = 0;
        for (const auto& side : pas->View.steps)
            for (const TRunStep& st : side)
                n += st.checked;
        return n;
    };
    const int before = checked();
    send(QEvent::MouseButtonPress, from);
    // Built by hand because send() makes moves with no button held, which would be a hover and not
    // a drag.
    QMouseEvent drag(QEvent::MouseMove, QPointF(to), view->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drag);
    send(QEvent::MouseButtonRelease, to);
    EXPECT_EQ(checked(), before);
    EXPECT_GT(axis->min(), whole.first) << "zoomed in";
    auto* oneToOne = view->findChild<QToolButton*>(side == 0 ? "B_LeftZoom" : "B_RightZoom");
    ASSERT_TRUE(oneToOne);
    EXPECT_EQ(oneToOne->text(), "1/1");
    oneToOne->click();
    EXPECT_DOUBLE_EQ(axis->min(), whole.first);
    EXPECT_DOUBLE_EQ(axis->max(), whole.second);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

TEST_F(RunningScreens, MeansBarsShowTheRangeOfTheirSide) {
    const Gait g = treadmill(10, 170, 0.7f, 10);
    SaveRun(g, 10000);
    Open();
    host->pcAnalyse->setCurrentIndex(7);
    QApplication::processEvents();
    TfmAnaRunPas* pas = screen->pas;
    ASSERT_TRUE(pas->Filled());
    const TResTrack& track = *OpenMeasurement().Running()->Res->ResPas;
    QAbstractBarSeries* bars = nullptr;
    for (QAbstractSeries* s : pas->chCalculs->chart()->series())
        if (auto* b = qobject_cast<QAbstractBarSeries*>(s)) bars = b;
    ASSERT_TRUE(bars);
    // The durations of the left steps, in ms.
    double lo = 1e9, hi = -1;
    // Every step is checked when the page opens, so the range covers the whole list of the side.
    // One image is 5 ms: contacts of 49 and 50 images would read 245 ms - 250 ms.
    for (const TRunStep& st : pas->View.steps[0]) {
        const double ms = RunFootImages(track, st.foot) * 1000.0 / g.Freq;
        lo = std::min(lo, ms);
        hi = std::max(hi, ms);
    }
    emit bars->hovered(true, 3, bars->barSets()[3]);
    EXPECT_TRUE(pas->annotCalculs->isVisibleTo(pas->chCalculs));
    EXPECT_EQ(pas->annotCalculs->text(),
              QStringLiteral(" %1 ms - %2 ms").arg(QString::number(lo, 'f', 0), QString::number(hi, 'f', 0)));
    emit bars->hovered(false, 3, bars->barSets()[3]);
    EXPECT_FALSE(pas->annotCalculs->isVisibleTo(pas->chCalculs));
    // The right side's surface bar: the range of the right steps' surfaces.
    lo = 1e9;
    hi = -1;
    for (const TRunStep& st : pas->View.steps[1]) {
        const double v = screen->glob->View.resFoot[std::size_t(st.foot)][0].Surface;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // The left side takes the sets 0 to 4, its fifth being the flight, so the right side's first
    // bar, the surface, is set 5. The second argument is the position in the groups and the third
    // the bar itself.
    emit bars->hovered(true, 0, bars->barSets()[5]);
    EXPECT_EQ(pas->annotCalculs->text(),
              QStringLiteral(" %1 %3 - %2 %3")
                  .arg(QString::number(lo, 'f', 0), QString::number(hi, 'f', 0), Msg_UnitSurface));
}

TEST_F(RunningScreens, FullScreenShowsTheTreadmillImageAndTheTrack) {
    const Gait g = treadmill(10, 170, 0.7f, 6);
    SaveRun(g, 10000);
    Open();
    const int n = OpenMeasurement().Running()->SampleList.Count();
    host->CurImage = g.Start(2) + 8;
    host->Draw();
    ASSERT_TRUE(screen->raw->B_Zoom->isEnabled());
    screen->raw->B_Zoom->click();
    ASSERT_TRUE(fmZoom && fmZoom->isVisible());
    EXPECT_EQ(fmZoom->TrackBar1->maximum(), n + 1);
    EXPECT_EQ(fmZoom->TrackBar1->value(), g.Start(2) + 8);
    // The reference is painted by the view itself on an image of the window's size. It must be
    // filled with the background first, since a new QImage has undefined pixels and the comparison
    // covers all of them.
    QImage want(fmZoom->Picture1.size(), QImage::Format_RGB32);
    want.fill(ColorToQColor(curPalette->Colors[clColorBack]));
    screen->raw->ImagePaint(want, g.Start(2) + 8);
    EXPECT_EQ(fmZoom->Picture1, want) << "the raw view's image at the window's size";
    fmZoom->TrackBar1->setValue(n + 1);
    want.fill(ColorToQColor(curPalette->Colors[clColorBack]));
    screen->raw->ImagePaint(want, n + 1);
    EXPECT_EQ(fmZoom->Picture1, want) << "the maximum image past the last frame";
    Golden(fmZoom, "running_raw_zoom");
    fmZoom->close();

    host->B_RunPiste->click();
    ASSERT_TRUE(screen->glob->B_Zoom->isVisibleTo(screen->glob));
    screen->glob->B_Zoom->click();
    ASSERT_TRUE(fmZoom->isVisible());
    // The unrolled track is a single picture, so the slider has one position, unlike the n + 1 of
    // the raw view.
    EXPECT_EQ(fmZoom->TrackBar1->maximum(), 1);
    // Made anew instead of refilled, because the window's picture may have another size for the
    // track than it had for the plate.
    want = QImage(fmZoom->Picture1.size(), QImage::Format_RGB32);
    want.fill(ColorToQColor(curPalette->Colors[clColorBack]));
    screen->glob->ImagePaint(want, 1);
    EXPECT_EQ(fmZoom->Picture1, want) << "the track's first image";
    Golden(fmZoom, "running_track_zoom");
    fmZoom->close();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

// The contact-time and load views of the whole track, at the plate's proportion.
TEST_F(RunningScreens, AccumulatedModesShowTheWholeTrack) {
    const Gait g = treadmill(10, 170, 0.7f, 6);
    SaveRun(g, 10000);
    Open();
    host->B_RunPiste->click();
    ASSERT_TRUE(screen->glob->HasTrack());
    const TSample& max = *OpenMeasurement().Running()->Res->SamplePasMax;
    // Columns over rows of the unrolled track, as a whole number. The bare plate gives 128 / 64 =
    // 2, so more than 2 shows that the track is longer than one plate.
    const int P = max.NbrCptX / max.NbrCptY;
    ASSERT_GT(P, 2);
    const QColor back = ColorToQColor(curPalette->Colors[clColorBack]);
    std::map<TDrawModes, QImage> shown;
    for (const TDrawModes mode : {DrawModeNormal, DrawModeTime, DrawModeLoad}) {
        globalDrawMode = mode;
        // Setting the global mode changes nothing on the screen by itself: each picture has to be
        // drawn again before it is kept for comparison.
        host->Draw();
        shown[mode] = screen->glob->Image1->Picture;
    }
    globalDrawMode = DrawModeNormal;
    const QImage& time = shown[DrawModeTime];
    ASSERT_FALSE(time.isNull());
    // Drawn over the window's width and width / P rows; nothing below.
    const int drawnRows = time.width() / P;
    ASSERT_LT(drawnRows, time.height());
    int lastRow = -1, lastCol = -1;
    for (int y = 0; y < time.height(); ++y)
        for (int x = 0; x < time.width(); ++x)
            if (time.pixelColor(x, y) != back) {
                lastRow = std::max(lastRow, y);
                lastCol = std::max(lastCol, x);
            }
    // One row more than drawnRows - 1 is accepted, for the rounding of the last cell's lower edge
    // to whole pixels.
    EXPECT_LE(lastRow, drawnRows);
    EXPECT_GT(lastCol, time.width() * 3 / 4) << "the whole track, not a window on it";
    EXPECT_NE(time, shown[DrawModeNormal]);
    EXPECT_NE(time, shown[DrawModeLoad]);
    // Each footprint's centre is loaded on the contact-time map.
    const TResTrack& track = *OpenMeasurement().Running()->Res->ResPas;
    for (int k = 0; k < track.nbFullFeet; ++k) {
        const TRect& r = track.rectFoot[std::size_t(k)];
        // The 1 makes up for inclusive bounds: cells 10 to 19 cover 10 up to 20, and (10 + 19 + 1)
        // / 2 = 15 is their middle. The result is scaled from track columns to pixels, and the
        // rows likewise over the drawn part only.
        const int x = int((r.Left + r.Right + 1) / 2.0 * time.width() / max.NbrCptX);
        const int y = int((r.Top + r.Bottom + 1) / 2.0 * drawnRows / max.NbrCptY);
        EXPECT_NE(time.pixelColor(x, y), back) << "footprint " << k;
    }
    globalDrawMode = DrawModeTime;
    host->Draw();
    Golden(host.get(), "running_track_time");
    globalDrawMode = DrawModeLoad;
    host->Draw();
    Golden(host.get(), "running_track_load");
    // The draw mode is shared by the whole program and is put back so that whatever is drawn next
    // starts from the normal view.
    globalDrawMode = DrawModeNormal;
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

} // namespace
