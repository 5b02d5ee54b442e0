// The simulated patient of the default settings is a healthy adult: recorded as a practitioner
// records a patient (the acquisition page, the parameters and questions answered, the
// measurement stored and opened on the analysis page) on every plate the platform
// configuration offers, the program measures back the figures the literature gives for healthy
// adults.
//
// Known answers and their sources:
// - Arch index (Cavanagh PR, Rodgers MM (1987) The arch index: a useful measure from
//   footprints. J Biomech 20(5): 547-551): the midfoot's share of the footprint's area, the
//   toes left out and the rest cut into three equal lengths; a normal arch measures 0.21 to
//   0.26 (means of healthy adults 0.215 to 0.219 in Wong CK et al. (2012), Foot and Ankle
//   Specialist). The range as published, no margin: the simulated prints measure about 0.225
//   on every pitch, the sensors' size moving them by less than 0.005. The static screen's arch
//   type says "normal" for both feet.
// - Barefoot walking peak pressures (Shorten MR et al. (1989), peak plantar pressures of
//   barefoot walking at 1.0 to 1.5 m/s): heel about 370 kPa at 1.0 m/s to 520 kPa at 1.5 m/s,
//   forefoot about 635 to 740 kPa. The published ranges as they are, no margin: they already
//   span the study's speeds and subjects; the plates' pitches (7.8 to 10 mm) move the
//   simulated peaks by about 2 %, well inside them. Read as the program shows them, in kPa:
//   the dynamic screen's P.Max (the forefoot's peak, under the metatarsal heads) and the
//   highest pressure of the heel (the rear 30 % of the footprint) on the maximum image.
// - Walking on the walkway, at the default gait, a comfortable adult walk (0.7 m steps at 110
//   steps/min, 1.28 m/s, where healthy adults walk at 1.2 to 1.4 m/s with 0.65 to 0.75 m steps
//   at 105 to 120 steps/min): cadence, step length and speed measured back within 5 % of the
//   simulation's settings. A pass leaves two whole footprints on either walkway (heels at 15
//   and 715 mm, the toes 260 mm on; the third step's toes would reach 1675 mm, past the 1.5 m
//   walkway's end), so the spatio-temporal table shows the first foot's step and leaves empty
//   every value that needs a foot twice or a third footprint. The feet, laid parallel to the
//   walkway and mirrored, read mirrored angles (the same size, opposite signs) within 0.5°.
// - The gait cycle: stance about 62 % of it (60 to 64 %), double support 20 to 24 % of it
//   (Perry J (1992) Gait analysis: normal and pathological function), read from the
//   spatio-temporal table (stance = cycle - swing), stride twice the step. A cycle needs a
//   foot twice, both feet's cycles four footprints, more than a 1.5 m walkway holds at the
//   default gait: measured on a slower walker of the same cadence (0.4 m steps, 0.73 m/s, set
//   in the simulation's settings), four of whose footprints fit on the 1.5 m walkway.
// - The multiple-pass capture of the walkway: each step's vertical force peaks at 1.05 to 1.25
//   body weights in the force curves (two peaks of about 110 to 120 % of the weight, Perry
//   1992).
// - The twelve zones of a step: the medial and lateral tangents run along the print's edges
//   (the medial one from the medial heel to the first metatarsal head), and every zone that
//   a healthy foot presses (the heel, the lateral midfoot, the metatarsal heads and the toes)
//   carries force on the maximum image, on every image height: the toes in the toe zones and
//   the metatarsal heads in the forefoot zones; the mirrored right foot gives the mirrored
//   tangents and zones, cell for cell, and the same zone table.
#include "acquisition/paramacq.h"
#include "acquisition/xacqdyn.h"
#include "analyses/anamrvx.h"
#include "analyses/anazone.h"
#include "analyses/multitrack.h"
#include "analysis/anadyn.h"
#include "analysis/analyse.h"
#include "common/settings_files.h"
#include "devices/platetorvo15.h"
#include "devices/simfeet.h"
#include "model/acquisition.h"
#include "model/acquisitionsettings.h"
#include "model/cushion.h"
#include "model/plategeometry.h"
#include "model/preferences.h"
#include "model/resstat.h"
#include "model/restrack.h"
#include "model/settings.h"
#include "model/zonecalc.h"
#include "plate_choices.h"
#include "printedpage.h"
#include "program_fixture.h"
#include "reports/printcore.h"
#include "results/dynview.h"
#include "results/openmeasurement.h"
#include "results/walkview.h"

