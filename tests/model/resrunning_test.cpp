#include "model/resrunning.h"

#include "gaitfixture.h"
#include "model/rounding.h"

#include <limits>

#include <gtest/gtest.h>

using gaitfixture::Gait;

namespace {

class ResRunningTest : public ::testing::Test {
protected:
    void SetUp() override { CurFilter = 5; }
};

// Walking at 4 km/h on a 128 x 64 plate under the belt.
Gait treadmill(float kmh, float cadence, float stanceSteps, int steps, bool firstLeft = true) {
    Gait g;
    g.X = 128;
    g.Y = 64;
    g.Steps = steps;
    g.FirstLeft = firstLeft;
    g.Cadence = cadence;
    g.StanceSteps = stanceSteps;
    g.BeltMmPerFrame = kmh / 3.6f * 1000.0f / float(g.Freq);
    g.FirstHeel = 720;
    g.FootAngle = 8;
    return g;
}

// The virtual walkway laid out in full, frame by frame, as the rule reads.
TSampleList straightforwardWalkway(const TSampleList& S, float interImg) {
    const TSample& first = S.Get(0);
    const int X = first.NbrCptX, Y = first.NbrCptY, n = S.Count();
    const float D = first.DimCptX;
    const float lg = float(X + double(n - 1) * double(interImg) / double(D));
    const int W = int(vantri::RoundHalfEven(lg));
    TSampleList out;
    for (int k = 0; k < n; ++k) {
        auto img = std::make_unique<TSample>();
        img->SetBuffer(std::uint16_t(W), std::uint16_t(Y), first.DimCptX, first.DimCptY);
        const TSample& src = S.Get(k);
        for (int y = 0; y < Y; ++y)
            for (int x = 2; x <= X - 3; ++x) {
                const auto at = [&](int c) { return src.Buffer[std::size_t(c + y * X)]; };
                if (at(x - 2) != 0 || at(x + 2) != 0) {
                    const auto c = vantri::RoundHalfEven(x + double(interImg) * k / double(D));
                    img->Buffer[std::size_t(c + std::int64_t(y) * W)] = at(x);
                }
            }
        out.Add(std::move(img));
    }
    out.Freq = S.Freq;
    return out;
}

void expectSameList(const TSampleList* a, const TSampleList* b) {
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a) return;
    ASSERT_EQ(a->Count(), b->Count());
    for (int k = 0; k < a->Count(); ++k) {
        ASSERT_EQ(a->Get(k).Buffer, b->Get(k).Buffer) << k;
        ASSERT_EQ(a->Get(k).NbrCptX, b->Get(k).NbrCptX) << k;
        ASSERT_EQ(a->Get(k).NbrCptY, b->Get(k).NbrCptY) << k;
        ASSERT_EQ(a->Get(k).DimCptX, b->Get(k).DimCptX) << k;
        ASSERT_EQ(a->Get(k).DimCptY, b->Get(k).DimCptY) << k;
    }
}

