#pragma once

#include <QString>

namespace krel::GitOutputHints {

// git's output with what its terse refusals mean for the user and what to do next, wherever that
// output is shown; unchanged when it holds none of them.
QString explained(const QString& gitOutput);

} // namespace krel::GitOutputHints
