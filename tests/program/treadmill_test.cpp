// A run on the treadmill recorded as the practitioner records it: the walkway under the belt
// and its speed sensor chosen in the platform dialog (the simulated devices), a patient,
// "Nouveau", "Dynamique option vidéo", the parameters dialog, "Ok"; then the measurement opened
// through the browser into the running views.
#include "acquisition/acq_fixture.h"
#include "acquisition/configplate.h"
#include "acquisition/paramacq.h"
#include "analyses/anarun.h"
#include "analyses/running_fixture.h"
#include "analysis/analyse.h"
#include "app/options/options.h"
#include "devices/simfeet.h"
#include "devices/speedsensor.h"
#include "model/acquisitionsettings.h"
#include "model/restrack.h"
#include "program_fixture.h"
#include "results/openmeasurement.h"
#include "results/runview.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>

#include <cmath>

namespace {

struct TRunCase {
    double kmh;   // the belt's speed, and the runner's
    QString rate; // the rate chosen in the parameters dialog
    int freq;     // in images a second
};

std::ostream& operator<<(std::ostream& os, const TRunCase& c) {
    return os << c.kmh << " km/h at " << c.freq << " Hz";
}

class TreadmillRun : public ::testing::TestWithParam<TRunCase>, protected TProgramFolder {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        testsettings::WriteSetting(home.path(), acqsettings::SimSpeed, GetParam().kmh);
        Open(CARTE_MARVEX, 2); // "tapis": the walkway under the belt, with its speed sensor
    }
    void TearDown() override { Close(); }
};

