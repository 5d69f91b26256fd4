#pragma once

// What the application gives its windows, handed to the window manager piece by piece as a test
// needs it; windows and tabs made afterwards get it.

#include "CommitView/CommitViewFactory.h"
#include "ContextMenus/ContextMenuInstaller.h"
#include "Merger/ConflictView/MergeConflictViewFactory.h"
#include "Preferences/PreferencesFeature.h"
#include "Window/WindowManager.h"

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

} // namespace krel::test