void expectSameTrack(const TResTrack& a, const TResTrack& b) {
    EXPECT_EQ(a.CdPTotal, b.CdPTotal);
    EXPECT_EQ(a.MaxTotal, b.MaxTotal);
    EXPECT_EQ(a.firstFoot, b.firstFoot);
    EXPECT_EQ(a.nbFullFeet, b.nbFullFeet);
    EXPECT_EQ(a.MAX_FOOT, b.MAX_FOOT);
    EXPECT_EQ(a.lMedian, b.lMedian);
    EXPECT_EQ(a.startFoot, b.startFoot);
    EXPECT_EQ(a.endFoot, b.endFoot);
    EXPECT_EQ(a.topFoot, b.topFoot);
    EXPECT_EQ(a.bottomFoot, b.bottomFoot);
    EXPECT_EQ(a.startImg, b.startImg);
    EXPECT_EQ(a.endImg, b.endImg);
    EXPECT_EQ(a.rectFoot, b.rectFoot);
    EXPECT_EQ(a.CdPFoot, b.CdPFoot);
    EXPECT_EQ(a.angle, b.angle);
    EXPECT_EQ(a.vitesse, b.vitesse);
    EXPECT_EQ(a.cadence, b.cadence);
    EXPECT_EQ(a.stepTime, b.stepTime);
    EXPECT_EQ(a.gaitCycle, b.gaitCycle);
    EXPECT_EQ(a.sglSupportTime, b.sglSupportTime);
    EXPECT_EQ(a.dblSupportTime, b.dblSupportTime);
    EXPECT_EQ(a.ambulationTime, b.ambulationTime);
    EXPECT_EQ(a.stanceTime, b.stanceTime);
    EXPECT_EQ(a.stepLength, b.stepLength);
    EXPECT_EQ(a.strideLength, b.strideLength);
    for (int i = 0; i < a.nbFullFeet; ++i) {
        SCOPED_TRACE(i);
        expectSameList(a.SampleFoot[i].get(), b.SampleFoot[i].get());
        ASSERT_EQ(a.SampleMaxFoot[i] == nullptr, b.SampleMaxFoot[i] == nullptr);
        if (a.SampleMaxFoot[i]) {
            EXPECT_EQ(a.SampleMaxFoot[i]->Buffer, b.SampleMaxFoot[i]->Buffer);
        }
        ASSERT_EQ(a.ResDynFoot[i] == nullptr, b.ResDynFoot[i] == nullptr);
        if (a.ResDynFoot[i]) {
            EXPECT_EQ(a.ResDynFoot[i]->CdPTotal, b.ResDynFoot[i]->CdPTotal);
            EXPECT_EQ(a.ResDynFoot[i]->MaxTotal, b.ResDynFoot[i]->MaxTotal);
            EXPECT_EQ(a.ResDynFoot[i]->MaxAv, b.ResDynFoot[i]->MaxAv);
            EXPECT_EQ(a.ResDynFoot[i]->MaxArr, b.ResDynFoot[i]->MaxArr);
            EXPECT_EQ(a.ResDynFoot[i]->Cpei, b.ResDynFoot[i]->Cpei);
        }
    }
}

// ---- The virtual walkway kept frame by frame gives what the full layout gives --------------------

class SameAsFullLayout : public ResRunningTest, public ::testing::WithParamInterface<float> {};

// The known gait with its values spread over 20 .. 249, so that thresholds and ties bite.
TSampleList spreadTreadmill() {
    TSampleList rec = gaitfixture::record(treadmill(4, 105, 1.2f, 4));
    for (int k = 0; k < rec.Count(); ++k)
        for (std::uint8_t& c : rec.Get(k).Buffer)
            if (c) c = std::uint8_t(20 + (c * 7 + k) % 230);
    return rec;
}

TEST_P(SameAsFullLayout, FramesMaximumPathsAndWalkwayResults) {
    TSampleList rec = gaitfixture::record(treadmill(4, 105, 1.2f, 4));
    // A gradient along the rows and an isolated spot make the maxima and the neighbour rule bite.
    for (int k = 0; k < rec.Count(); ++k) {
        TSample& s = rec.Get(k);
        for (int y = 0; y < s.NbrCptY; ++y)
            for (int x = 0; x < s.NbrCptX; ++x) {
                auto& c = s.Buffer[std::size_t(x + y * s.NbrCptX)];
                if (c) c = std::uint8_t(60 + (x * 7 + y * 3 + k) % 190);
            }
        if (k % 9 == 0) s.Buffer[std::size_t(60 + 5 * s.NbrCptX)] = 250;
    }
    const float interImg = GetParam();

    TResRunning run(rec);
    run.ComputePas(interImg);

    const TSampleList full = straightforwardWalkway(rec, interImg);
    ASSERT_EQ(run.SamplePasList->Count(), full.Count());
    ASSERT_EQ(run.SamplePasList->NbrCptX(), full.Get(0).NbrCptX);
    for (int k = 0; k < full.Count(); ++k)
        ASSERT_EQ(run.SamplePasList->Frame(k)->Buffer, full.Get(k).Buffer) << k;
    auto fullMax = full.ComputeMax();
    ASSERT_TRUE(run.SamplePasMax);
    EXPECT_EQ(run.SamplePasMax->Buffer, fullMax->Buffer);
    const TRect whole{0, 0, full.Get(0).NbrCptX - 1, full.Get(0).NbrCptY - 1};
    for (int k = 0; k < full.Count(); ++k) {
        ASSERT_EQ(run.CdP_Pas[k], full.Get(k).CalculeCdp(tfTwice)) << k;
        ASSERT_EQ(run.Max_Pas[k], full.Get(k).CalculeMax(whole)) << k;
    }
    EXPECT_EQ(run.SamplePasList->Freq, rec.Freq);

    TResTrack fullTrack(full, *fullMax);
    fullTrack.Calculate();
    fullTrack.FillRectFoot();
    ASSERT_TRUE(run.ResPas);
    expectSameTrack(*run.ResPas, fullTrack);
    // Without belt movement the frames pile up at one place, where the detection finds the
    // band of one foot: its two contacts there (separate in time) are its footprints. With
    // the belt the four steps are found and cut.
    EXPECT_EQ(fullTrack.nbFullFeet, interImg == 0 ? 2 : 4);
    EXPECT_TRUE(fullTrack.ResDynFoot[0]);

    // Memory: no frame keeps more than a plate's worth of cells.
    EXPECT_LE(run.SamplePasList->CellBytes(), std::size_t(rec.Count()) * 128 * 64);
}

