#pragma once

#include "Git/Diff/DiffContent.h"

#include <functional>

class QWidget;

namespace krel {

class RepositoryController;
class SidebarController;

// The views a repository tab shows but features above it make. Whatever is missing is not shown.
struct TabViews {
    // The commit view, built the first time the tab shows it.
    std::function<QWidget*(RepositoryController* controller)> commitView;
    // The controls of an unmerged file in the commit view's diff, made afresh each time it is shown.
    std::function<QWidget*(RepositoryController* controller, const DiffContentPtr& content, bool isResolved)> conflictView;
    // What every new tab gets besides (its context menus).
    std::function<void(RepositoryController* controller, SidebarController* sidebar)> extend;
};

} // namespace krel
