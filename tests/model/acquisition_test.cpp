// Measurement objects and their payload: sizes, round trips, compression, and bad input.
#include "model/acquisition.h"
#include "model/respression.h"
#include "results/openmeasurement.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Gives equal buffers for equal arguments, because each cell depends on its index and the seed
// alone. Tests can therefore build the same image twice without storing it.
std::unique_ptr<TSample> Frame(int X, int Y, int seed) {
    auto s = std::make_unique<TSample>();
    s->SetBuffer(static_cast<std::uint16_t>(X), static_cast<std::uint16_t>(Y), 7.5f, 8.0f);
    // With seed 1, cell 1 gives 48, not above 60, and stays 0; cell 2 gives 79 and holds 2 + 1 =
    // 3. The image thus mixes empty and loaded cells.
    for (int i = 0; i < X * Y; ++i)
        s->Buffer[i] = static_cast<std::uint8_t>((i * 31 + seed * 17) % 97 > 60 ? (i + seed) % 256 : 0);
    return s;
}

// Frame i gets seed + i, so neighbouring frames differ and a reader that swapped or repeated
// frames would fail ExpectSameList.
void Fill(TSampleList& list, int n, int X, int Y, int seed) {
    for (int i = 0; i < n; ++i)
        list.Add(Frame(X, Y, seed + i));
}

// Cell dimensions are compared exactly. That works because Frame uses 7.5 and 8.0, which a float
// holds without rounding.
void ExpectSameImage(const TSample& a, const TSample& b) {
    EXPECT_EQ(a.NbrCptX, b.NbrCptX);
    EXPECT_EQ(a.NbrCptY, b.NbrCptY);
    EXPECT_EQ(a.DimCptX, b.DimCptX);
    EXPECT_EQ(a.DimCptY, b.DimCptY);
    EXPECT_EQ(a.Buffer, b.Buffer);
}

// The count is asserted first so that the loop cannot index past the shorter list. ASSERT leaves
// this helper only; the calling test carries on.
void ExpectSameList(const TSampleList& a, const TSampleList& b) {
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 0; i < a.Count(); ++i)
        ExpectSameImage(a[i], b[i]);
}

// An exception from ReadFromStream passes straight through, which is what lets the bad-payload
// tests wrap this call in EXPECT_THROW.
void Read(TAcquisition& acq, const QByteArray& payload) {
    QBuffer b;
    b.setData(payload);
    b.open(QIODevice::ReadOnly);
    acq.ReadFromStream(b);
}

