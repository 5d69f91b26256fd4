#include "Commands/Worktree/OpenWorktree.h"

#include "Commands/RepositoryTabs.h"
#include "RepositoryTab/RepositoryController.h"

#include <QCoreApplication>

namespace krel {

void OpenWorktree::execute(RepositoryController* controller, const std::vector<Worktree>& worktrees) const
{
    if (!controller || !controller->document()->gitModule() || worktrees.empty())
        return;
    const GitModulePtr module = controller->document()->gitModule();
    // One turn of the event loop per worktree, after the caller has returned.
    for (const Worktree& worktree : worktrees) {
        QMetaObject::invokeMethod(
            qApp,
            [path = worktree.path, module] {
                if (RepositoryTabs::open)
                    RepositoryTabs::open(path, module);
            },
            Qt::QueuedConnection);
    }
}

} // namespace krel
