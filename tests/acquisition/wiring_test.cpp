// The platform configuration in the program: created by the splash, which owns it, and
// reached by the shell and the options dialog through their hooks.
#include "acq_fixture.h"

#include "acquisition/forms.h"
#include "acquisition/platesimulation.h"
#include "app/options/options.h"
#include "app/shell/about.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "model/palette.h"
#include "program/shellhooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace acqtest;

namespace {

// Runs the platform from its creation to its release through the global hooks, so the shell and
// options sides are tested without calling the platform directly. Each test registers the form
// creations and wires the hooks before it uses them. One test follows a Wi-Fi board through a
// splash, its start on the event loop, the options dialog and sleep; the other covers the cases
// where sleep gives no result. The hooks and form pointers are globals shared by the tests, so the
// fixture resets them.
class Wiring : public AcqEnv {
protected:
    void TearDown() override {
        // A test's dialog is a local object, already destroyed here, and a failed ASSERT returns
        // before the test can clear this pointer itself.
        fmOptions = nullptr;
        ShellHooks = {};
        ShellWiring = {};
        OptionsHooks = {};
        OptionsWiring = {};
        ClearFormCreations();
        AcqEnv::TearDown();
    }
};

TEST_F(Wiring, SplashCreatesThePlatformAndTheOptionsReachTheBoard) {
    SaveChoices(CARTE_TORVO15, 1, 1); // the simulated board over Wi-Fi
    RegisterPlateConfigForms();
    WireShellHooks();
    PaletteOwner palette;
    {
        // The inner block sets the lifetimes: the dialog, declared later, goes before the splash,
        // and the checks after the block see what the splash's destruction leaves behind.
        TF_About splash(nullptr);
        splash.ConfigurePlate();
        ASSERT_TRUE(fmConfigPlate);
        EXPECT_EQ(fmConfigPlate->parent(), &splash);
        EXPECT_FALSE(fmConfigPlate->isVisible());
        EXPECT_EQ(splash.lPlate->text(), "TORVO15-48 x 48-WIFI");
        // The Wi-Fi board initialises on the event loop, once the splash is up.
        EXPECT_TRUE(fmConfigPlate->PlateInitialising());
        EXPECT_FALSE(ActivePlate);
        ASSERT_TRUE(PumpUntil([] { return !fmConfigPlate->PlateInitialising(); }));
        EXPECT_EQ(fmConfigPlate->PlateInitState(), TPlateInit::Ready);
        ASSERT_TRUE(ActivePlate && ActivePlate->InterfaceInitialized);

        TfmOptions options; // reads the board's access point through the hooks when shown
        fmOptions = &options;
        options.show();
        EXPECT_EQ(options.interfaceIndex(), 1);
        EXPECT_EQ(options.lRacineSvr->text(), "plate_svr_");
        EXPECT_EQ(options.eSVR_NUM->text(), "0");
        EXPECT_EQ(OptionsHooks.PlateMajorType(), 15);
        EXPECT_EQ(OptionsHooks.PlateMinorType(), 15);
        EXPECT_EQ(OptionsHooks.BoardChoice(), CARTE_TORVO15);
        EXPECT_EQ(OptionsHooks.MatrixChoice(), 1);
        EXPECT_FALSE(OptionsHooks.TreadmillOn());
        EXPECT_EQ(options.eSleepTime->text(), "10");

        options.VeilleWifi->setChecked(false);
        // The result is an optional, so this checks that it is empty, not that it holds zero.
        EXPECT_FALSE(ShellHooks.PlateSleep(true)) << "sleep option off at closing";
        options.VeilleWifi->setChecked(true);
        const std::optional<int> r = ShellHooks.PlateSleep(true);
        ASSERT_TRUE(r);
        EXPECT_GT(*r, 0);
        EXPECT_TRUE(PumpUntil([] { return fmConfigPlate->SimulatedDevices()->Board->Asleep(); }));
        // Cleared while the dialog still exists, so the global does not dangle while the splash is
        // being destroyed.
        fmOptions = nullptr;
    }
    EXPECT_EQ(fmConfigPlate, nullptr) << "freed with the splash";
    EXPECT_FALSE(ActivePlate);
}

TEST_F(Wiring, NoSleepOnUsbNorWithoutPlate) {
    RegisterPlateConfigForms();
    WireShellHooks();
    PaletteOwner palette;
    TfmOptions options;
    fmOptions = &options;
    EXPECT_FALSE(ShellHooks.PlateSleep(false)) << "no plate";
    EXPECT_EQ(OptionsHooks.PlateMinorType(), -1);
    EXPECT_FALSE(OptionsHooks.PlateInitialized());
    // The last argument picks the interface: 0 gives the USB caption checked below, where the
    // other test passes 1 for Wi-Fi.
    SaveChoices(CARTE_TORVO15, 1, 0);
    CreateConfig();
    ASSERT_TRUE(ActivePlate && ActivePlate->InterfaceInitialized);
    EXPECT_FALSE(ShellHooks.PlateSleep(false)) << "the options' interface is USB";
    EXPECT_TRUE(OptionsHooks.PlateInitialized());
    EXPECT_EQ(ShellHooks.PlateCaption(), "TORVO15-48 x 48-USB");
}

} // namespace
