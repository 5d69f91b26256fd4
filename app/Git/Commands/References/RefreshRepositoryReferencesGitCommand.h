#pragma once

#include "CoreBindings/Walks/CommitGraphCache.h"
#include "Git/Commands/Config/GitConfig.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "GitValues/ReferenceStorage.h"

#include <memory>

using RepositoryReferencesPtr = std::shared_ptr<const krel::RepositoryReferences>;

// Re-reads every reference through the core library and hands back the previous objects when
// the content hashes say nothing changed.
class RefreshRepositoryReferencesGitCommand {
public:
    // May move a filter that follows the checked-out branch to the newly checked-out branch,
    // changing and saving the module's settings. Without `withDates`, references read anew have
    // no committer dates until addCommitterDates.
    static krel::GitResult<RepositoryReferencesPtr> execute(krel::GitModule& gitModule, const krel::GitConfig& gitConfig,
                                                            const RepositoryReferencesPtr& previous,
                                                            const krel::CommitGraphCache& commitGraphCache,
                                                            bool withDates = true);
    static krel::GitResult<krel::ReferenceStoragePtr> refreshReferenceStorage(const krel::GitModule& gitModule,
                                                                        const krel::GitConfig& gitConfig, bool hideTags,
                                                                        const krel::ReferenceStoragePtr& previous,
                                                                        const krel::CommitGraphCache& commitGraphCache,
                                                                        bool withDates = true);
    // The references with their committer dates; the same object when they have them.
    static krel::GitResult<RepositoryReferencesPtr> addCommitterDates(const krel::GitModule& gitModule,
                                                                      const RepositoryReferencesPtr& references,
                                                                      const krel::CommitGraphCache& commitGraphCache);
};
