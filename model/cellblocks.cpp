#include "model/cellblocks.h"
#include "model/cellbuffer.h"
#include "model/texts.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14; refused before, and the pages then come on first touch
#endif
#endif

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
#ifdef __linux__
    void* block =
        mmap(nullptr, TCellBlocks::kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    return TCellBlocks::TBlock(static_cast<std::uint8_t*>(block));
#else
    return TCellBlocks::TBlock(new std::uint8_t[TCellBlocks::kBlockBytes]);
#endif
}

} // namespace

void TCellBlocks::TFreeBlock::operator()(std::uint8_t* block) const {
#ifdef __linux__
    munmap(block, kBlockBytes);
#else
    delete[] block;
#endif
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
#ifdef __linux__
    // The pages of the next quarter of the block (or of the piece, when longer) made resident
    // at once: one call instead of a fault for each page, which a long recording's cells (about
    // 100 MB for five minutes on the treadmill) would otherwise cost the first time they are
    // read. Only what is handed out is made resident: a block that a short recording leaves
    // mostly unused costs no more than it did.
    if (free + n > residentTo) {
        static const auto page = std::size_t(sysconf(_SC_PAGESIZE));
        constexpr std::size_t kStep = kBlockBytes / 4;
        std::uint8_t* const blockEnd = free + left;
        const std::size_t want = std::max(std::size_t(free + n - residentTo), kStep);
        const std::size_t length =
            std::min(std::size_t(blockEnd - residentTo), (want + page - 1) / page * page);
        madvise(residentTo, length, MADV_POPULATE_WRITE);
        residentTo += length;
    }
#endif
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
