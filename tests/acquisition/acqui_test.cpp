// The acquisition page end to end on simulated plates: each kind of measurement recorded
// through the page's own handlers, stored, and read back identical from the database; the
// day's examination; cancel, delete, faults of the plate; the layout and speed rules.
#include "model/inifile.h"
#include "page_fixture.h"
#include "results/openmeasurement.h"

#include "app/options/options.h"
#include "common/settings_files.h"
#include "devices/simspeedsensor.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// ---- Static ----

TEST_F(AcquiPageTest, StaticOnABoardStoresTheLiveFrameInTheDaysExamination) {
    BoardPlate(1515);
    MakePage();
    ASSERT_TRUE(page->B_New->isEnabled());
    page->ed_Note->setPlainText("appui bipodal");
    page->B_New->click();
    EXPECT_TRUE(page->Measuring());
    EXPECT_TRUE(page->B_Acqui->isEnabled());
    EXPECT_FALSE(page->B_New->isEnabled());
    EXPECT_EQ(busy, std::vector<bool>{true});
    // The day's examination was created (the current one is three days old).
    EXPECT_EQ(data->tExa->FieldByName("DATE_EXA").toDate(), QDate::currentDate());
    EXPECT_EQ(Count("EXAMEN"), 2);
    ASSERT_TRUE(WaitFor([&] { return page->FramesShown >= 2 && !page->SampleRT->IsEmpty(); }));
    const TSample live = *page->SampleRT;

    page->B_Acqui->click();
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }));
    ASSERT_TRUE(page->LastStored.isValid()) << prompts.join("|").toStdString();
    EXPECT_EQ(busy.back(), false);
    ASSERT_TRUE(OpenMeasurement().Static() && OpenMeasurement().Static()->sample);
    EXPECT_EQ(OpenMeasurement().Static()->sample->Buffer, live.Buffer);
    const QByteArray payload = TgAcquisition::Payload(*OpenMeasurement().Get());
    EXPECT_EQ(StoredPayload(page->LastStored), payload);
    EXPECT_EQ(data->tMes->AsString("TYPE"), "S");
    EXPECT_EQ(data->tMes->AsInteger("ID_PLA"), 1515);
    EXPECT_EQ(data->tMes->AsInteger("NBIMAGE"), 1);
    EXPECT_EQ(data->tMes->AsString("NOTE"), "appui bipodal");
    EXPECT_EQ(data->tMes->FieldByName("FK_EXA"), data->tExa->KeyValue());

    // A second measurement the same day goes into the same examination.
    page->B_New->click();
    ASSERT_TRUE(WaitFor([&] { return page->FramesShown >= 4; }));
    page->B_Acqui->click();
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }));
    EXPECT_EQ(Count("EXAMEN"), 2);
    EXPECT_EQ(Count("MESURE", "FK_EXA = ?", {data->tExa->KeyValue()}), 2);
}

TEST_F(AcquiPageTest, FortyByTwentyPlateTakesTwoHalves) {
    BoardPlate(1689, [] {
        TSimBoardConfig c;
        c.product = 89; // the board answers with its plate's minor code
        c.rows = 20;
        c.cols = 40;
        return c;
    }());
    MakePage();
    page->B_New->click();
    EXPECT_EQ(page->lAttente->text().trimmed(), "Attente pied gauche");
    ASSERT_TRUE(WaitFor([&] { return page->FramesShown >= 1 && !page->SampleRT->IsEmpty(); }));
    const TSample first = *page->SampleRT;
    page->B_Acqui->click();
    EXPECT_EQ(Count("MESURE"), 0);
    EXPECT_TRUE(page->Measuring());
    EXPECT_EQ(page->lAttente->text().trimmed(), "Attente pied droit");
    const qint64 shownBefore = page->FramesShown;
    ASSERT_TRUE(WaitFor([&] { return page->FramesShown >= shownBefore + 2; }));
    const TSample second = *page->SampleRT;
    page->B_Acqui->click();
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }));
    ASSERT_EQ(Count("MESURE"), 1);
    const auto expected = AssembleHalves(first, second);
    ASSERT_TRUE(OpenMeasurement().Static() && OpenMeasurement().Static()->sample);
    EXPECT_EQ(OpenMeasurement().Static()->sample->NbrCptX, 40);
    EXPECT_EQ(OpenMeasurement().Static()->sample->NbrCptY, 40);
    EXPECT_EQ(OpenMeasurement().Static()->sample->Buffer, expected->Buffer);
    EXPECT_EQ(StoredPayload(page->LastStored), TgAcquisition::Payload(*OpenMeasurement().Get()));
    EXPECT_EQ(data->tMes->AsInteger("ID_PLA"), 1689);
}

