#pragma once
// The comparison tests: a real database with one patient and examination, measurements of
// every kind stored in it, the comparison page and the measurement browser built by the
// registrations main calls, and the main window shown at a fixed size.
#include "analysis/analysis_fixture.h"
#include "analysis/forms.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "app/mainwindow_fixture.h"
#include "app/options/options.h"
#include "app/records/loadmesure.h"
#include "compare/comparepage.h"
#include "compare/compchild.h"
#include "compare/forms.h"
#include "model/acquisition.h"
#include "model/gaitfixture.h"
#include "model/palette.h"
#include "model/settings.h"
#include "program/shellhooks.h"
#include "reports/printcore.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cmath>

namespace compare_fixture {

using namespace analysis_fixture;

using analysis_fixture::kPlate; // 48 x 48 sensors, 8 mm
constexpr int kSide = 48;

// Frame i of n of one step (the foot rolling from heel to toes), mirrored left to right when
// asked.
inline TSample StepFrame(int i, int n, bool mirrored = false) {
    TStepLayout at;
    at.left = 6;
    return RollingStepFrame(i, n, at, mirrored);
}

// A static image of cols x rows whose left half carries `leftShare` percent of the raw sum.
inline TSample SplitImage(int cols, int rows, int leftShare) {
    TSample s;
    s.SetBuffer(std::uint16_t(cols), std::uint16_t(rows), 8, 8);
    for (int y = rows / 4; y < rows * 3 / 4; ++y)
        for (int x = 0; x < 10; ++x) {
            s.Buffer[std::size_t(cols / 4 - 5 + x) + std::size_t(y) * cols] = std::uint8_t(leftShare);
            s.Buffer[std::size_t(cols * 3 / 4 - 5 + x) + std::size_t(y) * cols] =
                std::uint8_t(100 - leftShare);
        }
    return s;
}

// The comparison page and the measurement browser as the program builds them (the
// registrations main calls), the comparison page shown.
class CompareFixture : public MainWindowFixture {
protected:
    void SetUp() override {
        InitMetrique(0, 0);
        CurFilter = 5;
        globalDrawMode = DrawModeNormal;
        MainWindowFixture::SetUp();
        palette = std::make_unique<PaletteOwner>();
        CreateMainWindow({RegisterOptionsForms, [] { RegisterRecordForms(OpenMeasurement()); },
                          [] { RegisterAnalysisForms(OpenMeasurement()); },
                          [] { RegisterCompareForms(OpenMeasurement()); }, WireShellHooks});
        ASSERT_TRUE(fmCompare && fmLoad);
        page = fmCompare;
        load = fmLoad;
        AddRow(*data->tPat, {{"NOM", "MARTIN"}, {"PRENOM", "Anne"}, {"SEXE", "F"}, {"PIED", "Droit"}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 3, 1)}, {"POIDS", 70}});
        gTblAcquisition = data->tMes.get();
        main->resize(1400, 900);
        main->show();
        main->ChargePageControl(kPageCompare);
        QApplication::processEvents();
        PrintRedirect.pdfFolder = tmp.filePath("pdf");
        QDir().mkpath(PrintRedirect.pdfFolder);
        PrintRedirect.files.clear();
    }
    void TearDown() override {
        PrintRedirect = {};
        MainWindowFixture::TearDown();
        page = nullptr;
        load = nullptr;
        gTblAcquisition = nullptr;
        OpenMeasurement().Clear();
        QApplication::processEvents();
    }

    void Post(const QString& code, int frames, int freq, const QString& note = {}) {
        data->tMes->Append();
        data->tMes->SetField("TYPE", code);
        data->tMes->SetField("NBIMAGE", frames);
        data->tMes->SetField("FREQUENCE", freq);
        data->tMes->SetField("DUREE", frames * 1000 / freq);
        data->tMes->SetField("ID_PLA", kPlate);
        data->tMes->SetField("HEURE", QTime(10, 0).addSecs(60 * data->tMes->RecordCount()));
        if (!note.isEmpty()) data->tMes->SetField("NOTE", note);
        OpenMeasurement().SaveToDB();
    }
    // Stores a measurement and appends it to the comparison set through the browser.
    void AddStatic(const TSample& image) {
        OpenMeasurement().InitFromType("S");
        OpenMeasurement().Static()->sample = std::make_unique<TSample>(image);
        Post("S", 1, 10);
        Append();
    }
    void AddPosture(int frames, int freq, double sway = 1.0) {
        const TSample base = StandingImage(kSide, kSide);
        OpenMeasurement().InitFromType("P");
        for (int i = 0; i < frames; ++i)
            OpenMeasurement().Posture()->SampleList.Add(
                std::make_unique<TSample>(SwayFrame(base, int(i * sway))));
        Post("P", frames, freq);
        Append();
    }
    void AddDynamic(int nLeft, int nRight, bool mirrorRight = true, int freq = 100) {
        OpenMeasurement().InitFromType("D");
        for (int i = 0; i < nLeft; ++i)
            OpenMeasurement().Dynamic()->SampleLeft.Add(
                std::make_unique<TSample>(StepFrame(i, nLeft, false)));
        for (int i = 0; i < nRight; ++i)
            OpenMeasurement().Dynamic()->SampleRight.Add(
                std::make_unique<TSample>(StepFrame(i, nRight, mirrorRight)));
        Post("D", std::min(nLeft, nRight), freq);
        Append();
    }
    // Stores a walkway pass of the gait on the 1484 walkway and appends it to the set.
    void AddWalkway(const gaitfixture::Gait& g) {
        OpenMeasurement().InitFromType("T");
        OpenMeasurement().Walkway()->SampleList = gaitfixture::record(g);
        data->tMes->Append();
        data->tMes->SetField("TYPE", "T");
        data->tMes->SetField("NBIMAGE", OpenMeasurement().Walkway()->SampleList.Count());
        data->tMes->SetField("FREQUENCE", g.Freq);
        data->tMes->SetField("DUREE", OpenMeasurement().Walkway()->SampleList.Count() * 1000 / g.Freq);
        data->tMes->SetField("ID_PLA", 1484);
        OpenMeasurement().SaveToDB();
        Append();
    }
    void Append() {
        load->OnCompare = true;
        ASSERT_TRUE(load->ChangeMesure(true));
        load->OnCompare = false;
        QApplication::processEvents();
    }

    std::unique_ptr<PaletteOwner> palette;
    TfmLoad* load = nullptr;    // the program's browser
    TfmCompare* page = nullptr; // the program's comparison page
};

} // namespace compare_fixture
