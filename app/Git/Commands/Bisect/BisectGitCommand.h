#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <memory>
#include <variant>

class GitModule;

// One step of "git bisect" on the checked-out commit.
class BisectGitCommand {
public:
    enum class BisectCommand { start, skip, reset, good, bad };

    // The step that finds the culprit fails with a `generic` error holding git's report, so that
    // the caller shows it.
    static krel::GitResult<std::monostate> execute(const GitModule& gitModule, BisectCommand action,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
    // Whether `error` is that report: a result to show, not a failure.
    static bool isFoundCulprit(const krel::ResultError& error);
};
