#pragma once

#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"

#include <QString>

namespace krel::git::submodules {

// Whether the folder of the submodule at `path` holds its checked-out repository.
bool isCheckedOut(const GitModule& superproject, const QString& path);

// The repository that holds the commits of the submodule at `path`, for reading them: the one
// checked out in its folder, else the git directory git keeps for it in the superproject's
// (after `git rm`, a deleted folder or `submodule deinit`), read as a repository of its own.
// Null when there is neither (never cloned here). Reads the file system: not for the GUI thread.
GitResult<GitModulePtr> repositoryOf(const GitModule& superproject, const QString& path);

} // namespace krel::git::submodules