TEST(AcquisitionPayload, EmptySizes) {
    EXPECT_EQ(TgAcquisition::Payload(TAcqStatique()).size(), 0);
    // One leading byte, then the same five bytes for each foot: 1 + 2 * 5 = 11. The length is
    // passed explicitly because the literal contains zero bytes, at which a plain C string would
    // end.
    EXPECT_EQ(TgAcquisition::Payload(TAcqDynamique()), QByteArray("\x01\x01\0\0\0\0\x01\0\0\0\0", 11));
    for (const char* code : {"P", "T", "R"})
        EXPECT_EQ(TgAcquisition::Payload(*TgAcquisition::Create(code)).size(), 6);
    // Even an empty payload is stored as a non-empty zlib stream.
    const QByteArray stored = TgAcquisition::Compress(QByteArray());
    ASSERT_GE(stored.size(), 2);
    // QByteArray elements are char, which may be signed; without the cast 0x9C would compare as a
    // negative number.
    EXPECT_EQ(static_cast<unsigned char>(stored[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(stored[1]), 0x9C); // default compression level
}

TEST(AcquisitionPayload, WalkwaySizeIsHeaderPlusCells) {
    for (int n : {1, 2, 5}) {
        TAcqTrack t;
        Fill(t.SampleList, n, 64, 48, n);
        // The 14 bytes are counted once per recording, not per frame, and each cell takes one
        // byte. Two frames give 1 + 14 + 2 * 3072 = 6159.
        EXPECT_EQ(TgAcquisition::Payload(t).size(), 1 + 14 + n * 64 * 48);
    }
}

TEST(AcquisitionPayload, EveryKindRoundTrips) {
    TAcqStatique s;
    s.sample = Frame(60, 40, 3);
    TAcqStatique s2;
    Read(s2, TgAcquisition::Payload(s));
    ExpectSameImage(*s.sample, *s2.sample);

    TAcqDynamique d;
    Fill(d.SampleLeft, 4, 32, 40, 1);
    // The feet get different frame counts, 4 and 6, so exchanging the two lists or sharing one
    // count would be noticed.
    Fill(d.SampleRight, 6, 32, 40, 9);
    TAcqDynamique d2;
    Read(d2, TgAcquisition::Payload(d));
    ExpectSameList(d.SampleLeft, d2.SampleLeft);
    ExpectSameList(d.SampleRight, d2.SampleRight);
    // The maxima were not set on d, so reading must have computed them from the frames. The
    // assertion also protects the dereferences below.
    ASSERT_TRUE(d2.SampleMaxLeft && d2.SampleMaxRight);
    ExpectSameImage(*d2.SampleMaxLeft, *d.SampleLeft.ComputeMax());
    // The peak sum is the larger of the two feet, whereas the weight coefficient is expected to
    // match the left foot's.
    EXPECT_EQ(d2.SommeMax, std::max(d.SampleLeft.CalculSommeMax(), d.SampleRight.CalculSommeMax()));
    EXPECT_EQ(d2.coefPoids, d.SampleLeft.CalculCoefPoids());

    for (const char* code : {"P", "T", "R"}) {
        SCOPED_TRACE(code);
        auto a = TgAcquisition::Create(code);
        // A cast to a reference throws std::bad_cast if the code creates something other than a
        // TAcqRecording, so the test fails here instead of using a null pointer.
        auto& rec = dynamic_cast<TAcqRecording&>(*a);
        Fill(rec.SampleList, 5, 48, 30, 4);
        auto b = TgAcquisition::Create(code);
        Read(*b, TgAcquisition::Payload(*a));
        auto& rec2 = dynamic_cast<TAcqRecording&>(*b);
        ExpectSameList(rec.SampleList, rec2.SampleList);
        ASSERT_TRUE(rec2.SampleMax);
        EXPECT_EQ(rec2.SommeMax, rec.SampleList.CalculSommeMax());
        // Compression round trip of the same payload.
        const QByteArray payload = TgAcquisition::Payload(*a);
        // The bound equals the exact payload size, so this also checks that an output just filling
        // the bound is accepted.
        EXPECT_EQ(TgAcquisition::Inflate(TgAcquisition::Compress(payload), payload.size(), "m"), payload);
    }
}

// Recomputing a maximum image keeps the results pointing at the image that exists.
TEST(AcquisitionPayload, ResultsFollowRecomputedMaxima) {
    TAcqDynamique source;
    Fill(source.SampleLeft, 4, 32, 40, 1);
    Fill(source.SampleRight, 4, 32, 40, 3);
    TAcqDynamique d;
    Read(d, TgAcquisition::Payload(source));
    ASSERT_TRUE(d.ResLeft && d.ResRight);
    // The results refer to the maximum images by plain pointer. If recomputing replaced an image
    // without updating its result, RefSampleMax would point at a destroyed object; the untouched
    // right foot must keep its link too.
    d.RecalMax(tfLeft);
    EXPECT_EQ(d.ResLeft->RefSampleMax, d.SampleMaxLeft.get());
    EXPECT_EQ(d.ResRight->RefSampleMax, d.SampleMaxRight.get());

    TAcqTrack t;
    TAcqTrack track;
    Fill(track.SampleList, 4, 80, 20, 2);
    Read(t, TgAcquisition::Payload(track));
    ASSERT_TRUE(t.Res);
    t.RecalMax();
    EXPECT_EQ(t.Res->RefMax, t.SampleMax.get());
}

TEST(AcquisitionPayload, RightFootOnly) {
    TAcqDynamique d;
    Fill(d.SampleRight, 3, 32, 40, 2);
    TAcqDynamique d2;
    Read(d2, TgAcquisition::Payload(d));
    EXPECT_EQ(d2.SampleLeft.Count(), 0);
    // A foot without frames gets no maximum image, so code using SampleMaxLeft must expect null
    // even when the measurement is not empty.
    EXPECT_EQ(d2.SampleMaxLeft, nullptr);
    EXPECT_FALSE(d2.IsEmpty());
}

TEST(AcquisitionPayload, StaticVersionZeroIsEmpty) {
    TAcqStatique s;
    s.sample = Frame(10, 10, 1);
    // This is one zero byte, not an empty array. It is read as a valid payload without an image,
    // so it discards the frame already held instead of throwing.
    Read(s, QByteArray(1, '\0'));
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.sample, nullptr);
}

// A short or inconsistent payload leaves the object exactly as it was.
TEST(AcquisitionPayload, BadPayloadChangesNothing) {
    TAcqDynamique source;
    Fill(source.SampleLeft, 3, 32, 40, 1);
    Fill(source.SampleRight, 3, 32, 40, 5);
    const QByteArray good = TgAcquisition::Payload(source);

    // Each foot has 3 * 32 * 40 = 3840 cells, so 20 bytes cannot hold even one left frame, while
    // dropping the last byte fails only after the left foot could be read in full.
    const QByteArray bad[] = {
        good.left(good.size() - 1), // right recording short
        good.left(20),              // left recording short
        good + QByteArray(3, 'x'),  // bytes after the end
        QByteArray(),               // no version byte
    };
    for (const auto& payload : bad) {
        TAcqDynamique d;
        Fill(d.SampleLeft, 2, 16, 16, 7);
        // The serialised form serves as a snapshot: comparing it after the failure covers
        // everything the payload stores. The maximum image is checked separately, as it was null
        // beforehand.
        const auto before = TgAcquisition::Payload(d);
        EXPECT_THROW(Read(d, payload), StreamError);
        EXPECT_EQ(TgAcquisition::Payload(d), before);
        EXPECT_EQ(d.SampleMaxLeft, nullptr);
    }
    TAcqStatique s;
    s.sample = Frame(10, 10, 1);
    // Two bytes with a nonzero version are an error, unlike the lone zero byte that means empty.
    // The old frame must survive.
    EXPECT_THROW(Read(s, QByteArray("\x01\x05", 2)), StreamError);
    ASSERT_TRUE(s.sample);
    EXPECT_EQ(s.sample->NbrCptX, 10);
}

TEST(AcquisitionPayload, InflateRefusesBadData) {
    const QByteArray payload(100000, 'a');
    const QByteArray stored = TgAcquisition::Compress(payload);
    struct Case {
        QByteArray data;
        qint64 bound;
        // The text is searched byte for byte in the message, so the accented letters need the same
        // encoding in this file as in the error text.
        const char* expect;
    } cases[] = {
        {QByteArray("not zlib at all"), 1 << 20, "pas des données compressées valides"},
        {stored.left(stored.size() / 2), 1 << 20, "pas des données compressées valides"},
        {stored + "zz", 1 << 20, "suivent les données compressées"},
        {stored, 99999, "dépassent 99999 octets"},
    };
    for (const auto& c : cases) {
        try {
            TgAcquisition::Inflate(c.data, c.bound, "Measurement 12");
            // Reached only when Inflate returns normally. An exception of another type is not
            // caught below and fails the test by itself.
            ADD_FAILURE() << "no error for " << c.expect;
        } catch (const PayloadError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("Measurement 12"), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.expect), std::string::npos) << msg;
        }
    }
    // 100000 bytes pass with a bound of 100000, while the case above fails with 99999: the bound
    // is inclusive.
    EXPECT_EQ(TgAcquisition::Inflate(stored, 100000, "m"), payload);
}

