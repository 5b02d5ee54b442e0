#include "model/deflateparts.h"

#include "model/cores.h"
#include "model/texts.h"

#include <libdeflate.h>
#include <zlib.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// A payload of one part is compressed at zlib's default level, as it always was; the parts of
// a larger one at the fastest level (about 40 % less time for about 2 % more bytes).
constexpr int kDefaultLevel = 6;
constexpr int kPartLevel = 1;

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

using OwnedCompressor = std::unique_ptr<libdeflate_compressor, CompressorFree>;

// The compressor of a whole payload, one per thread that compresses one.
libdeflate_compressor& WholeCompressor() {
    thread_local OwnedCompressor whole(libdeflate_alloc_compressor(kDefaultLevel));
    if (!whole) throw std::bad_alloc();
    return *whole;
}

// The compressors of the parts, kept from one compression to the next (a thread takes one for
// the parts it compresses and gives it back), so that their tables are not made and their
// pages faulted in at each save.
std::mutex keptCompressorsLock;
std::vector<OwnedCompressor> keptCompressors;

class TPartCompressor {
public:
    TPartCompressor() {
        {
            const std::lock_guard<std::mutex> hold(keptCompressorsLock);
            if (!keptCompressors.empty()) {
                owned_ = std::move(keptCompressors.back());
                keptCompressors.pop_back();
            }
        }
        if (!owned_) owned_.reset(libdeflate_alloc_compressor(kPartLevel));
        if (!owned_) throw std::bad_alloc();
    }
    ~TPartCompressor() {
        const std::lock_guard<std::mutex> hold(keptCompressorsLock);
        try {
            keptCompressors.push_back(std::move(owned_));
        } catch (...) {
            // Not kept: freed with owned_.
        }
    }
    TPartCompressor(const TPartCompressor&) = delete;
    TPartCompressor& operator=(const TPartCompressor&) = delete;
    libdeflate_compressor& operator*() const { return *owned_; }

private:
    OwnedCompressor owned_;
};

// Room a part's slot keeps beyond libdeflate's bound: the empty stored block that follows a
// part that is not the last (at most one byte of its header, then four).
constexpr std::size_t kSlotSpare = 8;

// The room of one part's compressed bytes: libdeflate's bound (taken across its compressors)
// and kSlotSpare.
std::size_t PartSlot() {
    return libdeflate_deflate_compress_bound(nullptr, kDeflatePartSize) + kSlotSpare;
}

// The block boundaries of raw deflate data, found by reading its codes without writing what
// they stand for (no output, no window): the start of the final block, the bit where it
// ends, and the length of the data the blocks stand for.
struct BlockBounds {
    std::size_t lastStart = 0; // bit where the final block's header starts
    std::size_t endBit = 0;    // bit just after the final block's end-of-block code
    std::size_t length = 0;    // bytes the data inflates to
};

[[noreturn]] void Malformed() {
    throw std::runtime_error(TModelTx::tr("Une partie compressée ne se relit pas").toStdString());
}

