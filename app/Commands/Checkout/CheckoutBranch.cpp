/*
 * Decides how a branch gets checked out: by opening a worktree that has it, through a sheet, or at
 * once. A remote branch is first mapped to the local branch that tracks it, and route then chooses
 * by how far the two have diverged. Local changes or a fast-forward lead to a sheet; otherwise
 * checkoutCleanly schedules the job directly, after a question if commits on a detached HEAD could
 * be lost. Work that finishes later holds the host weakly and gives up when it is gone.
 */
#include "Commands/Checkout/CheckoutBranch.h"

#include "Commands/Branch/TrackRemoteBranch.h"
#include "Commands/Checkout/CheckoutAndSyncController.h"
#include "Commands/Checkout/CheckoutBranchController.h"
#include "Commands/CommandSupport.h"
#include "Commands/LocalChangesInputs.h"
#include "Commands/Worktree/OpenWorktree.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Git/Commands/Checkout/Checkout.h"
#include "Git/Commands/Loss/LeavingHead.h"
#include "Sheets/LossConfirmation.h"
#include "Git/Remotes/BehindAhead.h"
#include "Sheets/Tabs/WeakSheetHost.h"

namespace krel::CheckoutBranch {

namespace {

constexpr Subdomain sheetCheckoutChanges{Subdomain::head, Subdomain::stashes, Subdomain::submodules,
                                         Subdomain::worktrees, Subdomain::checkedOutSettings, Subdomain::references,
                                         Subdomain::workingCopy};
// Smaller than the set for the sheet: this path runs only without local changes and makes no
// stash, so stashes and working copy needn't be reloaded.
constexpr Subdomain directCheckoutChanges{Subdomain::head, Subdomain::submodules, Subdomain::worktrees,
                                          Subdomain::checkedOutSettings, Subdomain::references};

// False when no worktree has the branch checked out.
bool openWorktreeOf(SheetHost& host, const LocalBranch& branch);
// ahead and behind count the commits that only the tracking branch and only the remote branch
// have.
void route(SheetHost& host, LocalBranchPtr tracking, RemoteBranchPtr remoteBranch, int ahead, int behind);
// Without local changes, no sheet: the checkout runs at once.
void checkoutCleanly(SheetHost& host, const GitModulePtr& module, const LocalBranchPtr& branch,
                     const SubmodulesToUpdate& submodules);

} // namespace

// A local branch is opened or checked out as it is, without a look at its upstream. Only a remote
// branch goes through the comparison with its tracking branch.
void execute(SheetHost& host, std::shared_ptr<const Branch> branch)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !document->repositoryData() || !branch)
        return;
    if (auto local = std::dynamic_pointer_cast<const LocalBranch>(branch)) {
        if (!openWorktreeOf(host, *local))
            checkoutLocalBranch(host, local);
        return;
    }
    auto remote = std::dynamic_pointer_cast<const RemoteBranch>(branch);
    const auto& references = document->repositoryData()->references;
    if (!remote || !references)
        return;
    LocalBranchPtr tracking;
    for (const LocalBranchPtr& candidate : references->localBranches()) {
        // A branch without an upstream holds an empty optional, which never equals a reference. If
        // several branches track the same remote branch, the first in the list is taken.
        if (candidate->upstreamFullReference() == remote->fullReference()) {
            tracking = candidate;
            break;
        }
    }
    if (!tracking) {
        TrackRemoteBranch::execute(host, remote);
        return;
    }
    // Equal tips mean that neither side is ahead, so the count is skipped and route is called
    // without a detour.
    if (tracking->sha() == remote->sha()) {
        route(host, tracking, remote, 0, 0);
        return;
    }
    // The two may be far apart in history: counting runs off the GUI thread.
    WeakSheetHost target(host);
    CommandSupport::runInOrder<GitResult<std::pair<int, int>>>(
        [module = document->gitModule(), tracking, remote] { return behindAhead(*module, tracking->sha(), remote->sha()); },
        [target, tracking, remote](GitResult<std::pair<int, int>> counts) {
            SheetHost* host = target.get();
            if (!host)
                return;
            if (!counts.ok()) {
                host->repositoryDocument()->showError(counts.error());
                return;
            }
            route(*host, tracking, remote, counts.value().first, counts.value().second);
        });
}

namespace {

// For example, 2 ahead and 3 behind opens the sync sheet, and 0 ahead and 3 behind offers a
// fast-forward. With 2 and 0, or 0 and 0, there is nothing to take over, so it is a plain
// checkout, or nothing at all when the branch is already active.
void route(SheetHost& host, LocalBranchPtr tracking, RemoteBranchPtr remoteBranch, int ahead, int behind)
{
    if (ahead >= 1 && behind >= 1)
        showCheckoutAndSyncSheet(host, tracking, remoteBranch);
    else if (behind > 0)
        checkoutLocalBranch(host, tracking, remoteBranch);
    else if (!tracking->isActive() && !openWorktreeOf(host, *tracking))
        checkoutLocalBranch(host, tracking);
}

bool openWorktreeOf(SheetHost& host, const LocalBranch& branch)
{
    // Matches full references, so a worktree whose headString is something else, such as a bare
    // commit, isn't taken for the branch.
    for (const Worktree& worktree : host.repositoryDocument()->repositoryData()->worktrees.items()) {
        if (worktree.headString == branch.fullReference()) {
            OpenWorktree::execute(host, {worktree});
            return true;
        }
    }
    return false;
}

} // namespace

