#pragma once

#include "GitValues/ResultError.h"

#include <QString>

namespace krel::ErrorHeadline {

// git stopped with conflicting files in the work tree: the user resolves them, nothing failed.
bool stoppedOnConflicts(const ResultError& error);

// One sentence above the details that says what went wrong, taken from git's own "fatal:" or
// "error:" line where there is one; empty for errors whose text already reads as one.
QString headline(const ResultError& error);

// What to do after a stop on conflicts, and what an abort then does.
QString nextStepsAfterConflicts(const ResultError& error);

} // namespace krel::ErrorHeadline
