#pragma once

// Shared plumbing of the C entries: string arguments, failure recording and result records.

#include "bt.h"
#include "utils/oid.h"
#include "utils/result.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace bt::ffi {

// A NUL-terminated argument as UTF-8 text: "create str from <label>: <decoder message>".
Result<std::string_view> str_arg(const char* ptr, const char* label);

// Stores the failure as this thread's last error (not for status 3) and returns its status.
BtResult fail(const Error& error);

// As fail, for a text that may be recorded only in part when memory has run out.
BtResult fail_noexcept(const char* text) noexcept;

inline BtResult ok() { return BtResult{BT_OK}; }

// Texts cannot carry a NUL through a C string: they end at the first one.
inline std::string_view until_nul(std::string_view text) { return text.substr(0, text.find('\0')); }

// Runs an entry's body so that no exception crosses the C boundary (where it would end the
// process): anything thrown becomes the entry's failure.
template <class F>
BtResult guarded(F&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return fail_noexcept("out of memory");
    } catch (const std::exception& e) {
        return fail_noexcept(e.what());
    } catch (...) {
        return fail_noexcept("unexpected failure");
    }
}

// Runs `body` (returning Status or Result<T>) and records any failure.
template <class R>
BtResult status(const R& result)
{
    return result.ok() ? ok() : fail(result.error());
}

// malloc'ed copy of `items` as a C array; capacity 0 for an empty array (nothing to free).
template <class T>
T* copy_items(const std::vector<T>& items, uint64_t& count, uint64_t& capacity)
{
    count = items.size();
    capacity = items.size();
    if (items.empty()) {
        alignas(T) static unsigned char placeholder[sizeof(T)];
        return reinterpret_cast<T*>(placeholder); // never null, never read
    }
    auto* out = static_cast<T*>(std::malloc(sizeof(T) * items.size()));
    if (!out)
        throw std::bad_alloc();
    std::memcpy(static_cast<void*>(out), items.data(), sizeof(T) * items.size());
    return out;
}

template <class T>
BtArray make_array(const std::vector<T>& items)
{
    BtArray array{};
    array.items = copy_items(items, array.count, array.capacity);
    return array;
}

// Releases a part when its capacity is not zero.
inline void free_part(void* items, uint64_t capacity)
{
    if (capacity != 0)
        std::free(items);
}

// An owned NUL-terminated copy, released with std::free.
char* owned_string(std::string_view text);

inline std::vector<Oid> oids_from_bt(const BtOid* oids, uint64_t count)
{
    std::vector<Oid> out;
    out.reserve(count);
    for (uint64_t i = 0; i < count; ++i)
        out.push_back(oid_from_bt(oids[i]));
    return out;
}

} // namespace bt::ffi
