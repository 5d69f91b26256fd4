#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QStringList>

#include <memory>

namespace krel {
class GitModule;
}

namespace krel::git::stashes {

// Stages the files git does not track yet, every one inside untracked folders too, so that a stash
// takes them along; with `showProgress` the monitor says how many first. The paths staged, in
// status order: none when there were none.
GitResult<QStringList> stageUntrackedFiles(const GitModule& gitModule, const std::shared_ptr<JobMonitor>& monitor,
                                           bool showProgress);

} // namespace krel::git::stashes
