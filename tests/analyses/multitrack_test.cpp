// The multiple-pass walkway capture: passes of a known gait walked over the simulated 192-column
// walkway (vendor protocol on a simulated transport), recorded through the acquisition page,
// compared by their curves and averages, kept as walkway measurements of a real database (each
// in its own transaction) or turned into a dynamic measurement; and the window's rules alone.
#include "acquisition/page_fixture.h"
#include "acquisition/xacqdyn.h"
#include "analyses/multitrack.h"
#include "analysis/analysis_fixture.h"
#include "model/capturecurves.h"
#include "model/gaitfixture.h"
#include "results/walkview.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using gaitfixture::Gait;

// Every gait made here lies on 192 columns, the width for which the conversion button stays
// hidden; the conversion test overrides X with 128. The number of steps is also the number of full
// footprints the tests expect back, so passes with different step counts can be told apart.
Gait Pass(int steps, float stepLength, float cadence, bool fromFarEnd = false) {
    Gait g;
    g.X = 192;
    g.Steps = steps;
    g.StepLength = stepLength;
    g.Cadence = cadence;
    g.LeadFrames = 2;
    g.FirstLeft = !fromFarEnd;
    return g;
}

// A pass as the walkway sends it: its frames, cells row by row; turned half a turn when walked
// from the far end.
std::vector<std::vector<std::uint8_t>> Frames(const Gait& g, bool fromFarEnd = false) {
    const TSampleList l = gaitfixture::record(g);
    std::vector<std::vector<std::uint8_t>> out;
    for (int i = 0; i < l.Count(); ++i) {
        std::vector<std::uint8_t> f(l[i].Buffer.begin(), l[i].Buffer.end());
        // With cells stored row by row, reversing the whole buffer mirrors columns and rows at
        // once. On a 3 x 2 board, cell 1 (column 1, row 0) lands at index 4 (column 1, row 1).
        if (fromFarEnd) std::reverse(f.begin(), f.end());
        out.push_back(std::move(f));
    }
    return out;
}

std::unique_ptr<TSampleList> Recording(const Gait& g, bool fromFarEnd = false) {
    auto l = std::make_unique<TSampleList>(gaitfixture::record(g));
    l->Freq = std::uint16_t(g.Freq);
    if (fromFarEnd) {
        // Two turns in the same direction add up to the half turn; one alone would exchange the
        // walkway's length and width.
        l->Rotate(true);
        l->Rotate(true);
    }
    return l;
}

