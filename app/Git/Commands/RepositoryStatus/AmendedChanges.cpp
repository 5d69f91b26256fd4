/*
 * Lists what the last commit would hold if it were amended with the current index. The base tree
 * is resolved first, since the diff is taken against it, and a failure there returns before the
 * diff is started. The raw output goes to the parser shared with revision diffs.
 */
#include "Git/Commands/RepositoryStatus/AmendedChanges.h"

#include "Git/Commands/AmendBase.h"
#include "Git/Commands/Revision/RevisionChangedFiles.h"
#include "Runs/GitRequest.h"

namespace krel::git::status {

namespace {

// "--cached" compares the tree with the index alone, so edits not staged stay out.
// "--end-of-options" keeps git from reading `tree` as an option.
GitResult<std::vector<ChangedFile>> diffIndex(const GitModule& gitModule, const QString& tree,
                                              const std::vector<Submodule>& submodules)
{
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = QStringList{QStringLiteral("diff-index"), QStringLiteral("-z"), QStringLiteral("--find-renames"),
                                  QStringLiteral("--cached"), QStringLiteral("--end-of-options"), tree};
    const auto response = request.run();
    if (!response.ok())
        return response.error();
    return revisions::parseDiffIndex(response.value().stdoutText, submodules);
}

} // namespace

GitResult<std::vector<ChangedFile>> amendedChanges(
    const GitModule& gitModule, const std::vector<Submodule>& submodules)
{
    const auto base = revisions::amendBase(gitModule);
    if (!base.ok())
        return base.error();
    return diffIndex(gitModule, base.value(), submodules);
}

} // namespace krel::git::status
