/*
 * Runs the table of refresh parts in two rounds over one RefreshRun. The first round reads the
 * cheap parts, then each part compares its result with the previous data; if none differs, the
 * refresh ends there. Otherwise the second round does the revision walk and the upstream counts.
 * upstreamStatus, which the last part calls, pairs branches with upstreams and has the core count
 * the commits between them.
 */
#include "Git/Commands/Refresh/Refresh.h"

#include "CoreBindings/Walks/BtBehindAheadCounts.h"
#include "Git/Commands/Refresh/RefreshParts.h"
#include "platform/Stopwatch.h"

#include <QScopeGuard>

#include <algorithm>

namespace krel::git::repository {

uint64_t revisionPageCount(int64_t maxCommitCount)
{
    // Rounds up, with at least one page: 10000 commits need 1 page, 10001 need 2, and 0 or less
    // still gives 1.
    return uint64_t(std::max<int64_t>(1, (maxCommitCount - 1) / revisionPageSize + 1));
}

GitResult<RepositoryDataPtr> refresh(GitModule& gitModule, bool showReflog, const RevisionListOptions& options,
                                     const RepositoryDataPtr& previous, Subdomain subdomains,
                                     const CommitGraphCache& commitGraphCache, const std::shared_ptr<JobMonitor>& monitor,
                                     const std::function<void(RepositoryDataPtr)>& firstPage)
{
    const Stopwatch stopwatch(QStringLiteral("git::repository::refresh"));
    // The guard traces the time on each way out, errors and cancellation included.
    const auto traced = qScopeGuard([&] { stopwatch.traceElapsedTime(); });
    const ResultError canceled(ResultError::Kind::canceled);
    const auto isCanceled = [&monitor] { return monitor && monitor->isCanceled(); };
    if (isCanceled())
        return canceled;
    auto data = std::make_shared<RepositoryData>();
    const bool firstPageWanted = firstPage && (!previous || !previous->revisionStorage || previous->firstPageOnly);
    // The run borrows previous and data, so both must outlive it.
    RefreshRun run{gitModule, showReflog, options, previous.get(), subdomains, commitGraphCache, monitor, firstPage,
                   *data, QDir(gitModule.mainGitDirectory()), firstPageWanted, false, {}, {}};

    const auto readParts = [&](bool afterChangeCheck) -> std::optional<ResultError> {
        for (const RefreshPart& part : refreshParts()) {
            if (part.afterChangeCheck != afterChangeCheck)
                continue;
            // Without previous data each part is asked, so a part that is not asked may
            // dereference run.previous.
            const bool asked = !previous || part.staleBit == Subdomain::none || subdomains.contains(part.staleBit);
            if (auto error = part.read(run, asked))
                return error;
            if (isCanceled())
                return canceled;
        }
        return std::nullopt;
    };
    if (auto error = readParts(false))
        return *error;
    const auto& parts = refreshParts();
    // The checks dereference previous, so its test must stay first.
    if (previous && std::all_of(parts.begin(), parts.end(), [&](const RefreshPart& part) { return part.unchanged(run); }))
        return ResultError(ResultError::Kind::noChanges);
    if (auto error = readParts(true))
        return *error;
    return RepositoryDataPtr(std::move(data));
}

GitResult<std::shared_ptr<const UpstreamStatusCache>> upstreamStatus(const GitModule& gitModule,
                                                                     const RepositoryReferences& references)
{
    const Stopwatch stopwatch(QStringLiteral("git::repository::upstreamStatus"));
    const auto traced = qScopeGuard([&] { stopwatch.traceElapsedTime(); });
    auto pairing = UpstreamStatusCache::pair(references);
    // Reads the counts while pairing still holds its pairs; it is moved away below.
    const auto counts = BtBehindAheadCounts::read(gitModule.mainGitDirectory(), pairing.pairs);
    if (!counts.ok())
        return counts.error();
    return std::make_shared<const UpstreamStatusCache>(
        UpstreamStatusCache::withCounts(std::move(pairing), counts.value()));
}

} // namespace krel::git::repository
