// The windows made at their first use: the main window opens with its patient page only, and a
// window first reached otherwise than by its page (a record page's command, a menu entry, the
// options dialog) behaves as it did when every window was made at start.
#include "program_fixture.h"

#include "acquisition/typechoice.h"
#include "analyses/anascan.h"
#include "analysis/analyse.h"
#include "app/options/options.h"
#include "app/records/examen.h"
#include "app/records/practice.h"
#include "compare/comparepage.h"
#include "compare/composerpage.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>

namespace {

// Whether a library whose file name contains `part` is loaded in this process.
bool Loaded(const char* part) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

// The libraries of the later features that the start must not load.
const char* const kLaterLibraries[] = {"libQt6Multimedia", "libavcodec", "libavformat", "libpulse",
                                       "vantri-media"};

TEST_F(Program, OpensOnThePatientPageAndMakesEachPageAtItsFirstShowing) {
    StartProgram(false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fmPatient && fmOptions && fmConfigPlate);
    EXPECT_EQ(fmVantriMain->Pages->currentWidget(), fmPatient);
    EXPECT_FALSE(fmExamen || fmLoad || fmAcqui || fmAnalyse || fmCompare || fmRapport || fmCab);
    for (const char* library : kLaterLibraries)
        EXPECT_FALSE(Loaded(library)) << library << " loaded at start";
    // What the other parts add to the main window is there from the start.
    for (const char* entry : {"mnuCabinet", "mnuExport", "mnuImport", "mnuSynchro", "mnuPres"})
        EXPECT_TRUE(fmVantriMain->MenuAction(QString::fromLatin1(entry))->isEnabled()) << entry;
    EXPECT_TRUE(fmVantriMain->imgSynchro->isEnabled());
    EXPECT_TRUE(ShellHooks.CheckExchangeFile) << "the coupling files of the first show";
    EXPECT_TRUE(fmPatient->B_Print->isEnabled());

    // Each page at its first showing, as its button shows it.
    const struct {
        int page;
        std::function<QWidget*()> window;
    } pages[] = {
        {kPageExamen, [] { return static_cast<QWidget*>(fmExamen); }},
        {kPageAcquisition, [] { return static_cast<QWidget*>(fmAcqui); }},
        {kPageAnalyse, [] { return static_cast<QWidget*>(fmAnalyse); }},
        {kPageCompare, [] { return static_cast<QWidget*>(fmCompare); }},
        {kPageRapport, [] { return static_cast<QWidget*>(fmRapport); }},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        fmVantriMain->PageButtons[std::size_t(p.page)]->click();
        ASSERT_TRUE(p.window());
        EXPECT_EQ(fmVantriMain->Page(p.page), p.window());
        EXPECT_EQ(fmVantriMain->CurrentPage(), p.page);
        EXPECT_TRUE(p.window()->isVisible());
    }
    // The examination page's commands of the other parts, set before it was made.
    EXPECT_TRUE(fmExamen->B_Export->isEnabled());
    EXPECT_TRUE(fmHist->B_Print->isEnabled());
    // Every hook of the program is set, as with every window made at start.
    for (const THookState& h : ProgramHookStates())
        EXPECT_TRUE(h.set || !h.optional.isEmpty()) << h.name.toStdString();
    // No sound, video or camera was asked for: Qt Multimedia and FFmpeg are still not loaded.
    for (const char* library : kLaterLibraries)
        EXPECT_FALSE(Loaded(library)) << library << " loaded without a sound, video or camera";
}

// A window first reached otherwise than by its page is made then, and does what it did.
TEST_F(Program, AWindowFirstReachedByACommandIsMadeThen) {
    const struct {
        const char* name;
        std::function<void()> reach;
        std::function<bool()> reached;
    } cases[] = {
        {"a new measurement from the patient page",
         [] {
             AddPatient("LEGRAND", "Paul");
             modeExpert = true;
             RecordsPorts.NewMeasurement();
         },
         [] { return fmAcqui && fmType && fmType->isVisible(); }},
        {"the measurement browser of the examination page",
         [] {
             auto shown = WhenModal<TfmLoad>([](TfmLoad*) {});
             RecordsPorts.ShowMeasurementBrowser();
             EXPECT_TRUE(*shown);
         },
         [] { return fmLoad && fmAnalyse; }},
        {"the practice identity of the menu",
         [] {
             auto shown = WhenModal<TfmCab>([](TfmCab*) {});
             fmVantriMain->MenuAction(QStringLiteral("mnuCabinet"))->trigger();
             EXPECT_TRUE(*shown);
         },
         [] { return fmCab != nullptr; }},
        {"the options dialog, which shows what the scan page gives it",
         [] {
             auto shown = WhenModal<TfmOptions>([](TfmOptions* d) {
                 EXPECT_TRUE(fmAnaScan);
                 EXPECT_EQ(d->ListSourcesScan->count(), fmAnaScan && fmAnaScan->Work.Settings.TwainOK
                                                            ? fmAnaScan->Scanner()->Sources().size()
                                                            : 0);
             });
             fmVantriMain->imgParam->click();
             EXPECT_TRUE(*shown);
         },
         [] { return fmAnaScan != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartProgram(false);
        if (HasFatalFailure()) return;
        EXPECT_FALSE(c.reached());
        c.reach();
        EXPECT_TRUE(c.reached());
        if (fmType && fmType->isVisible()) fmType->close();
        Close();
        Open(CARTE_TORVO15, 1);
    }
}

} // namespace
