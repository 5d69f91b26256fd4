/*
 * Changes a stash's message by making a second commit and swapping the list entries. `execute`
 * reads the commit, tree and parents, builds the new commit, stores it and only then drops the old
 * entry, which `getStashReflogName` finds by its id. This order keeps the old entry on the list
 * when an earlier step fails.
 */
#include "Git/Commands/Stashes/RenameStashGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "platform/Log.h"

using krel::ResultError;

krel::GitResult<QString> RenameStashGitCommand::getStashReflogName(const GitModule& gitModule, const QString& sha)
{
    const auto reflog =
        runInModule(gitModule, {QStringLiteral("reflog"), QString::fromUtf8("--format=%H±%gD"), QStringLiteral("stash")});
    if (!reflog.ok())
        return reflog.error();
    const QStringList lines = reflog.value().stdoutText.split('\n', Qt::SkipEmptyParts);
    // A line reads "<id>±stash@{2}" and splits into two pieces; one that does not is logged and
    // skipped, so it cannot hide the entries after it.
    for (const QString& line : lines) {
        const QStringList pieces = line.split(QString::fromUtf8("±"), Qt::SkipEmptyParts);
        if (pieces.size() != 2) {
            logWarning("Cannot parse stash details output: '" + line + "'");
            continue;
        }
        if (pieces[0] == sha)
            return pieces[1];
    }
    return ResultError(ResultError::Kind::notFound);
}

krel::GitResult<std::monostate> RenameStashGitCommand::execute(const GitModule& gitModule, const QString& stash,
                                                               const QString& message,
                                                               const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // `-s` leaves out the diff, which would otherwise end up in the last field.
    const auto details = runInModule(gitModule, {QStringLiteral("show"), QStringLiteral("-s"),
                                                 QString::fromUtf8("--pretty=format:%H±.%T±.%P"),
                                                 QStringLiteral("--end-of-options"), stash});
    if (!details.ok())
        return details.error();
    const QString& output = details.value().stdoutText;
    const QStringList fields = output.split(QString::fromUtf8("±."));
    if (fields.size() != 3)
        return ResultError(ResultError::Kind::parseError, "Cannot parse stash details output: '" + output + "'");
    const QString& oldSha = fields[0];

    QStringList commitTree{QStringLiteral("commit-tree"), fields[1]};
    // The parents keep their order because git tells them apart by position: the first is the HEAD
    // the stash was made on, the second the index, an optional third the untracked files.
    for (const QString& parent : fields[2].split(' ', Qt::SkipEmptyParts))
        commitTree << QStringLiteral("-p") << parent;
    commitTree << QStringLiteral("-m") << message;
    const auto commit = runInModule(gitModule, commitTree, {.monitor = monitor});
    if (!commit.ok())
        return commit.error();
    const QString newSha = commit.value().stdoutText.trimmed();

    const auto stored = runOperationInModule(
        gitModule, {QStringLiteral("stash"), QStringLiteral("store"), QStringLiteral("-m"), message, newSha},
        {.monitor = monitor});
    if (!stored.ok())
        return stored;
    // Storing pushed the old entry down the list.
    const auto selector = getStashReflogName(gitModule, oldSha);
    if (!selector.ok()) {
        if (selector.error().kind == ResultError::Kind::notFound)
            return ResultError(ResultError::Kind::generic, "Cannot find reflog object for " + oldSha);
        return selector.error();
    }
    // Renaming stash@{2} puts the new entry at stash@{0}, so the one dropped here is stash@{3}.
    return runOperationInModule(gitModule, {QStringLiteral("stash"), QStringLiteral("drop"), selector.value()},
                                {.monitor = monitor});
}
