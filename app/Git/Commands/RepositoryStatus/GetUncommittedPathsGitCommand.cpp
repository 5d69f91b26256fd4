/*
 * Gathers the distinct paths that git status reports, in the module or another folder. It borrows
 * the status parser for splitting and sorting, then folds that parser's separate staged and
 * unstaged entries into one path each.
 */
#include "Git/Commands/RepositoryStatus/GetUncommittedPathsGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"

#include <QSet>

using namespace krel;

krel::GitResult<QStringList> GetUncommittedPathsGitCommand::execute(const GitModule& gitModule, const QString& folder)
{
    QStringList arguments;
    // "-C" takes the folder as its value, whatever it starts with.
    if (!folder.isEmpty())
        arguments << QStringLiteral("-C") << folder;
    // Without "all", git would name a wholly untracked folder once instead of listing its files.
    arguments << QStringLiteral("status") << QStringLiteral("--porcelain") << QStringLiteral("-z")
              << QStringLiteral("--untracked-files=all");
    const auto response = runInModule(gitModule, arguments);
    if (!response.ok())
        return response.error();
    // No submodules are passed because only the paths are used, not the submodule mark.
    const auto parsed = GetChangedFilesGitCommand().parseLines(
        GetChangedFilesGitCommand::records(response.value().stdoutText), {});
    // A file with staged and unstaged changes is one path.
    QStringList paths;
    // The set only answers whether a path was met; the list keeps the parser's sorted order.
    QSet<QString> seen;
    for (const ChangedFile& file : parsed.changedFiles)
        if (!seen.contains(file.path())) {
            seen.insert(file.path());
            paths.append(file.path());
        }
    return paths;
}
