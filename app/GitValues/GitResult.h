#pragma once

#include "GitValues/ResultError.h"

#include <variant>

namespace krel {

// A git command's outcome: its value or the error to show.
template <class T>
class GitResult {
public:
    GitResult(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    GitResult(ResultError error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    const T& value() const { return std::get<0>(v_); }
    T& value() { return std::get<0>(v_); }
    const ResultError& error() const { return std::get<1>(v_); }
    ResultError& error() { return std::get<1>(v_); }

private:
    std::variant<T, ResultError> v_;
};

} // namespace krel
