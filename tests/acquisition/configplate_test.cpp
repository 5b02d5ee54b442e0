// The platform configuration dialog driven through its widgets against the simulated
// board, vendor plates, walkway and speed sensor.
#include "acq_fixture.h"

#include "acquisition/platesimulation.h"
#include "common/settings_files.h"
#include "devices/simboard.h"
#include "devices/simspeedsensor.h"
#include "devices/speedsensor.h"
#include "model/preferences.h"
#include "model/sample.h"
#include "model/samplelist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace acqtest;

namespace {

using ConfigPlate = AcqEnv;

// One row of choices with what the dialog must make of them. The fields carte to plateSolo are put
// into the dialog; code to name are read back from it, so a new row needs both halves.
struct ChoiceCase {
    int carte, matrice, itf;
    bool plateSolo;
    int code;
    int itfAfter; // interface choice after the mapping
    bool tapisIhm, tapisOn;
    const char* name;
};

TEST_F(ConfigPlate, ChoicesGiveTheirTypeCode) {
    // A code of 0 stands for a choice without a plate type, as for the TORVO15 and Z91 rows with
    // interface 2; the name is still given there. The "Tapis" rows share code 1482 with "Marvex
    // MINI", so the code alone does not tell a walkway: tapisIhm and the name do.
    const ChoiceCase cases[] = {
        {CARTE_TESSOR, 0, 0, false, 1374, 0, false, false, "R-Deck"},
        {CARTE_TESSOR, 1, 0, false, 1365, 0, false, false, "Cadeno"},
        {CARTE_TESSOR, 2, 0, false, 1370, 0, false, false, "R-Deck 30th"},
        {CARTE_TORVO15, 0, 0, false, 1519, 0, false, false, "R-Deck"},
        {CARTE_TORVO15, 1, 1, false, 1515, 1, false, false, "Cadeno"},
        {CARTE_TORVO15, 2, 0, false, 1521, 0, false, false, "R-Deck 30th"},
        {CARTE_TORVO15, 1, 2, false, 0, 2, false, false, "Cadeno"},
        {CARTE_Z91, 0, 1, false, 1688, 1, false, false, "R-Deck"},
        {CARTE_Z91, 0, 2, false, 0, 2, false, false, "R-Deck"},
        {CARTE_MARVEX, 0, 0, false, 1482, 0, false, false, "Marvex MINI"},
        {CARTE_MARVEX, 1, 0, false, 1484, 0, false, false, "Marvex"},
        {CARTE_MARVEX, 2, 0, false, 1482, 0, true, true, "Tapis"},
        {CARTE_MARVEX, 2, 0, true, 1482, 0, true, false, "Tapis"},
        {CARTE_DRAVEL, 0, 0, false, 0, 0, false, false, "Equilon"},
        {CARTE_EQUILON, 0, 0, false, 902, 0, false, false, ""},
        {CARTE_PETIRA, 0, 1, false, 1689, 0, false, false, ""},
        {CARTE_TRIVANO, 0, 1, false, 1699, 0, false, false, ""},
    };
    // One dialog serves all the rows, so each row also checks that nothing sticks from the one
    // before: after the two "Tapis" rows the speed-sensor page has to disappear again for
    // CARTE_DRAVEL.
    TfmConfigPlate* d = CreateConfig(); // no settings file: nothing chosen, nothing initialised
    ASSERT_TRUE(d->showUI);
    ASSERT_FALSE(ActivePlate);
    d->show();
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "board " << c.carte << " matrix " << c.matrice << " interface " << c.itf);
        // Set ahead of the clicks so that it already holds when the choices are evaluated. It
        // decides between the two "Tapis" rows: with true the page is still offered (tapisIhm) but
        // tapisOn stays false.
        d->plateSolo = c.plateSolo;
        // The board goes first because changing it resets the matrix to 0; a matrix chosen earlier
        // would be lost.
        Choose(d->rgCarte, c.carte);
        EXPECT_EQ(d->rgMatrice->ItemIndex(), 0) << "a board change selects the first matrix";
        Choose(d->rgMatrice, c.matrice);
        Choose(d->rgInterface, c.itf);
        // This call comes before the other checks because the mapping may correct the interface:
        // the CARTE_PETIRA row clicks interface 1, gets 1689, and finds the choice back at 0.
        EXPECT_EQ(d->getTypePlateFromUI(), c.code);
        EXPECT_EQ(d->rgInterface->ItemIndex(), c.itfAfter);
        EXPECT_EQ(d->tapisIhm, c.tapisIhm);
        EXPECT_EQ(d->tapisOn, c.tapisOn);
        EXPECT_EQ(d->pcConfig->isTabVisible(1), c.tapisIhm) << "the speed-sensor page";
        EXPECT_EQ(d->getNameSoftFromUI(), QString::fromUtf8(c.name));
    }
}

