/*
 * Runs git status and feeds its output through the application's own GetChangedFilesGitCommand
 * parser; the single-file lookup filters that list by path and staged flag.
 */
#include "git/Support/WorkingTreeFiles.h"

#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"

#include <gtest/gtest.h>

namespace krel::test {

std::vector<ChangedFile> workingTreeFiles(TestRepo& repo)
{
    const QString output = QString::fromStdString(repo.git({"status", "--porcelain", "-z", "--untracked-files=all"}));
    return GetChangedFilesGitCommand().parseLines(GetChangedFilesGitCommand::records(output), {}).changedFiles;
}

ChangedFile workingTreeFile(TestRepo& repo, const std::string& path, bool staged)
{
    for (const auto& file : workingTreeFiles(repo))
        if (file.path().toStdString() == path && file.staged() == staged)
            return file;
    // ADD_FAILURE marks the test failed but does not leave it, so an entry without a status is
    // still returned to the caller.
    ADD_FAILURE() << "no " << (staged ? "staged" : "unstaged") << " entry for " << path;
    return ChangedFile(std::nullopt, QString::fromStdString(path), ChangedFile::Status::none,
                       ChangedFile::Status::none, false);
}

} // namespace krel::test