class BitWalker {
public:
    BitWalker(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) { Refill(); }
    // At least 32 bits in the buffer (zeros past the end of the data).
    void Refill() {
        if (count_ < 32) Fill();
    }
    // At least 56 bits in the buffer. Past the end of the data the bits are zeros, counted so
    // that reading them is seen; data read well past its end is malformed.
    void Fill() {
        if (next_ + 8 <= size_) {
            std::uint64_t v;
            std::memcpy(&v, data_ + next_, 8);
            buffer_ |= v << count_;
            next_ += (63 - count_) >> 3;
            count_ |= 56;
            return;
        }
        if (next_ > size_ + 8) Malformed();
        while (count_ <= 56) {
            if (next_ < size_) buffer_ |= std::uint64_t(data_[next_]) << count_;
            ++next_;
            count_ += 8;
        }
    }
    std::uint32_t Peek() const { return std::uint32_t(buffer_); }
    // The bits at hand, the next one lowest.
    std::uint64_t Buffer() const { return buffer_; }
    void Skip(unsigned n) {
        buffer_ >>= n;
        count_ -= n;
    }
    std::uint32_t Bits(unsigned n) {
        Refill();
        const std::uint32_t v = std::uint32_t(buffer_) & ((1u << n) - 1);
        Skip(n);
        return v;
    }
    // Bit position in the data.
    std::size_t Pos() const { return next_ * 8 - count_; }
    bool Overrun() const { return Pos() > size_ * 8; }
    void AlignToByte() { Skip(count_ & 7); }
    // Skips whole bytes (the position is on a byte).
    void SkipBytes(std::size_t n) {
        const std::size_t to = Pos() / 8 + n;
        if (to > size_) Malformed();
        next_ = to;
        buffer_ = 0;
        count_ = 0;
        Refill();
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t next_ = 0; // next byte to load
    std::uint64_t buffer_ = 0;
    unsigned count_ = 0; // bits in the buffer
};

// Calls each(symbol, length, code in the stream's bit order) for the codes of at most maxBits
// bits of the canonical Huffman code of these code lengths.
template <class Each>
void ForEachCode(const std::uint8_t* lengths, unsigned count, unsigned maxBits, Each each) {
    unsigned perLength[16] = {};
    for (unsigned s = 0; s < count; ++s)
        ++perLength[lengths[s]];
    perLength[0] = 0;
    unsigned next[16] = {};
    for (unsigned l = 1, code = 0; l < 16; ++l) {
        code = (code + perLength[l - 1]) << 1;
        next[l] = code;
    }
    for (unsigned s = 0; s < count; ++s) {
        const unsigned l = lengths[s];
        if (!l) continue;
        const unsigned code = next[l]++;
        if (l > maxBits) continue;
        // The code's l bits in reverse order: its 16 bits reversed, then shifted down.
        unsigned r = code;
        r = (r & 0x5555u) << 1 | (r >> 1 & 0x5555u);
        r = (r & 0x3333u) << 2 | (r >> 2 & 0x3333u);
        r = (r & 0x0F0Fu) << 4 | (r >> 4 & 0x0F0Fu);
        r = (r & 0x00FFu) << 8 | (r >> 8 & 0x00FFu);
        each(s, l, r >> (16 - l));
    }
}

// A canonical Huffman code, decoded through a table indexed by the next kTableBits bits of
// the stream (deflate's bit order): an entry is symbol << 4 | code length, 0 for a code
// longer than the table, which is then decoded bit by bit from the counts of each length.
struct HuffmanTable {
    static constexpr unsigned kTableBits = 10;
    std::uint16_t entries[1u << kTableBits];
    std::uint16_t perLength[16];
    std::uint16_t sorted[320]; // symbols in code order
    unsigned bits = 0;         // table index width (at most kTableBits)

