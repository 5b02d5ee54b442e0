#pragma once
// CellBuffer: the cells of one pressure image.
//
// It behaves as a std::vector<std::uint8_t> of its own, but may instead hold a slice of a
// larger block: the frames of a loaded recording are slices of the one block their payload
// was inflated into, so that a recording is never held twice. The same payload read again
// (the comparison page's copy of the measurement just opened) is read from the same block, so
// a block is never written once read: an image changes its cells in place only after Own(),
// copying a buffer gives cells of its own, and resizing or replacing a slice moves the image to
// cells of its own. The block is freed with the last slice that refers to it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <vector>

// Throws std::out_of_range for a cell index beyond the buffer.
[[noreturn]] void ThrowCellIndexOutOfRange();

class CellBuffer {
public:
    using value_type = std::uint8_t;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = std::uint8_t&;
    using const_reference = const std::uint8_t&;
    using pointer = std::uint8_t*;
    using const_pointer = const std::uint8_t*;
    using iterator = std::uint8_t*;
    using const_iterator = const std::uint8_t*;

    CellBuffer() = default;
    CellBuffer(std::vector<std::uint8_t> cells) : own(std::move(cells)) { point(); }
    CellBuffer(std::initializer_list<std::uint8_t> cells) : own(cells) { point(); }
    CellBuffer(size_type count, std::uint8_t value) : own(count, value) { point(); }
    CellBuffer(const CellBuffer& other) : own(other.begin(), other.end()) { point(); }
    CellBuffer(CellBuffer&& other) noexcept
        : own(std::move(other.own)), block(std::move(other.block)), cells(other.cells), count(other.count) {
        other.own.clear();
        other.point();
    }
    CellBuffer& operator=(const CellBuffer& other) {
        if (this != &other) *this = std::vector<std::uint8_t>(other.begin(), other.end());
        return *this;
    }
    CellBuffer& operator=(CellBuffer&& other) noexcept {
        if (this != &other) {
            own = std::move(other.own);
            block = std::move(other.block);
            cells = other.cells;
            count = other.count;
            other.own.clear();
            other.point();
        }
        return *this;
    }
    CellBuffer& operator=(std::vector<std::uint8_t> other) {
        own = std::move(other);
        block.reset();
        point();
        return *this;
    }
    CellBuffer& operator=(std::initializer_list<std::uint8_t> other) {
        return *this = std::vector<std::uint8_t>(other);
    }

    // `n` cells at `first` inside `owner`'s block; the block lives as long as a slice of it.
    static CellBuffer Slice(std::shared_ptr<const void> owner, std::uint8_t* first, size_type n) {
        CellBuffer b;
        b.block = std::move(owner);
        b.cells = first;
        b.count = n;
        return b;
    }
    // True while the cells are a slice of a shared block.
    bool IsSlice() const { return block != nullptr; }
    // The cells become the buffer's own (copied) when they are a slice: called before they are
    // changed in place, as another image may read the same cells.
    void Own() { detach(); }

    std::uint8_t* data() { return cells; }
    const std::uint8_t* data() const { return cells; }
    size_type size() const { return count; }
    bool empty() const { return count == 0; }
    iterator begin() { return cells; }
    iterator end() { return cells + count; }
    const_iterator begin() const { return cells; }
    const_iterator end() const { return cells + count; }
    std::uint8_t& operator[](size_type i) { return cells[i]; }
    const std::uint8_t& operator[](size_type i) const { return cells[i]; }
    std::uint8_t& at(size_type i) { return cells[checked(i)]; }
    const std::uint8_t& at(size_type i) const { return cells[checked(i)]; }

    void resize(size_type n, std::uint8_t value = 0) {
        detach();
        own.resize(n, value);
        point();
    }
    void assign(size_type n, std::uint8_t value) { *this = std::vector<std::uint8_t>(n, value); }
    void clear() { *this = std::vector<std::uint8_t>(); }
    void swap(CellBuffer& other) noexcept { std::swap(*this, other); }

    operator std::vector<std::uint8_t>() const { return std::vector<std::uint8_t>(begin(), end()); }

    friend bool operator==(const CellBuffer& a, const CellBuffer& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const CellBuffer& a, const std::vector<std::uint8_t>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    size_type checked(size_type i) const {
        if (i >= count) ThrowCellIndexOutOfRange();
        return i;
    }
    void point() {
        cells = own.data();
        count = own.size();
    }
    void detach() {
        if (!block) return;
        own.assign(cells, cells + count);
        block.reset();
        point();
    }

    std::vector<std::uint8_t> own;
    std::shared_ptr<const void> block;
    std::uint8_t* cells = nullptr;
    size_type count = 0;
};
