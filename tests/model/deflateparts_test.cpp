// A zlib stream written from parts compressed side by side: zlib inflates it back in one go
// (all at once and in small steps), libdeflate's reader too, the bytes do not depend on the
// number of threads, one part is libdeflate's own single-call output, and the parts cost
// next to nothing in size.
#include "model/acquisition.h"
#include "model/deflateparts.h"
#include "zlibreader.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cmath>
#include <random>

namespace {

// Two feet swaying on 64 x 48 cells, frame after frame, as a posture recording's cells.
QByteArray PressureCells(std::size_t size) {
    QByteArray out(qsizetype(size), '\0');
    constexpr int kX = 64, kY = 48;
    for (std::size_t i = 0; i < size; ++i) {
        const int f = int(i / (kX * kY)), x = int(i % kX), y = int(i / kX % kY);
        const double cx = (x < 32 ? 20 : 44) + std::sin(f * 0.01) * 1.5, cy = 24 + std::cos(f * 0.013);
        const double dx = (x - cx) / 7.0, dy = (y - cy) / 18.0, r = dx * dx + dy * dy;
        if (r < 1.0) out[qsizetype(i)] = char(std::uint8_t(200 * (1.0 - r) + (x * y + f) % 7));
    }
    return out;
}

QByteArray Noise(std::size_t size) {
    std::mt19937 gen(7);
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    for (char& c : out)
        c = char(gen() & 0xFF);
    return out;
}

// zlib's reader fed 1000 bytes at a time into 777-byte outputs, to the end of the stream.
QByteArray ZlibInflateInSteps(const QByteArray& stored) {
    z_stream z{};
    EXPECT_EQ(inflateInit(&z), Z_OK);
    QByteArray out;
    char buf[777];
    int rc = Z_OK;
    qsizetype fed = 0;
    while (rc == Z_OK) {
        if (z.avail_in == 0 && fed < stored.size()) {
            const qsizetype n = std::min<qsizetype>(1000, stored.size() - fed);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.constData() + fed));
            z.avail_in = uInt(n);
            fed += n;
        }
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, qsizetype(sizeof buf - z.avail_out));
    }
    EXPECT_EQ(rc, Z_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u);
    EXPECT_EQ(fed, stored.size());
    inflateEnd(&z);
    return out;
}

QByteArray Compress(const QByteArray& in, unsigned threads) {
    return ZlibCompressParts(reinterpret_cast<const std::uint8_t*>(in.constData()), std::size_t(in.size()),
                             threads);
}

QByteArray SingleCall(const QByteArray& in, int level = 6) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    QByteArray out(qsizetype(libdeflate_zlib_compress_bound(c, std::size_t(in.size()))), '\0');
    out.truncate(qsizetype(libdeflate_zlib_compress(c, in.constData(), std::size_t(in.size()), out.data(),
                                                    std::size_t(out.size()))));
    libdeflate_free_compressor(c);
    return out;
}

// Data to compress, and what it is.
struct Case {
    const char* name;
    QByteArray data;
};