    void Build(const std::uint8_t* lengths, unsigned count) {
        std::fill(std::begin(perLength), std::end(perLength), std::uint16_t(0));
        for (unsigned s = 0; s < count; ++s)
            ++perLength[lengths[s]];
        perLength[0] = 0;
        unsigned longest = 0;
        int left = 1;
        for (unsigned l = 1; l < 16; ++l) {
            left = left * 2 - int(perLength[l]);
            if (left < 0) Malformed(); // more codes than the lengths allow
            if (perLength[l]) longest = l;
        }
        bits = std::min(longest, kTableBits);
        std::uint16_t offset[16] = {};
        for (unsigned l = 1; l < 15; ++l)
            offset[l + 1] = std::uint16_t(offset[l] + perLength[l]);
        for (unsigned s = 0; s < count; ++s)
            if (lengths[s]) sorted[offset[lengths[s]]++] = std::uint16_t(s);
        std::fill(entries, entries + (std::size_t(1) << bits), std::uint16_t(0));
        ForEachCode(lengths, count, bits, [&](unsigned s, unsigned l, unsigned code) {
            for (unsigned k = code; k < (1u << bits); k += 1u << l)
                entries[k] = std::uint16_t(s << 4 | l);
        });
    }
    // The next symbol; the caller has refilled the walker (32 bits at hand).
    unsigned Decode(BitWalker& in) const {
        const std::uint32_t peek = in.Peek();
        const std::uint16_t e = entries[peek & ((1u << bits) - 1)];
        if (e & 15) {
            in.Skip(e & 15);
            return e >> 4;
        }
        // A long code: canonical decoding, one bit at a time.
        int code = 0, first = 0, index = 0;
        for (unsigned l = 1; l < 16; ++l) {
            code |= int((peek >> (l - 1)) & 1u);
            const int n = perLength[l];
            if (code - n < first) {
                in.Skip(l);
                return sorted[index + (code - first)];
            }
            index += n;
            first = (first + n) << 1;
            code <<= 1;
        }
        Malformed();
    }
};

const std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
const std::uint8_t kLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Reads the code lengths of a block's Huffman codes (fixed or dynamic) into `lengths`
// (literal/length codes, then distance codes).
void ReadCodeLengths(BitWalker& in, unsigned type, std::uint8_t* lengths, unsigned& literals,
                     unsigned& distances) {
    if (type == 1) {
        literals = 288;
        distances = 32;
        std::fill(lengths, lengths + 144, std::uint8_t(8));
        std::fill(lengths + 144, lengths + 256, std::uint8_t(9));
        std::fill(lengths + 256, lengths + 280, std::uint8_t(7));
        std::fill(lengths + 280, lengths + 288, std::uint8_t(8));
        std::fill(lengths + 288, lengths + 320, std::uint8_t(5));
        return;
    }
    literals = in.Bits(5) + 257;
    distances = in.Bits(5) + 1;
    const unsigned codes = in.Bits(4) + 4;
    std::uint8_t codeLengths[19] = {};
    for (unsigned i = 0; i < codes; ++i)
        codeLengths[kLengthOrder[i]] = std::uint8_t(in.Bits(3));
    HuffmanTable table;
    table.Build(codeLengths, 19);
    const unsigned total = literals + distances;
    for (unsigned i = 0; i < total;) {
        in.Refill();
        const unsigned s = table.Decode(in);
        if (s < 16) {
            lengths[i++] = std::uint8_t(s);
            continue;
        }
        std::uint8_t value = 0;
        unsigned repeat;
        if (s == 16) {
            if (i == 0) Malformed();
            value = lengths[i - 1];
            repeat = 3 + in.Bits(2);
        } else if (s == 17) {
            repeat = 3 + in.Bits(3);
        } else {
            repeat = 11 + in.Bits(7);
        }
        if (i + repeat > total) Malformed();
        std::fill(lengths + i, lengths + i + repeat, value);
        i += repeat;
    }
    if (lengths[256] == 0) Malformed(); // no end-of-block code
}

// What the next bits of a block stand for, as far as walking it needs: one entry for each value
// of the next kWalkBits bits, with the bits taken (a code, and the extra bits of a match length
// or of a distance) and what they add to the length of the data. Two literals whose codes fit
// in those bits together are one entry. An entry of kind kSlow (a longer code, a length whose
// extra bits go past the table, the end of the block, a symbol that is not allowed) is
// decoded by HuffmanTable.
constexpr unsigned kWalkBits = 11;
constexpr std::uint32_t kWalkMask = (1u << kWalkBits) - 1;
enum : std::uint32_t { kSlow = 0, kLiterals = 1, kMatch = 2 };

constexpr std::uint32_t WalkEntry(std::uint32_t kind, unsigned bits, unsigned adds) {
    return bits | kind << 5 | adds << 8;
}
constexpr unsigned EntryBits(std::uint32_t e) {
    return e & 31;
}
constexpr std::uint32_t EntryKind(std::uint32_t e) {
    return (e >> 5) & 7;
}
constexpr unsigned EntryAdds(std::uint32_t e) {
    return e >> 8;
}

struct WalkTable {
    std::uint32_t entries[1u << kWalkBits];

