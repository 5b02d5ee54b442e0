#pragma once
// SharedArray: a dynamic array held by reference, as the result records hold their per-frame
// arrays. Copying a handle shares the elements: what one holder writes, every other holder
// sees. SetLength gives the holder a fresh array of its own (the old elements are kept up to
// the new length, new ones are value-initialised), so resizing never changes another holder's
// array.
#include <cstddef>
#include <memory>
#include <vector>

template <class T> class SharedArray {
public:
    SharedArray() : data(std::make_shared<std::vector<T>>()) {}
    explicit SharedArray(std::size_t n) : data(std::make_shared<std::vector<T>>(n)) {}

    std::size_t size() const { return data->size(); }
    bool empty() const { return data->empty(); }
    // Elements are reached through the handle: a const handle still writes the shared array,
    // as every holder of it may.
    T& operator[](std::size_t i) const { return (*data)[i]; }
    T* begin() const { return data->data(); }
    T* end() const { return data->data() + data->size(); }
    const std::vector<T>& vec() const { return *data; }

    void SetLength(std::size_t n) {
        auto fresh = std::make_shared<std::vector<T>>(n);
        const std::size_t keep = n < data->size() ? n : data->size();
        for (std::size_t i = 0; i < keep; ++i)
            (*fresh)[i] = (*data)[i];
        data = std::move(fresh);
    }
    // True when both handles hold the same elements.
    bool SharesWith(const SharedArray& other) const { return data == other.data; }

private:
    std::shared_ptr<std::vector<T>> data;
};
