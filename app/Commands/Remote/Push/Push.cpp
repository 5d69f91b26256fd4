/*
 * Offers a push with the sheet and one without. The direct push works out branch, remote and
 * whether to set an upstream from the loaded repository data, and returns false where that leaves
 * the target open, so that pushAtOnce can fall back to the sheet. The final choice of remote is
 * made inside the job, where the configured push remotes are read, and is passed to the completion
 * through a shared pointer.
 */
#include "Commands/Remote/Push/Push.h"

#include "Commands/Branch/Merge/FastForward.h"
#include "Commands/CommandSupport.h"
#include "Commands/Remote/Push/PushWindowController.h"
#include "Commands/Remote/PushJobResult.h"
#include "Commands/RemoteResolution.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Git/Commands/Remotes/Push.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

namespace krel::Push {

void execute(SheetHost& host, LocalBranchPtr branch, RemotePtr remote)
{
    if (!host.repositoryDocument() || !host.repositoryDocument()->gitModule())
        return;
    // The controller takes the remote before the branch, the reverse of this function's order.
    CommandSupport::presentSheet(host, new PushWindowController(host, std::move(remote), std::move(branch)),
                                 CommandSupport::showError(host));
}

bool runPushJob(SheetHost& host)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !document->repositoryData() || !document->repositoryData()->references
        || !document->repositoryData()->references->activeBranch())
        return false;
    const RepositoryData& data = *document->repositoryData();
    const LocalBranchPtr branch = data.references->activeBranch();
    RemotePtr remote;
    const bool setUpstream = !branch->upstreamFullReference();
    if (setUpstream) {
        // Without an upstream the target is clear only with exactly one remote; with none or
        // several the user has to choose.
        if (data.remotes.size() != 1)
            return false;
        remote = data.remotes.front();
    } else {
        // The upstream can be configured and yet not be loaded, or its remote be missing from the
        // list; either way there is no target and the caller is told so.
        const RemoteBranchPtr upstream = loadedUpstream(*document, *branch);
        remote = upstream ? remoteNamed(data.remotes, upstream->remote()) : nullptr;
        if (!remote)
            return false;
    }
    const git::remotes::PushOptions options{UserDefaults::standard().value(PreferenceKey::pushSheetPushAllTags), false,
                                          setUpstream};
    // Where the push went, for its end: the remote is chosen as git would, off the GUI thread.
    auto pushedTo = std::make_shared<RemotePtr>(remote);
    // The lists and pointers are captured by value, since the job outlives this call and the tab's
    // data may have been replaced by then.
    CommandSupport::scheduleJob(
        host, "Push '" + branch->name() + "'",
        [module = document->gitModule(), remote, remotes = data.remotes, branch, options,
         pushedTo](const std::shared_ptr<JobMonitor>& monitor) {
            // A push remote the user configured wins over the upstream's, as in git; there the
            // branch goes to its own name, as git's default pushes it.
            if (const RemotePtr configured = remoteNamed(remotes, git::remotes::readPushRemotes(*module).of(branch->name()));
                configured && configured->name() != remote->name()) {
                *pushedTo = configured;
                // With "main" tracking origin/dev and "fork" as its push remote, the push goes to
                // refs/heads/main on fork. If the configured name is not among the loaded remotes,
                // or is the remote already picked, the push below is used.
                return git::remotes::push(*module, *configured, *branch, nullptr, "refs/heads/" + branch->name(),
                                          options, monitor);
            }
            return git::remotes::push(*module, *remote, *branch, nullptr, std::nullopt, options, monitor);
        },
        [pushedTo, said = PushJobResult::pushedText(branch->name())](SheetHost* tab, const CommandSupport::Outcome& outcome,
                                                                     const JobMonitor& monitor) {
            // The completion is built only now, because pushedTo may have been changed while the
            // job ran.
            PushJobResult::pushCompletion(*pushedTo, said)(tab, outcome, monitor);
        },
        Job::foreground | Job::sendsToRemote);
    // True means scheduled, not pushed: the outcome arrives later, in the completion.
    return true;
}

void pushAtOnce(SheetHost& host)
{
    if (!runPushJob(host))
        execute(host);
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Push…"), {}, [](const std::vector<std::any>&, SheetHost& host) {
             execute(host);
         }},
        {QStringLiteral("Push"), {}, [](const std::vector<std::any>&, SheetHost& host) {
             pushAtOnce(host);
         }}};
    return commands;
}

} // namespace krel::Push