    void Fill(unsigned code, unsigned length, std::uint32_t entry) {
        for (unsigned k = code; k <= kWalkMask; k += 1u << length)
            entries[k] = entry;
    }
    void BuildLiterals(const std::uint8_t* lengths, unsigned count) {
        std::fill(std::begin(entries), std::end(entries), WalkEntry(kSlow, 0, 0));
        ForEachCode(lengths, count, kWalkBits, [&](unsigned s, unsigned l, unsigned code) {
            if (s < 256) {
                Fill(code, l, WalkEntry(kLiterals, l, 1));
            } else if (s - 257 < 29) {
                const unsigned extra = kLengthExtra[s - 257];
                if (l + extra > kWalkBits) return;
                for (unsigned k = code; k <= kWalkMask; k += 1u << l)
                    entries[k] =
                        WalkEntry(kMatch, l + extra, kLengthBase[s - 257] + ((k >> l) & ((1u << extra) - 1)));
            }
        });
        // A literal, then another whose code fits in the bits left. The entries are taken
        // from the last down: the second literal's entry, at k >> bits of the first, comes
        // before k and is still that of a single code.
        for (unsigned k = kWalkMask + 1; k-- > 0;) {
            const std::uint32_t first = entries[k];
            if (EntryKind(first) != kLiterals) continue;
            const std::uint32_t second = entries[k >> EntryBits(first)];
            if (EntryKind(second) == kLiterals && EntryBits(first) + EntryBits(second) <= kWalkBits)
                entries[k] = WalkEntry(kLiterals, EntryBits(first) + EntryBits(second), 2);
        }
    }
    void BuildDistances(const std::uint8_t* lengths, unsigned count) {
        std::fill(std::begin(entries), std::end(entries), WalkEntry(kSlow, 0, 0));
        ForEachCode(lengths, count, kWalkBits, [&](unsigned s, unsigned l, unsigned code) {
            if (s < 30) Fill(code, l, WalkEntry(kMatch, l + kDistanceExtra[s], 0));
        });
    }
};

// A distance of a match, decoded code by code; its extra bits skipped.
void SkipDistance(BitWalker& in, const HuffmanTable& distance) {
    in.Refill();
    const unsigned d = distance.Decode(in);
    if (d >= 30) Malformed();
    in.Refill();
    in.Skip(kDistanceExtra[d]);
}

// The walk of one part's raw deflate data through its blocks, reading its codes without
// writing what they stand for (no output, no window), up to the end of its final block.
class TPartWalk {
public:
    TPartWalk(const std::uint8_t* data, std::size_t size) : in_(data, size) {}

    // Reads block headers, and stored blocks whole, up to the codes of the next Huffman
    // block (true), or to the end of the final block (false: the bounds are then complete).
    bool NextBlock() {
        for (;;) {
            start_ = in_.Pos();
            final_ = in_.Bits(1) != 0;
            const unsigned type = in_.Bits(2);
            if (type == 0) {
                in_.AlignToByte();
                const std::uint32_t len = in_.Bits(16), nlen = in_.Bits(16);
                if ((len ^ 0xFFFFu) != nlen) Malformed();
                in_.SkipBytes(len);
                bounds_.length += len;
                if (Ended()) return false;
                continue;
            }
            if (type == 3) Malformed();
            std::uint8_t lengths[320] = {};
            unsigned literals = 0, distances = 0;
            ReadCodeLengths(in_, type, lengths, literals, distances);
            literal_.Build(lengths, literals);
            distance_.Build(lengths + literals, distances);
            walkLiteral_.BuildLiterals(lengths, literals);
            walkDistance_.BuildDistances(lengths + literals, distances);
            return true;
        }
    }

    // The next entry of the block (a literal, two literals, or a match with its distance)
    // read through the tables on `w`, a copy of the walk's reader that the caller keeps in
    // registers, its bytes added to `length`; false, with nothing read, when the next code
    // is one for SlowCode (a long code, a length or distance whose extra bits go past the
    // tables, the end of the block). Both lookups come from the same bits at hand (11, then
    // 24 at most), with no branch between them: a literal's distance entry is read and not
    // used.
    bool FastCode(BitWalker& w, std::size_t& length) const {
        w.Fill();
        const std::uint64_t at = w.Buffer();
        const std::uint32_t e = walkLiteral_.entries[at & kWalkMask];
        const std::uint32_t d = walkDistance_.entries[(at >> EntryBits(e)) & kWalkMask];
        // Worked out with no branch, as whether a code is a literal or a match cannot be
        // foreseen.
        const std::uint32_t kind = EntryKind(e), match = kind >> 1;
        const std::uint32_t slow =
            std::uint32_t(kind == kSlow) | (match & std::uint32_t(EntryKind(d) == kSlow));
        if (slow) return false;
        w.Skip(EntryBits(e) + (EntryBits(d) & (0u - match)));
        length += EntryAdds(e);
        return true;
    }

