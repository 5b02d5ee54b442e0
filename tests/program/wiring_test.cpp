// The program's own wiring: every hook between subsystems is set by the registrations main
// calls, and what each newly wired hook does is reached through the windows of the program.
#include "program_fixture.h"

#include "acquisition/paramacq.h"
#include "acquisition/ports.h"
#include "analyses/anarun.h"
#include "analyses/anascan.h"
#include "analyses/butterfly.h"
#include "analyses/isolevels.h"
#include "analyses/mosaic.h"
#include "analyses/ports.h"
#include "analysis/anadyn.h"
#include "analysis/analyse.h"
#include "analysis/anapost.h"
#include "analysis/ports.h"
#include "app/options/options.h"
#include "app/records/ports.h"
#include "app/records/practice.h"
#include "app/shell/login.h"
#include "compare/comparepage.h"
#include "compare/composerpage.h"
#include "compare/ports.h"
#include "exchange/ports.h"
#include "reports/ports.h"

#include "common/settings_files.h"
#include "model/preferences.h"
#include "model/sampledraw.h"
#include <utility>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// Works through ProgramHookStates, which gives one entry per hook, and UnsetHooks, which turns the
// entries left empty into text, one name to a line. Comparing that text with an empty string makes
// a failure print the names of the missing hooks.
TEST_F(Program, EveryHookOfTheProgramIsSet) {
    StartProgram();
    // A fatal assertion inside a called function leaves only that function, so the test has to ask
    // for it here. Without this return it would go on to use windows that a failed start never
    // created.
    if (HasFatalFailure()) return;
    const THookStates states = ProgramHookStates();
    // An empty list would give the next expectation nothing to check, and it would pass without
    // having looked at a single hook.
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(UnsetHooks(states), QString()) << "hooks left unset by the program's registrations:\n"
                                             << UnsetHooks(states).toStdString();
    for (const THookState& s : states)
        EXPECT_FALSE(s.name.isEmpty());
    // The 3-D view port is set even when it finds no view: the host's calls must be there.
    ASSERT_TRUE(fmAnalyse);
    const T3DView& view = fmAnalyse->View3D();
    EXPECT_TRUE(view.show && view.initialize && view.render && view.resetZoom)
        << "the analysis host's 3-D view";
    EXPECT_TRUE(fmAnalyse->pop3D->isEnabled());
}

// The counterpart of the test above: it shows that the list does report an empty hook. Two holders
// are emptied, a window and a ports object, and the expected text fixes the format: each name ends
// with a newline, and AnalysesPorts comes first although it was emptied last.
TEST_F(Program, TheHookListNamesAHookLeftUnset) {
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fmAcqui);
    fmAcqui->Hooks.InitPlate = nullptr;
    AnalysesPorts.IsoRedraw = nullptr;
    EXPECT_EQ(UnsetHooks(ProgramHookStates()),
              QStringLiteral("AnalysesPorts.IsoRedraw\nfmAcqui.Hooks.InitPlate\n"));
}

// Empties one hook, expects the list of unset hooks to be exactly its name, and puts it back.
template <class F> void ExpectNamedWhenUnset(const QString& name, std::function<F>& hook) {
    // The same expectations run for each hook in turn, so the trace puts the hook's name in the
    // failure message.
    SCOPED_TRACE(name.toStdString());
    // A hook that is already empty would prove nothing below. The assertion leaves only this
    // helper, so the caller still goes on to its next hook.
    ASSERT_TRUE(hook) << "set by the program";
    // The exchange empties the hook and hands its target to kept in one step; kept holds it until
    // it is moved back.
    std::function<F> kept = std::exchange(hook, nullptr);
    // Equality, not a search: a name missing from the list, a name tied to the wrong member and a
    // second empty hook all fail here.
    EXPECT_EQ(UnsetHooks(ProgramHookStates()), name + QLatin1Char('\n'));
    hook = std::move(kept);
    // Proves the hook is back. One left empty would also show up in the list of the following call
    // and blur its result.
    EXPECT_EQ(UnsetHooks(ProgramHookStates()), QString());
}

