// The live centre-of-pressure screen of the acquisition page on the simulated board: the
// trace, the target rectangle and its warnings and warning sounds, the resets, a start that
// fails; the shipped warning sounds read back by ffprobe and loaded by the real player.
#include "acq_fixture.h"
#include "acquisition/visucg.h"
#include "page_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

TEST(VisuCGRules, WarningSideAndNormalisedTarget) {
    const QRect target = NormalisedTarget({40, 40}, {10, 20}); // dragged up and to the left
    EXPECT_EQ(target, QRect(QPoint(10, 20), QPoint(40, 40)));
    struct Case {
        QPoint p;
        TCgWarning w;
    } cases[] = {
        {{25, 30}, TCgWarning::None}, {{10, 20}, TCgWarning::None},  {{40, 40}, TCgWarning::None},
        {{9, 30}, TCgWarning::Left},  {{41, 30}, TCgWarning::Right}, {{25, 19}, TCgWarning::Up},
        {{25, 41}, TCgWarning::Down}, {{5, 5}, TCgWarning::Left}, // left is tested first
    };
    for (const Case& c : cases)
        EXPECT_EQ(CgWarning(c.p, target, true), c.w) << c.p.x() << "," << c.p.y();
    EXPECT_EQ(CgWarning({0, 0}, target, false), TCgWarning::None);
}

TEST(VisuCGRules, SurfaceLayout) {
    // Square plate: the smaller side.
    auto l = VisuCGLayout({530, 548}, 8, 48, 48);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->width, 500);
    EXPECT_EQ(l->height, 500);
    EXPECT_EQ(l->left, (530 - 500) / 2 + 4);
    // A plate twice as wide as high: the height follows the width.
    l = VisuCGLayout({630, 548}, 8, 64, 32);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->width, 600);
    EXPECT_EQ(l->height, 300);
    // Too small: nothing.
    EXPECT_FALSE(VisuCGLayout({20, 548}, 8, 48, 48));
}

// The shipped warning sounds: short 16-bit PCM tones, which the real player loads, while it
// refuses a file that is not a sound.
TEST(AlarmSounds, ShippedFilesAreShortPcmTonesTheRealPlayerLoads) {
    const QDir sounds(QStringLiteral(VANTRI_TEST_DATA "/../../resources/sounds"));
    QTemporaryDir tmp;
    const QString bad = QDir(tmp.path()).filePath(QStringLiteral("AlarmBad.wav"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF this is no sound at all");
    f.close();
    auto broken = MakeAlarmSound();
    ASSERT_TRUE(broken->Open(bad));
    std::vector<std::unique_ptr<TAlarmSound>> players;
    for (const char* name : {"AlarmAnt.wav", "AlarmLat.wav"}) {
        const QString file = sounds.filePath(QString::fromLatin1(name));
        QProcess probe;
        probe.start(QStringLiteral("ffprobe"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                     QStringLiteral("stream=codec_name,channels:format=duration"), QStringLiteral("-of"),
                     QStringLiteral("default=nw=1"), file});
        ASSERT_TRUE(probe.waitForFinished(30000));
        const QString out = QString::fromUtf8(probe.readAllStandardOutput());
        EXPECT_EQ(probe.exitCode(), 0) << name << probe.readAllStandardError().toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("codec_name=pcm_s16le"))) << name << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("channels=1"))) << name << out.toStdString();
        const double duration = out.section(QStringLiteral("duration="), 1).trimmed().toDouble();
        EXPECT_GT(duration, 0.1) << name;
        EXPECT_LT(duration, 0.5) << name; // shorter than two ticks of the screen
        players.push_back(MakeAlarmSound());
        ASSERT_TRUE(players.back()->Open(file)) << name;
    }
    EXPECT_FALSE(MakeAlarmSound()->Open(QDir(tmp.path()).filePath(QStringLiteral("none.wav"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return broken->Failed(); }, 10000));
    QTest::qWait(100);
    for (const auto& p : players)
        EXPECT_FALSE(p->Failed());
}

// A player that counts what it is asked to play (no sound device in the tests).
class TCountedSound final : public TAlarmSound {
public:
    TCountedSound(QStringList& opened, QStringList& played, bool decodable)
        : opened_(opened), played_(played), decodable_(decodable) {}
    bool Open(const QString& file) override {
        file_ = file;
        opened_ << file;
        return QFile::exists(file);
    }
    bool Failed() const override { return !decodable_; }
    void Play() override { played_ << QFileInfo(file_).fileName(); }

private:
    QStringList &opened_, &played_;
    bool decodable_;
    QString file_;
};

