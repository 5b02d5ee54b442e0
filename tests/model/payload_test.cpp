// Stored payloads: the zlib format both ways (zlib reads what is written, what zlib wrote
// loads), the byte layout, the bound of the loader, frames held as slices of the inflated
// block, and the results computed on reading against the single-purpose computations.
#include "gaitfixture.h"
#include "memoryrow.h"

#include "model/acquisition.h"
#include "model/cores.h"
#include "model/payloadreader.h"
#include "results/openmeasurement.h"
#include "zlibreader.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include <sched.h>

namespace {

std::unique_ptr<TSample> Frame(int X, int Y, int seed) {
    auto s = std::make_unique<TSample>();
    s->SetBuffer(std::uint16_t(X), std::uint16_t(Y), 7.8f, 7.8f);
    for (int i = 0; i < X * Y; ++i)
        s->Buffer[std::size_t(i)] = std::uint8_t((i * 31 + seed * 17) % 97 > 60 ? (i + seed) % 256 : 0);
    return s;
}

// Two feet swaying on X x 48 cells (63 by default, an odd width: the halves are 31 and 32
// columns), with frames without pressure and a frame of a single loaded cell.
TSampleList Posture(int n, int X = 63) {
    TSampleList l;
    for (int f = 0; f < n; ++f) {
        auto s = std::make_unique<TSample>();
        s->SetBuffer(std::uint16_t(X), 48, 7.5f, 7.5f);
        if (f % 17 == 5) {
            l.Add(std::move(s));
            continue;
        }
        if (f % 17 == 9) {
            s->Buffer[std::size_t(40 + 7 * X)] = 3;
            l.Add(std::move(s));
            continue;
        }
        const double sway = std::sin(f * 0.1) * 2;
        for (int foot = 0; foot < 2; ++foot) {
            const double cx = (foot ? 44 : 18) + sway, cy = 24 + std::cos(f * 0.13) * 3;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < X; ++x) {
                    const double dx = (x - cx) / 7.0, dy = (y - cy) / 18.0, r = dx * dx + dy * dy;
                    if (r < 1.0)
                        s->Buffer[std::size_t(x + y * X)] = std::uint8_t(200 * (1.0 - r) + (x * y + f) % 7);
                }
        }
        l.Add(std::move(s));
    }
    return l;
}

TSampleList Walkway() {
    gaitfixture::Gait g;
    g.X = 192;
    g.StepLength = 380;
    return gaitfixture::record(g);
}

TSampleList Treadmill() {
    gaitfixture::Gait g;
    g.X = 128;
    g.Frames = 400;
    g.Cadence = 105;
    g.Steps = 5;
    g.FirstHeel = 720;
    g.BeltMmPerFrame = 5.5f;
    return gaitfixture::record(g);
}

// Frames of 48 x 20 cells loaded in their first row, their last one, both, every row, or none.
TSampleList EdgeRows(int n) {
    TSampleList l;
    for (int f = 0; f < n; ++f) {
        auto s = std::make_unique<TSample>();
        s->SetBuffer(48, 20, 7.5f, 7.5f);
        const int kind = f % 5;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 48; ++x) {
                const bool loaded =
                    kind == 3 || (y == 0 && (kind == 0 || kind == 2)) || (y == 19 && kind >= 1 && kind <= 2);
                if (loaded && (x * 7 + y + f) % 5 != 0)
                    s->Buffer[std::size_t(x + y * 48)] = std::uint8_t(1 + (x * 31 + y * 7 + f) % 255);
            }
        l.Add(std::move(s));
    }
    return l;
}

TSampleList Copy(const TSampleList& l) {
    TSampleList c;
    for (const auto& s : l.Samples)
        c.Add(std::make_unique<TSample>(*s));
    return c;
}

QByteArray ZlibCompress(const QByteArray& payload) {
    uLongf size = compressBound(uLong(payload.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(payload.constData()), uLong(payload.size()),
                        Z_DEFAULT_COMPRESSION),
              Z_OK);
    out.truncate(qsizetype(size));
    return out;
}

class PayloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        CurFilter = 5;
        gTblAcquisition = &row;
    }
    void TearDown() override {
        gTblAcquisition = nullptr;
        OpenMeasurement().Clear();
    }
    void SetRow(const char* type, const QByteArray& data, int idPlate, int nbImage = 0) {
        row.Fields = {{"PK_MES", 7},   {"TYPE", type},      {"NBIMAGE", nbImage}, {"FREQUENCE", 200},
                      {"DUREE", 1000}, {"ID_PLA", idPlate}, {"DATA", data}};
    }
    std::unique_ptr<TAcquisition> Load() {
        auto acq = TgAcquisition::Create(row.Fields["TYPE"].toString());
        TgAcquisition::LoadFromDB(*acq);
        return acq;
    }
    MemoryRow row;
};

