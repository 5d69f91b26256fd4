/*
 * Runs "git commit", condenses its output into one line for the monitor, and predicts the status
 * that a successful commit leaves. The run assembles flags, message file and signing arguments,
 * then sorts the outcome in a fixed order: canceled, succeeded, never properly run, locked,
 * refused. The prediction works from the earlier status alone and gives up with null wherever it
 * could be wrong. The summary depends on git's English output, and a missing one doesn't turn a
 * commit into a failure.
 */
#include "Git/Commands/Commit/Commit.h"

#include "Git/Commands/Hooks/HooksDirectory.h"
#include "Git/Commands/MessageFile.h"
#include "Git/Commands/Signing.h"
#include "Runs/Environment/ChildEnvironment.h"
#include "Runs/Environment/GitRunSettings.h"
#include "Runs/GitRequest.h"
#include "Runs/Output/GitFailure.h"
#include "Runs/Output/ProcessOutputHandler.h"
#include "platform/Log.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace krel::git::commit {

std::shared_ptr<RepositoryStatus> statusAfter(const GitModule& gitModule, const RepositoryStatus& before)
{
    if (!before.repositoryState.as<RepositoryState::Ok>())
        return nullptr;
    const auto hooks = getHooksDirectory(gitModule.path());
    if (!hooks.ok())
        return nullptr;
    // One executable hook from this list is enough to give up, since its effect can't be foreseen.
    // A hooks directory that can't be determined has the same result.
    for (const char* name : {"pre-commit", "prepare-commit-msg", "commit-msg", "post-commit", "post-rewrite",
                             "reference-transaction", "post-index-change"}) {
        const QFileInfo hook(hooks.value() + u'/' + QLatin1String(name));
        if (hook.exists() && hook.isExecutable())
            return nullptr;
    }
    auto after = std::make_shared<RepositoryStatus>();
    after->repositoryState = before.repositoryState;
    QSet<QString> paths;
    for (const ChangedFile& file : before.changedFiles) {
        // Staged entries go into the commit and vanish; unstaged ones stay. A file that was staged
        // and then edited again has an entry of each kind, so its later edit remains.
        if (file.staged())
            continue;
        after->changedFiles.push_back(file);
        paths.insert(file.path());
    }
    // Counts distinct paths rather than entries, so two entries for one path add one.
    after->changedFilesCount = paths.size();
    return after;
}

std::optional<QString> summary(const QString& output, bool amend)
{
    // From "[main 1a2b3c4] Fix typo" this captures "main" and "1a2b3c4". The first group is greedy
    // and takes everything up to the last space before the id, so a first commit gives "main
    // (root-commit)".
    static const QRegularExpression branchLine(QStringLiteral("^\\[(.+) ([0-9a-fA-F]{6,40})\\] .+$"),
                                               QRegularExpression::MultilineOption);
    static const QRegularExpression fileCount(QStringLiteral("^ (\\d+) files? changed.+$"),
                                              QRegularExpression::MultilineOption);
    const auto branchMatch = branchLine.match(output);
    if (!branchMatch.hasMatch())
        return std::nullopt;
    const auto countMatch = fileCount.match(output);
    bool ok = false;
    // Without a match the capture is empty and the conversion fails, so the test below covers both
    // cases. A commit that changes no files prints no count line and therefore has no summary.
    const qint64 count = countMatch.captured(1).toLongLong(&ok);
    if (!countMatch.hasMatch() || !ok)
        return std::nullopt;
    const QString files = QString::number(count) + (count == 1 ? QStringLiteral(" file") : QStringLiteral(" files"));
    const QString branch = branchMatch.captured(1);
    if (amend)
        return "Amended commit with " + files + " in " + branch;
    return "Committed " + files + " to " + branch + " (" + branchMatch.captured(2) + ")";
}

GitResult<std::monostate> run(const std::shared_ptr<GitModule>& gitModule, const QString& message, bool signOff,
                              bool amend, bool commitAndPush, bool noVerify,
                              const std::shared_ptr<JobMonitor>& monitor)
{
    QStringList flags;
    if (signOff)
        flags << QStringLiteral("--signoff");
    if (amend)
        flags << QStringLiteral("--amend");
    if (noVerify)
        flags << QStringLiteral("--no-verify");
    // Has to stay a local of this function: git gets its arguments and reads the message during
    // the run, so the object must outlive the request. Form C joins a letter and a separate
    // combining accent into one character.
    const MessageFile messageFile(message, QString::NormalizationForm_C);
    flags << messageFile.arguments();
    const QStringList arguments = signingCommand(*gitModule, QStringLiteral("commit"), flags);

    // Read once, so that the log entry and the run use the same mode even if the settings change
    // in between.
    const auto pathMode = GitRunSettings::current().envPathMode;
    if (pathMode == EnvPathMode::shell)
        logInfo("Commit with PATH:\n" + ChildEnvironment::defaultShellEnvPath());

    ProcessOutputHandler handler(monitor);
    RunOptions options = RunOptions::streamedTo(handler);
    options.lockedIndexRetries = 3;
    options.envPathMode = pathMode;
    GitRequest request;
    request.currentDir = gitModule->path();
    request.command = arguments;
    const auto response = request.run(options);

    // Comes before the success check, so a job canceled while git was finishing is reported as
    // canceled.
    if (monitor->state() == JobMonitorState::canceled)
        return ResultError(ResultError::Kind::canceled);
    if (response.ok()) {
        if (const auto text = summary(handler.fullOutput(), amend))
            monitor->succeed(*text);
        return std::monostate();
    }
    // An error without a nonzero exit status isn't git refusing the commit, so it is returned
    // unchanged.
    if (response.error().exitStatus == 0)
        return response.error();
    const QString stderrText = handler.stderrText();
    if (GitFailure::isLockedIndexLine(stderrText)) {
        monitor->fail(QStringLiteral("repository is locked"));
        return ResultError(ResultError::Kind::repositoryIsLocked, stderrText);
    }
    // Carries message and choices along so the commit can be repeated, with the full output of
    // both streams to show why git or a hook refused it.
    return ResultError::gitCommitFailed(gitModule, message, amend, commitAndPush, handler.fullOutput());
}

} // namespace krel::git::commit
