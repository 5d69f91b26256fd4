#pragma once

#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"

#include <vector>

namespace krel {
class GitModule;
}

namespace krel::git::stashes {

// The files git does not track yet, every one inside untracked folders too, in status order.
GitResult<std::vector<ChangedFile>> untrackedFiles(const GitModule& gitModule);

} // namespace krel::git::stashes
