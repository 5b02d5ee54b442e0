// The analysis window of the program as the start-up builds it (every registration main
// calls that reaches it): its medio-lateral page, the simple mode's "Dynamique" on a walkway
// plate, the export button's automatic text of a dynamic measurement and the medio-lateral
// block of the dynamic synthesis; reports are read back with pdftotext.
#include "analyses/forms.h"
#include "analyses/walkway_fixture.h"
#include "analysis/analyse.h"
#include "analysis/analysis_fixture.h"
#include "analysis/forms.h"
#include "app/mainwindow_fixture.h"
#include "app/records/loadmesure.h"
#include "compare/analateral.h"
#include "compare/comparepage.h"
#include "compare/compchild.h"
#include "compare/forms.h"
#include "devices/plate.h"
#include "model/acquisition.h"
#include "model/medlat.h"
#include "model/palette.h"
#include "model/settings.h"
#include "program/exchangeforms.h"
#include "program/reportforms.h"
#include "program/shellhooks.h"
#include "reports/pdf_util.h"
#include "reports/printcore.h"
#include "reports/printreferto.h"
#include "results/openmeasurement.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace analysis_fixture;

namespace {

constexpr int kMedLatPage = 4;

class AnalysisWindow : public MainWindowFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(out.isValid() && home.isValid());
        MainWindowFixture::SetUp();
        keepLanguage_ = CurLg;
        keepExpert_ = modeExpert;
        CurLg = 5; // French: the automatic text is composed
        ExePath = home.path() + "/";
        InitMetrique(0, 0);
        PrintRedirect = {out.path(), {}};
        CreateMainWindow({RegisterOptionsForms, [] { RegisterRecordForms(OpenMeasurement()); },
                          [] { RegisterAnalysisForms(OpenMeasurement()); },
                          [] { RegisterAnalysesForms(OpenMeasurement()); }, RegisterReportForms,
                          [] { RegisterCompareForms(OpenMeasurement()); }, RegisterExchangeForms,
                          WireShellHooks});
        main->resize(1400, 900);
        main->show();
        ASSERT_TRUE(fmAnalyse && fmLoad);
        AddRow(*data->tPat, {{"NOM", "LEFÈVRE"}, {"PRENOM", "Anaïs"}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2026, 3, 4)}, {"POIDS", 72}});
        gTblAcquisition = data->tMes.get();
    }
    void TearDown() override {
        PrintRedirect = {};
        RefertoEditor = nullptr;
        ActivePlate.reset();
        MainWindowFixture::TearDown();
        OpenMeasurement().Clear();
        gTblAcquisition = nullptr;
        globalDrawMode = DrawModeNormal;
        CurLg = keepLanguage_;
        modeExpert = keepExpert_;
    }

    QVariant Save(const QString& type, int frames, int freq, int plate) {
        data->tMes->Append();
        data->tMes->SetField("TYPE", type);
        data->tMes->SetField("NBIMAGE", frames);
        data->tMes->SetField("FREQUENCE", freq);
        data->tMes->SetField("DUREE", frames * 1000 / freq);
        data->tMes->SetField("ID_PLA", plate);
        OpenMeasurement().SaveToDB();
        return data->tMes->KeyValue();
    }
    QVariant SaveStatic() {
        OpenMeasurement().InitFromType("S");
        OpenMeasurement().Static()->sample = std::make_unique<TSample>(StandingImage(48, 48));
        return Save("S", 1, 10, 1515);
    }
    // A step of each foot rolling from the heel to the toes, the right one mirrored.
    QVariant SaveDynamic(int frames = 40) {
        OpenMeasurement().InitFromType("D");
        for (int i = 0; i < frames; ++i) {
            OpenMeasurement().Dynamic()->SampleLeft.Add(
                std::make_unique<TSample>(RollingStepFrame(i, frames, {})));
            OpenMeasurement().Dynamic()->SampleRight.Add(
                std::make_unique<TSample>(RollingStepFrame(i, frames, {}, true)));
        }
        return Save("D", frames, 100, 1515);
    }
    QVariant SaveWalkway() {
        gaitfixture::Gait g;
        return walkway_fixture::SaveWalkway(*data, g, 1484, QStringLiteral("Marche spontanée"));
    }
    // Opens the stored row `key` in the analysis window as the browser does.
    void Open(const QVariant& key) {
        ASSERT_TRUE(data->tMes->Locate("PK_MES", key));
        ASSERT_TRUE(fmLoad->ChangeMesure(true));
        QApplication::processEvents();
    }
    TfmAnaLateral* MedLatScreen() const { return fmAnalyse->TS_MedLat->findChild<TfmAnaLateral*>(); }
    // The one PDF printed since the last call, as text.
    QString PrintedText(QString* file = nullptr) {
        EXPECT_EQ(PrintRedirect.files.size(), 1u);
        if (PrintRedirect.files.empty()) return {};
        const QString pdf = PrintRedirect.files.back();
        PrintRedirect.files.clear();
        if (file) *file = pdf;
        return pdftest::Text(pdf);
    }

    QTemporaryDir out, home;
    PaletteOwner palette;

