/*
 * Deletes branches and tags on remotes, fast-forwards local branches, and removes, configures or
 * tests remotes. Deletions carry a lease for branches, so that the server's state must match what
 * was read here. A fast-forward of a local branch to its tracking reference is proved by ancestry
 * first, then done by a merge when the branch is active or by moving the reference when it is not.
 * Failures of network commands are mostly searched for a connection problem before git's own error
 * is returned.
 */
#include "Git/Commands/Remotes/Remotes.h"
#include "Runs/Gate/AnsweredSteps.h"

#include "Git/Commands/Remotes/RemoteRun.h"
#include "Git/Commands/WorkingDirectory/Worktrees.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"
#include "GitValues/Sha.h"
#include "Runs/Output/GitFailure.h"
#include "platform/Log.h"

namespace krel::git::remotes {

namespace {

// A deletion only of the branch as it was read here, whose commits the user was told about:
// commits pushed to it since would go unnamed.
QString leaseOn(const RemoteBranch& branch)
{
    // For a branch "topic" this reads "--force-with-lease=refs/heads/topic:" followed by the
    // commit known here; git rejects the deletion when the server has another one.
    return "--force-with-lease=refs/heads/" + branch.shortName() + ":" + branch.sha().hexString();
}

QStringList fastForwardPullArguments(const LocalBranch& branch, const RemoteBranch& upstream)
{
    // The active branch needs its files updated along with it, which pull does. The remote is
    // passed here without an end of options, so fastForwardPull must have refused a name starting
    // with "-".
    if (branch.isActive())
        return {QStringLiteral("pull"), QStringLiteral("--ff-only"), upstream.remote(), upstream.shortName(),
                QStringLiteral("--verbose")};
    // Fetch can move a branch that is not checked out by a refspec such as "main:work". With no
    // "+" in front, git refuses the update unless it is a fast-forward.
    return QStringList{QStringLiteral("fetch"), QStringLiteral("--progress"), QStringLiteral("--verbose")} +
           remoterun::remoteOperand(upstream.remote()) + QStringList{upstream.shortName() + u':' + branch.name()};
}

// The folder of another worktree that has the branch checked out, if any: moving the branch
// under it would leave its files behind, so that they read as changes undoing the new commits.
std::optional<QString> otherWorktreeHolding(const GitModule& gitModule, const LocalBranch& branch)
{
    const auto worktrees = worktrees::list(gitModule);
    if (!worktrees.ok())
        return std::nullopt;
    // A prunable worktree does not count: it is only a leftover record, with no files to fall out
    // of step.
    for (const Worktree& worktree : worktrees.value())
        if (!worktree.isPrunable && worktree.headString == branch.fullReference())
            return worktree.path;
    return std::nullopt;
}

// The branch's and the upstream's commits, once the upstream is proved to hold every commit of
// the branch; else the refusal names the branch and what it has that the upstream lacks.
GitResult<std::pair<QString, QString>> provedFastForward(const GitModule& gitModule, const LocalBranch& branch,
                                                         const QString& upstream,
                                                         const std::shared_ptr<JobMonitor>& monitor)
{
    // "^{commit}" makes git fail on a reference that does not lead to a commit. The answers come
    // in the order asked: the branch, then the upstream.
    const auto read = runInModule(gitModule, {QStringLiteral("rev-parse"), branch.fullReference() + "^{commit}",
                                              upstream + "^{commit}"});
    if (!read.ok())
        return GitFailure::classify(read.error());
    const QStringList shas = read.value().stdoutText.split('\n', Qt::SkipEmptyParts);
    // Both lines must be hashes before they are used as arguments below, the first of them later
    // as the expected old value of the branch.
    if (shas.size() != 2 || !Sha::fromString(shas[0]) || !Sha::fromString(shas[1]))
        return ResultError(ResultError::Kind::parseError, read.value().stdoutText);
    // Exit status 1 is git's "no" and is declared an answer, which tells it apart from a real
    // failure. Equal commits count as ancestors, so a branch that is up to date passes.
    const auto ancestor = runInModule(gitModule, {QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"),
                                                  shas[0], shas[1]},
                                      {.silent = true, .answerStatuses = {1}});
    if (!ancestor.ok()) {
        if (!ancestor.error().isAnswer)
            return GitFailure::classify(ancestor.error());
        // "refs/remotes/origin/main" is shown as "origin/main"; an upstream outside refs/remotes/
        // keeps its full name.
        const QLatin1String remotes("refs/remotes/");
        const QString shown = upstream.startsWith(remotes) ? upstream.mid(remotes.size()) : upstream;
        const QString message = "Cannot fast-forward '" + branch.name() + "': it has commits that '" + shown +
                                "' does not have";
        // The ancestry test prints nothing, so the reason is written to the output as well as set
        // as the failure.
        monitor->appendOutput(message + '\n');
        monitor->fail(message);
        return ResultError(ResultError::Kind::generic, message);
    }
    return std::pair{shas[0], shas[1]};
}

// The branch is not moved when it has commits its upstream lacks, and not when someone moved
// it since we read it (the update compares and swaps).
GitResult<std::monostate> moveForward(const GitModule& gitModule, const LocalBranch& branch, const QString& upstream,
                                      const std::shared_ptr<JobMonitor>& monitor)
{
    if (auto refused = remoterun::refuseOptionLike({branch.fullReference(), upstream}))
        return *refused;
    // This comes before the proof because update-ref itself does not look at worktrees and would
    // move the branch under one.
    if (const auto holder = otherWorktreeHolding(gitModule, branch)) {
        const QString message = "Cannot fast-forward '" + branch.name() + "': it is checked out in the worktree '" +
                                *holder + "'. Fast-forward it there.";
        monitor->appendOutput(message + '\n');
        monitor->fail(message);
        return ResultError(ResultError::Kind::generic, message);
    }
    const auto proved = provedFastForward(gitModule, branch, upstream, monitor);
    if (!proved.ok())
        return proved.error();
    const auto& [from, to] = proved.value();
    // Nothing is run when both are at the same commit, so the monitor has to be told of the
    // success here.
    if (from == to) {
        monitor->succeed(QStringLiteral("Up to date"));
        return std::monostate{};
    }
    // Proved a fast-forward, and held to the commit it was proved from.
    const loss::LosesNothing forward(loss::StepKind::moveBranchToUpstream, {branch.fullReference()});
    // update-ref takes the new commit first and the expected old one last; swapped, the check
    // would be made against the upstream's commit.
    const auto updated =
        runInModule(gitModule, {QStringLiteral("update-ref"), branch.fullReference(), to, from}, {.monitor = monitor});
    if (!updated.ok())
        return GitFailure::classify(updated.error());
    return std::monostate{};
}

} // namespace

// Sends all deletions in one push. `remote` is taken as given and not compared with the branches'
// own remotes, so the caller must group them, and the pointers must not be null. An empty list
// makes git fail, as --delete needs at least one reference.
GitResult<std::monostate> deleteBranches(const GitModule& gitModule, const QString& remote,
                                         const std::vector<std::shared_ptr<const RemoteBranch>>& branches,
                                         const std::shared_ptr<JobMonitor>& monitor)
{
    QStringList arguments{QStringLiteral("push")};
    // The leases are options and must stand before "--end-of-options"; each one is matched to its
    // branch by the full reference name.
    for (const auto& branch : branches)
        arguments.append(leaseOn(*branch));
    arguments << QStringLiteral("--delete") << QStringLiteral("--end-of-options") << remote;
    // Full names keep a tag of the same name on the server from being meant.
    for (const auto& branch : branches)
        arguments.append("refs/heads/" + branch->shortName());
    const auto pushed = runOperationInModule(gitModule, arguments, {.monitor = monitor});
    if (!pushed.ok())
        return remoterun::connectionErrorIn(pushed.error(), pushed.error());
    return pushed;
}

// Deletes one branch on its server and treats a branch already gone there as a success to be
// completed locally. A push that works ends the matter, since git then drops the tracking
// reference itself. Otherwise the remaining tracking reference is removed only once the server's
// branch is known to be gone.
GitResult<std::monostate> deleteBranch(const GitModule& gitModule, const RemoteBranch& branch,
                                       const std::shared_ptr<JobMonitor>& monitor)
{
    const RunOptions options{.monitor = monitor};
    const QString remoteReference = "refs/heads/" + branch.shortName();
    // git refuses a lease on a branch already gone as it refuses one that moved: the server is
    // asked which it was.
    const auto pushed = runInModule(gitModule,
                                    {QStringLiteral("push"), leaseOn(branch), QStringLiteral("--delete"),
                                     QStringLiteral("--end-of-options"), branch.remote(), remoteReference},
                                    options);
    if (pushed.ok())
        return std::monostate();
    // "(stale info)" is git's mark for a lease that did not hold. An empty listing then means the
    // branch is gone, while a listed one has moved. If the listing fails nothing is proved, and
    // the push's error is returned.
    const auto goneFromServer = [&] {
        if (!pushed.error().stderrText.contains(QLatin1String("(stale info)")))
            return false;
        const auto listed = runInModule(gitModule,
                                        {QStringLiteral("ls-remote"), QStringLiteral("--heads"), QStringLiteral("--end-of-options"),
                                         branch.remote(), remoteReference},
                                        options);
        return listed.ok() && listed.value().stdoutText.trimmed().isEmpty();
    };
    // The text check comes first, so the server is asked a second time only when git's message did
    // not already say the branch is missing.
    if (!isRemoteRefAlreadyDeleted(pushed.error()) && !goneFromServer())
        return remoterun::connectionErrorIn(pushed.error(), pushed.error());
    // "-r" addresses the remote-tracking branch, so no local branch is touched.
    return runOperationInModule(gitModule,
                                {QStringLiteral("branch"), QStringLiteral("-rd"), QStringLiteral("--end-of-options"),
                                 branch.name()},
                                options);
}

// Brings a branch up to its upstream straight from the server, by pull or by fetch as
// fastForwardPullArguments chooses. The names are checked here because they become parts of that
// command line.
GitResult<std::monostate> fastForwardPull(const GitModule& gitModule, const LocalBranch& branch,
                                          const RemoteBranch& upstream, const std::shared_ptr<JobMonitor>& monitor)
{
    if (auto refused = remoterun::refuseOptionLike({upstream.shortName(), branch.name()}))
        return *refused;
    // Only pull has this limit; the fetch used for other branches gets the remote after the end of
    // options.
    if (branch.isActive())
        if (auto refused = remoterun::refuseUnpullable(upstream.remote()))
            return *refused;
    monitor->update(0, QStringLiteral("pulling…"), JobMonitorState::inProgress);
    ProcessOutputHandler handler(monitor);
    const auto response = remoterun::run(gitModule.path(), fastForwardPullArguments(branch, upstream), {}, handler);
    // The cancel is tested before the response, since a git stopped midway would otherwise be
    // reported as "pull failed".
    if (monitor->isCanceled())
        return remoterun::canceled(response);
    if (!response.ok()) {
        monitor->fail(QStringLiteral("pull failed"));
        // A git that did not end with a failure status left no verdict of its own to read, so the
        // run's error is returned unchanged.
        if (!remoterun::isExitFailure(response.error()))
            return response.error();
        // The lines were streamed to the handler, so git's error output is taken from there.
        return remoterun::connectionErrorOr(
            response.error(), handler.stderrText(),
            ResultError::gitUnknownError({}, handler.stderrText(), response.error().exitStatus));
    }
    monitor->update(100, QStringLiteral("everything is up to date"), JobMonitorState::succeeded);
    return std::monostate();
}

// Deletes the tags on each remote in turn and locally last. The first remote that fails ends the
// work: remotes before it have already lost the tags, the rest and the local repository keep them.
// With no remotes only the local tags go.
GitResult<std::monostate> deleteTags(const GitModule& gitModule, const QList<Tag>& tags, const QList<Remote>& remotes,
                                     const std::shared_ptr<JobMonitor>& monitor)
{
    QStringList names;
    QStringList references;
    for (const Tag& tag : tags) {
        names << tag.name();
        references << tag.fullReference();
    }
    // The local deletion below passes short names with no end of options, so a name starting with
    // "-" would be read as one. The check stands before the first push so that nothing is half
    // done by then.
    if (auto refused = remoterun::refuseOptionLike(names))
        return *refused;
    for (const Remote& remote : remotes) {
        // One push carries all tags for a remote, under their full names, so a branch of the same
        // name is not hit.
        const auto pushed = runInModule(
            gitModule, QStringList{QStringLiteral("push"), QStringLiteral("--delete")} +
                           remoterun::remoteOperand(remote.name()) + references,
            {.monitor = monitor});
        if (!pushed.ok())
            return remoterun::connectionErrorIn(pushed.error(), GitFailure::classify(pushed.error()));
    }
    const auto deleted =
        runInModule(gitModule, QStringList{QStringLiteral("tag"), QStringLiteral("--delete")} + names, {.monitor = monitor});
    if (!deleted.ok())
        return GitFailure::classify(deleted.error());
    return std::monostate{};
}

// Recognizes git's line "error: unable to delete 'topic': remote ref does not exist". Both parts
// are needed, as the first alone also fits deletions that failed for other reasons.
bool isRemoteRefAlreadyDeleted(const ResultError& error)
{
    return error.kind == ResultError::Kind::gitUnknownError &&
           error.stderrText.contains(QLatin1String("error: unable to delete")) &&
           error.stderrText.contains(QLatin1String("remote ref does not exist"));
}

// Moves a local branch to the commit its tracking reference already has; nothing is fetched, so
// the result is as fresh as the last fetch.
GitResult<std::monostate> fastForwardBranch(const GitModule& gitModule, const LocalBranch& branch,
                                            const std::shared_ptr<JobMonitor>& monitor)
{
    const auto& upstream = branch.upstreamFullReference();
    if (!upstream)
        return ResultError(ResultError::Kind::bug,
                           QStringLiteral("Fast-forward can be used only for local branches with a remote tracking reference"));
    // A branch that is not active has no files in this work tree, so moving its reference is
    // enough.
    if (!branch.isActive())
        return moveForward(gitModule, branch, *upstream, monitor);
    // git's own refusal of a branch that diverged says nothing of why.
    if (auto refused = remoterun::refuseOptionLike({branch.fullReference(), *upstream}))
        return *refused;
    // The proof is made for its message here; its commits are not used, and the merge makes git
    // check for a fast-forward again.
    if (const auto proved = provedFastForward(gitModule, branch, *upstream, monitor); !proved.ok())
        return proved.error();
    return fastForward(gitModule, *upstream, monitor);
}

// Merges into whatever is checked out, with no branch named: a caller that means a certain branch
// must make sure it is the active one.
GitResult<std::monostate> fastForward(const GitModule& gitModule, const QString& upstream,
                                      const std::shared_ptr<JobMonitor>& monitor)
{
    if (auto refused = remoterun::refuseOptionLike({upstream}))
        return *refused;
    const auto merged =
        runInModule(gitModule, {QStringLiteral("merge"), QStringLiteral("--ff-only"), upstream}, {.monitor = monitor});
    if (merged.ok()) {
        // The merge was run with this monitor, so its output holds git's lines. "^" ties each
        // pattern to the start of a line. With neither line found the call still succeeds, but
        // sets no message of its own.
        const QString output = monitor->output();
        if (remoterun::firstCapture(output, QStringLiteral(R"(^(Already up to date\.))")))
            monitor->succeed(QStringLiteral("Up to date"));
        else if (remoterun::firstCapture(output, QStringLiteral("^(Fast-forward)")))
            monitor->succeed(QStringLiteral("Fast-forwarded"));
        return std::monostate{};
    }
    // Local changes in the way come back as `mergeLocalChangesWouldBeOverwritten`.
    return GitFailure::classify(merged.error());
}

// git also drops the remote's tracking branches and its configuration section. "--" keeps the name
// from being read as an option.
GitResult<std::monostate> remove(const GitModule& gitModule, const Remote& remote)
{
    const auto response =
        runInModule(gitModule, {QStringLiteral("remote"), QStringLiteral("remove"), QStringLiteral("--"), remote.name()});
    if (!response.ok())
        return GitFailure::classify(response.error());
    return std::monostate{};
}

GitResult<std::monostate> setAutomaticFetchDisabled(const GitModule& gitModule, const Remote& remote, bool disable)
{
    logInfo((disable ? "Disable" : "Enable") + QStringLiteral(" automatic fetch for '") + remote.name() + "'");
    // Enabling writes "false" and does not remove the key. For "origin" the key is
    // "remote.origin.disableimplicitfetch".
    const auto response =
        runInModule(gitModule, {QStringLiteral("config"), "remote." + remote.name() + QStringLiteral(".disableimplicitfetch"),
                                disable ? QStringLiteral("true") : QStringLiteral("false")});
    if (!response.ok())
        return GitFailure::classify(response.error());
    return std::monostate{};
}

// Checks that a URL answers, without needing a repository; an empty folder leaves the working
// directory unset.
GitResult<std::monostate> testConnection(const QString& url, const std::shared_ptr<JobMonitor>& monitor,
                                         const QString& folder)
{
    if (auto refused = remoterun::refuseOptionLike({url}))
        return *refused;
    GitRequest request;
    if (!folder.isEmpty())
        request.currentDir = folder;
    // This request is not made through remoterun::run, so the closed transports have to be set
    // here.
    request.env = remoterun::closedTransports();
    // Asking for HEAD alone keeps the answer short. ls-remote succeeds even when nothing matches,
    // so an empty repository passes the test too.
    request.command = {QStringLiteral("ls-remote"), QStringLiteral("--"), url, QStringLiteral("HEAD")};
    const auto response = request.run({.monitor = monitor});
    if (!response.ok())
        return response.error();
    return std::monostate();
}

} // namespace krel::git::remotes