TEST_F(ConfigPlate, MatrixChoicesFollowTheBoard) {
    TfmConfigPlate* d = CreateConfig();
    d->show();
    EXPECT_EQ(d->rgCarte->ItemIndex(), CARTE_TORVO15) << "design choice";
    EXPECT_EQ(d->rgInterface->ItemIndex(), 0);
    Choose(d->rgCarte, CARTE_MARVEX);
    EXPECT_EQ(d->rgMatrice->Items(), (QStringList{"1m", "1.5m", "tapis"}));
    Choose(d->rgCarte, CARTE_TRIVANO);
    EXPECT_EQ(d->rgMatrice->Items(), (QStringList{"40 x 60"}));
    Choose(d->rgCarte, CARTE_TORVO15);
    EXPECT_EQ(d->rgMatrice->Items(), (QStringList{"40 x 40", "48 x 48", "64 x 64"}));
    Choose(d->rgMatrice, 1);
    Choose(d->rgInterface, 1);
    // The caption joins board, matrix and interface for this board, but the parts vary: TESSOR
    // shows no interface, the walkway is just "Tapis" and PETIRA shows its board name alone.
    EXPECT_EQ(d->PlateCaption(), "TORVO15-48 x 48-WIFI");
    Choose(d->rgCarte, CARTE_TESSOR);
    // The matrix was "48 x 48" a moment ago; "40 x 40" appears because the board change went back
    // to the first entry.
    EXPECT_EQ(d->PlateCaption(), "TESSOR-40 x 40");
    Choose(d->rgCarte, CARTE_MARVEX);
    Choose(d->rgMatrice, 2);
    EXPECT_EQ(d->PlateCaption(), "Tapis");
    Choose(d->rgCarte, CARTE_PETIRA);
    EXPECT_EQ(d->PlateCaption(), "PETIRA");
}

// A saved board of -1 means none was chosen, which makes the dialog look for one while it is being
// constructed. The simulated board and the settings must therefore be in place before
// CreateConfig.
TEST_F(ConfigPlate, FirstStartDetectsAZ91BoardAndInitialisesSilently) {
    // A computer with a Z91 board on USB, and no board saved yet.
    TSimBoardConfig cfg;
    // The product number comes back in three places: as the saved Code 88, as the minor number in
    // the memo, and in the type code, where major 16 and minor 88 give 16 x 100 + 88 = 1688.
    cfg.product = 88;
    cfg.rows = cfg.cols = 40;
    UseSimulatedBoard(cfg);
    // The last argument turns the dialog's own simulation off, so the board is reached through the
    // driver's normal path, which UseSimulatedBoard has redirected.
    SaveChoices(-1, 0, 0, false);
    TfmConfigPlate* d = CreateConfig();
    EXPECT_EQ(Ini().ReadInteger("Plate", "Carte", -1), CARTE_Z91);
    EXPECT_EQ(Ini().ReadInteger("Plate", "Code", -1), 88);
    EXPECT_EQ(Ini().ReadString("Main", "ConfigPlate", QString()), "1") << "the platform menu offered";
    EXPECT_TRUE(ConfigPlateOK);
    EXPECT_FALSE(d->showUI);
    ASSERT_TRUE(ActivePlate);
    EXPECT_EQ(ActivePlate->typePF, 1688);
    EXPECT_TRUE(ActivePlate->InterfaceInitialized);
    EXPECT_EQ(d->TypePlateforme, 1688);
    EXPECT_TRUE(catcher->texts.isEmpty()) << catcher->texts.join('|').toStdString();
    EXPECT_TRUE(d->Memo1->toPlainText().startsWith("Init PF: 1; major 16; Minor 88"));
    EXPECT_EQ(d->getNameSoftFromUI(), "R-Deck");
    // The platform is named in the main window's title only, not after every window's title.
    EXPECT_NE(QGuiApplication::applicationDisplayName(), "R-Deck");
}

