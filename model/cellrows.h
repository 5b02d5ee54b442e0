#pragma once
// Reading rows of cells (one byte each) quickly: the first and last non-zero cell, and the
// cells a treadmill's track keeps of a row with the sums a centre of pressure is made of.

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace cellrows {

#ifdef __SSE2__
// The highest of sixteen bytes.
inline std::uint8_t MaxByte(__m128i v) {
    v = _mm_max_epu8(v, _mm_srli_si128(v, 8));
    v = _mm_max_epu8(v, _mm_srli_si128(v, 4));
    v = _mm_max_epu8(v, _mm_srli_si128(v, 2));
    v = _mm_max_epu8(v, _mm_srli_si128(v, 1));
    return std::uint8_t(_mm_cvtsi128_si32(v) & 0xFF);
}

// The sum of two 64-bit lanes (sums of _mm_sad_epu8), below 2^32.
inline std::uint32_t Sum64(__m128i v) {
    return std::uint32_t(_mm_cvtsi128_si32(v)) + std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
}

// The sum of four 32-bit lanes.
inline std::uint32_t Sum32(__m128i v) {
    v = _mm_add_epi32(v, _mm_srli_si128(v, 8));
    v = _mm_add_epi32(v, _mm_srli_si128(v, 4));
    return std::uint32_t(_mm_cvtsi128_si32(v));
}

// sumX plus each of the sixteen cells v of columns x .. x + 15 times its column (values and
// columns below 256: each product and each pair of them fits in a 32-bit lane).
inline __m128i AddColumnTimesValue(__m128i sumX, __m128i v, int x) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i xs = _mm_add_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), _mm_set1_epi16(std::int16_t(x)));
    sumX = _mm_add_epi32(sumX, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), xs));
    return _mm_add_epi32(sumX,
                         _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), _mm_add_epi16(xs, _mm_set1_epi16(8))));
}
#endif

// First non-zero byte of p[0 .. n - 1], -1 when all are zero; sixteen bytes at a time over the
// zero runs.
inline int FirstNonZero(const std::uint8_t* p, int n) {
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const unsigned nonZero = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), zero))) &
                                 0xFFFFu;
        if (nonZero) return i + __builtin_ctz(nonZero);
    }
#endif
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w) break;
    }
    for (; i < n; ++i)
        if (p[i]) return i;
    return -1;
}

// Last non-zero byte of p[0 .. n - 1], -1 when all are zero.
inline int LastNonZero(const std::uint8_t* p, int n) {
    int i = n;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; i >= 16; i -= 16) {
        const unsigned nonZero = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 16)), zero))) &
                                 0xFFFFu;
        if (nonZero) return i - 16 + (31 - __builtin_clz(nonZero));
    }
#endif
    for (; i >= 8; i -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i - 8, 8);
        if (w) break;
    }
    for (--i; i >= 0; --i)
        if (p[i]) return i;
    return -1;
}

// The cells of columns from .. to (within 2 .. W - 3) of a row p of W cells (at most 255) that
// a treadmill's track keeps: a cell with a non-zero cell two columns to its left or right.
// They are written to m[from .. to] (the other cells of m are left as they are); First and
// Last are the first and last non-zero kept cells (-1 for none), Sum, SumX and Top the sum of
// the kept cells, of their column times their value, and the highest.
struct TKeptRow {
    int First = -1, Last = -1;
    std::uint32_t Sum = 0, SumX = 0;
    std::uint8_t Top = 0;
};

inline TKeptRow KeepRow(const std::uint8_t* p, int W, int from, int to, std::uint8_t* m) {
    TKeptRow r;
    int x = from;
#ifdef __SSE2__
    // Sixteen cells at a time while the cells two columns to the right of a block are in the row.
    const __m128i zero = _mm_setzero_si128(),
                  lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m128i sum = zero, sumX = zero, top = zero;
    for (; x <= to && x + 18 <= W; x += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
        const __m128i sides = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x - 2)),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x + 2)));
        __m128i k = _mm_andnot_si128(_mm_cmpeq_epi8(sides, zero), v);
        if (to - x < 15) k = _mm_and_si128(k, _mm_cmplt_epi8(lanes, _mm_set1_epi8(char(to - x + 1))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(m + x), k);
        const unsigned nonZero = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(k, zero))) & 0xFFFFu;
        if (!nonZero) continue;
        if (r.First < 0) r.First = x + __builtin_ctz(nonZero);
        r.Last = x + (31 - __builtin_clz(nonZero));
        top = _mm_max_epu8(top, k);
        sum = _mm_add_epi64(sum, _mm_sad_epu8(k, zero));
        sumX = AddColumnTimesValue(sumX, k, x);
    }
    r.Top = MaxByte(top);
    r.Sum = Sum64(sum);
    r.SumX = Sum32(sumX);
