#include "Commands/Remote/Fetch.h"

#include "Commands/CommandSupport.h"
#include "Commands/Remote/FetchWindowController.h"
#include "Commands/Remote/PushJobResult.h"
#include "Commands/RemoteResolution.h"
#include "Git/Commands/Remotes/Fetch.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

namespace krel::Fetch {

namespace {

void showFetchSheet(SheetHost& host, RemotePtr remote)
{
    CommandSupport::presentSheet(host, new FetchWindowController(host, std::move(remote)),
                                 CommandSupport::showError(host));
}

} // namespace

void execute(SheetHost& host, RemotePtr remote, bool direct)
{
    if (!host.repositoryDocument() || !host.repositoryDocument()->gitModule())
        return;
    if (!direct) {
        showFetchSheet(host, std::move(remote));
        return;
    }
    if (remote) {
        fetch(host, remote);
        return;
    }
    CommandSupport::runInOrder<std::vector<RemotePtr>>(
        [module = host.repositoryDocument()->gitModule()] { return configuredRemotes(*module); },
        [target = WeakSheetHost(host)](std::vector<RemotePtr> remotes) {
            SheetHost* host = target.get();
            if (!host)
                return;
            if (remotes.empty()) {
                showFetchSheet(*host, nullptr);
                return;
            }
            const RemotePtr origin = remoteNamed(remotes, QStringLiteral("origin"));
            fetch(*host, origin ? origin : remotes.front());
        });
}

std::shared_ptr<Job> fetch(SheetHost& host, const RemotePtr& remote)
{
    if (!host.repositoryDocument())
        return nullptr;
    const UserDefaults& defaults = UserDefaults::standard();
    const git::remotes::FetchTarget fetchTarget =
        defaults.value(PreferenceKey::fetchSheetFetchAllRemotes) ? git::remotes::FetchTarget::all() : git::remotes::FetchTarget::of(remote);
    const bool tags = defaults.value(PreferenceKey::fetchAllTags);
    return CommandSupport::scheduleJob(
        host, jobName(*remote),
        [module = host.repositoryDocument()->gitModule(), fetchTarget,
         tags](const std::shared_ptr<JobMonitor>& monitor) {
            return git::remotes::fetch(module, fetchTarget, tags, false, false, monitor);
        },
        PushJobResult::completion(fetchTarget.kind == git::remotes::FetchTarget::Kind::all ? QStringLiteral("Fetched all remotes")
                                                      : "Fetched '" + remote->name() + "'"));
}

QString jobName(const Remote& remote)
{
    return UserDefaults::standard().value(PreferenceKey::fetchSheetFetchAllRemotes) ? QStringLiteral("Fetch all remotes")
                                                                                     : "Fetch '" + remote.name() + "'";
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Fetch…"), {}, [](const std::vector<std::any>&, SheetHost& host) {
             execute(host, nullptr, false);
         }},
        {QStringLiteral("Fetch"), {}, [](const std::vector<std::any>&, SheetHost& host) {
             execute(host, nullptr, true);
         }}};
    return commands;
}

} // namespace krel::Fetch
