/*
 * Splits the files in two: those git does not track are removed from disk one by one, the rest are
 * collected and restored from the index by a single checkout-index run. IndexLockRetry supplies
 * the options of that run and turns its response into the result.
 */
#include "Git/Commands/WorkingDirectory/DiscardFilesGitCommand.h"

#include "Git/Commands/IndexLockRetry.h"
#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/WorkingTreeFile.h"

using namespace krel;

bool DiscardFilesGitCommand::isDeletedOnDiscard(const ChangedFile& file)
{
    using Status = ChangedFile::Status;
    // Either status is enough, since a file can be untracked or ignored in just one of them.
    for (const Status status : {file.status(), file.workingDirectoryStatus()})
        if (status == Status::untracked || status == Status::ignored)
            return true;
    return false;
}

krel::GitResult<std::monostate> DiscardFilesGitCommand::execute(const GitModule& gitModule,
                                                                const std::vector<ChangedFile>& files,
                                                                const std::shared_ptr<krel::JobMonitor>& monitor)
{
    if (files.empty())
        return std::monostate();
    QStringList tracked;
    for (const ChangedFile& file : files) {
        if (isDeletedOnDiscard(file))
            WorkingTreeFile::remove(gitModule, file.path());
        else
            tracked << file.path();
    }
    krel::ProcessOutputHandler handler(monitor);
    // Starts as a success, so a list with only untracked files reaches finish() without a git run.
    krel::GitResponse response = krel::GitOutput();
    if (!tracked.isEmpty()) {
        const QStringList arguments{QStringLiteral("checkout-index"), QStringLiteral("--index"),
                                    QStringLiteral("--force"), QStringLiteral("-z"), QStringLiteral("--stdin"),
                                    QStringLiteral("--")};
        response = runInModule(gitModule, arguments, nulSeparatedPaths(tracked), IndexLockRetry::options(handler));
    }
    return IndexLockRetry::finish(response, handler, QStringLiteral("discard failed"), QStringLiteral("discarded"));
}
