/*
 * Derives the per-parent tables of a stash list once, in the constructor, so later reads need no
 * search.
 */
#include "Git/Repository/RepositoryStashes.h"

#include <QRandomGenerator>

#include <algorithm>
#include <numeric>

namespace krel {

RepositoryStashes::RepositoryStashes(std::vector<std::shared_ptr<const StashRevision>> items)
    : items_(std::move(items)), gen_(uint8_t(QRandomGenerator::global()->bounded(256)))
{
    std::vector<uint32_t> order(items_.size());
    std::iota(order.begin(), order.end(), 0u);
    // A stable sort keeps stashes of one parent in item order: parents B, A, B give A [1] and B
    // [0, 2].
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return items_[a]->firstParent() < items_[b]->firstParent(); });
    for (uint32_t index : order)
        stashIndexesByParent_[items_[index]->firstParent()].push_back(index);
    // Runs parallel to items_: parents_[i] belongs to items_[i], repeats included.
    parents_.reserve(items_.size());
    for (const auto& item : items_)
        parents_.push_back(item->firstParent());
}

bool operator==(const RepositoryStashes& a, const RepositoryStashes& b)
{
    // Lists of different length compare unequal; the cast picks Revision's comparison of the
    // pointed-to objects, not of the pointers.
    return std::equal(a.items_.begin(), a.items_.end(), b.items_.begin(), b.items_.end(),
                      [](const auto& x, const auto& y) { return static_cast<const Revision&>(*x) == *y; });
}

} // namespace krel
