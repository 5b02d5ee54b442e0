// Every screen opens every measurement kind it serves on every plate geometry of the plate
// table (one code of each), including empty and one-frame recordings, and every command then
// runs safely.
#include "analysis/anapost.h"
#include "analysis/anasta.h"
#include "analysis/forms.h"
#include "analysis_fixture.h"
#include "app/mainwindow_fixture.h"
#include "app/options/options.h"
#include "app/records/loadmesure.h"
#include "model/acquisition.h"
#include "model/palette.h"
#include "model/plategeometry.h"
#include "model/settings.h"
#include "program/shellhooks.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

using namespace analysis_fixture;

namespace {

// Every code of the plate table with sensor counts.
constexpr int kPlateCodes[] = {810,  811,  813,  814,  1365, 1367, 1370, 1374, 1482,
                               1483, 1484, 1515, 1519, 1521, 1688, 1689, 1698, 1699};

// The first code of each plate geometry of the table (sensor counts and pitch): the screens
// know a plate only by its geometry, so codes of one geometry open the same way.
std::vector<int> OnePlatePerGeometry() {
    std::vector<int> codes;
    std::vector<std::tuple<int, int, float, float>> seen;
    for (const int plate : kPlateCodes) {
        const TPlateGeometry g = UnconnectedGeometry(plate);
        // The pitches are compared as exact floats, so two codes share a geometry only when all
        // four values are equal.
        const auto key = std::make_tuple(g.NbCapX, g.NbCapY, g.DimCapX, g.DimCapY);
        // The first code met stands for its geometry, so the order of kPlateCodes decides which
        // one is tested.
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(key);
        codes.push_back(plate);
    }
    return codes;
}

// The analysis window as the program builds it, through the registrations main calls.
class Robustness : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        InitMetrique(0, 0);
        CurFilter = 5;
        globalDrawMode = DrawModeNormal;
        // The two lambdas bind the open measurement, because the window takes registrations that
        // need no argument.
        CreateMainWindow({RegisterOptionsForms, [] { RegisterRecordForms(OpenMeasurement()); },
                          [] { RegisterAnalysisForms(OpenMeasurement()); }, WireShellHooks});
        // A fatal failure here also keeps the test body from running, so the body can use the
        // three pointers without checking them.
        ASSERT_TRUE(fmAnalyse && fmAnaSta && fmAnaPost);
        host = fmAnalyse;
        sta = fmAnaSta;
        post = fmAnaPost;
        main->resize(1100, 760);
        main->show();
        main->ChargePageControl(kPageAnalyse);
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        // The measurement is shared by the whole program, so it is emptied here and the next test
        // does not inherit it.
        OpenMeasurement().Clear();
        globalDrawMode = DrawModeNormal;
    }

    // The measurement as the loader leaves it after reading it back from its payload.
    void Install(const QString& code, int plate, int frames) {
        int cols = 0, rows = 0;
        ASSERT_EQ(PlateSensors(plate, cols, rows), 1);
        float dx = 0, dy = 0;
        PlatePitch(plate, dx, dy);
        // A plate whose pitch is zero on an axis gets 8 on that axis, so the image is always built
        // with a positive pitch.
        const TSample base = StandingImage(cols, rows, dx > 0 ? dx : 8, dy > 0 ? dy : 8);
        OpenMeasurement().InitFromType(code);
        // A static measurement holds a single sample: 1 and 3 frames give the same content, and 0
        // leaves it without one.
        if (OpenMeasurement().Static() && frames > 0)
            OpenMeasurement().Static()->sample = std::make_unique<TSample>(base);
        if (OpenMeasurement().Posture())
            for (int i = 0; i < frames; ++i)
                OpenMeasurement().Posture()->SampleList.Add(std::make_unique<TSample>(SwayFrame(base, i)));
        // The measurement is written out and read back into the same object. The buffer only
        // points at the payload, so the payload must outlive it.
        QByteArray payload = TgAcquisition::Payload(*OpenMeasurement().Get());
        QBuffer buffer(&payload);
        buffer.open(QIODevice::ReadOnly);
        OpenMeasurement().Get()->ReadFromStream(buffer);
        OpenMeasurement().Get()->Freq = 100;
        OpenMeasurement().Get()->ID_Plate = std::uint16_t(plate);
        // The sample list carries its own frequency and plate code. Both are set before the
        // results are completed, which comes last.
        if (OpenMeasurement().Posture()) {
            OpenMeasurement().Posture()->SampleList.Freq = 100;
            OpenMeasurement().Posture()->SampleList.ID_Plate = std::uint16_t(plate);
            OpenMeasurement().Posture()->CompleteResults();
        }
    }

    TfmAnalyse* host = nullptr;
    TfmAnaSta* sta = nullptr;
    TfmAnaPost* post = nullptr;
    PaletteOwner palette;
};

