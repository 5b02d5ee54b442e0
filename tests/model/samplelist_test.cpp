#include "model/respression.h"
#include "model/samplelist.h"
#include "model/settings.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<TSample> blankFrame(int w, int h, float pitch = 8.0f) {
    auto s = std::make_unique<TSample>();
    s->SetBuffer(std::uint16_t(w), std::uint16_t(h), pitch, pitch);
    return s;
}

void fill(TSample& s, int x0, int y0, int x1, int y1, std::uint8_t v) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            s.Buffer[std::size_t(x + y * s.NbrCptX)] = v;
}

// A recording of n frames of w x h cells; paint(i, frame) draws frame i.
TSampleList recording(int n, int w, int h, const std::function<void(int, TSample&)>& paint = {}) {
    TSampleList list;
    for (int i = 0; i < n; ++i) {
        auto f = blankFrame(w, h);
        if (paint) paint(i, *f);
        list.Add(std::move(f));
    }
    return list;
}

QByteArray streamOf(const TSampleList& list) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    list.WriteToStream(buf);
    return bytes;
}

std::uint32_t rawSum(const TSample& s) {
    TResPression r(&s);
    r.ComputeRaw(TRect{0, 0, s.NbrCptX - 1, s.NbrCptY - 1});
    return r.SommePressionRaw;
}

class SampleListTest : public ::testing::Test {
protected:
    void SetUp() override { CurFilter = 5; }
};

// ---- Stream ---------------------------------------------------------------------------------

struct StreamSizeCase {
    int frames, x, y;
    qint64 bytes;
};
class StreamSize : public SampleListTest, public ::testing::WithParamInterface<StreamSizeCase> {};

TEST_P(StreamSize, IsHeaderPlusCellsAndReadsBackIdentical) {
    const StreamSizeCase& c = GetParam();
    TSampleList list = recording(c.frames, c.x, c.y, [](int i, TSample& s) {
        for (std::size_t k = 0; k < s.Buffer.size(); ++k)
            s.Buffer[k] = std::uint8_t((k * 7 + std::size_t(i) * 13) % 256);
    });
    const QByteArray bytes = streamOf(list);
    EXPECT_EQ(bytes.size(), c.bytes);
    EXPECT_EQ(TSampleList::StreamSize(c.frames, c.x, c.y), c.bytes);

    TSampleList back = recording(2, 3, 3);
    back.ID_Plate = 7;
    back.Freq = 200;
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    back.ReadFromStream(in);
    EXPECT_TRUE(in.atEnd());
    ASSERT_EQ(back.Count(), c.frames);
    for (int i = 0; i < c.frames; ++i) {
        EXPECT_EQ(back[i].NbrCptX, c.x);
        EXPECT_EQ(back[i].NbrCptY, c.y);
        EXPECT_FLOAT_EQ(back[i].DimCptX, 8.0f);
        EXPECT_EQ(back[i].Buffer, list[i].Buffer) << "frame " << i;
    }
    EXPECT_EQ(back.ID_Plate, 7) << "plate and rate are not in the stream";
    EXPECT_EQ(back.Freq, 200);
}

INSTANTIATE_TEST_SUITE_P(SampleList, StreamSize,
                         ::testing::Values(StreamSizeCase{0, 4, 3, 5}, StreamSizeCase{1, 4, 3, 26},
                                           StreamSizeCase{3, 4, 3, 50}, StreamSizeCase{2, 192, 64, 24590},
                                           StreamSizeCase{1, 0, 0, 14}),
                         [](const auto& info) {
                             const StreamSizeCase& c = info.param;
                             return std::to_string(c.frames) + "Frames" + std::to_string(c.x) + "x" +
                                    std::to_string(c.y);
                         });

TEST_F(SampleListTest, StreamLayout) {
    EXPECT_EQ(streamOf(TSampleList{}), QByteArray("\x01\x00\x00\x00\x00", 5));

    TSampleList list = recording(3, 4, 3, [](int i, TSample& s) { s.Buffer[0] = std::uint8_t(10 + i); });
    const QByteArray b = streamOf(list);
    EXPECT_EQ(b.left(5), QByteArray("\x01\x03\x00\x00\x00", 5));
    EXPECT_EQ(b.mid(5, 9), QByteArray("\x01\x04\x00\x03\x00\x50\x00\x50\x00", 9)) << "frame 0 in full form";
    EXPECT_EQ(b.at(TAILLE_ENTETE_SAMPLELIST), 10);
    EXPECT_EQ(b.at(TAILLE_ENTETE_SAMPLELIST + 12), 11) << "frame 1: cells only";
    EXPECT_EQ(b.at(TAILLE_ENTETE_SAMPLELIST + 24), 12);
}

