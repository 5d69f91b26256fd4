#pragma once

#include "CoreBindings/Walks/CommitGraphCache.h"
#include "Git/Refs/Reference.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "GitValues/ReferenceStorage.h"
#include "GitValues/RevisionStorage.h"
#include "Jobs/JobMonitor.h"
#include "Runs/GitRequest.h"

#include <functional>
#include <memory>
#include <vector>

namespace krel::git::log {

constexpr uint64_t revisionPageSize = 10000;

// The revision list of a repository: every commit reachable from the references (and HEAD,
// the priority commits, and optionally the reflog), walked by the core library in pages of 10000.
// `firstPage` (may be empty) is handed the first page, with the priority commits, while the walk
// goes on.
GitResult<RevisionStoragePtr> revisionStorage(const GitModule& gitModule,
                                              const ReferenceStorage& referenceStorage, bool topoOrder,
                                              bool reflog, uint64_t pageCount,
                                              const std::vector<Sha>& priorityShas,
                                              const CommitGraphCache& commitGraphCache,
                                              const std::shared_ptr<JobMonitor>& monitor,
                                              const std::function<void(RevisionStoragePtr)>& firstPage = {});
// From a log command whose lines are "%H%P".
GitResult<RevisionStoragePtr> revisionStorageFromLog(const GitModule& gitModule,
                                                     const GitRequest& request, bool topoOrder,
                                                     bool reflog,
                                                     const std::shared_ptr<JobMonitor>& monitor);

// `branch` strictly ahead of `upstream`: it can be pushed as a fast-forward.
bool isInfrontUpstream(const Reference& branch, const GitModule& gitModule, const Reference& upstream);
// `reference` has commits that `other` lacks.
bool isAhead(const Reference& reference, const GitModule& gitModule, const Reference& other);

} // namespace krel::git::log
