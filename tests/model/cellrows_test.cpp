#include "model/cellrows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Blocks of n rows of m cells turned left into a frame with room around them: every cell lands
// where the cell-by-cell rule puts it, and nothing outside the turned block is written.
TEST(CellRows, TurnLeftPutsEachCellWhereTheRuleDoes) {
    const int sizes[] = {1, 2, 3, 4, 5, 8, 9, 15, 16, 17, 20, 31, 32, 33, 48, 61};
    for (const int n : sizes)
        for (const int m : sizes) {
            SCOPED_TRACE(testing::Message() << n << " rows of " << m << " cells");
            const std::size_t inStride = std::size_t(m) + 5;
            std::vector<std::uint8_t> in(std::size_t(n) * inStride);
            for (std::size_t k = 0; k < in.size(); ++k)
                in[k] = std::uint8_t(1 + (k * 37 + k / inStride * 11) % 251);
            // The turned block: m rows of n cells, with 3 rows and 4 columns of margin.
            const std::ptrdiff_t outStride = n + 8;
            const std::size_t outRows = std::size_t(m) + 6;
            std::vector<std::uint8_t> got(outRows * std::size_t(outStride), 0xEE); // nothing else is written
            std::vector<std::uint8_t> want = got;
            std::uint8_t* const at = got.data() + outStride * (3 + m - 1) + 4;
            for (int c = 0; c < n; ++c)
                for (int j = 0; j < m; ++j)
                    want[std::size_t(outStride * (3 + m - 1 - j) + 4 + c)] =
                        in[std::size_t(c) * inStride + std::size_t(j)];
            cellrows::TurnLeft(in.data(), inStride, n, m, at, outStride);
            ASSERT_EQ(got, want);
        }
}

// A row of cells at or below the threshold has none above it, whatever its length; one cell
// just above it, anywhere in the row, is found.
TEST(CellRows, AnyAboveFindsACellJustAboveTheThresholdAnywhere) {
    for (const std::uint8_t filter : {std::uint8_t(0), std::uint8_t(5), std::uint8_t(254)})
        for (const int n : {1, 7, 8, 9, 15, 16, 17, 31, 40, 64, 129}) {
            SCOPED_TRACE(testing::Message() << n << " cells, threshold " << int(filter));
            std::vector<std::uint8_t> row(std::size_t(n) + 16, 255); // cells past the row are loaded
            for (int x = 0; x < n; ++x)
                row[std::size_t(x)] = std::uint8_t(x % (filter + 1));
            EXPECT_FALSE(cellrows::AnyAbove(row.data(), n, filter));
            for (int x = 0; x < n; ++x) {
                const std::uint8_t was = row[std::size_t(x)];
                row[std::size_t(x)] = std::uint8_t(filter + 1);
                EXPECT_TRUE(cellrows::AnyAbove(row.data(), n, filter)) << "cell " << x;
                row[std::size_t(x)] = was;
            }
        }
}

// Every cell of the row takes the higher of the two, whatever the row's length, and the cells
// around the row are left as they are.
TEST(CellRows, MaxIntoTakesTheHigherCellOfEachColumnOnly) {
    for (int n = 0; n <= 40; ++n) {
        SCOPED_TRACE(testing::Message() << n << " cells");
        std::vector<std::uint8_t> in(std::size_t(n) + 32), out(std::size_t(n) + 32);
        for (std::size_t k = 0; k < in.size(); ++k) {
            in[k] = std::uint8_t((k * 53 + 7) % 256);
            out[k] = std::uint8_t((k * 29 + 101) % 256);
        }
        std::vector<std::uint8_t> want = out;
        for (int x = 0; x < n; ++x)
            want[std::size_t(16 + x)] = std::max(out[std::size_t(16 + x)], in[std::size_t(16 + x)]);
        cellrows::MaxInto(out.data() + 16, in.data() + 16, n);
        ASSERT_EQ(out, want);
    }
}

} // namespace