// Nothing found is no error: the dialog asks for the board.
TEST_F(ConfigPlate, NothingDetectedAsksForTheDialog) {
    SaveChoices(-1, 1, 0, false);
    UseSimulatedBoard(); // a first-generation board: not what the detection looks for
    SetVendorTransport(std::make_shared<TSimVendorTransport>()); // no plate there
    TfmConfigPlate* d = CreateConfig();
    EXPECT_TRUE(d->showUI);
    EXPECT_FALSE(ActivePlate);
    EXPECT_TRUE(catcher->texts.isEmpty()) << catcher->texts.join('|').toStdString();
    // The default of -5 differs from the -1 that means "no board", so the check would also notice
    // the dialog writing a -1.
    EXPECT_EQ(Ini().ReadInteger("Plate", "Carte", -5), -5) << "nothing written";
    EXPECT_FALSE(Ini().ValueExists("Main", "ConfigPlate"));
}

TEST_F(ConfigPlate, IncompleteChoicesAskForTheDialog) {
    // Board and matrix are valid; the missing interface alone is enough to leave the plate
    // uncreated and ask for the dialog.
    SaveChoices(CARTE_TORVO15, 1, -1);
    TfmConfigPlate* d = CreateConfig();
    EXPECT_TRUE(d->showUI);
    EXPECT_FALSE(ActivePlate);
    // The gap is shown as no selection rather than being filled with the first interface, so the
    // user has to decide.
    EXPECT_EQ(d->rgInterface->ItemIndex(), -1);
}

TEST_F(ConfigPlate, SettingsOfThePlatformAreRead) {
    // Leaving the interface open keeps any plate from being initialised, so the test sees the
    // effect of reading the settings and nothing else.
    SaveChoices(CARTE_TORVO15, 1, -1);
    testsettings::WriteSetting(home.path(), prefs::SleepTime, 0);
    testsettings::WriteSetting(home.path(), acqsettings::WifiSvrName, "plate_svr_7");
    testsettings::WriteSetting(home.path(), acqsettings::WifiSvrIp, "192.168.40.41");
    testsettings::WriteSetting(home.path(), acqsettings::Delai, 250);
    testsettings::WriteSetting(home.path(), acqsettings::RightSide, false);
    testsettings::WriteSetting(home.path(), acqsettings::ManualVit, true);
    TfmConfigPlate* d = CreateConfig();
    EXPECT_EQ(prefs::SleepTime, 1) << "0 or less becomes 1";
    EXPECT_EQ(acqsettings::WifiSvrName.Get(), "plate_svr_7");
    EXPECT_EQ(ipAddr, "192.168.40.41");
    EXPECT_EQ(d->delaiAcqui, 250);
    EXPECT_FALSE(d->rightSide);
    EXPECT_TRUE(d->manualVit);
    // This setting was not written above, so the value seen here is the default.
    EXPECT_FALSE(d->plateSolo);
}

// Every platform of the dialog runs on its simulated device.
struct SimCase {
    int carte, matrice, itf;
    // The sizes are cell counts as the driver reports them, columns first. They need not follow
    // the order of the dialog's caption: CARTE_TRIVANO offers "40 x 60" but its plate has 60 by 40
    // cells.
    int code, nbX, nbY;
};

TEST_F(ConfigPlate, EverySimulatedPlatformInitialises) {
    const SimCase cases[] = {
        {CARTE_TORVO15, 1, 0, 1515, 48, 48}, {CARTE_TORVO15, 0, 1, 1519, 40, 40},
        {CARTE_TORVO15, 2, 0, 1521, 64, 64}, {CARTE_Z91, 0, 1, 1688, 40, 40},
        {CARTE_PETIRA, 0, 0, 1689, 40, 20},  {CARTE_TRIVANO, 0, 0, 1699, 60, 40},
        {CARTE_TESSOR, 0, 0, 1374, 40, 40},  {CARTE_TESSOR, 1, 0, 1365, 48, 48},
        {CARTE_MARVEX, 0, 0, 1482, 128, 64}, {CARTE_MARVEX, 1, 0, 1484, 192, 64},
    };
    for (const SimCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "plate " << c.code << " interface " << c.itf);
        SaveChoices(c.carte, c.matrice, c.itf);
        TfmConfigPlate* d = CreateConfig();
        EXPECT_FALSE(d->showUI);
        EXPECT_TRUE(d->Simulation());
        ASSERT_TRUE(ActivePlate);
        EXPECT_EQ(ActivePlate->typePF, c.code);
        EXPECT_TRUE(ActivePlate->InterfaceInitialized);
        EXPECT_EQ(ActivePlate->GetNbCapX(), c.nbX);
        EXPECT_EQ(ActivePlate->GetNbCapY(), c.nbY);
        // This flag is global and outlives the dialog, so rows with interface 0 after a WiFi row
        // check that it is cleared again.
        EXPECT_EQ(interfaceWifi, c.itf == 1);
        // The catcher is not emptied between rows, so a message from one row makes the following
        // rows fail too; look at the first failing row.
        EXPECT_TRUE(catcher->texts.isEmpty()) << catcher->texts.join('|').toStdString();
        // The dialog must go before the next row: ActivePlate and fmConfigPlate are global, and
        // the next CreateConfig has to start without a plate left over from this row.
        delete d;
        EXPECT_FALSE(ActivePlate) << "the dialog frees the plate";
        EXPECT_EQ(fmConfigPlate, nullptr);
    }
}

