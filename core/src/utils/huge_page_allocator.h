#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

#include <sys/mman.h>

namespace bt {

// Allocates tables of a few megabytes or more on huge pages, where the kernel grants them to
// memory that asks for them. A table read or written at random, such as a hash index
// of a million commits, otherwise takes a TLB miss and often a page fault at nearly every
// step; smaller allocations come from the ordinary heap.
template <class T>
struct HugePageAllocator {
    using value_type = T;

    static constexpr size_t kHugePage = size_t(2) << 20;

    HugePageAllocator() = default;
    template <class U>
    HugePageAllocator(const HugePageAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t count)
    {
        const size_t bytes = count * sizeof(T);
        if (bytes < kHugePage)
            return std::allocator<T>().allocate(count);
        void* memory = std::aligned_alloc(kHugePage, (bytes + kHugePage - 1) / kHugePage * kHugePage);
        if (!memory)
            throw std::bad_alloc();
        // Only a hint: without huge pages the table works the same.
        madvise(memory, bytes, MADV_HUGEPAGE);
        return static_cast<T*>(memory);
    }

    void deallocate(T* memory, size_t count)
    {
        if (count * sizeof(T) < kHugePage)
            std::allocator<T>().deallocate(memory, count);
        else
            std::free(memory);
    }

    template <class U>
    bool operator==(const HugePageAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace bt