    // The next code decoded code by code, on the walk's own reader; false once the final
    // block has ended.
    bool SlowCode() {
        in_.Refill();
        unsigned s = literal_.Decode(in_);
        if (s < 256) {
            ++bounds_.length;
            return true;
        }
        if (s == 256) return !Ended() && NextBlock();
        s -= 257;
        if (s >= 29) Malformed();
        bounds_.length += kLengthBase[s] + in_.Bits(kLengthExtra[s]);
        SkipDistance(in_, distance_);
        return true;
    }

    // Walks on to the end of the final block, from the codes of a block (`inBlock`) or from
    // its end.
    void Finish(bool inBlock) {
        while (inBlock) {
            BitWalker w = in_;
            std::size_t length = 0;
            while (FastCode(w, length)) {
            }
            in_ = w;
            bounds_.length += length;
            inBlock = SlowCode();
        }
    }

    // Walks two parts' data side by side: each one's codes are a chain of dependent
    // lookups, and taking one code of each in turn lets the processor follow both chains
    // at once.
    static void SideBySide(TPartWalk& a, TPartWalk& b) {
        bool inA = a.NextBlock(), inB = b.NextBlock();
        while (inA && inB) {
            BitWalker wa = a.in_, wb = b.in_;
            std::size_t lengthA = 0, lengthB = 0;
            bool aStopped = false;
            for (;;) {
                if (!a.FastCode(wa, lengthA)) {
                    aStopped = true;
                    break;
                }
                if (!b.FastCode(wb, lengthB)) break;
            }
            a.in_ = wa;
            b.in_ = wb;
            a.bounds_.length += lengthA;
            b.bounds_.length += lengthB;
            if (aStopped)
                inA = a.SlowCode();
            else
                inB = b.SlowCode();
        }
        a.Finish(inA);
        b.Finish(inB);
    }

    const BlockBounds& Bounds() const { return bounds_; }

private:
    // At the end of a block: true, with the bounds complete, if it was the final one.
    bool Ended() {
        if (in_.Overrun()) Malformed();
        if (!final_) return false;
        bounds_.lastStart = start_;
        bounds_.endBit = in_.Pos();
        return true;
    }

