/*
 * Exercises TSample, a grid of 8-bit cells stored row after row with a pitch per axis, and a few
 * free routines that work on raw cell arrays. A test builds a small image with makeImage or
 * blockImage, applies an operation, then compares the raw Buffer, the sizes, or the active
 * rectangle reported by GetRectUtile. What counts as active depends on the shared threshold
 * CurFilter, which the fixture sets before each test. Tables of named cases drive the Move, Crop
 * and corrupt stream tests, and stream tests read and write memory through QBuffer.
 */
#include "model/sample.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Image of w x h cells of pitch 8.1 mm with the listed cells set.
struct Cell {
    int x, y;
    std::uint8_t v;
};
// Cells not listed stay 0, as SetBuffer fills a new buffer with zeros. A cell goes to index x + y
// * w, so in a 3 x 2 image {0, 1, 9} lands at index 3. The index is not checked, so listed cells
// must lie inside the image.
TSample makeImage(int w, int h, std::initializer_list<Cell> cells = {}) {
    TSample s;
    s.SetBuffer(std::uint16_t(w), std::uint16_t(h), 8.1f, 8.1f);
    for (const Cell& c : cells)
        s.Buffer[c.x + c.y * w] = c.v;
    return s;
}

// A filled block [x0..x1] x [y0..y1] of value v.
TSample blockImage(int w, int h, int x0, int y0, int x1, int y1, std::uint8_t v = 50) {
    // Both corners are inclusive, so 4..5 is two columns wide. The default value 50 lies well
    // above the fixture's threshold of 5, which makes the block active for the row and column
    // tests.
    TSample s = makeImage(w, h);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            s.Buffer[x + y * w] = v;
    return s;
}

// With partial set, the stream holds the cells alone; otherwise a 9-byte header comes first. The
// array is declared before the QBuffer that writes into it, so it outlives the buffer.
QByteArray streamOf(const TSample& s, bool partial) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    s.WriteToStream(buf, partial);
    return bytes;
}

class SampleTest : public ::testing::Test {
protected:
    // CurFilter lives outside the image and keeps its value between tests. The expected results
    // below assume 5: a cell of 5 is inactive for the row tests and a cell of 6 is active.
    void SetUp() override { CurFilter = 5; }
};

TEST_F(SampleTest, NewImageIsEmptyAndSetBufferKeepsLeadingBytes) {
    TSample s;
    EXPECT_EQ(s.NbrCptX, 0);
    EXPECT_TRUE(s.Buffer.empty());
    s.SetBuffer(2, 2, 5, 5);
    s.Buffer = {1, 2, 3, 4};
    // Bytes keep their linear index, not their position. The 3 at index 2 was cell (0, 1) at width
    // 2 and becomes cell (2, 0) at width 3; the two added bytes are 0.
    s.SetBuffer(3, 2, 5, 5);
    EXPECT_EQ(s.Buffer, (std::vector<std::uint8_t>{1, 2, 3, 4, 0, 0}));
}

TEST_F(SampleTest, GetValReadsRowMajorAndZeroPastTheEnd) {
    TSample s = makeImage(3, 2, {{2, 0, 7}, {0, 1, 9}, {2, 1, 4}});
    EXPECT_EQ(s.GetVal(2, 0), 7);
    EXPECT_EQ(s.GetVal(3, 0), 9) << "a column past the row reads the next row";
    EXPECT_EQ(s.GetVal(2, 1), 4);
    // Index 0 + 2 * 3 = 6 equals the buffer size, the first index for which 0 is returned.
    EXPECT_EQ(s.GetVal(0, 2), 0);
    EXPECT_EQ(s.GetVal(-1, 0), 0) << "negative indices are taken as unsigned";
}

TEST_F(SampleTest, ThresholdComparisonsAtCurFilter) {
    // A cell equal to CurFilter counts in getSurface but not for the row tests.
    TSample s = makeImage(4, 3, {{1, 1, 5}});
    // The surface count compares with "at least", the row, column and rectangle tests with
    // "above". This one cell of value 5 tells the two apart.
    EXPECT_EQ(s.getSurface(), 1);
    EXPECT_FALSE(s.CheckRow(tfTwice, 1));
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_FALSE(s.CheckCol(1, 0, 999));
    EXPECT_EQ(s.GetRectUtile(tfTwice), TRect{});
    // Index 1 + 4 is cell (1, 1) at width 4. One step above the threshold flips the strict tests.
    s.Buffer[1 + 4] = 6;
    EXPECT_TRUE(s.CheckRow(tfTwice, 1));
    EXPECT_FALSE(s.IsEmpty());
    EXPECT_TRUE(s.CheckCol(1, 0, 999));
}

