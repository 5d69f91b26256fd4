/*
 * Carries texts and failures across the C boundary, keeping the last error per thread until it is
 * fetched.
 */
#include "ffi/ffi.h"
#include "utils/text.h"

#include <optional>

namespace {

thread_local std::optional<std::string> lastError;

} // namespace

namespace bt::ffi {

Result<std::string_view> str_arg(const char* ptr, const char* label)
{
    const std::string_view bytes(ptr);
    if (auto err = validate_utf8(bytes))
        return Error(err->message()).context(std::string("create str from ") + label);
    return bytes;
}

// Not found returns before the store, so it records no text; a cancellation does.
BtResult fail(const Error& error)
{
    if (error.is_not_found())
        return BtResult{BT_NOT_FOUND};
    lastError = error.text();
    return BtResult{error.is_canceled() ? uint32_t(BT_CANCELED) : uint32_t(BT_FAILED)};
}

// The extra byte holds the terminator, so even an empty text gets a block to free.
char* owned_string(std::string_view text)
{
    auto* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (!out)
        throw std::bad_alloc();
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return out;
}

} // namespace bt::ffi

extern "C" int64_t bt_get_last_error(uint8_t* buffer, uint64_t size)
{
    if (!lastError)
        return 0;
    const uint64_t len = lastError->size();
    // Too small a buffer returns the complement of the size needed and keeps the error for a
    // retry: 5 bytes need 6, so the result is -7.
    if (len + 1 > size)
        return ~int64_t(len + 1);
    std::memcpy(buffer, lastError->data(), len);
    std::memset(buffer + len, 0, size - len);
    lastError.reset();
    return int64_t(len);
}

extern "C" void bt_free_array(BtArray* array)
{
    bt::ffi::free_part(array->items, array->capacity);
}
