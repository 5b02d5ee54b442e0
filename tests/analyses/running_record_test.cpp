// A treadmill run recorded end to end: the walkway plate under the belt (a simulated plate
// playing a known gait) and the speed sensor (a simulated box on a pseudo-terminal) through
// the acquisition page, stored, then opened through the measurement browser in the raw,
// global and per-step running views; and two of its steps converted to a dynamic measurement
// stored through the acquisition page and read back from the database.
#include "acquisition/page_fixture.h"
#include "acquisition/platesimulation.h"
#include "acquisition/savemesure.h"
#include "acquisition/xacqdyn.h"
#include "analyses/anamrvx.h"
#include "analyses/anarun.h"
#include "analyses/forms.h"
#include "analyses/ports.h"
#include "analysis/forms.h"
#include "analysis/host_rig.h"
#include "app/records/loadmesure.h"
#include "devices/simspeedsensor.h"
#include "devices/speedsensor.h"
#include "model/restrack.h"
#include "program/analysesports.h"
#include "results/openmeasurement.h"
#include "results/runview.h"
#include "running_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>

#include <optional>

namespace {

class RunningRecorded : public AcquiPageTest {
protected:
    void TearDown() override {
        rig.Release();
        if (expertBefore) modeExpert = *expertBefore;
        AnalysesPorts = {}; // wired on this test's page
        AcquiPageTest::TearDown();
    }
    // The stored measurement `key` through the browser into the running views (expert mode).
    void OpenInRunningViews(const QVariant& key) {
        expertBefore = modeExpert;
        modeExpert = true;
        rig.Make(*data, errors, [this](TfmAnalyse& h) { screen = AddRunningScreens(h, OpenMeasurement()); });
        ASSERT_TRUE(data->tMes->Locate("PK_MES", key));
        ASSERT_TRUE(load->ChangeMesure(true));
        QApplication::processEvents();
    }

    std::unique_ptr<TfmAnalyse> host;
    std::unique_ptr<TfmLoad> load;
    QStringList errors;
    TRunScreen* screen = nullptr;
    analysis_fixture::THostRig rig{host, load};
    std::optional<bool> expertBefore;
};

TEST_F(RunningRecorded, TreadmillFromThePlateAndSpeedSensorOpensInTheRunningViews) {
    InitMetrique(0, 0);
    // 6 km/h as the box counts it (60 / 10 x 1 + 0), the belt of the gait at the same speed.
    const auto g = runfixture::Treadmill(6, 150, 0.9f, 8);
    const TSampleList rec = gaitfixture::record(g);
    auto sim = std::make_shared<TSimMarvex>(82, 2);
    sim->Frame = [&rec](int i) {
        const TSample& s = rec.Get(std::clamp(i, 0, rec.Count() - 1));
        return s.Buffer;
    };
    VendorPlate(runfixture::kPlate, sim);
    TSimPavo box;
    box.Count = 3; // 3 counts per 500 ms: 6 km/h with the coefficients 1 and 0
    TPavoSpeed sensor;
    ASSERT_TRUE(sensor.OpenComm(box.SlavePath(), 9600));
    TAcqParams params;
    params.FreqAcq = g.Freq;
    params.NbImgAcq = rec.Count();
    params.DureeAcq = rec.Count() * 1000 / g.Freq;
    MakePage(params);
    ReadBeltSpeedFrom(sensor);
    if (HasFatalFailure()) return;
    EXPECT_EQ(page->vitTapis, 6000);
    page->B_NewClick(5);
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 60000)) << prompts.join("|").toStdString();
    ASSERT_TRUE(page->LastStored.isValid()) << prompts.join("|").toStdString();
    EXPECT_EQ(data->tMes->AsString("TYPE"), "R");
    const int vitesse = data->tMes->AsInteger("VITESSE");
    const QVariant key = page->LastStored;
    page.reset();

    // The stored measurement through the browser into the running views.
    ASSERT_NO_FATAL_FAILURE(OpenInRunningViews(key));
    ASSERT_EQ(host->CurAcq, taRunning);
    ASSERT_TRUE(OpenMeasurement().Running());
    EXPECT_EQ(OpenMeasurement().Running()->SampleList.Count(), rec.Count());
    EXPECT_EQ(screen->raw->edVitesse->text(), RunSpeedText(vitesse));
    host->B_RunPiste->click();
    ASSERT_TRUE(OpenMeasurement().Running()->Res && OpenMeasurement().Running()->Res->ResPas);
    if (vitesse == 6000) {
        // The sensor's speed lays the track out as the belt moved: every footprint found.
        EXPECT_EQ(OpenMeasurement().Running()->Res->ResPas->nbFullFeet, g.Steps);
        EXPECT_EQ(screen->glob->sgResults->rowCount(), g.Steps);
    }
    host->pcAnalyse->setCurrentIndex(7);
    QApplication::processEvents();
    EXPECT_TRUE(screen->pas->Filled()) << errors.join("|").toStdString();
    EXPECT_EQ(screen->pas->clbLeft->count() + screen->pas->clbRight->count(), g.Steps - 2);
    EXPECT_EQ(vitesse, 6000) << "the speed of the box";
}