TEST_F(SampleListTest, ReadingStopsAtTheEndOfTheRecording) {
    // Measurement payloads hold further data after a recording.
    const TSampleList list =
        recording(2, 4, 3, [](int i, TSample& s) { s.Buffer[5] = std::uint8_t(50 + i); });
    QBuffer in;
    in.setData(streamOf(list) + "tail");
    in.open(QIODevice::ReadOnly);
    TSampleList back;
    back.ReadFromStream(in);
    EXPECT_EQ(back.Count(), 2);
    EXPECT_EQ(back[1].Buffer[5], 51);
    EXPECT_EQ(in.readAll(), "tail");
}

TEST_F(SampleListTest, WritingFramesOfDifferentSizesIsRefusedAndWritesNothing) {
    TSampleList list = recording(2, 4, 3);
    list.Add(blankFrame(3, 4));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    EXPECT_THROW(list.WriteToStream(buf), StreamError);
    EXPECT_TRUE(bytes.isEmpty());
}

QByteArray validStream() {
    return streamOf(recording(3, 4, 3, [](int i, TSample& s) { fill(s, 0, 0, 3, 2, std::uint8_t(20 + i)); }));
}

QByteArray withCount(QByteArray b, std::uint32_t n) {
    for (int k = 0; k < 4; ++k)
        b[1 + k] = char((n >> (8 * k)) & 0xFF);
    return b;
}

struct CorruptRecordingCase {
    const char* name;
    std::function<QByteArray()> bytes;
};
class CorruptRecording : public SampleListTest, public ::testing::WithParamInterface<CorruptRecordingCase> {};

TEST_P(CorruptRecording, IsRefusedAndLeavesTheRecording) {
    TSampleList list = recording(2, 5, 5, [](int, TSample& s) { s.Buffer[3] = 99; });
    QBuffer in;
    in.setData(GetParam().bytes());
    in.open(QIODevice::ReadOnly);
    EXPECT_THROW(list.ReadFromStream(in), StreamError);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[1].NbrCptX, 5);
    EXPECT_EQ(list[1].Buffer[3], 99);
}

INSTANTIATE_TEST_SUITE_P(
    SampleList, CorruptRecording,
    ::testing::Values(
        CorruptRecordingCase{"Empty", [] { return QByteArray(); }},
        CorruptRecordingCase{"ShortHeader", [] { return QByteArray("\x01\x02\x00", 3); }},
        CorruptRecordingCase{"NegativeCount", [] { return QByteArray("\x01\xFF\xFF\xFF\xFF", 5); }},
        CorruptRecordingCase{"CountWithoutFrames", [] { return QByteArray("\x01\x01\x00\x00\x00", 5); }},
        CorruptRecordingCase{"FrameHeaderShort",
                             [] { return QByteArray("\x01\x01\x00\x00\x00\x01\x04\x00", 8); }},
        CorruptRecordingCase{"FirstFrameTruncated", [] { return validStream().left(20); }},
        CorruptRecordingCase{"LastFrameTruncated", [] { return validStream().chopped(1); }},
        CorruptRecordingCase{"CountAboveFrames", [] { return withCount(validStream(), 4); }},
        CorruptRecordingCase{"HugeCount", [] { return withCount(validStream(), 0x7FFFFFFF); }},
        CorruptRecordingCase{
            "ManyFramesWithoutCells",
            [] { return QByteArray("\x01\x00\x00\x00\x40\x01\x00\x00\x00\x00\x50\x00\x50\x00", 14); }},
        CorruptRecordingCase{"FrameOverTheSizeLimit",
                             [] {
                                 return QByteArray("\x01\x01\x00\x00\x00\x01\x2C\x01\x02\x00\x50\x00\x50\x00",
                                                   14) +
                                        QByteArray(600, 'x');
                             }}),
    [](const auto& info) { return info.param.name; });

// ---- Frames, maximum and contact time --------------------------------------------------------

