/*
 * Holds one pressure image as a row-by-row array of one-byte cells and measures, moves, cuts,
 * turns, stores and exports it. Measurements read the cells in place; those that tell loaded from
 * unloaded cells compare them with the shared CurFilter, so changing that value changes their
 * results without touching the image. Center and Prepare build on Move, which first looks for
 * empty rows or columns with CheckRow and CheckCol and then lets shiftCells move the bytes. Both
 * full readers share one path: parse the nine-byte header, check that enough cells follow, and
 * only then replace the image. The Mem functions and Calibrate at the end work on bare byte arrays
 * and know nothing of TSample.
 */
#include "model/sample.h"

#include "model/payloadreader.h"
#include "model/rounding.h"
#include "model/texts.h"
#include "model/trace.h"

#include <QCoreApplication>
#include <QIODevice>
#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Pitches are stored in tenths, so one decimal survives a write and a read. The tie goes to the
// even number: 7.25 gives 72.5, stored as 72 and read back as 7.2. Values outside 0 to 6553.5 are
// clamped instead of wrapping in the 16-bit word.
std::uint16_t pitchWord(float dim) {
    const std::int64_t w = vantri::RoundHalfEven(double(dim) * 10.0);
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(w, 0, 0xFFFF));
}

// Low byte first, whatever the machine's own byte order. The casts through uint8_t matter where
// char is signed: a byte of 0xC8 would otherwise be extended to a negative number and spoil the
// high byte.
std::uint16_t readU16(const char* p) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(p[0]) |
                                      (static_cast<std::uint8_t>(p[1]) << 8));
}

void writeU16(char* p, std::uint16_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}

// A write that takes fewer bytes than asked counts as a failure and throws. A size of 0 writes
// nothing, so an image without cells passes.
void writeAll(QIODevice& dev, const char* data, qint64 size) {
    if (size > 0 && dev.write(data, size) != size)
        throw std::runtime_error(TModelTx::tr("Erreur d'écriture : %1").arg(dev.errorString()).toStdString());
}

// True when every index of the rectangle lies inside the image, so rows can be read directly.
bool insideImage(const TSample& s, const TRect& r) {
    // Right and Bottom are inclusive, hence the strict comparisons. An inverted rectangle can pass
    // this test: loops over it simply do nothing, but GetZone has to refuse it separately before
    // computing a width.
    return r.Left >= 0 && r.Top >= 0 && r.Right < s.NbrCptX && r.Bottom < s.NbrCptY;
}

} // namespace

void TSample::SetBuffer(std::uint16_t TailleX, std::uint16_t TailleY, float DimX, float DimY) {
    NbrCptX = TailleX;
    NbrCptY = TailleY;
    DimCptX = DimX;
    DimCptY = DimY;
    // One factor is widened before the product because two 16-bit sizes are multiplied as int,
    // which 65535 x 65535 would overflow.
    Buffer.resize(std::size_t(TailleX) * TailleY, 0);
}

// A negative coordinate turns into a number of 32768 or more. Only the combined index is compared
// with the buffer's size, so X has to be below NbrCptX to name a cell of row Y: X = NbrCptX is the
// first cell of row Y + 1.
std::uint8_t TSample::GetVal(std::int16_t X, std::int16_t Y) const {
    const std::size_t index =
        std::size_t(static_cast<std::uint16_t>(X)) + std::size_t(static_cast<std::uint16_t>(Y)) * NbrCptX;
    return index < Buffer.size() ? Buffer[index] : 0;
}

std::uint8_t TSample::getMax() const {
    std::uint8_t m = 0;
    for (std::uint8_t v : Buffer)
        m = std::max(m, v);
    return m;
}

// Counts cells at or above CurFilter, whereas CheckRow, CheckCol and GetRectUtile want cells
// strictly above it. With a filter of 5, a cell of 5 adds to the surface but does not make its row
// active.
int TSample::getSurface() const {
    const std::uint8_t f = CurFilter;
    int n = 0;
    for (std::uint8_t v : Buffer)
        n += (v >= f);
    return n;
}

// The halves meet at NbrCptX / 2 without overlapping, and an odd width gives its middle column to
// the right foot: with 5 columns the left foot has 0 and 1, the right foot 2 to 4. lastCol must
// use the same split.
int TSample::firstCol(TFoot Foot) const {
    return Foot == tfRight ? NbrCptX / 2 : 0;
}

