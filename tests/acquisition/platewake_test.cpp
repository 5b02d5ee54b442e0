// The plate wakes behind the login window: the splash (the login window) is up while the
// configured plate initialises off the window's thread; the acquisition page, created through
// its registration meanwhile, says so and keeps its buttons disabled, then follows the plate
// once it is ready (a live view runs on it); a plate that does not answer is reported.
#include "acq_fixture.h"

#include "acquisition/acqui.h"
#include "acquisition/forms.h"
#include "acquisition/typechoice.h"
#include "acquisition/videorecorder.h"
#include "app/shell/about.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "model/palette.h"
#include "program/shellhooks.h"

#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QToolButton>

using namespace acqtest;

namespace {

class PlateWake : public AcqEnv {
protected:
    void TearDown() override {
        main.reset(); // the acquisition page and its windows
        fmAcqui = nullptr;
        fmType = nullptr;
        fmProgress = nullptr;
        gVideoRecording = nullptr;
        ShellHooks = {};
        ShellWiring = {};
        ClearFormCreations();
        AcqEnv::TearDown();
    }
    // The acquisition page made by its registration, as the start-up makes it.
    void CreateAcquisitionPage() {
        main = std::make_unique<TfmVantriMain>();
        CreateFormGroups(main.get(), kLastFormGroup, [](const TFormCreation& c) { return c.group == 4; });
        ASSERT_TRUE(fmAcqui);
    }
    std::unique_ptr<TfmVantriMain> main;
};

TEST_F(PlateWake, LoginWindowIsUpBeforeThePlateAndThePageFollowsIt) {
    SaveChoices(CARTE_TORVO15, 1, 0); // the simulated board on USB
    RegisterPlateConfigForms();
    WireShellHooks();
    RegisterAcquisitionPageForms(OpenMeasurement());
    PaletteOwner palette;
    TF_About splash(nullptr);
    splash.show();
    // The window comes first: the platform is made once it is up, as the start-up does.
    EXPECT_FALSE(fmConfigPlate);
    splash.ConfigurePlate();
    ASSERT_TRUE(fmConfigPlate);
    // The splash is shown and the plate is not ready: nothing of it is reachable yet.
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(fmConfigPlate->PlateInitialising());
    EXPECT_FALSE(ActivePlate);
    EXPECT_FALSE(fmConfigPlate->B_Init->isEnabled());

    ASSERT_NO_FATAL_FAILURE(CreateAcquisitionPage());
    EXPECT_FALSE(fmAcqui->lPlateInit->isHidden());
    EXPECT_EQ(fmAcqui->lPlateInit->text(), QString::fromUtf8(kMsgPlateInitialising));
    EXPECT_FALSE(fmAcqui->B_New->isEnabled());
    EXPECT_FALSE(fmAcqui->B_Test->isEnabled());
    EXPECT_FALSE(fmAcqui->Hooks.InitPlate()) << "no second initialisation meanwhile";

    ASSERT_TRUE(PumpUntil([] { return !fmConfigPlate->PlateInitialising(); }, 10000));
    EXPECT_EQ(fmConfigPlate->PlateInitState(), TPlateInit::Ready);
    ASSERT_TRUE(ActivePlate && ActivePlate->InterfaceInitialized);
    ASSERT_TRUE(ftDev);
    EXPECT_EQ(static_cast<QObject*>(ftDev.get())->thread(), QThread::currentThread())
        << "the board is the window thread's now";
    EXPECT_TRUE(fmConfigPlate->B_Init->isEnabled());
    EXPECT_TRUE(fmAcqui->lPlateInit->isHidden());
    EXPECT_TRUE(fmAcqui->B_New->isEnabled());
    EXPECT_TRUE(fmAcqui->B_Test->isEnabled());
    EXPECT_TRUE(catcher->texts.isEmpty()) << catcher->texts.join('\n').toStdString();

    // The page uses the plate: the live view shows the board's frames.
    fmAcqui->B_TestClick();
    EXPECT_TRUE(PumpUntil([] { return fmAcqui->FramesShown > 3; }, 10000));
    fmAcqui->B_CancelClick();
    EXPECT_TRUE(PumpUntil([] { return !fmAcqui->Measuring(); }));
}

TEST_F(PlateWake, APlateThatDoesNotAnswerIsReported) {
    SaveChoices(CARTE_TORVO15, 1, 0, false); // a real board on USB, and none plugged in
    boardUsbTransportFactory = [] { return std::unique_ptr<TBoardUsbTransport>(); };
    RegisterPlateConfigForms();
    WireShellHooks();
    RegisterAcquisitionPageForms(OpenMeasurement());
    PaletteOwner palette;
    TF_About splash(nullptr);
    splash.ConfigurePlate();
    ASSERT_TRUE(fmConfigPlate);
    EXPECT_TRUE(fmConfigPlate->PlateInitialising());
    ASSERT_NO_FATAL_FAILURE(CreateAcquisitionPage());
    ASSERT_TRUE(PumpUntil([] { return !fmConfigPlate->PlateInitialising(); }, 10000));
    EXPECT_EQ(fmConfigPlate->PlateInitState(), TPlateInit::Failed);
    EXPECT_FALSE(ActivePlate && ActivePlate->InterfaceInitialized);
    EXPECT_TRUE(PumpUntil([this] { return !catcher->texts.isEmpty(); }));
    EXPECT_EQ(catcher->texts, QStringList{"Plate-forme podo absente ou défectueuse !"});
    EXPECT_TRUE(fmAcqui->lPlateInit->isHidden());
    EXPECT_FALSE(fmAcqui->B_New->isEnabled());
}

// The splash closed while the plate still initialises: the worker is waited for and its
// plate released with the configuration.
TEST_F(PlateWake, ClosingDuringTheInitialisationWaitsForItAndReleasesThePlate) {
    SaveChoices(CARTE_TORVO15, 1, 0);
    RegisterPlateConfigForms();
    WireShellHooks();
    PaletteOwner palette;
    {
        TF_About splash(nullptr);
        splash.ConfigurePlate();
        ASSERT_TRUE(fmConfigPlate);
        EXPECT_TRUE(fmConfigPlate->PlateInitialising());
    }
    EXPECT_EQ(fmConfigPlate, nullptr);
    EXPECT_FALSE(ActivePlate);
    EXPECT_FALSE(ftDev);
}

} // namespace
