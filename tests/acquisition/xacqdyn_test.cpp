// The multiple dynamic capture window: passes of both feet taken from the simulated board,
// the ninth pass of a full foot dropped, the suggested capture, the pair kept and stored as a
// dynamic measurement that reads back identical; several pairs through the pair dialog;
// moving and deleting captures; a failing capture loop; the step-selection dialog.
#include "acq_fixture.h"
#include "acquisition/xacqdyn.h"
#include "common/simpass.h"
#include "page_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>

namespace {

class XAcqDynPageTest : public AcquiPageTest {
protected:
    void SetUp() override {
        AcquiPageTest::SetUp();
        modeExpert = true;
        IniFileName = QStringLiteral("vantrid10.ini"); // the type chooser keeps its choice there
        InitMetrique(0, 0);                            // display units: cm², g/cm²
        // The day's examination, with the patient's weight for the pressures.
        AddRow(*data->tExa, {{"DATE_EXA", QDate::currentDate()}, {"POIDS", 70}});
    }
    TfmXAcqDyn* StartMultiple(const QByteArray& feet) {
        TSimBoardConfig cfg;
        cfg.passFeet = feet;
        cfg.triggered = true;
        BoardPlate(1515, cfg);
        TAcqParams params;
        params.FreqAcq = 100;
        params.NbImgAcq = 20;
        params.DureeAcq = 200;
        MakePage(params);
        page->B_NewClick(0); // expert mode: the type chooser comes first
        fmType->TypeAcqui = 10;
        fmType->accept();
        EXPECT_TRUE(WaitFor([] { return fmXAcqDyn && fmXAcqDyn->isVisible(); }, 5000));
        return fmXAcqDyn;
    }
    // Payload of a dynamic measurement made of copies of two recordings, rescaled as stored.
    static QByteArray ExpectedPayload(const TSampleList& left, const TSampleList& right) {
        TAcqDynamique d;
        d.SampleLeft = CopyRecording(left);
        d.SampleRight = CopyRecording(right);
        RescaleFeet(d, false);
        return TgAcquisition::Payload(d);
    }
};

TEST_F(XAcqDynPageTest, EightPassesPerFootThenThePairIsStoredAndReadsBackIdentical) {
    // Nine left passes (the ninth is dropped), then eight right ones.
    TfmXAcqDyn* w = StartMultiple("LLLLLLLLLRRRRRRRR");
    ASSERT_TRUE(w);
    EXPECT_EQ(paramTypes, std::vector<int>{1});
    EXPECT_FALSE(page->B_Cancel->isEnabled());
    ASSERT_TRUE(WaitFor([w] { return w->cptLeft == 8 && w->cptRight == 8; }, 20000))
        << w->cptLeft << " " << w->cptRight << " passes " << w->Passes << " dropped " << w->Dropped << " "
        << w->LoopError.toStdString();
    // Every pass was kept until its foot was full, then dropped (the ninth left one at least:
    // a pass the loop gave up on a busy machine is walked again, so there may be more).
    EXPECT_GE(w->Dropped, 1);
    EXPECT_EQ(w->Passes, 16 + w->Dropped);
    EXPECT_TRUE(w->LoopError.isEmpty());
    // Every capture has its recording, its maximum image at 255 and its curve.
    for (int f = 0; f < 2; ++f)
        for (int n = 0; n < 8; ++n) {
            ASSERT_TRUE(w->tabSList[std::size_t(f)][std::size_t(n)]);
            ASSERT_TRUE(w->SampleMax[std::size_t(f)][std::size_t(n)]);
            EXPECT_EQ(w->SampleMax[std::size_t(f)][std::size_t(n)]->getMax(), 255);
            EXPECT_FALSE(w->lstRes[std::size_t(f)][std::size_t(n)].empty());
        }
    // The suggestion is the model's choice for the curves shown.
    for (int foot = 1; foot <= 2; ++foot) {
        std::vector<std::vector<TResultGlo>> held(w->lstRes[std::size_t(foot - 1)].begin(),
                                                  w->lstRes[std::size_t(foot - 1)].begin() + 8);
        const TFootCurves fc = FootCurves(held, w->Kind());
        EXPECT_EQ(foot == 1 ? w->iSelLeft : w->iSelRight, SelectBestCapture(8, -1, fc.curves, fc.average));
    }
    // Each chart: eight curves and their average.
    EXPECT_EQ(w->ChartPG->chart()->series().size(), 9);
    EXPECT_EQ(w->ChartPD->chart()->series().size(), 9);
    EXPECT_TRUE(w->btnValidate->isEnabled());
    w->showNormal();
    w->resize(1280, 860);
    acqtest::WriteGolden(w, "fmXAcqDyn.png", false);

    // The user picks left 3 and right 5 and keeps the pair.
    w->ThumbnailClick(3);
    w->ThumbnailClick(8 + 5);
    EXPECT_EQ(w->iSelLeft, 3);
    EXPECT_EQ(w->iSelRight, 5);
    w->ed_Note->setPlainText("six passages");
    const TSampleList left = CopyRecording(*w->tabSList[0][2]);
    const TSampleList right = CopyRecording(*w->tabSList[1][4]);
    w->btnValidate->click();
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 10000));
    ASSERT_TRUE(page->LastStored.isValid()) << prompts.join("|").toStdString();
    EXPECT_EQ(Count("MESURE"), 1);
    const QByteArray expected = ExpectedPayload(left, right);
    EXPECT_EQ(StoredPayload(page->LastStored), expected);
    TDataTable& m = *data->tMes;
    EXPECT_EQ(m.AsString("TYPE"), "D");
    EXPECT_EQ(m.AsString("NOTE"), "six passages");
    EXPECT_EQ(m.AsInteger("NBIMAGE"), 20);
    EXPECT_EQ(m.AsInteger("FREQUENCE"), 100);
    // Read back as the loader does: the same frames.
    auto back = TgAcquisition::GetAcqFromDB();
    auto* dyn = dynamic_cast<TAcqDynamique*>(back.get());
    ASSERT_TRUE(dyn);
    EXPECT_EQ(TgAcquisition::Payload(*dyn), expected);
    ASSERT_EQ(dyn->SampleLeft.Count(), left.Count());
    EXPECT_EQ(shown, std::vector<int>{std::max(left.Count(), right.Count())});
    EXPECT_FALSE(page->Capturing());
}

