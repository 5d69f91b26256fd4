/*
 * Runs one git diff between two commits with fixed options and returns its text.
 */
#include "Git/Commands/Revision/GetCodeReviewDiffGitCommand.h"

#include "Git/Commands/DiffOutput.h"
#include "Git/Commands/ModuleRun.h"

using namespace krel;

krel::GitResult<QString> GetCodeReviewDiffGitCommand::execute(const GitModule& gitModule, const Sha& src,
                                                              const Sha& dst)
{
    // With three dots git compares the merge base of both commits with the second, so later
    // commits on the first side do not show up as reversed changes.
    return DiffOutput::text(runInModule(
        gitModule, {QStringLiteral("diff"), QStringLiteral("--find-renames"), QStringLiteral("--no-ext-diff"),
                    QStringLiteral("--no-color"), QStringLiteral("--submodule=short"), QStringLiteral("--unified=10"),
                    src.hexString() + QStringLiteral("...") + dst.hexString(), QStringLiteral("--"),
                    QStringLiteral(":!*.xib"), QStringLiteral(":!*.pbxproj")}));
}