#endif
    for (; x <= to; ++x) {
        const std::uint8_t v = (p[x - 2] | p[x + 2]) ? p[x] : std::uint8_t(0);
        m[x] = v;
        if (!v) continue;
        if (r.First < 0) r.First = x;
        r.Last = x;
        r.Sum += v;
        r.SumX += std::uint32_t(x) * v;
        r.Top = std::max(r.Top, v);
    }
    return r;
}

// Over cells c = from .. to of a row d of at most 255 cells, whose cells after `to` up to
// end - 1 are 0: the sum of the values, of the column times the value, the count and the sum
// of the cells above `filter`, and the highest value; the row `max` (when not null) takes the
// cell-wise maximum of itself and the row.
struct TLoadRow {
    std::uint32_t Sum = 0, SumX = 0, Loaded = 0, LoadSum = 0;
    std::uint8_t Top = 0;
};

inline TLoadRow LoadRow(const std::uint8_t* d, int from, int to, int end, std::uint8_t filter,
                        std::uint8_t* max) {
    TLoadRow r;
    int c = from;
#ifdef __SSE2__
    // Sixteen cells at a time while they are in the row: those after `to` are 0 and add nothing.
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi8(1), f = _mm_set1_epi8(char(filter));
    __m128i sum = zero, sumX = zero, loaded = zero, over = zero, top = zero;
    for (; c <= to && c + 16 <= end; c += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + c));
        top = _mm_max_epu8(top, v);
        sum = _mm_add_epi64(sum, _mm_sad_epu8(v, zero));
        sumX = AddColumnTimesValue(sumX, v, c);
        // Above the threshold: the sum of (cell - filter), plus the threshold per cell.
        const __m128i above = _mm_subs_epu8(v, f);
        over = _mm_add_epi64(over, _mm_sad_epu8(above, zero));
        loaded = _mm_add_epi64(loaded, _mm_sad_epu8(_mm_min_epu8(above, ones), zero));
        if (max) {
            auto* mm = reinterpret_cast<__m128i*>(max + c);
            _mm_storeu_si128(mm, _mm_max_epu8(_mm_loadu_si128(mm), v));
        }
    }
    r.Top = MaxByte(top);
    r.Sum = Sum64(sum);
    r.SumX = Sum32(sumX);
    r.Loaded = Sum64(loaded);
    r.LoadSum = Sum64(over) + r.Loaded * filter;
#endif
    for (; c <= to; ++c) {
        const std::uint8_t v = d[c];
        r.Sum += v;
        r.SumX += std::uint32_t(c) * v;
        const std::uint32_t above = v > filter;
        r.Loaded += above;
        r.LoadSum += above * v;
        r.Top = std::max(r.Top, v);
        if (max) max[c] = std::max(max[c], v);
    }
    return r;
}

// out[x] takes the higher of itself and in[x], x = 0 .. n - 1 (the two rows apart). Taking the
// higher twice changes nothing, so the cells past the last whole block of sixteen (or eight)
// are taken with a block that ends at the row's end.
inline void MaxInto(std::uint8_t* out, const std::uint8_t* in, int n) {
#ifdef __SSE2__
    const auto at = [](const std::uint8_t* a) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    };
    const auto put = [](std::uint8_t* a, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(a), v); };
    if (n >= 16) {
        for (int x = 0; x + 16 <= n; x += 16)
            put(out + x, _mm_max_epu8(at(out + x), at(in + x)));
        if (n % 16) put(out + n - 16, _mm_max_epu8(at(out + n - 16), at(in + n - 16)));
        return;
    }
    if (n >= 8) {
        const auto at8 = [](const std::uint8_t* a) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a));
        };
        const auto put8 = [](std::uint8_t* a, __m128i v) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(a), v);
        };
        put8(out, _mm_max_epu8(at8(out), at8(in)));
        put8(out + n - 8, _mm_max_epu8(at8(out + n - 8), at8(in + n - 8)));
        return;
    }
#endif
    for (int x = 0; x < n; ++x)
        out[x] = std::max(out[x], in[x]);
}

// True when a byte of p[0 .. n - 1] is above `filter`; sixteen bytes at a time, the bytes past
// the last whole block of sixteen (or eight) with a block that ends at the row's end.
inline bool AnyAbove(const std::uint8_t* p, int n, std::uint8_t filter) {
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), f = _mm_set1_epi8(char(filter));
    const auto above = [&](__m128i v) {
        return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(v, f), zero)) != 0xFFFF;
    };
    const auto at = [](const std::uint8_t* a) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    };
    if (n >= 16) {
        for (int i = 0; i + 16 <= n; i += 16)
            if (above(at(p + i))) return true;
        return n % 16 && above(at(p + n - 16));
    }
    if (n >= 8) {
        // Two blocks of eight, the upper half of each register zero.
        const auto at8 = [](const std::uint8_t* a) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a));
        };
        return above(_mm_or_si128(at8(p), _mm_slli_si128(at8(p + n - 8), 8)));
    }
