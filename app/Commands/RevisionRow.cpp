/*
 * Helpers the commands share when they build a context menu for a revision row: reading the tab's
 * data, deciding whether the current branch is offered, and making items that outlive their
 * controller harmlessly.
 */
#include "Commands/RevisionRow.h"

#include "Commands/CommandSupport.h"
#include "Git/Refs/RepositoryReferences.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"

#include <QMenu>
#include <QPointer>

namespace krel {

std::shared_ptr<const RepositoryData> repositoryDataOf(const RepositoryController* controller)
{
    return controller ? controller->document()->repositoryData() : nullptr;
}

std::shared_ptr<const LocalBranch> currentBranchOffering(const RepositoryController& controller, const RevisionRow& row)
{
    const RepositoryDataPtr& data = controller.document()->repositoryData();
    if (!data || !data->references || !data->references->activeBranch())
        return nullptr;
    // With no filter set, a row HEAD reaches gives null; with one filter reference, the same row
    // gets the branch.
    if (row.isReachable && data->references->filterReferences().isEmpty())
        return nullptr;
    return data->references->activeBranch();
}

void addCommandItem(QMenu* menu, RepositoryController* controller, const QString& title, bool enabled,
                    std::function<void(RepositoryController* controller)> action, const QKeySequence& key)
{
    // Checked again when the item is triggered, as the controller may be destroyed while the menu
    // is open.
    QPointer<RepositoryController> target(controller);
    QAction* item = makeMenuItem(title, enabled, key, [target, action] {
        if (target)
            action(target);
    }, menu);
    menu->addAction(item);
}

void addCommandItem(QMenu* menu, RepositoryController* controller, const QString& title, bool enabled,
                    std::function<void(SheetHost& host)> action, const QKeySequence& key)
{
    // The lambda's explicit pointer parameter selects the overload above, whose weak check has
    // passed before hostOf is called.
    addCommandItem(menu, controller, title, enabled, [action = std::move(action)](RepositoryController* target) {
        action(CommandSupport::hostOf(target));
    }, key);
}

} // namespace krel