TEST_F(Robustness, EveryScreenOpensEveryPlateGeometryAndRecordingLength) {
    for (const int plate : OnePlatePerGeometry())
        for (const char* code : {"S", "P"})
            for (const int frames : {0, 1, 3}) {
                SCOPED_TRACE(
                    QStringLiteral("%1 on %2, %3 frames").arg(code).arg(plate).arg(frames).toStdString());
                // An ASSERT inside Install returns only from Install; this wrapper makes its
                // failure end the test too.
                ASSERT_NO_FATAL_FAILURE(Install(QString::fromLatin1(code), plate, frames));
                const TTypeAcq kind = MeasurementKind(*OpenMeasurement().Get());
                TAnalyseState state;
                state.NbImages = MeasurementImageCount(*OpenMeasurement().Get());
                // A posture starts one past its last image: a count of 3 gives 4, and an empty
                // recording gives 1.
                state.CurImage = kind == taStatic ? 1 : state.NbImages + 1;
                state.PropSample = 1.0;
                host->InitNavigation(kind);
                host->ShowLoaded(kind, state);
                TAnalysisScreen* screen = host->ActiveScreen();
                ASSERT_NE(screen, nullptr);
                // A recording needs two frames for its maximum image, the picture it shows.
                const bool shown = kind == taStatic ? frames > 0 : frames > 1;
                EXPECT_EQ(screen->HasMeasurement(), shown);
                host->Draw();
                // The annotated picture is checked only after a Draw, and must be missing exactly
                // when nothing can be shown.
                EXPECT_EQ(screen->Image()->Annot.isNull(), !shown);
                // Positions run from before the first image to well past the last: 3 frames give
                // -1, 0, 1, 2, 3, 4 and 10. With fewer frames some values repeat, and the fixed 1
                // and 2 can already lie past the end.
                for (const int k : {-1, 0, 1, 2, frames, frames + 1, frames + 7}) {
                    host->CurImage = k;
                    host->Draw();
                    QImage out(64, 48, QImage::Format_RGB32);
                    screen->ImagePaint(out, k);
                    screen->CursorMoved(QPoint(5, 5));
                }
                for (int tag = 1; tag <= 4; ++tag)
                    host->B_FirstClick(tag);
                // The timer handler is called directly, so the animation step does not depend on
                // elapsed time or the event loop.
                host->timerAnimeTimer();
                host->popDureeClick(DrawModeTime);
                host->popDureeClick(DrawModeRisk);
                host->popNormalClick(DrawModePCT);
                // Normal mode comes last, so the zoom below and the next combination do not start
                // in the PCT mode.
                host->popNormalClick(DrawModeNormal);
                host->ZoomMouseDown(*screen, {3, 3});
                host->ZoomMouseUp(*screen, {40, 30});
                host->Draw();
                host->B_ZoomClick();
                auto* pictures = dynamic_cast<TPictureScreen*>(screen);
                pictures->DropSplitLine(0);
                pictures->DropSplitLine(10000);
                if (kind == taPosturo) {
                    // Qt signals an index change only when the index differs, so going to 1 first
                    // makes the return to 0 a real change. The first curve must then hold one
                    // point per frame, and none for an empty recording.
                    post->cbGraph->setCurrentIndex(1);
                    post->cbGraph->setCurrentIndex(0);
                    EXPECT_EQ(post->Curves.grX.series[0].points.size(), std::size_t(frames));
                }
                // The screen is left while its measurement is still in place, before the next pass
                // installs another one.
                host->OutAnalyse();
            }
}

} // namespace
