#pragma once

#include <QRegularExpression>

namespace krel {

// git's report of a branch it created and switched to, on any line of its output; group 1 is
// the branch's name.
const QRegularExpression& newBranchPattern();

} // namespace krel
