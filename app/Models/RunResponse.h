#pragma once

#include <variant>

namespace krel {

// The two-case outcome of a run: its success payload or its failure.
template <class Success, class Failure>
class RunResponse {
public:
    RunResponse(Success value) : v_(std::in_place_index<0>, std::move(value)) {}
    RunResponse(Failure error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    const Success& value() const { return std::get<0>(v_); }
    Success& value() { return std::get<0>(v_); }
    const Failure& error() const { return std::get<1>(v_); }

private:
    std::variant<Success, Failure> v_;
};

} // namespace krel