// Each call gives a hook twice, as the name the list must report and as the member itself. That
// ties the two together: an entry reading another member than its name says is caught, which a
// plain check that nothing is unset cannot do.
TEST_F(Program, EveryHolderNamesItsHookLeftUnset) {
    StartProgram();
    if (HasFatalFailure()) return;
    // The window holders are dereferenced in the calls below, so they must exist first; the ports
    // are plain objects and need no such check.
    ASSERT_TRUE(fmCompare && fmRapport && fmAnaScan && fmAnaRun && fmAnaRunGlob && fmAnaRunPas && fmAnalyse);
    ExpectNamedWhenUnset("fmRapport.ShowMessage", fmRapport->ShowMessage);
    ExpectNamedWhenUnset("AnalysesPorts.PrintScan", AnalysesPorts.PrintScan);
    ExpectNamedWhenUnset("fmAnaRun.SpeedStored", fmAnaRun->SpeedStored);
    ExpectNamedWhenUnset("fmAnaRunGlob.TrackChanged", fmAnaRunGlob->TrackChanged);
    ExpectNamedWhenUnset("AnalysesPorts.PrintRunSteps", AnalysesPorts.PrintRunSteps);
    ExpectNamedWhenUnset("fmAnaRunPas.Convert", fmAnaRunPas->Convert);
    ExpectNamedWhenUnset("AnalysesPorts.PrintButterfly", AnalysesPorts.PrintButterfly);
    ExpectNamedWhenUnset("AnalysesPorts.PrintMosaic", AnalysesPorts.PrintMosaic);
    ExpectNamedWhenUnset("AnalysesPorts.PrintZone", AnalysesPorts.PrintZone);
    ExpectNamedWhenUnset("AnalysesPorts.SaveAsDynamic", AnalysesPorts.SaveAsDynamic);
    ExpectNamedWhenUnset("AcquisitionPorts.ShowStaticScreen", AcquisitionPorts.ShowStaticScreen);
    ExpectNamedWhenUnset("AcquisitionPorts.ShowCaptureButterfly", AcquisitionPorts.ShowCaptureButterfly);
    ExpectNamedWhenUnset("AcquisitionPorts.AutoExport", AcquisitionPorts.AutoExport);
    ExpectNamedWhenUnset("AcquisitionPorts.SetBusy", AcquisitionPorts.SetBusy);
    ExpectNamedWhenUnset("AcquisitionPorts.NewExamen", AcquisitionPorts.NewExamen);
    ExpectNamedWhenUnset("AcquisitionPorts.BoardSendsOffsets", AcquisitionPorts.BoardSendsOffsets);
    ExpectNamedWhenUnset("AnalysisPorts.PrintMono", AnalysisPorts.PrintMono);
    ExpectNamedWhenUnset("AnalysisPorts.ExportSeries", AnalysisPorts.ExportSeries);
    ExpectNamedWhenUnset("AnalysisPorts.ShowIsoLevels", AnalysisPorts.ShowIsoLevels);
    ExpectNamedWhenUnset("AnalysisPorts.View3D", AnalysisPorts.View3D);
    ExpectNamedWhenUnset("AnalysisPorts.PrintSpecific.run", AnalysisPorts.PrintSpecific.run);
    ExpectNamedWhenUnset("ComparePorts.ShowIsoLevels", ComparePorts.ShowIsoLevels);
    ExpectNamedWhenUnset("AnalysisPorts.PrintVideo", AnalysisPorts.PrintVideo);
    ExpectNamedWhenUnset("ReportsPorts.HostPicture", ReportsPorts.HostPicture);
    ExpectNamedWhenUnset("ReportsPorts.VideoShown", ReportsPorts.VideoShown);
    ExpectNamedWhenUnset("ReportsPorts.DynamicFoot", ReportsPorts.DynamicFoot);
    ExpectNamedWhenUnset("RecordsPorts.PrintNotes", RecordsPorts.PrintNotes);
    ExpectNamedWhenUnset("RecordsPorts.SendPharmacy", RecordsPorts.SendPharmacy);
    ExpectNamedWhenUnset("RecordsPorts.NewMeasurement", RecordsPorts.NewMeasurement);
    ExpectNamedWhenUnset("RecordsPorts.SetNavigationEnabled", RecordsPorts.SetNavigationEnabled);
    ExpectNamedWhenUnset("RecordsPorts.ShowMeasurementBrowser", RecordsPorts.ShowMeasurementBrowser);
    ExpectNamedWhenUnset("RecordsPorts.FPIEditing", RecordsPorts.FPIEditing);
    ExpectNamedWhenUnset("RecordsPorts.StatUserFilterOn", RecordsPorts.StatUserFilterOn);
    ExpectNamedWhenUnset("ExchangePorts.Picture", ExchangePorts.Picture);
    ExpectNamedWhenUnset("ExchangePorts.Waiting", ExchangePorts.Waiting);
    ExpectNamedWhenUnset("ExchangePorts.ShowMessage", ExchangePorts.ShowMessage);
    ExpectNamedWhenUnset("ExchangePorts.DialogMessage", ExchangePorts.DialogMessage);
    ExpectNamedWhenUnset("ExchangePorts.ShowOnlineWaiting", ExchangePorts.ShowOnlineWaiting);
    ExpectNamedWhenUnset("ExchangePorts.SyncCurrentUser", ExchangePorts.SyncCurrentUser);
    // The hooks that may stay empty are listed with their reason.
    QStringList optional;
    // An entry with a text in its optional field may stay empty without being reported. The loop
    // below asks only that these four are among them, so a further optional hook does not break
    // the test.
    for (const THookState& s : ProgramHookStates())
        if (!s.optional.isEmpty()) optional << s.name;
    for (const char* name : {"fmCompare.SpacioWindowShown", "fmAnalyse.RunScreen.ChooseFootprints",
                             "fmAnaRunGlob.AskSpeed", "AnalysisPorts.PrintServes"})
        EXPECT_TRUE(optional.contains(QString::fromLatin1(name))) << name;
}

