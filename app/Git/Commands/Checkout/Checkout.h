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
krel::GitResult<std::monostate> branch(const krel::GitModule& gitModule, const krel::Reference& reference, bool force,
                                       const std::shared_ptr<krel::JobMonitor>& monitor);

// "Behind 'origin/main' by 3 commits", "Switched to branch 'main'", … from git's output.
std::optional<QString> outcomeText(const QString& output);

// Checks out one revision as a detached HEAD.
krel::GitResult<std::monostate> revision(const krel::GitModule& gitModule, const krel::Sha& sha, bool force,
                                         const std::shared_ptr<krel::JobMonitor>& monitor);

} // namespace krel::git::checkout
