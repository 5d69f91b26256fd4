#pragma once

#include "Runs/Output/GitResponse.h"
#include "Runs/Output/ProcessOutputHandler.h"
#include "Runs/RunOptions.h"

#include <QString>

#include <optional>
#include <variant>

namespace krel {

// How the index writers (staging, unstaging, index entries, discarding) meet another process
// that holds the index lock: up to three more attempts after 0.5, 1.0 and 1.5 seconds, each
// announced in the job output, then a clear "repository is locked" failure.
class IndexLockRetry {
public:
    static constexpr int retries = 3;

    // A run that keeps its output, repeated while locked: another process refreshing the index
    // (a `git status` or `git diff` in a terminal, an editor's git) holds its lock for a moment.
    static RunOptions repeated() { return {.lockedIndexRetries = retries}; }

    // A streamed run into `handler`, repeated while locked; the handler keeps every attempt's output.
    static RunOptions options(ProcessOutputHandler& handler);
    static QString note(int attempt);

    // The command's outcome from the looped run, with the monitor ended by `succeeded` or `failed`.
    static GitResult<std::monostate> finish(const GitResponse& response,
                                                  const ProcessOutputHandler& handler, const QString& failed,
                                                  const QString& succeeded);

    // For runs made without the loop: `repositoryIsLocked` when git refused for the lock.
    static std::optional<ResultError> lockedError(const ResultError& error);
};

} // namespace krel
