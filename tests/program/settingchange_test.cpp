// A setting changed in the options dialog while the dynamic screen shows a measurement: the
// screen draws again at once, without being opened again; a setting it does not draw with
// draws nothing again.
#include "analysis/anadyn.h"
#include "analysis/analyse.h"
#include "app/options/options.h"
#include "model/globals.h"
#include "model/preferences.h"
#include "program_fixture.h"
#include "results/openmeasurement.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QtCharts/QChartView>

namespace {

class SettingChangeOnScreen : public Program {
protected:
    void SetUp() override {
        Program::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        AddPatient("REDESSIN", "Anna");
        ASSERT_NO_FATAL_FAILURE(CaptureDynamicAnswered());
        ASSERT_EQ(fmVantriMain->Pages->currentIndex(), kPageAnalyse);
        screen = dynamic_cast<TfmAnaDyn*>(fmAnalyse->Screen(taDynamic));
        ASSERT_TRUE(screen && OpenMeasurement().Dynamic());
        ASSERT_TRUE(fmOptions);
        fmOptions->show(); // the user's dialog, beside the screen
    }
    void TearDown() override {
        if (fmOptions) fmOptions->hide();
        Program::TearDown();
    }
    // The host's refresh of the settings heard, waiting for its turn of the event loop.
    static bool RefreshPending() {
        const QTimer* t =
            fmAnalyse->findChild<QTimer*>(QStringLiteral("settingsRefresh"), Qt::FindDirectChildrenOnly);
        return t && t->isActive();
    }
    static QImage Shot(QWidget* w) { return w->grab().toImage(); }
    // Counts the host's refreshes of the settings heard from now on.
    void CountRefreshes() {
        auto* t =
            fmAnalyse->findChild<QTimer*>(QStringLiteral("settingsRefresh"), Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(t);
        refreshes = 0;
        QObject::connect(t, &QTimer::timeout, fmAnalyse, [this] { ++refreshes; });
    }
    // A few turns of the event loop, each running what the one before queued.
    static void Turns(int n) {
        for (int i = 0; i < n; ++i)
            QCoreApplication::processEvents();
    }

    ScopedSettings keep; // the dialog's changes undone after the test
    TfmAnaDyn* screen = nullptr;
    int refreshes = 0;
};

// Each control the user changes, what the dynamic screen's first curve then shows.
struct TScreenSettingCase {
    const char* name;
    std::function<void()> change;
    std::function<void(const TCurveData& before, const TCurveData& after)> check;
    bool grabDiffers; // the chart's picture shows the change
};

TEST_F(SettingChangeOnScreen, TheDynamicScreenDrawsAgainOnAChangeOfASettingItDrawsWith) {
    const int freq = OpenMeasurement().Dynamic()->Freq;
    ASSERT_GT(freq, 0);
    const TScreenSettingCase cases[] = {
        {"abscissa in time", [] { fmOptions->rbTps->click(); },
         [freq](const TCurveData& before, const TCurveData& after) {
             EXPECT_EQ(after.bottomTitle, QStringLiteral("Temps (ms)"));
             const auto& b = before.series.front().points;
             const auto& a = after.series.front().points;
             ASSERT_EQ(b.size(), a.size());
             ASSERT_GE(a.size(), 2u);
             // Image k becomes k * 1000 / rate milliseconds.
             for (std::size_t i = 0; i < a.size(); ++i)
                 EXPECT_NEAR(a[i].x(), b[i].x() * 1000.0 / freq, 0.01) << "point " << i;
         },
         true},
        {"abscissa in images", [] { fmOptions->rbImg->click(); },
         [freq](const TCurveData& before, const TCurveData& after) {
             EXPECT_EQ(after.bottomTitle, QStringLiteral("Images"));
             const auto& b = before.series.front().points;
             const auto& a = after.series.front().points;
             ASSERT_EQ(b.size(), a.size());
             for (std::size_t i = 0; i < a.size(); ++i)
                 EXPECT_NEAR(a[i].x() * 1000.0 / freq, b[i].x(), 0.01) << "point " << i;
         },
         true},
        {"thicker pen", [] { fmOptions->B_PenUp->click(); },
         [](const TCurveData& before, const TCurveData& after) {
             EXPECT_EQ(after.series.front().penWidth, before.series.front().penWidth + 1);
         },
         false}, // one pixel more is not told apart on the offscreen chart
    };
    ASSERT_NO_FATAL_FAILURE(CountRefreshes());
    for (const TScreenSettingCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(screen->View.Curves.grX.series.empty());
        const TCurveData before = screen->View.Curves.grX;
        QTest::qWait(50);
        const QImage shotBefore = Shot(screen->grX);
        refreshes = 0;
        c.change();
        // One redraw per change, the listener's: nothing is drawn before it.
        EXPECT_TRUE(screen->View.Curves.grX == before) << "drawn before the listener";
        EXPECT_TRUE(RefreshPending());
        Turns(3);
        EXPECT_FALSE(RefreshPending());
        EXPECT_EQ(refreshes, 1);
        EXPECT_EQ(dynamic_cast<TfmAnaDyn*>(fmAnalyse->Screen(taDynamic)), screen) << "the same screen";
        ASSERT_FALSE(screen->View.Curves.grX.series.empty());
        c.check(before, screen->View.Curves.grX);
        QTest::qWait(50); // the chart's scene lays its items out again
        if (c.grabDiffers) {
            EXPECT_NE(Shot(screen->grX), shotBefore) << "the chart is drawn again";
        }
    }
}

TEST_F(SettingChangeOnScreen, ASettingTheScreensDoNotDrawWithDrawsNothingAgain) {
    QTest::qWait(50);
    const QImage shotBefore = Shot(screen->grX);
    fmOptions->PrintDate->click(); // a setting of the prints only
    EXPECT_TRUE(prefs::PrintDate);
    EXPECT_FALSE(RefreshPending());
    QTest::qWait(50);
    EXPECT_EQ(Shot(screen->grX), shotBefore);
}

// "Centres de pression" draws the iso outlines without their figures for a moment: that is no
// change of the user's iso switches, so it draws once and queues nothing more; the dialog's
// boxes still draw again, once.
TEST_F(SettingChangeOnScreen, TheCentresOfPressureModeDrawsOnceAndTheIsoBoxesOnceMore) {
    ASSERT_NO_FATAL_FAILURE(CountRefreshes());
    ASSERT_TRUE(fmAnalyse->popCentresdepression);
    fmAnalyse->popCentresdepression->trigger();
    EXPECT_EQ(globalDrawMode, DrawModeTrace);
    Turns(5);
    EXPECT_EQ(refreshes, 0) << "drawing queued a refresh";
    EXPECT_FALSE(RefreshPending());
    for (QCheckBox* box : {fmOptions->TextIso, fmOptions->BordIso}) {
        SCOPED_TRACE(box->objectName().toStdString());
        refreshes = 0;
        const bool was = box->isChecked();
        box->click();
        EXPECT_NE(box->isChecked(), was);
        // The run's drawing switch follows the user's choice.
        EXPECT_EQ(bool(box == fmOptions->TextIso ? swTexteIso : swBordsIso), box->isChecked());
        Turns(5);
        EXPECT_EQ(refreshes, 1);
        EXPECT_FALSE(RefreshPending());
    }
    EXPECT_EQ(globalDrawMode, DrawModeTrace) << "the mode stays";
}

} // namespace