#include <QTemporaryDir>

#include <algorithm>
#include <optional>

namespace {

// The published figures.
constexpr double kArchIndexLow = 0.21, kArchIndexHigh = 0.26;
constexpr double kHeelLowKPa = 370, kHeelHighKPa = 520;
constexpr double kForefootLowKPa = 635, kForefootHighKPa = 740;
constexpr double kStanceLow = 60, kStanceHigh = 64;
constexpr double kDoubleLow = 20, kDoubleHigh = 24;
constexpr double kGaitTolerance = 0.05;
constexpr double kMirroredAngleDeg = 0.5;                     // mirrored feet's angles, degrees
constexpr double kStepForceLow = 1.05, kStepForceHigh = 1.25; // a step's force peak, body weights

// The arch index of one foot of a standing print, as Cavanagh and Rodgers measure it: the
// loaded cells (above the noise filter) of the foot's half, toes at the first rows; the toes
// end at the least loaded row of the front 35 % of the print that has a more loaded row in
// front of it (no toes when there is none); the rest of the print, from that row to the heel,
// cut into three equal lengths (rows shared by two thirds counted in proportion); the middle
// third's area over the whole.
double ArchIndex(const TSample& s, TFoot foot) {
    const int rows = s.NbrCptY, cols = s.NbrCptX, half = cols / 2;
    const int c0 = foot == tfLeft ? 0 : half, c1 = foot == tfLeft ? half - 1 : 2 * half - 1;
    std::vector<int> area(std::size_t(rows), 0), load(std::size_t(rows), 0);
    for (int r = 0; r < rows; ++r)
        for (int c = c0; c <= c1; ++c) {
            const int v = s.Buffer[std::size_t(r) * std::size_t(cols) + std::size_t(c)];
            if (v > CurFilter) {
                ++area[std::size_t(r)];
                load[std::size_t(r)] += v;
            }
        }
    int top = -1, bottom = -1;
    for (int r = 0; r < rows; ++r)
        if (area[std::size_t(r)] > 0) {
            if (top < 0) top = r;
            bottom = r;
        }
    if (top < 0) return -1;
    int sulcus = -1;
    for (int r = top + 1; r <= top + int(0.35 * (bottom - top + 1)); ++r) {
        const bool toesInFront = std::any_of(load.begin() + top, load.begin() + r,
                                             [&](int v) { return v > load[std::size_t(r)]; });
        if (toesInFront && (sulcus < 0 || load[std::size_t(r)] < load[std::size_t(sulcus)])) sulcus = r;
    }
    const int front = sulcus < 0 ? top : sulcus + 1;
    const double length = bottom + 1 - front, third1 = front + length / 3, third2 = front + 2 * length / 3;
    double middle = 0, whole = 0;
    for (int r = front; r <= bottom; ++r) {
        middle +=
            area[std::size_t(r)] * std::max(0.0, std::min(r + 1.0, third2) - std::max(double(r), third1));
        whole += area[std::size_t(r)];
    }
    return whole > 0 ? middle / whole : -1;
}

class HealthyAdult : public ::testing::TestWithParam<TPlateChoice>, protected TProgramFolder {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        // A new run: no capture asked of the drivers yet.
        savedTypeAcq_ = typeAcq;
        typeAcq = taStatic;
        // Pressures in kPa, as the literature gives them.
        testsettings::WriteSetting(home.path(), PressureUnit, std::uint8_t(1));
        if (stepLengthMm > 0)
            testsettings::WriteSetting(home.path(), acqsettings::SimStepLength, stepLengthMm);
        Open(GetParam().carte, GetParam().matrice);
        st->CreateSettingsFiles();
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        ASSERT_TRUE(ActivePlate && ActivePlate->InterfaceInitialized);
        ASSERT_EQ(ActivePlate->typePF, GetParam().code);
        ASSERT_EQ(Msg_UnitPressure.toStdString(), "KPa");
    }
    void TearDown() override {
        Close();
        typeAcq = savedTypeAcq_;
    }

