#pragma once

#include "Models/GitResponseError.h"
#include "Models/ResultError.h"

#include <QString>

namespace krel {

// The error a git failure shows, recognising git's well-known refusals in its error output.
class GitFailure {
public:
    // `stderrText` is what a streamed run collected; a collecting run's failure carries its own.
    static ResultError classify(const GitResponseError& error, const QString& stderrText = {});
};

} // namespace krel
