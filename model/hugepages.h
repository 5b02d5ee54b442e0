#pragma once
// Anonymous memory made resident in one go, on huge pages where the system gives them.
//
// A fresh 4 KiB page costs a fault on the thread that first writes it (on a virtual machine,
// one its host serves too): tens of thousands of them for the frames or cells of a long
// recording, which a process that has not read one before has no memory of its own to reuse
// for. A mapping on 2 MiB pages, filled at once, costs a few.
#include <cstddef>
#include <cstdint>

constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

#ifdef __linux__
// `size` bytes (a multiple of kHugePageBytes) aligned on a huge page, advised onto huge pages
// and made resident by up to `threads` threads, a few huge pages at a time. Where the system
// refuses either advice the memory is still valid, its pages coming on first touch. Freed
// with munmap, as a whole or in pieces. Throws std::bad_alloc when nothing can be mapped.
std::uint8_t* MapOnHugePages(std::size_t size, unsigned threads);
#endif
