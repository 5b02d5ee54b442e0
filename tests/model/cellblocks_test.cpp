// Memory for the cells of many small images: pieces handed out from blocks that are made
// resident when new and given back to a pool for the next images.
#include "model/cellblocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

struct Piece {
    std::uint8_t* at;
    std::size_t n;
    std::uint8_t mark;
};

// Pieces of sizes that leave blocks partly used, up to whole blocks, filled with a mark of
// their own: tens of blocks on each thread.
std::vector<Piece> TakeAndMark(TCellBlocks& cells, int thread, bool zeroed) {
    const std::size_t sizes[] = {300 << 10, TCellBlocks::kBlockBytes, 4096, 700 << 10, 1, 65025};
    std::vector<Piece> pieces;
    for (int i = 0; i < 60; ++i) {
        const std::size_t n = sizes[std::size_t(i) % std::size(sizes)];
        std::uint8_t* at = zeroed ? cells.TakeZeroed(n) : cells.Take(n);
        if (zeroed) {
            const bool allZero = std::all_of(at, at + n, [](std::uint8_t c) { return c == 0; });
            EXPECT_TRUE(allZero) << "piece " << i << " of thread " << thread;
        }
        const auto mark = std::uint8_t(1 + thread * 61 + i);
        std::memset(at, mark, n);
        pieces.push_back({at, n, mark});
    }
    return pieces;
}

void ExpectMarks(const std::vector<Piece>& pieces, int thread) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        const bool kept = std::all_of(p.at, p.at + p.n, [&](std::uint8_t c) { return c == p.mark; });
        EXPECT_TRUE(kept) << "piece " << i << " of thread " << thread << " was written over";
    }
}

TEST(CellBlocks, PiecesTakenSideBySideKeepTheirBytesAndBlocksComeBackForTheNextImages) {
    constexpr int kThreads = 4;
    // Twice: on new blocks, then on the blocks given back by the first round (zeroed pieces
    // asked, over memory written before).
    for (const bool second : {false, true}) {
        std::vector<TCellBlocks> cells(kThreads);
        std::vector<std::vector<Piece>> pieces(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(
                [&, t] { pieces[std::size_t(t)] = TakeAndMark(cells[std::size_t(t)], t, second); });
        for (auto& th : threads)
            th.join();
        for (int t = 0; t < kThreads; ++t)
            ExpectMarks(pieces[std::size_t(t)], t);
    }
}

TEST(CellBlocks, MoreThanABlockIsRefused) {
    TCellBlocks cells;
    EXPECT_THROW(cells.Take(TCellBlocks::kBlockBytes + 1), std::length_error);
    EXPECT_NE(cells.Take(TCellBlocks::kBlockBytes), nullptr);
}

} // namespace
