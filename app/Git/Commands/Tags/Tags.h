#pragma once

#include "Git/Refs/GitPoint.h"
#include "Jobs/JobMonitor.h"
#include "GitValues/GitResult.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace krel {
class GitModule;
}

namespace krel::git::tags {

// An annotated tag at a revision or reference, signed when the repository signs. A tag as target
// tags the commit it points to, not its tag object. A name git would not take as a tag name
// fails with a `generic` error before anything runs.
GitResult<std::monostate> create(GitModule& gitModule, const QString& name, const std::optional<QString>& message,
                                 const GitPoint& target, const std::shared_ptr<JobMonitor>& monitor);

} // namespace krel::git::tags
