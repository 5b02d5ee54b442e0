/*
 * Maps more anonymous memory than asked, trims it to a block aligned on a huge page, then has
 * several threads fault its pages in, each taking parts from a shared counter.
 */
#include "model/hugepages.h"

#ifdef __linux__
#include "model/cores.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <sys/mman.h>

std::uint8_t* MapOnHugePages(std::size_t size, unsigned threads) {
    const std::size_t mapped = size + kHugePageBytes;
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    auto* base = static_cast<std::uint8_t*>(p);
    // Rounds up to a 2 MiB boundary: a base 0x1000 past one moves up by 0x1FF000, a base on one
    // stays.
    auto* block =
        reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(base) + kHugePageBytes - 1) &
                                        ~(std::uintptr_t(kHugePageBytes) - 1));
    const std::size_t head = std::size_t(block - base);
    if (head > 0) munmap(base, head);
    // With both ends unmapped, the caller owns exactly `size` bytes.
    if (mapped - head > size) munmap(block + size, mapped - head - size);
#ifdef MADV_HUGEPAGE
    madvise(block, size, MADV_HUGEPAGE);
#endif
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif
    constexpr std::size_t kPart = 4 * kHugePageBytes;
    std::atomic<std::size_t> next{0};
    const auto parts = unsigned((size + kPart - 1) / kPart);
    RunOnThreads(std::max(1u, std::min(threads, parts)), [&] {
        // fetch_add hands each part to one thread only; the last part may be shorter.
        for (std::size_t at; (at = next.fetch_add(kPart)) < size;)
            madvise(block + at, std::min(kPart, size - at), MADV_POPULATE_WRITE);
    });
    return block;
}
#endif
