#include "Git/Commands/Remotes/Remotes.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Remotes/DeleteRemoteTagGitCommand.h"
#include "Git/Commands/Remotes/RemoteRun.h"
#include "Git/Repository/GitModule.h"

using namespace krel;

using krel::ResultError;

namespace krel::git::remotes {

namespace {

QStringList fastForwardPullArguments(const LocalBranch& branch, const RemoteBranch& upstream)
{
    if (branch.isActive())
        return {QStringLiteral("pull"), QStringLiteral("--ff-only"), upstream.remote(), upstream.shortName(),
                QStringLiteral("--verbose")};
    return {QStringLiteral("fetch"), QStringLiteral("--progress"), upstream.remote(),
            upstream.shortName() + u':' + branch.name(), QStringLiteral("--verbose")};
}

} // namespace

krel::GitResult<std::monostate> deleteBranches(const GitModule& gitModule, const QString& remote,
                                               const QStringList& shortNames,
                                               const std::shared_ptr<krel::JobMonitor>& monitor)
{
    QStringList arguments{QStringLiteral("push"), QStringLiteral("--delete"), QStringLiteral("--end-of-options"), remote};
    for (const QString& name : shortNames)
        arguments.append("refs/heads/" + name);
    return runOperationInModule(gitModule, arguments, {.monitor = monitor});
}

krel::GitResult<std::monostate> deleteBranch(const GitModule& gitModule, const RemoteBranch& branch,
                                             const std::shared_ptr<krel::JobMonitor>& monitor)
{
    const krel::RunOptions options{.monitor = monitor};
    // In English: the answer for a branch that is already gone is recognised by its text.
    const auto pushed = runInModuleInEnglish(gitModule,
                                             {QStringLiteral("push"), QStringLiteral("--delete"),
                                              QStringLiteral("--end-of-options"), branch.remote(),
                                              "refs/heads/" + branch.shortName()},
                                             std::nullopt, options);
    if (pushed.ok())
        return std::monostate();
    if (!DeleteRemoteTagGitCommand::isRemoteRefAlreadyDeleted(pushed.error()))
        return pushed.error();
    return runOperationInModule(gitModule,
                                {QStringLiteral("branch"), QStringLiteral("-rd"), QStringLiteral("--end-of-options"),
                                 branch.name()},
                                options);
}

krel::GitResult<std::monostate> fastForwardPull(const GitModule& gitModule, const LocalBranch& branch,
                                                const RemoteBranch& upstream,
                                                const std::shared_ptr<krel::JobMonitor>& monitor)
{
    if (auto refused = remoterun::refuseOptionLike({upstream.remote(), upstream.shortName(), branch.name()}))
        return *refused;
    monitor->update(0, QStringLiteral("pulling…"), krel::JobMonitorState::inProgress);
    krel::ProcessOutputHandler handler(monitor);
    const auto response = remoterun::run(gitModule.path(), fastForwardPullArguments(branch, upstream), {}, handler);
    if (monitor->isCanceled())
        return ResultError(ResultError::Kind::canceled);
    if (!response.ok()) {
        monitor->fail(QStringLiteral("pull failed"));
        if (!remoterun::isExitFailure(response.error()))
            return response.error();
        return remoterun::connectionErrorOr(
            handler.stderrText(),
            ResultError::gitUnknownError({}, handler.stderrText(), response.error().exitStatus));
    }
    monitor->update(100, QStringLiteral("everything is up to date"), krel::JobMonitorState::succeeded);
    return std::monostate();
}

} // namespace krel::git::remotes
