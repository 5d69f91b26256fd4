#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <variant>

class GitModule;

// Makes a branch without upstream at `startPoint` (a full reference name or a commit id) and,
// with `checkout`, switches to it; `force` throws local changes away on the switch.
class CreateBranchGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const GitModule& gitModule, const QString& name,
                                                   const QString& startPoint, bool checkout, bool force,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
