/*
 * Keeps commits in flat arrays and finds a commit's parents by slicing one common parent array. A
 * slice runs from the commit's own start to the start of the next commit, so the starts must be in
 * commit order and must not decrease.
 */
#include "GitValues/RevisionStorage.h"

#include <QRandomGenerator>
#include <QSet>

#include <stdexcept>

namespace krel {

// The generation is a random byte, so two storages can still share one, with a chance of 1 in 256.
RevisionStorage::RevisionStorage(std::vector<Sha> shas, std::vector<Sha> parents, std::vector<int64_t> parentsIndexes,
                                 bool topoOrder, bool reflog)
    : shas_(std::move(shas))
    , parents_(std::move(parents))
    , parentsIndexes_(std::move(parentsIndexes))
    , gen_(uint8_t(QRandomGenerator::global()->bounded(256)))
    , topoOrder_(topoOrder)
    , reflog_(reflog)
{
    if (shas_.size() > Handle::maxCount)
        throw std::length_error("revision storage holds more commits than its handles can address");
    if (parentsIndexes_.size() != shas_.size())
        throw std::invalid_argument("revision storage needs one parents index per commit");
}

const std::shared_ptr<const RevisionStorage>& RevisionStorage::empty()
{
    static const auto storage = std::make_shared<const RevisionStorage>(std::vector<Sha>{}, std::vector<Sha>{},
                                                                        std::vector<int64_t>{}, false, false);
    return storage;
}

int64_t RevisionStorage::parentsEnd(size_t index) const
{
    // With starts 0, 2, 3 and four parents, commit 1 ends at 3 and the last commit ends at 4.
    return index + 1 < parentsIndexes_.size() ? parentsIndexes_[index + 1] : int64_t(parents_.size());
}

int64_t RevisionStorage::parentCount(size_t index) const
{
    return parentsEnd(index) - parentsIndexes_[index];
}

// The iterator refers to parents_ without copying it, so it must not outlive this storage.
ShaBufferIterator RevisionStorage::parentsOf(size_t index) const
{
    return {parents_, parentsIndexes_[index], parentsEnd(index)};
}

bool RevisionStorage::isReachable(const Sha& sought, const Sha& from, const Sha& stop) const
{
    // Holds even when neither commit is in the list.
    if (sought == stop)
        return true;
    QSet<Sha> pending{from};
    // Pending holds ids still expected further down. A single pass is enough only if children are
    // listed before their parents; a parent listed above its child is not met.
    for (size_t index = 0; index < shas_.size() && !pending.isEmpty(); ++index) {
        const Sha& sha = shas_[index];
        // Checked before pending, so reaching the stop row ends the walk even if it does not
        // descend from the start.
        if (sha == stop)
            return false;
        if (!pending.remove(sha))
            continue;
        if (sha == sought)
            return true;
        auto parents = parentsOf(index);
        while (const auto parent = parents.next())
            pending.insert(*parent);
    }
    return false;
}

} // namespace krel
