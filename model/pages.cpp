/*
 * Gets and gives back blocks of memory, through mmap and munmap on Linux and new[] and delete[]
 * elsewhere, so a block must go back through UnmapPages.
 */
#include "model/pages.h"

#include <new>

#ifdef __linux__
#include <sys/mman.h>
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14; refused before
#endif
#endif

std::uint8_t* MapPages(std::size_t n) {
#ifdef __linux__
    void* block = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    return static_cast<std::uint8_t*>(block);
#else
    return new std::uint8_t[n];
#endif
}

void UnmapPages(std::uint8_t* block, std::size_t n) {
#ifdef __linux__
    munmap(block, n);
#else
    (void)n;
    delete[] block;
#endif
}

void MakeResident(std::uint8_t* at, std::size_t n) {
#ifdef __linux__
    // The result is ignored: after a refusal the pages still come on first touch.
    madvise(at, n, MADV_POPULATE_WRITE);
#else
    (void)at;
    (void)n;
#endif
}