int TSample::lastCol(TFoot Foot) const {
    return Foot == tfLeft ? NbrCptX / 2 - 1 : NbrCptX - 1;
}

// All four bounds are inclusive. An image without cells gives Right and Bottom of -1, over which
// the measuring loops do not run.
TRect TSample::FootRect(TFoot Foot) const {
    return TRect{firstCol(Foot), 0, lastCol(Foot), NbrCptY - 1};
}

bool TSample::CheckRow(TFoot Foot, std::uint16_t row) const {
    return CheckRow(Foot, row, CurFilter);
}

bool TSample::CheckRow(TFoot Foot, std::uint16_t row, std::uint8_t filter) const {
    // Rows past the end read as empty, which Move relies on when it probes beyond the image.
    if (row >= NbrCptY) return false;
    const std::uint8_t* p = Buffer.data() + std::size_t(row) * NbrCptX;
    for (int x = firstCol(Foot), last = lastCol(Foot); x <= last; ++x)
        if (p[x] > filter) return true;
    return false;
}

bool TSample::IsEmpty() const {
    const std::uint8_t f = CurFilter;
    const std::uint8_t* const p = Buffer.data();
    const std::size_t n = Buffer.size();
    // 64 cells at a time: their highest one, in a loop the compiler turns into vector maxima.
    std::size_t i = 0;
    // The threshold is tested once per block, not per cell, so the inner loop has no early exit to
    // hinder vectorising. The remaining 0 to 63 cells are tested singly by the loop below.
    for (; i + 64 <= n; i += 64) {
        std::uint8_t top = 0;
        for (std::size_t k = 0; k < 64; ++k)
            top = std::max(top, p[i + k]);
        if (top > f) return false;
    }
    for (; i < n; ++i)
        if (p[i] > f) return false;
    return true;
}

// endrow is clamped to the last row, which lets callers pass a large number such as 999 for "down
// to the bottom". A column outside the image, or a start below the end, reads as empty.
bool TSample::CheckCol(std::uint16_t col, std::uint16_t startrow, int endrow) const {
    if (endrow > NbrCptY - 1) endrow = NbrCptY - 1;
    if (endrow < startrow || col >= NbrCptX) return false;
    const std::uint8_t f = CurFilter;
    for (int r = startrow; r <= endrow; ++r)
        if (Buffer[col + std::size_t(r) * NbrCptX] > f) return true;
    return false;
}

// Bounds are inclusive. A half without any active cell gives the all-zero rectangle, the same
// result as a single active cell at (0, 0), so a caller that must tell them apart needs another
// test such as CheckRow.
TRect TSample::GetRectUtile(TFoot Foot) const {
    // One pass over the rows of the half: the first and last active row give Top and
    // Bottom; the leftmost and rightmost active cell of those rows give Left and Right.
    const int c0 = firstCol(Foot), c1 = lastCol(Foot);
    const std::uint8_t f = CurFilter;
    TRect r{};
    bool found = false;
    for (int y = 0; y < NbrCptY; ++y) {
        const std::uint8_t* p = Buffer.data() + std::size_t(y) * NbrCptX;
        int x0 = c0;
        while (x0 <= c1 && p[x0] <= f)
            ++x0;
        if (x0 > c1) continue;
        int x1 = c1;
        // Needs no lower bound: x0 is an active cell of this row, so the scan from the right stops
        // there at the latest.
        while (p[x1] <= f)
            --x1;
        if (!found) {
            r = TRect{x0, y, x1, y};
            found = true;
        } else {
            r.Left = std::min(r.Left, x0);
            r.Right = std::max(r.Right, x1);
            // Rows are visited downwards, so the latest active row is always the lowest, and Top
            // keeps the value set by the first one.
            r.Bottom = y;
        }
    }
    return r;
}

TPointF TSample::CalculeCdp(TFoot Foot) const {
    return CalculeCdp(FootRect(Foot));
}