TEST_F(ConfigPlate, SimulatedBoardRecordsAPassOverWifi) {
    SaveChoices(CARTE_TORVO15, 1, 1);
    CreateConfig();
    ASSERT_TRUE(ActivePlate && ActivePlate->InterfaceInitialized);
    TSampleList rec;
    ASSERT_EQ(ActivePlate->createDynamicCapture(taDynamic, 100, 20, rec), 1);
    // Fatal on purpose, since rec[0] below needs at least one recorded frame.
    ASSERT_GT(rec.Count(), 0);
    // The first frame must match the board's own image cell for cell after its trip over the WiFi
    // path. The 48 x 48 size belongs to matrix 1, and the 20 is the same value that was given to
    // the capture.
    EXPECT_EQ(rec[0].Buffer, TSimBoard::PassImage(0, 20, 48, 48));
}

TEST_F(ConfigPlate, EquilonIsRefusedAsAMissingPlate) {
    SaveChoices(CARTE_EQUILON, 0, 0);
    TfmConfigPlate* d = CreateConfig();
    EXPECT_EQ(d->TypePlateforme, 902);
    // Passes both when no plate exists and when one exists without being initialised; the test
    // does not settle which.
    EXPECT_FALSE(ActivePlate && ActivePlate->InterfaceInitialized);
    EXPECT_EQ(catcher->texts, QStringList{"Plate-forme podo absente ou défectueuse !"});
}

TEST_F(ConfigPlate, AbsentPlateIsReportedAndLeftUninitialised) {
    SaveChoices(CARTE_TORVO15, 1, 0, false);
    TSimBoardConfig silent;
    // The board is there but never replies, so initialisation fails in the driver and not in the
    // choice of a type.
    silent.answers = false;
    UseSimulatedBoard(silent);
    TfmConfigPlate* d = CreateConfig();
    // The choices are complete, so a failed initialisation is reported by a message and does not
    // make the dialog ask to be shown.
    EXPECT_FALSE(d->showUI);
    ASSERT_TRUE(ActivePlate) << "the new driver stays";
    EXPECT_FALSE(ActivePlate->InterfaceInitialized);
    EXPECT_EQ(catcher->texts, QStringList{"Plate-forme podo absente ou défectueuse !"});
}

TEST_F(ConfigPlate, DialogReplacesThePlateAndSavesTheChoices) {
    SaveChoices(CARTE_TORVO15, 1, 0);
    TfmConfigPlate* d = CreateConfig();
    ASSERT_TRUE(ActivePlate && ActivePlate->typePF == 1515);
    // A weak pointer watches the board without owning it. A shared pointer here would keep the
    // board alive and the expired() check below could not succeed.
    const std::weak_ptr<TSimBoard> oldBoard = d->SimulatedDevices()->Board;
    // The clicks are queued before ShowModal, because that call does not return until the dialog
    // is closed.
    WhenShown<TfmConfigPlate>(d, [](TfmConfigPlate* dlg) {
        Choose(dlg->rgMatrice, 2);
        QTest::mouseClick(dlg->B_Init, Qt::LeftButton);
    });
    // The result tells how the dialog ended: 1 after B_Init succeeded, 2 after B_Cancel.
    EXPECT_EQ(d->ShowModal(), 1);
    EXPECT_EQ(catcher->texts, QStringList{"Opération réussie..."});
    ASSERT_TRUE(ActivePlate);
    EXPECT_EQ(ActivePlate->typePF, 1521);
    EXPECT_TRUE(ActivePlate->InterfaceInitialized);
    EXPECT_TRUE(oldBoard.expired()) << "the old plate and its board were freed";
    EXPECT_EQ(Ini().ReadInteger("Plate", "Matrice", -1), 2);
    EXPECT_EQ(Ini().ReadInteger("Plate", "Carte", -1), CARTE_TORVO15);
    EXPECT_EQ(Ini().ReadInteger("Plate", "Interface", -1), 0);
}