// The contact-time and load images of the laid-out frames, for thresholds that count every
// cell, some cells or the peaks only.
TEST_P(SameAsFullLayout, ContactTimeImagesOfTheLaidOutFrames) {
    const TSampleList rec = spreadTreadmill();
    TResRunning run(rec);
    run.ComputePas(GetParam());
    const TSampleList full = straightforwardWalkway(rec, GetParam());
    for (const std::uint8_t filter : {std::uint8_t(0), std::uint8_t(5), std::uint8_t(200)})
        for (const int type : {DynamicViewDuration, DynamicViewLoad}) {
            SCOPED_TRACE(testing::Message() << "threshold " << int(filter) << ", kind " << type);
            CurFilter = filter;
            int wantMax = -1, gotMax = -1;
            const auto want = full.ComputeTime(std::uint8_t(type), wantMax);
            const auto got = run.SamplePasList->ComputeTime(std::uint8_t(type), gotMax);
            ASSERT_TRUE(want && got);
            EXPECT_EQ(got->NbrCptX, want->NbrCptX);
            EXPECT_EQ(got->Buffer, want->Buffer);
            EXPECT_EQ(gotMax, wantMax);
            EXPECT_GT(gotMax, 0);
        }
}

// A footprint's frames cut out of the walkway and turned, with their scan, as the full frames
// cut, turned and scanned give them: zones over whole pieces, across their edges, past the
// frames' load, and one of a single frame.
TEST_P(SameAsFullLayout, TurnedZonesAndTheirScan) {
    TSampleList rec = gaitfixture::record(treadmill(4, 105, 1.2f, 4));
    // Few distinct values: many cells tie for a frame's highest, so the first one in reading
    // order must be the one found.
    for (int k = 0; k < rec.Count(); ++k)
        for (std::uint8_t& c : rec.Get(k).Buffer)
            if (c) c = std::uint8_t(100 + 50 * ((c + k) % 3));
    TResRunning run(rec);
    run.ComputePas(GetParam());
    const TSampleList full = straightforwardWalkway(rec, GetParam());
    const int W = full.Get(0).NbrCptX, Y = full.Get(0).NbrCptY, n = full.Count();
    struct Cut {
        TRect zone;
        int first, last;
    };
    const Cut cuts[] = {
        {TRect{0, 0, std::min(W, 255) - 1, Y - 1}, 0, n - 1},
        {TRect{20, 3, 70, 40}, n / 4, n / 2},
        {TRect{W / 2, 30, std::min(W - 1, W / 2 + 47), 63}, 0, n - 1},
        {TRect{W - 30, 0, W - 1, 20}, n - 40, n - 1},
        {TRect{5, 10, 60, 50}, n / 3, n / 3},
    };
    const unsigned what = TFrameScan::MaxImage | TFrameScan::Centre | TFrameScan::MaxCell;
    int loadedFrames = 0;
    for (const std::uint8_t filter : {std::uint8_t(5), std::uint8_t(190)}) {
        CurFilter = filter;
        for (const Cut& c : cuts) {
            SCOPED_TRACE(testing::Message() << "threshold " << int(filter) << ", zone " << c.zone.Left << ","
                                            << c.zone.Top << " - " << c.zone.Right << "," << c.zone.Bottom
                                            << " frames " << c.first << " - " << c.last);
            auto want = full.ComputeZone(c.zone, c.first, c.last);
            ASSERT_TRUE(want);
            want->Rotate(false);
            const TFrameScan wantScan = want->Scan(what, 1);
            TTurnedZoneScan got3;
            const auto got = run.SamplePasList->ComputeZoneTurnedScan(c.zone, c.first, c.last, got3);
            const TFrameScan& gotScan = got3.Turned;
            expectSameList(got.get(), want.get());
            expectSameList(run.SamplePasList->ComputeZoneTurned(c.zone, c.first, c.last).get(), want.get());
            {
                // The same frames in memory shared with other footprints, in a block written before.
                {
                    TCellBlocks used;
                    std::memset(used.Take(TCellBlocks::kBlockBytes), 0xA5, TCellBlocks::kBlockBytes);
                }
                TTurnedZoneScan shared;
                shared.Memory = std::make_shared<TCellBlocks>();
                std::memset(shared.Memory->Take(100), 0x5A, 100); // another footprint's cells
                const auto inShared =
                    run.SamplePasList->ComputeZoneTurnedScan(c.zone, c.first, c.last, shared);
                expectSameList(inShared.get(), want.get());
                EXPECT_EQ(shared.Turned.CdPTotal, wantScan.CdPTotal);
            }
            EXPECT_EQ(gotScan.CdPTotal, wantScan.CdPTotal);
            EXPECT_EQ(gotScan.MaxTotal, wantScan.MaxTotal);
            // The zone's centres on the walkway, and each turned frame's load as its summary reads it.
            ASSERT_EQ(got3.ZoneCdp.size(), std::size_t(want->Count()));
            ASSERT_EQ(got3.Loads.size(), std::size_t(want->Count()));
            EXPECT_EQ(got3.LoadFilter, filter);
            for (int k = 0; k < want->Count(); ++k) {
                ASSERT_EQ(got3.ZoneCdp[std::size_t(k)], full.Get(c.first + k).CalculeCdp(c.zone)) << k;
                const TSample& img = want->Get(k);
                TResPression a(&img), b(&img);
                a.ComputeRaw(TRect{0, 0, img.NbrCptX - 1, img.NbrCptY - 1});
                b.SetLoad(got3.Loads[std::size_t(k)]);
                ASSERT_EQ(b.MaxRaw, a.MaxRaw) << k;
                ASSERT_EQ(b.SurfaceCapteur, a.SurfaceCapteur) << k;
                ASSERT_EQ(b.SommePressionRaw, a.SommePressionRaw) << k;
                ASSERT_EQ(b.MoyennePressionRaw, a.MoyennePressionRaw) << k;
                ASSERT_EQ(b.Surface, a.Surface) << k;
                loadedFrames += a.SurfaceCapteur > 0;
            }
            ASSERT_EQ(gotScan.Max == nullptr, wantScan.Max == nullptr);
            if (wantScan.Max) {
                EXPECT_EQ(gotScan.Max->Buffer, wantScan.Max->Buffer);
                EXPECT_EQ(gotScan.Max->NbrCptX, wantScan.Max->NbrCptX);
                EXPECT_EQ(gotScan.Max->NbrCptY, wantScan.Max->NbrCptY);
                EXPECT_EQ(gotScan.Max->DimCptX, wantScan.Max->DimCptX);
            }
            // Each frame's cells are its own: writing one leaves its neighbours as they were.
            if (got->Count() >= 2) {
                got->Get(0).Buffer[0] = 77;
                EXPECT_EQ(got->Get(1).Buffer, want->Get(1).Buffer);
            }
        }
    }
    EXPECT_GT(loadedFrames, 0);
}