TEST(AcquisitionPayload, FrameBoundFromThePlate) {
    // Four times the plate's cells, and never more than 255 x 255 (also for an unknown type).
    EXPECT_EQ(TgAcquisition::FrameCellsBound(810), 4 * 32 * 32);
    EXPECT_EQ(TgAcquisition::FrameCellsBound(1370), 4 * 64 * 64);
    // 4 * 192 * 64 is 49152, still below the cap of 255 * 255 = 65025, so none of the three known
    // plates here reaches the cap.
    EXPECT_EQ(TgAcquisition::FrameCellsBound(1484), 4 * 192 * 64);
    EXPECT_EQ(TgAcquisition::FrameCellsBound(0), 255 * 255);
    EXPECT_EQ(TgAcquisition::FrameCellsBound(1517), 255 * 255); // no sensor counts
}

TEST(Acquisition, InitFromType) {
    // Each call to OpenMeasurement() must give access to the same object, so every InitFromType
    // here starts from the state the previous one left.
    OpenMeasurement().InitFromType("D");
    ASSERT_NE(OpenMeasurement().Dynamic(), nullptr);
    EXPECT_EQ(OpenMeasurement().Get(), OpenMeasurement().Dynamic());
    EXPECT_EQ(OpenMeasurement().Static(), nullptr);
    OpenMeasurement().InitFromType("R");
    EXPECT_EQ(OpenMeasurement().Dynamic(), nullptr);
    EXPECT_EQ(OpenMeasurement().Get(), OpenMeasurement().Running());
    try {
        OpenMeasurement().InitFromType("X");
        ADD_FAILURE();
    } catch (const AcqCodeError& e) {
        EXPECT_STREQ(e.what(), "Code d'acquisition non valide : X");
    }
    // An invalid code also drops the running measurement opened before it. This differs from a
    // failed read, which keeps the old content.
    EXPECT_EQ(OpenMeasurement().Get(), nullptr);
    EXPECT_EQ(OpenMeasurement().Running(), nullptr);
    EXPECT_THROW(OpenMeasurement().InitFromType("s"), AcqCodeError); // compared exactly
}

} // namespace

