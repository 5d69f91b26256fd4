#include "Commands/Remote/Fetch.h"

#include "Commands/CommandSupport.h"
#include "Commands/Remote/FetchWindowController.h"
#include "Commands/Remote/PushJobResult.h"
#include "Commands/RemoteResolution.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "Git/Commands/Remotes/Fetch.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

namespace krel {

void Fetch::execute(RepositoryController* controller, RemotePtr remote, bool direct) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    if (!direct) {
        showSheet(controller, std::move(remote));
        return;
    }
    if (remote) {
        fetch(controller, remote);
        return;
    }
    QPointer<RepositoryController> target(controller);
    CommandSupport::runInOrder<std::vector<RemotePtr>>(
        [module = controller->document()->gitModule()] { return configuredRemotes(*module); },
        [this, target](std::vector<RemotePtr> remotes) {
            if (!target)
                return;
            if (remotes.empty()) {
                showSheet(target, nullptr);
                return;
            }
            const RemotePtr origin = remoteNamed(remotes, QStringLiteral("origin"));
            fetch(target, origin ? origin : remotes.front());
        });
}

void Fetch::showSheet(RepositoryController* controller, RemotePtr remote) const
{
    CommandSupport::presentSheet(controller, new FetchWindowController(controller, std::move(remote)),
                                 CommandSupport::showError(controller));
}

std::shared_ptr<Job> Fetch::fetch(RepositoryController* controller, const RemotePtr& remote) const
{
    const UserDefaults& defaults = UserDefaults::standard();
    const git::remotes::FetchTarget fetchTarget =
        defaults.value(PreferenceKey::fetchSheetFetchAllRemotes) ? git::remotes::FetchTarget::all() : git::remotes::FetchTarget::of(remote);
    const bool tags = defaults.value(PreferenceKey::fetchAllTags);
    return CommandSupport::scheduleJob(
        controller, jobName(*remote),
        [module = controller->document()->gitModule(), fetchTarget, tags](const std::shared_ptr<JobMonitor>& monitor) {
            return git::remotes::fetch(module, fetchTarget, tags, false, false, monitor);
        },
        PushJobResult::completion());
}

QString Fetch::jobName(const Remote& remote)
{
    return UserDefaults::standard().value(PreferenceKey::fetchSheetFetchAllRemotes) ? QStringLiteral("Fetch all remotes")
                                                                                     : "Fetch '" + remote.name() + "'";
}

const std::vector<CommandDescriptor>& Fetch::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Fetch…"), {}, [](const std::vector<std::any>&, RepositoryController* controller) {
             shared<Fetch>().execute(controller, nullptr, false);
         }},
        {QStringLiteral("Fetch"), {}, [](const std::vector<std::any>&, RepositoryController* controller) {
             shared<Fetch>().execute(controller, nullptr, true);
         }}};
    return commands;
}

} // namespace krel
