/*
 * Opens submodules in tabs, updating the uninitialised ones first. Placeholder tabs are shown at
 * once, then a background step splits the list by asking git about each submodule. The initialised
 * ones open straight away; the rest wait for one common update and are opened if it succeeds or
 * have their placeholders dropped if not. Each placeholder shown must therefore end in either
 * openTabs() or dropTabs().
 */
#include "Commands/Submodule/OpenSubmodule.h"

#include "Commands/CommandSupport.h"
#include "Commands/Submodule/UpdateSubmodule.h"
#include "Git/Repository/SubmoduleStorage.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/RepositoryTabs.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"

#include <QDir>
#include <QMenu>

namespace krel::OpenSubmodule {

namespace {

// Showing, opening and dropping a tab all name it by this path, so they must all build it here to
// refer to the same tab.
QString folderOf(const GitModulePtr& parent, const Submodule& submodule)
{
    return QDir(parent->path()).filePath(submodule.path);
}

// Nothing without `tabs`: a tab of no window opens none.
void openTabs(RepositoryTabs* tabs, const GitModulePtr& parent, const std::vector<Submodule>& submodules)
{
    if (!tabs)
        return;
    for (const Submodule& submodule : submodules) {
        const QString folder = folderOf(parent, submodule);
        // Queued, so each tab opens from the event loop after the current handler has returned,
        // one event per submodule. The folder and the parent are copied because the loop's
        // variables are gone by then.
        QMetaObject::invokeMethod(qApp, [tabs, folder, parent] { tabs->open(folder, parent); }, Qt::QueuedConnection);
    }
}

// The tabs shown for submodules that will not be opened after all.
void dropTabs(RepositoryTabs* tabs, const GitModulePtr& parent, const std::vector<Submodule>& submodules)
{
    if (!tabs)
        return;
    for (const Submodule& submodule : submodules)
        tabs->dropOpening(folderOf(parent, submodule));
}

} // namespace

void execute(SheetHost& host, const std::vector<Submodule>& submodules)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || submodules.empty())
        return;
    const GitModulePtr parent = document->gitModule();
    RepositoryTabs* tabs = host.repositoryTabs();
    // git's answers take a while on a large submodule: its tab shows at once and fills in later.
    if (tabs)
        for (const Submodule& submodule : submodules)
            tabs->showOpening(folderOf(parent, submodule), parent);
    using Split = std::pair<std::vector<Submodule>, std::vector<Submodule>>;
    WeakSheetHost target(host);
    // Asking git which are initialised must not hold up the menu.
    CommandSupport::runInOrder<Split>(
        [parent, submodules] {
            Split split;
            // The first list takes the initialised submodules and the second those that need an
            // update; both keep the given order.
            for (const Submodule& submodule : submodules)
                (git::submodules::isInitialized(*parent, submodule.path) ? split.first : split.second)
                    .push_back(submodule);
            return split;
        },
        [target, tabs, parent](Split split) {
            // These need no update and do not depend on the host, so they open even if it has gone
            // in the meantime.
            openTabs(tabs, parent, split.first);
            if (split.second.empty())
                return;
            SheetHost* host = target.get();
            // Without a host no update can be started, so the remaining placeholders would stay
            // unfilled for good.
            if (!host) {
                dropTabs(tabs, parent, split.second);
                return;
            }
            // The update gives one outcome for the whole list, so the pending submodules are all
            // opened or all dropped. The callback has its own copy of the list, as `split` no
            // longer exists when it runs.
            UpdateSubmodule::execute(
                *host, split.second, [target, tabs, parent, pending = split.second](const CommandSupport::Outcome& outcome) {
                    if (outcome.ok()) {
                        openTabs(tabs, parent, pending);
                        return;
                    }
                    dropTabs(tabs, parent, pending);
                    if (SheetHost* host = target.get())
                        host->repositoryDocument()->showError(outcome.error());
                });
        });
}

// Matches by exact path among the loaded submodules. Without a match the list stays empty, and the
// other overload returns without doing anything.
void execute(SheetHost& host, const ChangedFile& changedFile)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->repositoryData() || !document->repositoryData()->submodules)
        return;
    std::vector<Submodule> found;
    for (const Submodule& submodule : document->repositoryData()->submodules->items) {
        if (submodule.path == changedFile.path())
            found.push_back(submodule);
    }
    execute(host, found);
}

void addMenuItems(QMenu* menu, SheetHost& host, const std::vector<Submodule>& submodules)
{
    if (!menu || submodules.empty())
        return;
    const QString title = submodules.size() == 1 ? "Open '" + submodules.front().path + "'"
                                                 : "Open " + QString::number(submodules.size()) + " submodules";
    // The menu owns the action, and the handler may run long after this call, so it keeps a weak
    // host and a copy of the submodules.
    menu->addAction(title, menu, [target = WeakSheetHost(host), submodules] {
        if (target)
            execute(*target.get(), submodules);
    });
}

} // namespace krel::OpenSubmodule