TEST_F(AcquiPageTest, StaticAveragingTakesThreeImagesAndBadDurationTextIsSaid) {
    BoardPlate(1515);
    MakePage();
    cancelParams = true; // the dynamic capture that follows a static in simple mode is declined
    TfmOptions options;
    fmOptions = &options;
    options.StatMoy->setChecked(true);
    options.StatTemps->setText("1");
    page->B_New->click();
    ASSERT_TRUE(WaitFor([&] { return page->FramesShown >= 1; }));
    page->B_Acqui->click();
    EXPECT_TRUE(page->Measuring()) << "measuring until the third image";
    EXPECT_FALSE(page->B_New->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }));
    ASSERT_TRUE(page->LastStored.isValid()) << prompts.join("|").toStdString();
    EXPECT_EQ(StoredPayload(page->LastStored), TgAcquisition::Payload(*OpenMeasurement().Get()));

    // "Annuler" during the averaging ends it: nothing stored, the page idle again.
    page->B_New->click();
    ASSERT_TRUE(WaitFor([&] { return page->FramesShown >= 3; }));
    page->B_Acqui->click();
    ASSERT_TRUE(page->Capturing());
    page->B_Cancel->click();
    EXPECT_FALSE(page->Measuring());
    EXPECT_FALSE(page->Capturing());
    EXPECT_TRUE(page->B_New->isEnabled());
    QTest::qWait(1200);
    EXPECT_EQ(Count("MESURE"), 1);

    options.StatTemps->setText("2,5 s");
    page->B_New->click();
    ASSERT_TRUE(WaitFor([&] { return page->FramesShown >= 3; }));
    page->B_Acqui->click();
    EXPECT_FALSE(page->Measuring());
    EXPECT_TRUE(page->B_New->isEnabled());
    EXPECT_TRUE(prompts.last().startsWith("Durée de la moyenne statique incorrecte"))
        << prompts.join("|").toStdString();
    EXPECT_EQ(Count("MESURE"), 1);
    fmOptions = nullptr;
}

// ---- Dynamic ----

TEST_F(AcquiPageTest, DynamicLeftThenRightEachConfirmed) {
    BoardPlate(1515);
    TAcqParams params;
    params.FreqAcq = 100;
    params.NbImgAcq = 30;
    params.DureeAcq = 300;
    MakePage(params);
    answers = {true, false, true, true, true, true}; // the first left foot is rejected
    page->B_NewClick(1);
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 60000)) << prompts.join("|").toStdString();
    EXPECT_EQ(paramTypes, std::vector<int>{1});
    const QStringList expected = {"Attente pied gauche", "L'acquisition est-elle correcte ?",
                                  "Attente pied gauche", "L'acquisition est-elle correcte ?",
                                  "Attente pied droit",  "L'acquisition est-elle correcte ?"};
    EXPECT_EQ(prompts, expected);
    ASSERT_TRUE(page->LastStored.isValid());
    ASSERT_TRUE(OpenMeasurement().Dynamic());
    EXPECT_EQ(OpenMeasurement().Dynamic()->SampleLeft.Count(), 24);
    EXPECT_EQ(OpenMeasurement().Dynamic()->SampleRight.Count(), 24);
    EXPECT_EQ(StoredPayload(page->LastStored), TgAcquisition::Payload(*OpenMeasurement().Get()));
    TDataTable& m = *data->tMes;
    EXPECT_EQ(m.AsString("TYPE"), "D");
    EXPECT_EQ(m.AsInteger("ID_PLA"), 1515);
    EXPECT_EQ(m.AsInteger("NBIMAGE"), 30);
    EXPECT_EQ(m.AsInteger("DUREE"), 300);
    EXPECT_EQ(m.AsInteger("FREQUENCE"), 100);
    // Both feet are brought to a common maximum: the highest cell is 255.
    EXPECT_EQ(std::max(OpenMeasurement().Dynamic()->SampleLeft.GetMax(),
                       OpenMeasurement().Dynamic()->SampleRight.GetMax()),
              255);
    // In simple mode the analysis page opens on the examination's static screen.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(staticScreens, 1);
}