// A frame is empty until any cell, wherever it lies, is above CurFilter: the first and last
// cell, the cells at the ends of the runs of 64 read together, and those after the last run.
TEST_F(SampleTest, IsEmptyFindsAnyCellAboveTheFilter) {
    struct Case {
        // The sizes cover whole runs of 64 (12288 = 192 runs, 3072 = 48 runs), four runs with 59
        // cells left over (315), and an image shorter than one run (15).
        int w, h;
    } sizes[] = {{192, 64}, {64, 48}, {45, 7}, {5, 3}};
    for (const Case& c : sizes) {
        const int n = c.w * c.h;
        for (int at : {0, 1, 62, 63, 64, 127, n / 2, n - 65, n - 64, n - 2, n - 1}) {
            // The list of positions serves all sizes, so small images skip some: with 15 cells, 62
            // is too large and n - 65 is -50.
            if (at < 0 || at >= n) continue;
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " cell " << at);
            TSample s = makeImage(c.w, c.h, {});
            EXPECT_TRUE(s.IsEmpty());
            s.Buffer[std::size_t(at)] = 5; // at the filter: still empty
            EXPECT_TRUE(s.IsEmpty());
            s.Buffer[std::size_t(at)] = 6;
            EXPECT_FALSE(s.IsEmpty());
            // As a signed byte 255 would be -1 and look smaller than the filter, so this holds the
            // comparison to unsigned cells.
            s.Buffer[std::size_t(at)] = 255;
            EXPECT_FALSE(s.IsEmpty());
        }
    }
}

TEST_F(SampleTest, CheckRowAndColRespectHalvesAndRowRange) {
    TSample s = makeImage(6, 4, {{4, 2, 40}});
    EXPECT_FALSE(s.CheckRow(tfLeft, 2));
    EXPECT_TRUE(s.CheckRow(tfRight, 2));
    EXPECT_TRUE(s.CheckRow(tfTwice, 2));
    EXPECT_TRUE(s.CheckCol(4, 2, 2));
    // The range starts at row 3, just below the active cell in row 2, so the start row must be
    // honoured.
    EXPECT_FALSE(s.CheckCol(4, 3, 999));
    EXPECT_FALSE(s.CheckCol(4, 2, 1)) << "endrow below startrow";
    EXPECT_TRUE(s.CheckCol(4, 0, 999)) << "999 means the last row";
}

TEST_F(SampleTest, GetRectUtilePerFoot) {
    // Two cells per half fix opposite corners of each rectangle. Bounds are inclusive, in the
    // order left, top, right, bottom, and the right half keeps whole-image columns: it starts at
    // 6, not at 6 less half the width.
    TSample s = makeImage(10, 8, {{1, 2, 30}, {3, 5, 30}, {6, 1, 30}, {8, 6, 30}});
    EXPECT_EQ(s.GetRectUtile(tfLeft), (TRect{1, 2, 3, 5}));
    EXPECT_EQ(s.GetRectUtile(tfRight), (TRect{6, 1, 8, 6}));
    EXPECT_EQ(s.GetRectUtile(tfTwice), (TRect{1, 1, 8, 6}));
    EXPECT_EQ(makeImage(10, 8).GetRectUtile(tfTwice), TRect{});
}

TEST_F(SampleTest, CentreOfPressureAndMaximum) {
    // The mean position is weighted by cell value: (1 * 10 + 3 * 30) / 40 = 2.5 for the left half.
    // Both cells lie in row 1, so Y is exactly 1.
    TSample s = makeImage(8, 4, {{1, 1, 10}, {3, 1, 30}, {6, 2, 3}});
    const TPointF left = s.CalculeCdp(tfLeft);
    EXPECT_FLOAT_EQ(left.X, (1 * 10 + 3 * 30) / 40.0f);
    EXPECT_FLOAT_EQ(left.Y, 1.0f);
    // No threshold is applied to the centre of pressure: the cell of value 3 counts.
    const TPointF right = s.CalculeCdp(tfRight);
    EXPECT_FLOAT_EQ(right.X, 6);
    EXPECT_FLOAT_EQ(right.Y, 2);
    EXPECT_EQ(makeImage(4, 4, {{2, 2, 1}}).CalculeCdp(tfTwice), TPointF{}) << "a sum of 1 gives (0, 0)";
    EXPECT_EQ(s.CalculeMax(TRect{0, 0, 7, 3}), (TPointF{3, 1}));
    EXPECT_EQ(makeImage(4, 4, {{1, 1, 9}, {2, 2, 9}}).CalculeMax(TRect{0, 0, 3, 3}), (TPointF{1, 1}))
        << "the first maximum in row order is kept";
    EXPECT_EQ(makeImage(4, 4).CalculeMax(TRect{0, 0, 3, 3}), TPointF{});
}