private:
    int keepLanguage_ = 5;
    bool keepExpert_ = false;
};

// The "Médio-latéral" tab of a dynamic and of a walkway measurement shows the medio-lateral
// analysis of the open measurement: its feet split into their medial and lateral parts and
// the indices of the step's maximum image; another load empties it first.
TEST_F(AnalysisWindow, MedioLateralTabShowsTheOpenMeasurement) {
    modeExpert = true;
    const QVariant stat = SaveStatic();
    main->ChargePageControl(kPageAnalyse);
    const struct {
        const char* kind;
        std::function<QVariant()> save;
        TTypeAcq acq;
    } cases[] = {{"dynamic", [this] { return SaveDynamic(); }, taDynamic},
                 {"walkway", [this] { return SaveWalkway(); }, taMarvex}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Open(c.save());
        ASSERT_EQ(fmAnalyse->CurAcq, c.acq);
        ASSERT_TRUE(fmAnalyse->pcAnalyse->isTabVisible(kMedLatPage));
        ASSERT_TRUE(fmAnalyse->pcAnalyse->isTabEnabled(kMedLatPage));
        fmAnalyse->pcAnalyse->setCurrentIndex(kMedLatPage);
        QApplication::processEvents();
        TfmAnaLateral* screen = MedLatScreen();
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->isVisible());
        ASSERT_TRUE(screen->Slots[0].Used());
        EXPECT_FALSE(screen->Slots[1].Used());
        EXPECT_EQ(screen->Slots[0].AcqDyn, OpenMeasurement().Get());
        EXPECT_TRUE(screen->Slots[0].TitreDyn.contains("LEFÈVRE Anaïs"))
            << screen->Slots[0].TitreDyn.toStdString();
        const TResDyn* left = MedLatStep(*OpenMeasurement().Get(), 1, 0);
        ASSERT_TRUE(left);
        EXPECT_FALSE(left->ResMedLat[cLateral].empty()) << "the medial split was computed";
        EXPECT_EQ(screen->Edit[0]->text(), QString::asprintf("%.03f", MedLatIndex(left, 0, screen->CurImg)));
        EXPECT_NE(screen->Edit[0]->text(), "0.000");
        EXPECT_FALSE(screen->Img[0]->Picture.isNull());
        EXPECT_FALSE(screen->View.Left.series.empty());

        // Another page of the program: the page lets go of the measurement, which a capture
        // may replace, and shows it again on return.
        main->ChargePageControl(kPageCompare);
        EXPECT_FALSE(screen->Slots[0].Used());
        main->ChargePageControl(kPageAnalyse);
        ASSERT_EQ(fmAnalyse->pcAnalyse->currentIndex(), kMedLatPage);
        EXPECT_TRUE(screen->Slots[0].Used());
        EXPECT_EQ(screen->Slots[0].AcqDyn, OpenMeasurement().Get());

        // Another measurement: the page lets go of the one it showed.
        fmAnalyse->pcAnalyse->setCurrentIndex(0);
        EXPECT_FALSE(screen->Slots[0].Used());
        Open(stat);
        EXPECT_FALSE(screen->Slots[0].Used());
        EXPECT_FALSE(fmAnalyse->pcAnalyse->isTabVisible(kMedLatPage));
    }
}