TEST_F(ConfigPlate, NewcomerChoosesTheSimulationInTheDialog) {
    testsettings::WriteSetting(home.path(), acqsettings::Matrice, -1); // a settings file without choices
    TfmConfigPlate* d = CreateConfig();
    ASSERT_TRUE(d->showUI);
    WhenShown<TfmConfigPlate>(d, [](TfmConfigPlate* dlg) {
        ClickIndicator(dlg->chkSimulation);
        Choose(dlg->rgCarte, CARTE_TORVO15);
        Choose(dlg->rgMatrice, 1);
        Choose(dlg->rgInterface, 0);
        // The picture is taken before B_Init is clicked, while the dialog is still open with all
        // the choices made.
        WriteGolden(dlg, "fmConfigPlate.png");
        QTest::mouseClick(dlg->B_Init, Qt::LeftButton);
    });
    EXPECT_EQ(d->ShowModal(), 1);
    ASSERT_TRUE(ActivePlate && ActivePlate->InterfaceInitialized);
    EXPECT_TRUE(Ini().ReadBool("Plate", "Simulation", false));
    // Deleting the dialog frees its plate, so the plate found after the second CreateConfig can
    // only come from the saved settings.
    delete d;
    // The next start initialises the same simulated platform without a word.
    d = CreateConfig();
    EXPECT_FALSE(d->showUI);
    EXPECT_TRUE(ActivePlate && ActivePlate->InterfaceInitialized && ActivePlate->typePF == 1515);
}

TEST_F(ConfigPlate, CancelKeepsThePlate) {
    SaveChoices(CARTE_TORVO15, 1, 0);
    TfmConfigPlate* d = CreateConfig();
    // Kept just to compare identity: an equal type code would not reveal a plate that was freed
    // and built anew.
    TPlate* before = ActivePlate.get();
    WhenShown<TfmConfigPlate>(d,
                              [](TfmConfigPlate* dlg) { QTest::mouseClick(dlg->B_Cancel, Qt::LeftButton); });
    EXPECT_EQ(d->ShowModal(), 2);
    EXPECT_EQ(ActivePlate.get(), before);
    EXPECT_TRUE(ActivePlate->InterfaceInitialized);
}

TEST_F(ConfigPlate, TreadmillOpensTheSimulatedSpeedSensorAndShowsTheSpeed) {
    SaveChoices(CARTE_MARVEX, 2, 0);
    TfmConfigPlate* d = CreateConfig();
    ASSERT_TRUE(ActivePlate && ActivePlate->InterfaceInitialized);
    EXPECT_TRUE(d->tapisOn);
    EXPECT_TRUE(d->pcConfig->isTabVisible(1));
    ASSERT_TRUE(d->pavo);
    EXPECT_TRUE(d->pavo->comPort->FOpen);
    // The port name is made up at run time by the simulated sensor, so the test asks for it
    // instead of expecting a fixed text.
    const QString port = d->SimulatedDevices()->SpeedSensorPort();
    EXPECT_EQ(d->cbPorts->currentText(), port);
    EXPECT_TRUE(d->MemoTapis->toPlainText().contains("Port ouvert " + port));
    EXPECT_FALSE(Ini().ValueExists("Plate", "PortTapis")) << "a pseudo-terminal is not remembered";

    d->pcConfig->setCurrentIndex(1);
    d->show();
    QTest::mouseClick(d->B_Start, Qt::LeftButton);
    EXPECT_EQ(d->tmTapis->interval(), 300);
    // The belt of the simulated patient (8 km/h by default): 7 counts per 500 ms,
    // 7 x 1000 / 500 x 0.5853 - 0.1618 = 8.03 km/h.
    ASSERT_TRUE(PumpUntil([d] { return !d->lVit->text().isEmpty(); }));
    EXPECT_EQ(d->lVit->text(), "8.0");
    EXPECT_TRUE(d->lOK->text().startsWith("ok "));
    WriteGolden(d, "fmConfigPlate_tapis.png");
    QTest::mouseClick(d->B_Stop, Qt::LeftButton);
    EXPECT_FALSE(d->tmTapis->isActive());
    QTest::mouseClick(d->B_Reset, Qt::LeftButton);
    // The memo grows with every action, so endsWith looks at the latest entry. The reset is
    // clicked before B_Close, while the port is still open.
    EXPECT_TRUE(d->MemoTapis->toPlainText().endsWith(" reset ok"));
    QTest::mouseClick(d->B_Close, Qt::LeftButton);
    EXPECT_TRUE(d->MemoTapis->toPlainText().endsWith("Port fermé " + port));
    d->hide();
}

