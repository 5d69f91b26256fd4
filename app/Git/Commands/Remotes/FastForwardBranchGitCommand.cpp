/*
 * Fast-forwards a local branch to its upstream in one of two ways, chosen by whether the branch is
 * checked out. The active branch goes through git merge, which moves the index and working tree
 * along with it. Any other branch is resolved, tested for ancestry and moved as a bare reference.
 * Git's failures are classified on both paths, but a branch that has diverged gets its own message
 * on the second.
 */
#include "Git/Commands/Remotes/FastForwardBranchGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Remotes/RemoteRun.h"
#include "GitValues/Sha.h"
#include "Runs/Output/GitFailure.h"

using namespace krel;

using krel::ResultError;

namespace {

ResultError mapped(const ResultError& error) { return krel::GitFailure::classify(error); }

// The branch is not moved when it has commits its upstream lacks, and not when someone moved
// it since we read it (the update compares and swaps).
krel::GitResult<std::monostate> moveForward(const GitModule& gitModule, const LocalBranch& branch,
                                            const QString& upstream, const std::shared_ptr<krel::JobMonitor>& monitor)
{
    if (auto refused = remoterun::refuseOptionLike({branch.fullReference(), upstream}))
        return *refused;
    // `^{commit}` makes git fail on anything that does not lead to a commit. Results come in
    // argument order: shas[0] is the branch, shas[1] the upstream.
    const auto read = runInModule(gitModule, {QStringLiteral("rev-parse"), branch.fullReference() + "^{commit}",
                                              upstream + "^{commit}"});
    if (!read.ok())
        return mapped(read.error());
    const QStringList shas = read.value().stdoutText.split('\n', Qt::SkipEmptyParts);
    if (shas.size() != 2 || !Sha::fromString(shas[0]) || !Sha::fromString(shas[1]))
        return ResultError(ResultError::Kind::parseError, read.value().stdoutText);
    // Exit status 0 means ancestor, 1 means not, and anything else is a real error. It runs silent
    // because 1 is an ordinary answer here. A commit is its own ancestor, so a branch already
    // level with its upstream passes.
    const auto ancestor = runInModule(gitModule, {QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"),
                                                  shas[0], shas[1]},
                                      {.silent = true});
    if (!ancestor.ok()) {
        if (ancestor.error().exitStatus != 1)
            return mapped(ancestor.error());
        const QString message = "Cannot fast-forward '" + branch.name() + "': it has commits that '" + upstream +
                                "' does not have";
        monitor->appendOutput(message + '\n');
        monitor->fail(message);
        return ResultError(ResultError::Kind::generic, message);
    }
    // update-ref takes the new value before the old one. Swapping them would make git compare the
    // branch with the upstream's commit and refuse.
    const auto updated =
        runInModule(gitModule, {QStringLiteral("update-ref"), branch.fullReference(), shas[1], shas[0]},
                    {.monitor = monitor});
    if (!updated.ok())
        return mapped(updated.error());
    return std::monostate{};
}

} // namespace

krel::GitResult<std::monostate> FastForwardBranchGitCommand::execute(const GitModule& gitModule,
                                                                     const LocalBranch& branch,
                                                                     const std::shared_ptr<krel::JobMonitor>& monitor)
{
    const auto& upstream = branch.upstreamFullReference();
    // Callers must offer this only for branches with an upstream, so a missing one is reported as
    // a bug.
    if (!upstream)
        return ResultError(ResultError::Kind::bug,
                           QStringLiteral("Fast-forward can be used only for local branches with a remote tracking reference"));
    // A bare reference update on the checked-out branch would leave the index and files at the old
    // commit, showing the difference as local changes.
    if (!branch.isActive())
        return moveForward(gitModule, branch, *upstream, monitor);
    const auto merged = runInModule(gitModule, {QStringLiteral("merge"), QStringLiteral("--ff-only"), *upstream},
                                    {.monitor = monitor});
    if (!merged.ok())
        return mapped(merged.error());
    return std::monostate{};
}
