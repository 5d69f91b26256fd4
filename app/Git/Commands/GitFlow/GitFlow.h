#pragma once

#include "Jobs/JobMonitor.h"
#include "GitValues/GitResult.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace krel {
class GitModule;
}

namespace krel::git::flow {

// `kind`: git-flow's word for the branch kind ("feature", "release", "hotfix", …).
krel::GitResult<std::monostate> start(const krel::GitModule& gitModule, const QString& kind, const QString& name,
                                      const QString& startPoint, const std::shared_ptr<krel::JobMonitor>& monitor);

struct FinishOptions {
    bool rebase = false;
    bool keep = false;
    bool noFastForward = false;
    bool noBackMerge = false;
};

// `tagMessage`: the tag message of a release or hotfix, which never outlives the run.
krel::GitResult<std::monostate> finish(const krel::GitModule& gitModule, const QString& kind, const QString& name,
                                       FinishOptions options, const std::optional<QString>& tagMessage,
                                       const std::shared_ptr<krel::JobMonitor>& monitor);

} // namespace krel::git::flow
