// The measurement type chooser and the progress window; the golden picture of the page
// with a live preview.
#include "page_fixture.h"

#include "acquisition/configplate.h"
#include "model/inifile.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <set>

namespace {

class TypeChoice : public ::testing::Test {
protected:
    void SetUp() override {
        ExePath = tmp.path() + "/";
        IniFileName = QStringLiteral("vantrid10.ini");
    }
    void TearDown() override {}
    QTemporaryDir tmp;

private:
};

// What the chooser offers on one plate: the type of each button, the posture button's
// caption and state, and whether the positioner box shows.
struct PlateTypes {
    int major, minor;
    int dyn, multi, posture;
    bool posEnabled, posVisible;
    const char* postureCaption;
};

// The chooser `t` offers what `c` says, and "Dynamique" chooses its type.
void ExpectPlateTypes(TfmType& t, const PlateTypes& c) {
    EXPECT_EQ(t.B_Dyn->property("Tag").toInt(), c.dyn);
    EXPECT_EQ(t.B_DynMulti->property("Tag").toInt(), c.multi);
    EXPECT_EQ(t.B_Posturo->property("Tag").toInt(), c.posture);
    EXPECT_EQ(t.B_Posturo->text(), c.postureCaption);
    EXPECT_EQ(t.B_Posturo->isEnabled(), c.posEnabled);
    EXPECT_EQ(t.cbPos->isVisibleTo(&t), c.posVisible);
    t.open();
    t.B_Dyn->click();
    EXPECT_EQ(t.TypeAcqui, c.dyn);
}

TEST_F(TypeChoice, ButtonsGiveTheirTypeByPlate) {
    const PlateTypes cases[] = {
        {15, 15, 1, 10, 2, true, true, "Posturologique"},
        {14, 82, 5, 20, 2, true, false, "Posturologique"},
        {13, 67, 1, 10, 4, true, true, "Couplage"},
        {16, 89, 1, 10, 2, false, true, "Posturologique"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.major * 100 + c.minor);
        TfmType t(c.major, c.minor);
        ExpectPlateTypes(t, c);
        EXPECT_EQ(t.result(), QDialog::Accepted);
    }
}

TEST_F(TypeChoice, AnotherPlateConfiguredGivesItsOwnTypes) {
    // One chooser, as the start-up made it, follows the plates the configuration puts in turn.
    const PlateTypes cases[] = {
        {14, 82, 5, 20, 2, true, false, "Posturologique"}, {15, 15, 1, 10, 2, true, true, "Posturologique"},
        {13, 67, 1, 10, 4, true, true, "Couplage"},        {16, 89, 1, 10, 2, false, true, "Posturologique"},
        {14, 82, 5, 20, 2, true, false, "Posturologique"}, {13, 17, 1, 10, 4, true, true, "Couplage"},
        {15, 19, 1, 10, 2, true, true, "Posturologique"},
    };
    TfmType t(15, 15);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.major * 100 + c.minor);
        t.SetPlate(c.major, c.minor);
        ExpectPlateTypes(t, c);
    }
}

TEST_F(TypeChoice, CouplageForcesThePositionerAndTheFileKeepsTheChoice) {
    {
        TfmType t(13, 67);
        t.open();
        t.cbPos->click();
        EXPECT_EQ(t.intPos, 2);
        t.cbPos->click();
        EXPECT_EQ(t.intPos, 0);
        t.B_Posturo->click();
        EXPECT_EQ(t.TypeAcqui, 4);
        EXPECT_EQ(cfgPositioneur, 2) << "couplage whatever the box says";
    }
    // Without the settings file the choice lasts for the run only.
    EXPECT_FALSE(QFile::exists(ExePath + IniFileName));
    {
        QFile f(ExePath + IniFileName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Main]\r\n");
    }
    {
        TfmType t(15, 15);
        t.open();
        t.cbPos->click();
        t.B_Stat->click();
        EXPECT_EQ(cfgPositioneur, 1);
    }
    TfmType again(15, 15);
    EXPECT_TRUE(again.cbPos->isChecked());
    EXPECT_EQ(again.intPos, 1);
}

TEST_F(TypeChoice, TreadmillWithoutSensorDisablesTheDynamicChoices) {
    // The platform configuration without a settings file (nothing chosen, nothing initialised),
    // its treadmill on and its speed sensor made but not initialised.
    TfmConfigPlate config;
    fmConfigPlate = &config;
    config.tapisOn = true;
    config.pavo = std::make_unique<TPavoSpeed>();
    TfmType t(15, 15);
    t.open();
    EXPECT_FALSE(t.B_Dyn->isEnabled());
    EXPECT_FALSE(t.B_DynMulti->isEnabled());
    t.btnCancel->click();
    EXPECT_EQ(t.result(), QDialog::Rejected);
    config.pavo->initialized = true;
    t.open();
    EXPECT_TRUE(t.B_Dyn->isEnabled());
    EXPECT_FALSE(t.B_DynMulti->isEnabled());
    t.reject();
    config.pavo->initialized = false;
}