// A test of several columns at once answers as the full frame's columns tested one by one (on
// the virtual walkway and on a walkway's own frames), for
// ranges inside the image, across its edges, past its rows and empty ones, at thresholds that
// keep all, some or none of the cells.
TEST_P(SameAsFullLayout, ColumnRangeTests) {
    const TSampleList rec = spreadTreadmill();
    TResRunning run(rec);
    run.ComputePas(GetParam());
    const TSampleList full = straightforwardWalkway(rec, GetParam());
    const TSampleListFrames fullFrames(full);
    const int W = full.Get(0).NbrCptX, Y = full.Get(0).NbrCptY;
    struct Range {
        int col0, col1, row0, row1;
    };
    const Range ranges[] = {
        {0, W - 1, 0, Y - 1},        {30, 45, 10, 30}, {-5, 3, 0, Y + 10}, {W - 4, W + 6, 20, 63},
        {60, 60, 0, Y - 1},          {61, 70, -1, 40}, {50, 49, 0, Y - 1}, {W / 2, W / 2 + 12, 40, 20},
        {W / 3, W / 3 + 20, 32, 32},
    };
    int hits = 0;
    for (const std::uint8_t filter :
         {std::uint8_t(0), std::uint8_t(5), std::uint8_t(200), std::uint8_t(255)}) {
        CurFilter = filter;
        for (const Range& r : ranges)
            for (int k = 0; k < full.Count(); k += 3) {
                bool want = false;
                for (int c = r.col0; c <= r.col1; ++c)
                    want = want || fullFrames.CheckCol(k, c, r.row0, r.row1);
                ASSERT_EQ(run.SamplePasList->CheckCols(k, r.col0, r.col1, r.row0, r.row1), want)
                    << "threshold " << int(filter) << ", frame " << k << ", columns " << r.col0 << " - "
                    << r.col1 << ", rows " << r.row0 << " - " << r.row1;
                // A walkway's own frames, read row by row.
                ASSERT_EQ(fullFrames.CheckCols(k, r.col0, r.col1, r.row0, r.row1), want)
                    << "walkway, threshold " << int(filter) << ", frame " << k << ", columns " << r.col0
                    << " - " << r.col1 << ", rows " << r.row0 << " - " << r.row1;
                hits += want;
            }
    }
    EXPECT_GT(hits, 0);
}