class VisuCGTest : public AcquiPageTest {
protected:
    void SetUp() override {
        AcquiPageTest::SetUp();
        modeExpert = true;
        AlarmSoundFactory = [this] { return std::make_unique<TCountedSound>(opened, played, decodable); };
    }
    void TearDown() override {
        AlarmSoundFactory = nullptr;
        AcquiPageTest::TearDown();
    }
    void WriteSound(const char* name) {
        QFile f(QDir(ExePath).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }
    QStringList opened, played;
    bool decodable = true;
    TfmVisuCG* Open() {
        MakePage();
        page->resize(1000, 760);
        page->pcAcqui->setCurrentIndex(2);
        TfmVisuCG* cg = page->VisuCG;
        WaitFor([cg] { return cg->panTrace->width() > 100; }, 2000);
        return cg;
    }
    void Drag(TfmVisuCG* cg, QPoint from, QPoint to) {
        QTest::mousePress(cg->panTrace, Qt::LeftButton, {}, from);
        QTest::mouseMove(cg->panTrace, (from + to) / 2);
        QTest::mouseMove(cg->panTrace, to);
        QTest::mouseRelease(cg->panTrace, Qt::LeftButton, {}, to);
    }
};

TEST_F(VisuCGTest, TraceWarnsWhenTheCentreLeavesTheTarget) {
    BoardPlate(1515);
    TfmVisuCG* cg = Open();
    ASSERT_TRUE(cg->isVisible());
    ASSERT_TRUE(cg->B_Start->isEnabled());
    const QSize s = cg->panTrace->size();
    // A target in the upper left corner, dragged from its bottom right to its top left.
    Drag(cg, {60, 60}, {10, 10});
    ASSERT_TRUE(cg->DefRectCG);
    EXPECT_EQ(cg->SaveRect, QRect(QPoint(10, 10), QPoint(60, 60)));

    cg->B_Start->click();
    ASSERT_TRUE(cg->Running());
    EXPECT_FALSE(cg->B_RAZ->isEnabled());
    EXPECT_TRUE(prompts.contains("Positionnez le patient en appui bi-podal !"));
    EXPECT_EQ(busy, std::vector<bool>{true});
    EXPECT_FALSE(page->pcAcquiChanging()); // no tab change while it runs
    ASSERT_TRUE(WaitFor([cg] { return cg->Points >= 3; }, 10000));
    // Both feet of the live image stand around the middle of the plate: right of the target.
    EXPECT_NEAR(cg->LastPoint.x(), s.width() / 2, s.width() / 10);
    EXPECT_NEAR(cg->LastPoint.y(), s.height() / 2, s.height() / 10);
    EXPECT_FALSE(cg->WarnR->isHidden());
    EXPECT_TRUE(cg->WarnL->isHidden() && cg->WarnU->isHidden() && cg->WarnD->isHidden());
    EXPECT_EQ(cg->LastColour, 0xFFFF0000u);
    EXPECT_EQ(cg->Trace.pixel(cg->LastPoint), 0xFFFF0000u);
    acqtest::WriteGolden(page.get(), "fmVisuCG.png", false);

    // "RAZ limites" clears the target: the trace goes on without warning, in the trace colour.
    cg->B_RAZlimits->click();
    EXPECT_FALSE(cg->DefRectCG);
    int before = cg->Points;
    ASSERT_TRUE(WaitFor([&] { return cg->Points >= before + 2; }, 10000));
    EXPECT_TRUE(cg->WarnR->isHidden());
    EXPECT_EQ(cg->LastColour, ColorToQColor(curPalette->Colors[clGaitLine]).rgb());

    // A target around the middle, dragged up and to the left: the centre is inside it.
    const QPoint mid(s.width() / 2, s.height() / 2);
    Drag(cg, mid + QPoint(s.width() / 4, s.height() / 4), mid - QPoint(s.width() / 4, s.height() / 4));
    ASSERT_TRUE(cg->DefRectCG);
    EXPECT_TRUE(cg->SaveRect.contains(mid));
    before = cg->Points;
    ASSERT_TRUE(WaitFor([&] { return cg->Points >= before + 2; }, 10000));
    for (QLabel* w : {cg->WarnU, cg->WarnR, cg->WarnD, cg->WarnL})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_NE(cg->LastColour, 0xFFFF0000u);
    // Pressing on the surface while a target is defined does nothing.
    const QRect kept = cg->SaveRect;
    Drag(cg, {5, 5}, {30, 30});
    EXPECT_EQ(cg->SaveRect, kept);

    // Pause: the plate stops streaming, the main window is given back.
    cg->B_Start->click();
    EXPECT_FALSE(cg->Running());
    EXPECT_TRUE(cg->B_RAZ->isEnabled());
    EXPECT_FALSE(cg->tmAcq->isActive());
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_FALSE(board->Streaming());
    EXPECT_TRUE(page->pcAcquiChanging());
    // "RAZ" clears the trace and keeps the target, drawn again.
    cg->B_RAZ->click();
    EXPECT_TRUE(cg->DefRectCG);
    EXPECT_TRUE(cg->FirstDraw);
    EXPECT_EQ(cg->Trace.pixel(cg->LastPoint), ColorToQColor(curPalette->Colors[clColorBack]).rgb());
    EXPECT_EQ(cg->Trace.pixel(kept.topLeft()), ColorToQColor(curPalette->Colors[clColorLine]).rgb());
}

TEST_F(VisuCGTest, DotsWithoutLinesAndBothFeetCentres) {
    BoardPlate(1515);
    TfmVisuCG* cg = Open();
    cg->cbLine->setChecked(false);
    cg->cbLR->setChecked(true);
    cg->B_Start->click();
    ASSERT_TRUE(WaitFor([cg] { return cg->Points >= 3; }, 10000));
    cg->B_Start->click();
    // The whole centre and the two feet centres, each a single pixel in the trace colour.
    const QRgb trace = ColorToQColor(curPalette->Colors[clGaitLine]).rgb();
    int coloured = 0;
    for (int y = 0; y < cg->Trace.height(); ++y)
        for (int x = 0; x < cg->Trace.width(); ++x)
            if (cg->Trace.pixel(x, y) == trace) ++coloured;
    EXPECT_GE(coloured, 3);
    EXPECT_LT(coloured, 40); // dots, no line between them
}

TEST_F(VisuCGTest, APlateThatCannotStartLeavesTheScreenStopped) {
    BoardPlate(1515);
    TfmVisuCG* cg = Open();
    int inits = 0;
    page->Hooks.InitPlate = [&] {
        ++inits;
        ActivePlate->InterfaceInitialized = false; // the plate could not be set up again
        return false;
    };
    board->SetAnswers(false);
    cg->B_Start->click();
    EXPECT_EQ(inits, 1);
    EXPECT_FALSE(cg->Running());
    EXPECT_FALSE(cg->tmAcq->isActive());
    EXPECT_TRUE(cg->B_RAZ->isEnabled());
    EXPECT_TRUE(busy.empty()); // the main window was never taken
    EXPECT_TRUE(prompts.filter("La plate-forme ne répond plus").size() == 1)
        << prompts.join("|").toStdString();
    EXPECT_TRUE(page->pcAcquiChanging());
}

} // namespace