// The payload keeps its byte layout: version byte, then the recording stream of frame 0 in
// full form and the further frames as cells.
TEST_F(PayloadTest, LayoutOfARecording) {
    TAcqTrack t;
    auto a = std::make_unique<TSample>();
    a->SetBuffer(3, 2, 8.47f, 8.0f);
    a->Buffer = {1, 2, 3, 4, 5, 6};
    auto b = std::make_unique<TSample>(*a);
    b->Buffer = {7, 8, 9, 10, 11, 12};
    t.SampleList.Add(std::move(a));
    t.SampleList.Add(std::move(b));
    const char expected[] = {1, 1, 2, 0, 0, 0, 1, 3, 0, 2, 0,  85, 0, 80,
                             0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(TgAcquisition::Payload(t), QByteArray(expected, sizeof expected));
    // The stream API writes the same bytes into a device of the caller's.
    QBuffer device;
    device.open(QIODevice::ReadWrite);
    device.write("old content");
    t.WriteToStream(device);
    EXPECT_EQ(device.data(), QByteArray(expected, sizeof expected));
}

// zlib reads what is stored, at the default level's header, back to the same payload; and a
// blob that zlib wrote loads to the same frames and results.
TEST_F(PayloadTest, ZlibFormatBothWays) {
    TAcqDynamique d;
    d.SampleLeft = Posture(30);
    d.SampleRight = Copy(d.SampleLeft);
    TAcqStatique s;
    s.sample = Frame(60, 40, 3);
    TAcqPosturo p;
    p.SampleList = Posture(120);
    TAcqTrack t;
    t.SampleList = Walkway();
    TAcqRunning r;
    r.SampleList = Treadmill();
    const TAcqStatique emptyStatic;
    const TAcquisition* kinds[] = {&s, &d, &p, &t, &r, &emptyStatic};
    for (const TAcquisition* acq : kinds) {
        SCOPED_TRACE(acq->TypeCode().toStdString());
        const QByteArray payload = TgAcquisition::Payload(*acq);
        const QByteArray stored = TgAcquisition::Compress(payload);
        ASSERT_GE(stored.size(), 2);
        EXPECT_EQ(std::uint8_t(stored[0]), 0x78);
        EXPECT_EQ(std::uint8_t(stored[1]), 0x9C);
        EXPECT_EQ(ZlibInflate(stored, payload.size()), payload);

        for (const QByteArray& data : {stored, ZlibCompress(payload)}) {
            SetRow(acq->TypeCode().toLatin1().constData(), data, acq == &t ? 1484 : acq == &r ? 1482 : 1370);
            const auto loaded = Load();
            EXPECT_EQ(TgAcquisition::Payload(*loaded), payload);
        }
    }
}

using TKeptFrame = TFrameScan::TKeptCells::TFrame;

void ExpectSameKeptFrame(const TKeptFrame& a, const TKeptFrame& b) {
    ASSERT_EQ(a.Known, b.Known);
    ASSERT_EQ(a.Left, b.Left);
    ASSERT_EQ(a.Top, b.Top);
    ASSERT_EQ(a.W, b.W);
    ASSERT_EQ(a.H, b.H);
    ASSERT_TRUE(std::equal(a.Cells, a.Cells + a.W * a.H, b.Cells));
    ASSERT_EQ(a.Sum, b.Sum);
    ASSERT_EQ(a.SumX, b.SumX);
    ASSERT_EQ(a.SumY, b.SumY);
    ASSERT_EQ(a.MaxX, b.MaxX);
    ASSERT_EQ(a.MaxY, b.MaxY);
}

void ExpectSameKept(const TFrameScan::TKeptCells* got, const TFrameScan::TKeptCells* want) {
    ASSERT_EQ(got == nullptr, want == nullptr);
    if (!want) return;
    ASSERT_EQ(got->Frames.size(), want->Frames.size());
    for (std::size_t i = 0; i < got->Frames.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectSameKeptFrame(got->Frames[i], want->Frames[i]);
    }
}

// The cells a treadmill's track keeps of a frame, as the rule reads: a cell of columns
// 2 .. W - 3 with a non-zero cell two columns to its left or right; the rectangle of the kept
// non-zero cells, their sums and the first highest in reading order. `cells` receives them.
TKeptFrame KeptAsTheRuleReads(const TSample& s, std::vector<std::uint8_t>& cells) {
    const int W = s.NbrCptX, H = s.NbrCptY;
    const auto at = [&](int x, int y) { return s.Buffer[std::size_t(x + y * W)]; };
    const auto kept = [&](int x, int y) {
        return x >= 2 && x <= W - 3 && (at(x - 2, y) || at(x + 2, y)) ? at(x, y) : std::uint8_t(0);
    };
    TKeptFrame k;
    k.Known = true;
    int left = W, right = -1, top = H, bottom = -1, best = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (const int v = kept(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                k.Sum += v;
                k.SumX += std::int64_t(x) * v;
                k.SumY += std::int64_t(y) * v;
                if (v > best) {
                    best = v;
                    k.MaxX = std::int16_t(x);
                    k.MaxY = std::int16_t(y);
                }
            }
    cells.clear();
    if (bottom < 0) return k;
    k.Left = std::int16_t(left);
    k.Top = std::int16_t(top);
    k.W = std::int16_t(right - left + 1);
    k.H = std::int16_t(bottom - top + 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            cells.push_back(kept(x, y));
    k.Cells = cells.data();
    return k;
}

void ExpectSameScan(const TFrameScan& got, const TFrameScan& want) {
    EXPECT_EQ(got.CdPLeft, want.CdPLeft);
    EXPECT_EQ(got.CdPRight, want.CdPRight);
    EXPECT_EQ(got.CdPTotal, want.CdPTotal);
    EXPECT_EQ(got.MaxTotal, want.MaxTotal);
    EXPECT_EQ(got.RawSum, want.RawSum);
    EXPECT_EQ(got.Loaded, want.Loaded);
    EXPECT_TRUE(got.Extents == want.Extents);
    ExpectSameKept(got.KeptCells.get(), want.KeptCells.get());
    ASSERT_EQ(got.Max == nullptr, want.Max == nullptr);
    if (want.Max) {
        EXPECT_EQ(got.Max->Buffer, want.Max->Buffer);
    }
}

// The frames of l in reverse order, each with its cells in reverse order.
TSampleList Reversed(const TSampleList& l) {
    TSampleList r;
    for (int k = l.Count() - 1; k >= 0; --k) {
        auto s = std::make_unique<TSample>(l[k]);
        std::reverse(s->Buffer.begin(), s->Buffer.end());
        r.Add(std::move(s));
    }
    return r;
}

// The frames of a payload, read as the loader reads them: slices of one block.
struct PayloadFrames {
    std::shared_ptr<std::uint8_t> block;
    std::size_t size = 0;
    TSampleList list;
    explicit PayloadFrames(const TSampleList& frames) {
        TAcqRunning r;
        r.SampleList = Copy(frames);
        const QByteArray payload = TgAcquisition::Payload(r);
        size = std::size_t(payload.size());
        block = std::shared_ptr<std::uint8_t>(new std::uint8_t[size], std::default_delete<std::uint8_t[]>());
        std::memcpy(block.get(), payload.constData(), size);
        PayloadReader R(block, block.get() + 1, size - 1); // after the version byte
        list.ReadFromPayload(R);
    }
};

// Frames read part by part while a payload is inflated, by several threads, with parts that
// cut frames anywhere, give what one scan of the frames gives; parts never reported, a
// payload written again or frames other than those described are read again in full.
TEST_F(PayloadTest, FramesReadWhileInflatingAreThoseOfOneScan) {
    constexpr std::size_t kFirst = 1 + TAILLE_ENTETE_SAMPLELIST;
    const TSampleList sources[] = {Posture(300, 64), Posture(300, 63), Treadmill(), EdgeRows(200)};
    for (const std::uint8_t filter : {0, 5})
        for (const TSampleList& source : sources) {
            SCOPED_TRACE(testing::Message()
                         << "width " << source[0].NbrCptX << ", threshold " << int(filter));
            CurFilter = filter;
            PayloadFrames p(source);
            const TSampleList& list = p.list;
            const std::size_t n = std::size_t(list.Count());
            const int W = list[0].NbrCptX, H = list[0].NbrCptY;
            const TFrameScan want = list.Scan(TFrameScan::All);
            // Parts of uneven sizes, reported by three threads in turn, the first one last.
            std::vector<std::pair<std::size_t, std::size_t>> parts;
            for (std::size_t from = 0, k = 0; from < p.size; ++k) {
                const std::size_t to = std::min(p.size, from + 1 + (k * 7919 + 3001) % 40000);
                parts.emplace_back(from, to);
                from = to;
            }
            std::rotate(parts.begin(), parts.begin() + 1, parts.end());
            // Each part's checksum, when given, is that of its bytes; it is given for frames of
            // whole 16-cell rows.
            const bool wide = W % 16 == 0;
            const auto report = [&](TFramePrescan& pre, std::size_t every) {
                for (std::size_t k = 0; k < parts.size(); k += every) {
                    const auto [from, to] = parts[k];
                    const std::optional<std::uint32_t> adler = pre.Ready(from, to, unsigned(k % 3));
                    if (to <= kFirst) continue;
                    ASSERT_EQ(adler.has_value(), wide) << from;
                    if (adler) {
                        EXPECT_EQ(*adler, libdeflate_adler32(1, p.block.get() + from, to - from)) << from;
                    }
                }
            };
            {
                SCOPED_TRACE("every part");
                TFramePrescan pre(TFrameScan::All, p.block.get(), n, W, H, kFirst, 3);
                report(pre, 1);
                // Frames across two parts too, by the part that brings their last bytes.
                EXPECT_EQ(pre.FramesRead(), n);
                ExpectSameScan(pre.Finish(list), want);
            }
            {
                SCOPED_TRACE("every other part");
                TFramePrescan pre(TFrameScan::All, p.block.get(), n, W, H, kFirst, 3);
                report(pre, 2);
                EXPECT_LT(pre.FramesRead(), n);
                ExpectSameScan(pre.Finish(list), want);
            }
            {
                SCOPED_TRACE("none");
                TFramePrescan pre(TFrameScan::All, p.block.get(), n, W, H, kFirst, 3);
                ExpectSameScan(pre.Finish(list), want);
            }
            {
                SCOPED_TRACE("written again");
                // Read while the block held other frames, then the block written again.
                PayloadFrames other(Reversed(list));
                ASSERT_EQ(other.size, p.size);
                const std::vector<std::uint8_t> kept(p.block.get(), p.block.get() + p.size);
                std::memcpy(p.block.get(), other.block.get(), p.size);
                TFramePrescan pre(TFrameScan::All, p.block.get(), n, W, H, kFirst, 3);
                report(pre, 1);
                std::memcpy(p.block.get(), kept.data(), p.size);
                pre.Forget();
                report(pre, 3);
                ExpectSameScan(pre.Finish(list), want);
            }
            {
                SCOPED_TRACE("other frames");
                // Read from this payload, finished with another recording's frames.
                PayloadFrames other(Reversed(list));
                TFramePrescan pre(TFrameScan::All, p.block.get(), n, W, H, kFirst, 3);
                report(pre, 1);
                ExpectSameScan(pre.Finish(other.list), other.list.Scan(TFrameScan::All));
            }
        }
    CurFilter = 5;
}

// The calling thread kept to the first core it may run on while it lives (a one-core
// machine: one thread inflates and reads every part), its cores given back after.
struct OneCore {
    cpu_set_t before{};
    bool kept = false;
    OneCore() {
        if (sched_getaffinity(0, sizeof before, &before) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &before)) {
                CPU_SET(c, &one);
                break;
            }
        kept = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OneCore() {
        if (kept) sched_setaffinity(0, sizeof before, &before);
    }
};

// Recordings of several parts load with the results of their frames as one scan gives them,
// on every core or on one.
TEST_F(PayloadTest, LargeRecordingsLoadWithTheResultsOfTheirFrames) {
    TAcqPosturo p;
    p.SampleList = Posture(1500, 64); // 4.6 MB: several parts, frames cut by their bounds
    TAcqRunning r;
    r.SampleList = Treadmill();
    for (int copies = 0; copies < 3; ++copies) // 400 frames more each time
        for (int k = 0; k < 400; ++k)
            r.SampleList.Add(std::make_unique<TSample>(r.SampleList[k]));
    for (const bool oneCore : {false, true})
        for (TAcqRecording* acq : std::initializer_list<TAcqRecording*>{&p, &r}) {
            SCOPED_TRACE(acq->TypeCode().toStdString() + (oneCore ? ", one core" : ", every core"));
            SetRow(acq->TypeCode().toLatin1().constData(),
                   TgAcquisition::Compress(TgAcquisition::Payload(*acq)), acq == &r ? 1482 : 1370);
            std::optional<OneCore> one;
            if (oneCore) {
                one.emplace();
                ASSERT_TRUE(one->kept);
                ASSERT_EQ(UsableCores(), 1u);
            }
            const auto loaded = Load();
            one.reset();
            auto& rec = dynamic_cast<TAcqRecording&>(*loaded);
            const TFrameScan want = Copy(acq->SampleList).Scan(TFrameScan::All);
            ASSERT_TRUE(rec.SampleMax);
            EXPECT_EQ(rec.SampleMax->Buffer, want.Max->Buffer);
            EXPECT_EQ(rec.SommeMax, want.SommeMax());
            if (auto* run = dynamic_cast<TAcqRunning*>(&rec)) {
                EXPECT_EQ(run->Res->CdPTotal, want.CdPTotal);
                EXPECT_EQ(run->Res->MaxTotal, want.MaxTotal);
                EXPECT_TRUE(run->Res->Extents == want.Extents);
                ExpectSameKept(run->Res->Kept.get(), want.KeptCells.get());
            } else {
                auto& post = dynamic_cast<TAcqPosturo&>(rec);
                for (std::size_t k = 0; k < want.CdPLeft.size(); ++k) {
                    ASSERT_EQ(post.Res.CdPLeft[k], want.CdPLeft[k]) << k;
                    ASSERT_EQ(post.Res.CdPRight[k], want.CdPRight[k]) << k;
                    ASSERT_EQ(post.Res.CdPTotal[k], want.CdPTotal[k]) << k;
                }
            }
        }
}

// What the loader computes on reading equals the single-purpose computations on every frame.
TEST_F(PayloadTest, ResultsOnReadingAreThoseOfEachComputation) {
    std::vector<TSampleList> lists;
    lists.push_back(Posture(150));
    lists.push_back(Posture(150, 64));  // rows read 16 cells at a time
    lists.push_back(Posture(150, 48));  // whole 16-cell blocks, the middle inside one
    lists.push_back(Posture(150, 16));  // one block, split in the middle
    lists.push_back(Posture(2500, 48)); // long enough to be read on several threads
    lists.push_back(Walkway());
    lists.push_back(Treadmill());
    // Every cell loaded, the usual threshold, and no cell loaded.
    for (const std::uint8_t filter : {0, 5, 255})
        for (const TSampleList& l : lists) {
            SCOPED_TRACE(testing::Message() << "width " << l[0].NbrCptX << ", threshold " << int(filter));
            CurFilter = filter;
            const TSampleList* list = &l;
            const TFrameScan scan = list->Scan(TFrameScan::All);
            ASSERT_EQ(scan.CdPTotal.size(), std::size_t(list->Count()));
            // The same values whatever the number of threads reading the frames.
            const TFrameScan alone = list->Scan(TFrameScan::All, 1), shared = list->Scan(TFrameScan::All, 5);
            ASSERT_TRUE(alone.Max && shared.Max);
            ExpectSameScan(shared, alone);
            const TSample& f0 = (*list)[0];
            const TRect whole{0, 0, f0.NbrCptX - 1, f0.NbrCptY - 1};
            for (int i = 0; i < list->Count(); ++i) {
                const TSample& s = (*list)[i];
                const std::size_t k = std::size_t(i);
                ASSERT_EQ(scan.CdPLeft[k], s.CalculeCdp(tfLeft)) << i;
                ASSERT_EQ(scan.CdPRight[k], s.CalculeCdp(tfRight)) << i;
                ASSERT_EQ(scan.CdPTotal[k], s.CalculeCdp(tfTwice)) << i;
                ASSERT_EQ(scan.MaxTotal[k], s.CalculeMax(whole)) << i;
                ASSERT_EQ(scan.Loaded[k], !s.IsEmpty()) << i;
                // The extent: the first and last rows and columns holding a non-zero cell.
                int left = s.NbrCptX, right = -1, top = s.NbrCptY, bottom = -1;
                for (int y = 0; y < s.NbrCptY; ++y)
                    for (int x = 0; x < s.NbrCptX; ++x)
                        if (s.Buffer[std::size_t(x + y * s.NbrCptX)]) {
                            left = std::min(left, x);
                            right = std::max(right, x);
                            top = std::min(top, y);
                            bottom = std::max(bottom, y);
                        }
                const TFrameScan::TExtent& e = scan.Extents[k];
                ASSERT_EQ(e.Blank(), bottom < 0) << i;
                if (bottom >= 0) {
                    ASSERT_EQ(e.Left, left) << i;
                    ASSERT_EQ(e.Right, right) << i;
                    ASSERT_EQ(e.Top, top) << i;
                    ASSERT_EQ(e.Bottom, bottom) << i;
                }
                // The cells a track keeps, and what it reads of them.
                std::vector<std::uint8_t> keptCells;
                SCOPED_TRACE(i);
                ExpectSameKeptFrame(scan.KeptCells->Frames[k], KeptAsTheRuleReads(s, keptCells));
            }
            ASSERT_TRUE(scan.Max);
            EXPECT_EQ(scan.Max->Buffer, list->ComputeMax()->Buffer);
            EXPECT_EQ(scan.SommeMax(), list->CalculSommeMax());
            const TSampleList::TContact contact = list->Contact();
            EXPECT_EQ(scan.Contact().first, contact.first);
            EXPECT_EQ(scan.Contact().last, contact.last);
            EXPECT_EQ(scan.CoefPoids(contact.first, contact.last), list->CalculCoefPoids());
        }
    CurFilter = 5;

    // Each kind, loaded from DATA, against its results built from a copy of its recording.
    TAcqPosturo p;
    p.SampleList = Posture(150);
    SetRow("P", TgAcquisition::Compress(TgAcquisition::Payload(p)), 1370);
    auto loaded = Load();
    auto& lp = dynamic_cast<TAcqPosturo&>(*loaded);
    TSampleList ref = Copy(p.SampleList);
    ref.Freq = 200;
    ref.ID_Plate = 1370;
    for (int i = 0; i < ref.Count(); ++i) {
        const std::size_t k = std::size_t(i);
        ASSERT_EQ(lp.Res.CdPLeft[k], ref[i].CalculeCdp(tfLeft));
        ASSERT_EQ(lp.Res.CdPRight[k], ref[i].CalculeCdp(tfRight));
        ASSERT_EQ(lp.Res.CdPTotal[k], ref[i].CalculeCdp(tfTwice));
        ASSERT_EQ(lp.Res.ResultOk[k], !(lp.Res.CdPLeft[k] == TPointF{} && lp.Res.CdPRight[k] == TPointF{}));
    }
    EXPECT_TRUE(lp.ResLeft.CdPTotal.SharesWith(lp.Res.CdPLeft));
    EXPECT_TRUE(lp.ResRight.CdPTotal.SharesWith(lp.Res.CdPRight));
    EXPECT_FALSE(lp.ResLeft.CdPLeft.SharesWith(lp.Res.CdPLeft)); // arrays of its own, same points
    EXPECT_EQ(lp.ResLeft.CdPLeft.vec(), lp.Res.CdPLeft.vec());
    EXPECT_EQ(lp.SommeMax, ref.CalculSommeMax());
    TResPost whole = TResPost::Create(ref), left = TResPost::Create(ref);
    left.CdPTotal = whole.CdPLeft;
    ASSERT_TRUE(whole.TreatAll());
    ASSERT_TRUE(left.TreatAll());
    EXPECT_EQ(lp.Res.Length, whole.Length);
    EXPECT_EQ(lp.Res.Surface, whole.Surface);
    EXPECT_EQ(lp.ResLeft.Length, left.Length);
    EXPECT_EQ(lp.ResLeft.Vit, left.Vit);

    TAcqTrack t;
    t.SampleList = Walkway();
    SetRow("T", TgAcquisition::Compress(TgAcquisition::Payload(t)), 1484);
    loaded = Load();
    auto& lt = dynamic_cast<TAcqTrack&>(*loaded);
    TSampleList wref = Copy(t.SampleList);
    wref.Freq = 200;
    const auto wmax = wref.ComputeMax();
    TResTrack tr(wref, *wmax); // the walkway's own frame reader
    tr.Calculate();
    tr.FillRectFoot();
    ASSERT_TRUE(lt.Res);
    EXPECT_GE(tr.nbFullFeet, 3); // the fixture's footprints are found
    EXPECT_EQ(lt.Res->CdPTotal, tr.CdPTotal);
    EXPECT_EQ(lt.Res->MaxTotal, tr.MaxTotal);
    EXPECT_EQ(lt.Res->nbFullFeet, tr.nbFullFeet);
    EXPECT_EQ(lt.Res->startImg, tr.startImg);
    EXPECT_EQ(lt.Res->endImg, tr.endImg);
    EXPECT_EQ(lt.Res->cadence, tr.cadence);
    EXPECT_EQ(lt.Res->stepLength, tr.stepLength);
    EXPECT_EQ(lt.Res->CdPFoot, tr.CdPFoot);
    EXPECT_EQ(lt.SommeMax, wref.CalculSommeMax());
    EXPECT_EQ(lt.coefPoids, wref.CalculCoefPoids());

    TAcqRunning r;
    r.SampleList = Treadmill();
    SetRow("R", TgAcquisition::Compress(TgAcquisition::Payload(r)), 1482);
    loaded = Load();
    auto& lr = dynamic_cast<TAcqRunning&>(*loaded);
    ASSERT_TRUE(lr.Res);
    const TRect whole2{0, 0, 127, 63};
    for (int i = 0; i < r.SampleList.Count(); ++i) {
        ASSERT_EQ(lr.Res->CdPTotal[std::size_t(i)], r.SampleList[i].CalculeCdp(tfTwice));
        ASSERT_EQ(lr.Res->MaxTotal[std::size_t(i)], r.SampleList[i].CalculeMax(whole2));
    }
    EXPECT_EQ(lr.SampleMax->Buffer, r.SampleList.ComputeMax()->Buffer);
    EXPECT_EQ(lr.SommeMax, r.SampleList.CalculSommeMax());

    TAcqDynamique d;
    d.SampleLeft = Posture(40);
    for (int i = 0; i < 25; ++i)
        d.SampleRight.Add(Frame(63, 48, i));
    SetRow("D", TgAcquisition::Compress(TgAcquisition::Payload(d)), 1521);
    loaded = Load();
    auto& ld = dynamic_cast<TAcqDynamique&>(*loaded);
    for (const auto& [list, res, foot] : {std::tuple{&d.SampleLeft, ld.ResLeft.get(), tfLeft},
                                          std::tuple{&d.SampleRight, ld.ResRight.get(), tfRight}}) {
        ASSERT_TRUE(res);
        const auto mx = list->ComputeMax();
        const TResDyn expected(*list, foot, mx.get());
        EXPECT_EQ(res->CdPTotal, expected.CdPTotal);
        EXPECT_EQ(res->MaxTotal, expected.MaxTotal);
        EXPECT_EQ(res->Cpei, expected.Cpei);
        EXPECT_EQ(res->MaxAv, expected.MaxAv);
        EXPECT_EQ(res->MaxArr, expected.MaxArr);
    }
    EXPECT_EQ(ld.SommeMax, std::max(d.SampleLeft.CalculSommeMax(), d.SampleRight.CalculSommeMax()));
    EXPECT_EQ(ld.coefPoids, d.SampleLeft.CalculCoefPoids());
}

// The frames of a loaded recording are slices of the one block the payload was inflated
// into; each is still an image of its own.
TEST_F(PayloadTest, FramesAreSlicesOfOneBlock) {
    TAcqPosturo p;
    for (int i = 0; i < 4; ++i)
        p.SampleList.Add(Frame(10, 8, i));
    SetRow("P", TgAcquisition::Compress(TgAcquisition::Payload(p)), 1370);
    auto loaded = Load();
    TSampleList& l = dynamic_cast<TAcqPosturo&>(*loaded).SampleList;
    ASSERT_EQ(l.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(l[i].Buffer.IsSlice());
    EXPECT_EQ(l[1].Buffer.data(), l[0].Buffer.data() + 80); // consecutive in the block

    const std::vector<std::uint8_t> second = l[1].Buffer;
    l[0].Buffer[79] = 201; // the last cell of frame 0: frame 1 does not change
    EXPECT_EQ(l[1].Buffer, second);

    TSample copy = l[2];
    EXPECT_FALSE(copy.Buffer.IsSlice());
    copy.Buffer[0] = 77;
    EXPECT_EQ(l[2].Buffer, p.SampleList[2].Buffer);

    l[3].Rotate(true); // gets cells of its own; the others keep the block alive
    EXPECT_FALSE(l[3].Buffer.IsSlice());
    l[2].Buffer.resize(90, 9);
    EXPECT_FALSE(l[2].Buffer.IsSlice());
    EXPECT_EQ(std::vector<std::uint8_t>(l[2].Buffer.begin(), l[2].Buffer.begin() + 80),
              std::vector<std::uint8_t>(p.SampleList[2].Buffer));
    loaded.reset(); // frees the block with the last slice (checked by the sanitizers)
}

// The same stored payload loaded again while a measurement read from it lives (the
// comparison page's copy of the measurement just opened) is read from the same block, with the
// same frames and results; a block whose cells changed, a payload of other stored bytes or a
// block already freed is inflated anew. Cells changed in place by one measurement never
// change the other's.
TEST_F(PayloadTest, TheSamePayloadLoadedAgainIsReadFromItsBlock) {
    TAcqPosturo p;
    p.SampleList = Posture(60);
    const QByteArray stored = TgAcquisition::Compress(TgAcquisition::Payload(p));
    SetRow("P", stored, 1370);
    const auto frames = [](const std::unique_ptr<TAcquisition>& a) -> TSampleList& {
        return dynamic_cast<TAcqPosturo&>(*a).SampleList;
    };
    auto first = Load();
    auto again = Load();
    ASSERT_EQ(frames(again).Count(), 60);
    for (int i : {0, 33, 59}) {
        EXPECT_TRUE(frames(again)[i].Buffer.IsSlice());
        EXPECT_EQ(frames(again)[i].Buffer.data(), frames(first)[i].Buffer.data()) << "frame " << i;
    }
    const auto& a = dynamic_cast<TAcqPosturo&>(*first);
    const auto& b = dynamic_cast<TAcqPosturo&>(*again);
    ASSERT_TRUE(a.SampleMax && b.SampleMax);
    EXPECT_EQ(b.SampleMax->Buffer, a.SampleMax->Buffer);
    EXPECT_EQ(b.SommeMax, a.SommeMax);
    EXPECT_EQ(b.Res.Length, a.Res.Length);
    EXPECT_EQ(b.Res.Surface, a.Res.Surface);

    // Moved in place on one measurement, the frame of the other stays as stored.
    frames(again)[5].Move(tdLeft, 2, true);
    EXPECT_EQ(frames(first)[5].Buffer, p.SampleList[5].Buffer);
    frames(again)[6].Center(true, true);
    EXPECT_EQ(frames(first)[6].Buffer, p.SampleList[6].Buffer);
    again.reset();

    // A cell of the block changed: the next load inflates the payload into a block of its own.
    frames(first)[0].Buffer[100] = std::uint8_t(frames(first)[0].Buffer[100] + 1);
    auto afterChange = Load();
    EXPECT_NE(frames(afterChange)[0].Buffer.data(), frames(first)[0].Buffer.data());
    EXPECT_EQ(frames(afterChange)[0].Buffer, p.SampleList[0].Buffer);
    afterChange.reset();
    first.reset();

    // (A block freed with its measurement may come back as the next one's: no address is
    // compared then, only the cells.)
    struct Case {
        const char* what;
        bool sameBytes, keepFirst;
        bool shared;
    } cases[] = {{"the same bytes, first measurement alive", true, true, true},
                 {"equal bytes held elsewhere", false, true, false},
                 {"the first measurement freed", true, false, false}};
    for (const Case& c : cases) {
        SetRow("P", stored, 1370);
        auto one = Load();
        const std::uint8_t* cells = frames(one)[10].Buffer.data();
        if (!c.keepFirst) one.reset();
        if (!c.sameBytes) SetRow("P", QByteArray(stored.constData(), stored.size()), 1370);
        auto two = Load();
        if (c.keepFirst) {
            EXPECT_EQ(frames(two)[10].Buffer.data() == cells, c.shared) << c.what;
        }
        EXPECT_EQ(frames(two)[10].Buffer, p.SampleList[10].Buffer) << c.what;
    }
}

// The same stored payload loaded again while a measurement read from it lives takes the scan
// of its frames that the first read made (the treadmill's kept cells are the very same), with
// the results a scan of its own gives; under another noise filter its frames are read again.
TEST_F(PayloadTest, TheSamePayloadLoadedAgainTakesTheScanOfItsFrames) {
    struct Kind {
        const char* type;
        int plate;
        std::function<TSampleList()> frames;
    } kinds[] = {{"P", 1370, [] { return Posture(300, 64); }},
                 {"T", 1484, [] { return Walkway(); }},
                 {"R", 1482, [] { return Treadmill(); }}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.type);
        auto acq = TgAcquisition::Create(k.type);
        dynamic_cast<TAcqRecording&>(*acq).SampleList = k.frames();
        const TSampleList& frames = dynamic_cast<TAcqRecording&>(*acq).SampleList;
        SetRow(k.type, TgAcquisition::Compress(TgAcquisition::Payload(*acq)), k.plate);
        for (const std::uint8_t filter : {5, 0}) {
            SCOPED_TRACE(int(filter));
            CurFilter = 5;
            auto first = Load();
            CurFilter = filter;
            auto again = Load();
            const TFrameScan want = Copy(frames).Scan(TFrameScan::All);
            const auto& rec = dynamic_cast<TAcqRecording&>(*again);
            ASSERT_TRUE(rec.SampleMax);
            EXPECT_EQ(rec.SampleMax->Buffer, want.Max->Buffer);
            EXPECT_EQ(rec.SommeMax, want.SommeMax());
            if (auto* run = dynamic_cast<const TAcqRunning*>(&rec)) {
                EXPECT_EQ(run->Res->CdPTotal, want.CdPTotal);
                EXPECT_EQ(run->Res->MaxTotal, want.MaxTotal);
                EXPECT_TRUE(run->Res->Extents == want.Extents);
                ExpectSameKept(run->Res->Kept.get(), want.KeptCells.get());
                EXPECT_EQ(run->Res->Kept == dynamic_cast<TAcqRunning&>(*first).Res->Kept, filter == 5);
            } else if (auto* track = dynamic_cast<const TAcqTrack*>(&rec)) {
                ASSERT_TRUE(track->Res);
                EXPECT_EQ(track->Res->CdPTotal, want.CdPTotal);
                EXPECT_EQ(track->Res->MaxTotal, want.MaxTotal);
                EXPECT_EQ(track->coefPoids, want.CoefPoids(frames.Contact().first, frames.Contact().last));
            } else {
                const auto& post = dynamic_cast<const TAcqPosturo&>(rec);
                ASSERT_EQ(post.Res.CdPTotal.size(), want.CdPTotal.size());
                for (std::size_t i = 0; i < want.CdPLeft.size(); ++i) {
                    ASSERT_EQ(post.Res.CdPLeft[i], want.CdPLeft[i]) << i;
                    ASSERT_EQ(post.Res.CdPRight[i], want.CdPRight[i]) << i;
                    ASSERT_EQ(post.Res.CdPTotal[i], want.CdPTotal[i]) << i;
                }
            }
        }
    }
    CurFilter = 5;
}

// The row's frame count plays no part: rows that state it wrongly load.
TEST_F(PayloadTest, FrameCountOfTheRowIsNotUsed) {
    TAcqTrack t;
    for (int i = 0; i < 40; ++i)
        t.SampleList.Add(Frame(64, 48, i));
    const QByteArray payload = TgAcquisition::Payload(t);
    for (int nbImage : {0, 1, 39, -5, 2000000000}) {
        SCOPED_TRACE(nbImage);
        SetRow("T", TgAcquisition::Compress(payload), 1370, nbImage);
        EXPECT_EQ(TgAcquisition::Payload(*Load()), payload);
    }
}

// Payloads whose headers declare more than the plate or the stored bytes can hold are refused
// before anything is allocated for them, and bad data leaves the measurement as it was.
TEST_F(PayloadTest, BoundFromPlateGeometryAndStoredBytes) {
    const auto recording = [](int n, int X, int Y) {
        TSampleList l;
        for (int i = 0; i < n; ++i)
            l.Add(Frame(X, Y, i));
        return l;
    };
    TAcqPosturo big;
    big.SampleList = recording(3, 70, 70); // 4900 cells: more than 4 x the 32 x 32 of an 810
    const QByteArray bigFrames = TgAcquisition::Payload(big);
    QByteArray manyFrames = TgAcquisition::Payload(big);
    manyFrames[2] = char(0xff); // frame count 0x7fff..ff
    manyFrames[3] = char(0xff);
    manyFrames[4] = char(0xff);
    manyFrames[5] = char(0x7f);
    TAcqDynamique d;
    d.SampleLeft = recording(2, 30, 30);
    d.SampleRight = recording(2, 70, 70); // the right foot's frames are too large
    TAcqDynamique leftOnly;
    leftOnly.SampleLeft.Add(Frame(30, 30, 1));
    const QByteArray goodD = TgAcquisition::Payload(leftOnly);
    struct Case {
        const char* type;
        QByteArray stored;
        int plate;
        const char* expect;
    } cases[] = {
        {"P", TgAcquisition::Compress(bigFrames), 810,
         "des images de 70 x 70 cellules, plus que la plateforme ne peut donner"},
        {"P", TgAcquisition::Compress(manyFrames), 0, "2147483647 images de 4900 cellules, plus que ses"},
        {"D", TgAcquisition::Compress(TgAcquisition::Payload(d)), 810, "des images de 70 x 70 cellules"},
        {"P", TgAcquisition::Compress(bigFrames) + "zz", 0, "2 octets suivent les données compressées"},
        {"P", TgAcquisition::Compress(bigFrames).chopped(9), 0, "pas des données compressées valides"},
        {"P", TgAcquisition::Compress(bigFrames + "x"), 0, "dépassent"},
        {"P", TgAcquisition::Compress(bigFrames.chopped(1)), 0, "images supplémentaires"},
        {"S", TgAcquisition::Compress(QByteArray("\x01\x01\x00\x01", 4)), 0, "en-tête incomplet"},
        {"D", TgAcquisition::Compress(goodD.chopped(2)), 0, "en-tête incomplet"},
        {"P", TgAcquisition::Compress(QByteArray("\x01\x01\xff\xff\xff\xff", 6)), 0,
         "nombre d'images négatif"},
        {"S", TgAcquisition::Compress(QByteArray("\x01\x01\x00\x01\x02\x00", 6) + QByteArray(4, '\0')), 0,
         "plus de 255 x 255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        SetRow(c.type, c.stored, c.plate);
        auto acq = TgAcquisition::Create(c.type);
        if (auto* rec = dynamic_cast<TAcqRecording*>(acq.get())) rec->SampleList = recording(2, 8, 8);
        const QByteArray before = TgAcquisition::Payload(*acq);
        try {
            TgAcquisition::LoadFromDB(*acq);
            ADD_FAILURE() << "no error";
        } catch (const PayloadError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("Mesure 7"), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.expect), std::string::npos) << msg;
        }
        EXPECT_EQ(TgAcquisition::Payload(*acq), before);
    }
    // The same frames on a plate that can deliver them load.
    SetRow("P", TgAcquisition::Compress(bigFrames), 1370);
    EXPECT_EQ(TgAcquisition::Payload(*Load()), bigFrames);
}

// The stream API reads what the block reader reads, frames as slices of one block too.
TEST_F(PayloadTest, StreamReadingSharesTheBlockReader) {
    TAcqRunning r;
    r.SampleList = Treadmill();
    const QByteArray payload = TgAcquisition::Payload(r);
    TAcqRunning back;
    QBuffer b;
    b.setData(payload);
    b.open(QIODevice::ReadOnly);
    back.ReadFromStream(b);
    EXPECT_EQ(TgAcquisition::Payload(back), payload);
    EXPECT_TRUE(back.SampleList[5].Buffer.IsSlice());

    // A recording stream followed by other bytes: those stay unread.
    QBuffer s;
    s.setData(payload.mid(1) + "tail");
    s.open(QIODevice::ReadOnly);
    TSampleList l;
    l.ReadFromStream(s);
    EXPECT_EQ(l.Count(), r.SampleList.Count());
    EXPECT_EQ(s.readAll(), QByteArray("tail"));
}

} // namespace
