#pragma once

#include "CoreBindings/Walks/CommitGraphCache.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Repository/GitConfig.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositorySettings.h"
#include "GitValues/GitResult.h"
#include "GitValues/ReferenceStorage.h"

namespace krel::git::references {

// Re-reads every reference through the core library; the previous storage when the content hash
// says nothing changed. May move a filter that follows the checked-out branch to the newly
// checked-out branch, changing and saving the module's settings. Without `withDates`,
// references read anew have no committer dates until addCommitterDates.
GitResult<ReferenceStoragePtr> readStorage(GitModule& gitModule, const GitConfig& gitConfig,
                                           const RepositoryReferencesPtr& previous,
                                           const CommitGraphCache& commitGraphCache, bool withDates = true);
// The interface's tables of `storage` under the pin, filter and hide settings; the previous
// object when nothing they show changed. Touches nothing shared, so it may run on any thread.
RepositoryReferencesPtr tables(const ReferenceStoragePtr& storage, const RepositorySettings::Values& settings,
                               const RepositoryReferencesPtr& previous);
// The references with their committer dates; the same object when they have them.
GitResult<RepositoryReferencesPtr> addCommitterDates(const GitModule& gitModule,
                                                     const RepositoryReferencesPtr& references,
                                                     const CommitGraphCache& commitGraphCache);

} // namespace krel::git::references