#endif
    for (int i = 0; i < n; ++i)
        if (p[i] > filter) return true;
    return false;
}

#ifdef __SSE2__
// Sixteen rows of sixteen bytes turned into their sixteen columns: r[k] becomes the bytes of
// column k, from row 0 to row 15.
inline void Transpose16(__m128i r[16]) {
    __m128i a[16], b[16];
    // Rows 2i and 2i + 1 interleaved: a[i] columns 0 .. 7, a[8 + i] columns 8 .. 15.
    for (int i = 0; i < 8; ++i) {
        a[i] = _mm_unpacklo_epi8(r[2 * i], r[2 * i + 1]);
        a[8 + i] = _mm_unpackhi_epi8(r[2 * i], r[2 * i + 1]);
    }
    // Rows 4q .. 4q + 3: b[4q + g] holds columns 4g .. 4g + 3, four bytes each.
    for (int q = 0; q < 4; ++q) {
        b[4 * q] = _mm_unpacklo_epi16(a[2 * q], a[2 * q + 1]);
        b[4 * q + 1] = _mm_unpackhi_epi16(a[2 * q], a[2 * q + 1]);
        b[4 * q + 2] = _mm_unpacklo_epi16(a[8 + 2 * q], a[8 + 2 * q + 1]);
        b[4 * q + 3] = _mm_unpackhi_epi16(a[8 + 2 * q], a[8 + 2 * q + 1]);
    }
    // Rows 8o .. 8o + 7: a[8o + p] holds columns 2p and 2p + 1, eight bytes each.
    for (int o = 0; o < 2; ++o)
        for (int g = 0; g < 4; ++g) {
            a[8 * o + 2 * g] = _mm_unpacklo_epi32(b[4 * (2 * o) + g], b[4 * (2 * o + 1) + g]);
            a[8 * o + 2 * g + 1] = _mm_unpackhi_epi32(b[4 * (2 * o) + g], b[4 * (2 * o + 1) + g]);
        }
    for (int p = 0; p < 8; ++p) {
        r[2 * p] = _mm_unpacklo_epi64(a[p], a[8 + p]);
        r[2 * p + 1] = _mm_unpackhi_epi64(a[p], a[8 + p]);
    }
}

// The first `count` bytes of v (1 .. 16) written at d, and nothing after them: the bytes past
// a whole number of eight (or four, or two) with a block that ends at the last one.
inline void StorePrefix(std::uint8_t* d, __m128i v, int count) {
    if (count == 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
        return;
    }
    alignas(16) std::uint8_t t[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(t), v);
    const auto two = [&](int size) {
        std::memcpy(d, t, std::size_t(size));
        std::memcpy(d + count - size, t + count - size, std::size_t(size));
    };
    if (count >= 8) {
        two(8);
    } else if (count >= 4) {
        two(4);
    } else if (count >= 2) {
        two(2);
    } else if (count == 1) {
        d[0] = t[0];
    }
}
#endif

// The n rows of m cells at `in` (rows `inStride` apart) turned left: the cell of column j and
// row c goes to at + c - outStride * j, `at` being where the first cell goes (column j of the
// input becomes the turned row j rows above it, row c its column c).
inline void TurnLeft(const std::uint8_t* in, std::size_t inStride, int n, int m, std::uint8_t* at,
                     std::ptrdiff_t outStride) {
    int c = 0;
#ifdef __SSE2__
    // Strips of sixteen rows (the last one of four rows or more, the missing rows zero), in
    // blocks of sixteen columns; the columns left (fewer than sixteen) through a copy of them.
    // Each turned row takes the strip's rows only.
    for (; c + 4 <= n; c += 16) {
        const int rowsHere = std::min(16, n - c);
        const std::uint8_t* const rows = in + std::size_t(c) * inStride;
        __m128i r[16];
        for (int j = 0; j < m; j += 16) {
            const int cols = std::min(16, m - j);
            if (cols == 16) {
                for (int k = 0; k < 16; ++k)
                    r[k] = k < rowsHere ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                              rows + std::size_t(k) * inStride + std::size_t(j)))
                                        : _mm_setzero_si128();
            } else {
                alignas(16) std::uint8_t rest[16][16] = {};
                for (int k = 0; k < rowsHere; ++k)
                    std::memcpy(rest[k], rows + std::size_t(k) * inStride + std::size_t(j),
                                std::size_t(cols));
                for (int k = 0; k < 16; ++k)
                    r[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(rest[k]));
            }
            Transpose16(r);
            for (int k = 0; k < cols; ++k)
                StorePrefix(at + c - outStride * (j + k), r[k], rowsHere);
        }
    }
#endif
    for (; c < n; ++c) {
        const std::uint8_t* const row = in + std::size_t(c) * inStride;
        std::uint8_t* const d = at + c;
        for (int j = 0; j < m; ++j)
            d[-outStride * j] = row[j];
    }
}

} // namespace cellrows
