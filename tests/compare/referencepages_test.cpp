// Reference pages of the comparison reports and the composed page: fixed measurements of the
// simulated patient (the MUN104 feet the simulated platforms send) compared side by side,
// printed from the comparison page, the numeric comparison, the medio-lateral page and the
// report composer, and compared page by page with the looked-at pictures and texts of
// tests/data/reference/ (tests/common/refpages.h); the comparison and composer pages are
// grabbed offscreen and compared too.
//
// After a change that alters a page on purpose, regenerate the references with one command,
// look at every picture it wrote and commit them:
//
//   scripts/regenerate_references.sh
//
// (every reference page of the reports and screens; this file's alone:
// VANTRI_REGENERATE_REFERENCES=1 build/tests/test_compare --gtest_filter='ReferencePages*').
//
#include "acquisition/savemesure.h"
#include "common/printedpages.h"
#include "common/refpages.h"
#include "compare/analateral.h"
#include "compare/compchild.h"
#include "compare/composer.h"
#include "compare/composerpage.h"
#include "compare/datacomp.h"
#include "compare/printcomp.h"
#include "compare_fixture.h"
#include "devices/simfeet.h"
#include "model/plategeometry.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace compare_fixture;

namespace {

constexpr int kWalkway = 1484; // 192 x 64 sensors

TSample SimFrame(const std::vector<std::uint8_t>& raw, const TPlateGeometry& g) {
    TSample s;
    s.SetBuffer(std::uint16_t(g.NbCapX), std::uint16_t(g.NbCapY), g.DimCapX, g.DimCapY);
    for (std::size_t k = 0; k < raw.size() && k < std::size_t(g.DimImage()); ++k)
        s.Buffer[k] = raw[k];
    return s;
}

class ReferencePages : public CompareFixture {
protected:
    void SetUp() override {
        keepFont = QApplication::font();
        QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
        CompareFixture::SetUp();
        PrintRedirect.printDate = QDateTime(QDate(2026, 3, 4), QTime(11, 30));
        AddRow(*data->tClefs, {{"NOM", "Cabinet Podologique du Marché"},
                               {"ADRESSE", "12 rue des Lilas 75011 Paris"},
                               {"TEL", "01 02 03 04 05"},
                               {"MAIL", "cabinet@example.org"},
                               {"WEB", "www.example.org"}});
        ASSERT_TRUE(work.isValid());
    }
    void TearDown() override {
        CompareFixture::TearDown();
        QApplication::setFont(keepFont);
    }
    TSimGait Gait(double weight, double sway = 3) const {
        TSimGait g;
        g.WeightKg = weight;
        g.SwayMm = sway;
        return g;
    }
    // The simulated patient standing, at `t` seconds.
    void AddSimStatic(const TSimGait& gait, double t) {
        const TPlateGeometry g = UnconnectedGeometry(kPlate);
        AddStatic(SimFrame(TSimFeet(gait, g.NbCapY, g.NbCapX, g.DimCapX, g.DimCapY).Standing(t), g));
    }
    void AddSimPosture(const TSimGait& gait) {
        const TPlateGeometry g = UnconnectedGeometry(kPlate);
        const TSimFeet feet(gait, g.NbCapY, g.NbCapX, g.DimCapX, g.DimCapY);
        OpenMeasurement().InitFromType("P");
        const int freq = 20, frames = 100;
        for (int i = 0; i < frames; ++i)
            OpenMeasurement().Posture()->SampleList.Add(
                std::make_unique<TSample>(SimFrame(feet.Standing(double(i) / freq), g)));
        Post("P", frames, freq);
        Append();
    }
    void AddSimDynamic(const TSimGait& gait) {
        const TPlateGeometry g = UnconnectedGeometry(kPlate);
        const TSimFeet feet(gait, g.NbCapY, g.NbCapX, g.DimCapX, g.DimCapY);
        OpenMeasurement().InitFromType("D");
        const int freq = 100;
        const int frames = int((TSimFeet::kStepStart + gait.StanceS() + 0.1) * freq);
        for (int i = 0; i < frames; ++i) {
            OpenMeasurement().Dynamic()->SampleLeft.Add(
                std::make_unique<TSample>(SimFrame(feet.Step(double(i) / freq, false), g)));
            OpenMeasurement().Dynamic()->SampleRight.Add(
                std::make_unique<TSample>(SimFrame(feet.Step(double(i) / freq, true), g)));
        }
        // Turned upright as the acquisition stores a step by default.
        OrientFeet(*OpenMeasurement().Dynamic(), true, false);
        Post("D", frames, freq);
        Append();
    }
    void AddSimWalkway(const TSimGait& gait) {
        const TPlateGeometry g = UnconnectedGeometry(kWalkway);
        const TSimFeet feet(gait, g.NbCapY, g.NbCapX, g.DimCapX, g.DimCapY);
        OpenMeasurement().InitFromType("T");
        const int freq = 100;
        const int frames = int(feet.WalkDuration() * freq) + 10;
        OpenMeasurement().Walkway()->SampleList.Freq = freq;
        for (int i = 0; i < frames; ++i)
            OpenMeasurement().Walkway()->SampleList.Add(
                std::make_unique<TSample>(SimFrame(feet.Walk(double(i) / freq), g)));
        data->tMes->Append();
        data->tMes->SetField("TYPE", "T");
        data->tMes->SetField("NBIMAGE", frames);
        data->tMes->SetField("FREQUENCE", freq);
        data->tMes->SetField("DUREE", frames * 1000 / freq);
        data->tMes->SetField("ID_PLA", kWalkway);
        data->tMes->SetField("HEURE", QTime(10, 0).addSecs(60 * data->tMes->RecordCount()));
        OpenMeasurement().SaveToDB();
        Append();
    }

