#include "model/deflateparts.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kDefaultLevel = 6; // zlib's default level, which the stored form keeps

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

libdeflate_compressor& Compressor() {
    thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> c(
        libdeflate_alloc_compressor(kDefaultLevel));
    if (!c) throw std::bad_alloc();
    return *c;
}

struct Part {
    std::vector<std::uint8_t> bytes; // raw deflate data of the part
    std::uint32_t adler = 1;         // Adler-32 of the part's input
};

// Turns the raw deflate data `out` of one part (inflating to `expected` bytes) into data that
// a following part can continue: the final-block mark of its last block is cleared and an
// empty stored block follows that block, ending on a byte. The block boundaries are found by
// zlib's own inflation, block by block.
void Unfinalise(std::vector<std::uint8_t>& out, std::size_t expected) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) throw std::runtime_error("Cannot start checking a compressed part");
    const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, inflateEnd);
    thread_local std::vector<std::uint8_t> scratch;
    scratch.resize(std::max<std::size_t>(expected, 1));
    z.next_in = out.data();
    z.avail_in = static_cast<uInt>(out.size());
    std::size_t produced = 0, lastStart = 0, endBit = 0;
    for (;;) {
        z.next_out = scratch.data();
        z.avail_out = static_cast<uInt>(scratch.size());
        const int rc = inflate(&z, Z_BLOCK);
        produced += scratch.size() - z.avail_out;
        if (rc != Z_OK) throw std::runtime_error("A compressed part does not read back");
        if (z.data_type & 128) { // at a block boundary
            const std::size_t at = (out.size() - z.avail_in) * 8 - std::size_t(z.data_type & 7);
            if (z.data_type & 64) { // the final block has just ended
                endBit = at;
                break;
            }
            lastStart = at;
        }
    }
    if (produced != expected) throw std::runtime_error("A compressed part reads back at another size");
    out[lastStart / 8] = std::uint8_t(out[lastStart / 8] & ~(1u << (lastStart % 8)));
    // The empty stored block: three zero bits (not final, stored), zeros up to the byte,
    // then LEN 0 and NLEN 0xFFFF.
    const std::size_t bitBytes = (endBit + 3 + 7) / 8;
    out.resize(bitBytes, 0);
    if (endBit % 8) out[endBit / 8] = std::uint8_t(out[endBit / 8] & ((1u << (endBit % 8)) - 1));
    for (std::size_t i = (endBit + 7) / 8; i < bitBytes; ++i)
        out[i] = 0;
    out.insert(out.end(), {0x00, 0x00, 0xFF, 0xFF});
}

Part CompressPart(const std::uint8_t* in, std::size_t n, bool last) {
    libdeflate_compressor& c = Compressor();
    Part p;
    p.bytes.resize(libdeflate_deflate_compress_bound(&c, n));
    const std::size_t size = libdeflate_deflate_compress(&c, in, n, p.bytes.data(), p.bytes.size());
    if (size == 0) throw std::runtime_error("Cannot compress the measurement payload");
    p.bytes.resize(size);
    if (!last) Unfinalise(p.bytes, n);
    p.adler = libdeflate_adler32(1, in, n);
    return p;
}

QByteArray CompressWhole(const std::uint8_t* data, std::size_t size) {
    libdeflate_compressor& c = Compressor();
    QByteArray out(qsizetype(libdeflate_zlib_compress_bound(&c, size)), Qt::Uninitialized);
    const std::size_t n = libdeflate_zlib_compress(&c, data, size, out.data(), std::size_t(out.size()));
    if (n == 0) throw std::runtime_error("Cannot compress the measurement payload");
    out.truncate(qsizetype(n));
    return out;
}

} // namespace

QByteArray ZlibCompressParts(const std::uint8_t* data, std::size_t size, unsigned threads) {
    const std::size_t count = std::max<std::size_t>((size + kDeflatePartSize - 1) / kDeflatePartSize, 1);
    if (count == 1) return CompressWhole(data, size);

    std::vector<Part> parts(count);
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            try {
                const std::size_t from = i * kDeflatePartSize;
                parts[i] = CompressPart(data + from, std::min(kDeflatePartSize, size - from), i + 1 == count);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(failureLock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    const std::size_t helpers = std::min<std::size_t>(threads, count) - 1;
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    if (failure) std::rethrow_exception(failure);

    std::size_t total = 2 + 4;
    for (const Part& p : parts)
        total += p.bytes.size();
    QByteArray out(qsizetype(total), Qt::Uninitialized);
    auto* o = reinterpret_cast<std::uint8_t*>(out.data());
    *o++ = 0x78; // deflate, 32 KiB window
    *o++ = 0x9C; // default level; header check
    uLong adler = parts[0].adler;
    for (std::size_t i = 0; i < count; ++i) {
        o = std::copy(parts[i].bytes.begin(), parts[i].bytes.end(), o);
        if (i > 0) {
            const std::size_t len = std::min(kDeflatePartSize, size - i * kDeflatePartSize);
            adler = adler32_combine(adler, parts[i].adler, z_off_t(len));
        }
    }
    for (int b = 3; b >= 0; --b)
        *o++ = std::uint8_t(adler >> (8 * b));
    return out;
}
