#pragma once

#include "GitValues/GitResult.h"

#include <QString>

namespace krel {

// Where git looks for the hooks of the repository whose work tree is `workingDirectory`:
// core.hooksPath when set, else the hooks of the common git directory. A failure when git
// cannot tell.
GitResult<QString> getHooksDirectory(const QString& workingDirectory);

} // namespace krel
