/*
 * Reads the stash list, finds entries on it by commit id, renames them and stores snapshots. A
 * selector such as stash@{1} shifts whenever an entry is added or dropped, so `rename` looks the
 * old entry up by id after storing the new one. `currentSelector` wraps the same lookup,
 * `reflogSelector`, and turns a miss into a message for the user. `saveSnapshot` stages new files
 * if asked, leaves the stash itself to `storeSnapshot` and unstages them when that fails.
 */
#include "Git/Commands/Stashes/Stashes.h"
#include "Runs/Gate/AnsweredSteps.h"

#include "CoreBindings/References/BtStashList.h"
#include "Git/Commands/Stashes/IndexEntries.h"
#include "Git/Commands/Stashes/UntrackedFiles.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"
#include "Git/Text/DateText.h"
#include "platform/Log.h"

namespace krel::git::stashes {

GitResult<std::vector<std::shared_ptr<const StashRevision>>> list(const GitModule& gitModule)
{
    return BtStashList::read(gitModule.path(), gitModule.mainGitDirectory());
}

// The ids come in list order, so the n-th, counted from zero, belongs to stash@{n}. With no stash
// git prints nothing and succeeds, which gives an empty list.
GitResult<QStringList> ids(const GitModule& gitModule)
{
    const auto listed = runInModule(gitModule, {QStringLiteral("stash"), QStringLiteral("list"),
                                                QStringLiteral("--format=%H")},
                                    {.silent = true});
    if (!listed.ok())
        return listed.error();
    return listed.value().stdoutText.split(u'\n', Qt::SkipEmptyParts);
}

// Asks the reflog for "<id>±<selector>" lines and returns the selector of the first one whose id
// matches. Having no such entry is reported as `notFound`, apart from a failure of git itself,
// because callers word that case differently.
GitResult<QString> reflogSelector(const GitModule& gitModule, const QString& sha)
{
    const auto reflog =
        runInModule(gitModule, {QStringLiteral("reflog"), QString::fromUtf8("--format=%H±%gD"), QStringLiteral("stash")});
    if (!reflog.ok())
        return reflog.error();
    const QStringList lines = reflog.value().stdoutText.split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList pieces = line.split(QString::fromUtf8("±"), Qt::SkipEmptyParts);
        // A line that does not split in two is logged and passed over, so the remaining entries
        // can still match.
        if (pieces.size() != 2) {
            logWarning("Cannot parse stash details output: '" + line + "'");
            continue;
        }
        // The whole text is compared, so an abbreviated id finds nothing.
        if (pieces[0] == sha)
            return pieces[1];
    }
    return ResultError(ResultError::Kind::notFound);
}

GitResult<QString> currentSelector(const GitModule& gitModule, const StashRevision& stash)
{
    // The lookup goes by commit id: if a stash seen at stash@{1} has since moved to stash@{2}, the
    // result is stash@{2}.
    auto selector = reflogSelector(gitModule, stash.sha().hexString());
    if (!selector.ok() && selector.error().kind == ResultError::Kind::notFound)
        // Named as the user chose it: its old place on the list may hold another stash by now.
        return ResultError(ResultError::Kind::generic, "The stash '" + stash.header().message.section(u'\n', 0, 0) +
                                                           "' is no longer on the stash list.");
    // Selectors found and errors other than `notFound` go back unchanged.
    return selector;
}

