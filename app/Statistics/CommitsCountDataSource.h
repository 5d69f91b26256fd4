#pragma once

#include "Git/Statistics/CommitsCountTree.h"
#include "Statistics/Overview/Treemap.h"

// The overview's commit-count tree as the treemap reads it: the view's top level holds the root.
class CommitsCountDataSource : public Treemap::DataSource {
public:
    explicit CommitsCountDataSource(CommitsCountTree tree) : tree_(std::move(tree)) {}

    const CommitsCountTree& tree() const { return tree_; }
    // The entry `child` of the level that `item` owns; null when there is none.
    const CommitsCountTree::Item* entry(const Treemap::IndexPath& item, int child) const;

    int numberOfChildren(const Treemap::IndexPath& item) const override;
    quint64 sizeValue(const Treemap::IndexPath& item, int child) const override;
    bool hasChildren(const Treemap::IndexPath& item, int child) const override;

private:
    CommitsCountTree tree_;
};
