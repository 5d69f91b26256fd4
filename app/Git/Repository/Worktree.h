#pragma once

#include <QString>

#include <optional>

namespace krel {

// One working tree of a repository.
struct Worktree {
    QString path;
    // What the worktree's HEAD holds: a full reference name, or a commit id when detached.
    QString headString;
    bool isPrimary = false;
    bool isActive = false; // the worktree the module was opened on
    // Its folder is gone; git still counts its branch as checked out until it is pruned.
    bool isPrunable = false;
    // Set while it is locked: the reason given to "git worktree lock", possibly empty.
    std::optional<QString> lockReason = std::nullopt;

    friend bool operator==(const Worktree&, const Worktree&) = default;
};

} // namespace krel