// A stash's message is part of its commit, so the commit is made anew, stored, and the old entry
// dropped last. If a step before the store fails, the list is unchanged; if the lookup or the drop
// fails, both entries are on it.
GitResult<std::monostate> rename(const GitModule& gitModule, const QString& stash, const QString& message,
                                 const std::shared_ptr<JobMonitor>& monitor)
{
    // `--end-of-options` keeps a name that begins with a dash from being read as an option.
    const auto details = runInModule(gitModule, {QStringLiteral("show"), QStringLiteral("-s"),
                                                 QString::fromUtf8("--pretty=format:%H±.%T±.%P"),
                                                 QStringLiteral("--end-of-options"), stash});
    if (!details.ok())
        return details.error();
    const QString& output = details.value().stdoutText;
    const QStringList fields = output.split(QString::fromUtf8("±."));
    // Commit, tree and parents: the separator is printed even when a field is empty, so other
    // counts mean output of another shape.
    if (fields.size() != 3)
        return ResultError(ResultError::Kind::parseError, "Cannot parse stash details output: '" + output + "'");
    const QString& oldSha = fields[0];

    QStringList commitTree{QStringLiteral("commit-tree"), fields[1]};
    // The order of the parents carries meaning: git takes the first as the HEAD the stash was made
    // on, the second as the index and a third, if there is one, as the untracked files.
    for (const QString& parent : fields[2].split(' ', Qt::SkipEmptyParts))
        commitTree << QStringLiteral("-p") << parent;
    commitTree << QStringLiteral("-m") << message;
    const auto commit = runInModule(gitModule, commitTree, {.monitor = monitor});
    if (!commit.ok())
        return commit.error();
    // git ends the id with a line break, which must not become part of the next command's
    // argument.
    const QString newSha = commit.value().stdoutText.trimmed();

    const auto stored = runOperationInModule(
        gitModule, {QStringLiteral("stash"), QStringLiteral("store"), QStringLiteral("-m"), message, newSha},
        {.monitor = monitor});
    if (!stored.ok())
        return stored;
    // Storing pushed the old entry down the list.
    const auto selector = reflogSelector(gitModule, oldSha);
    if (!selector.ok()) {
        if (selector.error().kind == ResultError::Kind::notFound)
            return ResultError(ResultError::Kind::generic, "Cannot find reflog object for " + oldSha);
        return selector.error();
    }
    // The entry is stored again under its new message: dropping the old one loses nothing.
    const git::loss::LosesNothing renamed(git::loss::StepKind::dropStash);
    // For a stash renamed at stash@{1} the new entry is now stash@{0} and the old one stash@{2},
    // which is what gets dropped. `renamed` stays in scope until this call has returned.
    return runOperationInModule(gitModule, {QStringLiteral("stash"), QStringLiteral("drop"), selector.value()},
                                {.monitor = monitor});
}

namespace {

GitResult<std::monostate> storeSnapshot(const GitModule& gitModule, const std::optional<QString>& message,
                                        const QString& headName, const std::shared_ptr<JobMonitor>& monitor)
{
    monitor->update(0, QStringLiteral("Stashing…"), JobMonitorState::inProgress);
    // An empty message is kept; only an absent one is replaced by the branch and time.
    const QString text =
        message.value_or("Snapshot on '" + headName + "' " + mediumDateShortTime(QDateTime::currentDateTime()));
    // `stash create` only writes the commit: the work tree and index keep the changes, and nothing
    // is listed until the store below.
    const auto created =
        runInModule(gitModule, {QStringLiteral("stash"), QStringLiteral("create"), text}, {.monitor = monitor});
    if (!created.ok())
        return created.error();
    const QString stash = created.value().stdoutText.trimmed();
    // git makes no stash commit then, and storing none would only say it cannot update refs/stash.
    if (stash.isEmpty())
        return ResultError(ResultError::Kind::generic, QStringLiteral("No local changes to save"));
    // `create` put the text in the commit; `store` needs it again for the reflog line shown in the
    // list.
    return runOperationInModule(gitModule,
                                {QStringLiteral("stash"), QStringLiteral("store"), QStringLiteral("--message"), text,
                                 stash},
                                {.monitor = monitor});
}

} // namespace

GitResult<std::monostate> saveSnapshot(const GitModule& gitModule, const std::optional<QString>& message,
                                       bool stageNewFiles, const QString& headName,
                                       const std::shared_ptr<JobMonitor>& monitor)
{
    QStringList stagedNewFiles;
    if (stageNewFiles) {
        const auto staged = stageUntrackedFiles(gitModule, monitor, true);
        if (!staged.ok())
            return staged.error();
        // Remembered so that just the files staged by this call are unstaged on failure, not those
        // the user had staged before.
        stagedNewFiles = staged.value();
    }
    const auto stored = storeSnapshot(gitModule, message, headName, monitor);
    // A snapshot that was not stored leaves the files it staged as untracked as they were.
    if (!stored.ok())
        IndexEntries().restore(gitModule, stagedNewFiles);
    return stored;
}

} // namespace krel::git::stashes