// Belt displacements: none, half a cell per frame (rounding halves to even folds columns
// together), walking and running speeds.
INSTANTIATE_TEST_SUITE_P(Belt, SameAsFullLayout, ::testing::Values(0.0f, 3.9f, 5.5555553f, 11.7f, 13.9f));

// ---- A known gait on the treadmill -----------------------------------------------------------

struct TreadmillCase {
    const char* name;
    Gait gait;
};

class KnownTreadmillGait : public ResRunningTest, public ::testing::WithParamInterface<TreadmillCase> {};

TEST_P(KnownTreadmillGait, VirtualWalkwayStepsMatch) {
    const Gait& g = GetParam().gait;
    const TSampleList rec = gaitfixture::record(g);
    TResRunning run(rec);
    run.ComputePas(g.BeltMmPerFrame);
    ASSERT_TRUE(run.ResPas);
    const TResTrack& r = *run.ResPas;
    const double ms = 1000.0 / g.Freq;
    // A footprint stays where it landed on the belt: steps are the belt's travel between
    // landings.
    const auto travel = [&](int i) { return g.BeltMmPerFrame * (g.Start(i) - g.Start(i - 1)); };
    ASSERT_EQ(r.nbFullFeet, g.Steps);
    EXPECT_EQ(r.firstFoot, g.FirstLeft ? tfLeft : tfRight);
    for (int i = 0; i < g.Steps; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(r.startImg[i], g.Start(i), 1);
        EXPECT_NEAR(r.endImg[i], g.Start(i) + g.StanceFrames(), 1);
        if (i > 0) {
            EXPECT_NEAR((r.startFoot[i] - r.startFoot[i - 1]) * g.Pitch, travel(i), g.Pitch);
        }
        // Turned outwards: positive for a left foot, negative for a right one.
        EXPECT_NEAR(r.angle[i], g.Left(i) ? g.FootAngle : -g.FootAngle, 4.0);
    }
    const int first = g.FirstLeft ? 0 : 1;
    EXPECT_NEAR(r.stepLength[first], travel(1), g.Pitch);
    EXPECT_NEAR(r.stepTime[first], g.StepFrames() * ms, ms);
    EXPECT_NEAR(60000.0 / r.cadence, g.StepFrames() * ms, ms);
    // Running: the first contact ends before the second begins.
    EXPECT_EQ(r.endImg[0] < r.startImg[1], g.StanceSteps < 1);
    // The plate's own paths: one centre per frame, (0, 0) in the frames without contact.
    ASSERT_EQ(run.CdPTotal.size(), std::size_t(rec.Count()));
    EXPECT_EQ(run.CdPTotal[0], TPointF{});
    EXPECT_GT(run.CdPTotal[g.Start(0) + 1].X, 0);
}