TEST_F(AcquiPageTest, CancelDuringTheRightFootSavesNothing) {
    BoardPlate(1515);
    TAcqParams params;
    params.NbImgAcq = 30;
    MakePage(params);
    onPrompt = [this](const QString& text) {
        if (text == "Attente pied droit")
            QTimer::singleShot(150, page.get(), [this] { page->B_Cancel->click(); });
    };
    page->B_NewClick(1);
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 60000)) << prompts.join("|").toStdString();
    EXPECT_EQ(Count("MESURE"), 0);
    EXPECT_FALSE(page->LastStored.isValid());
    EXPECT_TRUE(page->B_New->isEnabled());
    EXPECT_FALSE(page->Capturing());
}

TEST_F(AcquiPageTest, UnpluggedBoardDuringACaptureIsReportedAndThePageStaysUsable) {
    BoardPlate(1515);
    TAcqParams params;
    params.NbImgAcq = 300; // three seconds: the plug is pulled meanwhile
    MakePage(params);
    onPrompt = [this](const QString& text) {
        if (text == "Attente pied gauche" && transport)
            QTimer::singleShot(300, page.get(), [this] { transport->Unplug(); });
    };
    page->B_NewClick(1);
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring() && !page->Capturing(); }, 60000))
        << prompts.join("|").toStdString();
    EXPECT_TRUE(prompts.filter("La plate-forme ne répond plus").size() == 1)
        << prompts.join("|").toStdString();
    EXPECT_EQ(Count("MESURE"), 0);
    EXPECT_FALSE(page->B_Cancel->isEnabled());
    EXPECT_TRUE(page->B_Test->isEnabled());
}

TEST_F(AcquiPageTest, StalledBoardSaysNothingWasRecordedAndCancelEnds) {
    TSimBoardConfig cfg;
    cfg.endsRecording = false;
    BoardPlate(1515, cfg);
    TAcqParams params;
    params.NbImgAcq = 20;
    MakePage(params);
    onPrompt = [this](const QString& text) {
        if (text.startsWith("Aucune image"))
            QTimer::singleShot(0, page.get(), [this] { page->B_Cancel->click(); });
    };
    page->B_NewClick(1);
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 60000)) << prompts.join("|").toStdString();
    EXPECT_EQ(prompts.filter("Aucune image").size(), 1);
    EXPECT_EQ(Count("MESURE"), 0);
    EXPECT_TRUE(page->B_New->isEnabled());
}

// ---- Posture ----

TEST_F(AcquiPageTest, PostureOnABoardRecordsForTheChosenDuration) {
    ASSERT_TRUE(StartPostureOnABoard());
    EXPECT_EQ(paramTypes, std::vector<int>{2});
    page->B_Acqui->click();
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 60000)) << prompts.join("|").toStdString();
    ASSERT_TRUE(page->LastStored.isValid()) << prompts.join("|").toStdString();
    ASSERT_TRUE(OpenMeasurement().Posture());
    EXPECT_GT(OpenMeasurement().Posture()->SampleList.Count(), 0);
    EXPECT_EQ(OpenMeasurement().Posture()->SampleList.GetMax(), 255); // rescaled on a plate
    EXPECT_EQ(StoredPayload(page->LastStored), TgAcquisition::Payload(*OpenMeasurement().Get()));
    EXPECT_EQ(data->tMes->AsString("TYPE"), "P");
    EXPECT_EQ(data->tMes->AsInteger("NBIMAGE"), 20);
    EXPECT_EQ(data->tMes->AsInteger("DUREE"), 1000);
    EXPECT_EQ(data->tMes->AsInteger("FREQUENCE"), 20);
}