TEST_F(SampleTest, CentreOfPressureOfRectanglePastTheRowReadsLikeGetVal) {
    TSample s = makeImage(4, 2, {{0, 1, 20}});
    // Column 4 of row 0 is cell (0, 1).
    const TPointF p = s.CalculeCdp(TRect{4, 0, 4, 0});
    // The result uses the coordinates of the rectangle, (4, 0), although the value was read from
    // the cell stored as (0, 1).
    EXPECT_FLOAT_EQ(p.X, 4);
    EXPECT_FLOAT_EQ(p.Y, 0);
}

TEST_F(SampleTest, GetZoneCopiesTheRectangle) {
    TSample s = makeImage(4, 3, {{1, 1, 11}, {2, 2, 22}});
    // Inclusive bounds 1..2 give a 2 x 2 copy with the pitch of the source. Its first row is (1,
    // 1) and (2, 1), hence 11, 0.
    auto z = s.GetZone(TRect{1, 1, 2, 2});
    EXPECT_EQ(z->NbrCptX, 2);
    EXPECT_EQ(z->NbrCptY, 2);
    EXPECT_FLOAT_EQ(z->DimCptX, 8.1f);
    EXPECT_EQ(z->Buffer, (std::vector<std::uint8_t>{11, 0, 0, 22}));
    // Unlike GetVal and CalculeCdp, GetZone does not read on into the next row: column 4 of a
    // 4-column image throws.
    EXPECT_THROW(s.GetZone(TRect{3, 0, 4, 0}), std::out_of_range);
}

struct MoveCase {
    const char* name;
    // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
    TDir dir;
    // A negative count moves the opposite way.
    int nbr;
    int blockX0, blockX1; // active columns of a 10 x 3 image, all rows
    // The distance really moved, carrying the sign of nbr, so it can be smaller in size than the
    // request.
    int expected;         // returned value
    int expectedX0;       // first active column afterwards
};

class MoveTable : public SampleTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTable, MovesWithinTheEmptyMargin) {
    const MoveCase& c = GetParam();
    TSample s = blockImage(10, 3, c.blockX0, 0, c.blockX1, 2);
    EXPECT_EQ(s.Move(c.dir, c.nbr), c.expected);
    const TRect r = s.GetRectUtile(tfTwice);
    EXPECT_EQ(r.Left, c.expectedX0);
    // Comparing widths catches a move that pushes active columns over the edge, which the left
    // column alone might not show.
    EXPECT_EQ(r.Right - r.Left, c.blockX1 - c.blockX0) << "no active column is lost";
}

