/*
 * Records the current changes as a stash without clearing them: `stash create` makes the commit
 * and `stash store` puts it on the list. Untracked files can be staged first, since `stash create`
 * takes only what git tracks.
 */
#include "Git/Commands/Stashes/SaveSnapshotGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Stashes/UntrackedFiles.h"
#include "Git/Commands/WorkingDirectory/StageFilesGitCommand.h"
#include "Git/DateText.h"

krel::GitResult<std::monostate> SaveSnapshotGitCommand::execute(const GitModule& gitModule,
                                                                const std::optional<QString>& message,
                                                                bool stageNewFiles, const QString& headName,
                                                                const std::shared_ptr<krel::JobMonitor>& monitor)
{
    if (stageNewFiles) {
        const auto files = untrackedFiles(gitModule);
        if (!files.ok())
            return files.error();
        // With no untracked files the staging command is not run at all.
        if (!files.value().empty()) {
            monitor->update(0, "Staging " + QString::number(files.value().size()) + " files…",
                            krel::JobMonitorState::inProgress);
            const auto staged = StageFilesGitCommand::execute(gitModule, files.value(), monitor);
            if (!staged.ok())
                return staged;
        }
    }
    monitor->update(0, QStringLiteral("Stashing…"), krel::JobMonitorState::inProgress);
    // Only an absent message gets the default text; an empty one is passed on as it is.
    const QString text =
        message.value_or("Snapshot on '" + headName + "' " + mediumDateShortTime(QDateTime::currentDateTime()));
    const auto created =
        runInModule(gitModule, {QStringLiteral("stash"), QStringLiteral("create"), text}, {.monitor = monitor});
    if (!created.ok())
        return created.error();
    // The text is given a second time because `create` puts it in the commit, while `store` writes
    // it to the reflog line that the stash list shows.
    return runOperationInModule(gitModule,
                                {QStringLiteral("stash"), QStringLiteral("store"), QStringLiteral("--message"), text,
                                 created.value().stdoutText.trimmed()},
                                {.monitor = monitor});
}