TEST_F(SampleListTest, FrameIndexOutsideTheListRaises) {
    TSampleList list = recording(3, 2, 2);
    try {
        list.Get(3);
        FAIL();
    } catch (const ListIndexError& e) {
        EXPECT_STREQ(e.what(), "Indice de liste hors limites (3)");
    }
    EXPECT_THROW(list.Get(-1), ListIndexError);
    EXPECT_THROW(list.Delete(5), ListIndexError);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(SampleListTest, MaximumImageIsTheCellWiseMaximum) {
    EXPECT_EQ(recording(1, 4, 4).ComputeMax(), nullptr);
    EXPECT_EQ(TSampleList{}.ComputeMax(), nullptr);
    TSampleList list = recording(3, 4, 2, [](int i, TSample& s) {
        s.Buffer[std::size_t(i)] = std::uint8_t(10 * (i + 1));
        s.Buffer[7] = std::uint8_t(100 - i);
    });
    const auto m = list.ComputeMax();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Buffer, (std::vector<std::uint8_t>{10, 20, 30, 0, 0, 0, 0, 100}));
    EXPECT_FLOAT_EQ(m->DimCptY, 8.0f);
    EXPECT_EQ(list.GetMax(), 100);
    EXPECT_EQ(TSampleList{}.GetMax(), 0);
}

// One cell loaded in every frame, a second at the threshold in the first half of the frames.
struct TimeCase {
    int frames;
    int everyFrame, halfFrames;
};
class ContactTime : public SampleListTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(ContactTime, CountsFramesScaledByASinglePrecisionRatio) {
    const TimeCase& c = GetParam();
    TSampleList list = recording(c.frames, 3, 2, [&](int i, TSample& s) {
        s.Buffer[0] = 40;
        if (i < c.frames / 2) s.Buffer[4] = 5;
        s.Buffer[5] = 4;
    });
    int leMax = -1;
    const auto t = list.ComputeTime(DynamicViewDuration, leMax);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Buffer[0], c.everyFrame);
    EXPECT_EQ(t->Buffer[4], c.halfFrames);
    EXPECT_EQ(t->Buffer[5], 0) << "under the threshold";
    EXPECT_EQ(leMax, c.everyFrame);
}

// 300 / float(300 / 255) and 340 / float(340 / 255) fall just under 255.
INSTANTIATE_TEST_SUITE_P(SampleList, ContactTime,
                         ::testing::Values(TimeCase{2, 2, 1}, TimeCase{100, 100, 50}, TimeCase{255, 255, 127},
                                           TimeCase{256, 254, 127}, TimeCase{300, 254, 127},
                                           TimeCase{340, 254, 127}, TimeCase{510, 255, 127}),
                         [](const auto& info) { return "Frames" + std::to_string(info.param.frames); });

// The contact of a step: `before` empty frames (the board records from the start of the
// capture), `loaded` frames with a cell above the noise filter (the middle one of them without
// load: it still lies within the contact), then `after` empty frames, at `freq` frames/s. Every
// frame holds a cell at the filter's level, which is no load.
struct StepCase {
    const char* name;
    int before, loaded, after, freq;
    int first, last, ms;
};
class StepContact : public SampleListTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepContact, RunsFromTheFirstToTheLastLoadedFrame) {
    const StepCase& c = GetParam();
    TSampleList list = recording(c.before + c.loaded + c.after, 4, 3, [&](int i, TSample& s) {
        s.Buffer[11] = 5; // at the noise filter: not a load
        const int k = i - c.before;
        if (k >= 0 && k < c.loaded && (k == 0 || k == c.loaded - 1 || k != c.loaded / 2))
            s.Buffer[std::size_t(k % 11)] = 6;
    });
    const TSampleList::TContact contact = list.Contact();
    EXPECT_EQ(contact.first, c.first);
    EXPECT_EQ(contact.last, c.last);
    EXPECT_EQ(list.ContactMs(c.freq), c.ms);
}

