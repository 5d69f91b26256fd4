#include "Commands/Remote/Pull.h"

#include "Commands/CommandSupport.h"
#include "Commands/Remote/PullWindowController.h"
#include "Commands/RemoteResolution.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "Git/Commands/Rebase/RebaseAutostash.h"
#include "Git/Commands/References/ReadReferences.h"
#include "Git/Commands/Remotes/Pull.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

namespace krel {

namespace {

constexpr Subdomain pullChanges{Subdomain::head, Subdomain::revisions, Subdomain::stashes, Subdomain::submodules,
                                Subdomain::checkedOutSettings, Subdomain::references, Subdomain::workingCopy};

struct PullOptions {
    bool rebase = false;
    bool tags = false;
    bool stashAndReapply = false;
};

CommandSupport::Outcome pull(const GitModulePtr& module, const RemotePtr& remote, const RemoteBranchPtr& branch,
                             PullOptions options, const SubmodulesToUpdate& submodules,
                             const std::shared_ptr<JobMonitor>& monitor)
{
    // git keeps its stash until the merge or rebase ends, also when it stops on a conflict first:
    // committing or aborting it brings the local changes back.
    const auto pulled = rebaseautostash::run(*module, [&] {
        return git::remotes::pull(module, remote, branch.get(), options.rebase, options.tags, monitor,
                                  options.stashAndReapply);
    });
    const auto updated = CommandSupport::updateSubmodules(*module, submodules, monitor, 10);
    return !pulled.ok() ? pulled : updated;
}

} // namespace

void Pull::execute(RepositoryController* controller, RemoteBranchPtr remoteBranch, bool direct) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    if (!direct || !controller->document()->repositoryStatus()) {
        showSheet(controller, std::move(remoteBranch));
        return;
    }
    QPointer<RepositoryController> target(controller);
    CommandSupport::runInOrder<std::optional<Target>>(
        [module = controller->document()->gitModule(), remoteBranch] { return resolve(*module, remoteBranch); },
        [this, target, remoteBranch](std::optional<Target> resolved) {
            if (!target)
                return;
            if (resolved)
                schedule(target, *resolved);
            else
                showSheet(target, remoteBranch);
        });
}

std::optional<Pull::Target> Pull::resolve(const GitModule& gitModule, const RemoteBranchPtr& remoteBranch)
{
    const std::vector<RemotePtr> remotes = configuredRemotes(gitModule);
    if (remoteBranch) {
        if (RemotePtr remote = remoteNamed(remotes, remoteBranch->remote()))
            return Target{remote, remoteBranch, true};
    }
    const auto references = git::references::list(gitModule, Subdomain::branches);
    if (!references.ok())
        return std::nullopt;
    std::optional<QString> upstream;
    for (const ReferencePtr& reference : references.value()) {
        if (const auto* local = dynamic_cast<const LocalBranch*>(reference.get()); local && local->isActive()) {
            upstream = local->upstreamFullReference();
            break;
        }
    }
    if (!upstream)
        return std::nullopt;
    for (const ReferencePtr& reference : references.value()) {
        if (reference->fullReference() != *upstream)
            continue;
        auto remoteUpstream = std::dynamic_pointer_cast<const RemoteBranch>(reference);
        RemotePtr remote = remoteUpstream ? remoteNamed(remotes, remoteUpstream->remote()) : nullptr;
        if (!remote)
            return std::nullopt;
        return Target{remote, remoteUpstream, false};
    }
    return std::nullopt;
}

void Pull::showSheet(RepositoryController* controller, RemoteBranchPtr remoteBranch) const
{
    CommandSupport::presentSheet(controller, new PullWindowController(controller, std::move(remoteBranch)),
                                 CommandSupport::showError(controller));
}

std::shared_ptr<Job> Pull::schedule(RepositoryController* controller, const Target& target, bool fromSheet) const
{
    const UserDefaults& defaults = UserDefaults::standard();
    const PullOptions options{defaults.value(PreferenceKey::pullSheetRebase), defaults.value(PreferenceKey::fetchAllTags),
                              defaults.value(PreferenceKey::pullSheetStashAndReapply)};
    const SubmodulesToUpdate submodules = CommandSupport::submodulesToUpdate(*controller);
    return CommandSupport::scheduleJob(
        controller, "Pull '" + target.remoteBranch->name() + "'",
        [module = controller->document()->gitModule(), remote = target.remote,
         branch = target.chosen ? target.remoteBranch : nullptr, options,
         submodules](const std::shared_ptr<JobMonitor>& monitor) {
            return pull(module, remote, branch, options, submodules, monitor);
        },
        [fromSheet, done = CommandSupport::showFailureAndRefresh(pullChanges, RefreshSelection::keep(), true)](
            RepositoryController* controller, const CommandSupport::Outcome& outcome, const JobMonitor& monitor) {
            // A pull chosen in the sheet is reported cancelled too, in words of its own: the error
            // sheet has nothing to say of a cancel. One started at once leaves it to the job display.
            if (controller && fromSheet && !outcome.ok() && monitor.isCanceled())
                controller->document()->showError(
                    ResultError(ResultError::Kind::generic, QStringLiteral("The pull was canceled.")));
            done(controller ? &CommandSupport::hostOf(controller) : nullptr, outcome, monitor);
        });
}

const std::vector<CommandDescriptor>& Pull::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Pull…"), {}, [](const std::vector<std::any>&, RepositoryController* controller) {
             shared<Pull>().execute(controller, nullptr, false);
         }},
        {QStringLiteral("Pull"), {}, [](const std::vector<std::any>&, RepositoryController* controller) {
             shared<Pull>().execute(controller, nullptr, true);
         }}};
    return commands;
}

} // namespace krel
