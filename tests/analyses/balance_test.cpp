// The balance view: the left / right shares of an image, the histories behind the grids, and
// the view on the acquisition page's live acquisition of a simulated board.
#include "acquisition/page_fixture.h"
#include "analyses/balance.h"
#include "analyses/forms.h"
#include "analyses/ports.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"

#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// An image with `left` on every cell of a block in the left half and `right` in the right one.
TSample TwoBlocks(int cols, int rows, std::uint8_t left, std::uint8_t right) {
    TSample s;
    s.SetBuffer(std::uint16_t(cols), std::uint16_t(rows), 8, 8);
    for (int y = 2; y < rows - 2; ++y)
        for (int x = 2; x < cols - 2; ++x)
            s.Buffer[std::size_t(x + y * cols)] = x < cols / 2 ? left : right;
    return s;
}

TEST(BalanceShares, SplitAtTheMiddleColumnOverTheWholeHeight) {
    const TBalanceShares s = BalanceShares(TwoBlocks(20, 16, 90, 60));
    EXPECT_DOUBLE_EQ(s.left, 60.0);
    EXPECT_DOUBLE_EQ(s.right, 40.0);
    // Odd column count: the split is after column (columns div 2) - 1.
    const TBalanceShares odd = BalanceShares(TwoBlocks(21, 16, 100, 100));
    EXPECT_NEAR(odd.left + odd.right, 100.0, 1e-9);
    // Nobody on the plate.
    const TBalanceShares none = BalanceShares(TwoBlocks(20, 16, 0, 0));
    EXPECT_EQ(none.left, 0);
    EXPECT_EQ(none.right, 0);
}

TEST(BalanceHistory, MaximumMinimumAndRoundedMean) {
    TBalanceHistory h;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(h.Add({60, 40}));
    EXPECT_TRUE(h.Add({55, 45}));
    EXPECT_EQ(h.maxG, 60);
    EXPECT_EQ(h.minG, 55);
    EXPECT_EQ(TBalanceHistory::Mean(h.left), 59); // Round(235 / 4)
    EXPECT_EQ(h.maxD, 45);
    EXPECT_EQ(h.minD, 40);
    EXPECT_EQ(TBalanceHistory::Mean(h.right), 41); // Round(165 / 4)
    // Stepping off adds nothing.
    EXPECT_FALSE(h.Add({0, 0}));
    EXPECT_EQ(h.left.size(), 4u);
    // Gauge values are the rounded shares (half to even).
    TBalanceHistory r;
    r.Add({62.5, 37.5});
    EXPECT_EQ(r.left.back(), 62);
    EXPECT_EQ(r.right.back(), 38);
}

// The balance view as the program creates it on the acquisition page: the analyses'
// registration, run for the test's page; the main window's messages are the page's prompts.
class BalanceView : public AcquiPageTest {
protected:
    void TearDown() override {
        view = nullptr;
        AnalysesPorts.PrintBalance = nullptr;
        AcquiPageTest::TearDown();
        main.reset();
        ClearFormCreations();
    }
    void MakeView() {
        ClearFormCreations();
        RegisterAnalysesForms(OpenMeasurement());
        main = std::make_unique<TfmVantriMain>();
        main->ShowMessage = [this](const QString& m) { prompts << m; };
        CreateFormGroups(main.get(), kLastFormGroup,
                         [](const TFormCreation& c) { return c.name == QStringLiteral("fmBalance"); });
        view = page->TS_Balance->findChild<TfmBalance*>();
        ASSERT_TRUE(view) << "created on the page's balance tab";
        view->RefreshButtons();
    }
    QString Cell(QTableWidget* g, int row) { return g->item(row, 1)->text(); }
    std::unique_ptr<TfmVantriMain> main;
    TfmBalance* view = nullptr; // the page's child
};

TEST_F(BalanceView, GridsFollowTheFramesAndResetEmptiesThem) {
    BoardPlate(1515);
    MakePage();
    ASSERT_NO_FATAL_FAILURE(MakeView());
    for (int i = 0; i < 3; ++i)
        view->AddFrame({60, 40});
    view->AddFrame({55, 45});
    view->AddFrame({0, 0}); // stepping off freezes the display
    EXPECT_EQ(Cell(view->sgResG, 0), "60");
    EXPECT_EQ(Cell(view->sgResG, 1), "59");
    EXPECT_EQ(Cell(view->sgResG, 2), "55");
    EXPECT_EQ(Cell(view->sgResD, 0), "45");
    EXPECT_EQ(view->GaugeG->Value, 55);
    EXPECT_EQ(view->GaugeD->Value, 45);
    page->resize(1100, 760);
    page->pcAcqui->setCurrentIndex(1);
    QApplication::processEvents();
    QDir().mkpath(QDir::current().filePath("screens"));
    view->grab().save(QDir(QDir::current().filePath("screens")).filePath("balance_view.png"));
    view->B_RAZ->click();
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(Cell(view->sgResG, row).isEmpty());
        EXPECT_TRUE(Cell(view->sgResD, row).isEmpty());
    }
    EXPECT_EQ(view->GaugeG->Value, 0);
    EXPECT_TRUE(view->History.left.empty());
}

TEST_F(BalanceView, RunsOnTheLiveAcquisitionOfTheBoardAndPauses) {
    BoardPlate(1515);
    MakePage();
    ASSERT_NO_FATAL_FAILURE(MakeView());
    view->MsgFeet = true;
    AnalysesPorts.PrintBalance = [](TfmBalance&) {};
    view->RefreshButtons();
    ASSERT_TRUE(view->B_Start->isEnabled());
    view->B_Start->click();
    ASSERT_TRUE(view->Running());
    EXPECT_EQ(prompts.value(0), QString::fromUtf8(kMsgBalanceFeet)) << "the positioning message, once";
    EXPECT_FALSE(view->MsgFeet);
    EXPECT_FALSE(view->B_Print->isEnabled()) << "no print while running";
    EXPECT_FALSE(view->B_RAZ->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return view->History.left.size() >= 3; }, 20000));
    const double sum = view->History.left.back() + view->History.right.back();
    EXPECT_NEAR(sum, 100, 1) << "the two shares make the whole load";
    EXPECT_FALSE(Cell(view->sgResG, 1).isEmpty());
    view->B_Start->click();
    EXPECT_FALSE(view->Running());
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_TRUE(view->B_Print->isEnabled());
    // Paused: the histories stay.
    const std::size_t frames = view->History.left.size();
    QTest::qWait(400);
    EXPECT_EQ(view->History.left.size(), frames);
    // A second start does not show the message again.
    view->B_Start->click();
    EXPECT_EQ(prompts.count(QString::fromUtf8(kMsgBalanceFeet)), 1);
    view->B_Start->click();
}

TEST_F(BalanceView, AStalledBoardDoesNotStartTheView) {
    BoardPlate(1515);
    MakePage();
    ASSERT_NO_FATAL_FAILURE(MakeView());
    board->SetAnswers(false);
    view->B_Start->click();
    EXPECT_FALSE(view->Running());
    EXPECT_TRUE(busy.empty());
}

} // namespace
