#pragma once

#include <QString>

// One working tree of a repository.
struct Worktree {
    QString path;
    // What the worktree's HEAD holds: a full reference name, or a commit id when detached.
    QString headString;
    bool isPrimary = false;
    bool isActive = false; // the worktree the module was opened on

    friend bool operator==(const Worktree&, const Worktree&) = default;
};
