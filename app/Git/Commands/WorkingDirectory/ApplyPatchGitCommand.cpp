/*
 * Hands a patch to git's apply on standard input and sorts the failures. The three public methods
 * differ only in the options they pass to run(): with --cached the index changes and the work tree
 * stays as it is, without it the reverse holds.
 */
#include "Git/Commands/WorkingDirectory/ApplyPatchGitCommand.h"

#include "Git/Commands/IndexLockRetry.h"
#include "Git/Commands/ModuleRun.h"

using namespace krel;

using krel::ResultError;

namespace {

const QString apply = QStringLiteral("apply");
const QString cached = QStringLiteral("--cached");
const QString noWarnings = QStringLiteral("--whitespace=nowarn");
const QString ignoreWhitespace = QStringLiteral("--ignore-whitespace");
const QString reverse = QStringLiteral("--reverse");
// One line of context must still match, so lines land where they were selected.
const QString oneLineOfContext = QStringLiteral("-C1");

} // namespace

krel::GitResult<std::monostate> ApplyPatchGitCommand::applyToWorkingTree(const GitModule& gitModule,
                                                                         const QByteArray& patch)
{
    // Without -C1, git wants all the context lines of a hunk to match here.
    return run(gitModule, {apply, noWarnings, ignoreWhitespace}, patch);
}

krel::GitResult<std::monostate> ApplyPatchGitCommand::stage(const GitModule& gitModule, const QByteArray& patch)
{
    return run(gitModule, {apply, cached, noWarnings, ignoreWhitespace, oneLineOfContext}, patch);
}

krel::GitResult<std::monostate> ApplyPatchGitCommand::unstage(const GitModule& gitModule, const QByteArray& patch)
{
    // A hunk that staged a new line "x" takes "x" out of the index again, while the file on disk
    // keeps it.
    return run(gitModule, {apply, cached, noWarnings, ignoreWhitespace, reverse, oneLineOfContext}, patch);
}

krel::GitResult<std::monostate> ApplyPatchGitCommand::run(const GitModule& gitModule, const QStringList& arguments,
                                                          const QByteArray& patch)
{
    const auto response = runInModule(gitModule, arguments, patch);
    if (response.ok())
        return std::monostate();
    const ResultError& error = response.error();
    if (const auto locked = IndexLockRetry::lockedError(error))
        return *locked;
    // Told by git's own wording, with the start of stderr matched exactly. --whitespace=nowarn
    // matters here too: a whitespace warning printed first would hide the prefix.
    if (error.kind == ResultError::Kind::gitUnknownError &&
        error.stderrText.startsWith(QLatin1String("error: patch failed")) &&
        error.stderrText.contains(QLatin1String("patch does not apply")))
        return ResultError(ResultError::Kind::patchDoesNotApply, error.stderrText);
    return error;
}
