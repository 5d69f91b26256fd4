/*
 * Keeps the first id in a member and later ones in a vector, so a list of one allocates nothing.
 * size_ tells whether first_ holds an id at all.
 */
#pragma once

#include "utils/oid.h"

#include <cstddef>
#include <vector>

namespace bt {

// Ordered ids that hold one id inline: most commits have a single parent.
class OidList {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Index 1 is rest_[0]. There is no range check: `i` must be below size().
    const Oid& operator[](size_t i) const { return i == 0 ? first_ : rest_[i - 1]; }
    void push_back(const Oid& id)
    {
        if (size_ == 0)
            first_ = id;
        else
            rest_.push_back(id);
        ++size_;
    }
    void clear()
    {
        // first_ keeps its old value, which operator== therefore skips for empty lists.
        size_ = 0;
        rest_.clear();
    }
    std::vector<Oid> to_vector() const
    {
        std::vector<Oid> out;
        out.reserve(size_);
        for (size_t i = 0; i < size_; ++i)
            out.push_back((*this)[i]);
        return out;
    }
    friend bool operator==(const OidList& a, const OidList& b)
    {
        return a.size_ == b.size_ && (a.size_ == 0 || a.first_ == b.first_) && a.rest_ == b.rest_;
    }

private:
    size_t size_ = 0;
    Oid first_{};
    std::vector<Oid> rest_;
};

} // namespace bt