const TreadmillCase kTreadmill[] = {
    {"Walking4kmh", treadmill(4, 105, 1.2f, 4)},
    {"Walking5kmhRightFirst", treadmill(5, 115, 1.15f, 4, false)},
    {"Running10kmh", treadmill(10, 170, 0.7f, 4)},
    {"Running12kmhThreeSteps", treadmill(12, 180, 0.6f, 3, false)},
};

INSTANTIATE_TEST_SUITE_P(Gaits, KnownTreadmillGait, ::testing::ValuesIn(kTreadmill),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Edge cases -------------------------------------------------------------------------------

TSampleList frames(int n, int X, int Y, const std::function<void(int, TSample&)>& paint) {
    TSampleList l;
    l.Freq = 100;
    for (int k = 0; k < n; ++k) {
        auto s = std::make_unique<TSample>();
        s->SetBuffer(std::uint16_t(X), std::uint16_t(Y), 8.0f, 8.0f);
        paint(k, *s);
        l.Add(std::move(s));
    }
    return l;
}

void put(TSample& s, int x, int y, std::uint8_t v) {
    s.Buffer[std::size_t(x + y * s.NbrCptX)] = v;
}

TEST_F(ResRunningTest, NoBeltMovementKeepsThePlateWidth) {
    const auto rec = frames(3, 40, 8, [](int k, TSample& s) {
        for (int x = 0; x < 40; ++x)
            put(s, x, 3, std::uint8_t(10 + x + k));
    });
    TResRunning run(rec);
    run.ComputePas(0);
    ASSERT_EQ(run.SamplePasList->NbrCptX(), 40);
    for (int k = 0; k < 3; ++k) {
        const auto f = run.SamplePasList->Frame(k);
        for (int x = 0; x < 40; ++x) {
            // Columns 0, 1, X - 2 and X - 1 are never copied.
            const int expected = x < 2 || x > 37 ? 0 : 10 + x + k;
            EXPECT_EQ(f->Buffer[std::size_t(x + 3 * 40)], expected) << k << ", " << x;
        }
    }
}

TEST_F(ResRunningTest, CellsWithoutPressureTwoColumnsAwayAreNotCopied) {
    // A spot three columns wide: its outer cells see each other two columns away and are
    // copied; its middle cell sees nothing loaded two columns away and is not, nor is a lone
    // cell.
    const auto rec = frames(2, 40, 8, [](int, TSample& s) {
        put(s, 10, 4, 90);
        put(s, 11, 4, 90);
        put(s, 12, 4, 90);
        put(s, 30, 2, 80); // one isolated cell
    });
    TResRunning run(rec);
    run.ComputePas(8.0f); // one column per frame
    const auto f0 = run.SamplePasList->Frame(0), f1 = run.SamplePasList->Frame(1);
    EXPECT_EQ(f0->Buffer[std::size_t(10 + 4 * 41)], 90);
    EXPECT_EQ(f0->Buffer[std::size_t(11 + 4 * 41)], 0);
    EXPECT_EQ(f0->Buffer[std::size_t(12 + 4 * 41)], 90);
    EXPECT_EQ(f0->Buffer[std::size_t(30 + 2 * 41)], 0);
    EXPECT_EQ(f1->Buffer[std::size_t(11 + 4 * 41)], 90); // shifted by one column
    EXPECT_EQ(f1->Buffer[std::size_t(13 + 4 * 41)], 90);
    EXPECT_EQ(run.SamplePasList->CellBytes(), 2u * 3u); // one row of three columns per frame
}

TEST_F(ResRunningTest, SingleFrameHasNoWalkwayResults) {
    const auto rec = frames(1, 64, 64, [](int, TSample& s) { put(s, 20, 20, 100); });
    TResRunning run(rec);
    run.ComputePas(10);
    EXPECT_EQ(run.SamplePasList->Count(), 1);
    EXPECT_EQ(run.CdP_Pas.size(), 1u);
    EXPECT_FALSE(run.SamplePasMax);
    EXPECT_FALSE(run.ResPas);
}

TEST_F(ResRunningTest, ComputePasReplacesTheWalkway) {
    const TSampleList rec = gaitfixture::record(treadmill(4, 105, 1.2f, 2));
    TResRunning run(rec);
    run.ComputePas(5.0f);
    const int w5 = run.SamplePasList->NbrCptX();
    run.ComputePas(2.0f);
    EXPECT_LT(run.SamplePasList->NbrCptX(), w5);
    EXPECT_EQ(run.SamplePasMax->NbrCptX, run.SamplePasList->NbrCptX());
    ASSERT_TRUE(run.ResPas);
    EXPECT_EQ(&run.ResPas->Frames(), run.SamplePasList.get());
}

TEST_F(ResRunningTest, RefusesWalkwaysWithoutColumnsOrTooWide) {
    const auto rec = frames(100, 64, 64, [](int, TSample&) {});
    // A recording without pitch (read from a corrupt stream) gives no walkway length either.
    const auto noPitch = frames(100, 64, 64, [](int, TSample& s) { s.DimCptX = 0; });
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const TSampleList* rec;
        float interImg;
    } cases[] = {{&rec, 1e5f},  {&rec, -10.0f}, {&rec, std::numeric_limits<float>::quiet_NaN()},
                 {&rec, inf},   {&rec, -inf},   {&rec, 1e30f},
                 {&noPitch, 5}, {&noPitch, 0}};
    for (const auto& c : cases) {
        TResRunning run(*c.rec);
        EXPECT_THROW(run.ComputePas(c.interImg), VirtualWalkwayError) << c.interImg;
        EXPECT_FALSE(run.SamplePasList);
        EXPECT_FALSE(run.ResPas);
    }
    TSampleList empty;
    EXPECT_THROW(TResRunning{empty}, ListIndexError);
}

