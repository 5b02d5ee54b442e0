// The live centre-of-pressure screen of the acquisition page on the simulated board: the
// trace, the target rectangle and its warnings, the resets, a start that fails.
#include "acq_fixture.h"
#include "acquisition/visucg.h"
#include "page_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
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

class VisuCGTest : public AcquiPageTest {
protected:
    void SetUp() override {
        AcquiPageTest::SetUp();
        modeExpert = true;
    }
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
