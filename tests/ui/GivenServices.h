#pragma once

// What the application gives its windows, handed to the window manager piece by piece as a test
// needs it: tabs made afterwards get the views, every window the actions and menu items.

#include "CommitView/CommitViewFactory.h"
#include "CustomCommands/RunCustomCommand.h"
#include "ContextMenus/ContextMenuInstaller.h"
#include "Merger/ConflictView/MergeConflictViewFactory.h"
#include "Preferences/PreferencesFeature.h"
#include "QuickLaunch/QuickLaunch.h"
#include "Window/WindowManager.h"
#include "ui/Window/WindowTestSupport.h"
#include "WindowCommands/WindowCommands.h"

#include <functional>

namespace krel::test {

inline void changeServices(const std::function<void(InterfaceServices&)>& change)
{
    InterfaceServices services = testWindows().services();
    change(services);
    testWindows().setServices(std::move(services));
}

// `generators` are offered in the recent-messages menu.
inline void giveTabsCommitView(std::vector<RecentMessagesMenu::Generator> generators = {})
{
    changeServices([&generators](InterfaceServices& services) {
        services.tabViews.commitView = commitViewFactory(std::move(generators));
        services.tabViews.clearCommitEditor = clearCommitEditor;
    });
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

// What a custom command's item runs, in tabs made afterwards.
inline void giveTabsCustomCommandRunner(bool given)
{
    changeServices([given](InterfaceServices& services) {
        services.tabViews.runCustomCommand = given ? &RunCustomCommand::execute : nullptr;
    });
}

// The Krel menu's Preferences… and Check for Updates… items.
inline void giveWindowsPreferences()
{
    changeServices(addPreferences);
}

// The window actions that open windows and sheets, the custom commands' runner, and the error
// sheet's repairs.
inline void giveWindowCommands()
{
    changeServices(addWindowCommands);
}

inline void giveQuickLaunch()
{
    changeServices(QuickLaunch::addTo);
}

} // namespace krel::test
