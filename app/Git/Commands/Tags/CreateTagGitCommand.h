#pragma once

#include "Git/GitPoint.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>

class GitModule;

// Creates an annotated tag at a revision or reference, signed when the repository signs.
class CreateTagGitCommand {
public:
    // A tag as target tags the commit it points to, not its tag object. A name git would not
    // take as a tag name fails with a `generic` error before anything runs.
    static krel::GitResult<std::monostate> execute(GitModule& gitModule, const QString& name,
                                                   const std::optional<QString>& message, const GitPoint& target,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