TEST(DeflateParts, ZlibAndLibdeflateReadEveryCutOfEveryKindOfData) {
    constexpr std::size_t P = kDeflatePartSize;
    const Case cases[] = {
        {"empty", {}},
        {"one byte", QByteArray(1, 'x')},
        {"one part less one byte", PressureCells(P - 1)},
        {"exactly one part", PressureCells(P)},
        {"one part and one byte", PressureCells(P + 1)},
        {"pressure cells, three parts and a bit", PressureCells(3 * P + 12345)},
        {"zeros, two parts", QByteArray(qsizetype(2 * P), '\0')},
        {"noise, two parts and a bit (stored blocks)", Noise(2 * P + 999)},
        {"noise then cells", Noise(P + 500) + PressureCells(P)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray stored = Compress(c.data, 3);
        ASSERT_GE(stored.size(), 6);
        EXPECT_EQ(std::uint8_t(stored[0]), 0x78);
        EXPECT_EQ(std::uint8_t(stored[1]), 0x9C);
        EXPECT_EQ(ZlibInflate(stored, c.data.size()), c.data);
        EXPECT_EQ(ZlibInflateInSteps(stored), c.data);
        EXPECT_EQ(TgAcquisition::Inflate(stored, c.data.size(), "m"), c.data);
        // The same bytes whatever the number of threads, each taking parts one or two at a
        // time.
        for (const unsigned threads : {1u, 2u, 8u})
            EXPECT_EQ(Compress(c.data, threads), stored) << threads << " threads";
        if (std::size_t(c.data.size()) <= P) {
            EXPECT_EQ(stored, SingleCall(c.data));
        }
    }
}

// The bit positions where zlib's reader finds the blocks of raw deflate data ending (after each
// end-of-block code, or a stored block's bytes), the last being the end of the final block.
std::vector<std::size_t> BlockEnds(const QByteArray& raw, std::size_t size) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    QByteArray out(qsizetype(size + 1), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
    z.avail_in = uInt(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    std::vector<std::size_t> ends;
    bool final = false;
    int rc = Z_OK;
    while ((rc = inflate(&z, Z_BLOCK)) == Z_OK)
        if (z.data_type & 128) {
            // At a boundary: the bits taken and not used are given back.
            ends.push_back(std::size_t(z.total_in) * 8 - std::size_t(z.data_type & 63));
            final = z.data_type & 64;
        }
    EXPECT_EQ(rc, Z_STREAM_END);
    EXPECT_TRUE(final);
    EXPECT_EQ(z.total_out, uLong(size));
    inflateEnd(&z);
    return ends;
}

// The stored bytes, written out from what the format says: a zlib header, then each 1 MiB part
// as libdeflate's own output at its fastest level, all but the last with the final mark of its
// last block cleared and an empty stored block after it (three zero bits, zeros to the byte,
// then 00 00 FF FF), where zlib's reader finds those blocks; then the Adler-32 of the whole.
QByteArray FromTheFormat(const QByteArray& in) {
    constexpr std::size_t P = kDeflatePartSize;
    libdeflate_compressor* c = libdeflate_alloc_compressor(1);
    QByteArray out("\x78\x9C", 2);
    for (std::size_t from = 0; from < std::size_t(in.size()); from += P) {
        const std::size_t n = std::min(P, std::size_t(in.size()) - from);
        QByteArray raw(qsizetype(libdeflate_deflate_compress_bound(c, n)), '\0');
        raw.truncate(qsizetype(
            libdeflate_deflate_compress(c, in.constData() + from, n, raw.data(), std::size_t(raw.size()))));
        if (from + n < std::size_t(in.size())) {
            const std::vector<std::size_t> ends = BlockEnds(raw, n);
            const std::size_t lastStart = ends.size() > 1 ? ends[ends.size() - 2] : 0, end = ends.back();
            raw[qsizetype(lastStart / 8)] =
                char(std::uint8_t(raw[qsizetype(lastStart / 8)]) & ~(1u << (lastStart % 8)));
            raw.resize(qsizetype((end + 3 + 7) / 8));
            if (end % 8)
                raw[qsizetype(end / 8)] =
                    char(std::uint8_t(raw[qsizetype(end / 8)]) & ((1u << (end % 8)) - 1));
            for (std::size_t i = (end + 7) / 8; i < std::size_t(raw.size()); ++i)
                raw[qsizetype(i)] = 0;
            raw.append("\x00\x00\xFF\xFF", 4);
        }
        out += raw;
    }
    libdeflate_free_compressor(c);
    const uLong adler = adler32(1, reinterpret_cast<const Bytef*>(in.constData()), uInt(in.size()));
    for (int b = 3; b >= 0; --b)
        out.append(char(std::uint8_t(adler >> (8 * b))));
    return out;
}

// What is stored for a payload of several parts is exactly what the format gives, for data
// whose parts end in blocks of every kind: Huffman blocks of pressure cells, stored blocks
// of noise, a part of zeros.
TEST(DeflateParts, StoredBytesAreThoseTheFormatGives) {
    constexpr std::size_t P = kDeflatePartSize;
    const Case cases[] = {
        {"pressure cells, three parts and a bit", PressureCells(3 * P + 12345)},
        {"zeros, then cells", QByteArray(qsizetype(P), '\0') + PressureCells(P + 7)},
        {"noise, then cells, then noise", Noise(P) + PressureCells(P) + Noise(777)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray ours = Compress(c.data, 1), expected = FromTheFormat(c.data);
        qsizetype at = 0;
        while (at < ours.size() && at < expected.size() && ours[at] == expected[at])
            ++at;
        EXPECT_EQ(ours.size(), expected.size());
        EXPECT_EQ(at, ours.size()) << "first difference at byte " << at;
    }
}

// zlib's own stream of `in` with a sync flush (an empty stored block) every `every` bytes of
// input: its blocks may refer to bytes before the flush, unlike the parts of ours.
QByteArray ZlibWithFlushes(const QByteArray& in, std::size_t every) {
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 1), Z_OK);
    QByteArray out(qsizetype(deflateBound(&z, uLong(in.size())) + in.size() / 1000 + 64), '\0');
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    for (std::size_t from = 0; from < std::size_t(in.size()); from += every) {
        const std::size_t n = std::min(every, std::size_t(in.size()) - from);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()) + from);
        z.avail_in = uInt(n);
        const bool last = from + n == std::size_t(in.size());
        EXPECT_EQ(deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH), last ? Z_STREAM_END : Z_OK);
    }
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

