#pragma once

#include "Git/GitModule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>

// Records the staged changes as a new commit, or replaces the current one, and puts a one-line
// summary of the result on the job's monitor.
class CommitGitCommand {
public:
    // `commitAndPush` only travels in a gitCommitFailed error, so that a repeat can push too.
    static krel::GitResult<std::monostate> execute(const std::shared_ptr<GitModule>& gitModule, const QString& message,
                                                   bool signOff, bool amend, bool commitAndPush, bool noVerify,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);

    // "Committed 2 files to main (1a2b3c4)" from git's output; none when git said it otherwise.
    static std::optional<QString> summary(const QString& output, bool amend);
};