// The free margin caps the distance. In negativeOneFreeColumn the block 4..8 leaves just column 9
// free, so left by -3 becomes right by 1: the result is -1 and the block starts at 5. The last
// argument turns each name into a test suffix, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Sample, MoveTable,
                         ::testing::Values(MoveCase{"left3", tdLeft, 3, 4, 5, 3, 1},
                                           MoveCase{"negativeIsRight", tdLeft, -3, 4, 5, -3, 7},
                                           MoveCase{"negativeOneFreeColumn", tdLeft, -3, 4, 8, -1, 5},
                                           MoveCase{"limitedByMargin", tdLeft, 9, 4, 5, 4, 0},
                                           MoveCase{"touchingEdge", tdLeft, 2, 0, 3, 0, 0},
                                           MoveCase{"zero", tdRight, 0, 4, 5, 0, 4},
                                           MoveCase{"right2", tdRight, 2, 4, 5, 2, 6},
                                           MoveCase{"rightTouchingEdge", tdRight, 1, 6, 9, 0, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SampleTest, MoveVerticallyClearsTheFreedRows) {
    TSample s = blockImage(4, 6, 1, 2, 2, 3);
    EXPECT_EQ(s.Move(tdUp, 1), 1);
    EXPECT_EQ(s.GetRectUtile(tfTwice), (TRect{1, 1, 2, 2}));
    // After the first move the block ends at row 2 and the last row is 5, so a request for 10 is
    // cut to 3.
    EXPECT_EQ(s.Move(tdDown, 10), 3);
    EXPECT_EQ(s.GetRectUtile(tfTwice), (TRect{1, 4, 2, 5}));
    EXPECT_EQ(s.Move(tdUp, -1), 0) << "negative up is down, and the bottom row is active";
}

TEST_F(SampleTest, MoveMovesInactiveCellsOutOfTheImage) {
    // Cells at or below CurFilter do not limit the move and fall off the edge.
    TSample s = makeImage(4, 1, {{0, 0, 5}, {2, 0, 60}});
    EXPECT_EQ(s.Move(tdLeft, 2), 2);
    EXPECT_EQ(s.Buffer, (std::vector<std::uint8_t>{60, 0, 0, 0}));
}

TEST_F(SampleTest, MoveOfAnImageWithoutCellsLeavesItWithoutCells) {
    // A stream may declare 0 columns or 0 rows; moving such an image has nothing to slide
    // (checked by the sanitizer build, where sliding an empty buffer is undefined).
    for (auto [x, y] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{0, 0}}) {
        // Lengths are given explicitly because the zero bytes would otherwise end the string.
        // Bytes 1 and 3 are the low bytes of the column and row counts, patched below.
        QByteArray bytes("\x01", 1);
        bytes += QByteArray::fromRawData("\0\0\0\0\x50\0\x50\0", 8);
        bytes[1] = char(x);
        bytes[3] = char(y);
        QBuffer b(&bytes);
        b.open(QIODevice::ReadOnly);
        TSample s;
        // With 0 cells declared, the header alone is a complete stream: the read succeeds and
        // keeps the declared sizes with an empty Buffer.
        s.ReadFromStream(b);
        for (TDir dir : {tdLeft, tdUp, tdRight, tdDown}) {
            s.Move(dir, 2);
            s.Move(dir, -1);
            EXPECT_EQ(s.NbrCptX, x);
            EXPECT_EQ(s.NbrCptY, y);
            EXPECT_TRUE(s.Buffer.empty());
        }
    }
}

TEST_F(SampleTest, CenterPlacesTheActiveAreaInTheMiddle) {
    // The block is 3 x 2 in an 11 x 9 image. Eight free columns split into 4 and 4; seven free
    // rows split into 4 above and 3 below.
    TSample s = blockImage(11, 9, 0, 0, 2, 1);
    s.Center(true, true);
    // XShift = 10/2 - 2/2 = 4; YShift = 1/2 - 8/2 = -4 (moves down by 4).
    EXPECT_EQ(s.GetRectUtile(tfTwice), (TRect{4, 4, 6, 5}));
    // Without an active area there is nothing to centre on, and the image must stay blank.
    TSample empty = makeImage(11, 9);
    empty.Center(true, true);
    EXPECT_TRUE(empty.IsEmpty());
}

struct CropCase {
    const char* name;
    friend void PrintTo(const CropCase& c, std::ostream* os) { *os << c.name; }
    // A debX of -1 lets Crop choose the first column; 0 or more sets it. expectedStart is the
    // source column that becomes column 0, so the active area moves left by that amount.
    int width, activeX0, debX, nbX, expectedStart;
};
class CropTable : public SampleTest, public ::testing::WithParamInterface<CropCase> {};

TEST_P(CropTable, StartColumn) {
    const CropCase& c = GetParam();
    TSample s = blockImage(c.width, 2, c.activeX0, 1, c.activeX0 + 2, 1);
    s.Crop(c.debX, c.nbX);
    EXPECT_EQ(s.NbrCptX, c.nbX);
    EXPECT_EQ(s.NbrCptY, 2);
    EXPECT_EQ(s.GetRectUtile(tfTwice),
              (TRect{c.activeX0 - c.expectedStart, 1, c.activeX0 - c.expectedStart + 2, 1}));
}