// The live view of the acquisition page puts the main window in its busy mode (navigation,
// toolbar and menus disabled) until it is cancelled.
TEST_F(Program, TheLiveViewKeepsTheMainWindowBusyUntilCancelled) {
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fmAcqui && fmVantriMain);
    // Reads the widgets afresh at each call, always in this order: index 0 is the toolbar and
    // index 4 the help menu. The length of five is repeated in the busy check below, so a widget
    // added here must be counted there too.
    const auto reachable = [] {
        const TfmVantriMain& m = *fmVantriMain;
        return std::vector<bool>{m.pnlToolbar->isEnabled(), m.imgPrec->isEnabled(), m.imgSuiv->isEnabled(),
                                 m.mnuFile->menuAction()->isEnabled(), m.mnuAide->menuAction()->isEnabled()};
    };
    // The state to return to is recorded, not assumed to be all enabled, since the two navigation
    // buttons may be disabled already.
    const std::vector<bool> before = reachable();
    EXPECT_TRUE(before[0] && before[4]) << "the toolbar and the help menu are reachable before";
    fmAcqui->B_TestClick();
    ASSERT_TRUE(fmAcqui->Measuring());
    EXPECT_EQ(reachable(), std::vector<bool>(5, false));
    fmAcqui->B_CancelClick();
    // The end of the measurement is waited for, so that the widgets are not read while it is still
    // stopping.
    ASSERT_TRUE(WaitFor([] { return !fmAcqui->Measuring(); }));
    EXPECT_EQ(reachable(), before);
}