TEST_F(XAcqDynPageTest, PairDialogStoresSeveralPairsEachInItsOwnRow) {
    TfmXAcqDyn* w = StartMultiple("LRLR");
    ASSERT_TRUE(w);
    ASSERT_TRUE(WaitFor([w] { return w->cptLeft >= 2 && w->cptRight >= 2; }, 60000));
    // The pair dialog stops the capture loop.
    w->btnMultiValidate->click();
    ASSERT_TRUE(WaitFor([w] { return !w->LoopRunning(); }, 10000));
    auto* dlg = w->findChild<TfmSaveMultiWP*>();
    ASSERT_TRUE(dlg);
    ASSERT_TRUE(dlg->isVisible());
    const int cl = w->cptLeft, cr = w->cptRight;
    EXPECT_TRUE(dlg->CheckBoxes[std::size_t(cl - 1)]->isEnabled());
    EXPECT_FALSE(dlg->CheckBoxes[std::size_t(cl)]->isEnabled());
    EXPECT_FALSE(dlg->CheckBoxes[std::size_t(8 + cr)]->isEnabled());
    acqtest::WriteGolden(dlg, "fmSaveMultiWP.png");

    // Two left boxes, or one box only: refused.
    dlg->CheckBoxes[0]->setChecked(true);
    dlg->CheckBoxes[1]->setChecked(true);
    prompts.clear();
    dlg->btnValidateClick();
    EXPECT_EQ(prompts, QStringList{"Il faut sélectionner un pied gauche et un pied droit"});
    dlg->CheckBoxes[1]->setChecked(false);
    dlg->btnValidateClick();
    EXPECT_EQ(prompts.size(), 2);
    EXPECT_EQ(Count("MESURE"), 0);

    // Left 2 with right 1, stored from the dialog ("another measurement?" Ok).
    dlg->CheckBoxes[0]->setChecked(false);
    dlg->CheckBoxes[1]->setChecked(true);
    dlg->CheckBoxes[8]->setChecked(true);
    answers = {true};
    prompts.clear();
    const TSampleList l2 = CopyRecording(*w->tabSList[0][1]);
    const TSampleList r1 = CopyRecording(*w->tabSList[1][0]);
    dlg->btnValidateClick();
    ASSERT_TRUE(WaitFor([dlg] { return !dlg->Stored.empty(); }, 5000)) << prompts.join("|").toStdString();
    EXPECT_EQ(prompts, QStringList{"Voulez-vous sauvegarder une autre mesure ?"});
    EXPECT_EQ(Count("MESURE"), 1);
    EXPECT_EQ(StoredPayload(dlg->Stored[0]), ExpectedPayload(l2, r1));
    EXPECT_FALSE(dlg->CheckBoxes[1]->isEnabled());
    EXPECT_EQ(dlg->CheckBoxes[1]->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(dlg->isVisible()); // open for another pair

    // Left 1 with right 2, the question declined: the capture window closes and the page
    // stores that pair.
    dlg->CheckBoxes[0]->setChecked(true);
    dlg->CheckBoxes[9]->setChecked(true);
    const TSampleList l1 = CopyRecording(*w->tabSList[0][0]);
    const TSampleList r2 = CopyRecording(*w->tabSList[1][1]);
    answers = {false};
    dlg->btnValidateClick();
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 10000));
    EXPECT_EQ(Count("MESURE"), 2);
    ASSERT_TRUE(page->LastStored.isValid());
    EXPECT_EQ(StoredPayload(page->LastStored), ExpectedPayload(l1, r2));
}