// Drives the real page and window over a scripted walkway. Record fills passes and counts, the
// simulated plate reads its frames from passes[current], and the wrapped Capture moves current on
// after each recording. StoredWalkways and Stored then read back what reached the database.
class MultiPass : public AcquiPageTest {
protected:
    void SetUp() override {
        AcquiPageTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // lines below would go on with a fixture that is not ready.
        if (HasFatalFailure()) return;
        // The patient's weight of the examination gives the forces.
        data->tExa->Edit();
        data->tExa->SetField("POIDS", 68);
        data->tExa->SetField("DATE_EXA", QDate::currentDate());
        data->tExa->Post();
        sim = std::make_shared<TSimMarvex>(84, 3);
        sim->Frame = [this](int i) {
            // After the last recording current equals passes.size(), and the clamp keeps such late
            // requests on the last pass. passes must hold at least one entry before a frame is
            // asked for, which is why Record fills it before the click. Beyond the end of a walk
            // the answer is an empty frame; this serves captures longer than the walk, such as the
            // first of the three passes with its 30 extra images.
            const auto& p = passes[std::size_t(std::min(current, int(passes.size()) - 1))];
            return i < int(p.size()) ? p[std::size_t(i)] : std::vector<std::uint8_t>();
        };
        VendorPlate(1484, sim);
        TAcqParams params;
        params.FreqAcq = 200;
        // 200 images at 200 Hz last 1000 ms, so the three values agree. Record replaces the image
        // count before each pass.
        params.NbImgAcq = 200;
        params.DureeAcq = 1000;
        MakePage(params);
        AcquisitionPorts.MultiTrack = &OpenMultiTrack; // as the program wires it
    }
    void TearDown() override {
        // The window's Capture holds a pointer to this fixture, so the window is destroyed before
        // the base class takes its own parts down.
        if (fmMultitrack) delete fmMultitrack;
        AcquiPageTest::TearDown();
    }
    // Starts the window and records the passes, each with its own image count, one after the
    // other through the simulated walkway; afterwards the loop captures nothing more.
    TfmMultitrack* Record(const std::vector<std::pair<Gait, int>>& walks) {
        for (const auto& [g, n] : walks) {
            passes.push_back(Frames(g));
            counts.push_back(n);
        }
        page->B_NewClick(10);
        if (!WaitFor([] { return fmMultitrack != nullptr; })) return nullptr;
        TfmMultitrack* w = fmMultitrack;
        auto plate = w->Capture;
        // The page's own capture is kept in plate and called from inside the wrapper. The image
        // count has to be set before that call, and current may only advance after it, because the
        // simulated plate reads passes[current] while recording; advancing earlier would play the
        // next walk under this pass's count. Returning 0 once the list is used up ends the series
        // without a further pass.
        w->Capture = [this, plate](TSampleList& list) {
            if (current >= int(passes.size())) return 0;
            page->Params.NbImgAcq = counts[std::size_t(current)];
            const int r = plate(list);
            ++current;
            return r;
        };
        // curScan counts the passes the window has kept. A timeout gives null, which the tests
        // catch with ASSERT_TRUE, some of them printing the prompts seen so far.
        if (!WaitFor([&] { return w->curScan == int(walks.size()); }, 60000)) return nullptr;
        return w;
    }
    std::vector<QVariant> StoredWalkways() {
        std::vector<QVariant> keys;
        QSqlQuery q = data->Query();
        // Sorting by key gives the order in which the rows were stored, and the three-pass test
        // relies on it.
        q.prepare("SELECT PK_MES FROM MESURE WHERE TYPE = 'T' ORDER BY PK_MES");
        EXPECT_TRUE(q.exec());
        while (q.next())
            keys.push_back(q.value(0));
        return keys;
    }
    // The stored pass read back as the loader reads it.
    std::unique_ptr<TAcqTrack> Stored(const QVariant& key) {
        // Locate leaves the table on this row, so callers can read its other fields through
        // data->tMes afterwards. The result is null when the row does not load as a TAcqTrack.
        EXPECT_TRUE(data->tMes->Locate("PK_MES", key));
        gTblAcquisition = data->tMes.get();
        auto acq = TgAcquisition::GetAcqFromDB();
        return std::unique_ptr<TAcqTrack>(dynamic_cast<TAcqTrack*>(acq.release()));
    }

    std::shared_ptr<TSimMarvex> sim;
    std::vector<std::vector<std::vector<std::uint8_t>>> passes;
    std::vector<int> counts;
    int current = 0;
};

