/*
 * Answers the treemap's questions by looking up index paths in the commit-count tree; a path that
 * finds nothing has no children and size 0.
 */
#include "Statistics/Overview/CommitsCountDataSource.h"

namespace krel {

const CommitsCountTree::Item* CommitsCountDataSource::entry(const Treemap::IndexPath& item, int child) const
{
    return tree_.item(Treemap::IndexPath(item) << child);
}

int CommitsCountDataSource::numberOfChildren(const Treemap::IndexPath& item) const
{
    // The empty path stands above the tree, and its single child is the root.
    if (item.isEmpty())
        return 1;
    const CommitsCountTree::Item* found = tree_.item(item);
    return found && found->children ? int(found->children->size()) : 0;
}

quint64 CommitsCountDataSource::sizeValue(const Treemap::IndexPath& item, int child) const
{
    const CommitsCountTree::Item* found = entry(item, child);
    // Clamped before the cast, since -1 would turn into a huge unsigned size.
    return found ? quint64(std::max(0, found->sizeValue)) : 0;
}

bool CommitsCountDataSource::hasChildren(const Treemap::IndexPath& item, int child) const
{
    const CommitsCountTree::Item* found = entry(item, child);
    return found && found->children;
}

} // namespace krel
