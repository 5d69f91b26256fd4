#pragma once

#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"

#include <QString>

#include <vector>

namespace krel {
class GitModule;
}

// The uncommitted changes of the files, in their order, as one patch text with binary data for
// saving to a file; compared with HEAD^ when they are to amend the last commit. A file whose
// patch cannot be made fails the whole text rather than going missing from it.
krel::GitResult<QString> changedFilesPatchText(const krel::GitModule& gitModule, const std::vector<krel::ChangedFile>& changedFiles,
                                               bool amend);
