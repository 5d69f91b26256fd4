#pragma once

#include "Git/Repository/GitModule.h"

#include <QString>

#include <functional>

namespace krel {

// What the commands need of the window manager, which registers it when it starts: commands
// open and close repository tabs without knowing the windows.
struct RepositoryTabs {
    // Activates the tab that shows the path, else opens it beside the tab of `after`.
    static inline std::function<void(const QString& path, GitModulePtr after)> open;
    // Shows at once, beside the tab of `after`, a tab that `open` of the same path fills in once
    // git has opened it; nothing when a tab shows the path already.
    static inline std::function<void(const QString& path, GitModulePtr after)> showOpening;
    // Closes the tab showOpening made for the path, which will not be opened after all.
    static inline std::function<void(const QString& path)> dropOpening;
    // Closes the first tab, in the windows' order, whose repository is at exactly this path.
    static inline std::function<void(const QString& path)> closeFirstShowing;
};

} // namespace krel