// Simple mode's "Dynamique" loads the examination's walkway pass on a walkway plate, its step
// measurement on any other plate.
TEST_F(AnalysisWindow, SimpleModeDynamicFollowsThePlate) {
    modeExpert = false;
    const QVariant stat = SaveStatic();
    const QVariant dyn = SaveDynamic(12);
    const QVariant walk = SaveWalkway();
    const struct {
        int plate;
        QVariant expected;
        TTypeAcq kind;
    } cases[] = {{1515, dyn, taDynamic}, {1484, walk, taMarvex}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plate);
        ActivePlate = TPlateFactory(c.plate);
        Open(stat);
        ASSERT_FALSE(fmAnalyse->B_Dyn->isHidden());
        fmAnalyse->B_Dyn->click();
        QApplication::processEvents();
        EXPECT_EQ(data->tMes->KeyValue(), c.expected);
        EXPECT_EQ(fmAnalyse->CurAcq, c.kind);
        EXPECT_TRUE(fmAnalyse->B_Dyn->isChecked());
    }
}

// With the automatic text on, the export button of a dynamic measurement writes the matrices
// and prints the dynamic automatic text as the user edited it.
TEST_F(AnalysisWindow, ExportButtonPrintsTheDynamicAutomaticText) {
    modeExpert = true;
    Referto_Enabled = true;
    Open(SaveDynamic());
    ASSERT_FALSE(fmAnalyse->B_Export->isHidden());
    ASSERT_TRUE(fmAnalyse->B_Export->isEnabled());
    QString title, offered;
    RefertoEditor = [&](const QString& t, const QString& text) {
        title = t;
        offered = text;
        return text + "\nContrôle dans six mois.";
    };
    fmAnalyse->B_Export->click();
    EXPECT_EQ(title, "Synthèse des résultats");
    EXPECT_TRUE(offered.contains("CPEI")) << offered.toStdString();
    QString file;
    const QString text = PrintedText(&file).simplified();
    EXPECT_TRUE(file.contains("ppReferDyn")) << file.toStdString();
    for (const char* wanted : {"LEFÈVRE Anaïs", "Analyse dynamique", "Contrôle dans six mois."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(wanted))) << wanted << "\n" << text.toStdString();
    EXPECT_TRUE(QFile::exists(ExePath + "link/DynLF.dat"));
}

// The dynamic synthesis holds the medio-lateral block of the measurement: "Médio-latéral" with
// each foot's "Indice L/M" at the step's maximum image.
TEST_F(AnalysisWindow, DynamicSynthesisHasTheMedioLateralBlock) {
    modeExpert = true;
    Open(SaveDynamic());
    RefertoEditor = [](const QString&, const QString& text) { return text; };
    ASSERT_TRUE(fmAnalyse->popPrintSynthDyn->isEnabled());
    fmAnalyse->popPrintSynthDyn->trigger();
    QString pdf;
    const QString text = PrintedText(&pdf);
    // Page 2, where the block is, left under the build folder for a person to look at.
    EXPECT_TRUE(pdftest::Render(pdf, 2, 96, out.path())
                    .save(pdftest::GoldenFolder() + "/report_dynamic_synthesis_medlat.png"));
    EXPECT_TRUE(text.contains("Médio-latéral")) << text.toStdString();
    EXPECT_EQ(text.count("Indice L/M"), 2);
    for (int side : {1, 2}) {
        const TResDyn* step = MedLatStep(*OpenMeasurement().Dynamic(), side, 0);
        ASSERT_TRUE(step && step->RefSample);
        const QString index = QString::asprintf("%.03f", MedLatIndex(step, 0, step->RefSample->Count() + 1));
        EXPECT_NE(index, "0.000");
        EXPECT_TRUE(text.contains(index)) << side << " " << index.toStdString();
    }
}

} // namespace
