/*
 * Deletes tags with one push per remote and then one local git call, each covering the whole list.
 * Names of remotes and tags are checked before the first push, so a refused name leaves everything
 * untouched. After that nothing is rolled back: if the second of three remotes fails, the first
 * has lost the tags, while the third and the local repository keep them.
 */
#include "Git/Commands/Remotes/DeleteRemoteTagGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Remotes/RemoteRun.h"
#include "Runs/Output/GitFailure.h"

using namespace krel;

krel::GitResult<std::monostate> DeleteRemoteTagGitCommand::execute(const GitModule& gitModule,
                                                                   const QList<Tag>& tags,
                                                                   const QList<Remote>& remotes,
                                                                   const std::shared_ptr<krel::JobMonitor>& monitor)
{
    QStringList names;
    QStringList references;
    for (const Tag& tag : tags) {
        names << tag.name();
        // The push gets full names so that a branch named like the tag cannot be meant; git tag
        // takes the short ones.
        references << tag.fullReference();
    }
    for (const Remote& remote : remotes)
        if (auto refused = remoterun::refuseOptionLike({remote.name()}))
            return *refused;
    if (auto refused = remoterun::refuseOptionLike(names))
        return *refused;
    for (const Remote& remote : remotes) {
        const auto pushed = runInModule(
            gitModule, QStringList{QStringLiteral("push"), remote.name(), QStringLiteral("--delete")} + references,
            {.monitor = monitor});
        if (!pushed.ok())
            return krel::GitFailure::classify(pushed.error());
    }
    const auto deleted =
        runInModule(gitModule, QStringList{QStringLiteral("tag"), QStringLiteral("--delete")} + names, {.monitor = monitor});
    if (!deleted.ok())
        return krel::GitFailure::classify(deleted.error());
    return std::monostate{};
}

bool DeleteRemoteTagGitCommand::isRemoteRefAlreadyDeleted(const krel::ResultError& error)
{
    // Both phrases are required, since git also begins other refused deletions with the first.
    return error.kind == krel::ResultError::Kind::gitUnknownError &&
           error.stderrText.contains(QLatin1String("error: unable to delete")) &&
           error.stderrText.contains(QLatin1String("remote ref does not exist"));
}
