#pragma once

#include "Jobs/JobMonitor.h"
#include "GitValues/GitResult.h"

#include <memory>
#include <variant>

namespace krel {
class GitModule;
}

// Steps of "git bisect" on the checked-out commit.
namespace krel::git::bisect {

enum class Step { start, skip, reset, good, bad };

// The step that finds the culprit, or that leaves only skipped commits to test, fails with a
// `generic` error holding git's report, so that the caller shows it.
GitResult<std::monostate> run(const GitModule& gitModule, Step step,
                              const std::shared_ptr<JobMonitor>& monitor);

// Whether `error` is that report: a result to show, not a failure.
bool isResult(const ResultError& error);

} // namespace krel::git::bisect
