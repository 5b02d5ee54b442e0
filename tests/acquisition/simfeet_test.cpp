// The simulated platforms' feet measured back through their drivers and the program's
// results: mirrored feet give mirrored steps, a walk's cadence and step length come back
// from the walkway, a posture's sway and weight come back from the board.
#include "acquisition/platesimulation.h"
#include "acquisition/savemesure.h"
#include "common/settings_files.h"
#include "devices/plate.h"
#include "devices/simfeet.h"
#include "devices/torvo15.h"
#include "model/acquisition.h"
#include "model/globals.h"
#include "model/inifile.h"
#include "model/plategeometry.h"
#include "model/resdyn.h"
#include "model/respost.h"
#include "model/respression.h"
#include "model/restrack.h"
#include "model/samplelist.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class SimulatedFeet : public ::testing::Test {
protected:
    void SetUp() override {
        savedScale_ = boardDelayScale;
        boardDelayScale = 0.05;
    }
    void TearDown() override {
        plate.reset();
        ftThread = nullptr;
        ftDev.reset();
        sim.reset();
        boardDelayScale = savedScale_;
    }
    // The plate of that code reaching a simulated device of the given gait.
    TPlate& Connect(int code, const TSimGait& gait, bool treadmill = false) {
        sim = std::make_unique<TPlateSimulation>();
        sim->Gait = gait;
        EXPECT_TRUE(sim->Prepare(code, 0, treadmill));
        plate = TPlateFactory(code);
        plate->typeInterface = iUSB;
        EXPECT_GT(plate->init_interface(), 0);
        needCalibration = false; // raw values as the device sends them
        return *plate;
    }
    static int Loaded(const TSample& s) {
        int n = 0;
        for (auto v : s.Buffer)
            n += v > 0;
        return n;
    }

    std::unique_ptr<TPlateSimulation> sim;
    std::unique_ptr<TPlate> plate;

private:
    double savedScale_ = 1;
};

// The frames of a recording where something presses.
std::vector<int> loadedFrames(const TSampleList& list) {
    std::vector<int> frames;
    for (int i = 0; i < list.Count(); ++i)
        if (!list[i].IsEmpty()) frames.push_back(i);
    return frames;
}

} // namespace

