#include "Git/Commands/ApplyPatch/ApplyPatch.h"
#include "Runs/Gate/AnsweredSteps.h"

#include "Git/Commands/Signing.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"

#include <QDir>
#include <QFileInfo>

namespace krel::git::patches {

GitResult<std::monostate> applyFile(const GitModule& gitModule, const QString& absolutePath,
                                    const std::shared_ptr<JobMonitor>& monitor)
{
    // An absolute path can never be read as an option.
    return runOperationInModule(gitModule, {QStringLiteral("apply"), QStringLiteral("--3way"), absolutePath},
                                {.monitor = monitor});
}

namespace {

// git also stops on a patch it cannot apply at all; with no conflict there is nothing to
// resolve and continue.
bool stoppedWithoutConflicts(const GitModule& gitModule)
{
    if (!QFileInfo(QDir(gitModule.gitDirectory()).filePath(QStringLiteral("rebase-apply"))).isDir())
        return false;
    const auto unmerged = runInModule(gitModule, {QStringLiteral("ls-files"), QStringLiteral("--unmerged")},
                                      {.silent = true});
    return unmerged.ok() && unmerged.value().stdoutText.isEmpty();
}

} // namespace

GitResult<std::monostate> applyAsCommits(GitModule& gitModule, const QString& patchPath,
                                         const std::shared_ptr<JobMonitor>& monitor)
{
    const QStringList arguments =
        signingCommand(gitModule, QStringLiteral("am"), {QStringLiteral("--3way"), patchPath});
    const auto outcome = runOperationInModule(gitModule, arguments, {.monitor = monitor});
    if (outcome.ok()) {
        monitor->succeed(QStringLiteral("Applied"));
        return outcome;
    }
    monitor->fail(QStringLiteral("Cannot apply patch"));
    if (!stoppedWithoutConflicts(gitModule))
        return outcome;
    // Nothing of this patch was applied: the abort only takes back git's own start.
    const loss::LosesNothing nothingApplied(loss::StepKind::discardLocalChanges);
    if (!abortApplying(gitModule).ok())
        return outcome;
    ResultError error = outcome.error();
    error.stderrText += QStringLiteral("\nNo patch was applied: the repository is as it was before.");
    return error;
}

GitResult<std::monostate> continueApplying(const GitModule& gitModule)
{
    const auto continued = runOperationInModule(gitModule, {QStringLiteral("am"), QStringLiteral("--continue")});
    if (continued.ok() || continued.error().kind != ResultError::Kind::gitUnknownError ||
        !continued.error().stdoutText.contains(QLatin1String("No changes - did you forget to use 'git add'?")))
        return continued;
    // The patch came out empty: skipping it loses nothing.
    const loss::LosesNothing empty(loss::StepKind::discardLocalChanges);
    return runOperationInModule(gitModule, {QStringLiteral("am"), QStringLiteral("--skip")});
}

GitResult<std::monostate> abortApplying(const GitModule& gitModule)
{
    return runOperationInModule(gitModule, {QStringLiteral("am"), QStringLiteral("--abort")});
}

} // namespace krel::git::patches