    // The patient's examination of the day, with the patient's weight.
    static void WeighThePatient() {
        TDataTable& exa = *F_Data->tExa;
        exa.Append();
        exa.SetField("FK_PAT", F_Data->tPat->KeyValue());
        exa.SetField("DATE_EXA", QDate::currentDate());
        exa.SetField("POIDS", kWeightKg);
        exa.Post();
    }
    // The stored measurement opened on the analysis page, as a click in the list opens it.
    static void OpenOnTheAnalysisPage(const QVariant& key) {
        ASSERT_TRUE(key.isValid());
        ASSERT_TRUE(F_Data->tMes->Locate("PK_MES", key));
        ASSERT_TRUE(fmLoad->ChangeMesure(true));
        fmVantriMain->ChargePageControl(kPageAnalyse);
        QCoreApplication::processEvents();
        ASSERT_EQ(fmAnalyse->LoadedKey, key);
    }

    // A weighed patient on the acquisition page in expert mode, and the parameters of a pass:
    // the walkway's deferred rate, three seconds.
    TAcqParams WalkwayPatientOnTheAcquisitionPage() {
        AddPatient("MARCHE", "Lucie");
        WeighThePatient();
        modeExpert = true;
        fmVantriMain->ChargePageControl(kPageAcquisition);
        TAcqParams params;
        params.FreqAcq = 200;
        params.NbImgAcq = 600;
        params.DureeAcq = 3000;
        return params;
    }

    void CheckStanding();
    void CheckWalkingPressures();
    // A pass on the walkway recorded from the acquisition page and opened on the analysis page.
    void RecordAPass();
    void CheckWalkway();
    void CheckGaitCycle();

    // The lines of the report that the analysis page's "Imprimer" prints, as a reader reads
    // them.
    std::vector<QStringList> PrintedLines() {
        EXPECT_TRUE(prints.isValid());
        const std::vector<QString> files = PrintedBy(fmAnalyse->B_Print, prints.path());
        EXPECT_EQ(files.size(), 1u);
        if (files.empty()) return {};
        const std::vector<pdftest::TWordPage> pages = pdftest::Words(files.back());
        return pages.empty() ? std::vector<QStringList>{} : printedpage::Lines(pages.front());
    }

    QTemporaryDir prints;
    // The simulated patient's step length set in the settings before the start; 0: the default.
    double stepLengthMm = 0;

private:
    TTypeAcq savedTypeAcq_ = taStatic;
};

void HealthyAdult::CheckStanding() {
    // The static's questions answered OK; the dynamic's asked again afterwards.
    const auto prompt = fmAcqui->Prompt;
    const QVariant key = CaptureStatic();
    fmAcqui->Prompt = prompt;
    ASSERT_NO_FATAL_FAILURE(OpenOnTheAnalysisPage(key));
    TAcqStatique* stat = OpenMeasurement().Static();
    ASSERT_TRUE(stat && stat->sample && stat->Res);
    for (const TFoot foot : {tfLeft, tfRight}) {
        SCOPED_TRACE(foot == tfLeft ? "left foot" : "right foot");
        const double index = ArchIndex(*stat->sample, foot);
        EXPECT_GE(index, kArchIndexLow);
        EXPECT_LE(index, kArchIndexHigh);
    }
    EXPECT_EQ(stat->Res->TypePiedLeft, tcNormal);
    EXPECT_EQ(stat->Res->TypePiedRight, tcNormal);
    EXPECT_EQ(stat->Res->TypePied, tcNormal);
}

void HealthyAdult::CheckWalkingPressures() {
    ASSERT_NO_FATAL_FAILURE(CaptureDynamicAnswered());
    ASSERT_NO_FATAL_FAILURE(OpenOnTheAnalysisPage(fmAcqui->LastStored));
    TAcqDynamique* dyn = OpenMeasurement().Dynamic();
    ASSERT_TRUE(dyn && dyn->SampleMaxLeft && dyn->SampleMaxRight);
    auto* screen = dynamic_cast<TfmAnaDyn*>(fmAnalyse->Screen(taDynamic));
    ASSERT_TRUE(screen);
    const TDynView& v = screen->View;
    const zones::TMeasureContext context = zones::TMeasureContext::Of(*dyn, kWeightKg);
    for (const TFoot foot : {tfLeft, tfRight}) {
        SCOPED_TRACE(foot == tfLeft ? "left foot" : "right foot");
        const std::vector<TResultGlo>& shown = foot == tfLeft ? v.resDynLeft : v.resDynRight;
        ASSERT_FALSE(shown.empty());
        double pmax = 0;
        for (const TResultGlo& r : shown)
            pmax = std::max(pmax, double(r.Maximum));
        const TSample& max = foot == tfLeft ? *dyn->SampleMaxLeft : *dyn->SampleMaxRight;
        // Stored upright: the heel at the bottom of the picture.
        const QRect print = Footprint(max);
        ASSERT_FALSE(print.isEmpty());
        const int length = print.height();
        // The step's peak lies under the metatarsal heads: between 55 % and 85 % of the
        // footprint's length from the heel.
        const TPointF at = max.CalculeMax(TRect{0, 0, max.NbrCptX - 1, max.NbrCptY - 1});
        const double fromHeel = (print.bottom() - at.Y) / length;
        EXPECT_GT(fromHeel, 0.55) << "peak at row " << at.Y << " of " << print.top() << ".."
                                  << print.bottom();
        EXPECT_LT(fromHeel, 0.85) << "peak at row " << at.Y << " of " << print.top() << ".."
                                  << print.bottom();
        EXPECT_GE(pmax, kForefootLowKPa) << "P.Max";
        EXPECT_LE(pmax, kForefootHighKPa) << "P.Max";
        // The heel: the rear 30 % of the footprint.
        const int heelTop = print.bottom() + 1 - int(0.3 * length);
        const TResultGlo heel =
            zones::MeasureRect(max, TRect{print.left(), heelTop, print.right(), print.bottom()}, context);
        EXPECT_GE(heel.Maximum, kHeelLowKPa) << "heel";
        EXPECT_LE(heel.Maximum, kHeelHighKPa) << "heel";
    }
}

