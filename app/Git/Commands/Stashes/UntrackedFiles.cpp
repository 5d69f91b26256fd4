#include "Git/Commands/Stashes/UntrackedFiles.h"

#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Repository/ModuleRun.h"

namespace krel::git::stashes {

GitResult<std::vector<ChangedFile>> untrackedFiles(const GitModule& gitModule)
{
    const auto status = runInModule(gitModule, {QStringLiteral("status"), QStringLiteral("--porcelain"),
                                                QStringLiteral("-z"), QStringLiteral("--untracked-files=all")});
    if (!status.ok())
        return status.error();
    const GetChangedFilesGitCommand parser;
    std::vector<ChangedFile> files;
    for (ChangedFile& file :
         parser.parseLines(GetChangedFilesGitCommand::records(status.value().stdoutText), {}).changedFiles)
        if (file.isNew() && !file.staged())
            files.push_back(std::move(file));
    return files;
}

} // namespace krel::git::stashes
