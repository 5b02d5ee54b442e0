// The iso-pressure levels: their order rules, the tool window and the settings file.
#include "analyses/forms.h"
#include "analyses/isolevels.h"
#include "analyses/ports.h"
#include "app/options/options.h"
#include "app/shell/hooks.h"
#include "common/settings_files.h"
#include "model/globals.h"
#include "model/inifile.h"
#include "model/sampledraw.h"
#include "model/settings.h"
#include "program/shellhooks.h"
#include "results/openmeasurement.h"

#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class IsoLevels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        IniFileName = QStringLiteral("vantrid10.ini");
        ExePath = dir.path() + "/";
        ResetIsoLevels();
        AnalysesPorts.IsoRedraw = [this] { ++redraws; };
    }
    void TearDown() override {
        ResetIsoLevels();
        AnalysesPorts.IsoRedraw = nullptr;
    }
    QString Ini() const { return ExePath + IniFileName; }
    QTemporaryDir dir;
    int redraws = 0;
};

TEST_F(IsoLevels, OrderRules) {
    // Level 1 typed under level 2 takes level 2's value.
    EXPECT_EQ(SetIsoLevel(1, 40), 50);
    EXPECT_EQ(datasettings::IsoPC1, 50);
    ResetIsoLevels();
    EXPECT_EQ(SetIsoLevel(2, 90), 75); // above level 1
    EXPECT_EQ(SetIsoLevel(3, 20), 20);
    EXPECT_EQ(SetIsoLevel(2, 10), 20); // below level 3
    EXPECT_EQ(SetIsoLevel(3, 30), 20); // above level 2
    EXPECT_EQ(SetIsoLevel(1, 100), 100);
    EXPECT_EQ(datasettings::IsoPC1, 100);
    EXPECT_EQ(datasettings::IsoPC2, 20);
    EXPECT_EQ(datasettings::IsoPC3, 20);
}

TEST_F(IsoLevels, WindowEditsRedrawAndShowsTheStoredValue) {
    TF_Iso w;
    w.show();
    EXPECT_TRUE(w.ControlsEnable);
    EXPECT_EQ(w.eIso1->value(), 75);
    w.eIso1->setValue(40); // typed under level 2
    EXPECT_EQ(datasettings::IsoPC1, 50);
    EXPECT_EQ(w.eIso1->value(), 50);
    EXPECT_EQ(redraws, 1);
    EXPECT_TRUE(w.valChange);
    w.btnDefault->click();
    EXPECT_EQ(datasettings::IsoPC1, 75);
    EXPECT_EQ(w.eIso1->value(), 75);
    EXPECT_EQ(redraws, 2);
    // The panels hold the palette's iso colours (red, green, blue by default).
    EXPECT_EQ(w.IsoColours()[0], QColor(255, 0, 0));
    EXPECT_EQ(w.IsoColours()[2], QColor(0, 0, 255));
    w.hide();
    EXPECT_FALSE(QFile::exists(Ini())); // a missing settings file is never created
}

TEST_F(IsoLevels, SettingsWrittenOnlyAfterAChange) {
    {
        QFile f(Ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[IsoPression]\r\nPC1=80\r\nPC2=60\r\nPC3=10\r\n");
    }
    TF_Iso w;
    EXPECT_EQ(datasettings::IsoPC1, 80);
    EXPECT_EQ(datasettings::IsoPC3, 10);
    w.show();
    EXPECT_EQ(w.eIso2->value(), 60);
    // Closing without a change writes nothing.
    testsettings::WriteSetting(dir.path(), datasettings::IsoPC2, 61);
    w.hide();
    EXPECT_EQ(TIniFile(Ini()).ReadInteger("IsoPression", "PC2", 0), 61);
    w.show();
    w.eIso2->setValue(55);
    w.hide();
    const TIniFile ini(Ini());
    EXPECT_EQ(ini.ReadInteger("IsoPression", "PC1", 0), 80);
    EXPECT_EQ(ini.ReadInteger("IsoPression", "PC2", 0), 55);
    EXPECT_EQ(ini.ReadInteger("IsoPression", "PC3", 0), 10);
}

// The window is created by the start-up with the analysis tools; the options dialog's iso
// colours reach its panels through the program's wiring.
TEST_F(IsoLevels, RegisteredAndColouredByTheOptions) {
    ClearFormCreations();
    RegisterAnalysesForms(OpenMeasurement());
    // The balance view with the acquisition page, the iso levels, the walkway, running and zone
    // screens, the butterfly with the mosaic, the playback speed, the scan page and the 3-D view
    // with the analysis tools.
    ASSERT_EQ(FormCreations().size(), 9u);
    EXPECT_EQ(FormCreations()[0].group, 4);
    EXPECT_EQ(FormCreations()[0].name, "fmBalance");
    EXPECT_EQ(FormCreations()[1].group, 6);
    EXPECT_EQ(FormCreations()[1].name, "F_Iso");
    EXPECT_EQ(FormCreations()[2].group, 6);
    EXPECT_EQ(FormCreations()[2].name, "fmAnaMrvx");
    EXPECT_EQ(FormCreations()[3].group, 6);
    EXPECT_EQ(FormCreations()[3].name, "fmAnaRun");
    const char* names[] = {"fmAnaZone", "fmButterfly", "fmSpeed", "fmAnaScan", "fm3D"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(FormCreations()[std::size_t(4 + i)].group, 6);
        EXPECT_EQ(FormCreations()[std::size_t(4 + i)].name, names[i]);
    }
    ClearFormCreations();
    WireShellHooks();
    ClearFormCreations();
    TF_Iso w;
    ASSERT_EQ(F_Iso, &w);
    ASSERT_TRUE(OptionsHooks.IsoPanelColor);
    OptionsHooks.IsoPanelColor(2, RGBToColor(10, 20, 30));
    EXPECT_EQ(w.IsoColours()[1], QColor(10, 20, 30));
    OptionsHooks.IsoPanelColor = nullptr;
}

} // namespace
