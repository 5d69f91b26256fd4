#pragma once

#include "Jobs/JobMonitor.h"
#include "Jobs/ProcessOutputHandler.h"
#include "Models/CancelationToken.h"
#include "Models/ChildEnvironment.h"
#include "Models/EnvPathMode.h"
#include "Models/GitResponse.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace krel {

// One child process run: git (the selected instance, GitRunSettings) unless a run says it
// runs `path`. Runs block their (worker) thread until the child has ended and never throw;
// failures come back as values. A run stopped on the user's request ends `canceled`.
struct GitRequest {
    using LineHandler = std::function<void(const QString&)>;
    // Returns whether the line is kept in the run's collected output.
    using FilterHandler = std::function<bool(const QString&)>;

    std::optional<QString> path;
    std::optional<QString> currentDir;
    std::optional<QStringList> command;
    std::optional<EnvPairs> env;
    std::optional<QByteArray> stdinData;

    // Collecting runs.
    GitResponse execute(bool silent, const std::shared_ptr<JobMonitor>& monitor) const;
    // Through the core runner; runs `path` when set.
    GitResponse executeBt(bool silent, const std::shared_ptr<JobMonitor>& monitor) const;
    GitDataResponse executeData(const std::shared_ptr<CancelationToken>& cancelationToken,
                                const std::optional<EnvPairs>& environmentVariables) const;
    // Returns once git has started; the caller reads standard output line by line, then asks
    // the reader whether git succeeded.
    GitStreamReaderResponse executeWithReader() const;
    // Runs the program named by `path`, not git.
    ShellStringResponse executeProgram() const;

    // Streaming runs: lines reach the handlers while the child runs, from reader threads.
    ExecuteWithCallbackResponse executeWithCallback(const std::optional<EnvPairs>& env, EnvPathMode envPathMode,
                                                    const LineHandler& stdoutPipeHandler,
                                                    const LineHandler& stderrPipeHandler,
                                                    const std::shared_ptr<JobMonitor>& monitor) const;
    // Through the core runner (runs `path` when set); cancelling the monitor kills the child's group.
    ExecuteWithCallbackResponse executeInCore(const LineHandler& stdoutPipeHandler,
                                              const LineHandler& stderrPipeHandler, EnvPathMode envPathMode,
                                              const std::shared_ptr<JobMonitor>& monitor) const;
    GitResponse executeNoPrompt(bool noPrompt, const LineHandler& stderrPipeHandler,
                                const std::shared_ptr<JobMonitor>& monitor) const;
    GitResponse executeFiltered(const FilterHandler& stdoutPipeHandler, const FilterHandler& stderrPipeHandler,
                                const std::shared_ptr<JobMonitor>& cancellationToken, EnvPathMode envPathMode) const;
    // Streams the program named by `path`.
    ShellStringResponse executeProgramStreaming(const LineHandler& stdoutPipeHandler,
                                                const LineHandler& stderrPipeHandler, EnvPathMode envPathMode,
                                                const std::shared_ptr<JobMonitor>& monitor) const;
    // Runs again, up to `retries` more times with growing pauses, while another process holds
    // the index lock.
    ExecuteWithCallbackResponse executeRetryingWhileLocked(int retries, ProcessOutputHandler& outputHandler,
                                                           EnvPathMode envPathMode,
                                                           const std::shared_ptr<JobMonitor>& monitor) const;

    // Sets `flag` when the line is git's report of a held index lock; returns the handler's answer.
    static bool isLockedIndexLine(const QString& line);
    template <class Handler>
    static auto detectLockedIndex(const QString& line, const std::shared_ptr<bool>& flag, const Handler& handler)
    {
        if (isLockedIndexLine(line))
            *flag = true;
        return handler(line);
    }
};

} // namespace krel
