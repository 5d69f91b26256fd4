#pragma once

#include "CoreBindings/Walks/CommitGraphCache.h"
#include "Git/History/RevisionListOptions.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Remotes/UpstreamStatusCache.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositoryData.h"
#include "Git/Repository/Subdomain.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <functional>
#include <memory>

namespace krel::git::repository {

// Revisions the walk reads per page.
constexpr int64_t revisionPageSize = 10000;

// Turns the repository on disk into a new RepositoryData, reusing every part of the previous
// data whose inputs did not change. Answers `noChanges` when the cheap parts show nothing new,
// before the expensive revision walk; `canceled` when the job was cancelled. When no whole list
// of revisions was shown before, `firstPage` (may be empty) is handed the data with the walk's
// first page while the walk goes on.
GitResult<RepositoryDataPtr> refresh(GitModule& gitModule, bool showReflog, const RevisionListOptions& options,
                                     const RepositoryDataPtr& previous, Subdomain subdomains,
                                     const CommitGraphCache& commitGraphCache, const std::shared_ptr<JobMonitor>& monitor,
                                     const std::function<void(RepositoryDataPtr)>& firstPage = {});

// Behind/ahead of every local branch that has an upstream; the core is asked only for pairs
// whose tips differ.
GitResult<std::shared_ptr<const UpstreamStatusCache>> upstreamStatus(const GitModule& gitModule,
                                                                     const RepositoryReferences& references);

// Pages of `revisionPageSize` revisions the walk reads for a "maxCommitCount".
uint64_t revisionPageCount(int64_t maxCommitCount);

} // namespace krel::git::repository
