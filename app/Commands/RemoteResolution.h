#pragma once

#include "Git/Remotes/Remote.h"
#include "Git/Repository/GitModule.h"

#include <vector>

namespace krel {

// The remotes as the repository's configuration lists them now, read from the main repository's
// "config" (a linked worktree shares it); none when it cannot be read.
std::vector<RemotePtr> configuredRemotes(const GitModule& gitModule);

// The remote of that name; null when there is none.
RemotePtr remoteNamed(const std::vector<RemotePtr>& remotes, const QString& name);

} // namespace krel
