#pragma once

#include "Git/Remotes/Remote.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"

// Deletes a remote's configuration and its remote-tracking branches.
krel::GitResult<std::monostate> removeRemote(const krel::GitModule& gitModule, const krel::Remote& remote);
