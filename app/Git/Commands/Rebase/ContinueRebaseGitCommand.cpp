/*
 * Resumes a stopped rebase with `--skip` or `--continue`, chosen by whether tracked files differ
 * from HEAD, and runs it through rebaseautostash::run().
 */
#include "Git/Commands/Rebase/ContinueRebaseGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/Rebase/RebaseAutostash.h"
#include "Git/Commands/Rebase/RebaseCommentCharacter.h"
#include "Git/Commands/Rebase/RebaseInteractiveGitCommand.h"
#include "Models/AppResources.h"

krel::GitResult<std::monostate> ContinueRebaseGitCommand::execute(const GitModule& gitModule)
{
    const auto difference =
        runInModule(gitModule, {QStringLiteral("diff-index"), QStringLiteral("HEAD"), QStringLiteral("--")});
    // A failed diff-index counts as changed, so a step is skipped only when git has reported no
    // difference.
    const bool unchanged = difference.ok() && difference.value().stdoutText.isEmpty();
    // Later reword and squash steps still ask the helper for their messages.
    QStringList arguments = RebaseInteractiveGitCommand::editorArguments(
        krel::AppResources::todoEditorHelperPath(), rebasecomment::forRebaseInProgress(gitModule));
    // The editor arguments stand before the subcommand, where git expects its global options.
    arguments << QStringLiteral("rebase") << (unchanged ? QStringLiteral("--skip") : QStringLiteral("--continue"));
    return rebaseautostash::run(gitModule, [&] { return runOperationInModule(gitModule, arguments); });
}