    BitWalker in_;
    BlockBounds bounds_;
    std::size_t start_ = 0; // bit where the current block's header starts
    bool final_ = false;    // the current block is the final one
    HuffmanTable literal_, distance_;
    WalkTable walkLiteral_, walkDistance_;
};

// Turns the raw deflate data `out` of one part (inflating to `expected` bytes, walked to
// `b`) into data that a following part can continue: the final-block mark of its last block
// is cleared and an empty stored block follows that block, ending on a byte; its new size.
std::size_t Unfinalise(std::uint8_t* out, const BlockBounds& b, std::size_t expected) {
    if (b.length != expected)
        throw std::runtime_error(
            TModelTx::tr("Une partie compressée se relit à une autre taille").toStdString());
    const std::size_t lastStart = b.lastStart, endBit = b.endBit;
    out[lastStart / 8] = std::uint8_t(out[lastStart / 8] & ~(1u << (lastStart % 8)));
    // The empty stored block: three zero bits (not final, stored), zeros up to the byte,
    // then LEN 0 and NLEN 0xFFFF.
    const std::size_t bitBytes = (endBit + 3 + 7) / 8;
    if (endBit % 8) out[endBit / 8] = std::uint8_t(out[endBit / 8] & ((1u << (endBit % 8)) - 1));
    for (std::size_t i = (endBit + 7) / 8; i < bitBytes; ++i)
        out[i] = 0;
    const std::uint8_t empty[4] = {0x00, 0x00, 0xFF, 0xFF};
    std::memcpy(out + bitBytes, empty, sizeof empty);
    return bitBytes + sizeof empty;
}

// Compresses one part into `out` (room for libdeflate's bound and kSlotSpare); its size.
std::size_t CompressPart(libdeflate_compressor& c, const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                         std::size_t room) {
    const std::size_t size = libdeflate_deflate_compress(&c, in, n, out, room - kSlotSpare);
    if (size == 0)
        throw std::runtime_error(
            TModelTx::tr("Compression des données de la mesure impossible").toStdString());
    return size;
}

// The work area of the parts: one is kept between calls (a call running meanwhile makes its
// own).
struct TWorkArea {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
};
std::mutex workAreaLock;
TWorkArea keptWorkArea;

TWorkArea TakeWorkArea(std::size_t size) {
    TWorkArea a;
    {
        const std::lock_guard<std::mutex> hold(workAreaLock);
        a = std::move(keptWorkArea);
        keptWorkArea = {};
    }
    if (a.size < size) a = {std::unique_ptr<std::uint8_t[]>(new std::uint8_t[size]), size};
    return a;
}

void GiveBackWorkArea(TWorkArea a) {
    const std::lock_guard<std::mutex> hold(workAreaLock);
    if (a.size > keptWorkArea.size) keptWorkArea = std::move(a);
}

QByteArray CompressWhole(const std::uint8_t* data, std::size_t size) {
    libdeflate_compressor& c = WholeCompressor();
    QByteArray out(qsizetype(libdeflate_zlib_compress_bound(&c, size)), Qt::Uninitialized);
    const std::size_t n = libdeflate_zlib_compress(&c, data, size, out.data(), std::size_t(out.size()));
    if (n == 0)
        throw std::runtime_error(
            TModelTx::tr("Compression des données de la mesure impossible").toStdString());
    out.truncate(qsizetype(n));
    return out;
}

} // namespace

namespace {

// Where the parts after the first start in data .. end - 1: after each empty stored block
// (00 00 FF FF; two never overlap), in order; at most `most` + 1 of them are looked for.
std::vector<const std::uint8_t*> AfterEmptyStoredBlocks(const std::uint8_t* data, const std::uint8_t* end,
                                                        std::size_t most) {
    std::vector<const std::uint8_t*> after;
    const std::uint8_t* p = data;
#ifdef __SSE2__
    // Sixteen places at a time: the four bytes from each compared at once.
    const __m128i zero = _mm_setzero_si128(), ff = _mm_set1_epi8(char(0xFF));
    const auto at = [](const std::uint8_t* q) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    };
    for (; end - p >= 19 && after.size() <= most; p += 16) {
        const __m128i hit =
            _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(at(p), zero), _mm_cmpeq_epi8(at(p + 1), zero)),
                          _mm_and_si128(_mm_cmpeq_epi8(at(p + 2), ff), _mm_cmpeq_epi8(at(p + 3), ff)));
        for (unsigned bits = unsigned(_mm_movemask_epi8(hit)); bits && after.size() <= most; bits &= bits - 1)
            after.push_back(p + __builtin_ctz(bits) + 4);
    }
#endif
    static constexpr char kEmptyStored[4] = {0x00, 0x00, char(0xFF), char(0xFF)};
    while (after.size() <= most) {
        const void* hit = memmem(p, std::size_t(end - p), kEmptyStored, sizeof kEmptyStored);
        if (!hit) break;
        p = static_cast<const std::uint8_t*>(hit) + sizeof kEmptyStored;
        after.push_back(p);
    }
    return after;
}

// Inflates the raw deflate data from..to, which must end on a block boundary (`open`: after an
// empty stored block, closed here by an empty final one) or with the final block, into
// exactly `size` bytes at `out`.
bool InflatePart(const std::uint8_t* from, const std::uint8_t* to, bool open, std::uint8_t* out,
                 std::size_t size) {
    thread_local std::vector<std::uint8_t> closed;
    const std::uint8_t* in = from;
    std::size_t n = std::size_t(to - from);
    if (open) {
        static constexpr std::uint8_t kFinalEmpty[5] = {0x01, 0x00, 0x00, 0xFF, 0xFF};
        closed.assign(from, to);
        closed.insert(closed.end(), std::begin(kFinalEmpty), std::end(kFinalEmpty));
        in = closed.data();
        n = closed.size();
    }
    std::size_t usedIn = 0, written = 0;
    return libdeflate_deflate_decompress_ex(&ThreadDecompressor(), in, n, out, size, &usedIn, &written) ==
               LIBDEFLATE_SUCCESS &&
           usedIn == n && written == size;
}

} // namespace