void HealthyAdult::RecordAPass() {
    const TAcqParams params = WalkwayPatientOnTheAcquisitionPage();
    const QVariant key = CaptureDynamicWith(params);
    ASSERT_NO_FATAL_FAILURE(OpenOnTheAnalysisPage(key));
    ASSERT_TRUE(OpenMeasurement().Walkway() && OpenMeasurement().Walkway()->Res);
}

void HealthyAdult::CheckWalkway() {
    ASSERT_NO_FATAL_FAILURE(RecordAPass());
    const TResTrack& res = *OpenMeasurement().Walkway()->Res;
    const TSimGait gait; // the simulated patient of the default settings
    ASSERT_EQ(res.nbFullFeet, 2) << "footprints of the pass";
    ASSERT_EQ(res.firstFoot, tfLeft);
    // As the screen's spatio-temporal table shows them: the left foot's column first.
    const TSpacioTempGrid grid = SpacioTempGrid(&res);
    const auto value = [&](int row, int foot) {
        return grid[std::size_t(row)][std::size_t(foot + 1)].toDouble();
    };
    EXPECT_NEAR(res.cadence, gait.CadenceSpm, kGaitTolerance * gait.CadenceSpm) << "cadence";
    EXPECT_NEAR(60000.0 / value(1, 0), gait.CadenceSpm, kGaitTolerance * gait.CadenceSpm) << "step time";
    EXPECT_NEAR(value(8, 0), gait.StepLengthMm, kGaitTolerance * gait.StepLengthMm) << "step length";
    const double speed = gait.StepLengthMm * gait.CadenceSpm / 60000.0; // m/s
    EXPECT_NEAR(res.vitesse, speed, kGaitTolerance * speed) << "speed";
    // What two footprints cannot give stays empty: the right foot's step (a third footprint),
    // and every cycle, support, swing and stride (a foot twice).
    for (const int row : {1, 8})
        EXPECT_TRUE(grid[std::size_t(row)][2].isEmpty())
            << grid[std::size_t(row)][0].toStdString() << ": " << grid[std::size_t(row)][2].toStdString();
    for (const int row : {2, 3, 4, 5, 6, 9})
        for (int foot = 0; foot < 2; ++foot)
            EXPECT_TRUE(grid[std::size_t(row)][std::size_t(foot + 1)].isEmpty())
                << grid[std::size_t(row)][0].toStdString() << ": "
                << grid[std::size_t(row)][std::size_t(foot + 1)].toStdString();
    // The feet are laid parallel to the walkway, the right one the mirror of the left: both
    // read no turn, mirrored angles (the same size, opposite signs), in the table and on the
    // walkway's report.
    ASSERT_FALSE(grid[10][1].isEmpty());
    ASSERT_FALSE(grid[10][2].isEmpty());
    EXPECT_NEAR(value(10, 0), -value(10, 1), kMirroredAngleDeg)
        << "left " << grid[10][1].toStdString() << ", right " << grid[10][2].toStdString();
    EXPECT_NEAR(value(10, 0), 0, kMirroredAngleDeg) << "parallel to the walkway";
    const std::vector<QStringList> lines = PrintedLines();
    const QStringList printed = printedpage::ValuesAfter(lines, QStringLiteral("Angle (°) :"), 2);
    EXPECT_EQ(printed, QStringList{grid[10][1] + QLatin1Char(' ') + grid[10][2]});
    // The report's step line: the first foot's step length only.
    EXPECT_EQ(printedpage::ValuesAfter(lines, grid[8][0] + QStringLiteral(" :"), 2), QStringList{grid[8][1]});
}