bool InflateParts(const QByteArray& stored, QByteArray& out, unsigned threads) {
    return ZlibInflateParts(reinterpret_cast<const std::uint8_t*>(stored.constData()),
                            std::size_t(stored.size()), reinterpret_cast<std::uint8_t*>(out.data()),
                            std::size_t(out.size()), threads);
}

// Our streams are read part by part on several threads into the bytes they were written
// from; any other stream, or one that does not inflate to the size asked, is left to the
// reading in one go, which gives the same bytes or the same error as before.
TEST(DeflateParts, PartsAreReadSideBySideOnlyWhenTheyAreOurs) {
    constexpr std::size_t P = kDeflatePartSize;
    // A last part of one byte puts the last part's start among the stream's last bytes.
    for (const std::size_t size : {2 * P + 1, 3 * P})
        for (const unsigned threads : {2u, 3u}) {
            const QByteArray in = PressureCells(size);
            QByteArray out(in.size(), '\0');
            EXPECT_TRUE(InflateParts(Compress(in, 2), out, threads)) << size << " " << threads;
            EXPECT_EQ(out, in) << size << " " << threads;
        }
    const QByteArray cells = PressureCells(5 * P + 4321);
    const QByteArray ours = Compress(cells, 2);
    for (const unsigned threads : {2u, 3u, 8u}) {
        QByteArray out(cells.size(), '\0');
        EXPECT_TRUE(InflateParts(ours, out, threads)) << threads;
        EXPECT_EQ(out, cells) << threads;
    }
    QByteArray out(cells.size(), '\0');
    EXPECT_FALSE(InflateParts(ours, out, 1)); // one thread: read in one go
    EXPECT_EQ(TgAcquisition::Inflate(ours, cells.size(), "m"), cells);

    struct Case {
        const char* name;
        QByteArray stored;
        qsizetype size;
    };
    QByteArray badAdler = ours;
    badAdler[badAdler.size() - 1] = char(badAdler[badAdler.size() - 1] ^ 1);
    QByteArray cutPart = ours;
    const qsizetype secondStart = cutPart.indexOf(QByteArray("\0\0\xff\xff", 4)) + 4;
    cutPart.remove(secondStart, 7); // the second part loses its first bytes
    const Case refused[] = {
        // Flushed where our parts end, but referring back across the flushes.
        {"zlib, flushed every part", ZlibWithFlushes(cells, P), cells.size()},
        {"zlib, flushed every half part", ZlibWithFlushes(cells, P / 2), cells.size()},
        {"zlib, one block", ZlibWithFlushes(cells, 8 * P), cells.size()},
        {"ours, one byte more asked", ours, cells.size() + 1},
        {"ours, one part less asked", ours, cells.size() - qsizetype(P)},
        {"ours, checksum changed", badAdler, cells.size()},
        {"ours, a part cut", cutPart, cells.size()},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        QByteArray into(c.size, '\0');
        EXPECT_FALSE(InflateParts(c.stored, into, 4));
    }
    // Read in one go: zlib's streams as they are, ours refused as before.
    EXPECT_EQ(TgAcquisition::Inflate(refused[0].stored, cells.size(), "m"), cells);
    EXPECT_EQ(TgAcquisition::Inflate(refused[1].stored, cells.size(), "m"), cells);
    EXPECT_THROW(TgAcquisition::Inflate(badAdler, cells.size(), "m"), PayloadError);
    EXPECT_THROW(TgAcquisition::Inflate(cutPart, cells.size(), "m"), PayloadError);
    EXPECT_THROW(TgAcquisition::Inflate(ours, cells.size() - 1, "m"), PayloadError);
}

// The parts are compressed at the fastest level: cutting costs less than half a percent over
// one call at that level, and the level less than 3 % over the default level.
TEST(DeflateParts, PartsCostLessThanHalfAPercentOfTheSize) {
    const QByteArray cells = PressureCells(6 * kDeflatePartSize);
    const QByteArray parts = Compress(cells, 0), whole = SingleCall(cells, 1), best = SingleCall(cells);
    EXPECT_LT(double(parts.size()), double(whole.size()) * 1.005) << parts.size() << " vs " << whole.size();
    EXPECT_LT(double(parts.size()), double(best.size()) * 1.03) << parts.size() << " vs " << best.size();
}

} // namespace
