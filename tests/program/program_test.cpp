// The program as it starts: the simulated board chosen in the settings, the windows created
// by the start-up, a patient, "Nouveau" and "Acquisition" on the acquisition page, and the
// static measurement found in the measurement browser.
#include "program_fixture.h"

#include <QAbstractItemModel>
#include <QTableView>

namespace {

TEST_F(Program, StaticMeasurementOfTheSimulatedBoardReachesTheBrowser) {
    ASSERT_EQ(st->OpenDatabase(), TVantriStartup::rsRun) << errors.join('\n').toStdString();
    st->CreateLoginWindows();
    ShowLogin = false;
    ASSERT_EQ(st->WaitLogin(), TVantriStartup::rsRun);
    ASSERT_TRUE(ActivePlate && ActivePlate->InterfaceInitialized) << "initialised by the splash";
    st->CreateForms();
    TfmVantriMain* main = fmVantriMain;
    main->ShowMessage = [](const QString&) {};
    st->ShowMain();
    ASSERT_TRUE(fmAcqui);
    EXPECT_EQ(main->Page(kPageAcquisition), fmAcqui);
    fmAcqui->Prompt = [](const QString&, TPromptKind, std::function<void(bool)> answer) { answer(true); };

    // A patient, then the acquisition page in expert mode.
    TDataTable& pat = *F_Data->tPat;
    pat.Append();
    pat.SetField("NOM", "LEGRAND");
    pat.SetField("PRENOM", "Paul");
    pat.Post();
    modeExpert = true;
    main->ChargePageControl(kPageAcquisition);
    ASSERT_TRUE(fmAcqui->B_New->isEnabled());
    fmAcqui->B_New->click();
    ASSERT_TRUE(fmType->isVisible());
    fmType->B_Stat->click();
    ASSERT_TRUE(fmAcqui->Measuring());
    EXPECT_FALSE(main->SV->isEnabled()) << "busy while measuring";
    EXPECT_TRUE(ShellHooks.EditInProgress());
    ASSERT_TRUE(WaitFor([] { return fmAcqui->FramesShown >= 2; }));
    fmAcqui->B_Acqui->click();
    ASSERT_TRUE(WaitFor([] { return !fmAcqui->Measuring(); }));
    EXPECT_TRUE(main->SV->isEnabled());
    ASSERT_TRUE(fmAcqui->LastStored.isValid());

    // The analysis page was asked for and the loader holds the new measurement.
    EXPECT_EQ(main->Pages->currentIndex(), kPageAnalyse);
    ASSERT_TRUE(gAcqStatique && gAcqStatique->sample);
    EXPECT_EQ(fmLoad->Analyse.CurIdMes.isValid() ? fmLoad->Analyse.CurIdMes : F_Data->tMes->KeyValue(),
              fmAcqui->LastStored);
    EXPECT_EQ(F_Data->tMes->AsString("TYPE"), "S");
    EXPECT_EQ(F_Data->tMes->AsInteger("ID_PLA"), 1515);
    EXPECT_EQ(F_Data->tExa->FieldByName("DATE_EXA").toDate(), QDate::currentDate());
    // The browser's measurement grid lists it.
    ASSERT_TRUE(fmLoad->dbgMesure->model());
    EXPECT_EQ(fmLoad->dbgMesure->model()->rowCount(), 1);
}

} // namespace