// The simulated runner (the program's treadmill simulation: 170 steps a minute, 8 km/h, each
// foot down 70 % of a step, a flight between) on the walkway under the belt, recorded through
// the acquisition page at 100 Hz for 2 s (the 200 images the parameters allow), the belt
// speed from the simulated sensor: the running views find both feet, give back the runner's
// cadence and its contact and flight times.
TEST_F(RunningRecorded, TheSimulatedRunnerIsMeasuredBackFromATwoSecondCapture) {
    InitMetrique(0, 0);
    CurFilter = 5;
    TPlateSimulation simulation;
    const TSimGait gait = simulation.Gait;
    // The runner's weight on the examination gives the pressures and forces.
    data->tExa->Edit();
    data->tExa->SetField("POIDS", int(gait.WeightKg));
    data->tExa->SetField("DATE_EXA", QDate::currentDate());
    data->tExa->Post();
    ASSERT_TRUE(simulation.Prepare(runfixture::kPlate, 0, true));
    ActivePlate = TPlateFactory(runfixture::kPlate);
    ASSERT_EQ(ActivePlate->init_interface(), PAS_ERREUR);
    needCalibration = false;
    TPavoSpeed sensor;
    ASSERT_TRUE(sensor.OpenComm(simulation.SpeedSensorPort(), 9600));
    TAcqParams params;
    params.FreqAcq = 100;
    params.DureeAcq = 2000;
    params.NbImgAcq = 200;
    MakePage(params);
    ASSERT_NO_FATAL_FAILURE(ReadBeltSpeedFrom(sensor));
    page->Hooks.PavoCoefA = [] { return TPlateSimulation::kSensorCoefA; };
    page->Hooks.PavoCoefB = [] { return TPlateSimulation::kSensorCoefB; };
    page->tmTapisTimer();
    page->B_NewClick(5);
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 60000)) << prompts.join("|").toStdString();
    ASSERT_TRUE(page->LastStored.isValid()) << prompts.join("|").toStdString();
    EXPECT_EQ(data->tMes->AsString("TYPE"), "R");
    EXPECT_EQ(data->tMes->AsInteger("FREQUENCE"), 100);
    EXPECT_EQ(data->tMes->AsInteger("NBIMAGE"), 200);
    EXPECT_EQ(data->tMes->AsInteger("DUREE"), 2000);
    EXPECT_NEAR(data->tMes->AsInteger("VITESSE"), gait.SpeedKmh * 1000, 0.05 * gait.SpeedKmh * 1000);
    const QVariant key = page->LastStored;
    page.reset();

    ASSERT_NO_FATAL_FAILURE(OpenInRunningViews(key));
    ASSERT_TRUE(OpenMeasurement().Running());
    host->B_RunPiste->click();
    QApplication::processEvents();
    ASSERT_TRUE(OpenMeasurement().Running()->Res && OpenMeasurement().Running()->Res->ResPas);
    const TResTrack& track = *OpenMeasurement().Running()->Res->ResPas;
    const double stepS = 60.0 / gait.RunCadenceSpm, stanceMs = 700 * stepS, flightMs = 300 * stepS;
    const double frameMs = 10;

    // "Visu piste": the runner's cadence, one footprint per step, the feet in turn, each
    // footprint with its pressures and its force.
    bool ok = false;
    const double cadence = screen->glob->T_Cadence->text().replace(',', '.').toDouble(&ok);
    ASSERT_TRUE(ok) << screen->glob->T_Cadence->text().toStdString();
    EXPECT_NEAR(cadence, gait.RunCadenceSpm, 0.05 * gait.RunCadenceSpm);
    ASSERT_GE(track.nbFullFeet, 5);
    const TRunGlobView& glob = screen->glob->View;
    for (int k = 0; k < track.nbFullFeet; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NE(RunFootSide(track, k), RunFootSide(track, k + 1));
        for (int col = 1; col < 4; ++col)
            EXPECT_GT(screen->glob->sgResults->item(k, col)->text().toDouble(), 0)
                << screen->glob->sgResults->item(k, 0)->text().toStdString();
        double force = 0;
        for (std::size_t i = 1; i < glob.resFoot[std::size_t(k)].size(); ++i)
            force = std::max<double>(force, glob.resFoot[std::size_t(k)][i].Force);
        EXPECT_GT(force, 0.5 * gait.WeightKg * 9.81) << "a running step carries more than the body";
    }
    // Contact and flight of every step whose contact the capture holds whole.
    runfixture::ExpectContactsAndFlights(track, frameMs, stanceMs, flightMs);

    // "Analyse des pas": both feet listed; the means of the contact times and of the flights.
    host->pcAnalyse->setCurrentIndex(7);
    QApplication::processEvents();
    TfmAnaRunPas* pas = screen->pas;
    ASSERT_TRUE(pas->Filled()) << errors.join("|").toStdString();
    EXPECT_GT(pas->clbLeft->count(), 0);
    EXPECT_GT(pas->clbRight->count(), 0);
    const TRunCalculs& calculs = pas->View.calculs;
    EXPECT_TRUE(calculs.suspension);
    EXPECT_EQ(pas->L_Appuis->text(), calculs.supportLabel);
    EXPECT_NEAR(calculs.means[0][3], stanceMs, frameMs) << "left contact";
    EXPECT_NEAR(calculs.means[1][3], stanceMs, frameMs) << "right contact";
    EXPECT_NEAR(calculs.means[0][4], flightMs, frameMs) << "flight";
    // The means bars show those values.
    QAbstractBarSeries* bars = nullptr;
    for (QAbstractSeries* series : pas->chCalculs->chart()->series())
        if (auto* b = qobject_cast<QAbstractBarSeries*>(series)) bars = b;
    ASSERT_TRUE(bars);
    const auto shows = [bars](double v) {
        for (const QBarSet* set : bars->barSets())
            for (qsizetype i = 0; i < set->count(); ++i)
                if (set->at(i) == v) return true;
        return false;
    };
    EXPECT_TRUE(shows(calculs.means[0][3]));
    EXPECT_TRUE(shows(calculs.means[1][3]));
    EXPECT_TRUE(shows(calculs.means[0][4]));

    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