TEST_F(AcquiPageTest, PostureSaveKeepsThePageServedAndRefusesEverythingElse) {
    ASSERT_TRUE(StartPostureOnABoard());
    // A timer of the GUI thread that fires at every pass of its events: while the page saves
    // it reads the page's state, stops again, asks for another capture, the podoscope and a
    // deletion, and closes the page.
    struct {
        int ticks = 0;
        bool cancelOn = true, acquiOn = true, leftBusy = false;
        QString wait;
    } during;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!page->Saving()) return;
        if (during.ticks++ == 0) {
            during.cancelOn = page->B_Cancel->isEnabled();
            during.acquiOn = page->B_Acqui->isEnabled();
            during.wait = page->lAttente->text().trimmed();
        }
        page->B_CancelClick();
        page->B_AcquiClick();
        page->B_TestClick();
        page->B_DelClick();
        page->close();
        // The main window stays locked on the page (no navigation, no closing) until the end.
        if (!page->Measuring() || busy.empty() || !busy.back()) during.leftBusy = true;
    });
    probe.start();
    page->B_Acqui->click();
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 60000)) << prompts.join("|").toStdString();
    probe.stop();
    EXPECT_GT(during.ticks, 0) << "the GUI thread waited on the save";
    EXPECT_FALSE(during.cancelOn);
    EXPECT_FALSE(during.acquiOn);
    EXPECT_FALSE(during.leftBusy);
    EXPECT_EQ(during.wait, "Traitement en cours ... Patientez");
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join("|").toStdString(); // nothing asked to delete
    // Stored once, whole, and the page idle again.
    ASSERT_TRUE(page->LastStored.isValid());
    EXPECT_FALSE(page->Saving());
    EXPECT_EQ(data->tMes->RecordCount(), 1);
    ASSERT_TRUE(OpenMeasurement().Posture());
    EXPECT_EQ(OpenMeasurement().Posture()->SampleList.GetMax(), 255); // prepared before it was stored
    EXPECT_EQ(StoredPayload(page->LastStored), TgAcquisition::Payload(*OpenMeasurement().Get()));
    EXPECT_EQ(data->tMes->AsInteger("NBIMAGE"), 20);
    EXPECT_FALSE(page->B_Cancel->isEnabled());
    EXPECT_TRUE(page->lAttente->text().isEmpty());
    EXPECT_TRUE(page->B_New->isEnabled());
}

// ---- Walkway and treadmill ----

std::vector<std::uint8_t> WalkFrame(int columns, int index) {
    std::vector<std::uint8_t> img(std::size_t(columns) * 64, 0);
    const int x = 4 + index % 40;
    for (int dy = 0; dy < 6; ++dy)
        for (int dx = 0; dx < 3; ++dx)
            img[std::size_t((20 + dy) * columns + x + dx)] = std::uint8_t(60 + index % 100);
    return img;
}

TEST_F(AcquiPageTest, WalkwayAndTreadmillRecordingsAreStoredAsTheirKind) {
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running);
        auto sim = std::make_shared<TSimMarvex>(82, 2);
        sim->Frame = [](int i) { return WalkFrame(128, i); };
        VendorPlate(1482, sim);
        TAcqParams params;
        params.FreqAcq = 100;
        params.NbImgAcq = 60;
        params.DureeAcq = 600;
        MakePage(params);
        tapisOn = running;
        manualVit = false;
        page->B_NewClick(5);
        ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 60000)) << prompts.join("|").toStdString();
        ASSERT_TRUE(page->LastStored.isValid()) << prompts.join("|").toStdString();
        // The measurement stays open as a load of the stored row gives it: a treadmill recording
        // is a running measurement.
        auto* open = dynamic_cast<TAcqRecording*>(OpenMeasurement().Get());
        ASSERT_TRUE(open);
        EXPECT_EQ(OpenMeasurement().Code(), running ? "R" : "T");
        EXPECT_EQ(open->SampleList.Count(), 60);
        EXPECT_EQ(StoredPayload(page->LastStored), TgAcquisition::Payload(*OpenMeasurement().Get()));
        EXPECT_EQ(data->tMes->AsString("TYPE"), running ? "R" : "T");
        EXPECT_EQ(data->tMes->AsInteger("ID_PLA"), 1482);
        EXPECT_EQ(data->tMes->IsNull("VITESSE"), !running);
        page.reset();
        delete fmType;
        delete fmProgress;
        fmType = nullptr;
        fmProgress = nullptr;
        ActivePlate->Release_Interface();
        ActivePlate.reset();
    }
    EXPECT_EQ(Count("MESURE"), 2);
}

