#pragma once

#include "Git/Commands/Loss/StepLoss.h"
#include "GitValues/GitResult.h"

#include <QString>

namespace krel {
class GitModule;
}

namespace krel::git::submodules {

// What an update of the submodule at `path` would leave on no branch, tag or remote branch of its
// own: the commits only its checked-out commit reaches. Nothing when it is not checked out or
// already at the commit the parent's index records.
GitResult<loss::Loss> lossOfUpdate(const GitModule& parent, const QString& path);
// What discarding the submodule's changes throws away: its uncommitted changes, its untracked
// files (git clean) and what only its checked-out commit reaches, since it goes back to the
// recorded commit.
GitResult<loss::Loss> lossOfDiscard(const GitModule& parent, const QString& path);

} // namespace krel::git::submodules
