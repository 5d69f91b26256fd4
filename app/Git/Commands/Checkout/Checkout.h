#pragma once

#include "Git/Refs/Reference.h"
#include "GitValues/Sha.h"
#include "Jobs/JobMonitor.h"
#include "GitValues/GitResult.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace krel {
class GitModule;
}

namespace krel::git::checkout {

// Checks out a branch by name and tells on the monitor how it stands against its upstream.
GitResult<std::monostate> branch(const GitModule& gitModule, const Reference& reference, bool force,
                                 const std::shared_ptr<JobMonitor>& monitor);

// "Behind 'origin/main' by 3 commits", "Switched to branch 'main'", … from git's output.
std::optional<QString> outcomeText(const QString& output);

// What a checkout says once HEAD is on the branch, or on a revision alone.
QString switchedText(const QString& branchName);
QString detachedText();

// Checks out one revision as a detached HEAD.
GitResult<std::monostate> revision(const GitModule& gitModule, const Sha& sha, bool force,
                                   const std::shared_ptr<JobMonitor>& monitor);
// Checks out `target` (an id, or a tag's full reference, which git then names: "HEAD detached at
// v1.0") as a detached HEAD.
GitResult<std::monostate> detached(const GitModule& gitModule, const QString& target, bool force,
                                   const std::shared_ptr<JobMonitor>& monitor);

} // namespace krel::git::checkout