TEST_F(SimulatedFeet, DynamicStepsCrossThePlateAlongItsColumnsAndTheTwoFeetAreMirrored) {
    // The square plates and the wide ones of 40 x 20 and 60 x 40 sensors.
    for (const int code : {1515, 1689, 1699}) {
        SCOPED_TRACE(testing::Message() << "plate " << code);
        TSimGait gait;
        TPlate& p = Connect(code, gait);
        const int cols = p.GetNbCapX(), rows = p.GetNbCapY();
        TAcqDynamique acq;
        TSampleList& left = acq.SampleLeft;
        TSampleList& right = acq.SampleRight;
        ASSERT_EQ(p.createDynamicCapture(taDynamic, 100, 100, left), 1);
        ASSERT_EQ(p.createDynamicCapture(taDynamic, 100, 100, right), 1);

        for (TSampleList* list : {&left, &right}) {
            const std::vector<int> frames = loadedFrames(*list);
            ASSERT_FALSE(frames.empty());
            // The foot lands after the start and leaves before the end of the 1 s capture,
            // after a walking stance (0.6 to 0.7 s).
            EXPECT_GT(frames.front(), 0);
            const double stance = (frames.back() - frames.front() + 1) / 100.0;
            EXPECT_GE(stance, 0.6);
            EXPECT_LE(stance, 0.7);
            EXPECT_LT(frames.back(), 99);
        }

        auto leftMax = left.ComputeMax(), rightMax = right.ComputeMax();
        ASSERT_TRUE(leftMax && rightMax);
        TResDyn l(left, tfLeft, leftMax.get()), r(right, tfRight, rightMax.get());
        ASSERT_EQ(l.CdPTotal.size(), size_t(left.Count()));
        ASSERT_EQ(r.CdPTotal.size(), size_t(right.Count()));
        const std::vector<int> frames = loadedFrames(left);
        ASSERT_EQ(frames, loadedFrames(right));
        // Walked as across a real plate, along its X axis towards growing columns: the centre
        // of pressure travels more than half a foot from the heel strike to the toe-off, and
        // the two feet are mirrored across the line of progression.
        for (const TResDyn* res : {&l, &r}) {
            const TPointF first = res->CdPTotal[size_t(frames.front())],
                          last = res->CdPTotal[size_t(frames.back())];
            EXPECT_GT((last.X - first.X) * p.GetDimCapX(), gait.FootLengthMm / 2);
        }
        for (int i : frames) {
            const TPointF a = l.CdPTotal[size_t(i)], b = r.CdPTotal[size_t(i)];
            EXPECT_NEAR(a.X, b.X, 0.5) << "frame " << i;
            EXPECT_NEAR(a.Y, rows - 1 - b.Y, 0.5) << "frame " << i;
        }
        // The whole foot on the plate, from heel to toes.
        for (const auto* max : {leftMax.get(), rightMax.get()})
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < cols; ++x)
                    if (x == 0 || y == 0 || x == cols - 1 || y == rows - 1) {
                        EXPECT_EQ(max->Buffer[size_t(y) * size_t(cols) + size_t(x)], 0) << x << ", " << y;
                    }

        // The peak pressure of a barefoot walk under the metatarsal heads, as the plate
        // measures it: 7 to 9 kg/cm² (shown by the program scaled to the body weight at the
        // step's highest force, 1.16 body weights: 635 to 740 kPa).
        const double peak = leftMax->getMax() * TSimFeet::kStepRawUnit / 1000.0;
        EXPECT_GE(peak, 7.0);
        EXPECT_LE(peak, 9.0);

        // Turned upright as the program stores a dynamic step: the same index on both feet,
        // from the frames where the foot is down (on plates where a foot fits the half of the
        // upright picture that the index is measured on: 20 columns of the 40 x 20 plate leave
        // each foot 10 cells, narrower than a foot).
        OrientFeet(acq, true, false);
        ASSERT_EQ(left[0].NbrCptX, rows);
        ASSERT_EQ(left[0].NbrCptY, cols);
        if (rows / 2 * p.GetDimCapY() < 120) {
            plate.reset();
            ftThread = nullptr;
            ftDev.reset();
            sim.reset();
            continue;
        }
        const TRect whole{0, 0, rows - 1, cols - 1};
        const auto lDown = left.ComputeZone(whole, frames.front(), frames.back());
        const auto rDown = right.ComputeZone(whole, frames.front(), frames.back());
        ASSERT_TRUE(lDown && rDown);
        auto lDownMax = lDown->ComputeMax(), rDownMax = rDown->ComputeMax();
        TResDyn lStep(*lDown, tfLeft, lDownMax.get()), rStep(*rDown, tfRight, rDownMax.get());
        // (within 0.03 %: the index takes the path's point at whole cells, rounded halves to even,
        // which a mirror does not keep)
        EXPECT_NEAR(lStep.Cpei, rStep.Cpei, 3);
        plate.reset();
        ftThread = nullptr;
        ftDev.reset();
        sim.reset();
    }
}

