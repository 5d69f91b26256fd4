#pragma once

#include "Git/CustomCommands/CustomCommand.h"
#include "Git/CustomCommands/CustomCommandEnvironment.h"
#include "Git/Diff/DiffContent.h"

#include <functional>

class QWidget;

namespace krel {

class RepositoryController;
class SheetHost;
class SidebarController;

// The views a repository tab shows, and what it runs, but features above it make. Whatever is
// missing is not shown or not offered.
struct TabViews {
    // The commit view, built the first time the tab shows it.
    std::function<QWidget*(RepositoryController* controller)> commitView;
    // Empties the commit view's message and unticks its amend box.
    std::function<void(QWidget* commitView)> clearCommitEditor;
    // The controls of an unmerged file in the commit view's diff, made afresh each time it is shown.
    std::function<QWidget*(RepositoryController* controller, const DiffContentPtr& content, bool isResolved)> conflictView;
    // What every new tab gets besides (its context menus).
    std::function<void(RepositoryController* controller, SidebarController* sidebar)> extend;
    // What a chosen custom command's item runs: asks before an untrusted shared command, then runs it.
    std::function<void(SheetHost&, const CustomCommandPtr&, const CustomCommandEnvironment&)> runCustomCommand;
};

} // namespace krel
