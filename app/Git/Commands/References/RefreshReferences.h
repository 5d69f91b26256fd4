#pragma once

#include "CoreBindings/Walks/CommitGraphCache.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Repository/GitConfig.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "GitValues/ReferenceStorage.h"

namespace krel::git::references {

// Re-reads every reference through the core library and hands back the previous objects when
// the content hashes say nothing changed. May move a filter that follows the checked-out branch to the newly checked-out branch,
// changing and saving the module's settings. Without `withDates`, references read anew have
// no committer dates until addCommitterDates.
GitResult<RepositoryReferencesPtr> refresh(GitModule& gitModule, const GitConfig& gitConfig,
                                           const RepositoryReferencesPtr& previous,
                                           const CommitGraphCache& commitGraphCache,
                                           bool withDates = true);
GitResult<ReferenceStoragePtr> refreshStorage(const GitModule& gitModule, const GitConfig& gitConfig, bool hideTags,
                                              const ReferenceStoragePtr& previous,
                                              const CommitGraphCache& commitGraphCache, bool withDates = true);
// The references with their committer dates; the same object when they have them.
GitResult<RepositoryReferencesPtr> addCommitterDates(const GitModule& gitModule,
                                                     const RepositoryReferencesPtr& references,
                                                     const CommitGraphCache& commitGraphCache);

} // namespace krel::git::references
