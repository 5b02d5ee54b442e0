#include "model/cellblocks.h"
#include "model/cellbuffer.h"
#include "model/pages.h"
#include "model/texts.h"

#include <QCoreApplication>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace {

// The blocks given back, at most 128 MiB of them: the kept cells and the footprint frames of a
// five-minute treadmill recording.
constexpr std::size_t kBlocksKept = 128;

struct Pool {
    std::mutex lock;
    std::vector<TCellBlocks::TBlock> blocks;
};

// Never destroyed: images may go after the end of main.
Pool& pool() {
    static Pool* const kept = new Pool;
    return *kept;
}

// A block from the pool, else a new one (its pages made resident as it is handed out).
TCellBlocks::TBlock takeBlock() {
    Pool& p = pool();
    {
        const std::lock_guard<std::mutex> hold(p.lock);
        if (!p.blocks.empty()) {
            TCellBlocks::TBlock block = std::move(p.blocks.back());
            p.blocks.pop_back();
            return block;
        }
    }
    return TCellBlocks::TBlock(MapPages(TCellBlocks::kBlockBytes));
}

} // namespace

void TCellBlocks::TFreeBlock::operator()(std::uint8_t* block) const {
    UnmapPages(block, kBlockBytes);
}

TCellBlocks::~TCellBlocks() {
    Pool& p = pool();
    const std::lock_guard<std::mutex> hold(p.lock);
    for (auto& block : blocks)
        if (p.blocks.size() < kBlocksKept) p.blocks.push_back(std::move(block));
}

std::uint8_t* TCellBlocks::Take(std::size_t n) {
    if (n > kBlockBytes)
        throw std::length_error(TModelTx::tr("Plus d'un bloc de cellules demandé").toStdString());
    if (n > left) {
        blocks.push_back(takeBlock());
        free = blocks.back().get();
        left = kBlockBytes;
        residentTo = free;
    }
    // The pages of the next quarters of the block that the piece reaches made resident at once:
    // one call instead of a fault for each page, which a long recording's cells (about 100 MB
    // for five minutes on the treadmill) would otherwise cost the first time they are read.
    // Only what is handed out is made resident: a block that a short recording leaves mostly
    // unused costs no more than it did.
    if (free + n > residentTo) {
        constexpr std::size_t kStep = kBlockBytes / 4; // a whole number of pages
        const std::size_t want = std::size_t(free + n - residentTo);
        const std::size_t length = (want + kStep - 1) / kStep * kStep;
        MakeResident(residentTo, length);
        residentTo += length;
    }
    std::uint8_t* const at = free;
    free += n;
    left -= n;
    return at;
}

std::uint8_t* TCellBlocks::TakeZeroed(std::size_t n) {
    std::uint8_t* const at = Take(n);
    std::memset(at, 0, n);
    return at;
}

void TCellBlocks::TakeOver(TCellBlocks& other) {
    for (auto& block : other.blocks)
        blocks.push_back(std::move(block));
    other.blocks.clear();
    other.free = nullptr;
    other.left = 0;
    other.residentTo = nullptr;
}

void ThrowCellIndexOutOfRange() {
    throw std::out_of_range(TModelTx::tr("Indice de cellule hors limites").toStdString());
}
