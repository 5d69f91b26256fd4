#pragma once

#include <functional>

namespace krel {

class RepositoryController;
class SidebarController;

// What the application adds to every repository view a window makes (its context menus). Set
// once at start-up, before the first window opens; the window itself knows none of it.
struct RepositoryViewExtensions {
    static inline std::function<void(RepositoryController* controller, SidebarController* sidebar)> install;
};

} // namespace krel
