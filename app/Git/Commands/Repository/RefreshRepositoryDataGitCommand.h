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
