/*
 * Stashes chosen paths by first bringing the index into a shape that `git stash push` accepts. The
 * files are sorted into paths to add, to reset and to stash; the index is read before the first
 * change to it. `touched` collects the paths changed so far, and `undoAndFail` restores those and
 * returns the error that stopped the run. A push that stored the stash but could not clear the
 * files is finished by a checkout instead of being undone.
 */
#include "Git/Commands/Stashes/StashChangesOfPaths.h"

#include "Git/Commands/IndexLockRetry.h"
#include "Git/Commands/Stashes/IndexEntries.h"
#include "Git/Repository/LiteralPathspecs.h"
#include "Git/Repository/ModuleRun.h"

namespace krel::git::stashes {

namespace {

using Status = ChangedFile::Status;
using ChangeType = ChangedFile::ChangeType;

// The paths are NUL-separated, so a name with a line break stays whole, and literal, so "a*.txt"
// names just that one file.
GitResponse runWithPaths(const GitModule& gitModule, QStringList arguments, const QStringList& paths,
    const std::shared_ptr<JobMonitor>& monitor)
{
    return runInModule(gitModule, literalPathspecsFromInput(std::move(arguments)), nulSeparatedPaths(paths),
                       {.monitor = monitor});
}

// git stores the stash, then puts the paths back as HEAD has them by commands that take them as
// arguments: past the system's limit on their length that step fails and the changes stay.
bool storedButNotCleared(const ResultError& error)
{
    // Both texts are required. The first shows that the stash exists; without it, the checkout
    // that follows would throw away changes held nowhere else.
    return (error.stdoutText + error.stderrText).contains(QLatin1String("Saved working directory and index state")) &&
           error.stderrText.contains(QLatin1String("Argument list too long"));
}

ResultError indexFailure(const ResultError& error)
{
    return IndexLockRetry::lockedError(error).value_or(error);
}

} // namespace

GitResult<std::monostate> stashChangesOfPaths(const GitModule& gitModule, const std::optional<QString>& message,
    const std::vector<ChangedFile>& files, const std::shared_ptr<JobMonitor>& monitor)
{
    QStringList addPaths;
    QStringList resetPaths;
    QStringList stashPaths;
    for (const ChangedFile& file : files) {
        // `git stash push` refuses a path that git does not know. Ignored files are why the add
        // below uses `--force`.
        if (file.workingDirectoryStatus() == Status::untracked || file.workingDirectoryStatus() == Status::ignored)
            addPaths << file.path();
        // For a.txt renamed to b.txt only a.txt is reset, which brings its entry back from HEAD;
        // b.txt stays staged, and both names go to the stash.
        if (file.changeType() == ChangeType::deleted || file.changeType() == ChangeType::renamed) {
            if (file.changeType() == ChangeType::deleted)
                resetPaths << file.path();
            if (file.oldPath())
                resetPaths << *file.oldPath();
        }
        stashPaths << file.path();
        if (file.oldPath())
            stashPaths << *file.oldPath();
    }

    // Stays empty when no path needs adding or resetting; `undoAndFail` then has nothing to put
    // back.
    std::optional<IndexEntries> before;
    if (!addPaths.isEmpty() || !resetPaths.isEmpty()) {
        auto read = IndexEntries::read(gitModule);
        if (!read.ok())
            return read.error();
        before = std::move(read.value());
    }
    QStringList touched;
    const auto undoAndFail = [&](const ResultError& error) -> GitResult<std::monostate> {
        if (before)
            before->restore(gitModule, touched);
        return error;
    };

    if (!addPaths.isEmpty()) {
        const auto added = runWithPaths(gitModule, {QStringLiteral("add"), QStringLiteral("--force")}, addPaths, monitor);
        if (!added.ok())
            return undoAndFail(indexFailure(added.error()));
        touched << addPaths;
    }
    if (!resetPaths.isEmpty()) {
        const auto reset = runWithPaths(gitModule, {QStringLiteral("reset"), QStringLiteral("HEAD")}, resetPaths, monitor);
        // Noted before the result is checked, so that a reset that failed is undone as well.
        touched << resetPaths;
        if (!reset.ok())
            return undoAndFail(indexFailure(reset.error()));
    }
    QStringList stashArguments{QStringLiteral("stash"), QStringLiteral("push")};
    if (message)
        stashArguments << QStringLiteral("-m") << *message;
    const auto stashed = runWithPaths(gitModule, stashArguments, stashPaths, monitor);
    if (stashed.ok())
        return std::monostate();
    // For other failures the index goes back to how it was read.
    if (!storedButNotCleared(stashed.error()))
        return undoAndFail(stashed.error());
    // The rest of git's work, with the paths on standard input: index and work tree as HEAD has
    // them, files HEAD does not have removed.
    const auto cleared = runWithPaths(gitModule, {QStringLiteral("checkout"), QStringLiteral("--no-overlay"),
                                                  QStringLiteral("HEAD")},
                                      stashPaths, monitor);
    // The index entries are not put back here, since the stash already holds the changes.
    if (!cleared.ok())
        return indexFailure(cleared.error());
    return std::monostate();
}

} // namespace krel::git::stashes
