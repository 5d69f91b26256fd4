#pragma once

#include "GitValues/ResultError.h"

#include <QString>

namespace krel {

// The error a git failure shows, recognising git's well-known refusals in its error output.
class GitFailure {
public:
    // `streamedStderr` is what a run that handed its standard error on collected itself; a run
    // that kept it carries its own.
    static ResultError classify(const ResultError& error, const QString& streamedStderr = {});

    // git's refusal to work because another process holds the index lock.
    static bool isLockedIndexLine(const QString& line);
};

} // namespace krel
