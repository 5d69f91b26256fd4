/*
 * Settles conflicts by taking one side whole. Files are split into two lists: those the chosen
 * side deleted go through `git rm`, the rest are written from their stage to the work tree and
 * then staged, with the paths on standard input. A submodule instead has the chosen commit checked
 * out inside it before its folder is added to the outer index. A step runs only if the one before
 * it succeeded.
 */
#include "Git/Commands/Merge/ResolveConflictGitCommand.h"

#include "Git/Commands/Checkout/Checkout.h"
#include "Git/Commands/IndexLockRetry.h"
#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Repository/GitModule.h"
#include "platform/Log.h"

#include <QDir>

using namespace krel;

namespace {

// Paths go on standard input, so thousands of files make one run; a file named like a pathspec
// ("*.txt") stands for itself only.
krel::GitResult<std::monostate> runOnPaths(const GitModule& gitModule, const QString& subcommand,
                                           const QStringList& paths)
{
    return runOperationInModule(gitModule,
                                {QStringLiteral("--literal-pathspecs"), subcommand, QStringLiteral("--pathspec-from-file=-"),
                                 QStringLiteral("--pathspec-file-nul"), QStringLiteral("--")},
                                nulSeparatedPaths(paths), IndexLockRetry::repeated());
}

// The local side's deletion shows in status() and the remote side's in workingDirectoryStatus(),
// so the two must not be swapped; any other version never counts as deleted.
bool sideDeletedFile(const ChangedFile& file, UnmergedFileVersionType version)
{
    return (version == UnmergedFileVersionType::local && file.status() == ChangedFile::Status::deleted) ||
           (version == UnmergedFileVersionType::remote &&
            file.workingDirectoryStatus() == ChangedFile::Status::deleted);
}

} // namespace

krel::GitResult<std::monostate> ResolveConflictGitCommand::execute(const GitModule& gitModule, const ChangedFile& file,
                                                                   UnmergedFileVersionType version)
{
    return execute(gitModule, std::vector<ChangedFile>{file}, version);
}

// An empty list succeeds without running git. Of three files with one deleted on the chosen side,
// `rm` gets one path and the two later commands get two each. A failure ends the work there, and
// what earlier steps did stays done.
krel::GitResult<std::monostate> ResolveConflictGitCommand::execute(const GitModule& gitModule,
                                                                   const std::vector<ChangedFile>& files,
                                                                   UnmergedFileVersionType version)
{
    QStringList removed;
    QStringList checkedOut;
    for (const ChangedFile& file : files) {
        logInfo("Resolve '" + file.path() + "' conflict with " + unmergedFileVersionName(version) + " version");
        (sideDeletedFile(file, version) ? removed : checkedOut) << file.path();
    }
    if (!removed.isEmpty()) {
        const auto removal = runOnPaths(gitModule, QStringLiteral("rm"), removed);
        if (!removal.ok())
            return removal;
    }
    if (checkedOut.isEmpty())
        return std::monostate();
    // The -f lets git overwrite the file with conflict markers that is already there. The
    // version's number is passed as the stage, so it has to match git's numbering: 2 for ours, 3
    // for theirs. This writes only the work tree; the conflict stays in the index until
    // update-index has run.
    const auto written = runOperationInModule(
        gitModule,
        {QStringLiteral("checkout-index"), QStringLiteral("-f"),
         "--stage=" + QString::number(static_cast<int>(version)), QStringLiteral("-z"), QStringLiteral("--stdin")},
        nulSeparatedPaths(checkedOut));
    if (!written.ok())
        return written;
    // update-index takes each path as it is, where add would match every path against every other.
    return runOperationInModule(gitModule,
                                {QStringLiteral("update-index"), QStringLiteral("--add"), QStringLiteral("-z"),
                                 QStringLiteral("--stdin")},
                                nulSeparatedPaths(checkedOut), IndexLockRetry::repeated());
}

krel::GitResult<std::monostate> ResolveConflictGitCommand::execute(const GitModule& gitModule,
                                                                   const ChangedFile& submoduleChangedFile,
                                                                   const Sha& shaToResolve)
{
    logInfo("Resolve '" + submoduleChangedFile.path() + "' submodule conflict with " + shaToResolve.hexString() +
            " version");
    const QString directory = QDir(gitModule.path()).filePath(submoduleChangedFile.path());
    const auto submodule = OpenRepositoryGitCommand::execute(directory);
    if (!submodule.ok())
        return submodule.error();
    // This comes before the add because what git stages for a submodule is the commit its HEAD is
    // at.
    const auto checkedOut =
        git::checkout::revision(*submodule.value(), shaToResolve, false, krel::JobMonitor::shared());
    if (!checkedOut.ok())
        return checkedOut;
    return runOnPaths(gitModule, QStringLiteral("add"), {directory});
}
