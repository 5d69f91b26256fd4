#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositoryData.h"

#include <QPointer>

#include <optional>

namespace krel {

class RepositoryController;

// What a context menu is built from: the tab (held weakly by every item) and its data and
// module as they were when the menu opened.
struct MenuContext {
    QPointer<RepositoryController> controller;
    RepositoryDataPtr data;
    GitModulePtr gitModule;

    static MenuContext of(RepositoryController* controller);

    // The current branch; null without data or on a detached HEAD.
    LocalBranchPtr activeBranch() const;
    // The remote branch `branch` tracks, looked up among the remote branches; null when its upstream
    // is unset, missing or not a remote branch.
    RemoteBranchPtr upstreamOf(const LocalBranch& branch) const;
    // Whether `branch` is strictly ahead of its upstream, from the loaded upstream counts (no
    // history is walked while a menu opens); false when they are not known.
    bool isInFrontOfUpstream(const LocalBranch& branch) const;
    const std::vector<std::shared_ptr<const Remote>>& remotes() const;
};

} // namespace krel
