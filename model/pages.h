#pragma once
// Memory taken from the system in whole pages, for blocks that are filled at once, and their
// pages made resident in one call instead of a fault for each.
#include <cstddef>
#include <cstdint>

// A new block of n bytes in pages of its own (std::bad_alloc when refused), given back with
// UnmapPages and the same n.
std::uint8_t* MapPages(std::size_t n);
void UnmapPages(std::uint8_t* block, std::size_t n);

// Makes the pages of at .. at + n resident now (`at` on a page). Where the system cannot
// (before Linux 5.14, or elsewhere), nothing is done and the pages come on first touch.
void MakeResident(std::uint8_t* at, std::size_t n);