TEST_F(SimulatedFeet, PostureStandsOnBothFeetWithItsWeightAndSway) {
    constexpr int code = 1515;
    TSimGait gait;
    gait.WeightKg = 82;
    gait.SwayMm = 4;
    TPlate& p = Connect(code, gait);
    const double cellCm2 = p.GetDimCapX() * p.GetDimCapY() / 100.0;
    constexpr int freq = 20, count = 80; // 4 s
    TSampleList list;
    ASSERT_EQ(p.createPosturoCapture(taPosturo, nullptr, freq, count, list), 1);
    ASSERT_GE(list.Count(), count * 9 / 10);
    list.ID_Plate = code;
    list.Freq = freq;

    for (int i = 0; i < list.Count(); ++i) {
        TResPression whole(&list[i]);
        whole.ComputeRaw(TRect{0, 0, list[i].NbrCptX - 1, list[i].NbrCptY - 1});
        // The whole weight on the plate in every frame, through the board's protocol.
        EXPECT_NEAR(whole.SommePressionRaw * TSimFeet::kRawUnit * cellCm2 / 1000.0, gait.WeightKg,
                    gait.WeightKg * 0.03)
            << "frame " << i;
    }

    const float savedCoeff = CoeffPathLen;
    CoeffPathLen = 1; // lengths in mm, as the metric settings give them
    TResPost post = TResPost::Create(list);
    const bool treated = post.TreatAll();
    CoeffPathLen = savedCoeff;
    ASSERT_TRUE(treated);
    for (int i = 0; i < list.Count(); ++i) {
        ASSERT_TRUE(post.ResultOk[size_t(i)]) << i;
        EXPECT_GT(post.CdPLeft[size_t(i)].X, 0) << "the left foot stays down, frame " << i;
        EXPECT_GT(post.CdPRight[size_t(i)].X, 0) << "the right foot stays down, frame " << i;
    }
    // The path the designed sway draws over the same frames.
    double path = 0, px = 0, py = 0;
    for (int i = 0; i < list.Count(); ++i) {
        double x, y;
        TSimFeet::SwayAt(double(i) / freq, gait.SwayMm, x, y);
        if (i > 0) path += std::hypot(x - px, y - py);
        px = x, py = y;
    }
    ASSERT_GT(path, 10.0);
    EXPECT_GT(post.Length, path * 0.6) << "measured " << post.Length << " mm for a designed " << path;
    EXPECT_LT(post.Length, path * 1.6) << "measured " << post.Length << " mm for a designed " << path;
    EXPECT_GT(post.LatEtd, gait.SwayMm);
    EXPECT_LT(post.LatEtd, gait.SwayMm * 4);
}

TEST_F(SimulatedFeet, WalkwayPassGivesBackItsCadenceAndStepLength) {
    struct Case {
        double cadence, stepLength;
    };
    for (const Case c : {Case{100, 450}, Case{120, 420}, Case{90, 480}}) {
        SCOPED_TRACE(testing::Message() << c.cadence << " steps/min, " << c.stepLength << " mm");
        TSimGait gait;
        gait.CadenceSpm = c.cadence;
        gait.StepLengthMm = c.stepLength;
        // The walkway's deferred rate.
        constexpr int code = 1484, freq = 200;
        TPlate& p = Connect(code, gait);
        const TPlateGeometry g = UnconnectedGeometry(code);
        TSampleList list;
        ASSERT_EQ(p.createDynamicCapture(taMarvex, freq, 600, list), 1);
        ASSERT_GT(list.Count(), 0);
        list.ID_Plate = code;
        list.Freq = freq; // as the acquisition labels it
        auto max = list.ComputeMax();
        ASSERT_TRUE(max);
        TResTrack track(list, *max);
        track.Calculate();
        ASSERT_GE(track.nbFullFeet, 3);
        EXPECT_EQ(track.firstFoot, tfLeft);
        const double stepMs = 60000.0 / c.cadence, frameMs = 1000.0 / list.Freq;
        EXPECT_NEAR(60000.0 / track.cadence, stepMs, frameMs);
        EXPECT_NEAR(track.stepTime[0], stepMs, frameMs);
        EXPECT_NEAR(track.stepTime[1], stepMs, frameMs);
        EXPECT_NEAR(track.stepLength[0], c.stepLength, g.DimCapX);
        EXPECT_NEAR(track.stepLength[1], c.stepLength, g.DimCapX);
        // Footprints of a real foot's length, heel to toes.
        for (int k = 0; k < track.nbFullFeet; ++k)
            EXPECT_NEAR((track.endFoot[size_t(k)] - track.startFoot[size_t(k)] + 1) * g.DimCapX,
                        gait.FootLengthMm, 2 * g.DimCapX)
                << "footprint " << k;
        sim.reset();
        plate.reset();
    }
}

