#pragma once

#include "Git/Repository/Worktree.h"

#include <QHash>

#include <vector>

namespace krel {

// The worktrees of a repository, also keyed by what they have checked out.
class RepositoryWorktrees {
public:
    RepositoryWorktrees() = default;
    // Worktrees with the same HEAD text all stay in items; the table keeps the later one.
    explicit RepositoryWorktrees(std::vector<Worktree> items) : items_(std::move(items))
    {
        for (const auto& worktree : items_)
            dict_.insert(worktree.headString, worktree);
    }

    const std::vector<Worktree>& items() const { return items_; }
    const QHash<QString, Worktree>& dict() const { return dict_; }

    friend bool operator==(const RepositoryWorktrees& a, const RepositoryWorktrees& b) { return a.items_ == b.items_; }

private:
    std::vector<Worktree> items_;
    QHash<QString, Worktree> dict_;
};

} // namespace krel
