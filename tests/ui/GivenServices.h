#pragma once

// What the application gives its windows, handed to the window manager piece by piece as a test
// needs it: tabs made afterwards get the views, every window the actions and menu items.

#include "CommitView/CommitViewFactory.h"
#include "ContextMenus/ContextMenuInstaller.h"
#include "Merger/ConflictView/MergeConflictViewFactory.h"
#include "Preferences/PreferencesFeature.h"
#include "QuickLaunch/QuickLaunch.h"
#include "Window/WindowManager.h"
#include "WindowCommands/WindowCommands.h"

#include <functional>

namespace krel::test {

inline void changeServices(const std::function<void(InterfaceServices&)>& change)
{
    InterfaceServices services = WindowManager::shared().services();
    change(services);
    WindowManager::shared().setServices(std::move(services));
}

inline void giveTabsCommitView()
{
    changeServices([](InterfaceServices& services) { services.tabViews.commitView = makeCommitView; });
}

inline void giveTabsConflictView()
{
    changeServices([](InterfaceServices& services) { services.tabViews.conflictView = makeMergeConflictView; });
}

inline void giveTabsContextMenus(bool given)
{
    changeServices([given](InterfaceServices& services) {
        services.tabViews.extend = given ? installContextMenus : nullptr;
    });
}

// The Krel menu's Preferences… and Check for Updates… items.
inline void giveWindowsPreferences()
{
    changeServices(addPreferences);
}

// The window actions that open windows and sheets, and what the error sheet's repairs reach.
inline void giveWindowCommands()
{
    installWindowCommands();
    changeServices(addWindowCommands);
}

inline void giveQuickLaunch()
{
    changeServices(QuickLaunch::addTo);
}

} // namespace krel::test
