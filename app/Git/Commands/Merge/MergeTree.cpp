/*
 * Asks `git merge-tree --write-tree` for a trial merge and turns its exit status into a yes, a no
 * or an error.
 */
#include "Git/Commands/Merge/MergeTree.h"

#include "Git/Commands/ModuleRun.h"

using namespace krel;

using krel::ResultError;

krel::GitResult<bool> mergeWouldConflict(const GitModule& gitModule, const QString& ours, const QString& theirs)
{
    const auto merge = runInModule(gitModule, {QStringLiteral("merge-tree"), QStringLiteral("--write-tree"),
                                               QStringLiteral("--no-messages"), QStringLiteral("--end-of-options"),
                                               ours, theirs},
                                   {.silent = true});
    if (merge.ok())
        return false;
    // Status 1 with nothing on standard error is git's answer "conflicts".
    const ResultError& error = merge.error();
    // Text on standard error means git failed rather than found conflicts, so status 1 counts only
    // when it is blank; status 128, for one, goes back as the error.
    if (error.kind == ResultError::Kind::gitUnknownError && error.exitStatus == 1 &&
        error.stderrText.trimmed().isEmpty())
        return true;
    return error;
}
