/*
 * Resets one submodule by running three git steps in a fixed order: two inside the submodule's own
 * repository, the last in the parent.
 */
#include "Git/Commands/Submodules/ResetSubmoduleGitCommand.h"

#include "Git/Commands/IndexLockRetry.h"
#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Repository/Repository.h"
#include "Git/Repository/GitModule.h"

#include <QDir>

using namespace krel;

krel::GitResult<std::monostate> ResetSubmoduleGitCommand::execute(const GitModule& parent, const QString& path)
{
    const QString folder = QDir(parent.path()).filePath(path);
    // An uninitialised submodule's folder is no repository of its own: opening it fails
    // instead of finding the parent.
    if (!QDir(folder).exists(QStringLiteral(".git")))
        return krel::ResultError(krel::ResultError::Kind::notFound, "'" + path + "' is not initialized.");
    const auto submodule = git::repository::open(folder);
    if (!submodule.ok())
        return submodule.error();
    // HEAD here is the submodule's own checked-out commit, not the one the parent records.
    // Clearing local edits first keeps them from blocking the checkout in the last step.
    const auto reset = runOperationInModule(*submodule.value(), {QStringLiteral("reset"), QStringLiteral("--hard"), QStringLiteral("HEAD")},
                                            IndexLockRetry::repeated());
    if (!reset.ok())
        return reset;
    // Untracked files go before the update, since git refuses a checkout that would overwrite one
    // of them.
    const auto clean = runOperationInModule(*submodule.value(), {QStringLiteral("clean"), QStringLiteral("-f")});
    if (!clean.ok())
        return clean;
    return runOperationInModule(parent, {QStringLiteral("submodule"), QStringLiteral("update"), QStringLiteral("--init"),
                                         QStringLiteral("--recursive"), QStringLiteral("--"), path},
                                IndexLockRetry::repeated());
}