void checkoutLocalBranch(SheetHost& host, LocalBranchPtr branch,
                                         RemoteBranchPtr fastForwardTo)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !document->repositoryStatus() || !document->repositoryData()
        || !branch)
        return;
    const SubmodulesToUpdate submodules = CommandSupport::submodulesToUpdate(host);
    const bool dirty = CommandSupport::isWorkingDirectoryDirty(host);
    // A fast-forward goes through the sheet even when the working directory is clean.
    if (dirty || fastForwardTo) {
        // Where the branch will stand afterwards: at the remote tip after a fast-forward,
        // otherwise at its own. The refresh selects that commit.
        const Sha selected = fastForwardTo ? fastForwardTo->sha() : branch->sha();
        CommandSupport::presentSheet(host,
                                     new CheckoutBranchController(localChangesInputs(host), branch, fastForwardTo),
                                     CommandSupport::announcingSuccess(
                                         host, git::checkout::switchedText(branch->name()),
                                         CommandSupport::showErrorAndRefresh(host, sheetCheckoutChanges,
                                                                             RefreshSelection::of({selected}),
                                                                             CommandSupport::always(true))));
        return;
    }
    // Shared by the direct way and the loss question. The question can stay open for a while,
    // hence the weak host, which is looked up only when the checkout really starts.
    const auto checkOut = [target = WeakSheetHost(host), module = document->gitModule(), branch, submodules] {
        if (SheetHost* host = target.get())
            checkoutCleanly(*host, module, branch, submodules);
    };
    // From a detached HEAD, what only HEAD holds goes with the checkout.
    if (document->repositoryData()->references && !document->repositoryData()->references->activeBranch()) {
        LossConfirmation::askUnlessNothingLost(
            host.sheetParent(),
            LossConfirmation::assessment(document->gitModule(), git::loss::leavingDetachedHead(branch->sha()),
                                         {"Checking out '" + branch->name() + "'", QObject::tr("Checkout Anyway")}),
            checkOut, [target = WeakSheetHost(host)](const ResultError& error) {
                if (SheetHost* host = target.get())
                    host->repositoryDocument()->showError(error);
            });
        return;
    }
    checkOut();
}

namespace {

void checkoutCleanly(SheetHost& host, const GitModulePtr& module, const LocalBranchPtr& branch,
                     const SubmodulesToUpdate& submodules)
{
    CommandSupport::scheduleJob(
        host, "Checkout '" + branch->name() + "'",
        [module, branch, submodules](const std::shared_ptr<JobMonitor>& monitor) {
            monitor->update(0, branch->name(), JobMonitorState::inProgress);
            const auto checkedOut = git::checkout::branch(*module, *branch, false, monitor);
            if (!checkedOut.ok())
                return checkedOut;
            // Kept before the submodule update, which reports to the same monitor, so that the job
            // ends with the message of the checkout.
            const QString message = monitor->progressMessage().value_or(QString());
            const auto updated = CommandSupport::updateSubmodules(*module, submodules, monitor);
            // The checkout stays done when this fails; only the outcome of the job becomes the
            // submodule error.
            if (!updated.ok())
                return updated;
            monitor->update(100, message, JobMonitorState::succeeded);
            return checkedOut;
        },
        [branch](SheetHost* host, const CommandSupport::Outcome& outcome, const JobMonitor& monitor) {
            // A cancelled checkout leaves the view as it is.
            if (!host || monitor.isCanceled())
                return;
            if (!outcome.ok())
                host->repositoryDocument()->showError(outcome.error());
            else
                CommandSupport::announce(*host, git::checkout::switchedText(branch->name()));
            // Also after an error: when only the submodule update failed, HEAD has moved and the
            // view would otherwise show the old branch.
            CommandSupport::refresh(*host, directCheckoutChanges, RefreshSelection::keep(), true);
        });
}

} // namespace

// Both branches must be set: the local one is read right here, and the sheet reads the names of
// both in its constructor.
void showCheckoutAndSyncSheet(SheetHost& host, LocalBranchPtr localBranch,
                                              RemoteBranchPtr remoteBranch)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    // Built before localBranch is moved into the sheet, after which the pointer is empty.
    const QString switched = git::checkout::switchedText(localBranch->name());
    auto* sheet = new CheckoutAndSyncController(document->gitModule(), std::move(localBranch), std::move(remoteBranch),
                                                CommandSupport::submodulesToUpdate(host),
                                                CommandSupport::isWorkingDirectoryDirty(host));
    CommandSupport::presentSheet(host, sheet,
                                 CommandSupport::announcingSuccess(
                                     host, switched,
                                     CommandSupport::showErrorAndRefresh(host, Subdomain::all, RefreshSelection::keep(),
                                                                         CommandSupport::dataFirstWhileListShown(host))));
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Checkout Branch"),
         {{QStringLiteral("branch to checkout"), CommandDescriptor::ArgumentType::branch, {}}},
         [](const std::vector<std::any>& values, SheetHost& host) {
             // Asks for the common Branch type, so local and remote branches are both accepted and
             // execute tells them apart.
             if (auto branch = CommandDescriptor::first<Branch>(values))
                 execute(host, branch);
         }}};
    return commands;
}

} // namespace krel::CheckoutBranch
