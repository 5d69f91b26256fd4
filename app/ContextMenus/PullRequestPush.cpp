/*
 * Pushes a branch in a job and, on success, opens a web page. A missing argument or an invalid
 * page ends the call before a job is scheduled. The push runs in the job's first callback; the
 * page is opened from the second, which receives the outcome.
 */
#include "ContextMenus/PullRequestPush.h"

#include "Commands/CommandSupport.h"
#include "Commands/Remote/PushJobResult.h"
#include "Git/Commands/Remotes/PushGitCommand.h"
#include "Git/RemoteBranch.h"
#include "RepositoryTab/RepositoryController.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QDesktopServices>

namespace krel {

void pushAndOpenPullRequest(RepositoryController* controller, std::shared_ptr<const LocalBranch> branch,
                            std::shared_ptr<const Remote> remote, const QUrl& page)
{
    if (!controller || !controller->gitModule() || !branch || !remote || !page.isValid())
        return;
    const bool setUpstream = !branch->upstreamFullReference();
    // A branch tracking another remote goes to this one under its own name.
    const bool toUpstream = !setUpstream && branch->upstreamRemoteName() == remote->name();
    // Branch 'fix' tracking a branch of 'origin' passes no destination when pushed to 'origin',
    // but passes 'fix' when pushed to 'fork'. Without an upstream it passes 'fix' as well, and
    // setUpstream is true.
    const std::optional<QString> destination = toUpstream ? std::nullopt : std::optional(branch->name());
    const PushGitCommand::Options options{UserDefaults::standard().value(PreferenceKey::pushSheetPushAllTags), false,
                                          setUpstream, std::nullopt};
    // The job holds shared pointers, so the branch and remote survive a reload of the repository's
    // data during the push.
    CommandSupport::scheduleJob(
        controller, "Push '" + branch->name() + "' to '" + remote->name() + "'",
        [module = controller->gitModule(), remote, branch, destination, options](const std::shared_ptr<JobMonitor>& monitor) {
            return PushGitCommand::execute(*module, *remote, *branch, nullptr, destination, options, monitor);
        },
        [page](RepositoryController* tab, const CommandSupport::Outcome& outcome, const JobMonitor& monitor) {
            // The general push completion also has to see failures, so it runs ahead of the
            // success test.
            PushJobResult::completion()(tab, outcome, monitor);
            if (outcome.ok() && !monitor.isCanceled())
                QDesktopServices::openUrl(page);
        });
}

} // namespace krel
