/*
 * Turns branch operations into git command lines and hands back success or an error. Making a
 * branch and switching to it are two git runs, with the branch deleted again if the switch fails;
 * the other operations are one run each. Arguments that come from the caller stand behind
 * `--end-of-options`, are the value of an option or are built from a commit id, except in the
 * switch, where the name has just been accepted by `git branch`. The remote rename goes through
 * the push runner instead of the branch one.
 */
#include "Git/Commands/Branches/Branches.h"
#include "Runs/Gate/AnsweredSteps.h"

#include "Git/Commands/Checkout/Checkout.h"
#include "Git/Commands/Remotes/Push.h"
#include "Git/Repository/ModuleRun.h"
#include "Runs/Output/GitFailure.h"
#include "platform/StringHelper.h"

namespace krel::git::branches {

namespace {

// Failures are classified and a switch is recognised by git's words.
GitResult<std::monostate> runBranch(const GitModule& gitModule, const QStringList& arguments,
                                    const std::shared_ptr<JobMonitor>& monitor)
{
    const auto response = runInModule(gitModule, arguments, {.monitor = monitor});
    if (!response.ok())
        return GitFailure::classify(response.error());
    if (const auto branch = StringHelper::switchedToNewBranch(response.value().stderrText))
        monitor->succeed(checkout::switchedText(*branch));
    return std::monostate();
}

// The branch first, then the switch: "checkout -b" moves the index and the files to the start
// point before it writes the branch, and a branch git then fails to write (a lock another git
// holds, a full disk) left HEAD where it was with the index undoing its commits. A switch that
// fails takes back the branch it was to switch to.
GitResult<std::monostate> checkoutNewBranch(const GitModule& gitModule, const QString& trackOption,
                                            const QString& name, const QString& startPoint, bool force,
                                            const std::shared_ptr<JobMonitor>& monitor)
{
    // Without a force option `git branch` refuses a name that exists. Returning here therefore
    // also guards the delete below: it is reached only for a branch this call made itself, not for
    // one the user already had.
    const auto created = runBranch(
        gitModule, {QStringLiteral("branch"), trackOption, QStringLiteral("--end-of-options"), name, startPoint}, monitor);
    if (!created.ok())
        return created;
    QStringList arguments{QStringLiteral("checkout")};
    // `force` reaches the checkout only. It can discard local changes, but it cannot move an
    // existing branch to the start point.
    if (force)
        arguments << QStringLiteral("--force");
    // "--" keeps the branch from being read as a path.
    arguments << name << QStringLiteral("--");
    const auto switched = runInModule(gitModule, arguments, {.monitor = monitor});
    if (!switched.ok()) {
        // The branch was made at the start point a moment ago: taking it back loses nothing.
        const loss::LosesNothing takenBack(loss::StepKind::deleteBranch, {"refs/heads/" + name});
        // `-D` because the start point need not be merged into HEAD, which `-d` would refuse. The
        // run is not handed the monitor, and its result is dropped: the caller gets the error of
        // the switch, which is the one that explains what happened.
        runInModule(gitModule, {QStringLiteral("branch"), QStringLiteral("-D"), QStringLiteral("--end-of-options"), name});
        return GitFailure::classify(switched.error());
    }
    // The branch exists by the time of the switch, so git does not call it a new one; the message
    // is built from `name` instead of git's output. A null monitor is allowed here.
    if (monitor)
        monitor->succeed(checkout::switchedText(name));
    return std::monostate();
}

} // namespace

// `force` has no effect without `checkout`, as plain `git branch` leaves HEAD, index and files
// alone. `--no-track` matters when the start point is a remote branch: git's default would make
// that branch the upstream.
GitResult<std::monostate> create(const GitModule& gitModule, const QString& name, const QString& startPoint,
                                 bool checkout, bool force, const std::shared_ptr<JobMonitor>& monitor)
{
    if (!checkout)
        return runBranch(gitModule,
                         {QStringLiteral("branch"), QStringLiteral("--no-track"), QStringLiteral("--end-of-options"),
                          name, startPoint},
                         monitor);
    return checkoutNewBranch(gitModule, QStringLiteral("--no-track"), name, startPoint, force, monitor);
}

// The remote branch is both start point and upstream. If the switch fails, deleting the branch
// also removes the tracking configuration written with it.
GitResult<std::monostate> track(const GitModule& gitModule, const QString& name, const QString& remoteBranch,
                                bool force, const std::shared_ptr<JobMonitor>& monitor)
{
    return checkoutNewBranch(gitModule, QStringLiteral("--track"), name, remoteBranch, force, monitor);
}

// `-m` refuses a `newName` that another branch has, where `-M` would overwrite it. Git carries the
// branch's upstream configuration over and, if the branch is checked out, HEAD too.
GitResult<std::monostate> rename(const GitModule& gitModule, const QString& oldName, const QString& newName,
                                 const std::shared_ptr<JobMonitor>& monitor)
{
    return runBranch(gitModule,
                     {QStringLiteral("branch"), QStringLiteral("-m"), QStringLiteral("--end-of-options"), oldName,
                      newName},
                     monitor);
}

GitResult<std::monostate> renameOnRemote(const GitModule& gitModule, const QString& remote,
                                         const QString& oldName, const Sha& sha, const QString& newName,
                                         const std::shared_ptr<JobMonitor>& monitor)
{
    const QString oldReference = "refs/heads/" + oldName;
    // For old name `a`, new name `b` and commit S the push carries `S:refs/heads/b` and
    // `:refs/heads/a`; the empty source deletes. The source is the id, so unpushed local commits
    // stay out, and the full destination name is needed because an id does not tell git whether to
    // make a branch or a tag. The lease covers `a` alone: if `b` exists and S is no fast-forward
    // of it, git rejects that part, and `--atomic` then keeps `a` as well.
    const QStringList arguments{QStringLiteral("push"),
                                QStringLiteral("--atomic"),
                                "--force-with-lease=" + oldReference + ":" + sha.hexString(),
                                QStringLiteral("--progress"),
                                QStringLiteral("--end-of-options"),
                                remote,
                                sha.hexString() + ":refs/heads/" + newName,
                                ":" + oldReference};
    // Atomic, and the lease holds the old name to the commit the new one gets: nothing is lost.
    const loss::LosesNothing renamed(loss::StepKind::deleteRemoteBranch, {"refs/remotes/" + remote + "/" + oldName});
    return remotes::runPush(gitModule, arguments, QStringLiteral("Renamed"), remotes::PushFailure::errorOutput, monitor);
}

GitResult<std::monostate> deleteLocal(const GitModule& gitModule, const QStringList& names,
                                      const std::shared_ptr<JobMonitor>& monitor)
{
    // Git deletes the names one after the other and goes on past one it refuses, such as a
    // checked-out branch. An error therefore does not mean that all branches are still there.
    // `names` must not be empty, or git fails for want of a branch name.
    return runOperationInModule(gitModule,
                                QStringList{QStringLiteral("branch"), QStringLiteral("--delete"), QStringLiteral("--force"),
                                            QStringLiteral("--end-of-options")}
                                    + names,
                                {.monitor = monitor});
}

GitResult<std::monostate> setUpstream(const GitModule& gitModule, const QString& branch,
                                      const QString& upstreamFullReference,
                                      const std::shared_ptr<JobMonitor>& monitor)
{
    // The upstream is the value of `--set-upstream-to`, so it has to follow that option directly,
    // before `--end-of-options`; only the branch is a free argument.
    return runBranch(gitModule,
                     {QStringLiteral("branch"), QStringLiteral("--set-upstream-to"), upstreamFullReference,
                      QStringLiteral("--end-of-options"), branch},
                     monitor);
}

// Git reports an error when the branch has no upstream, so a second call in a row fails.
GitResult<std::monostate> unsetUpstream(const GitModule& gitModule, const QString& branch,
                                        const std::shared_ptr<JobMonitor>& monitor)
{
    return runOperationInModule(gitModule,
                                {QStringLiteral("branch"), QStringLiteral("--unset-upstream"),
                                 QStringLiteral("--end-of-options"), branch},
                                {.monitor = monitor});
}

GitResult<std::monostate> reset(const GitModule& gitModule, ResetMode mode, const Sha& sha,
                                const std::shared_ptr<JobMonitor>& monitor)
{
    // Soft moves the branch only, mixed also resets the index, and hard the tracked files too,
    // which discards uncommitted changes. Hard is the fallback of this chain: a mode added to the
    // enum needs its own case here, or it would run as `--hard`.
    const QString option = mode == ResetMode::soft    ? QStringLiteral("--soft")
                           : mode == ResetMode::mixed ? QStringLiteral("--mixed")
                                                      : QStringLiteral("--hard");
    return runOperationInModule(gitModule, {QStringLiteral("reset"), option, sha.hexString()}, {.monitor = monitor});
}

} // namespace krel::git::branches
