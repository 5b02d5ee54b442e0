#include "model/payloadreader.h"

#include <algorithm>
#include <cstring>
#include <new>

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

std::shared_ptr<std::uint8_t> NewPayloadBlock(std::size_t n) {
#ifdef __linux__
    // Large blocks: one mapping populated at once costs far less than a fault on each page.
    if (n >= (std::size_t(1) << 20)) {
        void* p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return std::shared_ptr<std::uint8_t>(static_cast<std::uint8_t*>(p),
                                             [n](std::uint8_t* q) { munmap(q, n); });
    }
#endif
    return std::shared_ptr<std::uint8_t>(new std::uint8_t[n > 0 ? n : 1],
                                         std::default_delete<std::uint8_t[]>());
}