// The chosen start is one column before the active area, so 10 gives 9. It is limited so that nbX
// columns remain: for 50, a start of 49 would leave 47 of 96 columns, so 96 - 64 = 32 is used.
INSTANTIATE_TEST_SUITE_P(Sample, CropTable,
                         ::testing::Values(CropCase{"activeAt0", 96, 0, -1, 64, 0},
                                           CropCase{"activeAt10", 96, 10, -1, 64, 9},
                                           CropCase{"tooFewLeft", 96, 50, -1, 64, 32},
                                           CropCase{"explicitStart", 96, 20, 5, 64, 4},
                                           CropCase{"explicitZero", 96, 30, 0, 64, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SampleTest, CropRefusesMoreColumnsThanTheImage) {
    TSample s = makeImage(10, 2);
    EXPECT_THROW(s.Crop(-1, 11), std::invalid_argument);
}

TEST_F(SampleTest, MirrorReversesEachRowAndTwiceGivesTheImageBack) {
    // Distinct values make every displaced cell visible. They are compared through Buffer, since
    // most lie at or below the filter and would not count as active.
    TSample s = makeImage(3, 2, {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {0, 1, 4}, {1, 1, 5}, {2, 1, 6}});
    TSample m = s;
    m.Mirror();
    EXPECT_EQ(m.NbrCptX, 3);
    EXPECT_EQ(m.Buffer, (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4}));
    m.Mirror();
    EXPECT_EQ(m.Buffer, s.Buffer);
}

TEST_F(SampleTest, RotateTurnsAndKeepsThePitch) {
    TSample s = makeImage(3, 2, {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {0, 1, 4}, {1, 1, 5}, {2, 1, 6}});
    // Unequal pitches reveal a swap: rotation exchanges the column and row counts but must leave
    // DimCptX and DimCptY as they are.
    s.DimCptX = 5;
    s.DimCptY = 7;
    TSample r = s;
    // True turns clockwise: cell (x, y) goes to column height - 1 - y, row x. The 4 at (0, 1)
    // moves to column 2 - 1 - 1 = 0, row 0.
    r.Rotate(true);
    EXPECT_EQ(r.NbrCptX, 2);
    EXPECT_EQ(r.NbrCptY, 3);
    // 1 2 3      4 1
    // 4 5 6  ->  5 2
    //            6 3
    EXPECT_EQ(r.Buffer, (std::vector<std::uint8_t>{4, 1, 5, 2, 6, 3}));
    TSample l = s;
    l.Rotate(false);
    EXPECT_EQ(l.Buffer, (std::vector<std::uint8_t>{3, 6, 2, 5, 1, 4}));
    // Two quarter turns make a half turn, which is the original buffer read backwards.
    r.Rotate(true);
    EXPECT_EQ(r.Buffer, (std::vector<std::uint8_t>{6, 5, 4, 3, 2, 1}));
    EXPECT_FLOAT_EQ(r.DimCptX, 5);
    EXPECT_FLOAT_EQ(r.DimCptY, 7);
    l.Rotate(true);
    EXPECT_EQ(l.Buffer, s.Buffer);

    TSample wide = makeImage(64, 48);
    wide.Rotate(true);
    EXPECT_EQ(wide.NbrCptX, 48);
    EXPECT_EQ(wide.NbrCptY, 64);
}

TEST_F(SampleTest, PrepareAlignsTheFootOnEitherSide) {
    // 40 columns: half is 20; a print 4 wide gives a margin of (20 - 4) / 2 = 8.
    TSample s = blockImage(40, 5, 15, 1, 18, 3);
    // False slides the print left until its first column is 8, here from 15. Prepare works on a
    // new image and hands that back.
    auto left = s.Prepare(false);
    EXPECT_EQ(left->GetRectUtile(tfTwice).Left, 8);
    auto right = s.Prepare(true);
    // True slides right until the last column is 32. This leaves 7 free columns on the right,
    // against 8 on the left in the other direction.
    EXPECT_EQ(right->GetRectUtile(tfTwice).Right, 32) << "column 40 - 8 reached";
    EXPECT_EQ(s.GetRectUtile(tfTwice).Left, 15) << "the source is unchanged";
}

TEST_F(SampleTest, PrepareEndsForEveryImage) {
    // No active cell: the leftward slide must end and keep an empty image.
    auto blank = makeImage(40, 5).Prepare(false);
    EXPECT_TRUE(blank->IsEmpty());
    // A narrow print left of the margin can never reach it.
    TSample narrow = blockImage(40, 5, 0, 1, 1, 3);
    auto p = narrow.Prepare(false);
    EXPECT_EQ(p->GetRectUtile(tfTwice), narrow.GetRectUtile(tfTwice));
    // Margin 0 with Dir true slides to the last column within NbrCptX div 2 moves.
    TSample wide = blockImage(40, 5, 5, 1, 24, 3);
    auto r = wide.Prepare(true);
    EXPECT_EQ(r->GetRectUtile(tfTwice).Right, 39);
}

TEST_F(SampleTest, StreamLayoutAndRoundTrip) {
    TSample s = makeImage(48, 48, {{0, 0, 1}, {47, 47, 255}, {3, 9, 128}});
    s.DimCptY = 5.0f;
    const QByteArray full = streamOf(s, false);
    // One byte and four 16-bit words make 9 header bytes, followed by 48 * 48 = 2304 cells.
    ASSERT_EQ(full.size(), 2313);
    EXPECT_EQ(streamOf(s, true).size(), 2304);
    // The words are little-endian: columns, rows, then the two pitches in tenths. 0x30 is 48, 0x51
    // is 81 for 8.1, and 0x32 is 50 for 5.0.
    EXPECT_EQ(full.left(9), QByteArray::fromHex("01"
                                                "3000"
                                                "3000"
                                                "5100"
                                                "3200"));
    QBuffer in;
    in.setData(full);
    in.open(QIODevice::ReadOnly);
    TSample back;
    EXPECT_EQ(back.ReadFromStream(in), 1);
    EXPECT_EQ(back.NbrCptX, 48);
    EXPECT_EQ(back.NbrCptY, 48);
    EXPECT_FLOAT_EQ(back.DimCptX, 8.1f);
    EXPECT_FLOAT_EQ(back.DimCptY, 5.0f);
    EXPECT_EQ(back.Buffer, s.Buffer);
    EXPECT_EQ(streamOf(back, false), full);
}

TEST_F(SampleTest, PitchWordRoundsHalfToEven) {
    TSample s = makeImage(1, 1);
    s.DimCptX = 0.25f; // 2.5 tenths -> 2
    // 0.35f is stored slightly below 0.35, so ten times it in double stays under 3.5 and gives 3.
    // A product rounded to float would be exactly 3.5, and the tie would go to 4.
    s.DimCptY = 0.35f; // 3.5 tenths (3.4999998 in single) -> 3
    const QByteArray b = streamOf(s, false);
    // Offsets 5 and 7 are the low bytes of the pitch words, after the first byte and the two size
    // words.
    EXPECT_EQ(std::uint8_t(b[5]), 2);
    EXPECT_EQ(std::uint8_t(b[7]), 3);
}

struct CorruptCase {
    const char* name;
    friend void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }
    QByteArray bytes;
};
class CorruptStream : public SampleTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptStream, IsRefusedAndLeavesTheImage) {
    // The 77 marks the old content. A refused read must leave cells and size untouched, so the
    // stream has to be checked before the image is changed.
    TSample s = makeImage(2, 2, {{1, 1, 77}});
    const TSample before = s;
    QBuffer in;
    in.setData(GetParam().bytes);
    in.open(QIODevice::ReadOnly);
    EXPECT_THROW(s.ReadFromStream(in), StreamError);
    EXPECT_EQ(s.Buffer, before.Buffer);
    EXPECT_EQ(s.NbrCptX, 2);
}

