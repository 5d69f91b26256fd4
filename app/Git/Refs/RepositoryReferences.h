#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/Reference.h"
#include "Git/Refs/ReferenceFilterState.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Refs/Tag.h"
#include "GitValues/ReferenceStorage.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <memory>

namespace krel {

struct RepositoryData;

// The repository's references as the interface shows them, with the pin, filter and hide states.
// Entries of the settings lists are full names; one ending in "/" names a whole folder.
class RepositoryReferences {
public:
    RepositoryReferences(ReferenceStoragePtr referenceStorage, QStringList pinnedReferences,
                         QStringList hiddenReferences, QStringList filterReferences, bool hideTags);
    static const RepositoryReferences& empty();
    // The commit HEAD is on in a loaded repository: none before its references are loaded, or
    // while HEAD is unborn.
    static std::optional<Sha> headSha(const RepositoryData* data);

    const ReferenceStoragePtr& referenceStorage() const { return referenceStorage_; }
    const std::optional<Sha>& headSha() const { return referenceStorage_->headSha(); }
    const QList<ReferencePtr>& items() const { return items_; }
    const QList<std::shared_ptr<const LocalBranch>>& localBranches() const { return localBranches_; }
    const QList<std::shared_ptr<const RemoteBranch>>& remoteBranches() const { return remoteBranches_; }
    const QList<std::shared_ptr<const Tag>>& tags() const { return tags_; }
    const std::shared_ptr<const LocalBranch>& activeBranch() const { return activeBranch_; }
    bool isFilterEnabled() const { return !filterReferences_.isEmpty(); }
    bool isHideEnabled() const { return !hiddenReferences_.isEmpty(); }
    const QStringList& pinnedReferences() const { return pinnedReferences_; }
    const QStringList& filterReferences() const { return filterReferences_; }
    const QStringList& hiddenReferences() const { return hiddenReferences_; }
    bool hideTags() const { return hideTags_; }
    const QSet<QString>& pinned() const { return pinned_; }
    // Positions in items() of the references at each id, ascending.
    const QHash<Sha, QList<quint32>>& referencesBySha() const { return referencesBySha_; }
    const QHash<QString, ReferenceFilterState>& filter() const { return filter_; }

    ReferenceFilterState filterState(const QString& fullReference) const;
    bool isHidden(const Reference& reference) const;
    bool isFiltered(const Reference& reference) const;
    bool isPinned(const Reference& reference) const { return pinned_.contains(reference.fullReference()); }

    friend bool operator==(const RepositoryReferences& a, const RepositoryReferences& b);

private:
    void buildItems();
    void buildDerived();

    ReferenceStoragePtr referenceStorage_;
    QList<ReferencePtr> items_;
    QList<std::shared_ptr<const LocalBranch>> localBranches_;
    QList<std::shared_ptr<const RemoteBranch>> remoteBranches_;
    QList<std::shared_ptr<const Tag>> tags_;
    std::shared_ptr<const LocalBranch> activeBranch_;
    QStringList pinnedReferences_;
    QStringList filterReferences_;
    QStringList hiddenReferences_;
    bool hideTags_;
    QSet<QString> pinned_;
    QHash<Sha, QList<quint32>> referencesBySha_;
    QHash<QString, ReferenceFilterState> filter_;
};

using RepositoryReferencesPtr = std::shared_ptr<const RepositoryReferences>;

} // namespace krel
