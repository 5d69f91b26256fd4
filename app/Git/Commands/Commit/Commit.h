#pragma once

#include "Git/Repository/GitModule.h"
#include "Git/Status/RepositoryStatus.h"
#include "Jobs/JobMonitor.h"
#include "GitValues/GitResult.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace krel::git::commit {

// Records the staged changes as a new commit, or replaces the current one, and puts a one-line
// summary of the result on the job's monitor. `commitAndPush` only travels in a gitCommitFailed
// error, so that a repeat can push too.
GitResult<std::monostate> run(const std::shared_ptr<GitModule>& gitModule, const QString& message, bool signOff,
                              bool amend, bool commitAndPush, bool noVerify,
                              const std::shared_ptr<JobMonitor>& monitor);

// The status after a commit that succeeded, as `before`, the status the commit started from,
// tells it: nothing is staged any more, and the work tree and what the index holds of it are as
// they were. None where that is not certain: an operation in progress, which the commit may end,
// or a hook of the commit's, which may change the index or the work tree.
std::shared_ptr<RepositoryStatus> statusAfter(const GitModule& gitModule, const RepositoryStatus& before);

// "Committed 2 files to main (1a2b3c4)" from git's output; none when git said it otherwise.
std::optional<QString> summary(const QString& output, bool amend);

} // namespace krel::git::commit
