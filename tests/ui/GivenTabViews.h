#pragma once

// The views the application gives its tabs, handed to the window manager one by one as a test's
// tabs need them; windows made afterwards get them.

#include "CommitView/CommitViewFactory.h"
#include "ContextMenus/ContextMenuInstaller.h"
#include "Merger/ConflictView/MergeConflictViewFactory.h"
#include "Window/WindowManager.h"

#include <functional>

namespace krel::test {

inline void changeTabViews(const std::function<void(TabViews&)>& change)
{
    InterfaceServices services = WindowManager::shared().services();
    change(services.tabViews);
    WindowManager::shared().setServices(std::move(services));
}

inline void giveTabsCommitView()
{
    changeTabViews([](TabViews& views) { views.commitView = makeCommitView; });
}

inline void giveTabsConflictView()
{
    changeTabViews([](TabViews& views) { views.conflictView = makeMergeConflictView; });
}

inline void giveTabsContextMenus(bool given)
{
    changeTabViews([given](TabViews& views) { views.extend = given ? installContextMenus : nullptr; });
}

} // namespace krel::test
