// A treadmill run recorded end to end: the walkway plate under the belt (a simulated plate
// playing a known gait) and the speed sensor (a simulated box on a pseudo-terminal) through
// the acquisition page, stored, then opened through the measurement browser in the raw,
// global and per-step running views.
#include "acquisition/page_fixture.h"
#include "analyses/anarun.h"
#include "analysis/forms.h"
#include "analysis/host_rig.h"
#include "app/records/loadmesure.h"
#include "devices/simspeedsensor.h"
#include "devices/speedsensor.h"
#include "model/restrack.h"
#include "running_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

class RunningRecorded : public AcquiPageTest {};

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
    box.Count = 60;
    TPavoSpeed sensor;
    ASSERT_TRUE(sensor.OpenComm(box.SlavePath(), 9600));
    TAcqParams params;
    params.FreqAcq = g.Freq;
    params.NbImgAcq = rec.Count();
    params.DureeAcq = rec.Count() * 1000 / g.Freq;
    MakePage(params);
    page->Hooks.SpeedSensor = [&sensor] { return &sensor; };
    page->Hooks.PavoCoefA = [] { return 1.0; };
    page->Hooks.PavoCoefB = [] { return 0.0; };
    tapisOn = true;
    manualVit = false;
    // The page's speed readout: the box's count read through the driver before the capture
    // starts (the capture itself holds the page until it ends).
    sensor.startAcqui(500);
    ASSERT_TRUE(WaitFor([&] { return sensor.curSpeed > 0; }, 10000));
    page->tmTapisTimer();
    EXPECT_EQ(page->vitTapis, 6000);
    page->B_NewClick(5);
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 60000)) << prompts.join("|").toStdString();
    ASSERT_TRUE(page->LastStored.isValid()) << prompts.join("|").toStdString();
    EXPECT_EQ(data->tMes->AsString("TYPE"), "R");
    const int vitesse = data->tMes->AsInteger("VITESSE");
    const QVariant key = page->LastStored;
    page.reset();

    // The stored measurement through the browser into the running views.
    std::unique_ptr<TfmAnalyse> host;
    std::unique_ptr<TfmLoad> load;
    QStringList errors;
    TRunScreen* screen = nullptr;
    const bool expert = modeExpert;
    modeExpert = true;
    analysis_fixture::THostRig rig{host, load};
    rig.Make(*data, errors, [&screen](TfmAnalyse& h) { screen = AddRunningScreens(h); });
    ASSERT_TRUE(data->tMes->Locate("PK_MES", key));
    ASSERT_TRUE(load->ChangeMesure(true));
    QApplication::processEvents();
    ASSERT_EQ(host->CurAcq, taRunning);
    ASSERT_TRUE(gAcqRunning);
    EXPECT_EQ(gAcqRunning->SampleList.Count(), rec.Count());
    EXPECT_EQ(screen->raw->edVitesse->text(), RunSpeedText(vitesse));
    host->B_RunPiste->click();
    ASSERT_TRUE(gAcqRunning->Res && gAcqRunning->Res->ResPas);
    if (vitesse == 6000) {
        // The sensor's speed lays the track out as the belt moved: every footprint found.
        EXPECT_EQ(gAcqRunning->Res->ResPas->nbFullFeet, g.Steps);
        EXPECT_EQ(screen->glob->sgResults->rowCount(), g.Steps);
    }
    host->pcAnalyse->setCurrentIndex(7);
    QApplication::processEvents();
    EXPECT_TRUE(screen->pas->Filled()) << errors.join("|").toStdString();
    EXPECT_EQ(screen->pas->clbLeft->count() + screen->pas->clbRight->count(), g.Steps - 2);
    rig.Release();
    modeExpert = expert;
    EXPECT_EQ(vitesse, 6000) << "the speed of the box";
}

} // namespace
