/*
 * Applies selected hunks or lines to the work tree or the index. The public functions only choose
 * the options; apply() feeds the patch to git's standard input with the options of
 * IndexLockRetry::repeated(), then separates a held lock and a patch that no longer fits from
 * other errors.
 */
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"

#include "Git/Commands/IndexLockRetry.h"
#include "Git/Repository/ModuleRun.h"

namespace krel::git::workingDirectory {

namespace {

const QString applyCommand = QStringLiteral("apply");
const QString cached = QStringLiteral("--cached");
const QString noWarnings = QStringLiteral("--whitespace=nowarn");
const QString ignoreWhitespace = QStringLiteral("--ignore-whitespace");
const QString reverse = QStringLiteral("--reverse");
// One line of context must still match, so lines land where they were selected.
const QString oneLineOfContext = QStringLiteral("-C1");

GitResult<std::monostate> apply(const GitModule& gitModule, const QStringList& arguments, const QByteArray& patch)
{
    const auto response = runInModule(gitModule, arguments, patch, IndexLockRetry::repeated());
    if (response.ok())
        return std::monostate();
    const ResultError& error = response.error();
    if (const auto locked = IndexLockRetry::lockedError(error))
        return *locked;
    // Rests on git's wording at the very start of stderr, which --whitespace=nowarn helps to keep
    // free of warnings printed earlier.
    if (error.kind == ResultError::Kind::gitUnknownError &&
        error.stderrText.startsWith(QLatin1String("error: patch failed")) &&
        error.stderrText.contains(QLatin1String("patch does not apply")))
        return ResultError(ResultError::Kind::patchDoesNotApply, error.stderrText);
    return error;
}

} // namespace

GitResult<std::monostate> applyToWorkingTree(const GitModule& gitModule, const QByteArray& patch)
{
    // No --cached, so the index is left alone, and no -C1, so all context lines of a hunk have to
    // match.
    return apply(gitModule, {applyCommand, noWarnings, ignoreWhitespace}, patch);
}

GitResult<std::monostate> stagePatch(const GitModule& gitModule, const QByteArray& patch)
{
    return apply(gitModule, {applyCommand, cached, noWarnings, ignoreWhitespace, oneLineOfContext}, patch);
}

GitResult<std::monostate> unstagePatch(const GitModule& gitModule, const QByteArray& patch)
{
    // Takes the same patch as staging: --reverse turns its added lines into removals, and --cached
    // keeps the file on disk unchanged.
    return apply(gitModule, {applyCommand, cached, noWarnings, ignoreWhitespace, reverse, oneLineOfContext}, patch);
}

} // namespace krel::git::workingDirectory
