/*
 * Pulls into the current branch, through the sheet or at once. A direct pull first resolves its
 * target away from the sheet: the given remote branch, else the upstream of the active local
 * branch; when neither can be found, the sheet opens instead. job() is the common end of both
 * routes. It takes its options from the user defaults and runs the pull followed by the submodule
 * update.
 */
#include "Commands/Remote/Pull.h"

#include "Commands/CommandSupport.h"
#include "Commands/Remote/PullWindowController.h"
#include "Commands/RemoteResolution.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Git/Commands/Rebase/RebaseAutostash.h"
#include "Git/Commands/References/ReadReferences.h"
#include "Git/Commands/Remotes/Pull.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

namespace krel::Pull {

namespace {

// A pull can move the head, bring in revisions, stash local changes and alter files and
// submodules. A failed one may have done part of that, so the whole set is refreshed after
// failures too.
constexpr Subdomain pullChanges{Subdomain::head, Subdomain::revisions, Subdomain::stashes, Subdomain::submodules,
                                Subdomain::checkedOutSettings, Subdomain::references, Subdomain::workingCopy};

struct PullOptions {
    bool rebase = false;
    bool tags = false;
    bool stashAndReapply = false;
};

// Runs the pull inside the autostash wrapper and then updates the submodules. A null branch means
// that none was chosen explicitly.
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
    // The submodules are updated even if the pull failed. When both steps fail, the error of the
    // pull is the one returned, so the later error does not hide the earlier one.
    const auto updated = CommandSupport::updateSubmodules(*module, submodules, monitor, 10);
    return !pulled.ok() ? pulled : updated;
}

// Gives the remote and branch for a direct pull, or nothing when the user has to choose. Target's
// last value tells whether the branch was given explicitly or found as the upstream.
std::optional<Target> resolvePullTarget(const GitModule& gitModule, const RemoteBranchPtr& remoteBranch)
{
    const std::vector<RemotePtr> remotes = configuredRemotes(gitModule);
    if (remoteBranch) {
        // If the branch belongs to a remote that is no longer configured, the search goes on with
        // the upstream of the active branch.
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
    // Empty when no local branch is active, as with a detached head, or when the active one has no
    // upstream.
    if (!upstream)
        return std::nullopt;
    for (const ReferencePtr& reference : references.value()) {
        if (reference->fullReference() != *upstream)
            continue;
        // An upstream may also be a local branch. The cast then gives null, no remote is found,
        // and the sheet opens.
        auto remoteUpstream = std::dynamic_pointer_cast<const RemoteBranch>(reference);
        RemotePtr remote = remoteUpstream ? remoteNamed(remotes, remoteUpstream->remote()) : nullptr;
        if (!remote)
            return std::nullopt;
        // The false makes job() pass a null branch to the pull; the branch found here then serves
        // only for the job's title.
        return Target{remote, remoteUpstream, false};
    }
    return std::nullopt;
}

void showPullSheet(SheetHost& host, RemoteBranchPtr remoteBranch)
{
    CommandSupport::presentSheet(host, new PullWindowController(host, std::move(remoteBranch)),
                                 CommandSupport::showError(host));
}

} // namespace

void execute(SheetHost& host, RemoteBranchPtr remoteBranch, bool direct)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    // Without a repository status a direct request is treated like one for the sheet.
    if (!direct || !document->repositoryStatus()) {
        showPullSheet(host, std::move(remoteBranch));
        return;
    }
    CommandSupport::runInOrder<std::optional<Target>>(
        [module = document->gitModule(), remoteBranch] { return resolvePullTarget(*module, remoteBranch); },
        [target = WeakSheetHost(host), remoteBranch](std::optional<Target> resolved) {
            SheetHost* host = target.get();
            if (!host)
                return;
            // The document is tested again because the tab may have changed while the target was
            // being resolved, and job() dereferences it without a check.
            if (resolved && host->repositoryDocument())
                CommandSupport::scheduleJob(*host, job(*host, *resolved, false));
            else
                showPullSheet(*host, remoteBranch);
        });
}

// The host must have a document, and the target a remote branch even if it was not chosen, since
// the title uses its name. Options and submodules are fixed here, so later changes to the settings
// do not reach a job already built.
CommandSupport::JobRequest job(SheetHost& host, const Target& target, bool fromSheet)
{
    const UserDefaults& defaults = UserDefaults::standard();
    const PullOptions options{defaults.value(PreferenceKey::pullSheetRebase), defaults.value(PreferenceKey::fetchAllTags),
                              defaults.value(PreferenceKey::pullSheetStashAndReapply)};
    const SubmodulesToUpdate submodules = CommandSupport::submodulesToUpdate(host);
    return {
        "Pull '" + target.remoteBranch->name() + "'",
        [module = host.repositoryDocument()->gitModule(), remote = target.remote,
         branch = target.chosen ? target.remoteBranch : nullptr, options,
         submodules](const std::shared_ptr<JobMonitor>& monitor) {
            return pull(module, remote, branch, options, submodules, monitor);
        },
        [fromSheet, done = CommandSupport::showFailureAndRefresh(pullChanges, RefreshSelection::keep(), true)](
            SheetHost* host, const CommandSupport::Outcome& outcome, const JobMonitor& monitor) {
            // A pull chosen in the sheet is reported cancelled too, in words of its own: the error
            // sheet has nothing to say of a cancel. One started at once leaves it to the job display.
            if (host && fromSheet && !outcome.ok() && monitor.isCanceled())
                host->repositoryDocument()->showError(
                    ResultError(ResultError::Kind::generic, QStringLiteral("The pull was canceled.")));
            done(host, outcome, monitor);
        }};
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Pull…"), {}, [](const std::vector<std::any>&, SheetHost& host) {
             execute(host, nullptr, false);
         }},
        {QStringLiteral("Pull"), {}, [](const std::vector<std::any>&, SheetHost& host) {
             execute(host, nullptr, true);
         }}};
    return commands;
}

} // namespace krel::Pull
