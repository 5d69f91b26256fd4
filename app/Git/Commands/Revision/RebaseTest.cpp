/*
 * Judges a rebase by first asking git for the merge base of the reference and the target, then,
 * unless the target already holds the reference, by one trial merge of the two tips.
 */
#include "Git/Commands/Revision/RebaseTestGitCommand.h"

#include "Git/Commands/Merge/MergeTree.h"
#include "Git/Commands/ModuleRun.h"
#include "platform/Log.h"

using namespace krel;


krel::GitResult<RebaseTestGitCommand::TestResult> RebaseTestGitCommand::execute(const GitModule& gitModule,
                                                                                const Reference& src,
                                                                                const QString& dst)
{
    const auto base = runInModule(gitModule, {QStringLiteral("merge-base"), QStringLiteral("--end-of-options"),
                                              src.fullReference(), dst});
    // merge-base also fails for histories without a common commit, so this answers `unknown` and
    // logs the reason, while a failure of the trial merge below is returned as an error.
    if (!base.ok()) {
        logWarning("Cannot find the merge base of '" + src.fullReference() + "' and '" + dst +
                   "': " + base.error().description());
        return TestResult::unknown;
    }
    const QString baseText = base.value().stdoutText.trimmed();
    const auto baseSha = Sha::fromString(QStringView(baseText));
    if (!baseSha)
        return TestResult::unknown;
    // In a history A, B, C with `src` at B and `dst` at C, the merge base is B, which is `src`
    // itself.
    if (*baseSha == src.sha())
        return TestResult::success; // already contained in the target: nothing to replay
    // A merge of the two sides from their merge base meets the conflicts replaying would.
    const auto conflict = mergeWouldConflict(gitModule, dst, src.sha().hexString());
    if (!conflict.ok())
        return conflict.error();
    return conflict.value() ? TestResult::conflict : TestResult::success;
}