// A walkway of firmware 2.00 or later records at 200 Hz whatever rate is asked, an older one
// at the rate asked: either way the measurement holds the images asked, at the rate asked, each
// the walkway's image of its moment.
TEST_F(AcquiPageTest, WalkwayRecordingHoldsTheImagesAskedAtTheRateAsked) {
    struct Case {
        bool recentFirmware;
        int asked, walkwayRate;
    };
    for (const Case c :
         {Case{false, 100, 100}, Case{true, 100, 200}, Case{true, 40, 200}, Case{true, 200, 200}}) {
        SCOPED_TRACE(testing::Message() << "firmware 2.00 " << c.recentFirmware << ", " << c.asked << " Hz");
        auto sim = std::make_shared<TSimMarvex>(82, 2);
        sim->Frame = [](int i) { return WalkFrame(128, i); };
        // Firmware 2.00, or 1.00.
        sim->Version.Bytes = {1, 2, 3, 1, 0, std::uint8_t(c.recentFirmware ? 2 : 1), 0, 0};
        VendorPlate(1482, sim);
        TAcqParams params;
        params.FreqAcq = c.asked;
        params.NbImgAcq = 60;
        params.DureeAcq = 60 * 1000 / c.asked;
        MakePage(params);
        tapisOn = false;
        manualVit = false;
        prompts.clear();
        page->B_NewClick(5);
        ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 60000)) << prompts.join("|").toStdString();
        ASSERT_TRUE(page->LastStored.isValid()) << prompts.join("|").toStdString();
        EXPECT_TRUE(prompts.isEmpty()) << prompts.join("|").toStdString();
        ASSERT_TRUE(data->tMes->Locate("PK_MES", page->LastStored));
        EXPECT_EQ(data->tMes->AsInteger("FREQUENCE"), c.asked);
        EXPECT_EQ(data->tMes->AsInteger("NBIMAGE"), 60);
        EXPECT_EQ(data->tMes->AsInteger("DUREE"), 60 * 1000 / c.asked);
        gTblAcquisition = data->tMes.get();
        const auto stored = TgAcquisition::GetAcqFromDB();
        const auto* track = dynamic_cast<const TAcqTrack*>(stored.get());
        ASSERT_TRUE(track);
        ASSERT_EQ(track->SampleList.Count(), 60);
        // Image k is the walkway's image of k / asked s (the page rescales the values).
        const int step = c.walkwayRate / c.asked;
        for (int k = 0; k < 60; ++k) {
            const std::vector<std::uint8_t> walkway = WalkFrame(128, k * step);
            const std::vector<std::uint8_t>& got = track->SampleList[k].Buffer;
            ASSERT_EQ(got.size(), walkway.size());
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(got[i] != 0, walkway[i] != 0) << "image " << k << ", cell " << i;
        }
        page.reset();
        delete fmType;
        delete fmProgress;
        fmType = nullptr;
        fmProgress = nullptr;
        ActivePlate->Release_Interface();
        ActivePlate.reset();
    }
}

TEST_F(AcquiPageTest, TreadmillReadoutCountsWithAnOpenedSensorAndKeepsItsSpeed) {
    // The sensor opened when the platform was configured, its continuous reading not started
    // by hand on the sensor page: the read-out starts it and keeps the speed the sensor page
    // shows (5 counts per 500 ms, default coefficients: 5.7 km/h).
    VendorPlate(1482, std::make_shared<TSimMarvex>(82, 2));
    TSimPavo box;
    box.Count = 5;
    TPavoSpeed sensor;
    ASSERT_TRUE(sensor.OpenComm(box.SlavePath(), 9600));
    MakePage();
    page->Hooks.SpeedSensor = [&sensor] { return &sensor; };
    page->Hooks.PavoCoefA = [] { return 0.5853; };
    page->Hooks.PavoCoefB = [] { return -0.1618; };
    tapisOn = true;
    manualVit = false;
    ASSERT_TRUE(WaitFor(
        [&] {
            page->tmTapisTimer();
            return page->edVitesse->text() == "5.7";
        },
        10000))
        << page->edVitesse->text().toStdString() << " " << box.Commands.join('|').toStdString();
    EXPECT_EQ(page->vitTapis, 5691);
    EXPECT_TRUE(box.Commands.contains("start_5"));
}

