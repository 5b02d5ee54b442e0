#pragma once
// PayloadReader: a payload held in one block of memory, read front to back. The cells of the
// images it reads are slices of the block (see CellBuffer), so that reading a recording never
// copies it.
#include "model/cellbuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class PayloadReader {
public:
    // The `size` bytes at `data`, inside the block that `owner` keeps alive.
    PayloadReader(std::shared_ptr<const void> owner, std::uint8_t* data, std::size_t size)
        : owner(std::move(owner)), data(data), size(size) {}

    std::size_t Left() const { return size - pos; }
    // Copies the next n bytes (at most what is left) and returns how many were copied.
    std::size_t Read(void* to, std::size_t n);
    // The next n bytes as the cells of an image; the caller has checked that they are there.
    CellBuffer Cells(std::size_t n);

private:
    std::shared_ptr<const void> owner;
    std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
};

// A block of n bytes, not initialised, whose pages are made resident in one go where the
// system allows it (the block is about to be filled completely). Throws std::bad_alloc.
// A large block, once freed, is kept as the spare for the next one that fits it (at most one
// block is kept).
std::shared_ptr<std::uint8_t> NewPayloadBlock(std::size_t n);
// Gives the spare block back to the system.
void ReleaseSparePayloadBlock();