// Sums the values and the values weighted by column and by row, then leaves the division to
// CentreOfPressure. Each cell weighs its full value: CurFilter plays no part, so cells below the
// threshold also pull the centre.
TPointF TSample::CalculeCdp(const TRect& Zone) const {
    std::int64_t s = 0, sx = 0, sy = 0;
    if (insideImage(*this, Zone)) {
        for (int y = Zone.Top; y <= Zone.Bottom; ++y) {
            const std::uint8_t* p = Buffer.data() + std::size_t(y) * NbrCptX;
            // Row totals stay in 32 bits for speed and are added to 64-bit sums after each row. At
            // 255 columns full of 255, rx reaches 255 x 32385 = 8258175, far below the limit; much
            // wider images would need wider row totals.
            std::uint32_t rs = 0, rx = 0;
            for (int x = Zone.Left; x <= Zone.Right; ++x) {
                rs += p[x];
                rx += std::uint32_t(x) * p[x];
            }
            s += rs;
            sx += rx;
            sy += std::int64_t(y) * rs;
        }
    } else {
        for (int y = Zone.Top; y <= Zone.Bottom; ++y)
            for (int x = Zone.Left; x <= Zone.Right; ++x) {
                const int v = GetVal(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
                s += v;
                sx += std::int64_t(x) * v;
                sy += std::int64_t(y) * v;
            }
    }
    return CentreOfPressure(s, sx, sy);
}

TPointF TSample::CalculeMax(const TRect& Zone) const {
    int best = 0, bx = 0, by = 0;
    const bool direct = insideImage(*this, Zone);
    for (int y = Zone.Top; y <= Zone.Bottom; ++y)
        for (int x = Zone.Left; x <= Zone.Right; ++x) {
            const int v = direct ? Buffer[x + std::size_t(y) * NbrCptX]
                                 : GetVal(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
            // The strict comparison keeps the first of several equal maxima, in order of rows and
            // then columns. Since best starts at 0, a rectangle of zeros gives (0, 0).
            if (v > best) {
                best = v;
                bx = x;
                by = y;
            }
        }
    return TPointF{float(bx), float(by)};
}

std::unique_ptr<TSample> TSample::GetZone(const TRect& Zone) const {
    if (!insideImage(*this, Zone) || Zone.Right < Zone.Left || Zone.Bottom < Zone.Top)
        throw std::out_of_range(
            TModelTx::tr("TSample.GetZone : rectangle en dehors de l'image").toStdString());
    auto z = std::make_unique<TSample>();
    const int w = Zone.Right - Zone.Left + 1, h = Zone.Bottom - Zone.Top + 1;
    z->SetBuffer(std::uint16_t(w), std::uint16_t(h), DimCptX, DimCptY);
    // Copied row by row because the two images have different widths: source rows are NbrCptX
    // bytes apart, those of the zone w bytes.
    for (int y = 0; y < h; ++y)
        std::memcpy(z->Buffer.data() + std::size_t(y) * w,
                    Buffer.data() + Zone.Left + std::size_t(Zone.Top + y) * NbrCptX, std::size_t(w));
    return z;
}

// Shifts without looking at what falls off the edge; Move has already limited n to the empty
// margin. The cells freed on the opposite side become 0: a row 0 2 3 4 moved left by one becomes 2
// 3 4 0.
void TSample::shiftCells(TDir Dir, int n) {
    if (Buffer.empty()) return; // an image without cells has nothing to move
    const std::size_t X = NbrCptX, Y = NbrCptY;
    // Comes before the pointer is taken, because the cells are about to be written through it.
    Buffer.Own();
    std::uint8_t* b = Buffer.data();
    if (Dir == tdLeft || Dir == tdRight) {
        // Capping the shift at the image's size keeps X - k from wrapping below zero; a larger
        // shift just clears everything. memmove is required since source and destination overlap.
        const std::size_t k = std::min<std::size_t>(std::size_t(n), X);
        for (std::size_t y = 0; y < Y; ++y) {
            std::uint8_t* row = b + y * X;
            if (Dir == tdLeft) {
                std::memmove(row, row + k, X - k);
                std::memset(row + X - k, 0, k);
            } else {
                std::memmove(row + k, row, X - k);
                std::memset(row, 0, k);
            }
        }
    } else {
        const std::size_t k = std::min<std::size_t>(std::size_t(n), Y);
        if (Dir == tdUp) {
            std::memmove(b, b + k * X, (Y - k) * X);
            std::memset(b + (Y - k) * X, 0, k * X);
        } else {
            std::memmove(b + k * X, b, (Y - k) * X);
            std::memset(b, 0, k * X);
        }
    }
}

// Returns the distance really moved, with the sign of the request. Asking for tdLeft by -3 with
// two empty columns on the right becomes tdRight by 3, stops at k = 2, shifts by 2 and returns -2.
// An image without active cells is never stopped, so it returns the full request.
int TSample::Move(TDir Dir, int Nbr, bool /*CheckEmpty*/) {
    int sign = 1;
    if (Nbr < 0) {
        // Indexed by the value of Dir, so its entries must follow the order of the TDir
        // enumeration.
        static constexpr TDir reversed[] = {tdRight, tdDown, tdLeft, tdUp};
        Dir = reversed[Dir];
        // INT_MIN has no positive counterpart in an int, so it is replaced by the largest one.
        Nbr = Nbr == INT_MIN ? INT_MAX : -Nbr;
        sign = -1;
    }
    // The move is limited to the empty margin on the side the image moves towards.
    for (int k = 0; k < Nbr; ++k) {
        bool active = false;
        switch (Dir) {
        case tdLeft:
            active = CheckCol(std::uint16_t(k), 0, 999);
            break;
        case tdRight:
            // The test on k comes first: beyond the width, NbrCptX - 1 - k is negative and would
            // wrap to a large column number.
            active = k < NbrCptX && CheckCol(std::uint16_t(NbrCptX - 1 - k), 0, 999);
            break;
        case tdUp:
            active = CheckRow(tfTwice, std::uint16_t(std::min(k, 0xFFFF)));
            break;
        case tdDown:
            active = k < NbrCptY && CheckRow(tfTwice, std::uint16_t(NbrCptY - 1 - k));
            break;
        }
        if (active) {
            Nbr = k;
            break;
        }
        if (k >= std::max<int>(NbrCptX, NbrCptY)) break; // past the image: the rest is empty too
    }
    if (Nbr > 0) shiftCells(Dir, Nbr);
    return sign * Nbr;
}

void TSample::Center(bool Horizontal, bool Vertical) {
    const TRect r = GetRectUtile(tfTwice);
    // Positive means to the right, while yShift below is positive upwards, hence the opposite
    // subtractions. With 64 columns and activity from 10 to 20, the shift is 31 - 15 = 16 to the
    // right. Negative values are left to Move, which reverses the direction.
    const int xShift = Horizontal ? (NbrCptX - 1) / 2 - (r.Left + r.Right) / 2 : 0;
    const int yShift = Vertical ? (r.Top + r.Bottom) / 2 - (NbrCptY - 1) / 2 : 0;
    if (xShift != 0) Move(tdRight, xShift);
    if (yShift != 0) Move(tdUp, yShift);
}

// Keeps nbX columns from debX, or from the first active column when debX is -1, with one column
// before it where there is one. The height is unchanged.
void TSample::Crop(int debX, int nbX) {
    if (nbX < 0 || nbX > NbrCptX)
        throw std::invalid_argument(
            TModelTx::tr("TSample.Crop : plus de colonnes que l'image n'en a").toStdString());
    int start = debX == -1 ? GetRectUtile(tfTwice).Left : debX;
    if (start > 0) --start; // one column of margin
    // Too few columns on the right pull the start back, so the cut is always full width: with 64
    // columns, debX 50 and nbX 20, the start goes from 49 to 44.
    if (NbrCptX - start < nbX) start = NbrCptX - nbX;
    start = std::max(start, 0);
    std::vector<std::uint8_t> cut(std::size_t(nbX) * NbrCptY);
    for (int y = 0; y < NbrCptY; ++y)
        std::memcpy(cut.data() + std::size_t(y) * nbX, Buffer.data() + start + std::size_t(y) * NbrCptX,
                    std::size_t(nbX));
    Buffer = std::move(cut);
    // Set last, because the copy above still steps through the old rows with the old width.
    NbrCptX = std::uint16_t(nbX);
}

void TSample::Mirror() {
    const std::ptrdiff_t w = NbrCptX;
    for (std::ptrdiff_t r = 0; r < NbrCptY && (r + 1) * w <= std::ptrdiff_t(Buffer.size()); ++r)
        std::reverse(Buffer.begin() + r * w, Buffer.begin() + (r + 1) * w);
}

void TSample::Rotate(bool Right) {
    // The rotation helpers take their sizes as 8-bit numbers, so a larger size would be truncated
    // by the casts below.
    if (NbrCptX > kMaxCells || NbrCptY > kMaxCells)
        throw std::invalid_argument(
            TModelTx::tr("TSample.Rotate : plus de 255 lignes ou colonnes").toStdString());
    std::vector<std::uint8_t> turned(Buffer.size());
    if (Right)
        MemRotateRight(Buffer.data(), turned.data(), std::uint8_t(NbrCptX), std::uint8_t(NbrCptY));
    else
        MemRotateLeft(Buffer.data(), turned.data(), std::uint8_t(NbrCptX), std::uint8_t(NbrCptY));
    Buffer = std::move(turned);
    std::swap(NbrCptX, NbrCptY);
}

// Works on a copy and leaves this image as it is. The active area is slid towards the left, or the
// right when Dir is true, to sit with equal margins in that half of the image.
std::unique_ptr<TSample> TSample::Prepare(bool Dir) const {
    auto copy = std::make_unique<TSample>(*this);
    int col = NbrCptX;
    for (int c = 0; c < NbrCptX; ++c)
        if (CheckCol(std::uint16_t(c), 0, 999)) {
            col = c;
            break;
        }
    int col2 = col;
    for (int c = NbrCptX - 1; c >= col + 1; --c)
        if (CheckCol(std::uint16_t(c), 0, 999)) {
            col2 = c;
            break;
        }
    const int w = col2 - col + 1;
    // Half the width left over in one half of the image. With 64 columns and activity from 30 to
    // 39, w is 10 and the margin (32 - 10) / 2 = 11: sliding left stops once column 11 is active,
    // 19 moves later. An area clearly wider than the half gives a negative number, replaced by 1.
    int margin = (NbrCptX / 2 - w) / 2;
    if (margin < 0) margin = 1;
    if (!Dir) {
        // Slides left until the first active column reaches the margin. It also stops when
        // nothing can move any more (active cells on column 0) and after at most NbrCptX
        // moves (an image without active cells), so it ends for every image.
        for (int i = 0; i < NbrCptX && !copy->CheckCol(std::uint16_t(margin), 0, 999); ++i)
            if (copy->Move(tdLeft, 1) == 0) break;
    } else {
        // Column NbrCptX - margin lies outside the image when margin is 0: it reads as empty,
        // so the copy then slides until its active area reaches the last column.
        for (int i = 0; i < NbrCptX / 2 && !copy->CheckCol(std::uint16_t(NbrCptX - margin), 0, 999); ++i)
            copy->Move(tdRight, 1);
    }
    return copy;
}

// The partial form holds the cells alone, so reading it back takes a reference image for the sizes
// and pitches. The full form puts nine bytes before them: a version of 1, then columns, rows and
// both pitches as 16-bit words.
void TSample::WriteToStream(QIODevice& S, bool Partial) const {
    if (!Partial) {
        char head[kSampleHeaderSize];
        head[0] = 1;
        writeU16(head + 1, NbrCptX);
        writeU16(head + 3, NbrCptY);
        writeU16(head + 5, pitchWord(DimCptX));
        writeU16(head + 7, pitchWord(DimCptY));
        writeAll(S, head, kSampleHeaderSize);
    }
    writeAll(S, reinterpret_cast<const char*>(Buffer.data()), qint64(Buffer.size()));
}

namespace {

// The full form's header; throws StreamError when it is short or declares more than 255 rows
// or columns.
struct ImageHeader {
    std::uint8_t version = 0;
    std::uint16_t x = 0, y = 0;
    float dimX = 0, dimY = 0;
    std::size_t cells() const { return std::size_t(x) * y; }
};

// got is the count the read returned, negative on a device error; anything but nine bytes is
// refused before the fields are used. The size limit also bounds what the readers allocate, at
// most 255 x 255 = 65025 cells. The version is passed on without being judged.
ImageHeader parseHeader(const char* head, qint64 got) {
    if (got != kSampleHeaderSize)
        throw StreamError(TModelTx::tr("Image : en-tête incomplet (%1 octets sur 9)")
                              .arg(std::max<qint64>(got, 0))
                              .toStdString());
    ImageHeader h;
    h.version = static_cast<std::uint8_t>(head[0]);
    h.x = readU16(head + 1);
    h.y = readU16(head + 3);
    if (h.x > kMaxCells || h.y > kMaxCells)
        throw StreamError(
            TModelTx::tr("Image : taille de %1 x %2, plus de 255 x 255").arg(h.x).arg(h.y).toStdString());
    h.dimX = float(readU16(head + 5) / 10.0);
    h.dimY = float(readU16(head + 7) / 10.0);
    return h;
}

// Only a shortage is an error; bytes beyond the cells may belong to whatever follows. A negative
// count, from a failed read, is reported as 0.
void checkCells(const ImageHeader& h, qint64 there) {
    if (there < qint64(h.cells()))
        throw StreamError(
            TModelTx::tr("Image : une image de %1 x %2 demande %3 octets de cellules, %4 suivent")
                .arg(h.x)
                .arg(h.y)
                .arg(h.cells())
                .arg(std::max<qint64>(there, 0))
                .toStdString());
}

} // namespace

void TSample::setFromHeader(std::uint16_t x, std::uint16_t y, float dimX, float dimY, CellBuffer cells) {
    NbrCptX = x;
    NbrCptY = y;
    DimCptX = dimX;
    DimCptY = dimY;
    Buffer = std::move(cells);
}

std::uint8_t TSample::ReadFromStream(QIODevice& S) {
    char head[kSampleHeaderSize];
    const ImageHeader h = parseHeader(head, S.read(head, kSampleHeaderSize));
    std::vector<std::uint8_t> data(h.cells());
    const qint64 read = h.cells() ? S.read(reinterpret_cast<char*>(data.data()), qint64(h.cells())) : 0;
    checkCells(h, read);
    // Reached only when header and cells are complete, so a StreamError leaves the image with its
    // former content, though the device has advanced.
    setFromHeader(h.x, h.y, h.dimX, h.dimY, std::move(data));
    return h.version;
}

std::uint8_t TSample::ReadFromPayload(PayloadReader& R) {
    char head[kSampleHeaderSize];
    const ImageHeader h = parseHeader(head, qint64(R.Read(head, kSampleHeaderSize)));
    // The count is checked before the cells are asked for, as R.Cells below is given the header's
    // size.
    checkCells(h, qint64(R.Left()));
    setFromHeader(h.x, h.y, h.dimX, h.dimY, R.Cells(h.cells()));
    return h.version;
}

// The sizes must come from RefSample because the partial form carries none; it has to match the
// image that was written, or the following reads start at the wrong byte.
void TSample::ReadFromStreamPartial(QIODevice& S, std::uint8_t /*FileVersion*/, const TSample& RefSample) {
    SetBuffer(RefSample.NbrCptX, RefSample.NbrCptY, RefSample.DimCptX, RefSample.DimCptY);
    if (!Buffer.empty()) S.read(reinterpret_cast<char*>(Buffer.data()), qint64(Buffer.size()));
}

// Cells below CurFilter are written as 0, those equal to it keep their value. In the two text
// formats a separator follows each value, the last included: with a filter of 5, the cells 3 5 9
// give "0,5,9,". Other formats write raw bytes without separators or line ends.
void TSample::ExportMatrix(QIODevice& F, std::uint8_t exFormat) const {
    const std::uint8_t f = CurFilter;
    QByteArray line;
    for (int y = 0; y < NbrCptY; ++y) {
        line.clear();
        for (int x = 0; x < NbrCptX; ++x) {
            std::uint8_t v = Buffer[x + std::size_t(y) * NbrCptX];
            if (v < f) v = 0;
            if (exFormat == fmDECIMAL) {
                line += QByteArray::number(v);
                line += ',';
            } else if (exFormat == fmDECIMAL_TAB) {
                line += QByteArray::number(v);
                line += '\t';
            } else {
                line += static_cast<char>(v);
            }
        }
        if (exFormat == fmDECIMAL || exFormat == fmDECIMAL_TAB) line += "\r\r\n";
        writeAll(F, line.constData(), line.size());
    }
}

void TSample::display() const {
    outstring(QString(26, QLatin1Char('-')));
    for (int y = 0; y < NbrCptY; ++y) {
        QString line(NbrCptX, QLatin1Char(' '));
        for (int x = 0; x < NbrCptX; ++x)
            if (AtOrAboveFilter(Buffer[x + std::size_t(y) * NbrCptX])) line[x] = QLatin1Char('x');
        outstring(line);
    }
}

// Finds the highest value first, then its first position, so ties give the lowest index. A maximum
// of 0, or a Size of 0, returns Index 0 before memchr; past that point the value is known to be
// present and memchr cannot return null.
void MemMax(const std::uint8_t* buffer, int Size, std::uint8_t& ValMax, int& Index) {
    std::uint8_t m = 0;
    for (int i = 0; i < Size; ++i)
        m = std::max(m, buffer[i]);
    ValMax = m;
    Index = 0;
    if (m == 0) return;
    Index = int(static_cast<const std::uint8_t*>(std::memchr(buffer, m, std::size_t(Size))) - buffer);
}

// Scans from the last cell down to index 1 and stops once NbValue cells above minvalue are found.
// An NbValue of 0 is true without reading anything.
bool MemCheckValue(const std::uint8_t* Srce, int Size, std::uint8_t minvalue, std::uint8_t NbValue) {
    int found = 0;
    for (int i = Size - 1; i >= 1 && found < NbValue; --i)
        if (Srce[i] > minvalue) ++found;
    return found >= NbValue;
}

// The images lie one after another, so cell m of image n is at m + n * Size. The mean is truncated
// (5 and 6 give 5), and the sum fits 32 bits even for 65535 images of 255. With no image, Dest is
// left untouched.
void MemAverage(const std::uint8_t* Srce, std::uint8_t* Dest, int Size, std::uint16_t NbImg) {
    if (NbImg == 0) return;
    for (int m = 0; m < Size; ++m) {
        std::uint32_t sum = 0;
        for (int n = 0; n < NbImg; ++n)
            sum += Srce[m + std::size_t(n) * Size];
        Dest[m] = static_cast<std::uint8_t>(sum / NbImg);
    }
}

// Scales all the images by one common factor, so that their highest cell becomes Level and their
// proportions hold. With Level 200 and a highest cell of 160 the factor is 1.25: 100 becomes 125,
// and 50 becomes 62.5, rounded to the even 62. Images without any load are left alone and return
// 1, which also avoids dividing by zero.
float Calibrate(std::uint8_t* Buffer, int dimImg, int nbImg, std::uint8_t Level) {
    const int size = dimImg * nbImg;
    std::uint8_t highest = 0;
    int index = 0;
    if (size > 0) MemMax(Buffer, size, highest, index);
    if (highest == 0) return 1;
    const float factor = float(double(Level) / double(highest));
    for (int i = 0; i < size; ++i) {
        const std::int64_t v = vantri::RoundHalfEven(double(Buffer[i]) * double(factor));
        Buffer[i] = static_cast<std::uint8_t>(std::min<std::int64_t>(v, 255));
    }
    return factor;
}

// The result is SizeY wide and SizeX high: each source column becomes a row, read from the bottom
// up. Rows 1 2 3 and 4 5 6 become 4 1, 5 2 and 6 3. Srce and Dest must not overlap, as cells are
// written before others are read.
void MemRotateRight(const std::uint8_t* Srce, std::uint8_t* Dest, std::uint8_t SizeX, std::uint8_t SizeY) {
    for (int y = 0; y < SizeY; ++y)
        for (int x = 0; x < SizeX; ++x)
            Dest[x * SizeY + (SizeY - 1 - y)] = Srce[x + y * SizeX];
}

// The mirror case: the last source column becomes the first row, read from the top down, so rows 1
// 2 3 and 4 5 6 become 3 6, 2 5 and 1 4.
void MemRotateLeft(const std::uint8_t* Srce, std::uint8_t* Dest, std::uint8_t SizeX, std::uint8_t SizeY) {
    for (int y = 0; y < SizeY; ++y)
        for (int x = 0; x < SizeX; ++x)
            Dest[y + SizeY * (SizeX - 1 - x)] = Srce[x + y * SizeX];
}
