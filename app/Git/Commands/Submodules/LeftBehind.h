#pragma once

#include "GitValues/GitResult.h"

#include <QStringList>

namespace krel {
class GitModule;
}

namespace krel::git::submodules {

// The commits an update of the submodule at `path` would leave on no branch, tag or remote
// branch of its own: those only its checked-out commit reaches, newest first, as "abc1234
// subject". None when it is not checked out or already at the commit the parent's index records.
GitResult<QStringList> commitsLeftBehind(const GitModule& parent, const QString& path);

} // namespace krel::git::submodules