bool ZlibInflateParts(const std::uint8_t* data, std::size_t dataSize, std::uint8_t* out, std::size_t size,
                      unsigned threads, const TPartReady* ready) {
    const std::size_t count = (size + kDeflatePartSize - 1) / kDeflatePartSize;
    if (threads == 0) threads = std::min(UsableCores(), 8u);
    // One thread reads the parts one after the other only for `ready`, which then reads each
    // part while it is in the cache; otherwise one inflating in one go is as fast.
    if (count < 2 || (threads < 2 && !ready) || dataSize < 2 + 4 + count) return false;
    // The zlib header: deflate, a window of at most 32 KiB, no preset dictionary.
    if ((data[0] & 0x0F) != 8 || (data[0] >> 4) > 7 || (data[1] & 0x20) || ((data[0] << 8) | data[1]) % 31)
        return false;
    // Where the parts start: after the header, then after each empty stored block; one too
    // many or too few and the stream is not one of ours.
    const std::uint8_t* const end = data + dataSize - 4; // the Adler-32 follows
    std::vector<const std::uint8_t*> starts{data + 2};
    const std::vector<const std::uint8_t*> after = AfterEmptyStoredBlocks(data + 2, end, count - 1);
    if (after.size() != count - 1) return false;
    starts.insert(starts.end(), after.begin(), after.end());
    starts.push_back(end);

    std::vector<std::uint32_t> adlers(count);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&](unsigned thread) {
        for (std::size_t i; !failed && (i = next.fetch_add(1)) < count;) {
            try {
                const std::size_t n = std::min(kDeflatePartSize, size - i * kDeflatePartSize);
                std::uint8_t* const o = out + i * kDeflatePartSize;
                if (!InflatePart(starts[i], starts[i + 1], i + 1 < count, o, n)) {
                    failed = true;
                    return;
                }
                std::optional<std::uint32_t> adler;
                if (ready) adler = (*ready)(i * kDeflatePartSize, i * kDeflatePartSize + n, thread);
                adlers[i] = adler ? *adler : std::uint32_t(libdeflate_adler32(1, o, n));
            } catch (...) {
                failed = true;
            }
        }
    };
    const std::size_t helpers = std::min<std::size_t>(threads, count) - 1;
    std::vector<std::thread> pool;
    try {
        pool.reserve(helpers);
        for (std::size_t t = 0; t < helpers; ++t)
            pool.emplace_back(work, unsigned(t + 1));
    } catch (...) {
        failed = true; // no thread: the caller reads it in one go
    }
    work(0u);
    for (std::thread& t : pool)
        t.join();
    if (failed) return false;
    uLong adler = adlers[0];
    for (std::size_t i = 1; i < count; ++i)
        adler = adler32_combine(adler, adlers[i],
                                z_off_t(std::min(kDeflatePartSize, size - i * kDeflatePartSize)));
    const std::uint32_t stored = std::uint32_t(end[0]) << 24 | std::uint32_t(end[1]) << 16 |
                                 std::uint32_t(end[2]) << 8 | std::uint32_t(end[3]);
    return std::uint32_t(adler) == stored;
}

void ReserveDeflateRoom(std::size_t size) {
    const std::size_t count = (size + kDeflatePartSize - 1) / kDeflatePartSize;
    if (count <= 1) return;
    const std::size_t slot = PartSlot();
    TWorkArea area = TakeWorkArea(count * slot);
    std::memset(area.bytes.get(), 0, area.size); // its pages made resident now
    // A compressor for each thread the compression will use, each having compressed a part
    // once (its tables made resident), kept for it.
    const std::size_t threads = std::min<std::size_t>(std::min(UsableCores(), 8u), count);
    std::vector<TPartCompressor> compressors(threads);
    for (const TPartCompressor& c : compressors)
        (void)libdeflate_deflate_compress(&*c, area.bytes.get(), kDeflatePartSize,
                                          area.bytes.get() + kDeflatePartSize, slot);
    GiveBackWorkArea(std::move(area));
}

