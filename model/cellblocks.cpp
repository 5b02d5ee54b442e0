#include "model/cellblocks.h"
#include "model/cellbuffer.h"
#include "model/hugepages.h"
#include "model/texts.h"

#include <QCoreApplication>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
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

#ifdef __linux__
// New blocks are mapped this many at a time (four huge pages), the others left in the pool.
constexpr std::size_t kBlocksMapped = 8;
static_assert(kBlocksMapped * TCellBlocks::kBlockBytes % kHugePageBytes == 0);
#endif

// A block from the pool; when it has none, new ones made resident at once (the first of them
// returned, the others put in the pool). The mapping is made outside the pool's lock: the
// threads reading a recording's frames take blocks side by side.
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
    std::vector<TCellBlocks::TBlock> made;
    made.reserve(kBlocksMapped); // each block then owned as soon as it is mapped
    std::uint8_t* const mapped = MapOnHugePages(kBlocksMapped * TCellBlocks::kBlockBytes, 1);
    for (std::size_t i = 0; i < kBlocksMapped; ++i)
        made.emplace_back(mapped + i * TCellBlocks::kBlockBytes);
    TCellBlocks::TBlock first = std::move(made.front());
    const std::lock_guard<std::mutex> hold(p.lock);
    for (std::size_t i = 1; i < made.size() && p.blocks.size() < kBlocksKept; ++i)
        p.blocks.push_back(std::move(made[i]));
    return first; // the blocks the pool cannot keep are freed with `made`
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
}

void ThrowCellIndexOutOfRange() {
    throw std::out_of_range(TModelTx::tr("Indice de cellule hors limites").toStdString());
}
