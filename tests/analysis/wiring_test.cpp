// The analysis workspace as the start-up creates it for the main window: its page, the
// browser's analysis hooks and the shell's page hooks.
#include "analysis/anapost.h"
#include "analysis/anasta.h"
#include "analysis/forms.h"
#include "analysis/toolmesure.h"
#include "analysis_fixture.h"
#include "app/mainwindow_fixture.h"
#include "app/records/loadmesure.h"
#include "app/records_testutil.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/login.h"
#include "app/shell/mainwindow.h"
#include "model/acquisition.h"
#include "model/palette.h"
#include "program/shellhooks.h"
#include "results/openmeasurement.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using namespace analysis_fixture;

namespace {

// The window is built through the start-up's own registration callbacks, so these tests check the
// wiring itself rather than hand-made forms. The open measurement, the acquisition table pointer
// and the draw mode are process-wide, so TearDown has to reset them or the next test would start
// from this one's state.
class AnalysisWiring : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        InitMetrique(0, 0);
        // The record forms and the analysis forms receive the same OpenMeasurement(), so a row
        // loaded on one side is what the other side draws.
        CreateMainWindow({RegisterOptionsForms, [] { RegisterRecordForms(OpenMeasurement()); },
                          [] { RegisterAnalysisForms(OpenMeasurement()); }, WireShellHooks});
        // Qt's isVisible() is true only when every ancestor is shown as well, so the visibility
        // checks below need the window on screen.
        main->show();
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        OpenMeasurement().Clear();
        gTblAcquisition = nullptr;
        globalDrawMode = DrawModeNormal;
    }
    // As a member it is built before SetUp and destroyed after TearDown, so it outlives the
    // window.
    PaletteOwner palette;
};

TEST_F(AnalysisWiring, TheWorkspaceLoadsOnTheFirstVisitAndIsLeftCleanly) {
    ASSERT_NE(fmAnalyse, nullptr);
    EXPECT_EQ(main->Page(kPageAnalyse), fmAnalyse);
    ASSERT_NE(fmAnaSta, nullptr);
    ASSERT_NE(fmAnaPost, nullptr);
    ASSERT_NE(fmToolMesure, nullptr);
    // Nothing is loaded before the first visit to the page: the image count stays at -1.
    EXPECT_EQ(fmAnalyse->NbImages, -1);
    EXPECT_EQ(fmAnalyse->PropSample, 1.0f);

    AddRow(*data->tPat, {{"NOM", "DURAND"}, {"PRENOM", "Jean"}});
    AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 2, 1)}, {"POIDS", 80}});
    gTblAcquisition = data->tMes.get();
    OpenMeasurement().InitFromType("S");
    OpenMeasurement().Static()->sample = std::make_unique<TSample>(StandingImage(48, 48));
    data->tMes->Append();
    data->tMes->SetField("TYPE", "S");
    data->tMes->SetField("NBIMAGE", 1);
    data->tMes->SetField("FREQUENCE", 10);
    data->tMes->SetField("ID_PLA", 1515);
    OpenMeasurement().SaveToDB();
    // Emptying the open measurement means that the image found after the visit can only come from
    // the database.
    OpenMeasurement().Clear();

    main->ChargePageControl(kPageAnalyse);
    EXPECT_EQ(fmAnalyse->NbImages, 1);
    EXPECT_EQ(fmAnalyse->CurAcq, taStatic);
    EXPECT_EQ(fmAnalyse->Screens->currentWidget(), fmAnaSta);
    EXPECT_FALSE(fmAnaSta->Image1->Annot.isNull());
    // Expert mode: the tabs show; a static measurement has no mosaic and no animation.
    EXPECT_TRUE(fmAnalyse->pcAnalyse->tabBar()->isVisible());
    EXPECT_FALSE(fmAnalyse->pcAnalyse->isTabVisible(1));
    EXPECT_TRUE(fmAnalyse->pcAnalyse->isTabVisible(3));
    EXPECT_TRUE(fmAnalyse->tbAnaAnime->isHidden());
    EXPECT_TRUE(fmAnalyse->B_Mesure->isEnabled());

    // The measuring palette opens over the static image and closes when the page is left.
    fmAnalyse->B_MesureClick();
    EXPECT_TRUE(fmToolMesure->isVisible());
    EXPECT_EQ(fmToolMesure->ObjMan, fmAnalyse->ObjMan.get());
    // The same pointer, not an equal copy: the palette refers to the sample that the open
    // measurement owns.
    EXPECT_EQ(fmToolMesure->RefSample, OpenMeasurement().Static()->sample.get());
    // Leaves the normal mode first, so that the check after the page change proves a reset.
    fmAnalyse->popNormalClick(DrawModePCT);
    main->ChargePageControl(kPagePatient);
    EXPECT_FALSE(fmToolMesure->isVisible());
    EXPECT_EQ(globalDrawMode, DrawModeNormal);

    // Destroying the window must also null the form globals, which would otherwise dangle.
    main.reset();
    EXPECT_EQ(fmAnalyse, nullptr);
    EXPECT_EQ(fmAnaSta, nullptr);
    EXPECT_EQ(fmAnaPost, nullptr);
    EXPECT_EQ(fmToolMesure, nullptr);
}

TEST_F(AnalysisWiring, AnEmptyMeasurementTableHidesWhatNeedsARow) {
    fmAnalyse->InitNavigation(taStatic);
    EXPECT_FALSE(fmAnalyse->pcAnalyse->isTabVisible(2));
    // isHidden() reads the widget's own flag, so it holds even though this page was never visited.
    EXPECT_TRUE(fmAnalyse->tbVisu->isHidden());
    EXPECT_FALSE(fmAnalyse->B_Mesure->isEnabled());
    EXPECT_FALSE(fmAnalyse->B_Save2file->isEnabled());
}

} // namespace
