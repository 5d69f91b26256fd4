#pragma once

#include "GitValues/GitResult.h"
#include "Runs/Environment/GitInstance.h"

#include <QString>

namespace krel::git::version {

// What a git installation says its version is: the number and the build note after it.
GitResult<QString> read(const GitInstance& gitInstance);

} // namespace krel::git::version
