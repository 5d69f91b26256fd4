/*
 * Runs git fetch for one remote, all remotes or git's default, and works out the result from git's
 * error output, where fetch writes its reference table. On success the table's lines are counted
 * for the summary and the return value. On failure the same text supplies the monitor's message
 * and the error, and clashingTags can later pull the refused tags out of it.
 */
#include "Git/Commands/Remotes/Fetch.h"

#include "Git/Commands/Remotes/RemoteRun.h"

#include <QRegularExpression>

namespace krel::git::remotes {

namespace {

// The number of references git reported as changed, from its error output.
int updatedReferenceCount(const QString& stderrText)
{
    // The first group takes the summary column: `[new branch]` in ` * [new branch] topic ->
    // origin/topic`, or `1a2b3c4..5d6e7f8` for a moved branch. Rejected lines, marked `!`, do not
    // match. One new, one moved and one `[up to date]` line give 2.
    static const QRegularExpression updateLine(QStringLiteral(R"(^ [ =\*\+-] (\[.*\]|.*?)\s+.+ -> .+$)"),
                                               QRegularExpression::MultilineOption);
    int count = 0;
    for (auto it = updateLine.globalMatch(stderrText); it.hasNext();) {
        const auto match = it.next();
        if (match.capturedStart(1) >= 0 && match.captured(1) != QLatin1String("[up to date]"))
            ++count;
    }
    return count;
}

} // namespace

QStringList clashingTags(const QString& stderrText)
{
    // ` ! [rejected] v1.0 -> v1.0 (would clobber existing tag)` yields `refs/tags/v1.0`. Several
    // remotes can reject the same tag in one fetch, hence the removal of duplicates.
    static const QRegularExpression rejected(QStringLiteral(R"(-> (\S+)\s+\(would clobber existing tag\))"));
    QStringList tags;
    for (auto it = rejected.globalMatch(stderrText); it.hasNext();)
        tags << "refs/tags/" + it.next().captured(1);
    tags.removeDuplicates();
    return tags;
}

QStringList fetchArguments(const FetchTarget& target, bool tags, bool force)
{
    QStringList args{QStringLiteral("fetch"), QStringLiteral("--prune")};
    if (tags)
        args << QStringLiteral("--tags");
    if (force)
        args << QStringLiteral("--force");
    if (target.kind == FetchTarget::Kind::all)
        args << QStringLiteral("--all");
    // The default remote adds neither --all nor a name, which leaves the choice to git. A target
    // of kind `remote` must have its pointer set, as it is dereferenced here.
    args << QStringLiteral("--progress");
    if (target.kind == FetchTarget::Kind::remote)
        args << remoterun::remoteOperand(target.remote->name());
    return args;
}

GitResult<int> fetch(const std::shared_ptr<const GitModule>& gitModule, const FetchTarget& target, bool tags,
                                bool noPrompt, bool force, const std::shared_ptr<JobMonitor>& monitor)
{
    ProcessOutputHandler handler(monitor);
    monitor->update(0, QStringLiteral("fetching…"), JobMonitorState::inProgress);
    const auto response =
        remoterun::run(gitModule->path(), fetchArguments(target, tags, force),
                       {{QStringLiteral("NO_PROMPT"), noPrompt ? QStringLiteral("1") : QStringLiteral("0")}}, handler);
    // Tested first, so a cancelled fetch is never summed up as fetched or failed.
    if (monitor->isCanceled())
        return remoterun::canceled(response);
    const QString stderrText = handler.stderrText();
    if (response.ok()) {
        const int count = updatedReferenceCount(stderrText);
        if (count == 0) {
            monitor->appendOutput(QStringLiteral("Already up to date\n"));
            monitor->succeed(QStringLiteral("Already up to date"));
        } else {
            monitor->succeed("Fetched " + QString::number(count) + (count == 1 ? " branch" : " branches"));
        }
        return count;
    }
    if (!remoterun::isExitFailure(response.error()))
        return response.error();
    monitor->fail(remoterun::failureMessage(stderrText, QStringLiteral("Fetch failed")));
    // The mismatch error carries the remote, which only a single-remote target has. For the other
    // kinds the same text ends as an unknown git error.
    const bool tagClash =
        target.kind == FetchTarget::Kind::remote && stderrText.contains(QLatin1String("would clobber existing tag"));
    return remoterun::connectionErrorOr(response.error(), stderrText,
                                        tagClash ? ResultError::tagMismatch({}, stderrText, gitModule, target.remote)
                                                 : ResultError::gitUnknownError({}, stderrText, response.error().exitStatus));
}

} // namespace krel::git::remotes