void HealthyAdult::CheckGaitCycle() {
    ASSERT_NO_FATAL_FAILURE(RecordAPass());
    const TResTrack& res = *OpenMeasurement().Walkway()->Res;
    ASSERT_EQ(res.nbFullFeet, 4) << "footprints of the pass";
    const TSpacioTempGrid grid = SpacioTempGrid(&res);
    const auto value = [&](int row, int foot) {
        return grid[std::size_t(row)][std::size_t(foot + 1)].toDouble();
    };
    const double cadence = TSimGait{}.CadenceSpm; // the default's
    for (int foot = 0; foot < 2; ++foot) {
        SCOPED_TRACE(foot == 0 ? "left foot" : "right foot");
        EXPECT_NEAR(60000.0 / value(1, foot), cadence, kGaitTolerance * cadence) << "step time";
        EXPECT_NEAR(value(8, foot), stepLengthMm, kGaitTolerance * stepLengthMm) << "step length";
        const double cycle = value(2, foot), doubleSupport = value(4, foot), swing = value(5, foot);
        ASSERT_GT(cycle, 0) << "the cycle is there";
        const double stance = 100.0 * (cycle - swing) / cycle, both = 100.0 * doubleSupport / cycle;
        EXPECT_GE(stance, kStanceLow) << "stance, % of the cycle";
        EXPECT_LE(stance, kStanceHigh) << "stance, % of the cycle";
        EXPECT_GE(both, kDoubleLow) << "double support, % of the cycle";
        EXPECT_LE(both, kDoubleHigh) << "double support, % of the cycle";
        EXPECT_NEAR(value(9, foot), 2 * stepLengthMm, kGaitTolerance * 2 * stepLengthMm) << "stride";
    }
}

TEST_P(HealthyAdult, MeasuresBackTheFiguresOfTheLiterature) {
    const TPlateChoice& c = GetParam();
    const TPlateGeometry g = UnconnectedGeometry(c.code);
    const bool walkway = PlateTypeMajor(c.code) == 14;
    if (walkway) {
        CheckWalkway();
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        return;
    }
    // Standing: on every plate a foot fits on (the 40 x 20 plate is 20 cm deep, shorter than a
    // foot, and takes steps only).
    if (g.NbCapY * g.DimCapY >= 300) {
        ASSERT_NO_FATAL_FAILURE(CheckStanding());
    }
    AddPatient("MARCHE", "Lucie");
    WeighThePatient();
    ASSERT_NO_FATAL_FAILURE(CheckWalkingPressures());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Plates, HealthyAdult, ::testing::ValuesIn(kPlateChoices),
                         [](const testing::TestParamInfo<TPlateChoice>& info) {
                             return std::string(info.param.name);
                         });

// The gait cycle of a walker slower than the default, whose four footprints fit on the 1.5 m
// walkway (see the head of the file).
class SlowerWalker : public HealthyAdult {
protected:
    SlowerWalker() { stepLengthMm = 400; }
};

