// The comparison page as the start-up creates it: docked as page 4, filled by the measurement
// browser, and handing its active measurement back to the analysis page.
#include "analysis/analyse.h"
#include "analysis/analysis_fixture.h"
#include "analysis/forms.h"
#include "app/records/loadmesure.h"
#include "app/records_testutil.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/login.h"
#include "app/shell/mainwindow.h"
#include "compare/comparepage.h"
#include "compare/compchild.h"
#include "compare/forms.h"
#include "model/acquisition.h"
#include "model/palette.h"

#include <QTabWidget>
#include <QToolButton>

using namespace analysis_fixture;

namespace {

class CompareWiring : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        InitMetrique(0, 0);
        ShellHooks = TShellHooks{};
        ClearFormCreations();
        savedUserKey = CurrentUserKey;
        savedSetUserKey = SetCurrentUserKey;
        RegisterOptionsForms();
        RegisterRecordForms();
        RegisterAnalysisForms();
        RegisterCompareForms();
        main = std::make_unique<TfmVantriMain>();
        main->ShowMessage = [this](const QString& m) { modals.texts << m; };
        for (int group = 1; group <= 9; ++group)
            for (const TFormCreation& c : FormCreations())
                if (c.group == group) c.create(*main);
        main->show();
    }
    void TearDown() override {
        main.reset();
        TgAcquisition::ClearInstance();
        gTblAcquisition = nullptr;
        CurrentUserKey = savedUserKey;
        SetCurrentUserKey = savedSetUserKey;
        ShellHooks = TShellHooks{};
        ClearFormCreations();
        globalDrawMode = DrawModeNormal;
        RecordsFixture::TearDown();
    }
    QVariant SaveStatic(int pitchShare) {
        TgAcquisition::InitFromType("S");
        TSample s = StandingImage(48, 48);
        for (std::size_t i = 0; i < s.Buffer.size(); i += std::size_t(pitchShare))
            s.Buffer[i] = 0;
        gAcqStatique->sample = std::make_unique<TSample>(s);
        data->tMes->Append();
        data->tMes->SetField("TYPE", "S");
        data->tMes->SetField("NBIMAGE", 1);
        data->tMes->SetField("FREQUENCE", 10);
        data->tMes->SetField("ID_PLA", 1515);
        TgAcquisition::SaveToDB();
        return data->tMes->KeyValue();
    }
    std::unique_ptr<TfmVantriMain> main;
    std::function<int()> savedUserKey;
    std::function<void(int)> savedSetUserKey;
    PaletteOwner palette;
};

TEST_F(CompareWiring, ThePageFillsFromTheBrowserAndHandsItsMeasurementToTheAnalysis) {
    ASSERT_NE(fmCompare, nullptr);
    EXPECT_EQ(main->Page(kPageCompare), fmCompare);
    EXPECT_TRUE(fmCompare->B_Load->isEnabled());
    AddRow(*data->tPat, {{"NOM", "DURAND"}, {"PRENOM", "Jean"}});
    AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 2, 1)}, {"POIDS", 80}});
    gTblAcquisition = data->tMes.get();
    const QVariant first = SaveStatic(7);
    const QVariant second = SaveStatic(5);
    TgAcquisition::ClearInstance();

    // The first visit of the run loads the current measurement into the set.
    main->ChargePageControl(kPageCompare);
    ASSERT_EQ(fmCompare->Children().size(), 1u);
    EXPECT_EQ(fmCompare->CurIdMes, second.toInt());
    EXPECT_EQ(fmCompare->Children()[0]->size(), VerticalMosaicSize(1, fmCompare->FlowCompare->size()));

    // A measurement chosen from the page is appended; one chosen elsewhere replaces the set.
    ASSERT_TRUE(data->tMes->Locate("PK_MES", first));
    fmLoad->OnCompare = true;
    fmLoad->ChangeMesure(true);
    fmLoad->OnCompare = false;
    ASSERT_EQ(fmCompare->Children().size(), 2u);
    EXPECT_EQ(fmCompare->CurIdMes, first.toInt());

    // Back on the analysis page, the active child's measurement is the one shown.
    fmCompare->ChildActivated(fmCompare->Children()[0]);
    EXPECT_EQ(fmCompare->CurIdMes, second.toInt());
    main->ChargePageControl(kPageAnalyse);
    EXPECT_EQ(fmAnalyse->CurIdMes.toInt(), second.toInt());
    EXPECT_EQ(fmCompare->Children().size(), 2u);

    fmLoad->ChangeMesure(true); // a load from elsewhere starts a new set
    EXPECT_EQ(fmCompare->Children().size(), 1u);

    main.reset();
    EXPECT_EQ(fmCompare, nullptr);
}

} // namespace