// The treadmill panel beside the notes stays within the page, whatever its size, with the
// debugging controls shown too.
TEST_F(AcquiPageTest, TreadmillPanelStaysWithinThePage) {
    auto sim = std::make_shared<TSimMarvex>(82, 2);
    VendorPlate(1482, sim);
    IniFileName = QStringLiteral("vantrid10.ini");
    testsettings::WriteSetting(ExePath, acqsettings::Debug, true);
    MakePage();
    page->Hooks.tapisIhm = [] { return true; };
    page->UpdatePlateState();
    ASSERT_TRUE(page->P_Vitesse->isVisible());
    for (const QSize size : {QSize(1300, 560), QSize(1366, 600), QSize(1100, 480), QSize(1900, 900)}) {
        page->resize(size);
        QCoreApplication::processEvents();
        for (QWidget* w : {static_cast<QWidget*>(page->cbPlateSolo), static_cast<QWidget*>(page->edVitesse),
                           static_cast<QWidget*>(page->udInterval)}) {
            const QRect r(w->mapTo(page->TabSheet1, QPoint(0, 0)), w->size());
            EXPECT_TRUE(page->TabSheet1->rect().contains(r))
                << w->objectName().toStdString() << " at " << r.y() << "+" << r.height() << " in "
                << page->TabSheet1->height() << " (page " << size.width() << "x" << size.height() << ")";
        }
    }
}

TEST_F(AcquiPageTest, NobodyWalkingShowsTheStartMessageAndSavesNothing) {
    auto sim = std::make_shared<TSimMarvex>(82, 2);
    sim->StallAfter = 0; // the walkway never counts an image
    VendorPlate(1482, sim);
    TAcqParams params;
    params.FreqAcq = 100;
    params.NbImgAcq = 300;
    MakePage(params);
    page->B_NewClick(5);
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 60000)) << prompts.join("|").toStdString();
    EXPECT_EQ(Count("MESURE"), 0);
    // The driver waits for the walk the recording's 3 s plus 20 s.
    EXPECT_TRUE(prompts.contains("Le patient doit commencer la marche avant 23 sec"))
        << prompts.join("|").toStdString();
}

// ---- Podoscope, cancel, delete, guard ----

TEST_F(AcquiPageTest, PodoscopeKeepsAcquisitionDisabledAndCancelReturnsToIdle) {
    BoardPlate(1515);
    MakePage();
    page->B_Test->click();
    EXPECT_TRUE(page->Measuring());
    EXPECT_FALSE(page->B_Acqui->isEnabled());
    EXPECT_TRUE(page->B_Cancel->isEnabled());
    EXPECT_EQ(page->TypeAcqui(), 3);
    ASSERT_TRUE(WaitFor([&] { return page->FramesShown >= 2; }));
    EXPECT_FALSE(page->pcAcquiChanging());
    EXPECT_EQ(prompts.back(), "Mode édition activé ... Vous devez valider ou annuler !");
    page->B_Cancel->click();
    EXPECT_FALSE(page->Measuring());
    EXPECT_TRUE(page->B_New->isEnabled());
    EXPECT_TRUE(page->pcAcquiChanging());
    EXPECT_FALSE(board->Streaming());
    EXPECT_EQ(Count("MESURE"), 0);
}

TEST_F(AcquiPageTest, DeleteActsOnTheMeasurementAskedAbout) {
    BoardPlate(1515);
    MakePage();
    OpenMeasurement().InitFromType("S");
    OpenMeasurement().Static()->sample = BlobFrame(48, 48, 10, 10, 100);
    const QVariant first = StoreMesure(*data, OpenMeasurement(), TMesKind::Static, {});
    const QVariant second = StoreMesure(*data, OpenMeasurement(), TMesKind::Static, {});
    ASSERT_TRUE(data->tMes->Locate("PK_MES", first));
    // The cursor moves before the user answers: the row asked about goes, not the other.
    answers = {true};
    page->Prompt = [this, first, second](const QString& text, TPromptKind, std::function<void(bool)> answer) {
        prompts << text;
        data->tMes->Locate("PK_MES", prompts.size() == 1 ? QVariant(second) : QVariant(first));
        QTimer::singleShot(0, page.get(), [answer] { answer(true); });
    };
    page->B_DelClick();
    ASSERT_TRUE(WaitFor([&] { return Count("MESURE") == 1; }));
    EXPECT_EQ(prompts, QStringList{"Voulez-vous supprimer cette mesure ?"});
    EXPECT_EQ(Count("MESURE", "PK_MES = ?", {second}), 1);
    // Cancel keeps the row.
    page->Prompt = [](const QString&, TPromptKind, std::function<void(bool)> answer) { answer(false); };
    page->B_DelClick();
    EXPECT_EQ(Count("MESURE"), 1);
}