TEST_F(AcquiPageTest, CancellingTheTypeChoiceAfterACouplingChangesNothing) {
    IniFileName = QStringLiteral("vantrid10.ini");
    {
        QFile f(ExePath + IniFileName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Main]\r\nPositioneur=0\r\nScan=1\r\n");
    }
    cfgPositioneur = 0;
    VendorPlate(1367, std::make_shared<TSimTessor>(67, 48)); // a plate with "Couplage"
    modeExpert = true;
    MakePage();
    ASSERT_EQ(fmType->B_Posturo->text(), "Couplage");
    ASSERT_FALSE(fmType->cbPos->isChecked());

    // A coupling: the positioner is forced while it runs; "Annuler" ends it.
    page->B_NewClick();
    ASSERT_TRUE(fmType->isVisible());
    fmType->B_Posturo->click();
    ASSERT_TRUE(page->Measuring());
    EXPECT_EQ(cfgPositioneur, 2);
    page->B_Cancel->click();
    ASSERT_TRUE(WaitFor([this] { return !page->Measuring(); }));

    // The chooser opened again and cancelled, untouched or after ticking the positioner box:
    // no measurement, the box, the scan wish and the file as they were, the positioner as the
    // box says.
    for (const bool tick : {false, true}) {
        SCOPED_TRACE(tick);
        page->B_NewClick();
        ASSERT_TRUE(fmType->isVisible());
        if (tick) fmType->cbPos->click();
        fmType->cbScan->setChecked(false);
        fmType->btnCancel->click();
        EXPECT_FALSE(fmType->isVisible());
        EXPECT_FALSE(page->Measuring());
        EXPECT_EQ(cfgPositioneur, 0);
        EXPECT_EQ(fmType->intPos, 0);
        EXPECT_FALSE(fmType->cbPos->isChecked());
        EXPECT_TRUE(fmType->cbScan->isChecked());
        const TIniFile ini(ExePath + IniFileName);
        EXPECT_EQ(ini.ReadInteger("Main", "Positioneur", -1), 0);
        EXPECT_TRUE(ini.ReadBool("Main", "Scan", false));
    }
}

TEST(Progress, CountsDownAndClosesAfterTheDuration) {
    TfmProgress p;
    p.Show(30000);
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.T_Duree->text(), "0 s");
    p.TimerTick();
    EXPECT_EQ(p.T_Duree->text(), "1 s");
    EXPECT_EQ(p.Progress->value(), 1000);
    for (int i = 2; i <= 30; ++i)
        p.TimerTick();
    EXPECT_TRUE(p.isVisible());
    p.TimerTick(); // tic 31000 > 30000
    EXPECT_FALSE(p.isVisible());
    EXPECT_FALSE(p.Timer1->isActive());
    EXPECT_FALSE(p.Abandon);
}

TEST(Progress, CancelStopsThePlatesCapture) {
    TfmProgress p;
    int cancels = 0;
    p.CancelPlate = [&cancels] { ++cancels; };
    p.Show(5000);
    p.B_Cancel->click();
    EXPECT_TRUE(p.Abandon);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(p.isVisible());
    p.Show(5000); // a new show starts from zero
    EXPECT_FALSE(p.Abandon);
    EXPECT_EQ(p.tic, 0);
    p.close();
}

// The page with the live image of a simulated board, written for a person to look at.
TEST_F(AcquiPageTest, GoldenPictureOfTheLivePreview) {
    BoardPlate(1515);
    MakePage();
    page->ed_Note->setPlainText("Patient debout, pieds parallèles");
    page->B_New->click();
    ASSERT_TRUE(WaitFor([&] { return page->FramesShown >= 3; }));
    const QImage shot = page->grab().toImage();
    const QString dir = QCoreApplication::applicationDirPath() + "/golden";
    QDir().mkpath(dir);
    ASSERT_TRUE(shot.save(dir + "/acquisition_live.png"));
    // The preview is drawn: the picture holds more than its background colour.
    const QImage live = page->Picture;
    std::set<QRgb> colours;
    for (int y = 0; y < live.height(); y += 4)
        for (int x = 0; x < live.width(); x += 4)
            colours.insert(live.pixel(x, y));
    EXPECT_GT(colours.size(), 5u);
    page->B_Cancel->click();
}

} // namespace