TEST_F(XAcqDynPageTest, ClosingThePairDialogStoresNothingAndTheWindowStays) {
    TfmXAcqDyn* w = StartMultiple("LR");
    ASSERT_TRUE(w);
    ASSERT_TRUE(WaitFor([w] { return w->cptLeft >= 1 && w->cptRight >= 1; }, 60000));
    w->btnMultiValidate->click();
    auto* dlg = w->findChild<TfmSaveMultiWP*>();
    ASSERT_TRUE(dlg);
    dlg->close(); // the title bar's close: as "&Annuler"
    ASSERT_TRUE(WaitFor([w] { return !w->LoopRunning(); }, 10000));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Count("MESURE"), 0);
    // "&Annuler" of the window, confirmed: nothing stored, the page idle again.
    answers = {true};
    w->btnClose->click();
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 10000));
    EXPECT_EQ(Count("MESURE"), 0);
    EXPECT_TRUE(prompts.contains("Voulez-vous quitter ?"));
}

TEST_F(XAcqDynPageTest, AFailingCaptureLoopIsReportedAndTheCapturesStayUsable) {
    TfmXAcqDyn* w = StartMultiple("LR");
    ASSERT_TRUE(w);
    // The third pass fails inside the capture.
    w->Capture = [original = w->Capture, calls = 0](TSampleList& list) mutable -> int {
        if (++calls > 2) throw std::runtime_error("Invalid frame size (3 bytes)");
        return original(list);
    };
    ASSERT_TRUE(WaitFor([w] { return w->cptLeft >= 1 && w->cptRight >= 1; }, 60000));
    ASSERT_TRUE(WaitFor([w] { return !w->LoopRunning(); }, 10000));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->LoopError, "Invalid frame size (3 bytes)");
    EXPECT_TRUE(prompts.filter("Invalid frame size (3 bytes)").size() == 1)
        << prompts.join("|").toStdString();
    // The captures are still there and a pair can be kept.
    w->btnValidate->click();
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 10000));
    EXPECT_EQ(Count("MESURE"), 1);
}

// ---- The window's lists without a plate ----

class XAcqDynWindowTest : public AcqDatabaseFixture {
protected:
    void SetUp() override {
        AcqDatabaseFixture::SetUp();
        palette = std::make_unique<PaletteOwner>();
        w = std::make_unique<TfmXAcqDyn>();
        w->Prompt = [this](const QString& text, TPromptKind, std::function<void(bool)> answer) {
            prompts << text;
            answer(true);
        };
        w->Poids = 70;
    }
    void TearDown() override {
        w.reset();
        palette.reset();
        AcqDatabaseFixture::TearDown();
    }
    std::unique_ptr<PaletteOwner> palette;
    std::unique_ptr<TfmXAcqDyn> w;
    QStringList prompts;
};

TEST_F(XAcqDynWindowTest, AverageDrawnFromTwoCapturesAndAxesFollowTheKind) {
    EXPECT_EQ(w->AddCapture(SimulatedPass(false)), 1);
    EXPECT_EQ(w->iSelLeft, 1);
    EXPECT_EQ(w->ChartPG->chart()->series().size(), 1); // one capture: no average
    EXPECT_EQ(w->AddCapture(SimulatedPass(false, 40)), 1);
    EXPECT_EQ(w->ChartPG->chart()->series().size(), 3);
    EXPECT_EQ(w->ChartPG->chart()->series().back()->name(), "Moy");
    EXPECT_EQ(w->AddCapture(SimulatedPass(true)), 2);
    EXPECT_EQ(w->cptRight, 1);
    auto leftAxisVisible = [this] {
        const auto axes = w->ChartPG->chart()->axes(Qt::Vertical);
        return !axes.isEmpty() && axes.front()->isVisible();
    };
    EXPECT_FALSE(leftAxisVisible()); // "Forces"
    w->cbGraph->setCurrentIndex(1);
    EXPECT_TRUE(leftAxisVisible());
    w->cbGraph->setCurrentIndex(0);
    EXPECT_FALSE(leftAxisVisible());
}