TEST_P(TreadmillRun, TheSimulatedRunnerIsMeasuredBackFromTheLongestCapture) {
    const TRunCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(fmConfigPlate->tapisOn);
    acqtest::MessageCatcher boxes;
    fmAcqui->Prompt = [](const QString&, TPromptKind, std::function<void(bool)> answer) {
        QTimer::singleShot(0, fmAcqui, [answer] { answer(true); });
    };
    AddPatient("COUREUR", "Jean");
    const TSimGait gait = ReadSimGait(TfmOptions::MainIniFileName());
    // The day's examination with the runner's weight, which gives the pressures and forces.
    TDataTable& exa = *F_Data->tExa;
    exa.Append();
    exa.SetField("FK_PAT", F_Data->tPat->KeyValue());
    exa.SetField("DATE_EXA", QDate::currentDate());
    exa.SetField("POIDS", int(gait.WeightKg));
    exa.Post();
    modeExpert = true;
    fmVantriMain->ChargePageControl(kPageAcquisition);
    ASSERT_TRUE(fmAcqui->B_New->isEnabled());
    fmAcqui->B_New->click();
    ASSERT_TRUE(acqtest::PumpUntil([] { return fmType->isVisible(); }, 5000));
    acqtest::WhenShown<TfmParamAcq>(fmParamAcq, [c](TfmParamAcq* d) {
        ASSERT_GE(d->cbType->findText(c.rate), 0) << c.rate.toStdString();
        d->cbType->setCurrentIndex(d->cbType->findText(c.rate));
        // The longest the dialog takes at this rate.
        d->EditDuree->selectAll();
        QTest::keyClicks(d->EditDuree, QString::number(200 / c.freq));
        // The dialog says the longest duration at the rate before "Ok".
        EXPECT_EQ(d->labMax->text().toStdString(),
                  QStringLiteral("Durée maximale à %1 Hz : %2 s (200 images)")
                      .arg(c.freq)
                      .arg(200 / c.freq)
                      .toStdString());
        EXPECT_TRUE(acqtest::PumpUntil([d] { return d->btnOK->isEnabled(); }, 15000));
        d->btnOK->click();
    });
    ASSERT_TRUE(fmType->B_Dyn->isEnabled());
    fmType->B_Dyn->click();
    ASSERT_TRUE(WaitFor([] { return !fmAcqui->Measuring() && !fmAcqui->Capturing(); }, 60000));
    ASSERT_TRUE(fmAcqui->LastStored.isValid()) << boxes.texts.join('|').toStdString();
    const QVariant key = fmAcqui->LastStored;
    ASSERT_TRUE(F_Data->tMes->Locate("PK_MES", key));
    EXPECT_EQ(F_Data->tMes->AsString("TYPE"), "R");
    // The belt's speed: the box counts the belt's marks whole (a count is 0.16 m of belt), so
    // the speed is known to one count over the reports read since the belt took its speed, and
    // to 1 % once they are enough.
    const TPavoSpeed& box = *fmConfigPlate->pavo;
    ASSERT_GE(box.MeanReports(), 3);
    const double countKmh = fmConfigPlate->PavoCoefA * 1000.0 / box.periodMs / box.MeanReports();
    EXPECT_NEAR(F_Data->tMes->AsInteger("VITESSE"), c.kmh * 1000, 1000 * std::max(0.01 * c.kmh, countKmh))
        << box.MeanReports() << " reports";

    ASSERT_TRUE(fmLoad->ChangeMesure(true));
    fmVantriMain->ChargePageControl(kPageAnalyse);
    QCoreApplication::processEvents();
    auto* screen = fmAnalyse->findChild<TRunScreen*>();
    ASSERT_TRUE(screen);
    // The treadmill view opens on the recording's maximum image, with the whole trajectory.
    ASSERT_TRUE(OpenMeasurement().Running());
    EXPECT_EQ(fmAnalyse->CurImage, OpenMeasurement().Running()->SampleList.Count() + 1);
    fmAnalyse->B_RunPiste->click();
    QCoreApplication::processEvents();
    const TAcqRunning* run = OpenMeasurement().Running();
    ASSERT_TRUE(run && run->Res && run->Res->ResPas);
    const TResTrack& track = *run->Res->ResPas;
    const double stepS = 60.0 / gait.RunCadenceSpm, stanceMs = 700 * stepS, flightMs = 300 * stepS;
    const double frameMs = 1000.0 / c.freq;
    bool ok = false;
    const double cadence = screen->glob->T_Cadence->text().replace(',', '.').toDouble(&ok);
    ASSERT_TRUE(ok) << screen->glob->T_Cadence->text().toStdString();
    EXPECT_NEAR(cadence, gait.RunCadenceSpm, 0.05 * gait.RunCadenceSpm);
    // The footprints of the steps the capture holds (the first and last may be cut), the feet
    // in turn, each a foot long, with its force drawn (the pressures are scaled to the body's
    // weight on the heaviest image, so a whole step's peak is near the body's weight).
    const double seconds = 200.0 / c.freq;
    ASSERT_GE(track.nbFullFeet, int(seconds / stepS) - 1);
    const TRunGlobView& glob = screen->glob->View;
    for (int k = 0; k < track.nbFullFeet; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NE(RunFootSide(track, k), RunFootSide(track, k + 1));
        const TRect& r = track.rectFoot[std::size_t(k)];
        const double lengthMm = (r.Right - r.Left) * run->SampleMax->DimCptX;
        EXPECT_NEAR(lengthMm, gait.FootLengthMm, 0.35 * gait.FootLengthMm) << "a footprint a foot long";
        double force = 0;
        for (std::size_t i = 1; i < glob.resFoot[std::size_t(k)].size(); ++i)
            force = std::max<double>(force, glob.resFoot[std::size_t(k)][i].Force);
        if (k > 0 && k + 1 < track.nbFullFeet) {
            EXPECT_GT(force, 0.8 * gait.WeightKg * 9.81);
        }
    }
    // Contact and flight of every step the capture holds whole, within a frame.
    runfixture::ExpectContactsAndFlights(track, frameMs, stanceMs, flightMs);
    // "Analyse des pas" on the steps of each foot between the first and the last footprints:
    // two seconds hold them; one second holds two whole steps, too few, which it says.
    fmAnalyse->pcAnalyse->setCurrentIndex(7);
    QCoreApplication::processEvents();
    if (seconds >= 2) {
        EXPECT_TRUE(screen->pas->Filled()) << boxes.texts.join('|').toStdString();
        EXPECT_GT(screen->pas->clbLeft->count(), 0);
        EXPECT_GT(screen->pas->clbRight->count(), 0);
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString();
    } else {
        EXPECT_EQ(boxes.texts,
                  QStringList{QStringLiteral("Il faut au moins un passage Pied gauche / Pied droit")});
    }
}

// Every rate the walkway offers at the default belt speed, and the slow and fast belts.
INSTANTIATE_TEST_SUITE_P(Belt, TreadmillRun,
                         ::testing::Values(TRunCase{8, QStringLiteral("40 Hz"), 40},
                                           TRunCase{8, QStringLiteral("50 Hz"), 50},
                                           TRunCase{8, QStringLiteral("100 Hz"), 100},
                                           TRunCase{8, QStringLiteral("200 Hz"), 200},
                                           TRunCase{6.5, QStringLiteral("100 Hz"), 100},
                                           TRunCase{12, QStringLiteral("100 Hz"), 100},
                                           TRunCase{12, QStringLiteral("40 Hz"), 40}));

} // namespace
