#include "Commands/Remote/Push/Push.h"

#include "Commands/Branch/Merge/FastForward.h"
#include "Commands/CommandSupport.h"
#include "Commands/Remote/Push/PushWindowController.h"
#include "Commands/Remote/PushJobResult.h"
#include "Commands/RemoteResolution.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "Git/Commands/Remotes/Push.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

namespace krel {

void Push::execute(RepositoryController* controller, LocalBranchPtr branch, RemotePtr remote) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    CommandSupport::presentSheet(controller, new PushWindowController(controller, std::move(remote), std::move(branch)),
                                 CommandSupport::showError(controller));
}

bool Push::runPushJob(RepositoryController* controller) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryData()
        || !controller->document()->repositoryData()->references || !controller->document()->repositoryData()->references->activeBranch())
        return false;
    const RepositoryData& data = *controller->document()->repositoryData();
    const LocalBranchPtr branch = data.references->activeBranch();
    RemotePtr remote;
    const bool setUpstream = !branch->upstreamFullReference();
    if (setUpstream) {
        if (data.remotes.size() != 1)
            return false;
        remote = data.remotes.front();
    } else {
        const RemoteBranchPtr upstream = loadedUpstream(*controller, *branch);
        remote = upstream ? remoteNamed(data.remotes, upstream->remote()) : nullptr;
        if (!remote)
            return false;
    }
    const git::remotes::PushOptions options{UserDefaults::standard().value(PreferenceKey::pushSheetPushAllTags), false,
                                          setUpstream};
    CommandSupport::scheduleJob(
        controller, "Push '" + branch->name() + "'",
        [module = controller->document()->gitModule(), remote, remotes = data.remotes, branch,
         options](const std::shared_ptr<JobMonitor>& monitor) {
            // A push remote the user configured wins over the upstream's, as in git; there the
            // branch goes to its own name, as git's default pushes it.
            if (const RemotePtr configured = remoteNamed(remotes, git::remotes::readPushRemotes(*module).of(branch->name()));
                configured && configured->name() != remote->name())
                return git::remotes::push(*module, *configured, *branch, nullptr, "refs/heads/" + branch->name(),
                                          options, monitor);
            return git::remotes::push(*module, *remote, *branch, nullptr, std::nullopt, options, monitor);
        },
        PushJobResult::completion());
    return true;
}

void Push::pushAtOnce(RepositoryController* controller) const
{
    if (!runPushJob(controller))
        execute(controller);
}

const std::vector<CommandDescriptor>& Push::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Push…"), {}, [](const std::vector<std::any>&, RepositoryController* controller) {
             shared<Push>().execute(controller);
         }},
        {QStringLiteral("Push"), {}, [](const std::vector<std::any>&, RepositoryController* controller) {
             shared<Push>().pushAtOnce(controller);
         }}};
    return commands;
}

} // namespace krel