TEST_F(Program, TheVideoBoxOfTheParametersIsOfferedWithTheRecorder) {
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fmParamAcq);
    bool enabled = false, visible = false;
    // ShowModal blocks in its own event loop, so the timer is queued before it and fires while the
    // dialog is up. It reads the box and then rejects the dialog; without that the call would not
    // return. Both flags start false, so a timer that never ran fails the test.
    QTimer::singleShot(0, fmParamAcq, [&] {
        enabled = fmParamAcq->chkVideo->isEnabled();
        visible = fmParamAcq->chkVideo->isVisibleTo(fmParamAcq);
        fmParamAcq->reject();
    });
    fmParamAcq->ShowModal(taDynamic, true);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(enabled) << "the simulated recorder is a video source";
}

TEST_F(Program, PostureChartsFollowTheConfiguredPlate) {
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fmAnalyse && fmAnaPost && ActivePlate);
    // Plates 13 and 16 share the range of their posture charts; the screen reads the plate
    // of the run.
    for (int major : {13, 15, 16}) {
        // The plate is changed after the start and the options are asked again each time, so a
        // value remembered from the start would fail. Plates 13 and 16 must each come back as
        // themselves even though their range is the same.
        ActivePlate->typePFMajor = major;
        EXPECT_EQ(fmAnaPost->CurveOptions().PlateMajor, major);
    }
}

TEST_F(Program, SimpleModeShowsTheStaticScreenAfterADynamicSave) {
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fmAcqui && fmAnalyse);
    const QVariant staticKey = CaptureStatic();
    ASSERT_TRUE(staticKey.isValid());
    // Switched off only after the static capture, so the dynamic save is the one made in simple
    // mode, with a static measurement already there to return to.
    modeExpert = false;
    const QVariant dynamicKey = CaptureDynamic();
    ASSERT_TRUE(dynamicKey.isValid());
    // Different keys show that the dynamic measurement was stored as a row of its own, so finding
    // the static row current below means the program went back to it.
    EXPECT_NE(dynamicKey, staticKey);
    // The analysis page shows the examination's static measurement.
    EXPECT_EQ(fmVantriMain->Pages->currentIndex(), kPageAnalyse);
    EXPECT_EQ(F_Data->tMes->AsString("TYPE"), "S");
    EXPECT_EQ(F_Data->tMes->KeyValue(), staticKey);
    EXPECT_EQ(fmAnalyse->CurAcq, taStatic);
}

TEST_F(Program, ThePenWidthOfTheOptionsRedrawsTheDynamicCurves) {
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fmOptions && fmAnaDyn);
    ASSERT_TRUE(CaptureStatic().isValid());
    ASSERT_TRUE(CaptureDynamic().isValid());
    ASSERT_EQ(fmAnalyse->CurAcq, taDynamic);
    ASSERT_FALSE(fmAnaDyn->View.Curves.grX.series.empty());
    // Copied as a number, because the redraw may replace the series it was read from.
    const int before = fmAnaDyn->View.Curves.grX.series[0].penWidth;
    ASSERT_EQ(before, fmOptions->penWidth());
    fmOptions->B_PenUp->click();
    EXPECT_EQ(fmOptions->penWidth(), before + 1);
    // Drawn again by the host's listener, at the next turn of the event loop.
    QCoreApplication::processEvents();
    // Checked again before indexing, since the curves have been redrawn since the first check.
    ASSERT_FALSE(fmAnaDyn->View.Curves.grX.series.empty());
    EXPECT_EQ(fmAnaDyn->View.Curves.grX.series[0].penWidth, before + 1);
}

