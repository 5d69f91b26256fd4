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

// The revision list of a repository: every commit reachable from the references (and HEAD,
// and optionally the reflog), walked by the core library in pages of 10000. `firstPage` (may be
// empty) is handed the first page, with the priority commits, while the walk goes on.
class GetRevisionStorageGitCommand {
public:
    static constexpr uint64_t pageSize = 10000;

    static krel::GitResult<krel::RevisionStoragePtr> execute(const krel::GitModule& gitModule,
                                                       const krel::ReferenceStorage& referenceStorage, bool topoOrder,
                                                       bool reflog, uint64_t pageCount,
                                                       const std::vector<krel::Sha>& priorityShas,
                                                       const krel::CommitGraphCache& commitGraphCache,
                                                       const std::shared_ptr<krel::JobMonitor>& monitor,
                                                       const std::function<void(krel::RevisionStoragePtr)>& firstPage = {});
    // From a log command whose lines are "%H%P".
    static krel::GitResult<krel::RevisionStoragePtr> executeLog(const krel::GitModule& gitModule,
                                                          const krel::GitRequest& request, bool topoOrder,
                                                          bool reflog,
                                                          const std::shared_ptr<krel::JobMonitor>& monitor);

    // `branch` strictly ahead of `upstream`: it can be pushed as a fast-forward.
    static bool isInfrontUpstream(const krel::Reference& branch, const krel::GitModule& gitModule, const krel::Reference& upstream);
    // `reference` has commits that `other` lacks.
    static bool isAhead(const krel::Reference& reference, const krel::GitModule& gitModule, const krel::Reference& other);
};