namespace {

TEST_F(VisuCGTest, SoundOptionOnlyWithBothPlayableFilesOfTheProgramFolder) {
    BoardPlate(1515);
    MakePage();
    struct Case {
        bool ant, lat, decodable, offered;
    } cases[] = {
        {false, false, true, false}, {true, false, true, false}, {false, true, true, false},
        {true, true, true, true},    {true, true, false, false}, // there, but not a sound the player can play
    };
    for (const Case& c : cases) {
        QFile::remove(QDir(ExePath).filePath("AlarmAnt.wav"));
        QFile::remove(QDir(ExePath).filePath("AlarmLat.wav"));
        if (c.ant) WriteSound("AlarmAnt.wav");
        if (c.lat) WriteSound("AlarmLat.wav");
        decodable = c.decodable;
        opened.clear();
        TfmVisuCG cg(*page, nullptr);
        // The sounds are opened when the screen first shows, before the option is seen.
        EXPECT_TRUE(opened.isEmpty());
        cg.show();
        EXPECT_EQ(cg.cbSound->isEnabled(), c.offered) << c.ant << c.lat << c.decodable;
        if (c.offered) {
            EXPECT_EQ(opened, (QStringList{QDir(ExePath).filePath("AlarmAnt.wav"),
                                           QDir(ExePath).filePath("AlarmLat.wav")}));
        }
    }
}

TEST_F(VisuCGTest, WarningSoundsFollowTheSideTheTraceLeavesBy) {
    WriteSound("AlarmAnt.wav");
    WriteSound("AlarmLat.wav");
    BoardPlate(1515);
    TfmVisuCG* cg = Open();
    ASSERT_TRUE(cg->cbSound->isEnabled());
    cg->cbSound->setChecked(true);
    const QSize s = cg->panTrace->size();
    // A target in the upper left corner: the centre is out at its right side.
    Drag(cg, {60, 60}, {10, 10});
    cg->B_Start->click();
    ASSERT_TRUE(cg->Running());
    ASSERT_TRUE(WaitFor([&] { return played.size() >= 2; }, 10000));
    EXPECT_EQ(played.filter("AlarmLat.wav").size(), played.size()) << played.join(",").toStdString();
    // A band across the top: the centre is out below it, a front/back warning.
    cg->B_Start->click();
    cg->B_RAZlimitsClick();
    Drag(cg, {5, 5}, {s.width() - 5, 30});
    played.clear();
    cg->B_Start->click();
    ASSERT_TRUE(WaitFor([&] { return played.size() >= 2; }, 10000));
    EXPECT_FALSE(cg->WarnD->isHidden());
    EXPECT_EQ(played.filter("AlarmAnt.wav").size(), played.size()) << played.join(",").toStdString();
    // Without "Alarme sonore" the warnings stay silent.
    cg->cbSound->setChecked(false);
    played.clear();
    const int before = cg->Points;
    ASSERT_TRUE(WaitFor([&] { return cg->Points >= before + 3; }, 10000));
    EXPECT_FALSE(cg->WarnD->isHidden());
    EXPECT_TRUE(played.isEmpty());
    cg->B_Start->click();
}

} // namespace
