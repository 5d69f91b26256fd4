#pragma once

#include <cstddef>
#include <vector>

namespace krel {

// A ring of fixed capacity that overwrites its oldest element once full.
template <class T>
class CircularArray {
public:
    explicit CircularArray(size_t capacity) : capacity_(capacity) { items_.reserve(capacity); }

    void append(T item)
    {
        if (!isFull_)
            items_.push_back(std::move(item));
        else
            items_[currentIndex_] = std::move(item);
        if (currentIndex_ + 1 == capacity_) {
            currentIndex_ = 0;
            isFull_ = true;
        } else {
            ++currentIndex_;
        }
    }

    size_t count() const { return isFull_ ? items_.size() : currentIndex_; }
    // Counted from the oldest (0) to the newest.
    const T& operator[](size_t i) const { return isFull_ ? items_[(currentIndex_ + i) % items_.size()] : items_[i]; }

private:
    size_t capacity_;
    bool isFull_ = false;
    size_t currentIndex_ = 0;
    std::vector<T> items_;
};

} // namespace krel