TEST_F(Program, TheUserFilterReloadsTheMeasurementOfTheNewExamination) {
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fmOptions && fmLoad && fmAnalyse);
    // A patient of no user with a static measurement, then one of user 1 with a dynamic one.
    ASSERT_TRUE(CaptureStatic().isValid());
    // The key is kept because Append moves the table to the new patient.
    const QVariant first = F_Data->tPat->KeyValue();
    TDataTable& pat = *F_Data->tPat;
    pat.Append();
    pat.SetField("NOM", "MARTIN");
    pat.SetField("FK_USE", 1);
    pat.Post();
    ASSERT_TRUE(CaptureDynamic().isValid());
    // The first patient's static measurement is shown.
    ASSERT_TRUE(pat.Locate("PK_PAT", first));
    ASSERT_TRUE(fmLoad->ChangeMesure(true));
    ASSERT_EQ(fmAnalyse->CurAcq, taStatic);
    // Only user 1's patients: the examination changes and its measurement is loaded.
    fmOptions->edUser->setText("1");
    fmOptions->cbUserFilter->setChecked(true);
    EXPECT_EQ(pat.AsString("NOM"), "MARTIN");
    EXPECT_EQ(F_Data->tMes->AsString("TYPE"), "D");
    EXPECT_EQ(fmAnalyse->CurAcq, taDynamic);
    fmOptions->cbUserFilter->setChecked(false);
}

TEST_F(Program, TheExpertSwitchReachesTheAcquisitionAndAnalysisPages) {
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fmOptions && fmAcqui && fmAnalyse);
    for (bool expert : {false, true}) {
        fmOptions->Expert->setChecked(expert);
        // Setting a check box from code does not emit its clicked signal, so the handler is called
        // directly.
        fmOptions->ExpertClick();
        EXPECT_EQ(fmAcqui->pcAcqui->tabBar()->isVisibleTo(fmAcqui), expert);
        // The opposite of the other two: this button is shown in simple mode only.
        EXPECT_EQ(fmAnalyse->B_Stat->isVisibleTo(fmAnalyse), !expert);
        EXPECT_EQ(fmAnalyse->popPrintAttach->isVisible(), expert);
    }
}

TEST_F(Program, PractiseSoftwareIsNotFollowedWhileAVideoIsRecordedWithTheCapture) {
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fmAcqui);
    TDataTable& pat = *F_Data->tPat;
    QVariantList keys;
    for (const char* name : {"ALPHA", "BETA"}) {
        pat.Append();
        pat.SetField("NOM", name);
        pat.Post();
        keys << pat.KeyValue();
    }
    // The loop left BETA current. Going back to ALPHA makes a followed message visible as a change
    // of patient.
    ASSERT_TRUE(pat.Locate("PK_PAT", keys[0]));
    fmAcqui->EnrVideoSynch = true;
    fmVantriMain->WndProc(TW_PATIENT, keys[1].toLongLong(), 0);
    EXPECT_EQ(pat.KeyValue(), keys[0]) << "not handled during the synchronised recording";
    fmAcqui->EnrVideoSynch = false;
    // The same message as before with only the flag changed, which shows that the flag, not a
    // wrong key, held back the first one.
    fmVantriMain->WndProc(TW_PATIENT, keys[1].toLongLong(), 0);
    EXPECT_EQ(pat.KeyValue(), keys[1]);
}

// Runs the startup steps one by one instead of calling StartProgram, to look at the state between
// the main window's showing and the first click on the page button.
TEST_F(Program, TheComposerPageIsCreatedByItsFirstShowing) {
    ASSERT_EQ(st->OpenDatabase(), TVantriStartup::rsRun) << errors.join('\n').toStdString();
    st->CreateLoginWindows();
    ShowLogin = false;
    ASSERT_EQ(st->WaitLogin(), TVantriStartup::rsRun);
    st->CreateForms();
    ASSERT_TRUE(fmVantriMain);
    // Messages are swallowed from here on, so that none waits for an answer while the window is
    // shown.
    fmVantriMain->ShowMessage = [](const QString&) {};
    st->ShowMain();
    EXPECT_FALSE(fmRapport) << "created by its page's first showing";
    fmVantriMain->PageButtons[kPageRapport]->click();
    ASSERT_TRUE(fmRapport);
    EXPECT_EQ(fmVantriMain->Page(kPageRapport), fmRapport);
    EXPECT_EQ(fmVantriMain->CurrentPage(), kPageRapport);
    // "Ajouter" chooses in the measurement browser, made with the page.
    EXPECT_TRUE(fmLoad && fmRapport->B_Add->isEnabled());
}

