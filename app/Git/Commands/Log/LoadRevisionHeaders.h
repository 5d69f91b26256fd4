#pragma once

#include "Git/RevisionHeader.h"
#include "Git/Sha.h"
#include "Models/GitResult.h"

#include <vector>

class GitModule;

// Author, date and message of each commit, read by the core in parallel, in the order of `shas`.
krel::GitResult<std::vector<RevisionHeader>> loadRevisionHeaders(const GitModule& gitModule,
                                                                 const std::vector<Sha>& shas);
