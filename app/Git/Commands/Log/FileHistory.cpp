#include "Git/Commands/Log/FileHistory.h"
#include "Git/Repository/LiteralPathspecs.h"

#include "Git/Commands/Log/LogNameStatusReader.h"
#include "Git/Commands/Revision/CommitTimes.h"
#include "Jobs/Batches.h"
#include "Runs/GitRequest.h"

namespace krel::git::log {

GitResult<std::vector<RevisionWithFiles>> fileHistory(
    const GitModule& gitModule, const std::vector<Submodule>& submodules, const QString& path,
    const std::optional<Sha>& sha)
{
    std::vector<RevisionWithFiles> all;
    const auto read = streamFileHistory(gitModule, submodules, path, sha, nullptr, [&](std::vector<RevisionWithFiles> batch) {
        std::move(batch.begin(), batch.end(), std::back_inserter(all));
    });
    if (!read.ok())
        return read.error();
    return all;
}

GitResult<std::monostate> streamFileHistory(const GitModule& gitModule,
                                            const std::vector<Submodule>& submodules,
                                            const QString& path, const std::optional<Sha>& sha,
                                            const std::shared_ptr<JobMonitor>& monitor,
                                            const FileHistoryBatch& batch, int interval, int maxInterval)
{
    QStringList args{QStringLiteral("-c"),          QStringLiteral("core.quotepath=false"),
                     QStringLiteral("log"),         QStringLiteral("--no-show-signature"),
                     QStringLiteral("--name-status"), QStringLiteral("-z"),
                     QStringLiteral("--follow"),    LogNameStatusReader::prettyFormat(),
                     // A merge whose file differs from every parent (a resolved conflict, both
                     // sides merged) is in the file's history as git log tells it; --follow alone
                     // leaves every merge out, and lists the others with no files.
                     QStringLiteral("--diff-merges=combined")};
    if (sha)
        args << QStringLiteral("--end-of-options") << sha->hexString();
    args = literalPathspecs(args << QStringLiteral("--") << path);
    Batches<RevisionWithFiles> fresh(
        [&](std::vector<RevisionWithFiles> commits) {
            revisions::completeLeftOutDates(gitModule, commits, monitor);
            batch(std::move(commits));
        },
        interval, maxInterval);
    LogNameStatusReader reader(submodules, [&](RevisionWithFiles revision) {
        if (!revision.changedFiles().empty())
            fresh.add(std::move(revision));
    });
    const auto canceled = [&] { return monitor && monitor->isCanceled(); };
    // The reader thread calls the handler one piece at a time, so nothing here needs a lock.
    // git flushes its output after each commit into a pipe; in blocks the reader wakes once a
    // block instead of once a commit, and git writes less often.
    const GitRequest request{.currentDir = gitModule.path(),
                             .command = std::move(args),
                             .env = {{QStringLiteral("GIT_FLUSH"), QStringLiteral("0")}}};
    const auto response = request.run({.monitor = monitor, .out = StreamOutput::lines([&](const QString& text) {
                                           if (!canceled())
                                               reader.feed(text);
                                       })});
    if (canceled())
        return ResultError(ResultError::Kind::canceled);
    if (!response.ok())
        return response.error();
    reader.finish();
    fresh.flush();
    return std::monostate();
}

} // namespace krel::git::log
