#include "Git/Commands/Merge/ResolveConflictGitCommand.h"

#include "Git/Commands/Checkout/CheckoutRevisionGitCommand.h"
#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/GitModule.h"
#include "platform/Log.h"

#include <QDir>

namespace {

// A file named like a pathspec ("*.txt") stands for itself only.
krel::GitResult<std::monostate> runOnPath(const GitModule& gitModule, const QString& subcommand, const QString& path)
{
    return runOperationInModule(gitModule, {QStringLiteral("--literal-pathspecs"), subcommand, QStringLiteral("--"), path});
}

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
    logInfo("Resolve '" + file.path() + "' conflict with " + unmergedFileVersionName(version) + " version");
    if (sideDeletedFile(file, version))
        return runOnPath(gitModule, QStringLiteral("rm"), file.path());
    const auto checkedOut = runOperationInModule(
        gitModule, {QStringLiteral("checkout-index"), QStringLiteral("-f"),
                    "--stage=" + QString::number(static_cast<int>(version)), QStringLiteral("--"), file.path()});
    if (!checkedOut.ok())
        return checkedOut;
    return runOnPath(gitModule, QStringLiteral("add"), file.path());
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
    const auto checkedOut =
        CheckoutRevisionGitCommand::execute(*submodule.value(), shaToResolve, false, krel::JobMonitor::shared());
    if (!checkedOut.ok())
        return checkedOut;
    return runOnPath(gitModule, QStringLiteral("add"), directory);
}
