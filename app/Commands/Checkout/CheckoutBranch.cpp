#include "Commands/Checkout/CheckoutBranch.h"

#include "Commands/Branch/TrackRemoteBranch.h"
#include "Commands/Checkout/CheckoutAndSyncController.h"
#include "Commands/Checkout/CheckoutBranchController.h"
#include "Commands/CommandSupport.h"
#include "Commands/LocalChangesInputs.h"
#include "Commands/Worktree/OpenWorktree.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "Git/Commands/Checkout/Checkout.h"
#include "Git/Remotes/BehindAhead.h"

namespace krel {

namespace {

constexpr Subdomain sheetCheckoutChanges{Subdomain::head, Subdomain::stashes, Subdomain::submodules,
                                         Subdomain::worktrees, Subdomain::checkedOutSettings, Subdomain::references,
                                         Subdomain::workingCopy};
constexpr Subdomain directCheckoutChanges{Subdomain::head, Subdomain::submodules, Subdomain::worktrees,
                                          Subdomain::checkedOutSettings, Subdomain::references};

} // namespace

void CheckoutBranch::execute(RepositoryController* controller, std::shared_ptr<const Branch> branch) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryData() || !branch)
        return;
    if (auto local = std::dynamic_pointer_cast<const LocalBranch>(branch)) {
        if (!openWorktreeOf(controller, *local))
            checkoutLocalBranch(controller, local);
        return;
    }
    auto remote = std::dynamic_pointer_cast<const RemoteBranch>(branch);
    const auto& references = controller->document()->repositoryData()->references;
    if (!remote || !references)
        return;
    LocalBranchPtr tracking;
    for (const LocalBranchPtr& candidate : references->localBranches()) {
        if (candidate->upstreamFullReference() == remote->fullReference()) {
            tracking = candidate;
            break;
        }
    }
    if (!tracking) {
        shared<TrackRemoteBranch>().execute(controller, remote);
        return;
    }
    if (tracking->sha() == remote->sha()) {
        route(controller, tracking, remote, 0, 0);
        return;
    }
    // The two may be far apart in history: counting runs off the GUI thread.
    QPointer<RepositoryController> target(controller);
    CommandSupport::runInOrder<GitResult<std::pair<int, int>>>(
        [module = controller->document()->gitModule(), tracking, remote] { return behindAhead(*module, tracking->sha(), remote->sha()); },
        [this, target, tracking, remote](GitResult<std::pair<int, int>> counts) {
            if (!target)
                return;
            if (!counts.ok()) {
                target->document()->showError(counts.error());
                return;
            }
            route(target, tracking, remote, counts.value().first, counts.value().second);
        });
}

void CheckoutBranch::route(RepositoryController* controller, LocalBranchPtr tracking, RemoteBranchPtr remoteBranch,
                           int ahead, int behind) const
{
    if (ahead >= 1 && behind >= 1)
        showCheckoutAndSyncSheet(controller, tracking, remoteBranch);
    else if (behind > 0)
        checkoutLocalBranch(controller, tracking, remoteBranch);
    else if (!tracking->isActive() && !openWorktreeOf(controller, *tracking))
        checkoutLocalBranch(controller, tracking);
}

bool CheckoutBranch::openWorktreeOf(RepositoryController* controller, const LocalBranch& branch) const
{
    for (const Worktree& worktree : controller->document()->repositoryData()->worktrees.items()) {
        if (worktree.headString == branch.fullReference()) {
            shared<OpenWorktree>().execute(controller, {worktree});
            return true;
        }
    }
    return false;
}

void CheckoutBranch::checkoutLocalBranch(RepositoryController* controller, LocalBranchPtr branch,
                                         RemoteBranchPtr fastForwardTo) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryStatus() || !controller->document()->repositoryData()
        || !branch)
        return;
    const SubmodulesToUpdate submodules = CommandSupport::submodulesToUpdate(*controller);
    const bool dirty = CommandSupport::isWorkingDirectoryDirty(*controller);
    if (dirty || fastForwardTo) {
        const Sha selected = fastForwardTo ? fastForwardTo->sha() : branch->sha();
        CommandSupport::presentSheet(controller,
                                     new CheckoutBranchController(localChangesInputs(*controller), branch, fastForwardTo),
                                     CommandSupport::announcingSuccess(
                                         controller, git::checkout::switchedText(branch->name()),
                                         CommandSupport::showErrorAndRefresh(controller, sheetCheckoutChanges,
                                                                             RefreshSelection::of({selected}),
                                                                             CommandSupport::always(true))));
        return;
    }
    CommandSupport::scheduleJob(
        controller, "Checkout '" + branch->name() + "'",
        [module = controller->document()->gitModule(), branch, submodules](const std::shared_ptr<JobMonitor>& monitor) {
            monitor->update(0, branch->name(), JobMonitorState::inProgress);
            const auto checkedOut = git::checkout::branch(*module, *branch, false, monitor);
            if (!checkedOut.ok())
                return checkedOut;
            const QString message = monitor->progressMessage().value_or(QString());
            const auto updated = CommandSupport::updateSubmodules(*module, submodules, monitor);
            if (!updated.ok())
                return updated;
            monitor->update(100, message, JobMonitorState::succeeded);
            return checkedOut;
        },
        [branch](RepositoryController* target, const CommandSupport::Outcome& outcome, const JobMonitor& monitor) {
            // A cancelled checkout leaves the view as it is.
            if (!target || monitor.isCanceled())
                return;
            if (!outcome.ok())
                target->document()->showError(outcome.error());
            else
                CommandSupport::announce(target, git::checkout::switchedText(branch->name()));
            CommandSupport::refresh(target, directCheckoutChanges, RefreshSelection::keep(), true);
        });
}

void CheckoutBranch::showCheckoutAndSyncSheet(RepositoryController* controller, LocalBranchPtr localBranch,
                                              RemoteBranchPtr remoteBranch) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    const QString switched = git::checkout::switchedText(localBranch->name());
    auto* sheet = new CheckoutAndSyncController(controller->document()->gitModule(), std::move(localBranch), std::move(remoteBranch),
                                                CommandSupport::submodulesToUpdate(*controller),
                                                CommandSupport::isWorkingDirectoryDirty(*controller));
    CommandSupport::presentSheet(controller, sheet,
                                 CommandSupport::announcingSuccess(
                                     controller, switched,
                                     CommandSupport::showErrorAndRefresh(controller, Subdomain::all, RefreshSelection::keep(),
                                                                         CommandSupport::dataFirstWhileListShown(controller))));
}

const std::vector<CommandDescriptor>& CheckoutBranch::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Checkout Branch"),
         {{QStringLiteral("branch to checkout"), CommandDescriptor::ArgumentType::branch, {}}},
         [](const std::vector<std::any>& values, RepositoryController* controller) {
             if (auto branch = CommandDescriptor::first<Branch>(values))
                 shared<CheckoutBranch>().execute(controller, branch);
         }}};
    return commands;
}

} // namespace krel