// A dynamic measurement taken on a 1 m walkway used as a plate: each foot is one pass as the
// simulated walkway sends it (100 frames at 100 Hz, 128 x 64 sensors of 7.8 mm, a print of
// about 1000 cm² landing at frame 20 and leaving at frame 80), rescaled to 255 as a capture
// stores it. Its raw sums (near 95,000) square beyond 32 bits: the weight coefficient still
// follows the load, so the mean pressure of the maximum image stays below its peak.
TEST(AcquisitionPayload, WalkwaySizedStepKeepsTheMeanPressureBelowThePeak) {
    const auto pass = [](int i) {
        auto s = std::make_unique<TSample>();
        const int rows = 64, cols = 128;
        s->SetBuffer(std::uint16_t(cols), std::uint16_t(rows), 7.8f, 7.8f);
        if (i < 20 || i >= 80) return s;
        // t runs from 0 at frame 20 to 1 at frame 79, moving the centre from row 48 to row 16 at
        // the fixed column 32.
        const double t = (i - 20) / 59.0, cy = rows * (0.75 - 0.5 * t), cx = cols * 0.25;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x) {
                const double dx = (x - cx) / (cols * 0.12), dy = (y - cy) / (rows * 0.22);
                const double d = dx * dx + dy * dy;
                // d is the squared distance scaled so that 1 is the rim of the ellipse. The load
                // falls from 200 * 255 / 200 = 255 at the centre to about 25 at the rim.
                if (d < 1)
                    s->Buffer[std::size_t(y * cols + x)] = std::uint8_t((20 + 180 * (1 - d)) * 255 / 200);
            }
        return s;
    };
    TAcqDynamique d;
    for (int i = 0; i < 100; ++i) {
        d.SampleLeft.Add(pass(i));
        d.SampleRight.Add(pass(i));
    }
    d.SampleLeft.Freq = d.SampleRight.Freq = 100;
    TAcqDynamique stored;
    Read(stored, TgAcquisition::Payload(d));
    // 46340 squared is 2147395600 and fits a signed 32-bit integer; 46341 squared is 2147488281
    // and does not.
    ASSERT_GT(stored.SommeMax, 46341) << "a sum whose square needs more than 32 bits";
    // The coefficient is of the order of the step's load, not a fraction of it.
    EXPECT_NEAR(stored.coefPoids, stored.SommeMax, stored.SommeMax * 0.05);
    const std::uint16_t poids = 70;
    TResPression p(stored.SampleMaxLeft.get());
    const TSample& mx = *stored.SampleMaxLeft;
    // The rectangle's right and bottom are given as the last cell's indices, hence the - 1.
    p.ComputeRaw(TRect{0, 0, mx.NbrCptX - 1, mx.NbrCptY - 1});
    // Both operands are converted to float because 70 divided by a coefficient near 95,000 would
    // be 0 in integer arithmetic.
    p.ComputePressionsDyn(poids, stored.SommeMax, float(poids) / float(stored.coefPoids));
    EXPECT_GT(p.MoyennePression, 0);
    EXPECT_LE(p.MoyennePression, p.MaxVal);
}
