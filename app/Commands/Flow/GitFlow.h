#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Settings/GitFlowSettings.h"

#include <vector>

class QMenu;

namespace krel {

class RepositoryController;

// The git-flow commands: the sheets that set git-flow up and start and finish its branches, and
// the job that removes its settings.
class GitFlow {
public:
    void initialize(RepositoryController* controller) const;
    void start(RepositoryController* controller, GitFlowBranchKind kind) const;
    void finish(RepositoryController* controller, GitFlowBranchKind kind, LocalBranchPtr branch) const;
    // Removes the "gitflow.path", "gitflow.prefix" and "gitflow.branch" sections.
    void deinitialize(RepositoryController* controller) const;

    // The Repository menu's "Git Flow" submenu: "Initialize Git Flow…" until git-flow is set up.
    void fillMenu(QMenu* menu, RepositoryController* controller) const;
    // Offered only while the repository has git-flow settings.
    static const std::vector<CommandDescriptor>& quickLaunchCommands();
};

} // namespace krel
