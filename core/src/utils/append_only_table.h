#pragma once

#include "utils/huge_page_allocator.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace bt {

// A table that only grows at its end, in segments that never move: an entry, once added, stays
// where it is, so a reader may go on reading the entries it was shown while a writer (under the
// owner's lock) adds more. Segment k holds 1024 << k entries; a segment is allocated without
// being filled, so its unused end costs no resident memory (a large one's up to a huge page).
template <class T>
class AppendOnlyTable {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                  "segments are allocated without constructing their entries");

public:
    AppendOnlyTable() = default;
    AppendOnlyTable(const AppendOnlyTable&) = delete;
    AppendOnlyTable& operator=(const AppendOnlyTable&) = delete;

    size_t size() const { return size_; }

    const T& operator[](size_t index) const
    {
        const Place place = place_of(index);
        return segments_[place.segment][place.offset];
    }

    void push_back(const T& value)
    {
        const Place place = place_of(size_);
        if (!segments_[place.segment]) {
            const size_t count = kFirstSegment << place.segment;
            segments_[place.segment] = Segment(HugePageAllocator<T>().allocate(count), Free{count});
        }
        segments_[place.segment][place.offset] = value;
        ++size_;
    }

    // An entry that may change in place once shown, read and changed only through these.
    T load(size_t index) const
    {
        return std::atomic_ref(const_cast<T&>((*this)[index])).load(std::memory_order_relaxed);
    }
    void store(size_t index, const T& value)
    {
        std::atomic_ref(const_cast<T&>((*this)[index])).store(value, std::memory_order_relaxed);
    }

    // Takes back the last entry; only an entry no reader was shown.
    void pop_back() { --size_; }

private:
    static constexpr size_t kFirstSegmentBits = 10;
    static constexpr size_t kFirstSegment = size_t(1) << kFirstSegmentBits;

    struct Place {
        size_t segment;
        size_t offset;
    };

    static Place place_of(size_t index)
    {
        const size_t scaled = (index >> kFirstSegmentBits) + 1;
        const size_t segment = size_t(std::bit_width(scaled)) - 1;
        return {segment, index - ((kFirstSegment << segment) - kFirstSegment)};
    }

    struct Free {
        size_t count = 0;
        void operator()(T* entries) const { HugePageAllocator<T>().deallocate(entries, count); }
    };
    using Segment = std::unique_ptr<T[], Free>;

    // Enough segments for any 32-bit index.
    std::array<Segment, 32 - kFirstSegmentBits + 1> segments_;
    size_t size_ = 0;
};

} // namespace bt
