#pragma once

#include "Extensions/Bt/CommitGraphCache.h"
#include "Git/GitModule.h"
#include "Git/RepositoryData.h"
#include "Git/RepositoryReferences.h"
#include "Git/RevisionListOptions.h"
#include "Git/Subdomain.h"
#include "Git/UpstreamStatusCache.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <functional>
#include <memory>

// Turns the repository on disk into a new RepositoryData, reusing every part of the previous
// data whose inputs did not change. Answers `noChanges` when the cheap parts show nothing new,
// before the expensive revision walk; `canceled` when the job was cancelled. When no whole list
// of revisions was shown before, `firstPage` (may be empty) is handed the data with the walk's
// first page while the walk goes on.
class RefreshRepositoryDataGitCommand {
public:
    static constexpr int64_t revisionPageSize = 10000;

    static krel::GitResult<krel::RepositoryDataPtr> execute(krel::GitModule& gitModule, bool showReflog,
                                                      const krel::RevisionListOptions& options,
                                                      const krel::RepositoryDataPtr& previous, krel::Subdomain subdomains,
                                                      const krel::CommitGraphCache& commitGraphCache,
                                                      const std::shared_ptr<krel::JobMonitor>& monitor,
                                                      const std::function<void(krel::RepositoryDataPtr)>& firstPage = {});

    // Behind/ahead of every local branch that has an upstream; the core is asked only for pairs
    // whose tips differ.
    static krel::GitResult<std::shared_ptr<const krel::UpstreamStatusCache>>
    getUpstreamStatus(const krel::GitModule& gitModule, const krel::RepositoryReferences& references);

    // Pages of 10000 revisions the walk reads for a "maxCommitCount".
    static uint64_t pageCount(int64_t maxCommitCount);
};
