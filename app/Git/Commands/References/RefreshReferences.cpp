/*
 * Rereads the references with as little work as the content hashes allow. readStorage passes the
 * previous storage to refreshStorage, which returns it, rebuilds it around new upstreams and HEAD,
 * or makes a new one; then the saved filter may be moved to the new branch. tables joins the
 * storage with the user's settings, and addCommitterDates fills in dates that were put off.
 * Storages and tables are shared between refreshes, so a change makes a new object.
 */
#include "Git/Commands/References/RefreshReferences.h"

#include "CoreBindings/References/BtReferenceList.h"
#include "CoreBindings/Walks/BtCommitterTimes.h"
#include "Git/Refs/ReadHead.h"
#include "Git/Repository/RepositorySettings.h"
#include "platform/Log.h"

namespace krel::git::references {

namespace {

// The filter held just the checked-out branch, or it and its upstream.
bool filterFollowsActiveBranch(const ReferenceStorage& storage, const QStringList& filter)
{
    const auto active = storage.activeBranchIndex();
    if (!active)
        return false;
    const QString& branch = storage.refs()[*active];
    if (!filter.contains(branch))
        return false;
    if (filter.size() == 1)
        return true;
    if (filter.size() != 2)
        return false;
    // The upstream list runs parallel to the local branches alone, so the table index is shifted:
    // with local branches starting at 2, active index 5 reads upstream 3.
    const qsizetype local = *active - storage.localBranches().start;
    if (local < 0 || local >= storage.upstreams().size() || !storage.upstreams()[local])
        return false;
    return filter.contains(*storage.upstreams()[local]);
}

// Builds a filter that filterFollowsActiveBranch recognizes: the active branch, plus its upstream
// when it has one, so a filter of one name can grow to two.
QStringList filterFor(const ReferenceStorage& storage, qsizetype activeIndex)
{
    QStringList filter{storage.refs()[activeIndex]};
    const qsizetype local = activeIndex - storage.localBranches().start;
    if (local >= 0 && local < storage.upstreams().size() && storage.upstreams()[local])
        filter.append(*storage.upstreams()[local]);
    return filter;
}

GitResult<ReferenceStoragePtr> refreshStorage(
    const GitModule& gitModule, const GitConfig& gitConfig, bool hideTags, const ReferenceStoragePtr& previous,
    const CommitGraphCache& commitGraphCache, bool withDates)
{
    const auto references = BtReferenceList::read(gitModule.mainGitDirectory(), hideTags);
    if (!references.ok())
        return references.error();
    const quint64 refsHash = references.value().hash();
    const auto head = readHead(gitModule);
    if (!head.ok()) {
        logError(head.error().description());
        return head.error();
    }
    const auto upstreams = ReferenceStorage::readUpstreams(gitConfig.sections());
    // Equal hashes are taken to mean the same names and ids, so the previous arrays and dates
    // serve again even when HEAD or an upstream changed.
    if (previous && previous->refsHash() == refsHash) {
        // Returning the same pointer lets tables see by comparing pointers that nothing changed.
        if (previous->upstreamsHash() == ReferenceStorage::hashOf(upstreams) &&
            previous->headHash() == ReferenceStorage::hashOf(std::optional<Head>(head.value())))
            return previous;
        const ReferenceStorage::Table table{previous->refs(), previous->shas(), previous->tagObjectShas(), refsHash};
        return ReferenceStorage::create(table, previous->committerDates(), upstreams, head.value());
    }
    const auto table = references.value().table();
    // Empty dates mark the storage as undated, which addCommitterDates checks for.
    if (!withDates)
        return ReferenceStorage::create(table, {}, upstreams, head.value());
    const auto dates = BtCommitterTimes::read(gitModule.mainGitDirectory(), table.shas, commitGraphCache);
    if (!dates.ok())
        return dates.error();
    return ReferenceStorage::create(table, dates.value(), upstreams, head.value());
}

} // namespace

GitResult<RepositoryReferencesPtr> addCommitterDates(
    const GitModule& gitModule, const RepositoryReferencesPtr& references, const CommitGraphCache& commitGraphCache)
{
    const ReferenceStorage& storage = *references->referenceStorage();
    // Without references there is nothing to date, and the empty date list would otherwise look
    // unread on each call.
    if (!storage.committerDates().isEmpty() || storage.shas().isEmpty())
        return references;
    const auto dates = BtCommitterTimes::read(gitModule.mainGitDirectory(), storage.shas(), commitGraphCache);
    if (!dates.ok())
        return dates.error();
    return std::make_shared<const RepositoryReferences>(
        storage.withCommitterDates(dates.value()), references->pinnedReferences(), references->hiddenReferences(),
        references->filterReferences(), references->hideTags());
}

GitResult<ReferenceStoragePtr> readStorage(
    GitModule& gitModule, const GitConfig& gitConfig, const RepositoryReferencesPtr& previous,
    const CommitGraphCache& commitGraphCache, bool withDates)
{
    const bool hideTags = gitModule.settings().values().hideTags;
    auto storage = refreshStorage(gitModule, gitConfig, hideTags, previous ? previous->referenceStorage() : nullptr,
                                  commitGraphCache, withDates);
    // A first read has no earlier branch that a filter could have followed.
    if (!storage.ok() || !previous)
        return storage;
    const ReferenceStorage& old = *previous->referenceStorage();
    const ReferenceStoragePtr& current = storage.value();
    const auto newActive = current->activeBranchIndex();
    // The filter test comes first because it is true only when the old storage has an active
    // branch, which makes the dereference below valid. With no active branch now, the filter stays
    // as it is.
    if (filterFollowsActiveBranch(old, previous->filterReferences()) && newActive &&
        *newActive != *old.activeBranchIndex()) {
        const QStringList filter = filterFor(*current, *newActive);
        // A caller must copy the settings after this call to see the moved filter.
        gitModule.settings().modify([&](RepositorySettings::Values& values) { values.filterReferences = filter; });
        RepositorySettings::save(gitModule);
    }
    return storage;
}

RepositoryReferencesPtr tables(const ReferenceStoragePtr& storage, const RepositorySettings::Values& settings,
                               const RepositoryReferencesPtr& previous)
{
    if (previous && storage == previous->referenceStorage() &&
        settings.pinnedReferences == previous->pinnedReferences() &&
        settings.filterReferences == previous->filterReferences() &&
        settings.hiddenReferences == previous->hiddenReferences())
        return previous;
    return std::make_shared<const RepositoryReferences>(storage, settings.pinnedReferences, settings.hiddenReferences,
                                                        settings.filterReferences, settings.hideTags);
}

} // namespace krel::git::references
