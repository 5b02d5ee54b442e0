#pragma once
// Memory for the cells of many small images, in blocks of 1 MiB handed out one piece after
// another. The blocks of images gone are kept (up to a bound) for the next ones: a recording
// opened again, or the next one, writes its cells into memory that is already mapped instead
// of new pages that every thread faults in; a new block is made resident a quarter at a time,
// as it is handed out.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TCellBlocks {
public:
    static constexpr std::size_t kBlockBytes = std::size_t(1) << 20;

    TCellBlocks() = default;
    TCellBlocks(const TCellBlocks&) = delete;
    TCellBlocks& operator=(const TCellBlocks&) = delete;
    TCellBlocks(TCellBlocks&& other) noexcept
        : blocks(std::move(other.blocks)), free(std::exchange(other.free, nullptr)),
          left(std::exchange(other.left, 0)), residentTo(std::exchange(other.residentTo, nullptr)) {
        other.blocks.clear();
    }
    TCellBlocks& operator=(TCellBlocks&&) = delete;
    // The blocks are kept for the next images (up to the bound), else freed.
    ~TCellBlocks();

    // Room for n bytes (n at most kBlockBytes), not initialised; it lasts as long as this.
    std::uint8_t* Take(std::size_t n);
    // The same, zeroed.
    std::uint8_t* TakeZeroed(std::size_t n);
    // The blocks of `other` owned by this from now on; `other` is left empty.
    void TakeOver(TCellBlocks& other);

    // A block: its memory goes back to the system when it is freed.
    struct TFreeBlock {
        void operator()(std::uint8_t* block) const;
    };
    using TBlock = std::unique_ptr<std::uint8_t, TFreeBlock>;

private:
    std::vector<TBlock> blocks;
    std::uint8_t* free = nullptr;
    std::size_t left = 0;
    std::uint8_t* residentTo = nullptr; // the current block is resident up to here
};
