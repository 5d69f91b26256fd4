#pragma once

#include "Git/Repository/GitModule.h"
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

// "Committed 2 files to main (1a2b3c4)" from git's output; none when git said it otherwise.
std::optional<QString> summary(const QString& output, bool amend);

} // namespace krel::git::commit