QByteArray ZlibCompressParts(const std::uint8_t* data, std::size_t size, unsigned threads,
                             std::atomic<std::size_t>* done) {
    const std::size_t count = std::max<std::size_t>((size + kDeflatePartSize - 1) / kDeflatePartSize, 1);
    if (count == 1) {
        QByteArray whole = CompressWhole(data, size);
        if (done) *done += size;
        return whole;
    }

    // Each part is compressed into its own slot of a work area (not initialised: only the
    // compressed bytes are written), kept from one call to the next so that its pages are
    // not new each time, and the parts are then copied together into the stored value.
    const std::size_t slot = PartSlot();
    TWorkArea area = TakeWorkArea(count * slot);
    std::uint8_t* const base = area.bytes.get();
    std::vector<std::size_t> sizes(count);
    std::vector<uLong> adlers(count);
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    if (threads == 0) threads = std::min(UsableCores(), 8u);
    const std::size_t workers = std::min<std::size_t>(threads, count);
    const auto length = [&](std::size_t i) {
        return std::min(kDeflatePartSize, size - i * kDeflatePartSize);
    };
    const auto work = [&] {
        std::optional<TPartCompressor> compressor;
        for (;;) {
            // A part, and while enough are left for the other threads a second one, whose
            // walk goes side by side with the first's.
            std::size_t parts[2] = {next.fetch_add(1), count};
            if (parts[0] >= count) return;
            if (count - parts[0] >= 2 * workers) parts[1] = next.fetch_add(1);
            const std::size_t taken = parts[1] < count ? 2 : 1;
            try {
                if (!compressor) compressor.emplace();
                for (std::size_t k = 0; k < taken; ++k) {
                    const std::size_t i = parts[k];
                    sizes[i] = CompressPart(**compressor, data + i * kDeflatePartSize, length(i),
                                            base + i * slot, slot);
                }
                // Every part but the last is left open for the next one.
                std::optional<TPartWalk> walks[2];
                for (std::size_t k = 0; k < taken; ++k)
                    if (parts[k] + 1 < count) walks[k].emplace(base + parts[k] * slot, sizes[parts[k]]);
                if (walks[0] && walks[1])
                    TPartWalk::SideBySide(*walks[0], *walks[1]);
                else
                    for (std::optional<TPartWalk>& w : walks)
                        if (w) w->Finish(w->NextBlock());
                for (std::size_t k = 0; k < taken; ++k) {
                    const std::size_t i = parts[k];
                    if (walks[k]) sizes[i] = Unfinalise(base + i * slot, walks[k]->Bounds(), length(i));
                    adlers[i] = libdeflate_adler32(1, data + i * kDeflatePartSize, length(i));
                    if (done) *done += length(i);
                }
            } catch (...) {
                const std::lock_guard<std::mutex> hold(failureLock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    const std::size_t helpers = workers - 1;
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    if (failure) std::rethrow_exception(failure);

    std::size_t total = 2 + 4;
    for (const std::size_t n : sizes)
        total += n;
    QByteArray out(qsizetype(total), Qt::Uninitialized);
    auto* o = reinterpret_cast<std::uint8_t*>(out.data());
    *o++ = 0x78; // deflate, 32 KiB window
    *o++ = 0x9C; // default level; header check
    uLong adler = adlers[0];
    for (std::size_t i = 0; i < count; ++i) {
        o = std::copy_n(base + i * slot, sizes[i], o);
        if (i > 0) {
            const std::size_t len = std::min(kDeflatePartSize, size - i * kDeflatePartSize);
            adler = adler32_combine(adler, adlers[i], z_off_t(len));
        }
    }
    for (int b = 3; b >= 0; --b)
        *o++ = std::uint8_t(adler >> (8 * b));
    GiveBackWorkArea(std::move(area));
    return out;
}

namespace {
struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
} // namespace

libdeflate_decompressor& ThreadDecompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> d(
        libdeflate_alloc_decompressor());
    if (!d) throw std::bad_alloc();
    return *d;
}