TEST_F(ResRunningTest, RefusedWalkwayKeepsTheTrackLaidOutBefore) {
    const auto rec =
        frames(100, 64, 64, [](int k, TSample& s) { s.Buffer[std::size_t(10 * 64 + 10 + k % 20)] = 50; });
    TResRunning run(rec);
    run.ComputePas(5);
    ASSERT_TRUE(run.SamplePasList && run.SamplePasMax && run.ResPas);
    const TTrackFrames* walkway = run.SamplePasList.get();
    const TResTrack* track = run.ResPas.get();
    const std::vector<TPointF> cdp = run.CdP_Pas;
    EXPECT_THROW(run.ComputePas(1e5f), VirtualWalkwayError);
    EXPECT_EQ(run.SamplePasList.get(), walkway);
    EXPECT_EQ(run.ResPas.get(), track);
    EXPECT_EQ(&run.ResPas->Frames(), run.SamplePasList.get());
    EXPECT_EQ(run.CdP_Pas, cdp);
}

TEST_F(ResRunningTest, BackwardBeltDropsCellsPastTheWalkway) {
    // A belt running the other way: the walkway narrows and cells laid out before column 0
    // are dropped.
    const auto rec = frames(4, 40, 8, [](int, TSample& s) {
        for (int x = 0; x < 40; ++x)
            put(s, x, 2, 50);
    });
    TResRunning run(rec);
    run.ComputePas(-16.0f); // two columns back per frame: 40 - 6 = 34 columns
    EXPECT_EQ(run.SamplePasList->NbrCptX(), 34);
    const auto f3 = run.SamplePasList->Frame(3);
    EXPECT_EQ(f3->Buffer[std::size_t(0 + 2 * 34)], 50);  // source column 6
    EXPECT_EQ(f3->Buffer[std::size_t(31 + 2 * 34)], 50); // source column 37
    EXPECT_EQ(f3->Buffer[std::size_t(32 + 2 * 34)], 0);
}

} // namespace