// The speed sensor's maintenance buttons speak French, and the two stop buttons say which
// reading they stop.
TEST_F(ConfigPlate, SpeedSensorButtonsHaveFrenchCaptions) {
    SaveChoices(CARTE_MARVEX, 2, 0);
    TfmConfigPlate* d = CreateConfig();
    const std::pair<QPushButton*, const char*> captions[] = {
        {d->B_Open, "Ouvrir"},
        {d->B_Close, "Fermer"},
        {d->B_Start, "Démarrer"},
        {d->B_Stop, "Arrêter"},
        {d->B_Reset, "Réinitialiser"},
        {d->B_StartRead, "Compter"},
        {d->B_StopRead, "Arrêter le comptage"},
    };
    for (const auto& [button, caption] : captions)
        EXPECT_EQ(button->text(), QString::fromUtf8(caption)) << button->objectName().toStdString();
    QString intervalCaption;
    // The label is found through the field it belongs to. If no label has udInterval as its buddy,
    // the caption stays empty and the check below fails.
    for (QLabel* l : d->TS_Tapis->findChildren<QLabel*>())
        if (l->buddy() == d->udInterval) intervalCaption = l->text();
    EXPECT_EQ(intervalCaption, "Intervalle de lecture");
}

TEST_F(ConfigPlate, OnlyAPortThatAnswersAsTheSensorIsSaved) {
    TSimPavo impostor, sensor;
    impostor.InitAnswer = "hello\r"; // a device, but not the speed sensor
    SaveChoices(CARTE_TORVO15, 1, -1, false);
    // The saved port opens but gives the wrong answer, so the search has to move on to the other
    // entries and replace the saved value with the port of the real sensor.
    testsettings::WriteSetting(home.path(), acqsettings::PortTapis, impostor.SlavePath());
    TfmConfigPlate* d = CreateConfig();
    d->cbPorts->addItems({impostor.SlavePath(), sensor.SlavePath()});
    ASSERT_TRUE(d->InitVitesseTapis(false));
    EXPECT_EQ(Ini().ReadString("Plate", "PortTapis", ""), sensor.SlavePath());
    EXPECT_EQ(d->cbPorts->currentText(), sensor.SlavePath());
    EXPECT_TRUE(d->pavo->comPort->FOpen);
    EXPECT_TRUE(catcher->texts.isEmpty());
}

TEST_F(ConfigPlate, NoSensorAnsweringKeepsTheSavedPortAndSaysSo) {
    TSimPavo impostor;
    impostor.InitAnswer = "hello\r";
    SaveChoices(CARTE_TORVO15, 1, -1, false);
    // Two kinds of failure are combined: the saved port cannot be opened at all, and the listed
    // one opens but answers wrongly. Neither may overwrite the setting.
    testsettings::WriteSetting(home.path(), acqsettings::PortTapis, "/dev/nonexistent-port");
    TfmConfigPlate* d = CreateConfig();
    d->cbPorts->addItem(impostor.SlavePath());
    EXPECT_FALSE(d->InitVitesseTapis(true));
    EXPECT_EQ(Ini().ReadString("Plate", "PortTapis", ""), "/dev/nonexistent-port");
    EXPECT_EQ(catcher->texts, QStringList{"Connexion tapis absente ou défectueuse !"});
    // The memo begins with the opening error, which shows that the saved port was tried before the
    // listed one.
    EXPECT_TRUE(d->MemoTapis->toPlainText().startsWith("Erreur ouvert. "));
}

} // namespace
