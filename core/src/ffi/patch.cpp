/*
 * Splits patch text into tokens and returns them as one C array of compact records. The tokenizer
 * is asked for one step at a time; each token goes into a growing buffer, which passes its memory
 * to the caller at the end step. A failed step returns the tokenizer's error instead, and the
 * buffer's destructor frees what was gathered.
 */
#include "ffi/ffi.h"
#include "patch/patch_tokenizer.h"

#include <limits>

namespace {

// A malloc'ed token buffer that grows in place, so the result is handed out without a copy.
class TokenBuffer {
public:
    // The first capacity must not be zero, or the doubling in push would stay at zero.
    TokenBuffer() { grow(1024); }
    ~TokenBuffer() { std::free(items_); }

    void push(const bt::PatchToken& token)
    {
        if (count_ == capacity_)
            grow(capacity_ * 2);
        // Narrowing the offsets loses nothing, because bt_tokenize_patch refuses text longer than
        // 32 bits can count.
        items_[count_++] = BtPatchToken{uint8_t(token.kind), uint32_t(token.start), uint32_t(token.end)};
    }

    BtArray release()
    {
        BtArray array{items_, count_, capacity_};
        // Ownership has moved to the returned array, so the destructor must find null here. The
        // buffer takes no more tokens after this, as its count and capacity keep their old values.
        items_ = nullptr;
        return array;
    }

private:
    void grow(uint64_t capacity)
    {
        auto* items = static_cast<BtPatchToken*>(std::realloc(items_, sizeof(BtPatchToken) * capacity));
        // A failed realloc leaves the old block alone and items_ still points to it, so the
        // destructor can free it after a throw from push.
        if (!items)
            throw std::bad_alloc();
        items_ = items;
        capacity_ = capacity;
    }

    BtPatchToken* items_ = nullptr;
    uint64_t count_ = 0;
    uint64_t capacity_ = 0;
};

std::string_view bytes(const uint8_t* ptr, size_t len)
{
    // A length of 0 never looks at the pointer, so a prefix may be null when it is empty.
    return len == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(ptr), len);
}

} // namespace

extern "C" BtResult bt_tokenize_patch(const uint8_t* text, size_t text_len, const uint8_t* src_prefix,
                                      size_t src_prefix_len, const uint8_t* dst_prefix, size_t dst_prefix_len,
                                      BtArray* out)
{
    return bt::ffi::guarded([&]() -> BtResult {
        // Token offsets are 32-bit.
        if (text_len > std::numeric_limits<uint32_t>::max())
            return bt::ffi::fail(bt::Error("patch text of " + std::to_string(text_len) + " bytes exceeds 4 GiB"));
        bt::PatchTokenizer tokenizer(bytes(text, text_len), bytes(src_prefix, src_prefix_len),
                                     bytes(dst_prefix, dst_prefix_len));
        TokenBuffer tokens;
        bt::PatchToken token{};
        for (;;) {
            switch (tokenizer.next(token)) {
            case bt::PatchTokenizer::Step::Token:
                tokens.push(token);
                continue;
            case bt::PatchTokenizer::Step::End:
                *out = tokens.release();
                return bt::ffi::ok();
            case bt::PatchTokenizer::Step::Failed:
                return bt::ffi::fail(tokenizer.error());
            }
        }
    });
}
