#pragma once

#include "GitValues/GitResult.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace krel {
class GitModule;
}

namespace krel::git::loss {

// While a merge, cherry-pick, revert or rebase step is stopped: the paths git's index holds apart
// from HEAD (staged or conflicted), and of those the ones whose work-tree file is still what git
// put there, conflict markers and all. What differs was changed by the user since the stop.
struct StopFiles {
    QStringList stagedOrConflicted;
    QSet<QString> asGitLeftThem;
};
// Asked of git now: the sides from its own state files, the paths from the index. Runs git: not
// on the GUI thread.
GitResult<StopFiles> stopFiles(const GitModule& gitModule);

} // namespace krel::git::loss
