#include "Git/Commands/RepositoryStatus/AmendedChanges.h"

#include "Git/Commands/Revision/RevisionChangedFiles.h"
#include "Git/Repository/ModuleRun.h"
#include "GitValues/Sha.h"
#include "Runs/GitRequest.h"

namespace krel::git::status {

namespace {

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
    auto result = diffIndex(gitModule, QStringLiteral("HEAD^"), submodules);
    if (!result.ok() && isUnknownRevision(result.error()))
        return diffIndex(gitModule, Sha::emptyTree().hexString(), submodules);
    return result;
}

} // namespace krel::git::status
