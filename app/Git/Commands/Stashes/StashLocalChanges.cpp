/*
 * Stashes all local changes and reports whether a stash was made. Untracked files are staged first
 * when asked for, and their paths are kept so that a failed stash can unstage them. The save runs
 * with "-m" and, if git took the message for a path, once more with "--".
 */
#include "Git/Commands/Stashes/StashLocalChanges.h"

#include "Git/Commands/Stashes/IndexEntries.h"
#include "Git/Commands/Stashes/UntrackedFiles.h"
#include "Git/Repository/ModuleRun.h"

namespace krel::git::stashes {

namespace {

GitResponse stashSave(const GitModule& gitModule, const std::optional<QString>& message, bool retry,
    const std::shared_ptr<JobMonitor>& monitor)
{
    QStringList arguments{QStringLiteral("stash"), QStringLiteral("save")};
    // Some messages make "-m" fail; "--" takes any message as it is.
    if (message)
        arguments << (retry ? QStringLiteral("--") : QStringLiteral("-m")) << *message;
    return runInModule(gitModule, arguments, {.monitor = monitor});
}

bool isMessageTakenForPath(const ResultError& error)
{
    return error.exitStatus > 0 && error.stderrText.contains(QLatin1String("did not match any file(s) known to git"));
}

} // namespace

GitResult<bool> stashLocalChanges(const GitModule& gitModule, const std::optional<QString>& message,
    bool includeUntracked, const std::shared_ptr<JobMonitor>& monitor)
{
    QStringList stagedNewFiles;
    if (includeUntracked) {
        const auto staged = stageUntrackedFiles(gitModule, monitor, false);
        if (!staged.ok())
            return staged.error();
        stagedNewFiles = staged.value();
    }
    auto stashed = stashSave(gitModule, message, false, monitor);
    // Only this error leads to a second try; others would fail the same way again.
    if (!stashed.ok() && isMessageTakenForPath(stashed.error()))
        stashed = stashSave(gitModule, message, true, monitor);
    // Without `includeUntracked` the path list is empty, and `restore` then returns without
    // running git.
    if (!stashed.ok()) {
        // They were untracked a moment ago, so an empty record list takes them out again.
        IndexEntries().restore(gitModule, stagedNewFiles);
        return stashed.error();
    }
    // git also exits with success when there is nothing to stash, so only its output tells the two
    // cases apart.
    return !stashed.value().stdoutText.contains(QLatin1String("No local changes to save"));
}

} // namespace krel::git::stashes
