#include "model/payloadreader.h"

#include "model/cores.h"
#include "model/pages.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

std::size_t PayloadReader::Read(void* to, std::size_t n) {
    n = std::min(n, Left());
    if (n > 0) std::memcpy(to, data + pos, n);
    pos += n;
    return n;
}

CellBuffer PayloadReader::Cells(std::size_t n) {
    n = std::min(n, Left());
    CellBuffer cells = CellBuffer::Slice(owner, data + pos, n);
    pos += n;
    return cells;
}

#ifdef __linux__
namespace {

// The block of the last recording freed, kept for the next load: measurements are loaded and
// freed in turn (comparison, composer, thumbnails, switching measurements), and memory that
// is already resident is filled many times faster than new memory.
struct Spare {
    std::mutex lock;
    std::uint8_t* block = nullptr;
    std::size_t size = 0;
};

Spare& TheSpare() {
    static Spare* const spare = new Spare; // never destroyed: blocks may be freed at exit
    return *spare;
}

std::shared_ptr<std::uint8_t> Recycled(std::uint8_t* block, std::size_t size) {
    return std::shared_ptr<std::uint8_t>(block, [size](std::uint8_t* q) {
        Spare& spare = TheSpare();
        std::uint8_t* old = q;
        std::size_t oldSize = size;
        {
            const std::lock_guard<std::mutex> hold(spare.lock);
            std::swap(old, spare.block);
            std::swap(oldSize, spare.size);
        }
        if (old) munmap(old, oldSize);
    });
}

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Below this size, rounding up to huge pages could waste more than an eighth of the block.
constexpr std::size_t kHugeBlockFrom = 8 * kHugePage;

std::size_t BlockSize(std::size_t n) {
    return n >= kHugeBlockFrom ? (n + kHugePage - 1) / kHugePage * kHugePage : n;
}

// A block of BlockSize(n) bytes, filled in at once. Large blocks are put on huge pages, which
// makes the filling cost a few faults instead of one per 4 KiB page: a 50 MB recording is
// mapped in about 10 ms instead of about 90. Where the kernel refuses either advice, the
// block is still valid and its pages come on first touch.
std::uint8_t* MapBlock(std::size_t n) {
    const std::size_t size = BlockSize(n);
    if (size < kHugeBlockFrom) {
        void* p =
            mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return static_cast<std::uint8_t*>(p);
    }
    const std::size_t mapped = size + kHugePage;
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    auto* base = static_cast<std::uint8_t*>(p);
    auto* block = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(base) + kHugePage - 1) &
                                                  ~(std::uintptr_t(kHugePage) - 1));
    const std::size_t head = std::size_t(block - base);
    if (head > 0) munmap(base, head);
    if (mapped - head > size) munmap(block + size, mapped - head - size);
#ifdef MADV_HUGEPAGE
    madvise(block, size, MADV_HUGEPAGE);
#endif
    // The pages are made resident by several threads side by side, a few huge pages at a
    // time: each fresh page is a fault the system (and, on a virtual machine, its host) serves
    // on the thread that asks for it, and a new process has no page of its own to reuse.
    constexpr std::size_t kPart = 4 * kHugePage;
    std::atomic<std::size_t> next{0};
    const auto parts = unsigned((size + kPart - 1) / kPart);
    RunOnThreads(std::min({UsableCores(), parts, 8u}), [&] {
        for (std::size_t at; (at = next.fetch_add(kPart)) < size;)
            MakeResident(block + at, std::min(kPart, size - at));
    });
    return block;
}

} // namespace
#endif

void ReleaseSparePayloadBlock() {
#ifdef __linux__
    Spare& spare = TheSpare();
    std::uint8_t* old = nullptr;
    std::size_t oldSize = 0;
    {
        const std::lock_guard<std::mutex> hold(spare.lock);
        std::swap(old, spare.block);
        std::swap(oldSize, spare.size);
    }
    if (old) munmap(old, oldSize);
#endif
}

std::shared_ptr<std::uint8_t> NewPayloadBlock(std::size_t n) {
#ifdef __linux__
    // Large blocks: the spare one when it fits without wasting more than half of it, else a
    // new mapping populated at once.
    if (n >= (std::size_t(1) << 20)) {
        Spare& spare = TheSpare();
        {
            const std::lock_guard<std::mutex> hold(spare.lock);
            if (spare.block && spare.size >= n && spare.size / 2 <= n) {
                std::uint8_t* block = std::exchange(spare.block, nullptr);
                return Recycled(block, std::exchange(spare.size, 0));
            }
        }
        return Recycled(MapBlock(n), BlockSize(n));
    }
#endif
    return std::shared_ptr<std::uint8_t>(new std::uint8_t[n > 0 ? n : 1],
                                         std::default_delete<std::uint8_t[]>());
}
