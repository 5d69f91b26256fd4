/*
 * Works out a branch's create-pull-request page on a remote and opens it, after a push job where
 * the remote may lack the branch's commits. The page address is built first, so a remote without
 * such a page is never pushed to from execute. Whether to push is decided from the tracking
 * settings and the loaded ahead counts, without asking the remote. Both paths end in
 * openInBrowser, which checks the address's scheme.
 */
#include "Commands/Remote/Push/CreatePullRequestCommand.h"

#include "Commands/Branch/Merge/FastForward.h"
#include "Commands/CommandSupport.h"
#include "Commands/Remote/PushJobResult.h"
#include "Git/Commands/Remotes/Push.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Remotes/RepositoryUrlBuilder.h"
#include "Git/Remotes/UpstreamStatusCache.h"
#include "Git/Repository/RepositoryData.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "platform/Log.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QDesktopServices>

namespace krel {

namespace {

bool tracksBranchOf(const LocalBranch& branch, const Remote& remote)
{
    // Compares the configured remote name only, so it holds even when the upstream branch itself
    // is not loaded.
    return branch.upstreamRemoteName() == remote.name();
}

} // namespace

QString CreatePullRequestCommand::sourceBranch(const LocalBranch& branch, const RemoteBranch* upstream,
                                               const Remote& remote)
{
    // A branch "fix" tracking origin/fix-1 gives "fix-1" for origin, but "fix" for any other
    // remote, where a push would create it under its own name.
    return upstream && upstream->remote() == remote.name() ? upstream->shortName() : branch.name();
}

std::optional<QUrl> CreatePullRequestCommand::pageUrl(const Remote& remote, const QString& sourceBranch)
{
    const auto& account = remote.account();
    const RepositoryUrlBuilder builder = account ? RepositoryUrlBuilder(remote.repositoryUrl(), account->serverUrl,
                                                                        account->serviceType)
                                                 : RepositoryUrlBuilder(remote.repositoryUrl());
    return builder.createPullRequestUrl(sourceBranch);
}

bool CreatePullRequestCommand::needsPush(const RepositoryDocument& document, const LocalBranch& branch,
                                         const Remote& remote)
{
    // A branch that tracks nothing on this remote is pushed whatever the counts say, as they
    // compare it with its upstream and not with this remote.
    if (!tracksBranchOf(branch, remote))
        return true;
    const auto& data = document.repositoryData();
    return data && hasCommitsUpstreamLacks(*data, branch);
}

bool CreatePullRequestCommand::hasCommitsUpstreamLacks(const RepositoryData& data, const LocalBranch& branch)
{
    // Counts not loaded, or none for this branch, are taken as not ahead, so the page opens
    // without a push.
    if (!data.upstreamStatus)
        return false;
    const auto& statuses = data.upstreamStatus->upstreamStatusCache();
    const auto status = statuses.constFind(branch.fullReference());
    // Ahead 2 and behind 3 gives true; ahead 0 and behind 3 gives false, since the upstream then
    // has all of the branch's commits.
    return status != statuses.constEnd() && status->ahead > 0;
}

void CreatePullRequestCommand::execute(SheetHost& host, LocalBranchPtr branch, RemotePtr remote)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !branch || !remote)
        return;
    const RemoteBranchPtr upstream = loadedUpstream(*document, *branch);
    const auto page = pageUrl(*remote, sourceBranch(*branch, upstream.get(), *remote));
    if (!page)
        return;
    // The pointers are given away only here, after the page and the decision have been worked out
    // from them.
    if (needsPush(*document, *branch, *remote))
        pushAndOpen(host, std::move(branch), std::move(remote), *page);
    else
        openInBrowser(page);
}

void CreatePullRequestCommand::pushAndOpen(SheetHost& host, LocalBranchPtr branch, RemotePtr remote, const QUrl& page)
{
    if (!host.repositoryDocument() || !host.repositoryDocument()->gitModule() || !branch || !remote)
        return;
    const bool setUpstream = !tracksBranchOf(*branch, *remote);
    // A branch tracking another remote goes to this one under its own name.
    const std::optional<QString> destination = setUpstream ? std::optional(branch->name()) : std::nullopt;
    const git::remotes::PushOptions options{UserDefaults::standard().value(PreferenceKey::pushSheetPushAllTags), false,
                                          setUpstream, std::nullopt};
    // The job runs after this function has returned, so its functions hold copies of the module,
    // remote, branch and options rather than references.
    CommandSupport::scheduleJob(
        host, "Push '" + branch->name() + "' to '" + remote->name() + "'",
        [module = host.repositoryDocument()->gitModule(), remote, branch, destination,
         options](const std::shared_ptr<JobMonitor>& monitor) {
            return git::remotes::push(*module, *remote, *branch, nullptr, destination, options, monitor);
        },
        [page, finish = PushJobResult::pushCompletion(remote)](SheetHost* tab, const CommandSupport::Outcome& outcome, const JobMonitor& monitor) {
            // The tab may be gone by the time the push ends; then neither the outcome is shown nor
            // the page opened.
            if (!tab)
                return;
            finish(tab, outcome, monitor);
            // Both are tested because the page should open only when the push neither failed nor
            // was cancelled.
            if (outcome.ok() && !monitor.isCanceled())
                openInBrowser(page);
        },
        Job::foreground | Job::sendsToRemote);
}

void CreatePullRequestCommand::openInBrowser(const std::optional<QUrl>& url)
{
    if (!url)
        return;
    const QString scheme = url->scheme().toLower();
    // The system would pass another scheme, such as file, to whatever program handles it, so only
    // web pages get through.
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) {
        // The query and user info are left out because they can carry credentials that do not
        // belong in a log.
        logError("Refused to open a page that is not http(s): " + url->toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
        return;
    }
    QDesktopServices::openUrl(*url);
}

} // namespace krel