TEST_F(AcquiPageTest, NoPlateLeavesNewDisabledAndCreatesNothing) {
    BoardPlate(1515);
    MakePage();
    int inits = 0;
    page->Hooks.InitPlate = [&inits] {
        ++inits;
        return false;
    };
    transport->Unplug();
    ActivePlate->InterfaceInitialized = false;
    page->B_NewClick(0);
    EXPECT_EQ(inits, 1);
    EXPECT_FALSE(page->Measuring());
    EXPECT_FALSE(page->B_New->isEnabled());
    EXPECT_EQ(Count("EXAMEN"), 1);
}

// ---- Pure rules ----

TEST(AcquiLayout, SquareWideAndTooLowPages) {
    // Square plate: side = min(w, height - top - 80).
    TAcquiLayout l = AcquiLayout({900, 700}, 48, 110, 16, 48, 48);
    EXPECT_EQ(l.image, QRect((900 - 572) / 2, 48, 572, 572));
    EXPECT_EQ(l.notes.bottom(), l.image.bottom());
    EXPECT_EQ(l.notes.width(), (900 - 572) / 2 - 32);
    // 64 x 32 keeps its 2:1 ratio.
    l = AcquiLayout({900, 700}, 48, 110, 16, 64, 32);
    EXPECT_EQ(l.image.size(), QSize(868, 434));
    EXPECT_EQ(l.notes.top(), 48 + 434 + 16);
    EXPECT_EQ(l.notes.left(), l.image.left());
    // Too low: shrinks keeping the ratio.
    l = AcquiLayout({900, 400}, 48, 110, 16, 64, 32);
    EXPECT_EQ(l.image.height(), 400 - 48 - 110 - 60);
    EXPECT_EQ(l.image.width(), l.image.height() * 2);
    // Tiny pages give empty, never negative, rectangles.
    for (const QSize s : {QSize(10, 10), QSize(0, 0), QSize(-5, 30)})
        for (const auto& [c, r] : {std::pair{48, 48}, std::pair{64, 32}, std::pair{0, 0}}) {
            l = AcquiLayout(s, 48, 110, 16, c, r);
            EXPECT_GE(l.image.width(), 0);
            EXPECT_GE(l.image.height(), 0);
            EXPECT_GE(l.notes.width(), 0);
            EXPECT_GE(l.notes.top(), 0);
        }
}

TEST(TreadmillSpeed, IsTheSpeedTheSensorPageShows) {
    // 5 counts every 500 ms with the default coefficients: the sensor page reads 5.7 km/h,
    // and a recording stores that speed, not a tenth of the count.
    const double page = PavoSpeedKmh(5, 500, 0.5853, -0.1618);
    EXPECT_EQ(QString::asprintf("%3.1f", page), "5.7");
    EXPECT_EQ(TreadmillSpeed(5, 500, 0.5853, -0.1618), 5691);
    // The same belt counted every 1.2 s: the same speed.
    EXPECT_EQ(TreadmillSpeed(12, 1200, 0.5853, -0.1618), 5691);
}

TEST(TreadmillSpeed, AcceptsStrictlyBetweenZeroAndTwentyFive) {
    // Counts per second (the count over its period) x A + B.
    EXPECT_EQ(TreadmillSpeed(249, 10000, 1, 0), 24900);
    EXPECT_FALSE(TreadmillSpeed(250, 10000, 1, 0));
    EXPECT_FALSE(TreadmillSpeed(0, 500, 1, 0));
    EXPECT_FALSE(TreadmillSpeed(-10, 500, 1, 0));
    EXPECT_EQ(TreadmillSpeed(4, 1000, 2, 0.5), 8500);
    EXPECT_EQ(TypedSpeed("8,5"), 8500);
    EXPECT_EQ(TypedSpeed(" 12.25 "), 12250);
    EXPECT_FALSE(TypedSpeed("vite"));
    EXPECT_FALSE(TypedSpeed(""));
    EXPECT_FALSE(TypedSpeed("25"));
    EXPECT_FALSE(TypedSpeed("-3"));
}

} // namespace
