// The walkway results of a stored walk as the loader makes them (from the scan of the frames
// read while the payload is inflated, which tells the frames without load) against the results
// read from every frame: a pass of the simulated walker (the MUN104 feet of the simulated
// platforms) followed by an empty walkway for the rest of the recording, on both walkways, at
// several lengths and noise filters, and with the filter changed after the load.
#include "devices/simfeet.h"
#include "model/acquisition.h"
#include "model/globals.h"
#include "model/plategeometry.h"
#include "model/restrack.h"
#include "model/samplelist.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

struct TStoredWalk {
    int plate;   // walkway type code
    int seconds; // length of the recording; 0: the pass alone
    int filter;  // noise filter at the load
};

std::ostream& operator<<(std::ostream& os, const TStoredWalk& c) {
    return os << c.plate << ", " << c.seconds << " s, filter " << c.filter;
}

constexpr int kWalkFreq = 100;

// The simulated walker's pass over the walkway, then the empty walkway up to `seconds`.
TSampleList SimulatedWalk(const TPlateGeometry& g, int seconds) {
    const TSimFeet feet(TSimGait{}, g.NbCapY, g.NbCapX, g.DimCapX, g.DimCapY);
    const int pass = int(feet.WalkDuration() * kWalkFreq) + 5;
    const int frames = seconds > 0 ? seconds * kWalkFreq : pass;
    TSampleList list;
    for (int i = 0; i < frames; ++i) {
        auto s = std::make_unique<TSample>();
        s->SetBuffer(std::uint16_t(g.NbCapX), std::uint16_t(g.NbCapY), g.DimCapX, g.DimCapY);
        if (i < pass) {
            const std::vector<std::uint8_t> cells = feet.Walk(double(i) / kWalkFreq);
            std::copy(cells.begin(), cells.begin() + std::ptrdiff_t(s->Buffer.size()), s->Buffer.begin());
        }
        list.Add(std::move(s));
    }
    return list;
}

// Every figure the walkway screen, its prints and its workbook take from the results.
void ExpectSameTrack(const TResTrack& loaded, const TResTrack& read) {
    EXPECT_EQ(loaded.nbFullFeet, read.nbFullFeet);
    EXPECT_EQ(loaded.firstFoot, read.firstFoot);
    EXPECT_EQ(loaded.lMedian, read.lMedian);
    EXPECT_EQ(loaded.startImg, read.startImg);
    EXPECT_EQ(loaded.endImg, read.endImg);
    EXPECT_EQ(loaded.startFoot, read.startFoot);
    EXPECT_EQ(loaded.endFoot, read.endFoot);
    EXPECT_EQ(loaded.topFoot, read.topFoot);
    EXPECT_EQ(loaded.bottomFoot, read.bottomFoot);
    EXPECT_EQ(loaded.rectFoot, read.rectFoot);
    EXPECT_EQ(loaded.vitesse, read.vitesse);
    EXPECT_EQ(loaded.cadence, read.cadence);
    EXPECT_EQ(loaded.stepTime, read.stepTime);
    EXPECT_EQ(loaded.gaitCycle, read.gaitCycle);
    EXPECT_EQ(loaded.sglSupportTime, read.sglSupportTime);
    EXPECT_EQ(loaded.dblSupportTime, read.dblSupportTime);
    EXPECT_EQ(loaded.ambulationTime, read.ambulationTime);
    EXPECT_EQ(loaded.stanceTime, read.stanceTime);
    EXPECT_EQ(loaded.stepLength, read.stepLength);
    EXPECT_EQ(loaded.strideLength, read.strideLength);
    EXPECT_EQ(loaded.angle, read.angle);
    EXPECT_EQ(loaded.CdPTotal, read.CdPTotal);
    EXPECT_EQ(loaded.MaxTotal, read.MaxTotal);
    EXPECT_EQ(loaded.CdPFoot, read.CdPFoot);
    ASSERT_EQ(loaded.SampleFoot.size(), read.SampleFoot.size());
    for (std::size_t i = 0; i < read.SampleFoot.size(); ++i) {
        ASSERT_EQ(bool(loaded.SampleFoot[i]), bool(read.SampleFoot[i])) << "footprint " << i;
        if (read.SampleFoot[i]) {
            EXPECT_EQ(loaded.SampleFoot[i]->Count(), read.SampleFoot[i]->Count()) << "footprint " << i;
        }
    }
}

class StoredWalkResults : public ::testing::TestWithParam<TStoredWalk> {
protected:
    void SetUp() override { keptFilter = CurFilter; }
    void TearDown() override { CurFilter = keptFilter; }
    std::uint8_t keptFilter = 0;
};

TEST_P(StoredWalkResults, LoadedResultsAreThoseReadFromEveryFrame) {
    const TStoredWalk c = GetParam();
    const TPlateGeometry g = UnconnectedGeometry(c.plate);
    CurFilter = std::uint8_t(c.filter);
    TAcqTrack stored;
    stored.SampleList = SimulatedWalk(g, c.seconds);
    const int frames = stored.SampleList.Count();
    const QByteArray data = TgAcquisition::Compress(TgAcquisition::Payload(stored));
    stored.SampleList.Clear();

    TAcqTrack acq;
    TgAcquisition::LoadFromStored(acq, data, QStringLiteral("T"), kWalkFreq, frames * 1000 / kWalkFreq,
                                  c.plate, QStringLiteral("walk"));
    ASSERT_EQ(acq.SampleList.Count(), frames);
    ASSERT_TRUE(acq.Res && acq.SampleMax);
    EXPECT_GE(acq.Res->nbFullFeet, 2) << "the pass has its footprints";

    // The same frames read one by one, as the results read a recording without its scan.
    TResTrack read(acq.SampleList, *acq.SampleMax);
    read.Calculate();
    read.FillRectFoot();
    ExpectSameTrack(*acq.Res, read);

    // Another noise filter after the load: the loaded frames of the scan no longer say which
    // frames hold a cell above it (a lower filter loads frames the scan found without load).
    CurFilter = std::uint8_t(c.filter > 0 ? 0 : 20);
    acq.Res->Calculate();
    acq.Res->FillRectFoot();
    TResTrack again(acq.SampleList, *acq.SampleMax);
    again.Calculate();
    again.FillRectFoot();
    ExpectSameTrack(*acq.Res, again);
}

INSTANTIATE_TEST_SUITE_P(Walkways, StoredWalkResults,
                         ::testing::Values(TStoredWalk{1484, 0, 5}, TStoredWalk{1484, 10, 5},
                                           TStoredWalk{1484, 60, 5}, TStoredWalk{1484, 10, 40},
                                           TStoredWalk{1482, 0, 5}, TStoredWalk{1482, 10, 5},
                                           TStoredWalk{1482, 60, 5}, TStoredWalk{1482, 10, 0}));

} // namespace
