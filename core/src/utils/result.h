/*
 * Holds either a value or an Error in one variant, so a function can report failure without
 * throwing. The variant's index is the only record of which one is present, and the accessors rely
 * on it. The macros at the end unwrap such a value and return early with its Error on failure, so
 * they belong in functions whose return type can be built from an Error.
 */
#pragma once

#include "utils/error.h"

#include <cassert>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace bt {

struct Unit {};

// Either a value or an Error.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}
    // Accepts whatever T can be constructed from, such as a string literal for
    // Result<std::string>. T, Error and Result itself are excluded so that their own constructors
    // handle them.
    template <class U, class = std::enable_if_t<std::is_constructible_v<T, U&&> && !std::is_same_v<std::decay_t<U>, T> &&
                                                !std::is_same_v<std::decay_t<U>, Error> && !std::is_same_v<std::decay_t<U>, Result>>>
    Result(U&& value) : v_(std::in_place_index<0>, T(std::forward<U>(value)))
    {
    }

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Requires ok(): std::get throws std::bad_variant_access when the variant holds the other
    // alternative, and error() is the mirror case.
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const& { return std::get<1>(v_); }
    Error&& error() && { return std::get<1>(std::move(v_)); }

    // Adds an outer context message to a failure; a success passes through.
    Result context(std::string outer) &&
    {
        if (ok())
            return std::move(*this);
        return std::move(*this).error().context(std::move(outer));
    }
    template <class F>
    Result with_context(F&& makeOuter) &&
    {
        // makeOuter runs only on failure, so a success never pays for building the message.
        if (ok())
            return std::move(*this);
        return std::move(*this).error().context(makeOuter());
    }

private:
    std::variant<T, Error> v_;
};

using Status = Result<Unit>;

inline Status success() { return Unit{}; }

} // namespace bt

#define BT_CONCAT_INNER(a, b) a##b
// The extra level lets __LINE__ expand to its number before ## pastes it, so uses on different
// lines get distinct variable names.
#define BT_CONCAT(a, b) BT_CONCAT_INNER(a, b)

// Propagates a failure of a Status-returning expression.
#define BT_TRY(expr)                                                                 \
    do {                                                                             \
        auto BT_CONCAT(bt_try_, __LINE__) = (expr);                                  \
        if (!BT_CONCAT(bt_try_, __LINE__).ok())                                      \
            return std::move(BT_CONCAT(bt_try_, __LINE__)).error();                  \
    } while (0)

// Declares `decl` from a successful Result, or propagates its failure.
#define BT_TRY_ASSIGN(decl, expr)                                                    \
    auto BT_CONCAT(bt_try_, __LINE__) = (expr);                                      \
    if (!BT_CONCAT(bt_try_, __LINE__).ok())                                          \
        return std::move(BT_CONCAT(bt_try_, __LINE__)).error();                      \
    decl = std::move(BT_CONCAT(bt_try_, __LINE__)).value()