TEST_F(MultiPass, ThreePassesOfDifferentLengthsAreAllKept) {
    const Gait a = Pass(3, 420, 110), b = Pass(4, 360, 120), c = Pass(2, 500, 100);
    TfmMultitrack* w = Record({{a, a.TotalFrames() + 30}, {b, b.TotalFrames() + 10}, {c, c.TotalFrames()}});
    ASSERT_TRUE(w) << prompts.join("|").toStdString();
    EXPECT_EQ(w->windowTitle(), "Acquisition dynamique multiple");
    // Each pass with its own image count and footprints, its thumbnail, and two curves.
    const int feet[3] = {3, 4, 2};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(w->tabSList[std::size_t(k)]);
        // The three passes have different image counts, so a count applied to the wrong pass would
        // show here.
        EXPECT_EQ(w->tabSList[std::size_t(k)]->Count(), counts[std::size_t(k)]);
        EXPECT_EQ(w->tabRes[std::size_t(k)].nbFullFeet, feet[k]);
        EXPECT_FALSE(w->IM[std::size_t(k)]->pixmap().isNull());
    }
    // Six pass curves, the two averages and the hidden sum; the best pass is one of the three.
    ASSERT_EQ(w->Curves.series.size(), 9u);
    EXPECT_EQ(w->Curves.series[6].name, "ave 1");
    // Series 0 to 5 belong to the passes and 6 and 7 are the averages, which puts the hidden sum
    // at index 8.
    EXPECT_EQ(w->idxAveCurve, 8);
    EXPECT_EQ(w->Poids, 68);
    EXPECT_GT(w->tabRes[0].ForceMax, 0);
    // The average runs as long as the longest pass; the shorter ones simply stop contributing, as
    // PointAverage does in the rules below.
    EXPECT_EQ(w->Curves.series[6].points.size(), std::size_t(std::max({counts[0], counts[1], counts[2]})));
    EXPECT_GE(w->idxSelect, 0);
    EXPECT_TRUE(w->btnValidate->isEnabled());
    EXPECT_TRUE(w->btnConvert->isHidden()); // three matrices
    w->grab().save(analysis_fixture::GoldenFolder() + "/multitrack_window.png");

    // "Tout Enregistrer": the window writes passes 1 and 3, the page stores pass 2 last.
    int asked = 0;
    // Only the first box is checked, yet three rows are expected: the Yes answer stores every pass
    // whatever the boxes say, while No goes by the boxes.
    w->ChoosePasses = [&asked](bool convert, std::array<bool, 6>& checked) {
        EXPECT_FALSE(convert);
        ++asked;
        checked = {true, false, false, false, false, false};
        return int(TfmSaveMulti::Yes);
    };
    // The copies are taken before validating, since the window gives up its recordings and closes
    // while the passes are stored.
    std::vector<TSampleList> copies;
    for (int k = 0; k < 3; ++k)
        copies.push_back(CopyRecording(*w->tabSList[std::size_t(k)]));
    w->btnValidateClick();
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 20000));
    EXPECT_EQ(asked, 1);
    const auto keys = StoredWalkways();
    ASSERT_EQ(keys.size(), 3u) << prompts.join("|").toStdString();
    // Maps the stored rows back to the passes: row 0 is pass 0, row 1 is pass 2 and row 2 is pass
    // 1, so the expected footprints read 3, 2, 4. The table holds for these gaits; if other gaits
    // leave a different pass to the page, it has to change with them.
    const int order[3] = {0, 2, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto acq = Stored(keys[i]);
        ASSERT_TRUE(acq);
        const TSampleList& expected = copies[std::size_t(order[i])];
        ASSERT_EQ(acq->SampleList.Count(), expected.Count());
        EXPECT_EQ(data->tMes->AsInteger("NBIMAGE"), expected.Count());
        EXPECT_EQ(data->tMes->AsInteger("FREQUENCE"), 200);
        EXPECT_EQ(data->tMes->AsInteger("ID_PLA"), 1484);
        // Compares a sample of the frames, 0, 37, 74 and so on, to keep the test short.
        for (int f = 0; f < expected.Count(); f += 37)
            EXPECT_EQ(acq->SampleList[f].Buffer, expected[f].Buffer);
        // The stored pass opens with the footprints the window found.
        acq->Freq = 200;
        acq->CompleteResults();
        ASSERT_TRUE(acq->Res);
        EXPECT_EQ(acq->Res->nbFullFeet, feet[order[i]]);
    }
}

TEST_F(MultiPass, SinglePassIsLeftToThePageWithoutTheDialog) {
    const Gait g = Pass(3, 420, 110);
    TfmMultitrack* w = Record({{g, g.TotalFrames()}});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->idxSelect, 0);
    bool asked = false;
    // Should the dialog appear after all, the flag records it and Cancel keeps the run from
    // storing through it.
    w->ChoosePasses = [&asked](bool, std::array<bool, 6>&) {
        asked = true;
        return int(TfmSaveMulti::Cancel);
    };
    w->ed_Note->setPlainText("Passage unique");
    w->btnValidateClick();
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 20000));
    EXPECT_FALSE(asked);
    const auto keys = StoredWalkways();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(page->LastStored, keys[0]);
    // Called only to place the table on the stored row, so that NOTE can be read next.
    Stored(keys[0]);
    EXPECT_EQ(data->tMes->AsString("NOTE"), "Passage unique");
}

TEST_F(MultiPass, CancelStoresNothing) {
    const Gait g = Pass(2, 500, 100);
    TfmMultitrack* w = Record({{g, g.TotalFrames()}});
    ASSERT_TRUE(w);
    // Queued before the close, as the quit question takes its answer from this list.
    answers = {true};
    w->btnCloseClick();
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 20000));
    EXPECT_TRUE(prompts.contains("Voulez-vous quitter ?"));
    EXPECT_TRUE(StoredWalkways().empty());
}

