#pragma once

#include "Git/GitModule.h"
#include "Git/Remote.h"
#include "GitValues/GitResult.h"

// Deletes a remote's configuration and its remote-tracking branches.
krel::GitResult<std::monostate> removeRemote(const krel::GitModule& gitModule, const krel::Remote& remote);
