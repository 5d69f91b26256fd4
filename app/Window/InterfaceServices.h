#pragma once

#include "RepositoryTab/TabViews.h"

#include <functional>

namespace krel {

// What the features give the windows they do not know. Built once by the application (tests
// build their own) and handed down to the window manager and from there to every tab.
struct InterfaceServices {
    TabViews tabViews;
    // What the Krel menu's "Preferences…" and "Check for Updates…" open; missing, they do nothing.
    std::function<void()> showPreferences;
    std::function<void()> checkForUpdates;
};

} // namespace krel
