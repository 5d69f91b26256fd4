#pragma once

#include "Git/Refs/RepositoryReferences.h"
#include "Git/Repository/RepositoryStashes.h"
#include "GitValues/RevisionStorage.h"
#include "GitValues/Sha.h"

#include <QHash>
#include <QSet>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace krel {

// The rows a revision list shows: commits that survive the reference filter, the hide list,
// hidden tags and collapsed merges, with stash rows above their base commits. A stash whose commit
// a reference keeps in the history has no row of its own: its label goes on that commit's row.
// Never changes once built; a change of any input builds a new one.
class RevisionVisualGraph {
public:
    // Bit 31 of a row item marks a stash row; the rest is a RevisionStorageHandle layout.
    using Item = uint32_t;

    RevisionVisualGraph(krel::RevisionStoragePtr revisionStorage, const krel::RepositoryReferences& references,
                        krel::RepositoryStashesPtr stashes, bool showStashes, bool collapseAllMode,
                        const QSet<krel::Sha>& collapsedRevisions);

    static const std::shared_ptr<const RevisionVisualGraph>& empty();

    const krel::RevisionStoragePtr& revisionStorage() const { return revisionStorage_; }
    const krel::RepositoryStashesPtr& stashes() const { return stashes_; }
    bool showStashes() const { return showStashes_; }
    bool collapseAllMode() const { return collapseAllMode_; }
    const std::vector<Item>& visibleItems() const { return visibleItems_; }
    int64_t rowCount() const { return int64_t(visibleItems_.size()); }

    bool isStash(int64_t row) const { return (visibleItems_[size_t(row)] & krel::RevisionStorageHandle::stashBit) != 0; }
    uint32_t index(int64_t row) const { return visibleItems_[size_t(row)] & krel::RevisionStorageHandle::indexMask; }
    // The stash of a stash row.
    const std::shared_ptr<const krel::StashRevision>& stash(int64_t row) const { return stashes_->items()[index(row)]; }

    // The stashes whose labels a row shows: a stash row's own, or those made at a commit row's commit.
    std::vector<std::shared_ptr<const krel::StashRevision>> labelledStashes(int64_t row) const;

    const krel::Sha& sha(int64_t row) const;
    std::optional<int64_t> row(const krel::Sha& sha) const;
    // The first row of each id that has one, in the order of `shas`; one pass over the rows.
    std::vector<int64_t> rows(std::span<const krel::Sha> shas) const;
    bool isCollapsed(int64_t row) const;
    std::span<const krel::Sha> parents(int64_t row) const;
    // The parents the graph draws lines to: only the first of a collapsed merge.
    std::span<const krel::Sha> graphParents(int64_t row) const;

private:
    void build(const krel::RepositoryReferences& references, const QSet<krel::Sha>& collapsedRevisions);
    QSet<krel::Sha> startSet(const krel::RepositoryReferences& references, const QSet<krel::Sha>& collapsedRevisions) const;
    void appendStashRows(const krel::Sha& commit);
    void appendRevisionRow(size_t index, const QHash<krel::Sha, std::vector<uint32_t>>& stashesByCommit);
    std::span<const krel::Sha> storageParents(uint32_t index) const;

    krel::RevisionStoragePtr revisionStorage_;
    krel::RepositoryStashesPtr stashes_;
    bool showStashes_;
    bool collapseAllMode_;
    QSet<int64_t> collapsedRows_;
    std::vector<Item> visibleItems_;
    // The stashes shown on the rows of their own commits, by commit.
    QHash<krel::Sha, std::vector<uint32_t>> stashesOnRevisionRows_;
};

using RevisionVisualGraphPtr = std::shared_ptr<const RevisionVisualGraph>;

} // namespace krel
