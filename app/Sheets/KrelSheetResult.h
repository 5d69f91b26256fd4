/*
 * Carries how a dialog ended from the sheet to its presenter, built through three factories so
 * that an error is present exactly when the kind is error.
 */
#pragma once

#include "GitValues/ResultError.h"

#include <optional>

namespace krel {

// A dialog's outcome, read by its presenter once the sheet has ended.
class KrelSheetResult {
public:
    enum class Kind { error, success, cancel };

    static KrelSheetResult success() { return KrelSheetResult(Kind::success); }
    static KrelSheetResult cancel() { return KrelSheetResult(Kind::cancel); }
    static KrelSheetResult failure(ResultError error) { return KrelSheetResult(Kind::error, std::move(error)); }

    Kind kind() const { return kind_; }
    const std::optional<ResultError>& error() const { return error_; }

private:
    // Private, so no caller can pair success or cancel with an error.
    explicit KrelSheetResult(Kind kind, std::optional<ResultError> error = std::nullopt)
        : kind_(kind), error_(std::move(error))
    {
    }
    Kind kind_;
    std::optional<ResultError> error_;
};

} // namespace krel