TEST_P(SlowerWalker, StanceAndDoubleSupportOfBothFeet) {
    ASSERT_NO_FATAL_FAILURE(CheckGaitCycle());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

static_assert(kPlateChoices[kStepPlateCount + 1].code == 1484, "the 1.5 m walkway");
INSTANTIATE_TEST_SUITE_P(Plates, SlowerWalker, ::testing::Values(kPlateChoices[kStepPlateCount + 1]),
                         [](const testing::TestParamInfo<TPlateChoice>& info) {
                             return std::string(info.param.name);
                         });

// The multiple-pass capture of the walkway, as the practitioner makes it ("Nouveau", "Dynamique
// multiple", the parameters answered): in the force curves of every pass, each step's vertical
// force peaks above the body weight, at 1.05 to 1.25 weights, as a healthy adult's does (two
// peaks of about 110 to 120 % of the weight; Perry J (1992) Gait analysis: normal and
// pathological function).
class HealthyPasses : public HealthyAdult {
protected:
    static constexpr int kPasses = 2;
    // The multiple-pass capture from the acquisition page, until it holds kPasses passes.
    void RecordPasses() {
        const TAcqParams params = WalkwayPatientOnTheAcquisitionPage();
        fmAcqui->Hooks.ParamAcq = [params](int, bool) -> std::optional<TAcqParams> { return params; };
        ASSERT_TRUE(fmAcqui->B_New->isEnabled());
        fmAcqui->B_New->click();
        ASSERT_TRUE(WaitFor([] { return fmType->isVisible(); }, 5000));
        fmType->B_DynMulti->click();
        ASSERT_TRUE(WaitFor([] { return fmMultitrack && fmMultitrack->curScan >= kPasses; }, 60000))
            << (fmMultitrack ? fmMultitrack->LoopError.toStdString() : std::string("no window"));
    }
};

TEST_P(HealthyPasses, StepForcesOfTheMultipleCapturePeakAboveTheWeight) {
    ASSERT_NO_FATAL_FAILURE(RecordPasses());
    TfmMultitrack* w = fmMultitrack;
    ASSERT_EQ(w->RgParam, 0) << "the forces shown first";
    constexpr double kStandardGravity = 9.80665;
    const double weightN = kWeightKg * kStandardGravity;
    for (int k = 0; k < kPasses; ++k)
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(testing::Message()
                         << "pass " << k + 1 << (side == 0 ? ", left foot" : ", right foot"));
            const TCurveSeries& curve = w->Curves.series[std::size_t(2 * k + side)];
            // The steps of a foot: its curve's stretches above 0, each one contact.
            std::vector<double> peaks;
            bool down = false;
            for (const QPointF& p : curve.points) {
                if (p.y() <= 0) {
                    down = false;
                    continue;
                }
                if (!down) peaks.push_back(0);
                down = true;
                peaks.back() = std::max(peaks.back(), p.y());
            }
            ASSERT_FALSE(peaks.empty()) << "a step of that foot";
            for (const double peak : peaks) {
                EXPECT_GE(peak / weightN, kStepForceLow) << peak << " N";
                EXPECT_LE(peak / weightN, kStepForceHigh) << peak << " N";
            }
        }
    // Cancelled: the window asks, the practitioner says Ok, nothing is stored.
    w->btnClose->click();
    QMessageBox* box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = OpenBox(QStringLiteral("Voulez-vous quitter ?"))) != nullptr; }));
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    EXPECT_TRUE(WaitFor([] { return fmMultitrack == nullptr; }));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The pass the window proposes, printed from the window and kept: its report shows its step
// and leaves empty what two footprints cannot give; kept, it opens on the analysis page with
// its two footprints and the same step.
TEST_P(HealthyPasses, ProposedPassPrintsAndIsKeptWithWhatItsFootprintsGive) {
    ASSERT_NO_FATAL_FAILURE(RecordPasses());
    TfmMultitrack* w = fmMultitrack;
    ASSERT_GE(w->idxSelect, 0);
    const TSimGait gait; // the simulated patient of the default settings
    const std::vector<QString> files = PrintedBy(w->btnPrint, prints.path());
    ASSERT_EQ(files.size(), 1u);
    const std::vector<pdftest::TWordPage> pages = pdftest::Words(files.back());
    ASSERT_FALSE(pages.empty());
    const std::vector<QStringList> lines = printedpage::Lines(pages.front());
    const QStringList step = printedpage::ValuesAfter(lines, QStringLiteral("Longueur du Pas (mm) :"), 2);
    ASSERT_EQ(step.size(), 1) << step.join('|').toStdString();
    EXPECT_NEAR(step.front().toDouble(), gait.StepLengthMm, kGaitTolerance * gait.StepLengthMm)
        << step.front().toStdString();
    for (const char* caption :
         {"Durée du Cycle (ms) :", "Durée du Double Appui (ms) :", "Longueur du Cycle (mm) :"})
        EXPECT_EQ(printedpage::ValuesAfter(lines, QString::fromUtf8(caption), 2), QStringList{QString()})
            << caption;

    // Ok, then "Enregistrer la sélection": the proposed pass is stored as a walkway measurement.
    const QVariant before = fmAcqui->LastStored;
    WhenModal<TfmSaveMulti>([](TfmSaveMulti* d) { d->btnSaveSel->click(); });
    w->btnValidate->click();
    ASSERT_TRUE(WaitFor([&] {
        return fmMultitrack == nullptr && !fmAcqui->Measuring() && fmAcqui->LastStored.isValid() &&
               fmAcqui->LastStored != before;
    }));
    ASSERT_NO_FATAL_FAILURE(OpenOnTheAnalysisPage(fmAcqui->LastStored));
    ASSERT_TRUE(OpenMeasurement().Walkway() && OpenMeasurement().Walkway()->Res);
    const TResTrack& res = *OpenMeasurement().Walkway()->Res;
    EXPECT_EQ(res.nbFullFeet, 2);
    EXPECT_EQ(SpacioTempGrid(&res)[8][1], step.front());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The walkways.
INSTANTIATE_TEST_SUITE_P(Plates, HealthyPasses,
                         ::testing::ValuesIn(std::begin(kPlateChoices) + kStepPlateCount,
                                             std::end(kPlateChoices)),
                         [](const testing::TestParamInfo<TPlateChoice>& info) {
                             return std::string(info.param.name);
                         });

// The twelve-zone analysis of a healthy step, on the zone page, for each foot as the foot
// buttons show it.
class HealthyStep : public HealthyAdult {
protected:
    // Column of an axis's line at row r (sensor units); nullopt for a horizontal axis.
    static std::optional<double> ColumnAt(const zones::TAxis12& a, double r) {
        if (a.y1 == a.y2) return std::nullopt;
        return a.x1 + double(a.x2 - a.x1) * (r - a.y1) / double(a.y2 - a.y1);
    }
};

TEST_P(HealthyStep, TwelveZonesLieAlongTheFootsEdges) {
    AddPatient("MARCHE", "Lucie");
    WeighThePatient();
    ASSERT_NO_FATAL_FAILURE(CaptureDynamicAnswered());
    ASSERT_NO_FATAL_FAILURE(OpenOnTheAnalysisPage(fmAcqui->LastStored));
    fmAnalyse->pcAnalyse->setCurrentWidget(fmAnalyse->TS_ZONE);
    QCoreApplication::processEvents();
    ASSERT_TRUE(fmAnaZone);
    fmAnaZone->B_12zones->click();
    QCoreApplication::processEvents();
    const TAcqDynamique* dyn = OpenMeasurement().Dynamic();
    ASSERT_TRUE(dyn && dyn->SampleMaxLeft && dyn->SampleMaxRight);
    // The tangents, the zones and the figures of each foot, for the mirror check.
    std::array<std::array<zones::TAxis12, 2>, 2> tangents{};
    std::array<zones::TZone12Result, 2> figures{};
    std::array<decltype(TZone12View::grid), 2> grids{};
    for (const TFoot foot : {tfLeft, tfRight}) {
        SCOPED_TRACE(foot == tfLeft ? "left foot" : "right foot");
        (foot == tfLeft ? fmAnaZone->B_LeftFoot : fmAnaZone->B_RightFoot)->click();
        QCoreApplication::processEvents();
        const TZone12View& v = fmAnaZone->Zone12->View;
        ASSERT_EQ(v.foot, foot);
        ASSERT_TRUE(v.result.ok);
        const TSample& max = foot == tfLeft ? *dyn->SampleMaxLeft : *dyn->SampleMaxRight;
        // The zones a healthy foot loads at some time of the step hold force on the maximum
        // image: the whole heel (1, 2, 3), the lateral midfoot (4), the metatarsal heads (7, 8,
        // 9) and the toes (10, 11, 12); only the central and medial midfoot, under the arch,
        // may stay off the ground.
        for (const int z : {1, 2, 3, 4, 7, 8, 9, 10, 11, 12})
            EXPECT_GE(v.result.resGlobaux[0][std::size_t(z - 1)], 1.0) << "force (%) of zone " << z;
        // The toes in the toe zones, the metatarsal heads in the forefoot zones: the print's
        // first row among the toes, the step's peak (under the heads) in the forefoot.
        const auto zoneOf = [&](int x, int y) {
            const std::int32_t index = y * max.NbrCptX + x;
            for (int z = 0; z < zones::NB_ZONES12; ++z) {
                const auto& cells = v.result.cells[std::size_t(z)];
                if (std::find(cells.begin(), cells.end(), index) != cells.end()) return z + 1;
            }
            return 0;
        };
        const QRect front = Footprint(max);
        for (int x = 0; x < max.NbrCptX; ++x)
            if (max.Buffer[std::size_t(front.top() * max.NbrCptX + x)] >= CurFilter) {
                EXPECT_GE(zoneOf(x, front.top()), 10) << "toe tip at column " << x;
            }
        const TPointF peak = max.CalculeMax(TRect{0, 0, max.NbrCptX - 1, max.NbrCptY - 1});
        const int peakZone = zoneOf(int(peak.X), int(peak.Y));
        EXPECT_TRUE(peakZone >= 7 && peakZone <= 9) << "peak in zone " << peakZone;
        figures[foot == tfLeft ? 0 : 1] = v.result;
        grids[foot == tfLeft ? 0 : 1] = v.grid;

        // The tangents run along the print's edges: no loaded cell lies beyond them (half a
        // sensor allowed), and each touches the print (within a sensor) under the heel (the
        // rear 25 % of the print) and under the metatarsal heads (55 % to 80 % of the print
        // from the heel).
        const QRect print = Footprint(max);
        ASSERT_FALSE(print.isEmpty());
        const double length = print.height();
        const auto fromHeel = [&](int r) { return (print.bottom() + 1 - (r + 0.5)) / length; };
        for (const int axis : {1, 2}) {
            SCOPED_TRACE(axis == 1 ? "medial tangent" : "lateral tangent");
            const zones::TAxis12& a = v.axes.cc[std::size_t(axis)];
            tangents[foot == tfLeft ? 0 : 1][std::size_t(axis - 1)] = a;
            ASSERT_NE(a.y1, a.y2) << "a line along the foot, not across it";
            // Outwards: the medial side of the left foot and the lateral side of the right
            // foot are towards the last columns.
            const int out = (axis == 1) == (foot == tfLeft) ? 1 : -1;
            double heelGap = 1e9, headsGap = 1e9;
            for (int r = print.top(); r <= print.bottom(); ++r) {
                int edge = -1;
                for (int c = 0; c < max.NbrCptX; ++c)
                    if (max.Buffer[std::size_t(r) * std::size_t(max.NbrCptX) + std::size_t(c)] > CurFilter &&
                        (edge < 0 || out * (c - edge) > 0))
                        edge = c;
                if (edge < 0) continue;
                const double gap = out * (*ColumnAt(a, r) - edge); // below 0: the cell is beyond the line
                EXPECT_GE(gap, -0.5) << "row " << r << ": cell " << edge << " beyond the line (" << a.x1
                                     << ", " << a.y1 << ") - (" << a.x2 << ", " << a.y2 << ")";
                const double at = fromHeel(r);
                if (at <= 0.25) heelGap = std::min(heelGap, gap);
                if (at >= 0.55 && at <= 0.80) headsGap = std::min(headsGap, gap);
            }
            EXPECT_LE(heelGap, 1.0) << "touches the heel";
            EXPECT_LE(headsGap, 1.0) << "touches the metatarsal heads";
        }
    }
    // The right foot is the mirror of the left: so are its tangents, over the print's rows.
    const TSample& left = *dyn->SampleMaxLeft;
    const QRect print = Footprint(left);
    for (std::size_t axis = 0; axis < 2; ++axis)
        for (const int r : {print.top(), print.bottom()}) {
            const auto l = ColumnAt(tangents[0][axis], r), rr = ColumnAt(tangents[1][axis], r);
            if (!l || !rr) continue; // reported above
            EXPECT_NEAR(*rr, left.NbrCptX - 1 - *l, 0.5) << "axis " << axis + 1 << " at row " << r;
        }
    // Mirrored zones, cell for cell, and the same figures in the zone table.
    const int W = left.NbrCptX;
    for (std::size_t z = 0; z < std::size_t(zones::NB_ZONES12); ++z) {
        std::vector<std::int32_t> mirrored;
        for (const std::int32_t i : figures[1].cells[z])
            mirrored.push_back(i / W * W + (W - 1 - i % W));
        std::sort(mirrored.begin(), mirrored.end());
        std::vector<std::int32_t> cells = figures[0].cells[z];
        std::sort(cells.begin(), cells.end());
        EXPECT_EQ(cells, mirrored) << "zone " << z + 1;
    }
    EXPECT_EQ(grids[0], grids[1]) << "the zone table of each foot";
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The plates a step is taken on: every plate but the walkways.
INSTANTIATE_TEST_SUITE_P(Plates, HealthyStep,
                         ::testing::ValuesIn(std::begin(kPlateChoices),
                                             std::begin(kPlateChoices) + kStepPlateCount),
                         [](const testing::TestParamInfo<TPlateChoice>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
