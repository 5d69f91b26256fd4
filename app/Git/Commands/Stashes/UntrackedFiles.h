#pragma once

#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"

#include <vector>

namespace krel {
class GitModule;
}

// The files git does not track yet, every one inside untracked folders too, in status order.
krel::GitResult<std::vector<krel::ChangedFile>> untrackedFiles(const krel::GitModule& gitModule);
