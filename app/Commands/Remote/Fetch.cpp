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

std::shared_ptr<Job> scheduleFetch(SheetHost& host, const git::remotes::FetchTarget& target, const QString& name,
                                   const QString& said)
{
    if (!host.repositoryDocument())
        return nullptr;
    return CommandSupport::scheduleJob(
        host, name,
        [module = host.repositoryDocument()->gitModule(), target,
         tags = UserDefaults::standard().value(PreferenceKey::fetchAllTags)](const std::shared_ptr<JobMonitor>& monitor) {
            return git::remotes::fetch(module, target, tags, false, false, monitor);
        },
        PushJobResult::fetchCompletion(said));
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
    if (!UserDefaults::standard().value(PreferenceKey::fetchSheetFetchAllRemotes))
        return fetchRemote(host, remote);
    return scheduleFetch(host, git::remotes::FetchTarget::all(), QStringLiteral("Fetch all remotes"),
                         QStringLiteral("Fetched all remotes"));
}

std::shared_ptr<Job> fetchRemote(SheetHost& host, const RemotePtr& remote)
{
    return scheduleFetch(host, git::remotes::FetchTarget::of(remote), "Fetch '" + remote->name() + "'",
                         "Fetched '" + remote->name() + "'");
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
