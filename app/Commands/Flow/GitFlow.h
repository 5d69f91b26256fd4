#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Settings/GitFlowSettings.h"

#include <vector>

class QMenu;

namespace krel {

class SheetHost;

// The git-flow commands: the sheets that set git-flow up and start and finish its branches, and
// the job that removes its settings.
namespace GitFlow {

void initialize(SheetHost& host);
void start(SheetHost& host, GitFlowBranchKind kind);
void finish(SheetHost& host, GitFlowBranchKind kind, LocalBranchPtr branch);
// Removes the "gitflow.path", "gitflow.prefix" and "gitflow.branch" sections.
void deinitialize(SheetHost& host);

// The Repository menu's "Git Flow" submenu: "Initialize Git Flow…" until git-flow is set up.
void fillMenu(QMenu* menu, SheetHost& host);
// Offered only while the repository has git-flow settings.
const std::vector<CommandDescriptor>& quickLaunchCommands();

} // namespace GitFlow

} // namespace krel
