#pragma once

#include "Git/Repository/GitConfig.h"
#include "Git/Settings/GitFlowSettings.h"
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

// Sets git-flow up in a clean repository with the chosen branch names and prefixes.
GitResult<std::monostate> init(const GitModule& gitModule, const GitFlowSettings& settings,
                               const std::shared_ptr<JobMonitor>& monitor);

// Removes the git-flow settings; sections already gone are no failure.
GitResult<std::monostate> deinit(const GitModule& gitModule, const std::shared_ptr<JobMonitor>& monitor);

// The git-flow branch names and prefixes of a configuration; none when git-flow is not set up.
GitResult<std::optional<GitFlowSettings>> settings(const GitConfig& gitConfig);

// Why git-flow cannot be given this version tag name or prefix: its finish hands the tag name to
// the shell, which would run what such characters spell. Nothing when it can.
std::optional<QString> versionTagProblem(const QString& text);

// `kind`: git-flow's word for the branch kind ("feature", "release", "hotfix", …).
GitResult<std::monostate> start(const GitModule& gitModule, const QString& kind, const QString& name,
                                const QString& startPoint, const std::shared_ptr<JobMonitor>& monitor);

struct FinishOptions {
    bool rebase = false;
    bool keep = false;
    bool noFastForward = false;
    bool noBackMerge = false;
};

// `tagMessage`: the tag message of a release or hotfix, which never outlives the run.
GitResult<std::monostate> finish(const GitModule& gitModule, const QString& kind, const QString& name,
                                 FinishOptions options, const std::optional<QString>& tagMessage,
                                 const std::shared_ptr<JobMonitor>& monitor);

} // namespace krel::git::flow