    void ExpectPrinted(const QString& name) {
        EXPECT_TRUE(printedpages::PrintedMatchesReference(QStringLiteral("report_") + name, work.path()));
    }
    void ExpectScreen(QWidget* w, const QString& name) {
        QApplication::processEvents();
        const QImage shot = w->grab().toImage();
        EXPECT_TRUE(refpages::MatchesReference(
            shot.scaled(shot.width() / 2, shot.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
            QStringLiteral("screen_") + name));
    }

    QFont keepFont;
    QTemporaryDir work;
};

TEST_F(ReferencePages, StaticComparisons) {
    AddSimStatic(Gait(70), 1.0);
    AddSimStatic(Gait(74), 2.5);
    page->B_VerticalClick();
    ExpectScreen(page, "compare_static");
    page->B_PrintClick();
    ExpectPrinted("compare_2images");
    TfmDataComp numbers(page->Children());
    numbers.B_PrintClick();
    ExpectPrinted("compare_podo");
    AddSimStatic(Gait(70, 6), 4.0);
    AddSimStatic(Gait(68), 5.5);
    page->B_PrintClick();
    ExpectPrinted("compare_4images");
    // Measurements 3 and 4 of the numeric comparison in its second part.
    TfmDataComp four(page->Children());
    four.B_PrintClick();
    ExpectPrinted("compare_podo_4");
}

TEST_F(ReferencePages, PostureComparisons) {
    AddSimPosture(Gait(70, 3));
    AddSimPosture(Gait(70, 6));
    TfmDataComp numbers(page->Children());
    numbers.cbPost->setChecked(true);
    numbers.B_PrintClick();
    ExpectPrinted("compare_posture");
    // Four postures: measurements 3 and 4 and their quotients in the second part.
    AddSimPosture(Gait(74, 3));
    AddSimPosture(Gait(68, 4));
    TfmDataComp four(page->Children());
    four.cbPost->setChecked(true);
    four.B_PrintClick();
    ExpectPrinted("compare_posture_4");
}

TEST_F(ReferencePages, DynamicComparisons) {
    AddSimDynamic(Gait(70));
    AddSimDynamic(Gait(80));
    page->B_PrintClick();
    ExpectPrinted("compare_dynamic");
    page->pcCompare->setCurrentIndex(1);
    ExpectScreen(page, "compare_graphs");
    page->B_PrintGraphClick();
    ExpectPrinted("compare_graphs");
    page->pcCompare->setCurrentIndex(2);
    // The footprints print their frame texts ("G/87", "870 ms") in dark ink on white: the band
    // of the texts at the top of each picture holds dark pixels.
    // Whatever ink the screen writes them in, the print is dark.
    const TReport medial = PrintMedial(page->fmAnaLateral->ReportView(), {}, {});
    const char* const names[4] = {"ppMedial_Im_L1", "ppMedial_Im_R1", "ppMedial_Im_L2", "ppMedial_Im_R2"};
    for (int k = 0; k < 4; ++k) {
        const QImage printed = medial.Item(QString::fromLatin1(names[k])).picture.toImage();
        const QImage& shown = page->fmAnaLateral->Img[std::size_t(k)]->Picture;
        ASSERT_EQ(printed.size(), shown.size()) << names[k];
        // The screen's texts are the pixels of the band that stand out from its background
        // (light on black or dark on white, as the palette has it).
        const int back = qGray(shown.pixel(shown.width() / 2, shown.height() - 1));
        int text = 0, dark = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (std::abs(qGray(shown.pixel(x, y)) - back) > 100) {
                    ++text;
                    if (qGray(printed.pixel(x, y)) < 100) ++dark;
                }
        EXPECT_GT(text, 20) << names[k];
        EXPECT_GT(dark, text * 3 / 4) << names[k];
    }
    ExpectScreen(page->fmAnaLateral, "compare_medial");
    page->fmAnaLateral->B_PrintClick();
    ExpectPrinted("compare_medial");
}

// The default walk (two footprints on the walkway) beside a slower one of shorter steps (three
// footprints: the first foot's cycle is there).
TEST_F(ReferencePages, WalkwayComparison) {
    AddSimWalkway(Gait(70));
    TSimGait shorter = Gait(70);
    shorter.StepLengthMm = 450;
    AddSimWalkway(shorter);
    page->B_PrintClick();
    ExpectPrinted("compare_walkway");
}

// The composed page of a static, a posture and a dynamic measurement: a footprint on four
// cells, the patient's note and the dynamic results.
TEST_F(ReferencePages, ComposedPage) {
    data->tPat->Edit();
    data->tPat->SetField("NOTE", "Diabète de type 2, semelles depuis 2024");
    data->tPat->Post();
    AddSimStatic(Gait(70), 1.0);
    AddSimDynamic(Gait(70));
    TfmRapport w(*data);
    w.resize(1280, 800);
    w.show();
    w.InitRapport(page->Children());
    ASSERT_EQ(w.Composer.lstMes.size(), 2u);
    w.SelectVignette(0);
    QTreeWidgetItem* carto = w.FootprintItem(tpCarto);
    carto->setCheckState(0, Qt::Checked);
    w.ItemDoubleClicked(carto);
    carto->setCheckState(0, Qt::Unchecked);
    w.ItemDoubleClicked(w.GlobalItem(tpNotePat));
    w.SelectVignette(1);
    w.ItemDoubleClicked(w.GlobalItem(tpResPodo));
    ASSERT_EQ(w.Composer.lstCadre[0].Size, 4);
    ASSERT_EQ(w.Composer.lstCadre[4].PrintType, tpNotePat);
    ExpectScreen(&w, "composer");
    w.B_Print->click();
    ExpectPrinted("composer");
}

} // namespace