TEST_F(SimulatedFeet, GaitSettingsComeFromTheSimulationSection) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vantrid10.ini"));
    testsettings::WriteSetting(dir.path(), acqsettings::SimWeight, 64.5);
    testsettings::WriteSetting(dir.path(), acqsettings::SimCadence, 96);
    testsettings::WriteSetting(dir.path(), acqsettings::SimStepLength, 580);
    // Not a number, on purpose: no entry writes it.
    TIniFile(file).WriteString(QStringLiteral("Simulation"), QStringLiteral("Sway"),
                               QStringLiteral("beaucoup"));
    testsettings::WriteSetting(dir.path(), acqsettings::SimSpeed, 900);
    const TSimGait g = ReadSimGait(file);
    const TSimGait defaults;
    EXPECT_DOUBLE_EQ(g.WeightKg, 64.5);
    EXPECT_DOUBLE_EQ(g.CadenceSpm, 96);
    EXPECT_DOUBLE_EQ(g.StepLengthMm, 580);
    EXPECT_DOUBLE_EQ(g.SwayMm, defaults.SwayMm) << "not a number: the default";
    EXPECT_DOUBLE_EQ(g.SpeedKmh, defaults.SpeedKmh) << "out of range: the default";
    EXPECT_DOUBLE_EQ(g.FootLengthMm, defaults.FootLengthMm);
}

TEST_F(SimulatedFeet, MultipleCapturePassesAreToldLeftAndRightByTheirRoll) {
    // A board's plate, the recording of one pass as a multiple capture takes it: its empty
    // end dropped, then the side told from the roll of the centre of pressure.
    constexpr int code = 1515;
    const TPlateGeometry g = UnconnectedGeometry(code);
    struct Case {
        double cadence, footLength;
        int freq;
    };
    for (const Case c : {Case{110, 260, 100}, Case{90, 240, 60}, Case{130, 280, 200}}) {
        SCOPED_TRACE(testing::Message()
                     << c.cadence << " steps/min, " << c.footLength << " mm, " << c.freq << " Hz");
        TSimGait gait;
        gait.CadenceSpm = c.cadence;
        gait.FootLengthMm = c.footLength;
        const TSimFeet feet(gait, g.NbCapY, g.NbCapX, g.DimCapX, g.DimCapY);
        for (const bool right : {false, true}) {
            TSampleList list;
            for (int i = 0; i < c.freq; ++i) {
                const std::vector<std::uint8_t> image = feet.Pass(double(i) / c.freq, right);
                auto s = std::make_unique<TSample>();
                s->SetBuffer(std::uint16_t(g.NbCapX), std::uint16_t(g.NbCapY), g.DimCapX, g.DimCapY);
                std::copy(image.begin(), image.end(), s->Buffer.begin());
                list.Add(std::move(s));
            }
            while (list.Count() > 0 && list[list.Count() - 1].IsEmpty())
                list.Delete(list.Count() - 1);
            // Down from the impact for a walking stance.
            ASSERT_FALSE(list[1].IsEmpty());
            EXPECT_NEAR(list.Count() / double(c.freq), gait.StanceS(), 2.0 / c.freq);
            // Walked towards growing columns.
            EXPECT_GT(list[list.Count() - 2].CalculeCdp(tfTwice).X, list[2].CalculeCdp(tfTwice).X + 10);
            EXPECT_EQ(list.DetectWitchFoot(), right ? tfRight : tfLeft) << (right ? "right" : "left");
        }
    }
}
