/*
 * Unstages whole files in up to two git runs: added files are forced out of the index with
 * update-index, then the rest are reset to HEAD. The split lets added files be unstaged without a
 * HEAD commit, which git reset HEAD needs.
 */
#include "Git/Commands/WorkingDirectory/UnstageFilesGitCommand.h"

#include "Git/Commands/IndexLockRetry.h"
#include "Git/Commands/ModuleRun.h"

using namespace krel;

krel::GitResult<std::monostate> UnstageFilesGitCommand::execute(const GitModule& gitModule,
                                                                const std::vector<ChangedFile>& files,
                                                                const std::shared_ptr<krel::JobMonitor>& monitor)
{
    if (files.empty())
        return std::monostate();
    QStringList newFiles;
    QStringList resetList;
    for (const ChangedFile& file : files) {
        const auto type = file.changeType();
        if (type == ChangedFile::ChangeType::added) {
            newFiles << file.path();
            continue;
        }
        resetList << file.path();
        // The old name must be reset as well, or a renamed file would stay staged as deleted under
        // it.
        if ((type == ChangedFile::ChangeType::renamed || type == ChangedFile::ChangeType::copied) && file.oldPath())
            resetList << *file.oldPath();
    }
    // One handler for both runs, so a failure shows everything git said.
    krel::ProcessOutputHandler handler(monitor);
    const auto options = IndexLockRetry::options(handler);
    // Starts as a success, so that the reset still runs when there are no added files.
    krel::GitResponse response = krel::GitOutput();
    if (!newFiles.isEmpty()) {
        const QStringList arguments{QStringLiteral("update-index"), QStringLiteral("--force-remove"),
                                    QStringLiteral("-z"), QStringLiteral("--stdin")};
        response = runInModule(gitModule, arguments, nulSeparatedPaths(newFiles), options);
    }
    // A failed first run skips the reset and its response is the one reported. If the reset fails
    // instead, the added files have already left the index.
    if (response.ok() && !resetList.isEmpty()) {
        // A file named "*" is that file, not every file.
        const QStringList arguments{QStringLiteral("--literal-pathspecs"), QStringLiteral("reset"),
                                    QStringLiteral("HEAD"), QStringLiteral("--pathspec-from-file=-"),
                                    QStringLiteral("--pathspec-file-nul"), QStringLiteral("--")};
        response = runInModule(gitModule, arguments, nulSeparatedPaths(resetList), options);
    }
    return IndexLockRetry::finish(response, handler, QStringLiteral("unstage failed"), QStringLiteral("unstaged"));
}
