#pragma once

#include <QStringList>

#include <functional>

class QAction;
class QMenu;

namespace krel {
class StashRevision;

class RepositoryController;

// The drop-down menus of the main toolbar, rebuilt from the current repository state each time
// one opens.
namespace ToolbarMenus {

inline constexpr int shownStashCount = 15;

// Leaves the menu as it was while the repository data is not loaded.
void fillStashMenu(QMenu* menu, RepositoryController& controller);
void fillBranchMenu(QMenu* menu, RepositoryController& controller);
void fillOpenInMenu(QMenu* menu, RepositoryController& controller);
// Workspace names split at "/" nest in submenus; `switchTo` gets the chosen workspace's index.
// `configure` is the window's action that opens the workspaces sheet.
void fillWorkspacesMenu(QMenu* menu, const QStringList& names, int activeIndex,
                        const std::function<void(int)>& switchTo, QAction* configure);

} // namespace ToolbarMenus

} // namespace krel
