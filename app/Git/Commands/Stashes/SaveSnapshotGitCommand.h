#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>

class GitModule;

// Stores the current changes in the stash list while the work tree keeps them.
class SaveSnapshotGitCommand {
public:
    // `stageNewFiles`: untracked files are staged first, so that the snapshot holds them (they stay
    // staged). `headName` (branch name, short id of a detached HEAD, or empty) only goes into the
    // default message.
    static krel::GitResult<std::monostate> execute(const GitModule& gitModule, const std::optional<QString>& message,
                                                   bool stageNewFiles, const QString& headName,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