TEST_F(Program, TheOptionsShowTheTwoZoneSettingOfTheRun) {
    // Written before the start, so that the program finds it when it reads its settings.
    testsettings::WriteSetting(home.path(), prefs::IdxSym, true);
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fmOptions);
    // Unticked by hand first, so the tick seen after showing can only come from the window taking
    // the setting again.
    fmOptions->IdxSym->setChecked(false);
    fmOptions->show();
    EXPECT_TRUE(fmOptions->IdxSym->isChecked());
    fmOptions->hide();
}

// [wifi] sleep_time 0 is a delay of one minute for the main window's sleep timer and the
// options; a delay typed in the options goes to the timer and to the file at once.
TEST_F(Program, TheSleepDelayOfTheFileGoesToTheTimerAndTheOptions) {
    const ScopedSettings keep; // the run's delay put back after the test
    testsettings::WriteSetting(home.path(), prefs::SleepTime, 0);
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fmOptions && fmVantriMain);
    // In milliseconds: the stored 0 counts as 1 minute, 60000, and the 3 typed below gives 3 x
    // 60000 = 180000.
    EXPECT_EQ(fmVantriMain->tmSleepMode->interval(), 60000);
    EXPECT_EQ(fmOptions->eSleepTime->text(), "1");
    fmOptions->eSleepTime->setText("3");
    // setText does not emit editingFinished, which a user causes by leaving the field or pressing
    // Enter, so the test emits it.
    emit fmOptions->eSleepTime->editingFinished();
    EXPECT_EQ(fmVantriMain->tmSleepMode->interval(), 180000);
    // Read through a new TIniFile, not from the program's memory; the default of -1 tells a
    // missing key from a stored value.
    EXPECT_EQ(TIniFile(home.filePath("vantrid10.ini")).ReadInteger("wifi", "sleep_time", -1), 3);
}

TEST_F(Program, TheLoginChecksTheServiceCodeWhileTheOptionsAreUp) {
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fmOptions);
    ASSERT_TRUE(OptionsDialogVisible);
    EXPECT_FALSE(OptionsDialogVisible());
    // The hook is asked again after each change, so it has to report the window's present state
    // and not the one at the start.
    fmOptions->show();
    EXPECT_TRUE(OptionsDialogVisible());
    fmOptions->hide();
    EXPECT_FALSE(OptionsDialogVisible());
}

TEST_F(Program, TheIsoLevelsRedrawTheScreenAndTheWindowOpensUnderTheLoadButton) {
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(F_Iso && fmAnalyse);
    ASSERT_TRUE(CaptureStatic().isValid());
    ASSERT_EQ(fmAnalyse->CurAcq, taStatic);
    const std::uint8_t savedLevel = datasettings::IsoPC1;
    // The levels show only in the iso drawing mode, so it is set and the screen drawn before the
    // reference picture is taken.
    globalDrawMode = DrawModeISO;
    fmAnalyse->Draw();
    TAnalysisScreen* screen = fmAnalyse->ActiveScreen();
    ASSERT_TRUE(screen && screen->Image());
    // A QImage copy shares its pixels until one side is written to, so this one keeps the old
    // picture through the redraw.
    const QImage before = screen->Image()->Picture;

    // The button's lower left corner in screen coordinates; the window must open 5 pixels below
    // it. For a button 30 high, that is 35 under its top edge.
    const QPoint origin = fmAnalyse->B_Load->mapToGlobal(QPoint(0, fmAnalyse->B_Load->height()));
    F_Iso->show();
    EXPECT_EQ(F_Iso->pos(), origin + QPoint(0, 5));
    // A level moved in the window is drawn at once.
    F_Iso->eIso1->setValue(F_Iso->eIso1->value() - 40);
    EXPECT_NE(screen->Image()->Picture, before);
    F_Iso->btnDefaultClick();
    F_Iso->hide();
    // Put back from the saved value, since the default levels need not be those the test started
    // with.
    datasettings::IsoPC1 = savedLevel;
}

} // namespace
