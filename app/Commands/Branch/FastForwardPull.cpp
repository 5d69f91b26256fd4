/*
 * Pulls a branch's upstream into it with a single git command, run as a job. execute() gathers
 * what the job needs up front, so its lambda does not reach back to the controller. The job gets
 * its command line from arguments(), runs it, then updates submodules, and its one outcome goes to
 * the handler that shows a failure and refreshes.
 */
#include "Commands/Branch/FastForwardPull.h"

#include "Commands/Branch/FastForward.h"
#include "Commands/CommandSupport.h"
#include "Commands/Remote/RemoteResolution.h"
#include "RepositoryTab/RepositoryController.h"
#include "Git/Commands/Remotes/RemoteRun.h"
#include "Models/ConnectionError.h"

namespace krel {

QStringList FastForwardPull::arguments(const LocalBranch& branch, const RemoteBranch& upstream)
{
    // By default git refuses to fetch into the checked-out branch, so that one needs a real pull.
    if (branch.isActive())
        return {QStringLiteral("pull"), QStringLiteral("--ff-only"), upstream.remote(), upstream.shortName(),
                QStringLiteral("--verbose")};
    // The refspec has no leading plus, so git accepts only a fast-forward. Upstream main on origin
    // and branch work give "fetch --progress origin main:work --verbose".
    return {QStringLiteral("fetch"), QStringLiteral("--progress"), upstream.remote(),
            upstream.shortName() + u':' + branch.name(), QStringLiteral("--verbose")};
}

void FastForwardPull::execute(RepositoryController* controller, LocalBranchPtr branch) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryData() || !branch)
        return;
    const RemoteBranchPtr upstream = loadedUpstream(*controller, *branch);
    if (!upstream)
        return;
    if (!remoteNamed(controller->document()->repositoryData()->remotes, upstream->remote()))
        return;
    const SubmodulesToUpdate submodules = CommandSupport::submodulesToUpdate(*controller);
    const Subdomain bits = bitsAfterMoving(*branch);
    CommandSupport::scheduleJob(
        controller, "Pull " + upstream->name() + " into " + branch->name(),
        [module = controller->document()->gitModule(), branch, upstream, submodules](const std::shared_ptr<JobMonitor>& monitor) {
            CommandSupport::Outcome pulled = std::monostate{};
            // These names go to git as bare arguments, where a leading dash would be read as an
            // option. A refusal becomes the outcome and git is not started.
            if (auto refused = remoterun::refuseOptionLike({upstream->remote(), upstream->shortName(), branch->name()})) {
                pulled = *refused;
            } else {
                monitor->update(0, QStringLiteral("pulling…"), JobMonitorState::inProgress);
                ProcessOutputHandler handler(monitor);
                const auto response = remoterun::run(module->path(), arguments(*branch, *upstream), {}, handler);
                // Asked before the response, so a canceled run reports canceled whatever git
                // returned.
                if (monitor->isCanceled()) {
                    pulled = ResultError(ResultError::Kind::canceled);
                } else if (!response.ok()) {
                    monitor->fail(QStringLiteral("pull failed"));
                    // Only an exit failure is judged by its stderr text; other errors are passed
                    // on unchanged.
                    pulled = remoterun::isExitFailure(response.error())
                                 ? remoterun::connectionErrorOr(handler.stderrText(),
                                                                ResultError::gitUnknownError({}, handler.stderrText(),
                                                                                             response.error().exitStatus))
                                 : response.error();
                } else {
                    monitor->update(100, QStringLiteral("everything is up to date"), JobMonitorState::succeeded);
                }
            }
            const auto updated = CommandSupport::updateSubmodules(*module, submodules, monitor);
            // A failed pull hides the result of the submodule update, which runs in either case.
            return pulled.ok() ? updated : pulled;
        },
        CommandSupport::showFailureAndRefresh(bits, RefreshSelection::keep(), true));
}

} // namespace krel
