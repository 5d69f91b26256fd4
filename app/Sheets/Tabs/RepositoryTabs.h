#pragma once

#include "Git/Repository/GitModule.h"

class QString;

namespace krel {

// How commands open and close other repositories' tabs without knowing the windows. The window
// manager implements it; it outlives the tabs and the work they started.
class RepositoryTabs {
public:
    // Activates the tab that shows the path, else opens it beside the tab of `after`; a folder
    // that cannot be opened is told on that tab, else on the active one.
    virtual void open(const QString& path, const GitModulePtr& after) = 0;
    // Shows at once, beside the tab of `after`, a tab that `open` of the same path fills in once
    // git has opened it; nothing when a tab shows the path already.
    virtual void showOpening(const QString& path, const GitModulePtr& after) = 0;
    // Closes the tab showOpening made for the path, which will not be opened after all.
    virtual void dropOpening(const QString& path) = 0;
    // Closes the first tab, in the windows' order, whose repository is at exactly this path; when
    // it was the one shown, its window shows next the tab at `shownNext` where it has one.
    virtual void closeFirstShowing(const QString& path, const QString& shownNext) = 0;

protected:
    ~RepositoryTabs() = default;
};

} // namespace krel