TEST_F(RunningRecorded, TwoStepsBecomeAStoredDynamicMeasurementAndTheViewsForgetTheRun) {
    InitMetrique(0, 0);
    CurFilter = 5;
    VendorPlate(runfixture::kPlate, std::make_shared<TSimMarvex>(82, 2));
    MakePage();
    WireDynamicConversion(); // as the start-up wires it, on this page
    const auto g = runfixture::Treadmill(10, 170, 0.7f, 8);
    const QVariant source = runfixture::SaveRun(*data, g, 10000, "tapis");
    const QString heure = data->tMes->AsString("HEURE");
    const int frames = OpenMeasurement().Running()->SampleList.Count();

    ASSERT_NO_FATAL_FAILURE(OpenInRunningViews(source));
    host->pcAnalyse->setCurrentIndex(7);
    QApplication::processEvents();
    TfmAnaRunPas* pas = screen->pas;
    ASSERT_TRUE(pas->Filled()) << errors.join("|").toStdString();
    EXPECT_TRUE(pas->B_Convert->isEnabled());
    host->InitNavigation(taRunning);
    EXPECT_TRUE(host->B_Convert->isEnabled()) << "the host's conversion command too";
    pas->B_Ana_Anime->click(); // animating when the run goes away
    ASSERT_TRUE(pas->timerAnime->isActive());

    // What the two chosen footprints must give, computed from the run before it is freed:
    // each foot squared to the plate's row count, brought to 255 and centred as the save does.
    const TResTrack& track = *OpenMeasurement().Running()->Res->ResPas;
    const int p1 = 3, p2 = 4;
    ASSERT_NE(RunFootSide(track, p1), RunFootSide(track, p2));
    const TSample& max = *OpenMeasurement().Running()->SampleMax;
    const int side = max.NbrCptY; // the squares' side
    TAcqDynamique expected;
    {
        TDynFeet feet = FootprintsToDyn(track, p1, p2, side, max.DimCptX, max.DimCptY);
        expected.SampleLeft = std::move(feet.Left);
        expected.SampleRight = std::move(feet.Right);
        RescaleFeet(expected, false);
        OrientFeet(expected, false, true);
    }
    const int leftFoot = RunFootSide(track, p1) == 0 ? p1 : p2;
    ASSERT_EQ(expected.SampleLeft.Count(), RunFootImages(track, leftFoot));

    // A cancelled choice converts nothing and keeps the run.
    int asked = -1;
    screen->ChooseFootprints = [&asked](int nb) {
        asked = nb;
        return std::vector<int>{};
    };
    pas->B_Convert->click();
    EXPECT_EQ(asked, 8);
    ASSERT_TRUE(OpenMeasurement().Running());
    EXPECT_TRUE(pas->Filled());
    EXPECT_FALSE(page->LastStored.isValid());

    screen->ChooseFootprints = [](int) { return std::vector<int>{3, 4}; };
    pas->B_Convert->click();
    const QVariant key = page->LastStored;
    ASSERT_TRUE(key.isValid()) << prompts.join("|").toStdString();
    EXPECT_NE(key, source);
    ASSERT_EQ(shown.size(), 1u) << "the new measurement is opened";
    EXPECT_EQ(shown[0], std::max(expected.SampleLeft.Count(), expected.SampleRight.Count()));

    // The views hold nothing of the freed run, and stepping them reads nothing of it.
    EXPECT_EQ(OpenMeasurement().Running(), nullptr);
    EXPECT_FALSE(pas->Filled());
    EXPECT_FALSE(pas->timerAnime->isActive());
    EXPECT_FALSE(pas->B_Convert->isEnabled());
    EXPECT_EQ(pas->clbLeft->count(), 0);
    EXPECT_EQ(screen->raw->SampleActif, nullptr);
    EXPECT_EQ(screen->glob->SampleActif, nullptr);
    EXPECT_FALSE(screen->glob->HasTrack());
    EXPECT_FALSE(screen->CanConvertToDyn());
    EXPECT_TRUE(screen->glob->View.resFoot.empty());
    pas->Navigate(3);
    pas->TimerTick();
    pas->ChartCursor(5);
    screen->raw->PointerMoved(QPoint(10, 10));
    screen->glob->PointerMoved(QPoint(10, 10));
    QImage probe(200, 100, QImage::Format_RGB32);
    probe.fill(Qt::black);
    const QImage blank = probe;
    screen->ImagePaint(probe, 1);
    EXPECT_EQ(probe, blank);

    // The stored row, read back by the loader: a dynamic measurement of the two steps.
    ASSERT_TRUE(data->tMes->Locate("PK_MES", key));
    EXPECT_EQ(data->tMes->AsString("TYPE"), "D");
    EXPECT_EQ(data->tMes->AsString("NOTE"), "Mesure extraite de " + heure);
    EXPECT_EQ(data->tMes->AsInteger("FREQUENCE"), g.Freq);
    EXPECT_EQ(data->tMes->AsInteger("NBIMAGE"),
              std::max(expected.SampleLeft.Count(), expected.SampleRight.Count()));
    gTblAcquisition = data->tMes.get();
    auto stored = TgAcquisition::GetAcqFromDB();
    auto* dyn = dynamic_cast<TAcqDynamique*>(stored.get());
    ASSERT_NE(dyn, nullptr);
    for (const auto& [got, want] : {std::pair{&dyn->SampleLeft, &expected.SampleLeft},
                                    std::pair{&dyn->SampleRight, &expected.SampleRight}}) {
        ASSERT_EQ(got->Count(), want->Count());
        ASSERT_GT(got->Count(), 0);
        for (int i = 0; i < got->Count(); ++i) {
            EXPECT_EQ(got->Get(i).NbrCptX, side);
            EXPECT_EQ(got->Get(i).NbrCptY, side);
            ASSERT_EQ(got->Get(i).Buffer, want->Get(i).Buffer) << "frame " << i;
        }
    }
    // The run itself is still stored as it was.
    ASSERT_TRUE(data->tMes->Locate("PK_MES", source));
    auto run = TgAcquisition::GetAcqFromDB();
    ASSERT_TRUE(dynamic_cast<TAcqRunning*>(run.get()));
    EXPECT_EQ(dynamic_cast<TAcqRunning&>(*run).SampleList.Count(), frames);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

TEST_F(RunningRecorded, TheSameStepOrTwoStepsOfOneSideInTheDialogAreRefused) {
    InitMetrique(0, 0);
    CurFilter = 5;
    VendorPlate(runfixture::kPlate, std::make_shared<TSimMarvex>(82, 2));
    MakePage();
    WireDynamicConversion(); // as the start-up wires it, on this page
    const auto g = runfixture::Treadmill(10, 170, 0.7f, 8);
    const QVariant source = runfixture::SaveRun(*data, g, 10000, "tapis");
    ASSERT_NO_FATAL_FAILURE(OpenInRunningViews(source));
    host->pcAnalyse->setCurrentIndex(7);
    QApplication::processEvents();
    TfmAnaRunPas* pas = screen->pas;
    ASSERT_TRUE(pas->Filled()) << errors.join("|").toStdString();
    ASSERT_GT(OpenMeasurement().Running()->Res->ResPas->nbFullFeet, 6)
        << "the dialog offers two boxes of numbers";

    // The step-selection dialog itself: the numbers typed in its two boxes, then "Convertir".
    const struct {
        const char *first, *second, *message;
    } refused[] = {{"4", "4", kMsgSameFootprintTwice}, {"3", "5", kMsgFootprintsSameSide}};
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        errors.clear();
        bool answered = false;
        QTimer::singleShot(0, [&answered, c] {
            auto* dialog = qobject_cast<TfmSaveMulti*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->ComboBox0->isVisibleTo(dialog));
            dialog->ComboBox0->setCurrentText(c.first);
            dialog->ComboBox1->setCurrentText(c.second);
            answered = true;
            dialog->btnSaveSel->click();
        });
        pas->B_Convert->click();
        EXPECT_TRUE(answered);
        EXPECT_EQ(errors, QStringList{QString::fromUtf8(c.message)});
        EXPECT_FALSE(page->LastStored.isValid()) << "nothing stored";
        ASSERT_TRUE(OpenMeasurement().Running()) << "the run stays";
        EXPECT_TRUE(pas->Filled());
    }
    EXPECT_EQ(Count("MESURE"), 1);
}

} // namespace