// tooWide and tooTall declare 256 columns or rows and supply all 256 cells, so the size itself
// must cause the refusal. shortHeader has 5 of 9 header bytes, and shortCells 8 of 9 cells.
INSTANTIATE_TEST_SUITE_P(Sample, CorruptStream,
                         ::testing::Values(CorruptCase{"empty", QByteArray()},
                                           CorruptCase{"shortHeader", QByteArray::fromHex("0103000300")},
                                           CorruptCase{"tooWide", QByteArray::fromHex("01"
                                                                                      "0001"
                                                                                      "0100"
                                                                                      "5100"
                                                                                      "5100") +
                                                                      QByteArray(256, 1)},
                                           CorruptCase{"tooTall", QByteArray::fromHex("01"
                                                                                      "0100"
                                                                                      "0001"
                                                                                      "5100"
                                                                                      "5100") +
                                                                      QByteArray(256, 1)},
                                           CorruptCase{"shortCells", QByteArray::fromHex("01"
                                                                                         "0300"
                                                                                         "0300"
                                                                                         "5100"
                                                                                         "5100") +
                                                                         QByteArray(8, 1)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SampleTest, PartialReadSizesLikeTheReferenceAndKeepsWhatIsMissing) {
    TSample ref = makeImage(3, 2);
    // A pitch other than the 8.1 of makeImage shows that it is taken from the reference, since a
    // partial stream has no header to carry it.
    ref.DimCptX = 4;
    QBuffer in;
    in.setData(QByteArray::fromHex("0a0b0c0d"));
    in.open(QIODevice::ReadOnly);
    TSample s;
    // Four bytes arrive for six cells. Unlike ReadFromStream, this accepts the short input and the
    // last two cells stay 0.
    s.ReadFromStreamPartial(in, 1, ref);
    EXPECT_EQ(s.NbrCptX, 3);
    EXPECT_FLOAT_EQ(s.DimCptX, 4);
    EXPECT_EQ(s.Buffer, (std::vector<std::uint8_t>{10, 11, 12, 13, 0, 0}));
}

TEST_F(SampleTest, ExportMatrixFormats) {
    TSample s = makeImage(2, 1, {{0, 0, 3}, {1, 0, 200}});
    auto exported = [&](std::uint8_t fmt) {
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        s.ExportMatrix(out, fmt);
        return bytes;
    };
    // The cell of 3 is below the filter and is written as 0. A separator follows every value, the
    // last one included, before the line end.
    EXPECT_EQ(exported(fmDECIMAL), QByteArray("0,200,\r\r\n"));
    EXPECT_EQ(exported(fmDECIMAL_TAB), QByteArray("0\t200\t\r\r\n"));
    // This format writes one raw byte per cell, without separators or line end; 0xc8 is 200.
    EXPECT_EQ(exported(fmASCII), QByteArray::fromHex("00c8"));
}

TEST_F(SampleTest, BufferRoutines) {
    const std::uint8_t a[] = {0, 9, 3, 9, 1};
    std::uint8_t m = 1;
    int idx = -1;
    // The maximum 9 occurs at indexes 1 and 3, and the first is reported. Both outputs are
    // overwritten.
    MemMax(a, 5, m, idx);
    EXPECT_EQ(m, 9);
    EXPECT_EQ(idx, 1);
    const std::uint8_t zeros[] = {0, 0};
    // m still holds 9 from the call above, so a result of 0 shows that the search does not start
    // from the old value.
    MemMax(zeros, 2, m, idx);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(idx, 0);

    // Index 0 is never examined.
    const std::uint8_t c[] = {50, 6, 0, 7};
    // 6 and 7 pass the threshold 5, which makes two. The 50 at index 0 would be a third and turn
    // the next check true.
    EXPECT_TRUE(MemCheckValue(c, 4, 5, 2));
    EXPECT_FALSE(MemCheckValue(c, 4, 5, 3));

    const std::uint8_t imgs[] = {1, 10, 2, 11, 4, 12}; // three images of two cells
    std::uint8_t avg[2];
    // Images lie one after the other, so cell 0 averages 1, 2 and 4, and cell 1 averages 10, 11
    // and 12. The division drops the remainder.
    MemAverage(imgs, avg, 2, 3);
    EXPECT_EQ(avg[0], 2); // 7 div 3
    EXPECT_EQ(avg[1], 11);

    std::uint8_t cal[] = {100, 50, 1, 0};
    // The factor is the target over the largest cell, 200 / 100 = 2. It is returned, and the cells
    // are scaled in place.
    EXPECT_FLOAT_EQ(Calibrate(cal, 2, 2, 200), 2.0f);
    EXPECT_EQ(std::vector<std::uint8_t>(cal, cal + 4), (std::vector<std::uint8_t>{200, 100, 2, 0}));
    std::uint8_t half[] = {200, 5, 3};
    EXPECT_FLOAT_EQ(Calibrate(half, 3, 1, 100), 0.5f);
    EXPECT_EQ(std::vector<std::uint8_t>(half, half + 3), (std::vector<std::uint8_t>{100, 2, 2}))
        << "2.5 -> 2 and 1.5 -> 2, halves to even";
    std::uint8_t none[] = {0, 0};
    // A maximum of 0 would mean dividing by zero; a blank image gets the neutral factor 1 instead.
    EXPECT_FLOAT_EQ(Calibrate(none, 2, 1, 100), 1.0f);
}
} // namespace
