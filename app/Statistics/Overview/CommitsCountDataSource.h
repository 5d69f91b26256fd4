#pragma once

#include "Git/Statistics/CommitsCountTree.h"
#include "Statistics/Overview/Treemap.h"

namespace krel {

// The overview's commit-count tree as the treemap reads it: the view's top level holds the root.
class CommitsCountDataSource : public Treemap::DataSource {
public:
    explicit CommitsCountDataSource(krel::CommitsCountTree tree) : tree_(std::move(tree)) {}

    const krel::CommitsCountTree& tree() const { return tree_; }
    // The entry `child` of the level that `item` owns; null when there is none.
    const krel::CommitsCountTree::Item* entry(const Treemap::IndexPath& item, int child) const;

    int numberOfChildren(const Treemap::IndexPath& item) const override;
    quint64 sizeValue(const Treemap::IndexPath& item, int child) const override;
    bool hasChildren(const Treemap::IndexPath& item, int child) const override;

private:
    krel::CommitsCountTree tree_;
};

} // namespace krel
