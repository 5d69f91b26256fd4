#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Head.h"

namespace krel {

class GitModule;

// Through the core library, from the module's git directory.
krel::GitResult<Head> readHead(const GitModule& gitModule);
// Through "git rev-parse HEAD", for callers that only need the id.
krel::GitResult<Sha> resolveHeadSha(const GitModule& gitModule);

} // namespace krel
