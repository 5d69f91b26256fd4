/*
 * Finds the files that git status reports as untracked and stages them in a single call, then
 * hands back their paths. The list is read anew on every call, so it holds what git sees at that
 * moment. A failing status or a failing stage ends the call and its error is passed on.
 */
#include "Git/Commands/Stashes/UntrackedFiles.h"

#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "Git/Repository/ModuleRun.h"

namespace krel::git::stashes {

namespace {

GitResult<std::vector<ChangedFile>> untrackedFiles(const GitModule& gitModule)
{
    // With "-z" records end in NUL and paths come unquoted, so names with spaces or line breaks
    // survive.
    const auto status = runInModule(gitModule, {QStringLiteral("status"), QStringLiteral("--porcelain"),
                                                QStringLiteral("-z"), QStringLiteral("--untracked-files=all")});
    if (!status.ok())
        return status.error();
    const GetChangedFilesGitCommand parser;
    std::vector<ChangedFile> files;
    // Status also lists changes of tracked files; this filter drops them, as only new, unstaged
    // entries belong here.
    for (ChangedFile& file :
         parser.parseLines(GetChangedFilesGitCommand::records(status.value().stdoutText), {}).changedFiles)
        if (file.isNew() && !file.staged())
            files.push_back(std::move(file));
    return files;
}

} // namespace

GitResult<QStringList> stageUntrackedFiles(const GitModule& gitModule, const std::shared_ptr<JobMonitor>& monitor,
                                           bool showProgress)
{
    const auto files = untrackedFiles(gitModule);
    if (!files.ok())
        return files.error();
    QStringList paths;
    if (files.value().empty())
        return paths;
    if (showProgress)
        monitor->update(0, "Staging " + QString::number(files.value().size()) + " files…",
                        JobMonitorState::inProgress);
    const auto staged = git::workingDirectory::stage(gitModule, files.value(), monitor);
    if (!staged.ok())
        return staged.error();
    for (const ChangedFile& file : files.value())
        paths << file.path();
    return paths;
}

} // namespace krel::git::stashes
