/*
 * Holds either a value or an error in one variant, told apart by index rather than type, so T and
 * E may be the same type.
 */
#pragma once

#include <utility>
#include <variant>

// Success with a value, or failure with an error; copied by value.
template <class T, class E>
class Result {
public:
    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(E error) { return Result(std::in_place_index<1>, std::move(error)); }

    bool isSuccess() const { return value_.index() == 0; }
    // Throws std::bad_variant_access on a failure, so check isSuccess() first.
    const T& value() const { return std::get<0>(value_); }
    T& value() { return std::get<0>(value_); }
    const E& error() const { return std::get<1>(value_); }

private:
    template <size_t I, class V>
    Result(std::in_place_index_t<I> index, V&& v) : value_(index, std::forward<V>(v))
    {
    }
    std::variant<T, E> value_;
};
