/*
 * Runs the local claude tool once per request and turns its exit status and printed text into a
 * GitResult. Both requests take the same path: find the executable, move the job to in progress
 * unless it was cancelled, then run the tool in the work tree and wait for it. Failures come back
 * as ResultError values, and a cancel keeps its own kind so that callers can tell it from a
 * failure.
 */
#include "AI/AiAgentTool.h"

#include "AI/AiPrompts.h"
#include "Jobs/JobMonitor.h"
#include "Runs/GitRequest.h"
#include "Runs/Output/ProcessOutputHandler.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace krel {

namespace {

const QString claudeNotFoundText = QStringLiteral("Cannot find Claude");

// 0 selects the parent's path and 2 the shell's; 1 and any number out of range end up as
// brewAndParent, so a damaged preference still gives a usable mode.
EnvPathMode agentEnvPathMode()
{
    const int stored = UserDefaults::standard().value(PreferenceKey::envPathMode);
    return stored == 0 ? EnvPathMode::parent : stored == 2 ? EnvPathMode::shell : EnvPathMode::brewAndParent;
}

GitResult<QString> runAgentTool(const QString& executable, const QString& workTree, const QString& prompt,
                       const std::shared_ptr<JobMonitor>& monitor)
{
    // The handler must outlive the run, since the options stream into it and both its texts are
    // read afterwards.
    ProcessOutputHandler handler(monitor);
    RunOptions options = RunOptions::streamedTo(handler);
    options.envPathMode = agentEnvPathMode();
    const GitRequest request{executable, workTree,
                             {QStringLiteral("-p"), prompt, QStringLiteral("--allowedTools"), AiAgentTool::allowedTools()},
                             {}, std::nullopt};
    const GitResponse response = request.run(options);
    if (response.ok())
        return handler.stdoutText();
    // An exit status of 1, say, returns the printed text as the error; a cancel, or an error
    // without a positive status, is passed on unchanged.
    const ResultError& error = response.error();
    // A tool that ran and failed says why in what it printed, on either stream.
    if (error.kind != ResultError::Kind::canceled && error.exitStatus > 0)
        return ResultError(ResultError::Kind::gitCallbackUnknownError, handler.fullOutput());
    return error;
}

} // namespace

QString AiAgentTool::allowedTools()
{
    return QStringLiteral("Read,Bash(git log:*),Bash(git diff:*),Bash(git show:*)");
}

std::optional<QString> AiAgentTool::findClaudeExecutable()
{
    const QString local = QDir::homePath() + QStringLiteral("/.local/bin/claude");
    if (QFileInfo::exists(local))
        return local;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("claude"));
    if (!onPath.isEmpty())
        return onPath;
    return std::nullopt;
}

QList<AiAgent> AiAgentTool::availableAgents()
{
    if (findClaudeExecutable())
        return {AiAgent::claude};
    return {};
}

GitResult<QString> AiAgentTool::generateCommitMessage(const QString& workTree, bool amend,
                                                      const std::shared_ptr<JobMonitor>& monitor)
{
    const auto executable = findClaudeExecutable();
    if (!executable)
        return ResultError(ResultError::Kind::bug, claudeNotFoundText);
    const QString prompt = AiPrompts::agentCommitMessage(amend);
    if (!monitor->updateUnlessCanceled(100, QStringLiteral("Generating with Claude…"), JobMonitorState::inProgress))
        return ResultError(ResultError::Kind::canceled);
    auto answer = runAgentTool(*executable, workTree, prompt, monitor);
    // A cancel can arrive after the tool has answered. The message is then dropped, so a cancelled
    // job never hands text to the commit view.
    if (answer.ok() && !AiPrompts::reportGeneratedMessage(*monitor, answer.value()))
        return ResultError(ResultError::Kind::canceled);
    return answer;
}

GitResult<QString> AiAgentTool::reviewCode(const AiCodeReviewTarget& target, const QString& workTree,
                                           const std::shared_ptr<JobMonitor>& monitor)
{
    const auto executable = findClaudeExecutable();
    if (!executable)
        return ResultError(ResultError::Kind::bug, claudeNotFoundText);
    if (!monitor->updateUnlessCanceled(100, QStringLiteral("Reviewing with Claude…"), JobMonitorState::inProgress))
        return ResultError(ResultError::Kind::canceled);
    return runAgentTool(*executable, workTree, AiPrompts::agentReview(target), monitor);
}

} // namespace krel
