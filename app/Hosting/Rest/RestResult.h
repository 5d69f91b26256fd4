#pragma once

#include "Hosting/Rest/RestServiceError.h"

#include <variant>

namespace krel {

// A web call's outcome: its value or the error to show.
template <class T> class RestResult {
public:
    RestResult(T value)
        : v_(std::in_place_index<0>, std::move(value))
    {
    }
    RestResult(RestServiceError error)
        : v_(std::in_place_index<1>, std::move(error))
    {
    }

    bool ok() const { return v_.index() == 0; }
    const T& value() const { return std::get<0>(v_); }
    T& value() { return std::get<0>(v_); }
    const RestServiceError& error() const { return std::get<1>(v_); }

private:
    std::variant<T, RestServiceError> v_;
};

} // namespace krel
