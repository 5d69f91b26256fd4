/*
 * Builds git push command lines for a branch, a revision, several branches, a refspec or tags,
 * runs them and turns git's report into a job message and a result. push handles the single branch
 * with its options: it reads the updated or rejected ref out of git's error output and follows LFS
 * progress. The other push functions only assemble arguments and leave the run, the messages and
 * the errors to runPush. readPushRemotes stands apart and only reads configuration.
 */
#include "Git/Commands/Remotes/Push.h"

#include "Git/Commands/Remotes/RemoteRun.h"
#include "Git/Repository/ModuleRun.h"
#include "Runs/Output/GitLfsProgressHandler.h"

namespace krel::git::remotes {

namespace {

// A remote branch lends its name only if it belongs to the remote being pushed to. Pushing main to
// origin with origin/dev gives refs/heads/main:refs/heads/dev; with fork/dev the name is dropped
// and the result is refs/heads/main:refs/heads/main.
QString refspec(const Remote& remote, const LocalBranch& localBranch, const RemoteBranch* remoteBranch,
                const std::optional<QString>& remoteBranchName)
{
    if (remoteBranch)
        return localBranch.fullReference() + ":refs/heads/" +
               (remoteBranch->remote() == remote.name() ? remoteBranch->shortName() : localBranch.name());
    // The name is passed on without a refs/heads/ prefix. As the source is a full branch
    // reference, git can still tell that a new destination is meant to be a branch.
    if (remoteBranchName)
        return localBranch.fullReference() + ':' + *remoteBranchName;
    // Without a destination git works it out itself; push.default=upstream, set in pushArguments,
    // makes that the configured upstream.
    return localBranch.fullReference();
}

} // namespace

// Reads both kinds of setting with one git call, which prints a "key value" line per match.
// "branch.feature/x.pushremote fork" is cut by 7 characters in front and 11 behind, so ofBranch
// maps "feature/x" to "fork".
PushRemotes readPushRemotes(const GitModule& gitModule)
{
    PushRemotes remotes;
    const auto read = runInModule(gitModule,
                                  {QStringLiteral("config"), QStringLiteral("--get-regexp"),
                                   QStringLiteral(R"(^(branch\..+\.pushremote|remote\.pushdefault)$)")},
                                  {.silent = true});
    // git config also exits with an error when nothing matches, so this is the ordinary way out
    // for a user without such settings.
    if (!read.ok())
        return remotes; // none set
    const QString prefix = QStringLiteral("branch."), suffix = QStringLiteral(".pushremote");
    // git names the variables in lower case, the branch as it is; a later value wins.
    for (const QString& line : read.value().stdoutText.split(u'\n', Qt::SkipEmptyParts)) {
        // Branch names cannot contain spaces, so the first space ends the key. A variable written
        // without a value has no space at all: left(-1) then returns the whole line as the key,
        // and the value is empty.
        const qsizetype space = line.indexOf(u' ');
        const QString key = line.left(space);
        const QString value = space < 0 ? QString() : line.mid(space + 1);
        // The pattern above lets through only two shapes of key, so whatever is not
        // remote.pushdefault has both the prefix and the suffix that are cut off here.
        if (key == QLatin1String("remote.pushdefault"))
            remotes.byDefault = value;
        else
            remotes.ofBranch.insert(key.mid(prefix.size(), key.size() - prefix.size() - suffix.size()), value);
    }
    return remotes;
}

QStringList pushArguments(const Remote& remote, const LocalBranch& localBranch, const RemoteBranch* remoteBranch,
                          const std::optional<QString>& remoteBranchName, PushOptions options)
{
    // -c is an option of git itself and has to stand before the subcommand. It overrides the
    // user's push.default for this one call.
    QStringList args{QStringLiteral("-c"), QStringLiteral("push.default=upstream"), QStringLiteral("push")};
    // The lease counts only together with forceWithLease. A lease of "refs/heads/main:1a2b" gives
    // --force-with-lease=refs/heads/main:1a2b.
    if (options.forceWithLease)
        args << (options.lease ? "--force-with-lease=" + *options.lease : QStringLiteral("--force-with-lease"));
    if (options.tags)
        args << QStringLiteral("--tags");
    if (options.setUpstream)
        args << QStringLiteral("--set-upstream");
    args << QStringLiteral("--verbose") << QStringLiteral("--progress");
    // git takes the first operand as the repository and those after it as refspecs, so this order
    // is fixed.
    args << remoterun::remoteOperand(remote.name()) << refspec(remote, localBranch, remoteBranch, remoteBranchName);
    return args;
}

GitResult<std::monostate> push(const GitModule& gitModule, const Remote& remote, const LocalBranch& localBranch,
                               const RemoteBranch* remoteBranch, const std::optional<QString>& remoteBranchName,
                               PushOptions options, const std::shared_ptr<JobMonitor>& monitor)
{
    // An absent name is checked as an empty string.
    if (auto refused = remoterun::refuseOptionLike({remoteBranchName.value_or(QString())}))
        return *refused;
    ProcessOutputHandler handler(monitor);
    GitLfsProgressHandler lfsProgress(monitor); // stops following its file when it goes
    monitor->update(0, QStringLiteral("pushing…"), JobMonitorState::inProgress);
    const auto response =
        remoterun::run(gitModule.path(), pushArguments(remote, localBranch, remoteBranch, remoteBranchName, options),
                       {{QStringLiteral("GIT_LFS_PROGRESS"), lfsProgress.tempProgressFile()}}, handler);
    if (monitor->isCanceled())
        return remoterun::canceled(response);
    // git push writes its status report to the error output, so the patterns below search that
    // text. A line " ! [rejected]  main -> main (fetch first)" yields "main rejected".
    const QString stderrText = handler.stderrText();
    if (response.ok()) {
        // The tracking line appears because pushArguments passes --verbose. From
        // 'refs/remotes/origin/main' the message becomes "Updated 'origin/main'".
        if (remoterun::firstCapture(stderrText, QStringLiteral("^(Everything up-to-date)$")))
            monitor->succeed(QStringLiteral("Everything is up-to-date"));
        else if (const auto tracking =
                     remoterun::firstCapture(stderrText, QStringLiteral("^updating local tracking ref 'refs/remotes/(.+)'$")))
            monitor->succeed("Updated '" + *tracking + "'");
        return std::monostate{};
    }
    if (!remoterun::isExitFailure(response.error()))
        return response.error();
    // A rejection is named even when another line also names an unknown host.
    if (const auto rejected = remoterun::firstCapture(stderrText, QStringLiteral(R"(^ ! \[rejected\]\s+(.+) -> .+$)")))
        monitor->fail(*rejected + " rejected");
    else
        monitor->fail(remoterun::failureMessage(stderrText, QStringLiteral("Push failed")));
    return remoterun::connectionErrorOr(response.error(), stderrText,
                                        ResultError(ResultError::Kind::gitCallbackUnknownError, handler.fullOutput()));
}

// The destination is spelled out in full because the source may be a bare commit id, from which
// git could not tell whether a new name should be a branch or a tag.
GitResult<std::monostate> pushRevision(const GitModule& gitModule, const RemoteBranch& remoteBranch,
                                       const QString& source, const std::shared_ptr<JobMonitor>& monitor)
{
    if (auto refused = remoterun::refuseOptionLike({source}))
        return *refused;
    const QStringList args = QStringList{QStringLiteral("push"), QStringLiteral("--force-with-lease"),
                                         QStringLiteral("--verbose"), QStringLiteral("--progress")} +
                             remoterun::remoteOperand(remoteBranch.remote()) +
                             QStringList{source + ":refs/heads/" + remoteBranch.shortName()};
    return runPush(gitModule, args, QStringLiteral("everything is up to date"), PushFailure::errorOutput, monitor);
}

// Each branch goes in as a source without a destination. Unlike pushArguments this does not
// override push.default, so the user's own setting applies. An empty list leaves no refspec, and
// git then picks what to push from its configuration.
GitResult<std::monostate> pushBranches(const GitModule& gitModule, const Remote& remote,
                                       const QList<LocalBranch>& branches, const std::shared_ptr<JobMonitor>& monitor)
{
    QStringList args{QStringLiteral("push"), QStringLiteral("--set-upstream"), QStringLiteral("--atomic"),
                     QStringLiteral("--verbose"), QStringLiteral("--progress")};
    args << remoterun::remoteOperand(remote.name());
    for (const LocalBranch& branch : branches)
        args << branch.fullReference();
    return runPush(gitModule, args, QStringLiteral("everything is up to date"), PushFailure::wholeOutput, monitor);
}

// The refspec reaches git unaltered, so its syntax keeps its full meaning: a leading "+" forces
// the update, and an empty source, as in ":refs/tags/v1", deletes the destination.
GitResult<std::monostate> pushRefspec(const GitModule& gitModule, const Remote& remote, const QString& refspec,
                                      const std::shared_ptr<JobMonitor>& monitor)
{
    if (auto refused = remoterun::refuseOptionLike({refspec}))
        return *refused;
    const QStringList args = QStringList{QStringLiteral("push"), QStringLiteral("--progress"), QStringLiteral("--verbose")} +
                             remoterun::remoteOperand(remote.name()) + QStringList{refspec};
    return runPush(gitModule, args, "Pushed " + refspec, PushFailure::errorOutput, monitor);
}

// The number in the message is that of the tags asked for, including those the remote already had:
// three tags give "Pushed 3 tags" even if only one was new.
GitResult<std::monostate> pushTags(const GitModule& gitModule, const Remote& remote, const QList<Tag>& tags,
                                   const std::shared_ptr<JobMonitor>& monitor)
{
    QStringList args{QStringLiteral("push"), QStringLiteral("--verbose"), QStringLiteral("--progress")};
    args << remoterun::remoteOperand(remote.name());
    for (const Tag& tag : tags)
        args << tag.fullReference();
    return runPush(gitModule, args, "Pushed " + QString::number(tags.size()) + " tags", PushFailure::wholeOutput,
                   monitor);
}

// Cancellation is checked before the response, so a canceled push reaches neither succeed nor fail
// here.
GitResult<std::monostate> runPush(const GitModule& gitModule, const QStringList& arguments,
                                  const QString& successMessage, PushFailure failure,
                                  const std::shared_ptr<JobMonitor>& monitor)
{
    ProcessOutputHandler handler(monitor);
    monitor->update(0, QStringLiteral("pushing…"), JobMonitorState::inProgress);
    const auto response = remoterun::run(gitModule.path(), arguments, {}, handler);
    if (monitor->isCanceled())
        return remoterun::canceled(response);
    if (response.ok()) {
        // git's own word when the remote had it all already; what was pushed otherwise.
        monitor->succeed(handler.stderrText().contains(QLatin1String("Everything up-to-date"))
                             ? QStringLiteral("everything is up to date")
                             : successMessage);
        return std::monostate{};
    }
    // Set before the kinds of error are told apart, so the monitor also shows the failure when the
    // error is returned just below.
    monitor->fail(QStringLiteral("push failed"));
    if (!remoterun::isExitFailure(response.error()))
        return response.error();
    const QString stderrText = handler.stderrText();
    // errorOutput keeps git's error text and exit status, with the standard output left empty;
    // wholeOutput keeps the full output instead. Either one is only the fallback handed to
    // connectionErrorOr.
    return remoterun::connectionErrorOr(response.error(), stderrText,
                                        failure == PushFailure::errorOutput
                                            ? ResultError::gitUnknownError({}, stderrText, response.error().exitStatus)
                                            : ResultError(ResultError::Kind::gitCallbackUnknownError, handler.fullOutput()));
}

} // namespace krel::git::remotes
