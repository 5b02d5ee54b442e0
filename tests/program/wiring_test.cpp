// The program's own wiring: every hook between subsystems is set by the registrations main
// calls, and what each newly wired hook does is reached through the windows of the program.
#include "program_fixture.h"

#include "acquisition/paramacq.h"
#include "analyses/isolevels.h"
#include "analysis/anapost.h"
#include "analysis/analyse.h"
#include "app/options/options.h"
#include "app/shell/login.h"
#include "compare/composerpage.h"

#include <QCheckBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

TEST_F(Program, EveryHookOfTheProgramIsSet) {
    StartProgram();
    if (HasFatalFailure()) return;
    const THookStates states = ProgramHookStates();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(UnsetHooks(states), QString()) << "hooks left unset by the program's registrations:\n"
                                             << UnsetHooks(states).toStdString();
    for (const THookState& s : states)
        EXPECT_FALSE(s.name.isEmpty());
}

TEST_F(Program, TheHookListNamesAHookLeftUnset) {
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fmAcqui);
    fmAcqui->Hooks.ShowStaticScreen = nullptr;
    TF_Iso::Redraw = nullptr;
    EXPECT_EQ(UnsetHooks(ProgramHookStates()),
              QStringLiteral("TF_Iso::Redraw\nfmAcqui.Hooks.ShowStaticScreen\n"));
}

TEST_F(Program, TheVideoBoxOfTheParametersIsOfferedWithTheRecorder) {
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fmParamAcq);
    bool enabled = false, visible = false;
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
        ActivePlate->typePFMajor = major;
        EXPECT_EQ(fmAnaPost->CurveOptions().PlateMajor, major);
    }
}

TEST_F(Program, SimpleModeShowsTheStaticScreenAfterADynamicSave) {
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fmAcqui && fmAnalyse);
    fmAcqui->Prompt = [](const QString&, TPromptKind, std::function<void(bool)> answer) {
        QTimer::singleShot(0, fmAcqui, [answer] { answer(true); });
    };
    TDataTable& pat = *F_Data->tPat;
    pat.Append();
    pat.SetField("NOM", "LEGRAND");
    pat.SetField("PRENOM", "Paul");
    pat.Post();

    // A static measurement in expert mode, then a dynamic one in simple mode.
    modeExpert = true;
    fmVantriMain->ChargePageControl(kPageAcquisition);
    fmAcqui->B_NewClick(0);
    ASSERT_TRUE(fmType->isVisible());
    fmType->B_Stat->click();
    ASSERT_TRUE(WaitFor([] { return fmAcqui->FramesShown >= 2; }));
    fmAcqui->B_Acqui->click();
    ASSERT_TRUE(WaitFor([] { return !fmAcqui->Measuring(); }));
    const QVariant staticKey = fmAcqui->LastStored;
    ASSERT_TRUE(staticKey.isValid());

    modeExpert = false;
    TAcqParams params;
    params.FreqAcq = 100;
    params.NbImgAcq = 30;
    params.DureeAcq = 300;
    fmAcqui->Hooks.ParamAcq = [params](int, bool) -> std::optional<TAcqParams> { return params; };
    fmAcqui->B_NewClick(1);
    ASSERT_TRUE(WaitFor([] { return !fmAcqui->Measuring(); }, 60000));
    ASSERT_TRUE(fmAcqui->LastStored.isValid());
    EXPECT_NE(fmAcqui->LastStored, staticKey);
    // The analysis page shows the examination's static measurement.
    EXPECT_EQ(fmVantriMain->Pages->currentIndex(), kPageAnalyse);
    EXPECT_EQ(F_Data->tMes->AsString("TYPE"), "S");
    EXPECT_EQ(F_Data->tMes->KeyValue(), staticKey);
    EXPECT_EQ(fmAnalyse->CurAcq, taStatic);
}

TEST_F(Program, TheExpertSwitchReachesTheAcquisitionAndAnalysisPages) {
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fmOptions && fmAcqui && fmAnalyse);
    for (bool expert : {false, true}) {
        fmOptions->Expert->setChecked(expert);
        fmOptions->ExpertClick();
        EXPECT_EQ(fmAcqui->pcAcqui->tabBar()->isVisibleTo(fmAcqui), expert);
        EXPECT_EQ(fmAnalyse->B_Stat->isVisibleTo(fmAnalyse), !expert);
        EXPECT_EQ(fmAnalyse->popPrintAttach->isVisible(), expert);
    }
}

TEST_F(Program, TheComposerPageIsCreatedByTheFirstShow) {
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fmRapport);
    EXPECT_EQ(fmVantriMain->Page(kPageRapport), fmRapport);
}

TEST_F(Program, TheLoginChecksTheServiceCodeWhileTheOptionsAreUp) {
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fmOptions);
    ASSERT_TRUE(OptionsDialogVisible);
    EXPECT_FALSE(OptionsDialogVisible());
    fmOptions->show();
    EXPECT_TRUE(OptionsDialogVisible());
    fmOptions->hide();
    EXPECT_FALSE(OptionsDialogVisible());
}

TEST_F(Program, TheIsoLevelsRedrawTheScreenAndOpenUnderTheLoadButton) {
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(F_Iso && fmAnalyse);
    fmVantriMain->ChargePageControl(kPageAnalyse);
    const QPoint origin = fmAnalyse->B_Load->mapToGlobal(QPoint(0, fmAnalyse->B_Load->height()));
    F_Iso->show();
    EXPECT_EQ(F_Iso->pos(), origin + QPoint(0, 5));
    F_Iso->hide();
}

} // namespace