TEST_F(XAcqDynWindowTest, MovingAndDeletingCaptures) {
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(w->AddCapture(SimulatedPass(false, 25 + i)), 1);
    EXPECT_EQ(w->AddCapture(SimulatedPass(false)), 0); // a ninth left pass is dropped
    EXPECT_EQ(w->Dropped, 1);
    ASSERT_EQ(w->AddCapture(SimulatedPass(true)), 2);
    const TSampleList* right1 = w->tabSList[1][0].get();
    // Moving a right capture to a full left foot does nothing.
    w->MoveCapture(2, 1);
    EXPECT_EQ(w->cptRight, 1);
    EXPECT_EQ(w->tabSList[1][0].get(), right1);
    // Moving left capture 2 to the right: it becomes right capture 2, the left ones shift down.
    const TSampleList* left2 = w->tabSList[0][1].get();
    const TSampleList* left3 = w->tabSList[0][2].get();
    w->MoveCapture(1, 2);
    EXPECT_EQ(w->cptLeft, 7);
    EXPECT_EQ(w->cptRight, 2);
    EXPECT_EQ(w->tabSList[1][1].get(), left2);
    EXPECT_EQ(w->tabSList[0][1].get(), left3);
    EXPECT_FALSE(w->tabSList[0][7]);
    EXPECT_FALSE(w->SampleMax[0][7]);
    EXPECT_EQ(w->ChartPD->chart()->series().size(), 3); // two curves and their average
    EXPECT_EQ(w->ChartPG->chart()->series().size(), 8);
    EXPECT_TRUE(w->btnValidate->isEnabled());
    // Deleting both right captures clears the right selection and the save buttons.
    w->DeleteCapture(2, 1);
    EXPECT_EQ(w->tabSList[1][0].get(), left2);
    w->DeleteCapture(2, 1);
    EXPECT_EQ(w->cptRight, 0);
    EXPECT_EQ(w->iSelRight, -1);
    EXPECT_FALSE(w->btnValidate->isEnabled());
    EXPECT_FALSE(w->btnPrint->isEnabled());
    EXPECT_FALSE(w->theSelectD->isVisible());
    // Without a right capture the pair cannot be kept.
    w->btnValidateClick();
    EXPECT_EQ(prompts.back(), "Il faut sélectionner un pied gauche et un pied droit");
    // A capture handed over leaves the window's list; what stays is freed with the window.
    auto taken = w->TakeCapture(1, 1);
    ASSERT_TRUE(taken);
    EXPECT_FALSE(w->tabSList[0][0]);
    EXPECT_FALSE(w->TakeCapture(1, 1));
}

TEST_F(XAcqDynWindowTest, PictureFilesAndTheClipboard) {
    ASSERT_EQ(w->AddCapture(SimulatedPass(false)), 1);
    QTemporaryDir dir;
    const QString jpg = dir.filePath("pas.jpg"), bmp = dir.filePath("pas.BMP");
    ASSERT_TRUE(w->ImagePaint(1, 1, jpg));
    ASSERT_TRUE(w->ImagePaint(1, 1, bmp));
    QFile f(jpg), g(bmp);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly) && g.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(2) == QByteArray("\xFF\xD8", 2)); // JPEG
    EXPECT_EQ(g.read(2), QByteArray("BM"));
    const QImage pic(jpg);
    EXPECT_EQ(pic.height(), 500);
    EXPECT_FALSE(w->ImagePaint(1, 2, jpg)); // no second capture
    EXPECT_FALSE(w->ImagePaint(1, 1, dir.filePath("missing/pas.jpg")));
}

TEST(SaveMultiDialog, ConvertModeWithEightSteps) {
    TfmSaveMulti d;
    d.Prepare(true, 8);
    EXPECT_TRUE(d.btnSaveAll->isHidden());
    EXPECT_FALSE(d.LabChoose->isHidden());
    EXPECT_EQ(d.btnSaveSel->text(), "Convertir");
    EXPECT_FALSE(d.P_ComboBox->isHidden());
    EXPECT_TRUE(d.P_CheckBox->isHidden());
    ASSERT_EQ(d.ComboBox0->count(), 8);
    EXPECT_EQ(d.ComboBox1->itemText(7), "8");
    acqtest::WriteGolden(&d, "fmSaveMulti_convert.png");

    TfmSaveMulti s;
    s.Prepare(false, 6);
    EXPECT_FALSE(s.btnSaveAll->isHidden());
    s.SetSelection(2, true, true);
    s.SetSelection(4, false, false);
    s.SetSelection(9, true, true); // no such box: nothing
    EXPECT_TRUE(s.GetSelection(2));
    EXPECT_FALSE(s.GetSelection(4));
    EXPECT_FALSE(s.GetSelection(9));
    QTimer::singleShot(0, &s, [&s] { s.btnSaveSel->click(); });
    EXPECT_EQ(s.ShowModal(false, 6), TfmSaveMulti::No);
    QTimer::singleShot(0, &s, [&s] { s.reject(); });
    EXPECT_EQ(s.ShowModal(false, 6), TfmSaveMulti::Cancel);
}

} // namespace
