#include "Git/Commands/Revision/Patches/RebaseTest.h"

#include "Git/Commands/Merge/Merge.h"
#include "Git/Repository/ModuleRun.h"
#include "platform/Log.h"

namespace krel::git::revisions {

GitResult<RebaseTestResult> testRebase(const GitModule& gitModule,
                                       const Reference& src,
                                       const QString& dst)
{
    const auto base = runInModule(gitModule, {QStringLiteral("merge-base"), QStringLiteral("--end-of-options"),
                                              src.fullReference(), dst});
    if (!base.ok()) {
        logWarning("Cannot find the merge base of '" + src.fullReference() + "' and '" + dst +
                   "': " + base.error().description());
        return RebaseTestResult::unknown;
    }
    const QString baseText = base.value().stdoutText.trimmed();
    const auto baseSha = Sha::fromString(QStringView(baseText));
    if (!baseSha)
        return RebaseTestResult::unknown;
    if (*baseSha == src.sha())
        return RebaseTestResult::success; // already contained in the target: nothing to replay
    // A merge of the two sides from their merge base meets the conflicts replaying would.
    const auto conflict = git::merge::wouldConflict(gitModule, dst, src.sha().hexString());
    if (!conflict.ok())
        return conflict.error();
    return conflict.value() ? RebaseTestResult::conflict : RebaseTestResult::success;
}

} // namespace krel::git::revisions
