/*
 * Produces the text of a review diff with a single `git diff` over a three-dot range.
 */
#include "Git/Commands/Revision/Patches/CodeReviewDiff.h"

#include "Git/Commands/DiffOutput.h"
#include "Git/Repository/ModuleRun.h"

namespace krel::git::revisions {

GitResult<QString> codeReviewDiff(const GitModule& gitModule, const Sha& src,
                                  const Sha& dst)
{
    // The three dots compare `dst` with the merge base, so later commits on `src` do not appear as
    // reversed changes. The `:!` pathspecs exclude matching files, and `--no-ext-diff` keeps a
    // configured diff tool out.
    return DiffOutput::text(runInModule(
        gitModule, {QStringLiteral("diff"), QStringLiteral("--find-renames"), QStringLiteral("--no-ext-diff"),
                    QStringLiteral("--no-color"), QStringLiteral("--submodule=short"), QStringLiteral("--unified=10"),
                    src.hexString() + QStringLiteral("...") + dst.hexString(), QStringLiteral("--"),
                    QStringLiteral(":!*.xib"), QStringLiteral(":!*.pbxproj")}));
}

} // namespace krel::git::revisions
