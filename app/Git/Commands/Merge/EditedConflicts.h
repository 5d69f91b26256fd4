#pragma once

#include "GitValues/GitResult.h"

#include <QStringList>

namespace krel {
class GitModule;
}

namespace krel::git::merge {

// The conflicted files among `paths` whose work-tree text is no longer what git wrote at the stop:
// the three stages merged again as git merges them, compared with the file, the names after the
// conflict markers left aside. Runs git: not on the GUI thread.
GitResult<QStringList> editedSinceStop(const GitModule& gitModule, const QStringList& paths);

} // namespace krel::git::merge