// ---- The window's rules alone ------------------------------------------------------------------

class MultiTrackWindow : public ::testing::Test {
protected:
    void SetUp() override {
        InitMetrique(0, 0);
        CurFilter = 5;
        w = std::make_unique<TfmMultitrack>();
        // Each question is answered yes at once, and its text is kept so that a test can check
        // exactly which messages appeared.
        w->Prompt = [this](const QString& text, bool, std::function<void(bool)> answer) {
            messages << text;
            answer(true);
        };
        w->resize(1200, 800);
    }
    std::unique_ptr<TfmMultitrack> w;
    QStringList messages;
};

TEST_F(MultiTrackWindow, BestPassKeepsTheEarlierOnTiesAndNeverAZeroDeviation) {
    const std::vector<double> moy = {2, 2, 2};
    // Deviations 4, 2, 2 (tie: the earlier), then 0 (never replaces).
    const std::vector<std::vector<double>> left = {{0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {2, 2, 2}};
    const std::vector<std::vector<double>> right = {{4, 2, 0}, {2, 3, 2}, {3, 2, 2}, {2, 2, 2}};
    // Index 0 leads with 4, index 1 replaces it with 2, index 2 only equals that and is passed
    // over, and index 3 is skipped although its 0 is the smallest.
    EXPECT_EQ(BestPass(left, right, moy), 1);
    EXPECT_EQ(BestPass({{5, 5}}, {{5, 5}}, {}), 0);
    // No pass at all gives -1, the value idxSelect also takes once the last pass is deleted.
    EXPECT_EQ(BestPass({}, {}, {}), -1);
    // Each point is divided by the number of curves that reach it: (1+3)/2 = 2, (2+4)/2 = 3, then
    // 3/1 = 3.
    EXPECT_EQ(PointAverage({{1, 2, 3}, {3, 4}}), (std::vector<double>{2, 3, 3}));
}

TEST_F(MultiTrackWindow, PassFromTheFarEndIsTurnedHalfATurn) {
    const Gait g = Pass(3, 420, 110);
    const auto straight = Recording(g);
    // The same gait is added turned round, so the window must detect the direction and turn it
    // back for the buffers to match the straight recording.
    ASSERT_EQ(w->AddPass(Recording(g, true)), 0);
    ASSERT_EQ(w->tabSList[0]->Count(), straight->Count());
    for (int f = 0; f < straight->Count(); f += 25)
        EXPECT_EQ(w->tabSList[0]->Get(f).Buffer, straight->Get(f).Buffer);
    EXPECT_EQ(w->tabRes[0].nbFullFeet, 3);
}

TEST_F(MultiTrackWindow, DeletingTheFirstOfThreeMovesTheOthersDown) {
    w->AddPass(Recording(Pass(3, 420, 110)));
    w->AddPass(Recording(Pass(4, 360, 120)));
    w->AddPass(Recording(Pass(2, 500, 100)));
    // Read before the deletion, because the recordings change slots afterwards.
    const int second = w->tabSList[1]->Count(), third = w->tabSList[2]->Count();
    w->DeletePass(0);
    EXPECT_EQ(w->curScan, 2);
    EXPECT_EQ(w->tabSList[0]->Count(), second);
    EXPECT_EQ(w->tabSList[1]->Count(), third);
    EXPECT_FALSE(w->tabSList[2]);
    EXPECT_TRUE(w->IM[2]->pixmap().isNull());
    // Two curves for each of the two passes, two averages and the hidden sum make 7.
    ASSERT_EQ(w->Curves.series.size(), 7u); // two passes, averages
    EXPECT_EQ(w->Curves.series[0].name, "1");
    EXPECT_EQ(w->Curves.series[0].points.size(), std::size_t(second));
    // The remaining passes move down each time, so deleting index 0 twice empties the window.
    w->DeletePass(0);
    w->DeletePass(0);
    EXPECT_EQ(w->idxSelect, -1);
    EXPECT_FALSE(w->btnValidate->isEnabled());
    // Calling the handler directly goes past the disabled button and shows that it checks for an
    // empty window itself.
    w->btnValidateClick();
    EXPECT_EQ(messages, QStringList{"Il faut au moins un passage"});
}

TEST_F(MultiTrackWindow, NoBoxCheckedKeepsTheWindowOpen) {
    w->AddPass(Recording(Pass(3, 420, 110)));
    w->AddPass(Recording(Pass(2, 500, 100)));
    int stored = 0;
    // Counts the calls and reports success each time, so a pass stored by mistake would be seen in
    // the counter.
    w->StorePass = [&stored](TSampleList, const QString&) { return ++stored > 0; };
    w->ChoosePasses = [](bool, std::array<bool, 6>& checked) {
        checked = {};
        return int(TfmSaveMulti::No);
    };
    w->btnValidateClick();
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(w->result(), 0);
    EXPECT_EQ(messages, QStringList{"Il faut au moins un passage"});
}

TEST_F(MultiTrackWindow, TwoPassesBecomeTheTwoFeetOfADynamicMeasurement) {
    // At 128 columns by 64 rows the plate splits into two 64 x 64 halves, the size expected of
    // each foot's images below. The gaits are set to the same 128 columns to fit it.
    w->PlateColumns = 128;
    w->PlateRows = 64;
    Gait a = Pass(3, 330, 110), b = Pass(3, 330, 110);
    a.X = b.X = 128;
    w->AddPass(Recording(a));
    w->AddPass(Recording(b));
    std::vector<std::pair<int, int>> stored;
    w->StoreDynamic = [&stored](TSampleList left, TSampleList right, const QString& note) {
        EXPECT_EQ(note, "Conversion");
        EXPECT_EQ(left[0].NbrCptX, 64);
        EXPECT_EQ(left[0].NbrCptY, 64);
        stored.emplace_back(left.Count(), right.Count());
        return true;
    };
    w->ed_Note->setPlainText("Conversion");
    w->show();
    QApplication::processEvents();
    EXPECT_FALSE(w->btnConvert->isHidden());
    EXPECT_TRUE(w->btnConvert->isEnabled());
    // Fewer than two passes checked: the window stays open.
    w->ChoosePasses = [](bool convert, std::array<bool, 6>& checked) {
        EXPECT_TRUE(convert);
        checked = {true, false, false, false, false, false};
        return int(TfmSaveMulti::No);
    };
    w->btnConvertClick();
    EXPECT_TRUE(stored.empty());
    // The second answer checks both passes on the same window, which also shows that the refused
    // attempt left them in place.
    w->ChoosePasses = [](bool, std::array<bool, 6>& checked) {
        checked = {true, true, false, false, false, false};
        return int(TfmSaveMulti::No);
    };
    w->btnConvertClick();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_GT(stored[0].first, 0);
    EXPECT_GT(stored[0].second, 0);
    // Even a successful conversion does not end as Accepted; the measurement has already gone out
    // through StoreDynamic.
    EXPECT_EQ(w->result(), int(QDialog::Rejected));
}

TEST_F(MultiPass, EachStoredPassIsExportedOnceAfterItsCommit) {
    const Gait a = Pass(3, 420, 110), b = Pass(2, 500, 100);
    TfmMultitrack* w = Record({{a, a.TotalFrames()}, {b, b.TotalFrames()}});
    ASSERT_TRUE(w) << prompts.join("|").toStdString();
    // The automatic export sees each pass once, as the stored row it exports.
    QStringList exported;
    std::vector<QVariant> rows;
    // The key is read during the call, so it shows which row the table stood on at the moment of
    // export. The lambda refers to locals of this test, hence the wait for the end of the
    // measurement before they are read.
    AcquisitionPorts.AutoExport = [&](const QString& type) {
        exported << type;
        rows.push_back(data->tMes->KeyValue());
    };
    w->ChoosePasses = [](bool, std::array<bool, 6>&) { return int(TfmSaveMulti::Yes); };
    w->btnValidateClick();
    ASSERT_TRUE(WaitFor([&] { return !page->Measuring(); }, 20000));
    const auto keys = StoredWalkways();
    ASSERT_EQ(keys.size(), 2u) << prompts.join("|").toStdString();
    EXPECT_EQ(exported, QStringList({"T", "T"}));
    std::sort(rows.begin(), rows.end(),
              [](const QVariant& x, const QVariant& y) { return x.toLongLong() < y.toLongLong(); });
    // Sorted by number, the exported keys must equal the stored ones; a row exported twice or one
    // left out would break the match.
    EXPECT_EQ(rows, keys);
}

} // namespace