INSTANTIATE_TEST_SUITE_P(SampleList, StepContact,
                         ::testing::Values(StepCase{"Whole", 0, 63, 0, 100, 0, 62,
                                                    630}, // 63 images at 100 frames/s
                                           StepCase{"HeelStrikeAfterTheStart", 10, 67, 0, 100, 10, 76, 670},
                                           StepCase{"ToeOffBeforeTheEnd", 10, 67, 223, 100, 10, 76, 670},
                                           StepCase{"SixtyHertz", 6, 40, 14, 60, 6, 45, 666},
                                           StepCase{"OneFrame", 3, 1, 3, 100, 3, 3, 10},
                                           StepCase{"NoLoad", 20, 0, 0, 100, -1, -1, 0},
                                           StepCase{"NoRate", 10, 67, 0, 0, 10, 76, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SampleListTest, ContactTimeOfOneFrameIsNothing) {
    int leMax = 77;
    EXPECT_EQ(recording(1, 3, 3).ComputeTime(DynamicViewDuration, leMax), nullptr);
    EXPECT_EQ(leMax, 77);
}

TEST_F(SampleListTest, LoadViewWeightsTimeByTheHighestValue) {
    TSampleList list = recording(2, 4, 1, [](int i, TSample& s) {
        s.Buffer[0] = 200;
        if (i == 0) s.Buffer[1] = 5;
        s.Buffer[2] = std::uint8_t(100 - i);
        s.Buffer[3] = 4;
    });
    int leMax = 0;
    const auto t = list.ComputeTime(DynamicViewLoad, leMax);
    ASSERT_NE(t, nullptr);
    // Products 400, 5, 200, 0; the top 400 scales everything by float(400 / 255).
    EXPECT_EQ(t->Buffer, (std::vector<std::uint8_t>{254, 3, 127, 0}));
    EXPECT_EQ(leMax, 254);
}

// The contact-time image against the plain definition: count per cell over every frame, the
// maximum image weighing it, on recordings with empty rows, a threshold of 0, frames shorter
// than frame 0 and more frames than 16-bit counts hold.
TEST_F(SampleListTest, ContactTimeMatchesThePlainCount) {
    const auto plain = [](const TSampleList& l, std::uint8_t kind, int& leMax) {
        const std::size_t cells = l[0].Buffer.size();
        std::vector<std::int64_t> M(cells, 0), top(cells, 0);
        for (const auto& s : l.Samples)
            for (std::size_t k = 0; k < std::min(cells, s->Buffer.size()); ++k) {
                M[k] += s->Buffer[k] >= CurFilter;
                top[k] = std::max<std::int64_t>(top[k], s->Buffer[k]);
            }
        const auto scale = [&] {
            leMax = int(*std::max_element(M.begin(), M.end()));
            if (leMax <= 255) return;
            const float r = float(double(leMax) / 255.0);
            for (auto& m : M)
                m = std::int64_t(double(m) / double(r));
            leMax = int(*std::max_element(M.begin(), M.end()));
        };
        scale();
        if (kind == DynamicViewLoad) {
            for (std::size_t k = 0; k < cells; ++k)
                M[k] = top[k] < CurFilter ? 0 : M[k] * top[k];
            scale();
        }
        std::vector<std::uint8_t> out(cells);
        for (std::size_t k = 0; k < cells; ++k)
            out[k] = std::uint8_t(std::min<std::int64_t>(M[k], 255));
        return out;
    };
    TSampleList moving = recording(300, 9, 7, [](int i, TSample& s) {
        fill(s, i % 7, (i / 7) % 5, i % 7 + 2, (i / 7) % 5 + 1, std::uint8_t(3 + i % 200));
    });
    moving.Samples[10]->Buffer.resize(20); // a frame shorter than frame 0
    TSampleList many = recording(70000, 3, 2, [](int i, TSample& s) {
        s.Buffer[1] = 9;
        s.Buffer[4] = std::uint8_t(i % 3 == 0 ? 6 : 0);
    });
    for (const TSampleList* l : {&moving, &many})
        for (std::uint8_t filter : {0, 5})
            for (std::uint8_t kind : {DynamicViewDuration, DynamicViewLoad}) {
                SCOPED_TRACE(std::to_string(l->Count()) + " frames, filter " + std::to_string(filter) +
                             ", kind " + std::to_string(kind));
                CurFilter = filter;
                int leMax = -1, expectedMax = -2;
                const auto t = l->ComputeTime(kind, leMax);
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(t->Buffer, plain(*l, kind, expectedMax));
                EXPECT_EQ(leMax, expectedMax);
            }
}

struct NormalizeCase {
    int lMax;
    std::uint8_t cell;
    std::uint8_t expected;
};
class NormalizeTable : public SampleListTest, public ::testing::WithParamInterface<NormalizeCase> {};

TEST_P(NormalizeTable, RescalesEveryFrame) {
    const NormalizeCase& c = GetParam();
    TSampleList list = recording(2, 2, 1, [&](int i, TSample& s) { s.Buffer[std::size_t(i)] = c.cell; });
    const float factor = list.Normalize(c.lMax);
    EXPECT_FLOAT_EQ(factor, c.lMax == 0 ? -1.0f : float(255.0 / c.lMax));
    EXPECT_EQ(list[0].Buffer[0], c.expected);
    EXPECT_EQ(list[1].Buffer[1], c.expected);
}

INSTANTIATE_TEST_SUITE_P(SampleList, NormalizeTable,
                         ::testing::Values(NormalizeCase{0, 17, 17}, NormalizeCase{7, 7, 255},
                                           NormalizeCase{7, 3, 109},
                                           NormalizeCase{2, 1, 128}, // 127.5 rounds half to even
                                           NormalizeCase{2, 3, 255}, NormalizeCase{255, 200, 200}),
                         [](const auto& info) {
                             return "Max" + std::to_string(info.param.lMax) + "Cell" +
                                    std::to_string(info.param.cell);
                         });

TEST_F(SampleListTest, NormalizeWithTheHighestCellMakesIt255) {
    TSampleList list = recording(
        4, 8, 8, [](int i, TSample& s) { fill(s, i, i, i + 2, i + 2, std::uint8_t(13 * (i + 1))); });
    list.Normalize(list.GetMax());
    EXPECT_EQ(list.GetMax(), 255);
}

TEST_F(SampleListTest, ZoneOfFrames) {
    TSampleList list =
        recording(4, 6, 5, [](int i, TSample& s) { s.Buffer[std::size_t(1 + 2 * 6)] = std::uint8_t(i + 1); });
    list.ID_Plate = 3;
    list.Freq = 100;
    EXPECT_EQ(list.ComputeZone(TRect{0, 0, 2, 2}, -1, 2), nullptr);
    EXPECT_EQ(list.ComputeZone(TRect{0, 0, 2, 2}, 0, -1), nullptr);
    EXPECT_EQ(list.ComputeZone(TRect{0, 0, 2, 2}, 3, 2), nullptr);
    const auto z = list.ComputeZone(TRect{1, 1, 3, 2}, 1, 2);
    ASSERT_NE(z, nullptr);
    ASSERT_EQ(z->Count(), 2);
    EXPECT_EQ(z->ID_Plate, 0);
    EXPECT_EQ(z->Freq, 0);
    EXPECT_EQ((*z)[0].NbrCptX, 3);
    EXPECT_EQ((*z)[0].NbrCptY, 2);
    EXPECT_EQ((*z)[0].Buffer[3], 2) << "cell (1, 2) of frame 1";
    EXPECT_EQ((*z)[1].Buffer[3], 3);
    EXPECT_THROW(list.ComputeZone(TRect{0, 0, 2, 2}, 2, 4), ListIndexError);
}

// ---- Geometry --------------------------------------------------------------------------------

// A 3 x 3 footprint that moves (dx, dy) cells per frame over 12 frames of 32 x 24.
struct FootCase {
    const char* name;
    int dx, dy;
    TFoot foot;
};
class DetectFoot : public SampleListTest, public ::testing::WithParamInterface<FootCase> {};

TEST_P(DetectFoot, TellsTheFootAndTurnsItUpright) {
    const FootCase& c = GetParam();
    const int x0 = c.dx > 0 ? 4 : 25, y0 = c.dy > 0 ? 3 : 18;
    TSampleList list = recording(12, 32, 24, [&](int i, TSample& s) {
        if (i == 4) return; // an empty frame: the next one back is used
        fill(s, x0 + i * c.dx, y0 + i * c.dy, x0 + i * c.dx + 2, y0 + i * c.dy + 2, 60);
    });
    EXPECT_EQ(list.DetectWitchFoot(), c.foot);
    EXPECT_EQ(list[0].NbrCptX, 24);
    EXPECT_EQ(list[0].NbrCptY, 32);
    EXPECT_LT(list[11].CalculeCdp(tfTwice).Y, list[0].CalculeCdp(tfTwice).Y) << "the step goes towards row 0";
    const TRect r = list.ComputeMax()->GetRectUtile(tfTwice);
    EXPECT_EQ((r.Left + r.Right) / 2, 12);
    EXPECT_EQ((r.Top + r.Bottom) / 2, 16);
}

INSTANTIATE_TEST_SUITE_P(SampleList, DetectFoot,
                         ::testing::Values(FootCase{"RightDown", 1, 1, tfRight},
                                           FootCase{"RightUp", 1, -1, tfLeft},
                                           FootCase{"LeftDown", -1, 1, tfLeft},
                                           FootCase{"LeftUp", -1, -1, tfRight}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SampleListTest, DetectFootOfFiveFramesChangesNothing) {
    TSampleList list = recording(5, 32, 24, [](int i, TSample& s) { fill(s, i, 0, i + 2, 2, 60); });
    const QByteArray before = streamOf(list);
    EXPECT_EQ(list.DetectWitchFoot(), tfLeft);
    EXPECT_EQ(streamOf(list), before);
}

// Two frames of 10 x 10: frame 0 loaded from row `top0`, frame 1 from row `top1`.
TSampleList twoFrames(int top0, int top1) {
    return recording(2, 10, 10, [&](int i, TSample& s) {
        const int top = i == 0 ? top0 : top1;
        fill(s, 3, top, 5, top + 2, 40);
    });
}

TEST_F(SampleListTest, MoveWithCheckEmptyIsLimitedByTheWholeRecording) {
    TSampleList list = twoFrames(5, 2);
    EXPECT_EQ(list.Move(tdUp, 4, true), 2);
    EXPECT_EQ(list[0].GetRectUtile(tfTwice).Top, 3);
    EXPECT_EQ(list[1].GetRectUtile(tfTwice).Top, 0);

    list = twoFrames(5, 2);
    EXPECT_EQ(list.Move(tdUp, 4, false), 4) << "without the check each frame stops at its own margin";
    EXPECT_EQ(list[0].GetRectUtile(tfTwice).Top, 1);
    EXPECT_EQ(list[1].GetRectUtile(tfTwice).Top, 0);

    list = twoFrames(5, 2);
    EXPECT_EQ(list.Move(tdDown, -3, true), -2) << "a negative count moves the other way";

    list = twoFrames(5, 0);
    const QByteArray before = streamOf(list);
    EXPECT_EQ(list.Move(tdUp, 2, true), 0) << "active cells in row 0 of the maximum image";
    EXPECT_EQ(streamOf(list), before);
}

TEST_F(SampleListTest, CenterUsesTheMaximumImageOrTheOneGiven) {
    TSampleList list = recording(3, 20, 16, [](int i, TSample& s) { fill(s, 1 + i, 2, 4 + i, 5, 40); });
    TSample centred;
    centred.SetBuffer(20, 16, 8, 8);
    fill(centred, 9, 7, 11, 9, 40);
    const QByteArray before = streamOf(list);
    list.Center(true, true, &centred);
    EXPECT_EQ(streamOf(list), before) << "the given image is already centred";

    list.Center(true, true, nullptr);
    const TRect r = list.ComputeMax()->GetRectUtile(tfTwice); // columns 1..6, rows 2..5 before
    EXPECT_EQ((r.Left + r.Right) / 2, 10);
    EXPECT_EQ((r.Top + r.Bottom) / 2, 8);

    TSampleList one = recording(1, 20, 16, [](int, TSample& s) { fill(s, 0, 0, 3, 3, 40); });
    one.Center(true, false, nullptr);
    EXPECT_EQ(one[0].GetRectUtile(tfTwice).Left, 9);
    TSampleList none;
    none.Center(true, true, nullptr);
    EXPECT_EQ(none.Move(tdUp, 3, true), 0);
}

struct RecordingCropCase {
    const char* name;
    int left, width;
    int nbX;
};
class RecordingCrop : public SampleListTest, public ::testing::WithParamInterface<RecordingCropCase> {};

TEST_P(RecordingCrop, KeepsEveryActiveColumn) {
    const RecordingCropCase& c = GetParam();
    // The active area is split over two frames so that only the maximum image shows it whole.
    TSampleList list = recording(2, 192, 8, [&](int i, TSample& s) {
        if (i == 0)
            fill(s, c.left, 1, c.left + c.width / 2, 3, 30);
        else
            fill(s, c.left + c.width / 2, 4, c.left + c.width - 1, 6, 30);
    });
    const std::uint32_t sum0 = rawSum(list[0]), sum1 = rawSum(list[1]);
    EXPECT_EQ(list.Crop(), c.nbX);
    EXPECT_EQ(list[0].NbrCptX, c.nbX);
    EXPECT_EQ(list[1].NbrCptX, c.nbX);
    EXPECT_EQ(rawSum(list[0]), sum0);
    EXPECT_EQ(rawSum(list[1]), sum1);
}

INSTANTIATE_TEST_SUITE_P(
    SampleList, RecordingCrop,
    ::testing::Values(RecordingCropCase{"Width65", 10, 65, 128},
                      RecordingCropCase{"Width64AtTheEdge", 0, 64, 64},
                      // With one column of margin, 64 columns from column 9 would lose column 73.
                      RecordingCropCase{"Width64WithMargin", 10, 64, 128},
                      RecordingCropCase{"Width63WithMargin", 10, 63, 64},
                      RecordingCropCase{"NearTheRightEdge", 150, 42, 64},
                      RecordingCropCase{"Width127", 20, 127, 128}),
    [](const auto& info) { return info.param.name; });

TEST_F(SampleListTest, CropOfOneFrame) {
    TSampleList list = recording(1, 192, 4, [](int, TSample& s) { fill(s, 100, 0, 110, 3, 30); });
    EXPECT_EQ(list.Crop(), 64);
    EXPECT_EQ(list[0].GetRectUtile(tfTwice).Left, 1);
}

// ---- Weight references -----------------------------------------------------------------------

// A frame of 192 x 64 whose raw sum is `cells` cells of `value`.
void loadCells(TSample& s, int cells, std::uint8_t value) {
    for (int k = 0; k < cells; ++k)
        s.Buffer[std::size_t(k)] = value;
}

TEST_F(SampleListTest, SommeMaxIsTheLargestWholeImageSum) {
    EXPECT_EQ(TSampleList{}.CalculSommeMax(), 0);
    TSampleList list = recording(4, 16, 8, [](int i, TSample& s) {
        if (i == 0) loadCells(s, 3, 200); // under four cells: 0
        if (i == 1) loadCells(s, 40, 5);  // at the threshold: not loaded
        if (i == 2) loadCells(s, 10, 6);  // 60
        if (i == 3) loadCells(s, 5, 11);  // 55
    });
    EXPECT_EQ(list.CalculSommeMax(), 60);
}

struct CoefCase {
    const char* name;
    int frames;
    std::vector<std::pair<int, std::pair<int, std::uint8_t>>> loads; // frame, (cells, value)
    int expected;
};
class CoefPoids : public SampleListTest, public ::testing::WithParamInterface<CoefCase> {};

TEST_P(CoefPoids, FollowsTheSecondHalfOfTheRecording) {
    const CoefCase& c = GetParam();
    TSampleList list = recording(c.frames, 192, 64, [&](int i, TSample& s) {
        for (const auto& [frame, load] : c.loads)
            if (frame == i) loadCells(s, load.first, load.second);
    });
    EXPECT_EQ(list.CalculCoefPoids(), c.expected);
}

// With h = count div 2 + 2 (count: the frames of the contact, from the first loaded one to the
// last), S[k] is the sum of frame h + k of the contact. Frame 0 of most cases holds three
// loaded cells (raw sum 0): the contact starts there. The expected values follow the
// recurrence by hand: S = (S1, 0, 0, ...) gives S1; S = (0, B, 0, ...) gives B for small B.
INSTANTIATE_TEST_SUITE_P(
    SampleList, CoefPoids,
    ::testing::Values(
        CoefCase{"TooShort", 6, {{5, {4, 10}}}, 0}, CoefCase{"OneSum", 7, {{0, {3, 10}}, {6, {4, 10}}}, 40},
        // h = 7: frame 7 (k = 0) is read and not kept, frame 9 gives S2.
        CoefCase{"FrameAtKZeroIsNotKept", 10, {{0, {3, 10}}, {7, {400, 250}}, {9, {4, 10}}}, 40},
        CoefCase{"SecondSum", 10, {{0, {3, 10}}, {9, {4, 10}}}, 40},
        // A walkway footprint's sum: 100000² does not fit in 32 bits and must not
        // wrap (it gave 37551, a coefficient of a third of the load).
        CoefCase{"LargeSumDoesNotWrap", 10, {{0, {3, 10}}, {9, {400, 250}}}, 100000},
        // S3 = round(sqrt(81920² - 16384²)) = 80265 (in 32 bits the difference
        // wrapped to -2^31 and S3 took S2, 16384).
        CoefCase{"LargeDifferenceDoesNotWrap", 10, {{0, {3, 10}}, {8, {512, 160}}, {9, {128, 128}}}, 80265},
        // h = 152: only frames 153 .. 252 are examined.
        CoefCase{"OnlyAHundredFrames", 300, {{0, {3, 10}}, {260, {400, 250}}, {299, {4, 10}}}, 0},
        // S = (40, 100, 160, 90, 60): S3 = round(sqrt(120² - 60²)) = 104 is the largest.
        CoefCase{"LoadedStep",
                 16,
                 {{0, {3, 10}}, {11, {4, 10}}, {12, {10, 10}}, {13, {16, 10}}, {14, {9, 10}}, {15, {6, 10}}},
                 104},
        // The same step with the frames a longer capture recorded after it: they
        // are not part of the step (before, h moved past it and the coefficient
        // was 0).
        CoefCase{"EmptyFramesAfterTheStepAreLeftOut",
                 116,
                 {{0, {3, 10}}, {11, {4, 10}}, {12, {10, 10}}, {13, {16, 10}}, {14, {9, 10}}, {15, {6, 10}}},
                 104},
        // The same step after the empty frames of a capture started 50 frames
        // before the impact: they are not part of it either (before, h moved into
        // them and the frames read were others).
        CoefCase{"EmptyFramesBeforeTheStepAreLeftOut",
                 116,
                 {{50, {3, 10}}, {61, {4, 10}}, {62, {10, 10}}, {63, {16, 10}}, {64, {9, 10}}, {65, {6, 10}}},
                 104},
        // The frames after the step are those without a cell above the threshold,
        // as a dynamic capture drops them: a last frame of three loaded cells (raw
        // sum 0) still counts, so h = 11 and S = (100, 160, 90, 60) gives 100.
        CoefCase{"AFrameOfFewCellsStillCounts",
                 18,
                 {{0, {3, 10}},
                  {11, {4, 10}},
                  {12, {10, 10}},
                  {13, {16, 10}},
                  {14, {9, 10}},
                  {15, {6, 10}},
                  {17, {3, 10}}},
                 100}),
    [](const auto& info) { return info.param.name; });

// ---- Matrix export ---------------------------------------------------------------------------

class MatrixExport : public SampleListTest {
protected:
    void TearDown() override {
        // The process's default locale as the test found it: later tests compare with it.
        QLocale::setDefault(previousDefault);
        InitDecimalSeparator();
        SampleListTest::TearDown();
    }
    QByteArray exported(const TSampleList& list, std::uint8_t format) {
        const QString name = dir.filePath("matrix.txt");
        list.ExportMatrix(name, format);
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QTemporaryDir dir;
    const QLocale previousDefault;
};

TEST_F(MatrixExport, FramesHeadedByNumberAndTime) {
    // The frame times take the run's decimal separator (the settings' number format), not
    // whatever the default locale of the process is.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    InitDecimalSeparator(QLocale::c());
    TSampleList list = recording(2, 2, 1, [](int i, TSample& s) {
        s.Buffer[0] = 3;
        s.Buffer[1] = std::uint8_t(200 + i);
    });
    list.Freq = 100;
    EXPECT_EQ(exported(list, fmDECIMAL),
              QByteArray("Frame 0 (0.0)\r\n0,200,\r\r\n\r\nFrame 1 (10.0)\r\n0,201,\r\r\n\r\n"));
    EXPECT_EQ(exported(list, fmASCII), QByteArray("\x00\xC8\x00\xC9", 4));

    QLocale::setDefault(QLocale::c());
    InitDecimalSeparator(QLocale(QLocale::French, QLocale::France));
    list.Freq = 0;
    EXPECT_EQ(exported(list, fmDECIMAL_TAB),
              QByteArray("Frame 0 (0,0)\r\n0\t200\t\r\r\n\r\nFrame 1 (0,0)\r\n0\t201\t\r\r\n\r\n"));
}

TEST_F(MatrixExport, FileThatCannotBeCreatedRaises) {
    const TSampleList list = recording(2, 2, 1);
    EXPECT_THROW(list.ExportMatrix(dir.filePath("missing/matrix.txt"), fmDECIMAL), MatrixExportError);
}

} // namespace
