#pragma once

#include "Git/Reference.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>

class GitModule;

// Checks out a branch by name and tells on the monitor how it stands against its upstream.
class CheckoutGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const GitModule& gitModule, const Reference& reference, bool force,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);

    // "Behind 'origin/main' by 3 commits", "Switched to branch 'main'", … from git's output.
    static std::optional<QString> outcomeText(const QString& output);
};
